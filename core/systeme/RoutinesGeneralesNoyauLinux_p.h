#pragma once

// Fixed texts of the Linux routines, for their tests.

#include <QStringList>

namespace RoutinesGeneralesNoyauLinux
{
// Appended to PATH for CommandeExiste's "which": system and KDE folders.
extern const char* const kExtensionCheminCommandes;
// The release files, in the order they are tried.
QStringList DonneFichiersRelease();
} // namespace RoutinesGeneralesNoyauLinux
