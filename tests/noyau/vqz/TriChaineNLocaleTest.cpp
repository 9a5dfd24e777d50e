// The collator cache's entry for the interface language follows the language set at start-up
// (set-once state: one driver process per language).

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace
{

QString LanceTri(const char* langue)
{
    QTemporaryDir maison;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), maison.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), maison.filePath(QStringLiteral(".config")));
    env.insert(QStringLiteral("TMPDIR"), maison.path());
    env.remove(QStringLiteral("LC_ALL"));
    env.remove(QStringLiteral("LANG"));
    QProcess pilote;
    pilote.setProcessEnvironment(env);
    pilote.start(QStringLiteral(PILOTE_TRI_CHAINEN), {QString::fromLatin1(langue)});
    if (!pilote.waitForFinished(30000) || pilote.exitStatus() != QProcess::NormalExit ||
        pilote.exitCode() != 0)
        return QStringLiteral("echec: ") + QString::fromUtf8(pilote.readAllStandardError());
    return QString::fromUtf8(pilote.readAllStandardOutput()).trimmed();
}

TEST(TriChaineNLocale, LEntreeDeLaLangueSuitLaLangueDInterface)
{
    // Canadian French weighs accents from the end of the word ("côte" before "coté"), English
    // from its start.
    EXPECT_EQ(LanceTri("1"), QStringLiteral("ordre=-1"));
    EXPECT_EQ(LanceTri("2"), QStringLiteral("ordre=1"));
}

} // namespace
