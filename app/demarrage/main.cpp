#include "app/application/ApplicateurMiseAJour.h"
#include "app/application/TraitementsCommun.h"
#include "app/demarrage/FermeScribane.h"
#include "app/demarrage/InitialisationsCommunes.h"
#include "app/demarrage/PresentateurAlertes.h"
#include "app/generation/GenerateurMiseAJour.h"
#include "core/alerte/DAlerteInfo.h"
#include "core/init/InitialisationGenerale.h"
#include "core/systeme/RoutinesGeneralesNoyauLinux.h"
#include "core/traduction/Traduction.h"
#include "gui/bureau/RoutinesGeneralesGuiLinux.h"
#include "gui/dialogue/DDialogue.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QIcon>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

namespace
{

int Usage()
{
    std::fputs("usage: Ravaudeur -g fichier-tache.ini\n", stderr);
    return 1;
}

int Lance(int argc, char** argv);

} // namespace

// Whatever escapes the run (start-up, the job, the event loop) ends it with a message and 1,
// never with an abort.
int main(int argc, char** argv)
{
    try
    {
        return Lance(argc, argv);
    }
    catch (std::exception const& exception)
    {
        std::fprintf(stderr, "Erreur inattendue : %s\n", exception.what());
    }
    catch (...)
    {
        std::fputs("Erreur inattendue (exception inconnue)\n", stderr);
    }
    std::fflush(stdout);
    std::fflush(stderr);
    return 1;
}

namespace
{

int Lance(int argc, char** argv)
{
    // Nothing to do, or "-g" with no job to read: said before any application object (and so
    // without needing a display).
    if (argc < 2)
        return 1;
    bool const generation = std::strcmp(argv[1], "-g") == 0;
    if (argc == 2 && generation)
        return Usage();

    // The generation road neither measures nor scales the screen: it shows no window, and may run
    // where there is no display at all.
    InitialisationsCommunes::InitLePlusTotPossible(!generation);

    std::unique_ptr<QCoreApplication> application;
    if (argc == 3 && generation)
    {
        application.reset(new QCoreApplication(argc, argv));
    }
    else
    {
        auto graphique = new QApplication(argc, argv);
        graphique->setQuitOnLastWindowClosed(false);
        graphique->setWindowIcon(QIcon(QStringLiteral(":/Images/fiole_32x32.png")));
        application.reset(graphique);
    }
    InitialisationGenerale::InitApresQApp();
    // The alerts of the code below the dialog library (folder handler, core library).
    static PresentateurAlertes presentateur;
    DAlerteDeleguay::MetsDAlerteDeleguay(&presentateur);

    QStringList const arguments = QCoreApplication::arguments();
    int statut = 1;
    if (arguments.size() >= 2 && arguments.at(1) == QLatin1String("-g"))
    {
        if (arguments.size() < 3)
            return Usage();
        // Deleted before the application object, also when an exception leaves the loop: the
        // tasks not yet started are dropped and the running ones are waited for.
        std::unique_ptr<GenerateurMiseAJour> generateur(
            GenerateurMiseAJour::CreeGenerateurMiseAJour(arguments.at(2), nullptr));
        if (generateur->EstPret())
        {
            generateur->LanceGeneration();
            if (FermeScribane())
                statut = application->exec();
        }
    }
    else if (arguments.size() < 2)
    {
        // Qt takes its own options ("-display", "-style"...) out of the list: nothing may be left.
        return 1;
    }
    else if (!DonneEstAdministrateur())
    {
        // The same run again as root, through the desktop's root requester; this one does not wait.
        QString const paquet = QFileInfo(arguments.at(1)).absoluteFilePath();
        // Qt answers "/proc/<pid>/exe" when this user cannot see the folder the tool lies in: that
        // name would point to another process by the time root runs it. The link's own target
        // is the tool's path.
        QString outil = QCoreApplication::applicationFilePath();
        if (outil.isEmpty() || outil.startsWith(QLatin1String("/proc/")))
            outil = RoutinesGeneralesNoyauLinux::DonneNomBinaire(0);
        if (RoutinesGeneralesGuiLinux::ExecuteCommandeEnRoot(outil, QStringList{paquet}) > 0)
            return 0;
        DAlerte(nullptr, DAlerteInfo(DAlerteInfo::kDialogueAlerte,
                                     _Tr(gLocalePourScribane,
                                         "Vous ne possédez pas les permissions requises à l'installation "
                                         "d'Scribane. L'installateur d'Scribane doit être lancé par "
                                         "l'utilisateur « root »."),
                                     UniChaine(), UniChaine()));
        return 1;
    }
    else
    {
        // Never deleted: it lives until the process ends.
        auto* const applicateur =
            new ApplicateurMiseAJour(QFileInfo(arguments.at(1)).absoluteFilePath(), nullptr);
        if (!applicateur->EstAccepte())
            return 1;
        if (FermeScribane())
        {
            applicateur->Planifie();
            statut = application->exec();
        }
    }
    application.reset();
    TraitementsCommun::Detruis();
    DAlerteDeleguay::MetsDAlerteDeleguay(nullptr);
    return statut;
}

} // namespace
