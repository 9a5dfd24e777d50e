#pragma once

// Canonical composition (Normalisation Form C) over the compiled-in Unicode 6.0 tables, on
// plain UTF-16 units. The toolkit string's NormaliseNFC is built on it.

#include "core/vqz/ListeC.h"
#include "core/vqz/ListeT.h"

#include <cstdint>

// A range of the text before normalisation and the range of the normalised text it became,
// both inclusive, in units.
struct typRangeCorrespondance
{
    std::uint32_t debutAvant;
    std::uint32_t finAvant;
    std::uint32_t debutApres;
    std::uint32_t finApres;
};

// Working item of the normalisation: a unit and the position, in the text before normalisation,
// of the unit it comes from.
struct typCodeEtPosition
{
    char16_t unite;
    std::uint32_t position;
};

namespace vqz
{

// Index of the unit's entry in gTableauDecomposition, or -1.
int TrouvePositionDecomposition(char16_t unite);

// Appends the full canonical decomposition of the unit (the unit itself when it has none).
void RetourneListeEquivalentsFinaux(char16_t unite, ListeC<char16_t>* liste);

// Composes the n units to NFC. False when they already are (quick check): `resultat` is then
// left alone. True otherwise, with the composed units in `resultat` (emptied first). When
// `correspondances` is given, the entries that pair the old positions with the new ones are
// appended to it in both cases.
bool ComposeNFC(const char16_t* unites, std::uint64_t n, ListeT<typCodeEtPosition>& resultat,
                ListeT<typRangeCorrespondance>* correspondances);

} // namespace vqz
