// The folder handler's numbered failures against real refusals of the file system, each in a
// private mount namespace of its own (a driver process): the code, its text and the disk state
// of the three folders afterwards.

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{

struct CasBascule
{
    const char* scenario;
    int code;
    const char* texte;
    const char* produit;
    const char* travail;
    const char* copie;
};

const CasBascule kCas[] = {
    // The product folder cannot be renamed: nothing changes, the updated copy waits.
    {"80", 7, "(code d'erreur 80)", "ancien", "nouveau", "absent"},
    {"80-lecture-seule", 7, "(code d'erreur 80)", "ancien", "nouveau", "absent"},
    // The work copy cannot take the product's place: the old product is moved back.
    {"60", 7, "(code d'erreur 60)", "ancien", "nouveau", "absent"},
    // The swap is done but the old product cannot be removed ("partiel": rm took what it could).
    {"70", 7, "(code d'erreur 70)", "nouveau", "absent", "partiel"},
    // Leftovers that cannot be removed: the preparation fails (code 1 here) after six attempts.
    {"10", 1, "", "ancien", "partiel", "absent"},
    {"20", 1, "", "ancien", "absent", "partiel"},
};

class BasculeEspace : public testing::TestWithParam<CasBascule>
{
};

TEST_P(BasculeEspace, CodeEtEtatDuDisque)
{
    if (geteuid() != 0 || QStandardPaths::findExecutable("unshare").isEmpty())
        GTEST_SKIP() << "needs root and unshare";
    CasBascule const& cas = GetParam();
    QTemporaryDir base;
    QProcess pilote;
    pilote.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    pilote.start("unshare",
                 {"-m", "--propagation", "private", "--", PILOTE_BASCULE_ESPACE, cas.scenario, base.path()});
    ASSERT_TRUE(pilote.waitForFinished(60000));
    const QString sortie = QString::fromUtf8(pilote.readAllStandardOutput());
    if (pilote.exitCode() == 3)
        GTEST_SKIP() << sortie.toStdString();
    ASSERT_EQ(pilote.exitCode(), 0) << sortie.toStdString();
    EXPECT_TRUE(sortie.contains(QStringLiteral("code=%1\n").arg(cas.code))) << sortie.toStdString();
    EXPECT_TRUE(sortie.contains(QString::fromUtf8(cas.texte))) << sortie.toStdString();
    EXPECT_TRUE(sortie.contains(QStringLiteral("produit=%1\n").arg(cas.produit))) << sortie.toStdString();
    EXPECT_TRUE(sortie.contains(QStringLiteral("travail=%1\n").arg(cas.travail))) << sortie.toStdString();
    EXPECT_TRUE(sortie.contains(QStringLiteral("copie=%1\n").arg(cas.copie))) << sortie.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Traitements, BasculeEspace, testing::ValuesIn(kCas),
                         [](testing::TestParamInfo<CasBascule> const& info)
                         {
                             std::string nom = std::string("Code") + info.param.scenario;
                             for (char& c : nom)
                                 if (c == '-')
                                     c = '_';
                             return nom;
                         });

} // namespace
