// Failures of the differ end the process with status 1 and one line naming the path.

#include "tests/outil/bsdiff/OutilsTestBsdiff.h"

#include "app/bsdiff/RoutinesBsdiff.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace TestBsdiff;

namespace
{

// Drives the differ's main function through failures and checks both the exit status and the
// message. Lance turns a list of strings into argc and argv, and Motif turns a path into a pattern
// that matches it literally. Since a failure ends the process, each call runs under EXPECT_EXIT,
// in a child process whose stderr is matched against the pattern. The fixture first writes two
// readable inputs, so each test spoils a single thing.
std::string Motif(const QString& texte)
{
    // gtest matches POSIX extended expressions here: escape everything but letters and digits.
    std::string r;
    for (char c : texte.toStdString())
    {
        // The cast matters: std::isalnum is undefined for a negative char, which a non-ASCII path
        // can contain. "/tmp/a" becomes "\/tmp\/a".
        if (!std::isalnum(static_cast<unsigned char>(c)))
            r += '\\';
        r += c;
    }
    return r;
}

// Taken by value: argv points into these strings, which must be modifiable and outlive the call.
void Lance(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    for (std::string& a : arguments)
        argv.push_back(&a[0]);
    // The closing null is not counted in argc, as for a real main.
    argv.push_back(nullptr);
    RoutinesBsdiff::bsdiff_main(static_cast<int>(arguments.size()), argv.data());
}

class BsdiffEchecs : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body.
        ASSERT_TRUE(dossier.isValid());
        ancien = dossier.filePath("ancien").toStdString();
        nouveau = dossier.filePath("nouveau").toStdString();
        Ecris(dossier.filePath("ancien"), "ancien contenu");
        Ecris(dossier.filePath("nouveau"), "nouveau contenu");
    }
    QTemporaryDir dossier;
    std::string ancien, nouveau;
};

TEST_F(BsdiffEchecs, AncienAbsent)
{
    const QString absent = dossier.filePath("absent");
    // The pattern may start anywhere in stderr, but its end is anchored: nothing may follow the
    // line.
    EXPECT_EXIT(Lance({"bsdiff", absent.toStdString(), nouveau, dossier.filePath("p").toStdString()}),
                testing::ExitedWithCode(1), ": " + Motif(absent) + ": No such file or directory\n$");
}

TEST_F(BsdiffEchecs, NouveauAbsent)
{
    const QString absent = dossier.filePath("absent");
    EXPECT_EXIT(Lance({"bsdiff", ancien, absent.toStdString(), dossier.filePath("p").toStdString()}),
                testing::ExitedWithCode(1), ": " + Motif(absent) + ": No such file or directory\n$");
}

TEST_F(BsdiffEchecs, NouveauEstUnDossier)
{
    EXPECT_EXIT(Lance({"bsdiff", ancien, dossier.path().toStdString(), dossier.filePath("p").toStdString()}),
                testing::ExitedWithCode(1), ": " + Motif(dossier.path()) + ": Is a directory\n$");
}

TEST_F(BsdiffEchecs, PatchDansUnDossierAbsent)
{
    // Both inputs are readable, so the failure can come only from the output path.
    const QString patch = dossier.filePath("absent/patch");
    EXPECT_EXIT(Lance({"bsdiff", ancien, nouveau, patch.toStdString()}), testing::ExitedWithCode(1),
                ": " + Motif(patch) + ": No such file or directory\n$");
}

TEST_F(BsdiffEchecs, MauvaisNombreDArguments)
{
    // One argument too few, then one too many: argc is 3, then 5, where 4 is expected.
    EXPECT_EXIT(Lance({"bsdiff", ancien, nouveau}), testing::ExitedWithCode(1),
                ": usage: bsdiff oldfile newfile patchfile\n");
    EXPECT_EXIT(Lance({"bsdiff", ancien, nouveau, "p", "q"}), testing::ExitedWithCode(1),
                ": usage: bsdiff oldfile newfile patchfile\n");
}

// One line, beginning with the process name.
TEST_F(BsdiffEchecs, LigneCommenceParLeNomDuProcessus)
{
    const QString absent = dossier.filePath("absent");
    // The expected name is that of the running test binary, as glibc gives it, not the "bsdiff"
    // passed as argv[0].
    EXPECT_EXIT(Lance({"bsdiff", absent.toStdString(), nouveau, dossier.filePath("p").toStdString()}),
                testing::ExitedWithCode(1),
                "^" + Motif(QString::fromLocal8Bit(program_invocation_short_name)) + ": " + Motif(absent));
}

} // namespace
