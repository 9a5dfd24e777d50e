#include "app/demarrage/FermeScribane.h"
#include "app/generation/GenerateurMiseAJour.h"
#include "core/init/InitialisationGenerale.h"

#include <QApplication>
#include <QCoreApplication>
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
    if (argc == 2 && std::strcmp(argv[1], "-g") == 0)
        return Usage();

    std::unique_ptr<QCoreApplication> application;
    if (argc == 3 && std::strcmp(argv[1], "-g") == 0)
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
    application.reset();
    return statut;
}

} // namespace
