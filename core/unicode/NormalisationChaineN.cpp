// Canonical composition of the toolkit string.

#include "core/unicode/NormalisationNFC.h"
#include "core/vqz/ChaineN.h"

#include <vector>

namespace vqz
{

// Composes the string in place through ComposeNFC. A false return means it is empty or already
// composed: the text stays as it is, though correspondances, when given, still receives one
// identity entry per unit.
ChaineN& ChaineN::NormaliseNFC(ListeT<typRangeCorrespondance>* correspondances)
{
    ListeT<typCodeEtPosition> composes;
    if (!ComposeNFC(PreteUniCString(), Longueur(), composes, correspondances))
        return *this;
    std::vector<char16_t> unites(static_cast<std::size_t>(composes.DonneNombre()));
    for (std::size_t i = 0; i < unites.size(); ++i)
        unites[i] = composes[i].unite;
    return Mets(unites.data(), unites.size());
}

ChaineN ChaineN::NormaliseNFC(ListeT<typRangeCorrespondance>* correspondances) const
{
    ChaineN copie(*this);
    // The copy is non-const, so this picks the in-place overload.
    copie.NormaliseNFC(correspondances);
    return copie;
}

} // namespace vqz
