/*
 * Runs a separate driver program to test the GUI library's start-up, then checks the embedded
 * resources directly in this process. Pilote starts the driver with a scenario name as first
 * argument, waits for it to end and turns its output into a map that the tests query. A new
 * process for each scenario means that no application object or loaded catalogue is left over from
 * another test. A key the driver did not print reads as an empty string, so it fails the
 * comparison with any non-empty expected value.
 */
#include "gui/init/RessourcesGui.h"

#include "tests/commun/ApplicationTests.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// The driver's "key=value" lines.
QMap<QString, QString> Pilote(QStringList const& arguments)
{
    // Declared before the process, so it is destroyed after it: the child's runtime folder exists
    // for as long as the child can run.
    QTemporaryDir execution;
    QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the child create windows and pixmaps without a display server;
    // removing DISPLAY below keeps it away from the desktop of whoever runs the tests.
    environnement.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environnement.insert(QStringLiteral("XDG_RUNTIME_DIR"), execution.path());
    environnement.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    environnement.remove(QStringLiteral("DISPLAY"));
    QProcess pilote;
    pilote.setProcessEnvironment(environnement);
    pilote.start(QStringLiteral(PILOTE_INIT_GUI), arguments);
    // False after 30 s, or if the program could not be started. EXPECT is used because the fatal
    // ASSERT macros only compile in functions returning void; after a failure the map is simply
    // incomplete.
    EXPECT_TRUE(pilote.waitForFinished(30000));
    EXPECT_EQ(pilote.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(pilote.exitCode(), 0) << pilote.readAllStandardError().toStdString();
    QMap<QString, QString> valeurs;
    for (QString const& ligne : QString::fromUtf8(pilote.readAllStandardOutput()).split(QLatin1Char('\n')))
    {
        // Splits at the first '=', so a value may itself hold one: "a=b=c" gives key "a" and value
        // "b=c". The test egal > 0 drops lines without '=' (-1), lines with an empty key (0) and
        // the empty piece after the last newline. For a repeated key the last line wins.
        int const egal = ligne.indexOf(QLatin1Char('='));
        if (egal > 0)
            valeurs.insert(ligne.left(egal), ligne.mid(egal + 1));
    }
    return valeurs;
}

// One language to load, with the texts expected from it. The strings are UTF-8 and are decoded
// with fromUtf8 before they are compared.
struct CasCatalogue
{
    // Becomes the last part of the test's name, so it must be unique and made of ASCII letters and
    // digits.
    char const* nom;
    // Passed to the driver in decimal as its second argument.
    int langue;
    char const* code;
    char const* continuer;
    char const* essayer;
    char const* nePlus;
};

class CatalogueGuiTest : public ::testing::TestWithParam<CasCatalogue>
{
};

// Runs once for each row of the table below. The expected "absent" text is the same French
// sentence in both languages, and its accent also shows that the driver's output is UTF-8.
TEST_P(CatalogueGuiTest, LeCatalogueDeLaLangueEstChargeUneFois)
{
    CasCatalogue const& cas = GetParam();
    QMap<QString, QString> const v = Pilote({QStringLiteral("catalogue"), QString::number(cas.langue)});
    EXPECT_EQ(v.value(QStringLiteral("avant")), QStringLiteral("0"));
    EXPECT_EQ(v.value(QStringLiteral("icone")), QStringLiteral("1"));
    EXPECT_EQ(v.value(QStringLiteral("poignee")), QStringLiteral("1"));
    EXPECT_EQ(v.value(QStringLiteral("code")), QString::fromUtf8(cas.code));
    EXPECT_EQ(v.value(QStringLiteral("continuer")), QString::fromUtf8(cas.continuer));
    EXPECT_EQ(v.value(QStringLiteral("essayer")), QString::fromUtf8(cas.essayer));
    EXPECT_EQ(v.value(QStringLiteral("nePlus")), QString::fromUtf8(cas.nePlus));
    EXPECT_EQ(v.value(QStringLiteral("absent")), QStringLiteral("Texte absent à garder"));
    EXPECT_EQ(v.value(QStringLiteral("inchange")), QStringLiteral("1"));
}

// The lambda names the cases after nom, so a failure reads ".../Francais" instead of ".../0".
INSTANTIATE_TEST_SUITE_P(Langues, CatalogueGuiTest,
                         ::testing::Values(CasCatalogue{"Francais", 1, "fr", "Continuer", "Essayer",
                                                        "Ne plus afficher ce dialogue"},
                                           CasCatalogue{"Anglais", 2, "en", "Continue", "Try",
                                                        "No longer show this dialog"}),
                         [](::testing::TestParamInfo<CasCatalogue> const& info)
                         { return std::string(info.param.nom); });

TEST(InitQApplicationTest, CreeUneApplicationGraphiqueQuandIlNyEnAPas)
{
    QMap<QString, QString> const v = Pilote({QStringLiteral("qapplication")});
    EXPECT_EQ(v.value(QStringLiteral("creee")), QStringLiteral("1"));
    EXPECT_EQ(v.value(QStringLiteral("graphique")), QStringLiteral("1"));
    EXPECT_EQ(v.value(QStringLiteral("uneSeule")), QStringLiteral("1"));
}

// The counterpart of the previous test: with an application already there, the result must stay
// non-graphical and be the same object.
TEST(InitQApplicationTest, NeCreeRienQuandUneApplicationExiste)
{
    QMap<QString, QString> const v = Pilote({QStringLiteral("qcoreapplication")});
    EXPECT_EQ(v.value(QStringLiteral("graphique")), QStringLiteral("0"));
    EXPECT_EQ(v.value(QStringLiteral("meme")), QStringLiteral("1"));
    EXPECT_EQ(v.value(QStringLiteral("uneSeule")), QStringLiteral("1"));
}

TEST(RessourcesGuiTest, LIconeParDefautEstUnPngRgbaDe736)
{
    // Called twice so that the checks below also cover a repeated registration.
    InitRessourcesLibOutilsGui();
    InitRessourcesLibOutilsGui();
    QString const chemin = QStringLiteral(":/Images/IconeBarreTitreDefautLibOutilGui");
    // The path has no extension, so the format reported below comes from the file's content.
    QImageReader lecteur(chemin);
    EXPECT_EQ(lecteur.format(), QByteArray("png"));
    QImage const icone = lecteur.read();
    // Fatal, because the pixel reads further down need a loaded image.
    ASSERT_FALSE(icone.isNull()) << lecteur.errorString().toStdString();
    EXPECT_EQ(icone.size(), QSize(736, 736));
    EXPECT_TRUE(icone.hasAlphaChannel());
    // Eight bits per channel: the PNG header's bit depth and colour type (6, RGBA).
    QFile fichier(chemin);
    ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
    // 26 bytes reach just past the two fields read below: 8 of signature, 4 of chunk length, 4 of
    // chunk type, 4 of width and 4 of height put the bit depth at offset 24 and the colour type at
    // 25. The signature's first byte is not a letter, hence "PNG" at offset 1.
    QByteArray const entete = fichier.read(26);
    EXPECT_EQ(entete.mid(1, 3), QByteArray("PNG"));
    EXPECT_EQ(static_cast<int>(entete.at(24)), 8);
    EXPECT_EQ(static_cast<int>(entete.at(25)), 6);
    // Transparent corners around an opaque picture.
    EXPECT_EQ(qAlpha(icone.pixel(0, 0)), 0);
    // 368 is half of 736, the centre of the picture.
    EXPECT_EQ(qAlpha(icone.pixel(368, 368)), 255);

    EXPECT_TRUE(QFile::exists(QStringLiteral(":/fichiers/GUIEn.mo")));
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/fichiers/GUIFr.mo")));
}

} // namespace
