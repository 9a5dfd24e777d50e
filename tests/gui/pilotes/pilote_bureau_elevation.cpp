// Runs one launcher of the elevation routines, then reaps every child, so that the test reads a
// complete record of the requester runs. Usage:
//   pilote_bureau_elevation <mode> <argument file> [<code> <requester path>]
// The argument file holds NUL-terminated UTF-8 strings: the command and its arguments (modes
// "liste", "reexecute") or the single command line (mode "ligne"). With a code and a path, the
// launcher runs with that requester instead of the one found on PATH. Prints the launcher's
// result on standard output.

#include "gui/bureau/RoutinesGeneralesGuiLinux.h"
#include "gui/bureau/RoutinesGeneralesGuiLinux_p.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace RoutinesGeneralesGuiLinux;

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 5)
        return 2;
    QFile fichier(QString::fromLocal8Bit(argv[2]));
    if (!fichier.open(QIODevice::ReadOnly))
        return 2;
    QStringList chaines;
    const QList<QByteArray> morceaux = fichier.readAll().split('\0');
    for (int i = 0; i + 1 < morceaux.size(); ++i)
        chaines << QString::fromUtf8(morceaux[i]);
    if (chaines.isEmpty())
        return 2;
    const bool impose = argc == 5;
    const auto code = impose ? static_cast<eDemandeurRoot>(std::atoi(argv[3])) : kDemandeurAucun;
    const QString chemin = impose ? QString::fromLocal8Bit(argv[4]) : QString();

    const QString mode = QString::fromLatin1(argv[1]);
    const QString commande = chaines.takeFirst();
    int resultat = -2;
    if (mode == QLatin1String("liste"))
        resultat = impose ? Interne::ExecuteCommandeEnRootAvec(code, chemin, commande, chaines)
                          : ExecuteCommandeEnRoot(commande, chaines);
    else if (mode == QLatin1String("reexecute"))
        resultat = impose ? Interne::ReexecuteCommandeEnRootAvec(code, chemin, commande, chaines)
                          : ReexecuteCommandeEnRoot(commande, chaines);
    else if (mode == QLatin1String("ligne"))
        resultat = impose ? Interne::ExecuteLigneEnRootAvec(code, chemin, commande)
                          : ExecuteCommandeEnRoot(UniChaine(commande));
    else
        return 2;

    int etat = 0;
    while (::waitpid(-1, &etat, 0) > 0 || errno == EINTR)
    {
    }
    std::printf("%d\n", resultat);
    return 0;
}
