// Process look-up, the administrator test, commands and their output, clocks and memory figures.

#include "tests/commun/OutilsTests.h"

#include "core/systeme/RoutinesGeneralesNoyauLinux.h"
#include "core/systeme/RoutinesGeneralesQt.h"
#include "core/texte/UniChemin.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

using namespace RoutinesGeneralesNoyauLinux;

namespace
{
// A "sleep" started with the chosen argv[0]; killed and reaped at the end of the scope.
class EnfantNomme
{
public:
    // The child runs the given program, or the "sleep" found on the search path, but argv[0] is
    // the caller's text, so the name a process shows can differ from its file. It ends by itself
    // after 30 seconds.
    explicit EnfantNomme(const QByteArray& argv0, const QString& cheminProgramme = QString())
    {
        // Everything the child needs is made before the fork.
        QByteArray programme = QFile::encodeName(
            cheminProgramme.isEmpty() ? QStandardPaths::findExecutable("sleep") : cheminProgramme);
        QByteArray nom = argv0;
        QByteArray duree = "30";
        // The pointers refer to the byte arrays above, which must stay alive until execv; the null
        // entry ends the list as execv requires.
        std::vector<char*> argv = {nom.data(), duree.data(), nullptr};
        pid_ = fork();
        if (pid_ == 0)
        {
            execv(programme.constData(), argv.data());
            // Reached only when execv fails. _exit skips the exit handlers and stream flushes
            // inherited from the test program, which must run once, in the parent.
            _exit(127);
        }
    }
    ~EnfantNomme() { Termine(); }

    pid_t Pid() const { return pid_; }

    // Can be called early by a test and again by the destructor: resetting pid_ to -1 turns the
    // second call into a no-op.
    void Termine()
    {
        // A failed fork leaves -1 here, and kill(-1, ...) would signal every process the user may
        // signal.
        if (pid_ <= 0)
            return;
        kill(pid_, SIGKILL);
        int etat = 0;
        // Reaping removes the zombie entry, so once this returns the process is really gone and
        // tests need not poll for its end.
        waitpid(pid_, &etat, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

// DonneNoProcessus polled until it answers `attendu` (the child needs a moment to reach execv).
int AttendsProcessus(const UniChaine& nom, int attendu)
{
    QElapsedTimer minuterie;
    minuterie.start();
    int trouve = DonneNoProcessus(nom);
    // After 10 seconds the last answer is returned as it is, so the caller's comparison reports
    // what was really found.
    while (trouve != attendu && minuterie.elapsed() < 10000)
    {
        QThread::msleep(10);
        trouve = DonneNoProcessus(nom);
    }
    return trouve;
}
} // namespace

TEST(RoutinesProcessus, EnfantTrouveParSonNomPuisPlusApresSaFin)
{
    // The random number keeps the name from matching another process, such as the child of a
    // second run of this test.
    const QByteArray nom =
        "RavaudeurEssai" + QByteArray::number(QRandomGenerator::global()->generate()) + ".bin";
    // The folder /opt/x need not exist: it appears only in argv[0], while the program executed is
    // "sleep".
    EnfantNomme enfant("/opt/x/" + nom);
    ASSERT_GT(enfant.Pid(), 0);
    EXPECT_EQ(AttendsProcessus(UniChaine(QString::fromLatin1(nom)), enfant.Pid()), enfant.Pid());
    // The base name must contain the name with the same case.
    EXPECT_EQ(DonneNoProcessus(UniChaine(QString::fromLatin1(nom.toLower()))), -1);
    // A folder of the path is not the program's name.
    EXPECT_EQ(DonneNoProcessus(UniChaine(QStringLiteral("/opt/x/") + QString::fromLatin1(nom))), -1);

    enfant.Termine();
    EXPECT_EQ(DonneNoProcessus(UniChaine(QString::fromLatin1(nom))), -1);
}

TEST(RoutinesProcessus, ProcessusFilsEtZombie)
{
    EnfantNomme enfant("RavaudeurFils");
    ASSERT_GT(enfant.Pid(), 0);
    // No polling here: the child exists as soon as fork returns, whether or not execv has run.
    EXPECT_TRUE(ProcessusFilsExisteToujours(enfant.Pid()));
    EXPECT_FALSE(ProcessusEstZombie(int(getpid())));
    enfant.Termine();
    EXPECT_FALSE(ProcessusFilsExisteToujours(int(getpid()))); // not a child
}

TEST(RoutinesProcessus, CheminDeLExecutableEntier)
{
    // Process number 0 stands for the calling process, hence the comparison with /proc/self/exe.
    const QString moi = DonneNomBinaire(0);
    EXPECT_EQ(QFileInfo(moi).canonicalFilePath(), QFileInfo("/proc/self/exe").canonicalFilePath());
    EXPECT_EQ(QString(DonneNomBinaire(int(getpid()))), moi);
    EXPECT_EQ(QString(DonneDossierApplication()), QFileInfo(moi).absolutePath());
    // A process that does not exist (pid_max is at most 2^22).
    EXPECT_TRUE(DonneNomBinaire(2000000000).EstVide());
    // A number with no process behind it also counts as a zombie, so true does not prove that a
    // dead entry is waiting to be reaped.
    EXPECT_TRUE(ProcessusEstZombie(2000000000));
}

TEST(RoutinesProcessus, CheminDExecutableDePlusDe260Octets)
{
    QTemporaryDir travail;
    QString dossier = travail.path();
    // Each pass adds 29 characters, so the path ends between 400 and 428 while each added
    // component stays far below the 255-byte limit of a file name.
    while (dossier.size() < 400)
        dossier += "/un-dossier-au-nom-assez-long";
    ASSERT_TRUE(QDir().mkpath(dossier));
    const QString programme = dossier + "/dormeur";
    ASSERT_TRUE(QFile::copy(QStandardPaths::findExecutable("sleep"), programme));
    QFile::setPermissions(programme, QFile::ReadOwner | QFile::ExeOwner);
    EnfantNomme enfant(QFile::encodeName(programme), programme);
    ASSERT_GT(enfant.Pid(), 0);
    QElapsedTimer minuterie;
    minuterie.start();
    // Until execv has run, the child still shows the test program's own path, so the look-up is
    // repeated until the copy appears.
    while (QString(DonneNomBinaire(enfant.Pid())) != programme && minuterie.elapsed() < 10000)
        QThread::msleep(10);
    EXPECT_EQ(QString(DonneNomBinaire(enfant.Pid())), programme);
}

TEST(RoutinesProcessus, AdministrateurSelonLUtilisateurEffectif)
{
    EXPECT_EQ(DonneEstAdministrateur(), geteuid() == 0);

    // A "whoami" on the search path that claims "root" changes nothing.
    CommandesFactices factices;
    factices.Ajoute("whoami", false, "root");
    factices.Active();
    QProcess pilote;
    // The answer comes from a helper program that prints "1" or "0", which lets the same question
    // be asked under another user below.
    pilote.start(PILOTE_ROUTINES_ADMINISTRATEUR, QStringList());
    ASSERT_TRUE(pilote.waitForFinished(30000));
    EXPECT_EQ(pilote.readAllStandardOutput().trimmed(), geteuid() == 0 ? QByteArray("1") : QByteArray("0"));

    // The skip leaves the test here, but the expectations above have already counted.
    if (geteuid() != 0 || QStandardPaths::findExecutable("setpriv").isEmpty())
        GTEST_SKIP() << "the unprivileged case needs root and setpriv";
    QProcess nonPrivilegie;
    nonPrivilegie.start("setpriv",
                        {"--reuid=65534", "--regid=65534", "--clear-groups", PILOTE_ROUTINES_ADMINISTRATEUR});
    ASSERT_TRUE(nonPrivilegie.waitForFinished(30000));
    // Checked apart from the output, so that a failure of setpriv itself is not confused with a
    // wrong answer.
    EXPECT_EQ(nonPrivilegie.exitCode(), 0) << nonPrivilegie.readAllStandardError().constData();
    EXPECT_EQ(nonPrivilegie.readAllStandardOutput().trimmed(), QByteArray("0"));
}

TEST(RoutinesProcessus, SortieDUneCommande)
{
    // Arguments travel as a list: "a b" stays one argument despite its blank, and the accent
    // checks how the output is decoded.
    const QString fini = ExecuteCommandeEtRetourneStdOut("printf", {"%s|%s", "a b", "é"}, 30000);
    EXPECT_EQ(fini, QStringLiteral("a b|é"));

    // A finished program that prints nothing answers a non-null empty text.
    const QString muet = ExecuteCommandeEtRetourneStdOut("true", {}, 30000);
    // Null is kept for a program that could not start or ran out of time, as the next cases show,
    // so callers must test isNull and not isEmpty.
    EXPECT_FALSE(muet.isNull());
    EXPECT_TRUE(muet.isEmpty());

    EXPECT_TRUE(ExecuteCommandeEtRetourneStdOut("/nonexistent/programme", {}, 30000).isNull());

    QElapsedTimer minuterie;
    minuterie.start();
    EXPECT_TRUE(ExecuteCommandeEtRetourneStdOut("sleep", {"20"}, 200).isNull());
    EXPECT_LT(minuterie.elapsed(), 15000); // killed, not waited for
}

TEST(RoutinesProcessus, HorlogesEtMemoire)
{
    EXPECT_EQ(DonneTempsAbsolu(0), 0u);
    EXPECT_EQ(DonneTempsAbsolu(-5), 0u);
    const uint64_t avant = DonneTempsAbsolu(1000);
    RoutinesGeneralesQt::FaisDodo(30);
    // The argument is the number of ticks per second: with 1000, a pause of 30 ms moves the clock
    // by at least 30.
    EXPECT_GE(DonneTempsAbsolu(1000), avant + 30);
    EXPECT_GE(DonneTempsAbsoluEnSec(), 0.0);
    EXPECT_GE(DonneTempsProcessus(1000), 0);
    EXPECT_GE(DonneTempsThread(100), 0);

    const int64_t taille = DonneMemCentrale();
    EXPECT_GT(taille, 0);
    EXPECT_EQ(taille % 1024, 0);
    // The peak is read after the current size, so growth between the two calls cannot make it the
    // smaller one.
    EXPECT_GE(DonneMemCentraleMax(), taille);
    EXPECT_EQ(DonneValeurFichierProcStatus(UniChaine(QStringLiteral("VmPeak"))), DonneMemCentraleMax());
    EXPECT_EQ(DonneValeurFichierProcStatus(UniChaine(QStringLiteral("PasUnChamp"))), -1);
}

TEST(RoutinesProcessus, TailleDeFichierSur32Bits)
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath("f");
    QFile fichier(chemin);
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.write("12345");
    fichier.close();
    EXPECT_EQ(ObtenirTailleFichier(UniChemin(chemin)), 5);
    EXPECT_EQ(ObtenirTailleFichier(UniChemin(dossier.filePath("absent"))), -1);
    // 4 GiB + 5 bytes (sparse): the low 32 bits, in the 32-bit build too.
    QFile grand(dossier.filePath("grand"));
    ASSERT_TRUE(grand.open(QIODevice::WriteOnly));
    // Resizing leaves a hole, so 4 GiB are not written. The qint64 cast matters: shifting a 32-bit
    // int by 32 is undefined.
    ASSERT_TRUE(grand.resize((qint64(1) << 32) + 5));
    grand.close();
    EXPECT_EQ(ObtenirTailleFichier(UniChemin(grand.fileName())), 5);
}

TEST(RoutinesProcessus, MotDuSysteme)
{
    // A 64-bit process implies a 64-bit system; a 32-bit one can run on either, so nothing is
    // claimed for it.
    if (sizeof(void*) == 8)
    {
        EXPECT_TRUE(RoutinesGeneralesQt::EstOS64Bits());
    }
    EXPECT_TRUE(
        RoutinesGeneralesQt::EstProcessusNatifSelonNombreBits() ==
        (sizeof(void*) == 8 ? RoutinesGeneralesQt::EstOS64Bits() : !RoutinesGeneralesQt::EstOS64Bits()));
}

TEST(RoutinesProcessus, EnvironnementEnregistreEtEchelleRemise)
{
    VariableTemporaire echelle("QT_SCALE_FACTOR", "2");
    VariableTemporaire echelleAuto("QT_AUTO_SCREEN_SCALE_FACTOR", QByteArray());
    EnregistreEnv();
    EXPECT_EQ(env.value("QT_SCALE_FACTOR"), QStringLiteral("2"));

    // Start-up changes the variables; a command started with restaurerEchelle gets them back.
    qputenv("QT_SCALE_FACTOR", "3");
    qputenv("QT_AUTO_SCREEN_SCALE_FACTOR", "1");
    EXPECT_TRUE(ExecuteCommande("true", {}, true));
    // qgetenv reads this process, so the restoring changes the caller's own environment and not
    // just the command's.
    EXPECT_EQ(qgetenv("QT_SCALE_FACTOR"), QByteArray("2"));
    EXPECT_EQ(qgetenv("QT_AUTO_SCREEN_SCALE_FACTOR"), QByteArray("1")); // not in the snapshot: kept

    qunsetenv("QT_SCALE_FACTOR");
    EnregistreEnv();
    qputenv("QT_SCALE_FACTOR", "3");
    EXPECT_TRUE(ExecuteCommande("true", {}, true));
    // A scale factor missing from the snapshot is removed, unlike QT_AUTO_SCREEN_SCALE_FACTOR,
    // which was kept above.
    EXPECT_FALSE(qEnvironmentVariableIsSet("QT_SCALE_FACTOR"));
    EXPECT_FALSE(ExecuteCommande("/nonexistent/programme", {}, false));
    EnregistreEnv();
}
