#pragma once

#include "core/texte/UniChaine.h"

// Places inside the installed product, derived from its 64-bit program folder. When that folder is
// missing they degenerate to bare, relative names.
namespace RoutinesScribaneQt
{
// The installation folder: the program folder less its last two components.
UniChaine DonneDossierDeBase();
// The base folder's "Connect".
UniChaine DonneDossierTexteurs();
} // namespace RoutinesScribaneQt
