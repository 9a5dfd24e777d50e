// vqz::ChaineN: locale collation through a cache of ICU collators.

#include "core/vqz/ChaineN.h"

#include "core/texte/UniChaine.h"
#include "core/traduction/Langues.h"
#include "core/vqz/ChaineN_p.h"
#include "core/vqz/Exceptions.h"

#include <unicode/ucol.h>

#include <climits>
#include <string>

namespace vqz
{

const char* const TriChaineNLocale::kfr_CA = "fr_CA";
const char* const TriChaineNLocale::ken_CA = "en_CA";

// Entry 0 stands for the interface language, as it is at the first use.
EntreeCacheCollator gCacheCollator[3] = {
    {nullptr, {}, nullptr}, {TriChaineNLocale::kfr_CA, {}, nullptr}, {TriChaineNLocale::ken_CA, {}, nullptr}};

namespace
{

void OuvreCollator(EntreeCacheCollator& entree)
{
    std::string nom;
    if (entree.cle)
        nom = entree.cle;
    else
        nom = DonneLocaleEnFormatISO(kLangueInvalide).PreteUTF8();
    UErrorCode etat = U_ZERO_ERROR;
    UCollator* collator = ucol_open(nom.c_str(), &etat);
    if (U_FAILURE(etat) || !collator)
        throw exceptions::OuvertureEchouee();
    ucol_setStrength(collator, UCOL_SECONDARY);
    ucol_setAttribute(collator, UCOL_ALTERNATE_HANDLING, UCOL_SHIFTED, &etat);
    if (U_FAILURE(etat))
    {
        ucol_close(collator);
        throw exceptions::OuvertureEchouee();
    }
    entree.collator = collator;
}

} // namespace

UCollator* CollatorDansCache(const char* cle)
{
    for (auto& entree : gCacheCollator)
    {
        // The key is compared as a pointer: only the published constants (or null) match.
        if (entree.cle != cle)
            continue;
        entree.ouverture([&entree] { OuvreCollator(entree); });
        return entree.collator;
    }
    return nullptr;
}

TriChaineNLocale::TriChaineNLocale(const char* locale) : collator(CollatorDansCache(locale)) {}

int TriChaineNLocale::Compare(const ChaineN& a, const ChaineN& b) const
{
    // Without a collator (a locale outside the cache) the order is the ordinal one.
    if (!collator)
        return a.Compare(b);
    auto longueur = [](const ChaineN& c) {
        return c.Longueur() > static_cast<std::uint64_t>(INT_MAX) ? INT_MAX
                                                                  : static_cast<int32_t>(c.Longueur());
    };
    static const UChar kVide[1] = {0};
    auto texte = [](const ChaineN& c)
    { return c.PreteUniCString() ? reinterpret_cast<const UChar*>(c.PreteUniCString()) : kVide; };
    return ucol_strcoll(collator, texte(a), longueur(a), texte(b), longueur(b));
}

} // namespace vqz
