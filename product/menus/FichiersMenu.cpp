/*
 * Defines the names that the menu installation joins to folders to find templates, write entries,
 * remove old menus and name icons. The header must stay included: its extern declarations give
 * these constants external linkage, which const objects otherwise lack.
 */
#include "product/menus/FichiersMenu.h"

namespace FichiersMenu
{
// Has no "/" at either end: the code that joins it adds both.
const QString kSousDossierMenu = QStringLiteral("Donnees/Menu");
const QString kNomFichierMenu = QStringLiteral("Velbor-Scribane8.menu");
const QString kNomFichierMenuHD = QStringLiteral("Velbor-ScribaneHD.menu");
const QString kNomFichierScribaneBinaire = QStringLiteral("Velbor-Scribane8-Binaire.desktop");
const QString kNomFichierScribaneDocumentation = QStringLiteral("Velbor-Scribane8-Documentation.desktop");
const QString kNomIcones = QStringLiteral("Velbor-Scribane8");
const QString kNomFichierScribane = QStringLiteral("Velbor-Scribane8.desktop");
const QString kNomFichierLisezMoi = QStringLiteral("Velbor-LisezMoi.desktop");
const QString kNomFichierLisezMoiLogiciels = QStringLiteral("Velbor-UtilisationAvecVosLogiciels.desktop");
const QString kNomFichierQuillarde = QStringLiteral("Velbor-Quillarde.desktop");
} // namespace FichiersMenu
