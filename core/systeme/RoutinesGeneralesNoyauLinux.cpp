/*
 * Answers questions about the process and the machine from Linux sources, and runs external
 * programs. Facts read from /proc and the release files come through bounded reads, and most of
 * that text is handed to RoutinesAnalyseTextesSysteme to be interpreted. Programs start either
 * through QProcess or, for chmod and ping, through a fork whose arguments are built beforehand.
 * The environment saved by EnregistreEnv is shared state that ExecuteCommande reads back, so it
 * has to be saved first. Failures come back as a value, such as -1, false or an empty text.
 */
#include "core/systeme/RoutinesGeneralesNoyauLinux.h"
#include "core/systeme/RoutinesGeneralesNoyauLinux_p.h"

#include "core/systeme/AnalyseTextesSysteme.h"
#include "core/systeme/RoutinesRepertoire.h"
#include "core/texte/UniChemin.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <dirent.h>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <sys/times.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// Reads at most `maximum` bytes of a file with plain system calls (works for "/proc" files, whose
// size is reported as 0); with `jusquALaFinDuPremierChamp`, stops after the piece that holds the
// first NUL or line feed. False when the file does not open.
bool LisDebutFichier(const QByteArray& chemin, int maximum, QByteArray* contenu,
                     bool jusquALaFinDuPremierChamp = false)
{
    const int fd = ::open(chemin.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (contenu)
    {
        contenu->clear();
        char morceau[4096];
        while (contenu->size() < maximum)
        {
            const int voulu = qMin(int(sizeof morceau), maximum - contenu->size());
            const ssize_t lu = ::read(fd, morceau, size_t(voulu));
            if (lu < 0 && errno == EINTR)
                continue;
            if (lu <= 0)
                break;
            contenu->append(morceau, int(lu));
            // Only the new piece is searched and it is kept whole, so bytes after the first NUL or
            // line feed can remain at the end of contenu.
            if (jusquALaFinDuPremierChamp &&
                (memchr(morceau, '\0', size_t(lu)) || memchr(morceau, '\n', size_t(lu))))
                break;
        }
    }
    ::close(fd);
    // A read error after opening still answers true, with the bytes obtained so far.
    return true;
}

// The start of a "/proc/<pid>/cmdline": only the program counts, so the rest of a long command
// line is never read.
QByteArray LisProgrammeLigneDeCommande(const QByteArray& chemin)
{
    QByteArray contenu;
    LisDebutFichier(chemin, 1 << 20, &contenu, true);
    return contenu;
}

// Everything a forked child needs, made before the fork: the child then calls only execv and _exit.
struct LigneDExecution
{
    QByteArray programme;
    std::vector<QByteArray> octets;
    std::vector<char*> argv;

    LigneDExecution(const QByteArray& cheminProgramme, const std::vector<QByteArray>& arguments)
        : programme(cheminProgramme), octets(arguments)
    {
        // By reference: data() must point into the arrays held by octets, which live as long as
        // argv.
        for (QByteArray& argument : octets)
            argv.push_back(argument.data());
        // execv finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
    }
};

pid_t LanceSansAttendre(const LigneDExecution& ligne)
{
    // The parent gets the child's pid, or -1 when the fork fails. A program that cannot be
    // executed shows only later, as exit status 127; _exit leaves without running the exit
    // handlers and stdio flush inherited from the parent.
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        ::execv(ligne.programme.constData(), ligne.argv.data());
        ::_exit(127);
    }
    return pid;
}

QString SortieWhich(const QString& nom)
{
    // Searches the process's own PATH, unlike CommandeExiste, which extends it. Only the output
    // counts: an empty text means not found, not started or too slow.
    QProcess which;
    which.start(QStringLiteral("which"), {QStringLiteral("--"), nom}, QIODevice::ReadWrite);
    if (!which.waitForStarted(30000))
        return QString();
    if (!which.waitForFinished(30000))
    {
        which.kill();
        which.waitForFinished(1000);
        return QString();
    }
    const QByteArray sortie = which.readAllStandardOutput();
    return QString::fromUtf8(sortie.constData(), sortie.size()).trimmed();
}

bool LisFichierRelease(const char* chemin, QByteArray* texte)
{
    return LisDebutFichier(QByteArray(chemin), 2047, texte);
}
} // namespace

// Clocks -------------------------------------------------------------------------------------------

namespace
{
// Microseconds since the start of the second in which the first call read the wall clock into
// `debut`: the microseconds of that first reading are not subtracted.
int64_t MicrosecondesDepuisLePremierAppel(struct timeval& debut, bool& debutInitialisay)
{
    if (!debutInitialisay)
    {
        gettimeofday(&debut, nullptr);
        debutInitialisay = true;
    }
    struct timeval maintenant;
    gettimeofday(&maintenant, nullptr);
    // A first reading at 10.3 s gives 300000, not 0, and one at 11.3 s gives 1300000: the
    // difference between two readings is what measures time.
    return (int64_t(maintenant.tv_sec) - int64_t(debut.tv_sec)) * 1000000 + int64_t(maintenant.tv_usec);
}
} // namespace

uint64_t DonneTempsAbsolu(int n)
{
    static struct timeval debut;
    static bool debutInitialisay = false;
    // Zero would divide by zero, and above 1000000 the whole-number divisor below would become 0.
    if (n <= 0 || n > 1000000)
        return 0;
    const uint64_t ecoule = uint64_t(MicrosecondesDepuisLePremierAppel(debut, debutInitialisay));
    // n is the number of ticks per second: 1000 gives a divisor of 1000 microseconds. A rate that
    // does not divide a million is rounded: 60 gives 16666.
    const int32_t diviseur = 1000000 / n;
    return ecoule / uint64_t(diviseur);
}

double DonneTempsAbsoluEnSec()
{
    static struct timeval debut;
    static bool debutInitialisay = false;
    return double(MicrosecondesDepuisLePremierAppel(debut, debutInitialisay)) / 10000000.0;
}

int64_t DonneTempsProcessus(int n)
{
    struct tms temps;
    times(&temps);
    const long frequence = sysconf(_SC_CLK_TCK);
    if (frequence <= 0)
        return -1;
    // User time only, without system time or children. At 100 ticks a second, 250 ticks with n =
    // 1000 give 2500.
    return int64_t(temps.tms_utime) * n / frequence;
}

int DonneTempsThread(int n)
{
    char chemin[64];
    snprintf(chemin, sizeof chemin, "/proc/%d/task/%ld/stat", int(getpid()), long(syscall(SYS_gettid)));
    QByteArray texte;
    if (!LisDebutFichier(QByteArray(chemin), 511, &texte))
        return -1;
    const int64_t ticks = RoutinesAnalyseTextesSysteme::TicksThreadDepuisStat(texte);
    if (ticks < 0)
        return -1;
    // A tick counts as a hundredth of a second: 250 ticks with n = 1000 give 2500.
    return int(ticks * n / 100);
}

// Process facts ------------------------------------------------------------------------------------

bool DonneEstAdministrateur()
{
    // The effective user decides what the process may do; a "whoami" found on the search path
    // could answer anything.
    return geteuid() == 0;
}

int64_t DonneValeurFichierProcStatus(UniChaine nom)
{
    QByteArray champ = QString(nom).toUtf8();
    // Both "VmSize" and "VmSize:" are accepted; the field is looked up with its colon either way.
    if (!champ.endsWith(':'))
        champ.append(':');
    QByteArray texte;
    if (!LisDebutFichier(QByteArrayLiteral("/proc/self/status"), 1 << 16, &texte))
        return -1;
    return RoutinesAnalyseTextesSysteme::ValeurChampStatus(texte, champ);
}

int64_t DonneMemCentrale()
{
    return DonneValeurFichierProcStatus(UniChaine(QStringLiteral("VmSize:")));
}

int64_t DonneMemCentraleMax()
{
    return DonneValeurFichierProcStatus(UniChaine(QStringLiteral("VmPeak:")));
}

namespace RoutinesGeneralesNoyauLinux
{
QProcessEnvironment env;

const char* const kExtensionCheminCommandes =
    ":/sbin:/usr/sbin:/usr/lib64/kde4/libexec:/usr/lib/kde4/libexec";

// pid 0 stands for the calling process. The result is empty when the link cannot be read, as for
// many processes of other users; when the file was deleted since, the kernel's target ends with "
// (deleted)" and is returned as is.
UniChaine DonneNomBinaire(int pid)
{
    if (pid == 0)
        pid = int(getpid());
    const QByteArray cible = LisLienSymbolique("/proc/" + QByteArray::number(pid) + "/exe");
    return cible.isEmpty() ? UniChaine() : UniChaine(QString::fromUtf8(cible));
}

QByteArray LisLienSymbolique(QByteArray const& lien)
{
    // The whole target, however long: a cut path would name another file.
    std::vector<char> tampon(512);
    for (;;)
    {
        const ssize_t lu = readlink(lien.constData(), tampon.data(), tampon.size());
        if (lu <= 0)
            return QByteArray();
        // readlink cuts a long target without saying so, and a full buffer may hold a cut one.
        // Only a shorter result is accepted: a 600-byte target fills 512, then fits in 1024.
        if (size_t(lu) < tampon.size())
            return QByteArray(tampon.data(), int(lu));
        if (tampon.size() >= (size_t(1) << 20))
            return QByteArray();
        tampon.resize(tampon.size() * 2);
    }
}

UniChaine DonneDossierApplication()
{
    UniChaine dossier = DonneNomBinaire(0);
    RoutinesRepertoire::EnleveNomFichierDuRepertoire(dossier);
    return dossier;
}

// Returns the first match in the order readdir gives, so with several matching processes the
// choice is not fixed; the calling process is not excluded. -1 when nothing matches or /proc does
// not open.
int DonneNoProcessus(UniChaine nom)
{
    DIR* proc = opendir("/proc");
    if (!proc)
        return -1;
    const QByteArray octetsNom = QString(nom).toUtf8();
    int trouve = -1;
    while (struct dirent* entree = readdir(proc))
    {
        const int numero = RoutinesAnalyseTextesSysteme::NumeroEntreeProc(entree->d_name);
        if (numero <= 0)
            continue;
        const QByteArray chemin = QByteArray("/proc/") + QByteArray(entree->d_name) + QByteArray("/cmdline");
        if (RoutinesAnalyseTextesSysteme::LigneDeCommandeCorrespond(LisProgrammeLigneDeCommande(chemin),
                                                                    octetsNom))
        {
            trouve = numero;
            break;
        }
    }
    closedir(proc);
    return trouve;
}

// waitpid gives 0 only while the child runs. The first call after its end reaps it and drops its
// exit status; later calls get -1, as for a pid that is not a child, and answer false too.
bool ProcessusFilsExisteToujours(int pid)
{
    int etat = 0;
    return waitpid(pid_t(pid), &etat, WNOHANG) == 0;
}

// Rests on the exe link having no readable target, as is the case for a zombie; a pid with no
// process answers true as well.
bool ProcessusEstZombie(int pid)
{
    return DonneNomBinaire(pid).EstVide();
}

void AfficheTaPileDExecution()
{
    void* adresses[50];
    const int nombre = backtrace(adresses, 50);
    char** symboles = backtrace_symbols(adresses, nombre);
    if (!symboles)
        return;
    for (int i = 0; i < nombre; ++i)
    {
        // A line such as "./prog(main+0x1f) [0x4011]" becomes "main": the text after the first
        // parenthesis, up to the last plus sign.
        QString texte = QString::fromUtf8(symboles[i]);
        const int parenthese = texte.indexOf(QLatin1Char('('));
        if (parenthese >= 0)
            texte = texte.mid(parenthese + 1);
        const int plus = texte.lastIndexOf(QLatin1Char('+'));
        if (plus >= 0)
            texte.truncate(plus);
        printf("%d.) %s\n", i, texte.toUtf8().constData());
    }
    fflush(stdout);
    free(symboles);
}

// Call this before the program changes its own scale variables: ExecuteCommande hands the saved
// values to the programs it starts.
void EnregistreEnv()
{
    env = QProcessEnvironment::systemEnvironment();
}

bool ExecuteCommande(QString const& programme, QStringList const& arguments, bool restaurerEchelle)
{
    // The variables are changed in this process, since the child inherits its environment, and are
    // not put back afterwards. If nothing was saved, QT_SCALE_FACTOR is removed.
    if (restaurerEchelle)
    {
        const QString kEchelle = QStringLiteral("QT_SCALE_FACTOR");
        const QString kEchelleAuto = QStringLiteral("QT_AUTO_SCREEN_SCALE_FACTOR");
        if (env.contains(kEchelle))
            qputenv("QT_SCALE_FACTOR", env.value(kEchelle).toUtf8());
        else
            qunsetenv("QT_SCALE_FACTOR");
        if (env.contains(kEchelleAuto))
            qputenv("QT_AUTO_SCREEN_SCALE_FACTOR", env.value(kEchelleAuto).toUtf8());
    }
    return QProcess::startDetached(programme, arguments);
}

// A null text means failure. delaiMs is applied to the start and again to the run, so the wait can
// reach about twice that value.
QString ExecuteCommandeEtRetourneStdOut(QString const& programme, QStringList const& arguments, int delaiMs)
{
    QProcess processus;
    processus.start(programme, arguments, QIODevice::ReadWrite);
    if (!processus.waitForStarted(delaiMs))
    {
        processus.kill();
        processus.waitForFinished(1000);
        return QString();
    }
    // waitForFinished also returns false when the process has already ended, so the state tells a
    // finished run from a timeout.
    if (!processus.waitForFinished(delaiMs) && processus.state() != QProcess::NotRunning)
    {
        processus.kill();
        processus.waitForFinished(1000);
        return QString();
    }
    const QByteArray sortie = processus.readAllStandardOutput();
    QString texte = QString::fromUtf8(sortie.constData(), sortie.size());
    // A finished program answers with a non-null text, even when it printed nothing.
    if (texte.isNull())
        texte = QLatin1String("");
    return texte;
}

// chemin is written only when the command is found. The waits have no time limit, and the output,
// not the exit status, decides.
bool CommandeExiste(QString const& commande, QString* chemin)
{
    const QStringList environnement = RoutinesAnalyseTextesSysteme::EnvironnementAvecCheminEtendu(
        QProcess::systemEnvironment(), QString::fromLatin1(kExtensionCheminCommandes));
    QProcess which;
    which.setEnvironment(environnement);
    // "--": a command name beginning with "-" is looked up, never taken for an option.
    which.start(QStringLiteral("which"), {QStringLiteral("--"), commande}, QIODevice::ReadWrite);
    if (!which.waitForStarted(-1))
        return false;
    which.waitForFinished(-1);
    const QByteArray sortie = which.readAllStandardOutput();
    if (sortie.isEmpty())
        return false;
    if (chemin)
        *chemin = QString::fromUtf8(sortie.constData(), sortie.size()).trimmed();
    return true;
}

bool PossedeApplicationPourElever()
{
    for (const char* demandeur : {"gksudo", "beesu", "kdesudo", "kdesu"})
    {
        if (CommandeExiste(QString::fromLatin1(demandeur)))
            return true;
    }
    return false;
}

QString DonneCheminFureteur()
{
    static QString cheminFureteur;
    static bool initialisay = false;
    if (initialisay)
        return cheminFureteur;
    // Set before the search so that finding no browser is remembered too; later calls do not
    // search again.
    initialisay = true;
    if (qgetenv("KDE_FULL_SESSION") == "true")
        cheminFureteur = SortieWhich(QStringLiteral("konqueror"));
    // Konqueror, if found above, stays the answer only when none of these is found; the first one
    // found wins.
    for (const char* fureteur : {"firefox", "epiphany", "mozilla", "opera"})
    {
        const QString chemin = SortieWhich(QString::fromLatin1(fureteur));
        if (!chemin.isEmpty())
        {
            cheminFureteur = chemin;
            break;
        }
    }
    return cheminFureteur;
}

QString DonneCheminApplicationPDF()
{
    // In order of preference, searched afresh on each call.
    for (const char* lecteur : {"acroread", "xpdf", "evince", "kpdf", "kghostview"})
    {
        const QString chemin = SortieWhich(QString::fromLatin1(lecteur));
        if (!chemin.isEmpty())
            return chemin;
    }
    return QString();
}

int ajouteDroitEcriture(UniChaine chemin)
{
    const QString chmod = QStandardPaths::findExecutable(QStringLiteral("chmod"));
    if (chmod.isEmpty())
        return -1;
    const LigneDExecution ligne(QFile::encodeName(chmod), {QByteArray("chmod"), QByteArray("ogu+w"),
                                                           QByteArray("--"), QString(chemin).toUtf8()});
    // Returns the child's pid without waiting: the right may not be set yet, and the result of
    // chmod is not known. The caller can follow the child with ProcessusFilsExisteToujours, which
    // also reaps it.
    return int(LanceSansAttendre(ligne));
}

bool Ping(UniChaine hote)
{
    // Three requests, and the caller is blocked until ping ends. "--" keeps a host name beginning
    // with "-" from being read as an option.
    const LigneDExecution ligne(QByteArray("/bin/ping"),
                                {QByteArray("/bin/ping"), QByteArray("-c"), QByteArray("3"), QByteArray("--"),
                                 QString(hote).toUtf8()});
    const pid_t pid = LanceSansAttendre(ligne);
    if (pid < 0)
        return false;
    int etat = 0;
    pid_t fin;
    do
        fin = waitpid(pid, &etat, 0);
    while (fin < 0 && errno == EINTR);
    // False too when ping was killed by a signal or could not be executed (status 127).
    return fin == pid && WIFEXITED(etat) && WEXITSTATUS(etat) == 0;
}

void ReduirePrioriteIO(int)
{
    QString ionice;
    // Class 3 is the idle class; without ionice nothing changes.
    if (CommandeExiste(QStringLiteral("ionice"), &ionice))
        QProcess::startDetached(ionice, {QStringLiteral("-c"), QStringLiteral("3"), QStringLiteral("-p"),
                                         QString::number(qint64(getpid()))});
}

int32_t ObtenirTailleFichier(UniChemin chemin)
{
    // stat64: a plain stat of a 32-bit build fails on files of 2 GiB and more.
    struct stat64 etat;
    if (stat64(QString(chemin).toUtf8().constData(), &etat) != 0)
        return -1;
    // Keeps the low 32 bits: 3221225472 bytes come back as -1073741824, and a cast to uint32_t
    // restores any size under 4 GiB.
    return int32_t(uint32_t(uint64_t(etat.st_size) & 0xFFFFFFFFu));
}

QStringList DonneFichiersRelease()
{
    // The order decides, since PremierFichierRelease keeps the first that exists: with both
    // fedora-release and redhat-release present, fedora-release is used.
    return {QStringLiteral("/etc/fedora-release"),
            QStringLiteral("/etc/mandriva-release"),
            QStringLiteral("/etc/SuSE-release"),
            QStringLiteral("/etc/novell-release"),
            QStringLiteral("/etc/lsb-release"),
            QStringLiteral("/etc/os-version"),
            QStringLiteral("/etc/annvix-release"),
            QStringLiteral("/etc/arch-release"),
            QStringLiteral("/etc/arklinux-release"),
            QStringLiteral("/etc/aurox-release"),
            QStringLiteral("/etc/blackcat-release"),
            QStringLiteral("/etc/cobalt-release"),
            QStringLiteral("/etc/conectiva-release"),
            QStringLiteral("/etc/debian_version"),
            QStringLiteral("/etc/debian_release"),
            QStringLiteral("/etc/gentoo-release"),
            QStringLiteral("/etc/immunix-release"),
            QStringLiteral("/knoppix_version"),
            QStringLiteral("/etc/lfs-release"),
            QStringLiteral("/etc/linuxppc-release"),
            QStringLiteral("/etc/mandrake-release"),
            QStringLiteral("/etc/mandakelinux-release"),
            QStringLiteral("/etc/mklinux-release"),
            QStringLiteral("/etc/nld-release"),
            QStringLiteral("/etc/pld-release"),
            QStringLiteral("/etc/redhat-release"),
            QStringLiteral("/etc/redhat_version"),
            QStringLiteral("/etc/slackware-version"),
            QStringLiteral("/etc/slackware-release"),
            QStringLiteral("/etc/e-smith-release"),
            QStringLiteral("/etc/release"),
            QStringLiteral("/etc/sun-release"),
            QStringLiteral("/etc/sles-release"),
            QStringLiteral("/etc/tinysofa-release"),
            QStringLiteral("/etc/turbolinux-release"),
            QStringLiteral("/etc/ultrapenguin-release"),
            QStringLiteral("/etc/UnitedLinux-release"),
            QStringLiteral("/etc/va-release"),
            QStringLiteral("/etc/yellowdog-release")};
}

unsigned int DonneDistributionLinux(unsigned int* version)
{
    uint32_t valeur = 0;
    const uint32_t code =
        RoutinesAnalyseTextesSysteme::DistributionLinux(LisFichierRelease, version ? &valeur : nullptr);
    if (version && code != 0)
        *version = valeur;
    return code;
}

namespace
{
QString PremierFichierRelease()
{
    for (const QString& fichier : DonneFichiersRelease())
    {
        if (QFile::exists(fichier))
            return fichier;
    }
    return QString();
}

// The first release file that exists, read whole up to 1 MiB: release files are a few lines, and
// a file that never ends (a device in its place) is not read for ever. False when none exists or
// it does not open.
bool LisPremierFichierRelease(QByteArray* texte)
{
    // A first file that exists but does not open ends the search; the following names are not
    // tried.
    const QString fichier = PremierFichierRelease();
    if (fichier.isEmpty())
        return false;
    QFile release(fichier);
    if (!release.open(QIODevice::ReadOnly))
        return false;
    *texte = release.read(1 << 20);
    return true;
}
} // namespace

QString DonneContenuFichierEtcRelease()
{
    QByteArray texte;
    if (!LisPremierFichierRelease(&texte))
        return QString();
    // Decoded like RoutinesGeneralesQt::ContenuFichier: UTF-8 up to the first NUL byte.
    const int nul = texte.indexOf('\0');
    return QString::fromUtf8(texte.constData(), nul < 0 ? texte.size() : nul);
}

QStringList DonneContenuFichierEtcReleaseEnListe()
{
    QByteArray texte;
    if (!LisPremierFichierRelease(&texte))
        return QStringList();
    // The bytes are passed whole, not cut at a NUL as DonneContenuFichierEtcRelease does.
    return RoutinesAnalyseTextesSysteme::ListeDepuisTexteRelease(texte);
}
} // namespace RoutinesGeneralesNoyauLinux
