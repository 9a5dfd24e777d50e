#pragma once

// Helpers shared by the search and editing operations of UniChaine.

#include "core/texte/UniChaine.h"

#include <QString>

#include <climits>
#include <cstdint>

// Positions come in as unsigned; Qt counts in int.
inline int VersInt(unsigned valeur)
{
    return valeur > unsigned(INT_MAX) ? INT_MAX : int(valeur);
}

// Replaces every 'ancien' by 'nouveau'; true when something changed.
inline bool RemplaceTout(QString& texte, QString const& ancien, QString const& nouveau)
{
    if (!texte.contains(ancien))
        return false;
    texte.replace(ancien, nouveau);
    return true;
}

// Combining-mark cache bookkeeping. The cache looks at the text up to its first zero unit, so
// removing a zero unit may bring marks behind it into view: 'zeroEnleve' says that a removed
// stretch held one.

// After stretches of a text were replaced by 'insere': an unknown state stays unknown; a text
// that had a mark may have lost it (unknown); a text without one has one only if 'insere' has.
// An empty 'insere' is not asked (it may be the shared kUniChaineNulle).
inline void AjusteEtatAccentApresRemplacement(std::uint8_t& etat, UniChaine const& insere,
                                              bool zeroEnleve = false)
{
    if (etat != 0 || zeroEnleve)
        etat = 255;
    else if (!insere.EstVide())
        etat = insere.ContientUnCaractereAccentuayNonBaseUniCode() ? 1 : 0;
}

// After stretches were removed: a text without marks still has none.
inline void AjusteEtatAccentApresSuppression(std::uint8_t& etat, bool zeroEnleve = false)
{
    if (etat != 0 || zeroEnleve)
        etat = 255;
}

inline bool ContientZero(QString const& texte)
{
    return texte.contains(QChar(0));
}
