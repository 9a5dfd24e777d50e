#pragma once

#include "core/texte/UniChaine.h"

namespace RoutinesGeneralesQt
{

// The text as the normalisation hook gives it back; a null pointer gives the empty text.
UniChaine NormaliseUniChaine(UniChaine const* texte);

// The normalisation hook: true when resultat holds the text to use. This system applies no
// Unicode normalisation: the text is handed back unchanged.
bool NormaliseUniChaineAvecICU(UniChaine const& texte, UniChaine& resultat);

} // namespace RoutinesGeneralesQt
