#pragma once

#include <QString>

// File names of the product's desktop integration. They keep the digit 8 of the edition that
// introduced them: the installed menus and icons are known by these names.
namespace FichiersMenu
{
// Sub-folder of a product folder holding the entry templates and the icons.
extern const QString kSousDossierMenu;
// Merged-menu files of earlier editions, removed at installation.
extern const QString kNomFichierMenu;
extern const QString kNomFichierMenuHD;
// The program and documentation entries (templates and installed files share the name).
extern const QString kNomFichierScribaneBinaire;
extern const QString kNomFichierScribaneDocumentation;
// Name under which the icons are installed.
extern const QString kNomIcones;
// Further entries of the product, which the installation here does not write.
extern const QString kNomFichierScribane;
extern const QString kNomFichierLisezMoi;
extern const QString kNomFichierLisezMoiLogiciels;
extern const QString kNomFichierQuillarde;
} // namespace FichiersMenu
