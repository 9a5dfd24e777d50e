// Set-once state of languages, catalogs and the core set-up, one process per scenario. Prints
// "key=value" lines that the tests compare.
//   pilote_services_traduction langue <requested language 0..3>
//   pilote_services_traduction collateur
//   pilote_services_traduction catalogues <requested language>
//   pilote_services_traduction qt <requested language> [avecApp]
//   pilote_services_traduction erreur <requested language>
#include "core/alerte/DAlerteInfoErreur.h"
#include "core/init/InitialisationGenerale.h"
#include "core/init/InstallationSilencieuse.h"
#include "core/traduction/NomLangue.h"
#include "core/traduction/Traduction.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

// Stays outside the unnamed namespace because Q_INIT_RESOURCE declares an external function, which
// would be looked up in the wrong scope from inside it.
static void InitCataloguesPilote()
{
    Q_INIT_RESOURCE(cataloguesPiloteServices);
}

namespace
{

// The UTF-8 copy is a temporary that lives until the end of the statement, long enough for printf
// to read it.
void Affiche(const char* cle, QString const& valeur)
{
    std::printf("%s=%s\n", cle, valeur.toUtf8().constData());
}

// Prints 1 or 0. A bare string literal as second argument would choose this overload, because a
// pointer converts to bool before it converts to QString; callers therefore wrap their texts in
// QString or QStringLiteral.
void Affiche(const char* cle, bool valeur)
{
    Affiche(cle, QString::number(valeur ? 1 : 0));
}

QString Nom(eLangue langue)
{
    return NomLangue::NomEnum(langue);
}

// Prints the language before and after it is set, in that order, because the first reading is lost
// once InitLangueLibNoyau has run. A missing or non-numeric argument counts as 0.
int Langue(int argc, char** argv)
{
    const auto demande = static_cast<eLangue>(argc > 2 ? std::atoi(argv[2]) : 0);
    Affiche("avant", Nom(Traductions::DonneLanguePourApplicationCourante()));
    InitLangueLibNoyau(demande);
    Affiche("langue", Nom(Traductions::DonneLanguePourApplicationCourante()));
    // kLangueInvalide names no language, so these two lines show what the functions fall back on
    // once a language has been set.
    Affiche("locale", DonneLocaleEnFormatISO(kLangueInvalide));
    Affiche("iso", DonneLangueEnFormatISO(kLangueInvalide));
    Affiche("valide3", Nom(DonneELangueValide(kNbLangues)));
    return 0;
}

// Sets two languages in a row and compares the collator's address after each. The first address is
// kept for comparison and never dereferenced.
int Collateur()
{
    InitLangueLibNoyau(kLangueAnglais);
    const void* premier = UniChaine::monCollatorLocale;
    InitLangueLibNoyau(kLangueFrancais);
    Affiche("collateur", premier != nullptr);
    Affiche("memeCollateur", premier == UniChaine::monCollatorLocale);
    Affiche("langue", Nom(Traductions::DonneLanguePourApplicationCourante()));
    return 0;
}

int Catalogues(int argc, char** argv)
{
    const auto demande = static_cast<eLangue>(argc > 2 ? std::atoi(argv[2]) : 0);
    // The catalogs are embedded resources and must be registered before a loader asks for a
    // ":/fichiers/" path.
    InitCataloguesPilote();
    // Printed before the set-up, to be compared with the "anglais" line printed after it.
    Affiche("anglaisAvant", QString(_Tr(gLocalePourNoyau, "anglais")));

    // A component's loader queued before the language is known. It reads its two catalogs with
    // the current language's one first, so a wrongly read second catalog would be the one left.
    static typLocaleTraduction test = nullptr;
    // Static, like the locale above, so that the loader can use them without capturing anything
    // and they remain valid for as long as the queue keeps it.
    static bool noyauAvantChargeur = false;
    static bool chargeurAppele = false;
    AjouterAuxDomainesDeTraduction(
        []
        {
            chargeurAppele = true;
            noyauAvantChargeur = gLocalePourNoyau != nullptr;
            const bool anglais = Traductions::DonneLanguePourApplicationCourante() == kLangueAnglais;
            // In English the first call reads TestServicesEn.mo as English and the second
            // TestServicesFr.mo as French; in any other language the order is reversed. Both write
            // to the same variable, so the "test" line tells which catalog stayed.
            const char* premier = anglais ? ":/fichiers/TestServicesEn.mo" : ":/fichiers/TestServicesFr.mo";
            const char* second = anglais ? ":/fichiers/TestServicesFr.mo" : ":/fichiers/TestServicesEn.mo";
            InitLocaleAvecQRC(&test, UniChaine(premier), anglais ? kLangueAnglais : kLangueFrancais, false);
            InitLocaleAvecQRC(&test, UniChaine(second), anglais ? kLangueFrancais : kLangueAnglais, false);
        });
    // A 0 here followed by a 1 after the set-up shows that the loader waited in the queue.
    // noyauAvantChargeur then tells whether the core catalog was already there when it ran.
    Affiche("chargeurAvantInit", chargeurAppele);

    InitialisationGenerale::InitLePlusTotPossible(demande);
    Affiche("chargeurApresInit", chargeurAppele);
    Affiche("noyauAvantChargeur", noyauAvantChargeur);
    Affiche("noyau", gLocalePourNoyau ? QString(gLocalePourNoyau->second) : QStringLiteral("(nul)"));
    Affiche("anglais", QString(_Tr(gLocalePourNoyau, "anglais")));
    Affiche("francaisMaj", QString(NomLangue::ChaineLongueMaj(kLangueFrancais)));
    Affiche("test", test ? QString(test->second) : QStringLiteral("(nul)"));
    Affiche("fermer", QString(_Tr(test, "Fermer")));
    Affiche("outil", gLocalePourScribane == nullptr ? QStringLiteral("(nul)") : QStringLiteral("?"));

    // Once the core catalog is loaded, a loader runs during its registration.
    bool tardif = false;
    // The local is captured by reference and lives until the end of the function, so a second run
    // of the queue below could still reach it.
    AjouterAuxDomainesDeTraduction([&] { tardif = true; });
    Affiche("tardifImmediat", tardif);
    bool videLance = false;
    try
    {
        // Calling an empty std::function throws, so the exception proves that the loader was
        // called during registration and not put aside or skipped.
        AjouterAuxDomainesDeTraduction(std::function<void()>());
    }
    catch (std::bad_function_call const&)
    {
        videLance = true;
    }
    Affiche("videLance", videLance);
    // The queue was run once; running it again changes nothing.
    InitialiseLesDomainesDeTraduction();
    Affiche("noyauApres", gLocalePourNoyau ? QString(gLocalePourNoyau->second) : QStringLiteral("(nul)"));
    return 0;
}

// Without "avecApp" no application exists when InitApresQApp runs, and the "application" line
// tells whether one was there afterwards; with it, "applicationPropre" tells whether the caller's
// own was kept.
int TraductionsQt(int argc, char** argv)
{
    const auto demande = static_cast<eLangue>(argc > 2 ? std::atoi(argv[2]) : 0);
    const bool avecApp = argc > 3 && std::strcmp(argv[3], "avecApp") == 0;
    InitialisationGenerale::InitLePlusTotPossible(demande);
    int appels = 0;
    // Registered before InitApresQApp. The counter is printed after each of the two calls, so a
    // callback run twice would show as a different number.
    InitialisationGenerale::AjouterAuxAppelsApresQApp([&] { ++appels; });
    // QCoreApplication keeps references to argc and argv, hence named variables, a writable name
    // and a closing null pointer.
    int argcApp = 1;
    char nomApp[] = "pilote";
    char* argvApp[] = {nomApp, nullptr};
    QCoreApplication* propre = avecApp ? new QCoreApplication(argcApp, argvApp) : nullptr;

    InitialisationGenerale::InitApresQApp();
    QCoreApplication* application = QCoreApplication::instance();
    Affiche("application", application != nullptr);
    Affiche("applicationPropre", propre != nullptr && application == propre);
    QStringList chemins;
    if (application)
    {
        // Finds the translators parented directly to the application and lists the file each was
        // loaded from.
        for (QTranslator* t : application->findChildren<QTranslator*>(QString(), Qt::FindDirectChildrenOnly))
            chemins << t->filePath();
    }
    Affiche("traducteurs", chemins.join(QLatin1Char(',')));
    // translate gives back the source text when no translator knows it, so a different text proves
    // that a Qt catalog is in use.
    Affiche("annulerTraduit",
            QCoreApplication::translate("QPlatformTheme", "Cancel") != QLatin1String("Cancel"));
    Affiche("appels", QString::number(appels));
    InitialisationGenerale::InitApresQApp();
    Affiche("memeApplication", QCoreApplication::instance() == application);
    Affiche("appelsApresSecond", QString::number(appels));

    InstallationSilencieuse* silence = InstallationSilencieuse::Instance();
    Affiche("silenceUnique", silence == InstallationSilencieuse::Instance());
    Affiche("silencieux", silence->EstSilencieux());
    // Comes last, since the pointer taken above must not be used once the singleton is released.
    InstallationSilencieuse::LibereSingleton();
    return 0;
}

int Erreur(int argc, char** argv)
{
    const auto demande = static_cast<eLangue>(argc > 2 ? std::atoi(argv[2]) : 0);
    InitialisationGenerale::InitLePlusTotPossible(demande);
    const DAlerteInfoErreur erreur(DAlerteInfo::kDialogueAlerte, UniChaine("m"), UniChaine("expl"), 12,
                                   UniChaine(), 3, -1);
    // Line feeds become the two characters "\n", which keeps the explanation on the single line
    // that the "key=value" output needs.
    Affiche("explication",
            QString(erreur.DonneExplication()).replace(QLatin1Char('\n'), QStringLiteral("\\n")));
    return 0;
}

} // namespace

// Runs one scenario per process, since the state it sets cannot be set afresh. The functions
// receive the full argument list and read their own options from index 2; a missing or unknown
// scenario gives 2.
int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    if (std::strcmp(argv[1], "langue") == 0)
        return Langue(argc, argv);
    if (std::strcmp(argv[1], "collateur") == 0)
        return Collateur();
    if (std::strcmp(argv[1], "catalogues") == 0)
        return Catalogues(argc, argv);
    if (std::strcmp(argv[1], "erreur") == 0)
        return Erreur(argc, argv);
    if (std::strcmp(argv[1], "qt") == 0)
        return TraductionsQt(argc, argv);
    return 2;
}
