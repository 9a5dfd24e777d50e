#pragma once

#include "core/texte/UniChaine.h"

// Refreshes the product's desktop integration: the program and documentation entries under
// "/usr/share/applications" from the templates of `dossierModeles`'s "Donnees/Menu", pointing to
// `dossierScribane`; the merged-menu files of earlier editions removed; the icons installed in
// three sizes. Needs root. False, with "Erreur 403" on standard error, when "rm" or
// "xdg-icon-resource" is missing; "xdg-desktop-menu" is optional.
bool InstalleMenusScribane(UniChaine dossierScribane, UniChaine dossierModeles);
// The same with the templates taken from the product folder itself.
bool InstalleMenusScribane(UniChaine dossier);
