#pragma once

// The core library's half of RoutinesGeneralesQt (the dialog library adds its own routines to the
// same namespace): sleeping, whole-file readers, the application's name, the system language,
// opening web addresses, HTML helpers, Qt version answers, shared-memory text exchange, restart,
// random text, the word-size answers; the normalisation hook of the program-wide string comes
// from texte/NormalisationUniChaine.h. Nothing here throws.

#include "core/texte/NormalisationUniChaine.h"
#include "core/texte/UniChaine.h"
#include "core/texte/UniChemin.h"
#include "core/traduction/Langues.h"

#include <QSharedMemory>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace RoutinesGeneralesQt
{
// Returns after `ms` milliseconds (at once for ms <= 0).
void FaisDodo(int ms);

// The whole file's bytes. `lu` (when given) tells whether it was read to its end; a file longer
// than `limite` bytes (when not negative) is not read and counts as unread.
QByteArray LisFichierEntier(QString const& chemin, bool* lu = nullptr, qint64 limite = -1);

// The file's bytes decoded as UTF-8 up to the first NUL byte; empty when it cannot be opened.
QString ContenuFichier(QString const& chemin);
QString ContenuFichierUtf8(QString const& chemin);
// The file's bytes in Base64; empty when it cannot be opened.
QString ContenuFichierBase64(QString const& chemin);

// Base name of the running executable (its file name up to the first ".").
UniChaine DonneNomApplication();
// texte + " (" + application name + ")", "Scribane9" shown as "Scribane 9".
UniChaine DonneNomApplicationDecoray(UniChaine const& texte);
// The first two characters of LANG; empty when unset.
UniChaine DonneLangueDAffichageDuSysteme();
// Folder of the running executable.
UniChaine DonneDossierApplicationCourant();

// Folder of a language's module: the executable's grandparent folder, then "LingFR" (French),
// "LingEN" (English) or nothing, then "Bin64" or "Bin32" after the build's word size.
UniChemin DonneDossierPluginLangue(eLangue langue);

// The operating system is 64-bit.
bool EstOS64Bits();
// The process has the operating system's word size.
bool EstProcessusNatifSelonNombreBits();

// Opens `url` in a detached "xdg-open" or, without it, in the web browser found; a text beginning
// with "-" starts nothing (it would be taken for an option).
void LanceFureteurExterne(QString const& url);
void LanceFureteurExterne(QUrl const& url, bool desechapper);

// The text without b, u, i and font tags, "<br>" as line feeds, "&nbsp;" as blanks.
QString EnleveBalisesHTML(QString const& html);
// Plain text turned into HTML in place; a text already beginning with <html> or <qt> is kept.
void HTMLiser(QString& texte);

// The running Qt version text; fills the given numbers.
QString DonneVersionQt(int* majeur, int* mineur, int* correctif);
// 1 when the running Qt is newer than the given version, -1 older, 0 the same (correctif -1:
// not compared).
int CompareVersionQt(int majeur, int mineur, int correctif);

// The file `nom` exists in the home folder.
bool DonneFichierExiste(UniChaine const& nom);
bool DonneEstMachineQuickBuild();
bool DonneEstMachineDeveloppement();
bool DonneEstMachineDeTest();

// The application's arguments.
QStringList DonneCmdLine();
// A graphical root requester is installed.
bool DonneUtilisateurPeutExecuterElevay();
// Starts the running executable again, detached, then asks the application to quit.
void RedemarrerApplicationCourante(QStringList arguments);
// The real user id in decimal.
QString DonneIdentifiantUtilisateur();
// n + 1 letters and digits from the C library's generator: never for names or secrets.
QString DonneChaineAleatoire(int n);

// Writes `texte` (UTF-16 with its zero unit) into a new segment named `cle`, which stays attached
// to `memoire`.
bool MettreChaineDansMemoirePartagee(QSharedMemory& memoire, QString cle, QString texte);
// The text stored in the segment `cle`; empty on failure.
QString RecupererChaineDepuisMemoirePartagee(QString cle);
} // namespace RoutinesGeneralesQt

// LanceFureteurExterne of the text.
void LanceUnURL(UniChaine const& url);
// The date is before today (an invalid date counts as past).
bool PassayDate(int annee, int mois, int jour);
