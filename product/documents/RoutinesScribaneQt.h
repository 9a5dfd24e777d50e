#pragma once

#include "core/texte/UniChaine.h"
#include "core/texte/UniChemin.h"
#include "core/traduction/Langues.h"

#include <QString>

// Places inside the installed product, derived from its program folders, and the product's
// documents and style sheets. When the program folder is missing the places degenerate to bare,
// relative names ("Ling", "Config", ...).
namespace RoutinesScribaneQt
{
// Documents of the installation's documentation.
enum eFichierDocumentation : int
{
    kFichierLisezMoi = 0,  // "Read Me.html" / "Lisez-moi.html", beside the documentation folder
    kFichierGuide = 1,     // "User guide.pdf" / "Quillarde.pdf"
    kFichierRaccourcis = 2 // "Shortcuts.html" / "Raccourcis.html"
};

// How a document is opened when the desktop has no opener.
enum eTypeDocumentExterne : int
{
    kTypeHtml = 0, // in the web browser
    kTypePdf = 1   // in a PDF viewer
};

// The style sheets of the product's windows, read from the resource folder ":/Style/" that the
// product's programs supply.
enum eFeuilleDeStyleQt : int
{
    kFeuilleCorrecteur = 0,
    kFeuilleDictionnaires = 1,
    kFeuilleGuides = 2,
    kFeuillePreferences = 3,
    kFeuilleBarreOutils = 4,
    kFeuilleConjugueur = 5,
    kFeuilleStatistiques = 6,
    kFeuilleAccueil = 7,
    kFeuilleTableauDeBord = 8,
    kFeuilleInfobulles = 9,
    kFeuilleStyleGeneral = 10, // "StyleGeneral.qss", then "StyleGeneralLinux.qss" coloured
    kFeuilleRecherche = 11,
    kFeuilleHistorique = 12,
    kFeuilleAucune = 13, // names no file
    kFeuilleDetails = 14,
    kFeuilleNotifications = 15,
    kFeuilleAssistant = 16,
    kFeuilleAPropos = 17
};

// The installation folder: the 64-bit program folder less its last two components.
UniChaine DonneDossierDeBase();
// The base folder's "Connect".
UniChaine DonneDossierTexteurs();
// The 32-bit program folder's parent, "Config".
UniChaine DonneDossierConfiguration();
// The base folder's "Ling".
UniChaine DonneDossierDictionnaires();
// The dictionaries folder's "AffichageDictionnaires".
UniChaine DonneDossierAffichageDictionnaires();
// "FiltrerTeX.bin" in the program folder of the running system's word size.
UniChemin DonneCheminModuleDossierTex();
// "Legal.html" beside the documentation folder.
UniChemin DonneCheminMentionsLegales();
// The value of "QZV/Repertoire" of the system settings file when it names an existing path; else
// empty.
UniChaine DonneDossierPanorel();

// The document's full path, and its type into *type. Only the file name follows `langue` (English
// for kLangueAnglais, French otherwise); the folder follows the interface language. Another kind
// gives the empty text and leaves *type unchanged.
UniChaine DonneNomFichierDocumentationSelonLangue(eFichierDocumentation fichier, eLangue langue,
                                                  eTypeDocumentExterne* type);
// Opens the document with the desktop's opener, else the web browser (HTML, as a file URL) or a
// PDF viewer.
void LanceDocumentExterne(QString const& chemin, eTypeDocumentExterne type);

// Days from today to the date; -1 for a past date, 0 for an invalid one.
int DonneNombreDeJoursAvantDate(int annee, int mois, int jour);
// The style sheet's text; empty for kFeuilleAucune, a value outside the enumeration or a missing
// file.
QString FeuilleDeStyle(eFeuilleDeStyleQt feuille);

// Records the code as the last error in the user settings file; the text is not used.
void EnregistreErreur(int code, UniChaine texte);
} // namespace RoutinesScribaneQt

namespace RoutinesScribane
{
// The base folder's "Documents/Documentation-<ISO code of the interface language>/".
UniChaine DonneCheminDocumentation();
// The dictionaries folder's "AffichageDictionnaires", computed once for the process.
UniChaine DonneCheminAffichageDictionnaires();
// The dictionaries folder.
UniChaine DonneCheminAffichagePanneauxDetails();
// Records the state of the last tool launch in the user settings file.
void EnregistreEtatLorsAppelScribane(int etat);
} // namespace RoutinesScribane
