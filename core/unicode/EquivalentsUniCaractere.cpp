/*
 * Lists the other forms of a UTF-16 unit, by case or by accent, from shared tables. Each method
 * finds the form that owns the table entry (lower case or unaccented), walks its zero-terminated
 * list without the unit asked about, and adds the owning form when it differs from that unit. The
 * caller owns the returned list, which may be empty but not null.
 */
#include "core/unicode/UniCaractere.h"

#include <memory>

namespace
{

// Calls f for each unit of the zero-terminated list that starts at that index.
template <class F> void PourChaqueUnite(std::uint16_t debut, F f)
{
    // Index 0 means no list, so no list can start there.
    if (debut == 0)
        return;
    for (int i = debut; i < gTailleListesCaracteresInfoExpansion && gListesCaracteresInfoExpansion[i] != 0;
         ++i)
        f(gListesCaracteresInfoExpansion[i]);
}

} // namespace

vqz::ListeT<char16_t>* UniCaractere::DonneCarsCassesEquivalentes(char16_t unite)
{
    auto liste = std::make_unique<vqz::ListeT<char16_t>>();
    if (PossedeDrapeau(unite, kMinuscule))
    {
        const int i = _TrouveInfoExpansion(unite);
        if (i >= 0)
            PourChaqueUnite(gInfoExpansionUniCaractere[i].debutCasses,
                            [&liste](char16_t u) { liste->Ajoute(u); });
        return liste.release();
    }
    const char16_t minuscule = gInfoUniCaractere[unite].minuscule;
    const int i = _TrouveInfoExpansion(minuscule);
    // Without an entry the list stays empty, even when the lower case differs from the unit.
    if (i < 0)
        return liste.release();
    if (minuscule != unite)
        liste->Ajoute(minuscule);
    PourChaqueUnite(gInfoExpansionUniCaractere[i].debutCasses,
                    [&liste, unite](char16_t u)
                    {
                        if (u != unite)
                            liste->Ajoute(u);
                    });
    return liste.release();
}

vqz::ListeT<char16_t>* UniCaractere::DonneCarsAccentsEquivalents(char16_t unite)
{
    auto liste = std::make_unique<vqz::ListeT<char16_t>>();
    const char16_t base = gInfoUniCaractere[unite].sansAccent;
    const int i = _TrouveInfoExpansion(base);
    if (i >= 0)
        PourChaqueUnite(gInfoExpansionUniCaractere[i].debutAccents,
                        [&liste, unite, base](char16_t u)
                        {
                            // An accented unit is left out of its own list.
                            if (unite == base || u != unite)
                                liste->Ajoute(u);
                        });
    // The base goes last, and is added even if it has no entry. For "é" with base "e", the rest of
    // the list of "e" comes first.
    if (unite != base)
        liste->Ajoute(base);
    return liste.release();
}
