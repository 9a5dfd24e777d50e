#pragma once

#include "core/texte/UniChaine.h"

#include <QList>
#include <QString>

// How the product is named and where it lives. Folders come back without a trailing "/" unless
// said otherwise.
namespace RoutinesConnexionScribane
{
UniChaine DonneNomScribane();
UniChaine DonneNomTisserand();

// The home folder followed by ".scribane/9.0".
UniChaine DonneDossierUtilisateurScribane();

// The first that answers: the running program's own place (the product executable, or the
// configuration program beside it), the user settings file, the system settings file, the
// default folder (never checked).
UniChaine DonneDossierInstallationScribane();

// "<installation>/Application/Bin32" (true) or ".../Bin64"; empty when it does not exist.
UniChaine DonneDossierScribane(bool programmes32Bits);
// That folder, "/", then the product executable's name.
UniChaine DonneDossierEtNomScribane(bool programmes32Bits);

// The user's extensions folder first, then the one of the program folder.
QList<UniChaine> DonneDossiersExtensions();
UniChaine DonneDossierAffichageDictionnaires();
// Ends with "/".
UniChaine DonneDossierTexteurs();

// The product offers no connection on this platform: these do nothing.
void OuvreAProposScribane(QString origine);
void OuvrePreferences(QString origine);
void OuvreDictionnairePersonnel(QString origine);
void AfficheCacheFenetresScribane(bool affiche, QString origine);
void NouveauDocumentInterne(QString origine);
bool DonneDialogModalOuvert(QString origine);
// The tool has its own check for a running product.
bool ScribaneEnUtilisation();
int QuitterScribane();
} // namespace RoutinesConnexionScribane

// The target of the launcher link "/usr/local/bin/Scribane" followed by `nom`; with no name, the
// target of the link's own target. Empty when a link cannot be read.
UniChaine DonneFichierLancementScribane(UniChaine nom);
