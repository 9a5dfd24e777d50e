// The package scripts: written to a new owner-only file of the scripts' folder (here the test's
// own, in place of "/tmp"), run directly with the folders as arguments, removed after every run.

#include "app/application/TraitementsCommun.h"
#include "app/paquet/ControleurMiseAJour.h"
#include "app/paquet/ScriptsMiseAJour_p.h"

#include "tests/commun/OutilsTests.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace
{

// Redirects the scripts' folder, which is process-wide state, and rebuilds the shared folder
// object so that no value from an earlier test remains.
class Scripts : public testing::Test
{
protected:
    void SetUp() override
    {
        ScriptsMiseAJour::DossierScripts() = QFile::encodeName(dossierScripts.path());
        // Destroy first: Instance() below must give a fresh object before its paths are set.
        TraitementsCommun::Detruis();
        TraitementsCommun* const dossiers = TraitementsCommun::Instance();
        dossiers->repertoireTemporaire = QStringLiteral("/opt/Velbor/Scribane9.MiseAJour_Temporaire");
        // The space and the accents check that the path reaches the script as a single, correctly
        // encoded argument.
        dossiers->repertoireScribane = QStringLiteral("/opt/Velbor/Scribane9 été");
    }
    void TearDown() override
    {
        TraitementsCommun::Detruis();
        // Without this, later tests in the process would be pointed at a temporary folder that is
        // deleted with the fixture.
        ScriptsMiseAJour::DossierScripts() = "/tmp";
    }

    // The output lives outside the scripts' folder, so it never counts as a script left behind.
    QString Sortie() const { return sortie.path() + QStringLiteral("/sortie"); }
    QByteArray LisSortie() const
    {
        QFile f(Sortie());
        // A missing file and an empty one both give an empty array; tests that care about the
        // difference use QFile::exists.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool DossierVide() const
    {
        // Hidden and System are needed to notice dot files and special files, which the check
        // would otherwise miss.
        return QDir(dossierScripts.path())
            .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dossierScripts;
    QTemporaryDir sortie;
    ControleurMiseAJour modele;
};

struct CasScript
{
    const char* nom;
    // Selects both the field that receives the text and the method that runs it.
    bool post;
    const char* script; // "%1" is the output file
    bool reussi;
};

// Success means exit status 0. Statuses 1 and 3, a death by signal and a text the kernel cannot
// execute must all give false.
const CasScript kCas[] = {
    {"PreReussi", false, "#!/bin/sh\nprintf 'ok' > '%1'\nexit 0\n", true},
    {"PreStatut3", false, "#!/bin/sh\nexit 3\n", false},
    {"PostReussi", true, "#!/bin/sh\nexit 0\n", true},
    {"PostStatut1", true, "#!/bin/sh\nexit 1\n", false},
    {"SansLigneDInterpreteur", false, "printf 'lancé' > '%1'\n", false},
    {"TueParUnSignal", true, "#!/bin/sh\nkill -9 $$\n", false},
};

// Reuses the fixture's set-up and tear-down for the table, which a plain TestWithParam would not
// do.
class ScriptsCas : public Scripts, public testing::WithParamInterface<CasScript>
{
};

TEST_P(ScriptsCas, StatutEtFichierEnleve)
{
    CasScript const& cas = GetParam();
    // Texts without "%1" come out of arg() unchanged, apart from a Qt warning.
    const UniChaine texte(QString::fromUtf8(cas.script).arg(Sortie()));
    (cas.post ? modele.scriptPost : modele.scriptPre) = texte;
    EXPECT_EQ(cas.post ? modele.ExecuteScriptPost() : modele.ExecuteScriptPre(), cas.reussi);
    EXPECT_TRUE(DossierVide());
    // A false result alone could also come from a script that ran and failed. The missing output
    // file shows that no fallback to /bin/sh took place, such as execvp makes.
    if (QString::fromUtf8(cas.nom) == QLatin1String("SansLigneDInterpreteur"))
    {
        EXPECT_FALSE(QFile::exists(Sortie())) << "no shell may run a script without its interpreter line";
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptsCas, testing::ValuesIn(kCas),
                         [](testing::TestParamInfo<CasScript> const& info)
                         { return std::string(info.param.nom); });

// Having no script counts as success, and no file may be created for it.
TEST_F(Scripts, SansScriptRienNeTourne)
{
    EXPECT_TRUE(modele.ExecuteScriptPre());
    EXPECT_TRUE(modele.ExecuteScriptPost());
    EXPECT_TRUE(DossierVide());
}

// The script sees its own file (a new regular file, mode 0700, in the scripts' folder) and its
// arguments: the work folder, then for the post-script the product folder.
TEST_F(Scripts, FichierPropreEtArguments)
{
    // arg() replaces the numbered marker and leaves %a, %F and %s to stat and printf. Both scripts
    // append to one file, and the quoted "$@" keeps an argument with a space on one line.
    const QString rapport = QStringLiteral("#!/bin/sh\n"
                                           "{ stat -c '%a %F' \"$0\"; dirname \"$0\"; basename \"$0\"; "
                                           "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; } >> '%1'\n")
                                .arg(Sortie());
    modele.scriptPre = UniChaine(rapport);
    modele.scriptPost = UniChaine(rapport);
    ASSERT_TRUE(modele.ExecuteScriptPre());
    ASSERT_TRUE(modele.ExecuteScriptPost());
    const QStringList lignes = QString::fromUtf8(LisSortie()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Mode and type, folder, name, then the arguments: 4 lines for the pre-script with one
    // argument and 5 for the post-script with two.
    ASSERT_EQ(lignes.size(), 9) << LisSortie().toStdString();
    EXPECT_EQ(lignes[0], QStringLiteral("700 regular file"));
    EXPECT_EQ(lignes[1], dossierScripts.path());
    EXPECT_TRUE(lignes[2].startsWith(QStringLiteral("ScriptMajScribanePre"))) << lignes[2].toStdString();
    EXPECT_EQ(lignes[3], QStringLiteral("[/opt/Velbor/Scribane9.MiseAJour_Temporaire]"));
    EXPECT_EQ(lignes[4], QStringLiteral("700 regular file"));
    EXPECT_TRUE(lignes[6].startsWith(QStringLiteral("ScriptMajScribanePost"))) << lignes[6].toStdString();
    EXPECT_EQ(lignes[7], QStringLiteral("[/opt/Velbor/Scribane9.MiseAJour_Temporaire]"));
    EXPECT_EQ(lignes[8], QStringLiteral("[/opt/Velbor/Scribane9 été]"));
    EXPECT_TRUE(DossierVide());
}

// Two runs never share a file name.
TEST_F(Scripts, DeuxLancementsDeuxFichiers)
{
    // The first file is already gone when the second is made, so a fixed name would work without
    // any error; comparing the two names is what reveals it.
    modele.scriptPre = UniChaine(QStringLiteral("#!/bin/sh\nbasename \"$0\" >> '%1'\n").arg(Sortie()));
    ASSERT_TRUE(modele.ExecuteScriptPre());
    ASSERT_TRUE(modele.ExecuteScriptPre());
    const QStringList noms = QString::fromUtf8(LisSortie()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(noms.size(), 2);
    EXPECT_NE(noms[0], noms[1]);
}

// Letters outside ASCII that Windows-1252 has are written one byte each.
TEST_F(Scripts, LettresAccentueesUnOctetChacune)
{
    // The file is removed after the run, so the script copies itself while it still exists.
    modele.scriptPre = UniChaine(QStringLiteral("#!/bin/sh\n# été œ €\ncp \"$0\" '%1'\n").arg(Sortie()));
    ASSERT_TRUE(modele.ExecuteScriptPre());
    const QByteArray octets = LisSortie();
    // In Windows-1252, é is E9, œ is 9C and € is 80; UTF-8 would need two or three bytes for each.
    // A failure prints hex because these bytes are not valid UTF-8.
    EXPECT_TRUE(octets.contains(QByteArray("# \xE9t\xE9 \x9C \x80\n"))) << octets.toHex().toStdString();
}

// A folder where no file can be made: false, nothing run.
TEST_F(Scripts, DossierInutilisable)
{
    // Replaces the folder chosen by SetUp with one that was never created; TearDown restores the
    // default.
    ScriptsMiseAJour::DossierScripts() = QFile::encodeName(sortie.path() + QStringLiteral("/absent"));
    modele.scriptPre = UniChaine(QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(Sortie()));
    EXPECT_FALSE(modele.ExecuteScriptPre());
    EXPECT_FALSE(QFile::exists(Sortie()));
}

} // namespace
