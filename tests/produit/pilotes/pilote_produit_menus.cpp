// Installs the desktop menus once, from the worker-like thread the tool uses, and prints
// "resultat=vrai" or "resultat=faux". Arguments: the product folder, and optionally the template
// folder (the two-folder form); without it, the one-folder form.

#include "product/menus/InstalleMenusScribane.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2 && arguments.size() != 3)
    {
        std::fputs("usage: pilote_produit_menus dossierScribane [dossierModeles]\n", stderr);
        return 2;
    }
    bool resultat = false;
    std::unique_ptr<QThread> travail(QThread::create(
        [&]
        {
            resultat = arguments.size() == 2 ? InstalleMenusScribane(arguments.at(1))
                                             : InstalleMenusScribane(arguments.at(1), arguments.at(2));
        }));
    travail->start(QThread::LowestPriority);
    travail->wait();
    std::printf("resultat=%s\n", resultat ? "vrai" : "faux");
    return 0;
}
