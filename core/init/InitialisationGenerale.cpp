/*
 * Runs the library's start-up in two stages around the creation of the Qt application object. The
 * first sets the language and prepares the translation domains; the second makes sure an
 * application exists, installs Qt's translators for French and then empties the queue filled by
 * AjouterAuxAppelsApresQApp. Queued calls therefore run with the application and its translators
 * in place.
 */
#include "core/init/InitialisationGenerale.h"

#include "core/init/RessourcesNoyau.h"
#include "core/traduction/Traduction.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QStringList>
#include <QTranslator>

#include <list>
#include <memory>

namespace
{

using typListeFonctions = std::list<std::unique_ptr<std::function<void()>>>;

// The calls to run once the application object exists.
typListeFonctions& Prive_DonneListeFonctions()
{
    // Built on first use, so a call registered during the static initialisation of another file
    // already finds a live list.
    static typListeFonctions listeDeFctApresQApp;
    return listeDeFctApresQApp;
}

// The application object the library makes when the program made none; never deleted.
void InitialiseQCoreApp()
{
    // QCoreApplication keeps references to argc and argv, so both must outlive this function.
    static int argc = 1;
    static char vide[] = "";
    static char* argv[] = {vide, nullptr};
    new QCoreApplication(argc, argv);
}

} // namespace

void InitialisationGenerale::InitLePlusTotPossible(eLangue langue)
{
    InitLangueLibNoyau(langue);
    InitialiseLesDomainesDeTraduction();
}

void InitialisationGenerale::InitApresQApp()
{
    if (!QCoreApplication::instance())
        InitialiseQCoreApp();
    QCoreApplication* application = QCoreApplication::instance();

    if (QString(DonneLangueEnFormatISO(kLangueFrancais)) == QString(DonneLangueEnFormatISO(kLangueInvalide)))
    {
        InitRessourcesLibOutilsNoyau();
        QStringList chemins;
        QDirIterator it(QStringLiteral(":/traductionQt/"), QDirIterator::Subdirectories);
        while (it.hasNext())
            chemins << it.next();
        // The digit in front of each name gives the loading order.
        chemins.sort(Qt::CaseSensitive);
        // Qt searches the translator installed last first, so a later name in the sorted list
        // takes precedence over an earlier one.
        for (QString const& chemin : chemins)
        {
            auto* traducteur = new QTranslator(application);
            if (traducteur->load(chemin, QString(), QString(), QString()))
                QCoreApplication::installTranslator(traducteur);
        }
    }

    typListeFonctions& appels = Prive_DonneListeFonctions();
    // The count is taken before the loop: with two calls queued, a third added by the first one
    // waits for the next InitApresQApp. The empty test covers a call that runs InitApresQApp
    // itself and drains the list.
    for (std::size_t n = appels.size(); n > 0 && !appels.empty(); --n)
    {
        // Taken off the list before it runs, so a nested InitApresQApp cannot run it again.
        std::unique_ptr<std::function<void()>> appel = std::move(appels.front());
        appels.pop_front();
        (*appel)();
    }
}

void InitialisationGenerale::AjouterAuxAppelsApresQApp(std::function<void()> appel)
{
    Prive_DonneListeFonctions().push_back(std::make_unique<std::function<void()>>(std::move(appel)));
}
