// vqz::ChaineN: case, accents, ligatures and blanks through the character table.
//
// A string is rewritten only when a unit changes: the unchanged ones are never copied.

#include "core/vqz/ChaineN.h"

#include "core/unicode/TablesUnicode.h"
#include "core/unicode/UniCaractere.h"
#include "core/vqz/ChaineN_p.h"

#include <algorithm>
#include <string>

namespace vqz
{

namespace
{

// Every unit through f, the block made writable at the first unit that changes.
template <class F> void Transforme(ChaineN& chaine, F f)
{
    // The mapping is one unit to one unit, so the length read here stays right for the whole loop.
    std::uint64_t const n = chaine.Longueur();
    const char16_t* lu = chaine.PreteUniCString();
    char16_t* ecrit = nullptr;
    for (std::uint64_t i = 0; i < n; ++i)
    {
        // Once the block has been made unique, lu may still point to the former shared or borrowed
        // units, so reading moves to ecrit with the writing.
        char16_t const avant = ecrit ? ecrit[i] : lu[i];
        char16_t const apres = f(avant);
        if (apres == avant)
            continue;
        // Unique is asked for once, at the first difference. Lowercasing "abC" passes over a and b
        // without touching the block, then makes it unique at index 2 and writes c there.
        if (!ecrit)
            ecrit = AccesChaineN::Unique(chaine)->Unites();
        ecrit[i] = apres;
    }
}

bool EstBlanc(char16_t u)
{
    // Blankness comes from the table flag and not from a comparison with U+0020, which is why
    // ConsolideBlancs tests for the plain space separately.
    return PossedeDrapeau(u, kBlanc);
}

// The view borrows the units of c and is valid until c is modified. Callers build their result in
// another string, or finish with the view before changing the text.
std::u16string_view Vue(const ChaineN& c)
{
    // A null pointer is turned into an empty view, so the loops of the callers need no test of
    // their own for the null string.
    return c.PreteUniCString()
               ? std::u16string_view(c.PreteUniCString(), static_cast<std::size_t>(c.Longueur()))
               : std::u16string_view();
}

} // namespace

// Case and accents ---------------------------------------------------------------------------------------

ChaineN& ChaineN::Majusculise()
{
    // The unit itself is the index and no range is tested, so the table must have an entry for
    // every 16-bit value. Each entry gives one unit, hence a letter cannot expand into two here.
    Transforme(*this, [](char16_t u) { return gInfoUniCaractere[u].majuscule; });
    return *this;
}

ChaineN& ChaineN::Minusculise()
{
    Transforme(*this, [](char16_t u) { return gInfoUniCaractere[u].minuscule; });
    return *this;
}

ChaineN& ChaineN::Desaccentue()
{
    Transforme(*this, [](char16_t u) { return gInfoUniCaractere[u].sansAccent; });
    return *this;
}

ChaineN& ChaineN::MinusculiseSansAccent()
{
    // Both lookups are done in one pass, the accent first and then the case: É goes through E to
    // e. The block is thus made unique at most once.
    Transforme(*this,
               [](char16_t u) { return gInfoUniCaractere[gInfoUniCaractere[u].sansAccent].minuscule; });
    return *this;
}

ChaineN& ChaineN::MajusculisePremiereLettre()
{
    // The length test comes before the read at index 0, since an empty string may have no units to
    // read.
    if (Longueur() > 0)
        MetsCarAIndex(gInfoUniCaractere[PreteUniCString()[0]].majuscule, 0);
    return *this;
}

ChaineN& ChaineN::MinusculisePremiereLettre()
{
    if (Longueur() > 0)
        MetsCarAIndex(gInfoUniCaractere[PreteUniCString()[0]].minuscule, 0);
    return *this;
}

ChaineN& ChaineN::MinusculiseDeuxiemeLettre()
{
    // Index 1 exists from two units on; shorter strings are returned as they are.
    if (Longueur() >= 2)
        MetsCarAIndex(gInfoUniCaractere[PreteUniCString()[1]].minuscule, 1);
    return *this;
}

ChaineN& ChaineN::NormaliseApostrophe(char16_t apostrophe)
{
    // A text of one unit is left alone, even when that unit is an apostrophe: a lone ’ stays,
    // while the one in l’ is replaced.
    if (Longueur() < 2)
        return *this;
    Transforme(*this, [apostrophe](char16_t u) { return PossedeDrapeau(u, kApostrophe) ? apostrophe : u; });
    return *this;
}

// Ligatures
// ------------------------------------------------------------------------------------------------------

ChaineN& ChaineN::Deligature()
{
    std::u16string_view const t = Vue(*this);
    // The search comes first so that a text without ligatures costs neither an allocation nor a
    // write.
    auto premiere = std::find_if(t.begin(), t.end(), [](char16_t u) { return PossedeDrapeau(u, kLigature); });
    if (premiere == t.end())
        return *this;
    // The result is built apart because a ligature may give several letters, which could not be
    // written in place over the units still to be read.
    std::u16string resultat(t.begin(), premiere);
    for (auto it = premiere; it != t.end(); ++it)
    {
        // Four zeroed units for a limit of 3: the append below stops at the first 0 unit, and the
        // spare one provides it.
        char16_t lettres[4] = {};
        if (UniCaractere::DecompositionLigature(*it, lettres, 3))
            resultat += lettres;
        else
            resultat += *it;
    }
    return Mets(resultat.data(), resultat.size());
}

ChaineN& ChaineN::Ligature()
{
    std::u16string_view const t = Vue(*this);
    std::u16string resultat;
    bool change = false;
    for (std::size_t i = 0; i < t.size();)
    {
        bool remplace = false;
        // The first entry that matches wins, so table order matters when the letters of one entry
        // begin those of another. Unit 0 of an entry is the ligature and its letters follow, ended
        // by a 0 unit. There must be at least one letter, or i would not advance.
        for (const auto& info : UniCaractere::gInfosLigature)
        {
            std::u16string_view const lettres(info + 1);
            // Near the end substr returns fewer units than asked for, so the comparison fails
            // without reading past the text.
            if (t.substr(i, lettres.size()) == lettres)
            {
                // The prefix is copied at the first replacement, before change is set. With an
                // entry œ for oe, "coeur" gives "c" here, then œ, then u and r one by one.
                if (!change)
                    resultat.assign(t.substr(0, i));
                change = remplace = true;
                resultat += info[0];
                i += lettres.size();
                break;
            }
        }
        if (!remplace)
        {
            if (change)
                resultat += t[i];
            ++i;
        }
    }
    return change ? Mets(resultat.data(), resultat.size()) : *this;
}

// Blanks and other removals
// ----------------------------------------------------------------------------------

ChaineN& ChaineN::NettoieBlancs()
{
    std::u16string_view const t = Vue(*this);
    std::size_t debut = 0;
    while (debut < t.size() && EstBlanc(t[debut]))
        ++debut;
    // An empty text gets here too, with debut and the size both 0.
    if (debut == t.size())
        return Vide();
    std::size_t fin = t.size();
    // No lower bound is needed: t[debut] is not blank, so the loop stops there at the latest.
    while (EstBlanc(t[fin - 1]))
        --fin;
    if (debut == 0 && fin == t.size())
        return *this;
    // The tail goes first, because removing the head would shift fin. For "  ab " debut is 2 and
    // fin is 4: one unit is removed at 4, then two at 0, leaving "ab". One of the two counts may
    // be 0.
    EnleveIntervalle(fin, t.size() - fin);
    return EnleveIntervalle(0, debut);
}

ChaineN& ChaineN::EnleveCarNonAlpha()
{
    std::u16string_view const t = Vue(*this);
    // An empty text satisfies all_of and returns here unchanged.
    if (std::all_of(t.begin(), t.end(), [](char16_t u) { return PossedeDrapeau(u, kAlphabetique); }))
        return *this;
    std::u16string resultat;
    for (char16_t u : t)
        if (PossedeDrapeau(u, kAlphabetique))
            resultat += u;
    return Mets(resultat.data(), resultat.size());
}

ChaineN& ChaineN::Inverse()
{
    std::uint64_t const n = Longueur();
    if (n < 2)
        return *this;
    // The block is made unique before the reversal, so other strings sharing it keep their order.
    char16_t* u = Unique()->Unites();
    std::reverse(u, u + n);
    return *this;
}

ChaineN& ChaineN::ConsolideBlancs()
{
    std::u16string_view const t = Vue(*this);
    std::u16string resultat;
    resultat.reserve(t.size());
    bool change = false;
    for (std::size_t i = 0; i < t.size();)
    {
        char16_t const c = t[i];
        // A blank in the last position stays as it is; a space before a non-blank too.
        if (!EstBlanc(c) || i + 1 == t.size() || (c == u' ' && !EstBlanc(t[i + 1])))
        {
            resultat += c;
            ++i;
            continue;
        }
        // The whole run becomes one space, whatever blanks it holds. In "a", tab, space, "b",
        // space, the run from 1 to 3 gives one space and the last blank is kept, so the result is
        // "a b ".
        std::size_t j = i;
        while (j < t.size() && EstBlanc(t[j]))
            ++j;
        // A single plain space was handled above, so a run of one here is another kind of blank
        // and counts as a change.
        change = change || j - i > 1 || c != u' ';
        resultat += u' ';
        i = j;
    }
    return change ? Mets(resultat.data(), resultat.size()) : *this;
}

ChaineN& ChaineN::ConsolideBlancsMemeTypes()
{
    std::u16string_view const t = Vue(*this);
    std::u16string resultat;
    bool change = false;
    for (std::size_t i = 0; i < t.size(); ++i)
    {
        // The comparison is with the previous unit of the source, not of the result, so a run of
        // three equal blanks loses its second and third. A space followed by a tab keeps both.
        bool const doublon = i > 0 && t[i] == t[i - 1] && EstBlanc(t[i]);
        if (doublon && !change)
        {
            // The prefix stops before the duplicate, which is thereby dropped.
            resultat.assign(t.substr(0, i));
            change = true;
        }
        if (change && !doublon)
            resultat += t[i];
    }
    return change ? Mets(resultat.data(), resultat.size()) : *this;
}

// The constant twins ----------------------------------------------------------------------------------------

#define VQZ_JUMEAU(NOM)                                                                                      \
    ChaineN ChaineN::NOM() const                                                                             \
    {                                                                                                        \
        return ChaineN(*this).NOM();                                                                         \
    }

// The temporary is not const, so the call inside picks the modifying overload instead of calling
// the twin again. That overload returns a reference to the temporary, which is copied into the
// result before the temporary dies.
VQZ_JUMEAU(Majusculise)
VQZ_JUMEAU(Minusculise)
VQZ_JUMEAU(Desaccentue)
VQZ_JUMEAU(MinusculiseSansAccent)
VQZ_JUMEAU(MajusculisePremiereLettre)
VQZ_JUMEAU(MinusculisePremiereLettre)
VQZ_JUMEAU(MinusculiseDeuxiemeLettre)
VQZ_JUMEAU(Deligature)
VQZ_JUMEAU(Ligature)
VQZ_JUMEAU(NettoieBlancs)
VQZ_JUMEAU(EnleveCarNonAlpha)
VQZ_JUMEAU(Inverse)
VQZ_JUMEAU(ConsolideBlancs)
VQZ_JUMEAU(ConsolideBlancsMemeTypes)

#undef VQZ_JUMEAU

ChaineN ChaineN::NormaliseApostrophe(char16_t apostrophe) const
{
    return ChaineN(*this).NormaliseApostrophe(apostrophe);
}

} // namespace vqz
