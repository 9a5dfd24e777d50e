// The package's pre-script and post-script: written to a new file, run directly, removed.

#include "app/application/TraitementsCommun.h"
#include "app/paquet/ControleurMiseAJour.h"
#include "app/paquet/ScriptsMiseAJour_p.h"

#include <QString>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ScriptsMiseAJour
{
QByteArray& DossierScripts()
{
    static QByteArray dossier("/tmp");
    return dossier;
}
} // namespace ScriptsMiseAJour

namespace
{

bool EcrisTout(int fd, char const* octets, size_t n)
{
    while (n > 0)
    {
        const ssize_t ecrit = ::write(fd, octets, n);
        if (ecrit < 0 && errno == EINTR)
            continue;
        if (ecrit <= 0)
            return false;
        octets += ecrit;
        n -= size_t(ecrit);
    }
    return true;
}

// Writes the script to a new file of its own, runs it with `arguments` after its own path,
// waits for it and removes the file. True only for an exit status of 0.
bool ExecuteScript(UniChaine const& script, char const* prefixe, std::vector<QByteArray> const& arguments)
{
    if (QString(script).isEmpty())
        return true;

    // mkostemp creates the name with O_EXCL: a file or link already there is never opened.
    QByteArray chemin = ScriptsMiseAJour::DossierScripts() + '/' + prefixe + "XXXXXX";
    const int fd = ::mkostemp(chemin.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    const int longueur = script.Longueur(UniChaine::kCodageWinLatin1);
    char const* const octets = script.PreteCString(UniChaine::kCodageWinLatin1);
    const bool ecrit = EcrisTout(fd, octets, size_t(longueur)) && ::fchmod(fd, 0700) == 0;
    if (::close(fd) != 0 || !ecrit)
    {
        ::unlink(chemin.constData());
        return false;
    }

    // Everything the child needs is ready before the fork: it only calls execv and _exit.
    std::vector<char*> argv;
    argv.push_back(chemin.data());
    std::vector<QByteArray> copies = arguments;
    for (QByteArray& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    int statut = -1;
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        ::execv(argv[0], argv.data());
        ::_exit(1);
    }
    if (pid > 0)
    {
        while (::waitpid(pid, &statut, 0) < 0)
        {
            if (errno != EINTR)
            {
                statut = -1;
                break;
            }
        }
    }
    ::unlink(chemin.constData());
    return pid > 0 && statut == 0;
}

} // namespace

bool ControleurMiseAJour::ExecuteScriptPre()
{
    TraitementsCommun const* const dossiers = TraitementsCommun::Instance();
    return ExecuteScript(scriptPre, "ScriptMajScribanePre",
                         {QString(dossiers->repertoireTemporaire).toUtf8()});
}

bool ControleurMiseAJour::ExecuteScriptPost()
{
    TraitementsCommun const* const dossiers = TraitementsCommun::Instance();
    return ExecuteScript(
        scriptPost, "ScriptMajScribanePost",
        {QString(dossiers->repertoireTemporaire).toUtf8(), QString(dossiers->repertoireScribane).toUtf8()});
}
