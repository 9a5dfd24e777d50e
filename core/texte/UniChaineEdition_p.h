#pragma once

// Combining-mark cache bookkeeping shared by the editing operations of UniChaine.

#include "texte/UniChaine.h"

#include <cstdint>

// After stretches of a text were replaced by 'insere': an unknown state stays unknown; a text
// that had a mark may have lost it (unknown); a text without one has one only if 'insere' has.
// An empty 'insere' is not asked (it may be the shared kUniChaineNulle).
inline void AjusteEtatAccentApresRemplacement(std::uint8_t& etat, UniChaine const& insere)
{
    if (etat != 0)
        etat = 255;
    else if (!insere.EstVide())
        etat = insere.ContientUnCaractereAccentuayNonBaseUniCode() ? 1 : 0;
}

// After stretches were removed: a text without marks still has none.
inline void AjusteEtatAccentApresSuppression(std::uint8_t& etat)
{
    if (etat != 0)
        etat = 255;
}
