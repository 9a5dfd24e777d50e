/*
 * Prepares a run from the user's settings file: screen scale first, then resource bundles,
 * translations and the store of remembered answers. InitLePlusTotPossible drives these steps and
 * has to finish before the real application object is made, or the scale it puts in the
 * environment comes too late. The remaining functions serve later stages: naming the application,
 * describing the current scale settings and releasing shared objects.
 */
#include "app/demarrage/InitialisationsCommunes.h"

#include "core/init/InitialisationGenerale.h"
#include "core/init/RessourcesNoyau.h"
#include "core/reglages/PrefsGeneralesQt.h"
#include "core/systeme/RoutinesGeneralesNoyauLinux.h"
#include "core/traduction/Langues.h"
#include "core/traduction/Traduction.h"
#include "core/vqz/ChaineN.h"
#include "gui/dialogue/StockageReponse.h"
#include "gui/init/RessourcesGui.h"
#include "gui/style/ModulateurFont.h"
#include "product/init/RessourcesScribane.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>

#include <cmath>

// rcc's registration functions of the tool's own bundle, at global scope as Q_INIT_RESOURCE wants.
static void InitRessourcesOutil()
{
    Q_INIT_RESOURCE(ressources);
}

namespace
{

const char kCleEtat[] = "Adaptateurs2/preferences/interfaceGenerale/hidpi/etat";
const char kCleInterface[] = "Adaptateurs2/preferences/interfaceGenerale/hidpi/interface";
const char kCleModulateur[] = "Adaptateurs2/preferences/interfaceGenerale/hidpi/modulateur";
const char kCleLangue[] = "Adaptateurs2/preferences/interfaceGenerale/langueAffichage";

// The screen's logical resolution over 96, measured on a GUI application object of its own
// (Qt reads the scale variables when an application object is made: the real one comes later).
double MesureModulateur()
{
    // Qt keeps a reference to argc for the life of the application object, so these are static and
    // outlast it.
    static int argc = 0;
    static char* argv[] = {nullptr};
    // Destroyed on return: Qt allows one application object at a time, and the caller makes its
    // own afterwards.
    QApplication temporaire(argc, argv);
    RoutinesGeneralesQt::ModulateurFont::Instance();
    return RoutinesGeneralesQt::ModulateurFont::DonneModulateurCalculee();
}

} // namespace

QString InitialisationsCommunes::DonneCheminReglages()
{
    return QDir::homePath() + QStringLiteral("/.scribane/9.0/scribane.conf");
}

void InitialisationsCommunes::InitLePlusTotPossible(bool graphique)
{
    QString const chemin = DonneCheminReglages();
    PrefsGeneralesQt reglages(chemin, PrefsGeneralesQt::kPrefsGenModeDirect,
                              PrefsGeneralesQt::kPrefsGenAccesLectureEcriture, QSettings::NativeFormat);
    bool const etat = reglages.Donne(UniChaine(kCleEtat), true, true).toBool();
    // Child processes get the environment as it was, without the scale set below.
    RoutinesGeneralesNoyauLinux::EnregistreEnv();

    if (etat && graphique)
    {
        int interface = reglages.Donne(UniChaine(kCleInterface), -1, true).toInt();
        double modulateur = reglages.Donne(UniChaine(kCleModulateur), -1, true).toDouble();
        // -1 is the default given for an absent key, so a measured value is stored and later runs
        // reuse it.
        if (modulateur == -1.0)
        {
            modulateur = MesureModulateur();
            reglages.Mets(UniChaine(kCleModulateur), modulateur);
        }
        if (interface == -1)
        {
            // Qt gets a whole factor, halves rounding away from zero: a measure of 1.25 gives 1,
            // and 1.5 gives 2. The fraction survives in modulateur.
            interface = int(std::lround(modulateur));
            reglages.Mets(UniChaine(kCleInterface), interface);
        }
        // Removed so that Qt's automatic scaling does not combine with the explicit factor.
        qunsetenv("QT_AUTO_SCREEN_SCALE_FACTOR");
        qputenv("QT_SCALE_FACTOR", QByteArray::number(interface));
        RoutinesGeneralesQt::ModulateurFont::Instance()->modulateur = modulateur;
    }

    // The bundles come before the loader and the language, because InitLib names its catalogs by
    // ":/" paths, which resolve only once the bundles are registered.
    _VelborInterneChargerRessources();
    AjouterAuxDomainesDeTraduction(InitLib);
    auto const langue = eLangueAffichage(reglages.Donne(UniChaine(kCleLangue), 0, true).toInt());
    InitialisationGenerale::InitLePlusTotPossible(eLangueSelonELangueAffichage(langue));
    StockageReponse::Initialise(DDialogue::kStockeurNePlusMAviser, chemin, QSettings::NativeFormat);
}

void InitialisationsCommunes::InitApresQApp()
{
    InitialisationGenerale::InitApresQApp();
    // Without an application object there is nothing to name, and the general initialisation above
    // has still run.
    if (QCoreApplication* application = QCoreApplication::instance())
    {
        application->setOrganizationDomain(QStringLiteral(RAVAUDEUR_DOMAINE_ORGANISATION));
        application->setOrganizationName(QStringLiteral("Velbor Informatique inc."));
        application->setApplicationName(QStringLiteral("Scribane 9"));
    }
}

QString InitialisationsCommunes::DonneEtatDPICourant()
{
    bool const pixmaps = QCoreApplication::testAttribute(Qt::AA_UseHighDpiPixmaps);
    // The arguments are replaced in a single pass, so a percent sign in an environment value is
    // not taken for a placeholder. An unset variable leaves nothing after its equals sign, as in
    // "QT_SCALE_FACTOR=;".
    return QStringLiteral("%1=%2;%3=%4;%5=%6")
        .arg(QStringLiteral("QT_AUTO_SCREEN_SCALE_FACTOR"),
             QString::fromLocal8Bit(qgetenv("QT_AUTO_SCREEN_SCALE_FACTOR")),
             QStringLiteral("QT_SCALE_FACTOR"), QString::fromLocal8Bit(qgetenv("QT_SCALE_FACTOR")),
             QStringLiteral("AA_UseHighDpiPixmaps"), pixmaps ? QStringLiteral("1") : QStringLiteral("0"));
}

void InitialisationsCommunes::AvantDeQuitter()
{
    StockageReponse::LibereSingletons();
    vqz::ChaineN::LibereConvertisseurPourCodage();
}

void InitLib()
{
    // Both calls target the same locale object and differ only in catalog and language.
    InitLocaleAvecQRC(&gLocalePourScribane, UniChaine(":/fichiers/en.mo"), kLangueAnglais, false);
    InitLocaleAvecQRC(&gLocalePourScribane, UniChaine(":/fichiers/fr.mo"), kLangueFrancais, false);
}

void _VelborInterneChargerRessources()
{
    static bool chargay = false;
    if (chargay)
        return;
    InitRessourcesLibOutilsNoyau();
    InitRessourcesLibOutilsGui();
    InitRessourcesLibOutilsScribane();
    InitRessourcesOutil();
    // Set last, so the flag is true only after all four registrations have returned.
    chargay = true;
}
