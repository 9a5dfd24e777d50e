/*
 * Works out which desktop is running from environment variables, uses that to rank the graphical
 * root requesters, and starts the first installed one with the caller's command. A public
 * elevation routine calls DonneDemandeurRoot for a code and a path, then hands both to the
 * matching launcher in Interne. The launcher has cached credentials dropped in a separate child,
 * then forks or replaces the process through ArgumentsExec. An empty path means "no requester" all
 * along this chain. The terminal, main-thread, Wayland and font routines stand apart from it.
 */
#include "gui/bureau/RoutinesGeneralesGuiLinux.h"
#include "gui/bureau/RoutinesGeneralesGuiLinux_p.h"

#include "core/systeme/RoutinesGeneralesNoyauLinux.h"

#include <QFile>
#include <QFontDatabase>
#include <QProcess>
#include <QStandardPaths>

#include <cstring>
#include <vector>

#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

namespace RoutinesGeneralesGuiLinux
{
namespace
{
// A variable's value, or null when it is not set (an empty value counts as set).
const char* Variable(const char* nom)
{
    // The text belongs to the environment, so a later setenv or putenv may invalidate it: read it
    // at once, never keep or free it.
    return ::getenv(nom);
}

// A null value is simply no match, so the result of Variable can be passed unchecked. Case counts:
// "gnome-classic" starts with "gnome", "GNOME" does not.
bool CommencePar(const char* valeur, const char* prefixe)
{
    return valeur && std::strncmp(valeur, prefixe, std::strlen(prefixe)) == 0;
}

// KDE named by DESKTOP_SESSION or DESKTOP: only a version beginning with '4' is KDE 4.
eEnvironnementBureau KdeSelonVersionQuatre()
{
    // Unset or "5" gives kBureauKde3 here, while the KDE_FULL_SESSION branch of
    // DonneEnvironnementBureau gives kBureauKde4 for "5".
    const char* version = Variable("KDE_SESSION_VERSION");
    return version && version[0] == '4' ? kBureauKde4 : kBureauKde3;
}

// Every byte an exec needs, made before the fork: the child may only call execv and _exit, as
// another thread of the parent may hold the allocator's lock at the moment of the fork.
class ArgumentsExec
{
public:
    ArgumentsExec(QString const& programme, QStringList const& arguments)
    {
        octets_.reserve(static_cast<size_t>(arguments.size()) + 1);
        // The program is a file path and takes the file-name encoding; the arguments are plain
        // text and go out as UTF-8.
        octets_.push_back(QFile::encodeName(programme));
        for (const QString& argument : arguments)
            octets_.push_back(argument.toUtf8());
        pointeurs_.reserve(octets_.size() + 1);
        // Pointers are gathered once all the arrays are in place. The loop variable is non-const
        // because data() must yield a writable buffer that this object alone holds.
        for (QByteArray& octets : octets_)
            pointeurs_.push_back(octets.data());
        // execv finds the end of the list by this null pointer.
        pointeurs_.push_back(nullptr);
    }
    const char* Programme() const { return pointeurs_.front(); }
    char* const* Argv() const { return pointeurs_.data(); }

    // Replaces the calling process; returns only on failure.
    void Execute() const { ::execv(Programme(), Argv()); }

    // A child that becomes the program and ends with status 1 when it cannot. Its id, or -1.
    pid_t LanceEnfant() const
    {
        const pid_t pid = ::fork();
        if (pid == 0)
        {
            // Reached past this call only when execv failed. _exit then skips the exit handlers
            // and stdio flushing inherited from the parent, which exit would run a second time.
            Execute();
            ::_exit(1);
        }
        // Only the parent gets here: the child has become the program or has ended.
        return pid < 0 ? -1 : pid;
    }

private:
    // Owns the bytes that pointeurs_ points into, so it must not change after construction.
    std::vector<QByteArray> octets_;
    std::vector<char*> pointeurs_;
};

// The credential reset in a child that nobody waits for; a failed fork is ignored.
void LanceReinitialisation(eDemandeurRoot code, QString const& chemin)
{
    const Interne::Reinitialisation reinitialisation = Interne::DonneReinitialisation(code, chemin);
    if (reinitialisation.programme.isEmpty())
        return;
    // The full path is looked up now: the child only replaces itself.
    QString programme = reinitialisation.programme;
    // A name holding a slash is taken as a path; a bare one such as "sudo" is searched on PATH,
    // and nothing is started when it is not found.
    if (!programme.contains(QLatin1Char('/')))
        programme = QStandardPaths::findExecutable(programme);
    if (programme.isEmpty())
        return;
    // The temporary lives to the end of this statement, past the fork, and the child works on its
    // own copy of the memory.
    ArgumentsExec(programme, reinitialisation.arguments).LanceEnfant();
}

QStringList ArgumentsDuDemandeur(QString const& commande, QStringList const& arguments)
{
    // The command becomes the requester's first argument: "id" with {"-u"} gives {"id", "-u"}, and
    // ArgumentsExec puts the requester's path in front.
    QStringList tous;
    tous.reserve(arguments.size() + 1);
    tous << commande << arguments;
    return tous;
}
} // namespace

namespace Interne
{
const char* NomDemandeur(eDemandeurRoot code)
{
    // These are the executable names that DonneDemandeurRoot searches for, so they must match the
    // installed programs letter for letter.
    switch (code)
    {
    case kDemandeurGksudo:
        return "gksudo";
    case kDemandeurGksu:
        return "gksu";
    case kDemandeurGtksu:
        return "gtksu";
    case kDemandeurGnomesu:
        return "gnomesu";
    case kDemandeurKdesu:
        return "kdesu";
    case kDemandeurKdesudo:
        return "kdesudo";
    case kDemandeurBeesu:
        return "beesu";
    case kDemandeurReserve:
    case kDemandeurAucun:
        break;
    }
    return nullptr;
}

QList<eDemandeurRoot> OrdreDemandeurs(eEnvironnementBureau bureau)
{
    // Each list holds the same seven requesters, so the desktop changes the preference and not the
    // choice. kDemandeurReserve must stay out of them, as NomDemandeur has no name for it.
    switch (bureau)
    {
    case kBureauKde4:
        return {kDemandeurKdesudo, kDemandeurKdesu, kDemandeurGksu, kDemandeurGksudo,
                kDemandeurGnomesu, kDemandeurGtksu, kDemandeurBeesu};
    case kBureauGnome:
        return {kDemandeurGksudo, kDemandeurGksu,    kDemandeurGnomesu, kDemandeurGtksu,
                kDemandeurKdesu,  kDemandeurKdesudo, kDemandeurBeesu};
    // Covers KDE 3, Unity and both unrecognised cases.
    default:
        return {kDemandeurKdesu,   kDemandeurKdesudo, kDemandeurGksu, kDemandeurGksudo,
                kDemandeurGnomesu, kDemandeurGtksu,   kDemandeurBeesu};
    }
}

Reinitialisation DonneReinitialisation(eDemandeurRoot code, QString const& cheminDemandeur)
{
    switch (code)
    {
    case kDemandeurKdesu:
    case kDemandeurKdesudo:
        // These requesters drop their own cache; with no path there is nothing to run.
        return {cheminDemandeur, {QStringLiteral("-s")}};
    case kDemandeurBeesu:
        return {};
    // Also taken for kDemandeurAucun: the list forms run "sudo -k" even when no requester was
    // found.
    default:
        return {QStringLiteral("sudo"), {QStringLiteral("-k")}};
    }
}

QString ArgumentLigneDeCommande(eDemandeurRoot code, QString const& ligne)
{
    // For the line ls /tmp this gives "ls /tmp" with its quotes, and -c "ls /tmp" for kdesu, still
    // as a single argument.
    const QString entreGuillemets = QLatin1Char('"') + ligne + QLatin1Char('"');
    if (code == kDemandeurKdesu || code == kDemandeurKdesudo)
        return QStringLiteral("-c ") + entreGuillemets;
    return entreGuillemets;
}

int ExecuteCommandeEnRootAvec(eDemandeurRoot code, QString const& chemin, QString const& commande,
                              QStringList const& arguments)
{
    // Comes before the path test, so credentials are dropped even when 0 is returned.
    LanceReinitialisation(code, chemin);
    if (chemin.isEmpty())
        return 0;
    return ArgumentsExec(chemin, ArgumentsDuDemandeur(commande, arguments)).LanceEnfant();
}

int ReexecuteCommandeEnRootAvec(eDemandeurRoot code, QString const& chemin, QString const& commande,
                                QStringList const& arguments)
{
    LanceReinitialisation(code, chemin);
    if (chemin.isEmpty())
        return 0;
    // On success nothing after this runs; on failure the process ends rather than going back to
    // the caller.
    ArgumentsExec(chemin, ArgumentsDuDemandeur(commande, arguments)).Execute();
    ::_exit(1);
}

int ExecuteLigneEnRootAvec(eDemandeurRoot code, QString const& chemin, QString const& ligne)
{
    // Tested before the reset, unlike in the list forms, so that without a requester no child is
    // created.
    if (chemin.isEmpty())
        return 0;
    LanceReinitialisation(code, chemin);
    const ArgumentsExec exec(chemin, {ArgumentLigneDeCommande(code, ligne)});
    // This code replaces the calling process instead of starting a child.
    if (code == kDemandeurReserve)
    {
        exec.Execute();
        ::_exit(1);
    }
    return exec.LanceEnfant();
}
} // namespace Interne

bool EstThreadGraphique()
{
    // On Linux the first thread's kernel id equals the process id; the other threads have ids of
    // their own.
    return static_cast<pid_t>(::syscall(SYS_gettid)) == ::getpid();
}

eEnvironnementBureau DonneEnvironnementBureau()
{
    // DESKTOP_SESSION has priority, but a value that matches nothing, such as "ubuntu" or an empty
    // one, falls through to the variables below.
    if (const char* session = Variable("DESKTOP_SESSION"))
    {
        if (CommencePar(session, "unity"))
            return kBureauUnity;
        if (CommencePar(session, "kde"))
            return KdeSelonVersionQuatre();
        if (CommencePar(session, "gnome"))
            return kBureauGnome;
        // "default" with DESKTOP set is settled here, if need be as kBureauInconnu; without
        // DESKTOP the search goes on.
        const char* bureau = Variable("DESKTOP");
        if (CommencePar(session, "default") && bureau)
        {
            if (CommencePar(bureau, "kde"))
                return KdeSelonVersionQuatre();
            if (CommencePar(bureau, "gnome"))
                return kBureauGnome;
            return kBureauInconnu;
        }
    }
    if (Variable("KDE_FULL_SESSION"))
    {
        // Here everything but a version beginning with '3' is KDE 4.
        const char* version = Variable("KDE_SESSION_VERSION");
        // An unset version counts as KDE 3 too; "5" or an empty value gives kBureauKde4.
        return !version || version[0] == '3' ? kBureauKde3 : kBureauKde4;
    }
    if (CommencePar(Variable("XDG_CURRENT_DESKTOP"), "Unity"))
        return kBureauUnity;
    if (Variable("GNOME_DESKTOP_SESSION_ID"))
        return kBureauGnome;
    return kBureauAutre;
}

eDemandeurRoot DonneDemandeurRoot(QString& chemin)
{
    for (eDemandeurRoot code : Interne::OrdreDemandeurs(DonneEnvironnementBureau()))
    {
        if (RoutinesGeneralesNoyauLinux::CommandeExiste(QString::fromLatin1(Interne::NomDemandeur(code)),
                                                        &chemin))
            return code;
    }
    return kDemandeurAucun;
}

int ExecuteCommandeEnRoot(QString const& commande, QStringList const& arguments)
{
    // Must start empty: it stays so when no requester is found, and the launcher then returns 0.
    QString chemin;
    const eDemandeurRoot code = DonneDemandeurRoot(chemin);
    return Interne::ExecuteCommandeEnRootAvec(code, chemin, commande, arguments);
}

int ReexecuteCommandeEnRoot(QString const& commande, QStringList const& arguments)
{
    QString chemin;
    const eDemandeurRoot code = DonneDemandeurRoot(chemin);
    return Interne::ReexecuteCommandeEnRootAvec(code, chemin, commande, arguments);
}

int ExecuteCommandeEnRoot(UniChaine const& ligneDeCommande)
{
    QString chemin;
    const eDemandeurRoot code = DonneDemandeurRoot(chemin);
    return Interne::ExecuteLigneEnRootAvec(code, chemin, ligneDeCommande);
}

bool ExecuteDansUneConsoleGraphique(UniChaine const& ligneDeCommande, bool attendre)
{
    if (DonneEnvironnementBureau() == kBureauUnity)
        return false;
    // Split on spaces with double quotes grouping, without a shell: ls "My Dir" gives xterm, -e,
    // ls, My Dir. Pipes and variables are therefore not interpreted here. The first element is
    // always xterm, so takeFirst has something to take.
    QStringList arguments = QProcess::splitCommand(QStringLiteral("xterm -e ") + QString(ligneDeCommande));
    const QString programme = arguments.takeFirst();
    // Blocks until the terminal closes; a failed start or a crash gives a negative code, hence
    // false.
    if (attendre)
        return QProcess::execute(programme, arguments) == 0;
    return QProcess::startDetached(programme, arguments);
}

bool EstWayland()
{
    const char* type = Variable("XDG_SESSION_TYPE");
    return type && QString::fromLatin1(type).contains(QLatin1String("wayland"));
}

QString DonnePoliceParDefaut()
{
    const char* police = Variable("ENV_FONT_VELBOR");
    // Here an empty value counts as unset and leads to the list.
    if (police && police[0] != '\0')
    {
        const QString valeur = QString::fromLocal8Bit(police);
        if (valeur.contains(QLatin1String("Cantarell")))
            return QStringLiteral("DejaVu Sans Condensed");
        return valeur;
    }
    // Order is preference. Cantarell is replaced only when it comes from the variable; from this
    // list it can still be returned.
    for (const char* famille : {"Ubuntu", "DejaVu Sans Condensed", "Cantarell", "DejaVu Sans",
                                "DejaVu LGC Sans", "Bitstream Vera Sans", "Liberation Sans", "Monospace"})
    {
        if (QFontDatabase().families().contains(QString::fromLatin1(famille), Qt::CaseSensitive))
            return QString::fromLatin1(famille);
    }
    return QString();
}
} // namespace RoutinesGeneralesGuiLinux
