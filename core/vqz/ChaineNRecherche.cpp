// vqz::ChaineN: comparison, search and replacement, exact or under tolerances.
//
// The per-unit folds and the ligature walk are UniChaine's (UniChaineTolerance_p.h), so that
// both strings agree on what "equal under these tolerances" means.

#include "core/vqz/ChaineN.h"

#include "core/texte/UniChaineTolerance_p.h"
#include "core/unicode/TablesUnicode.h"
#include "core/unicode/UniCaractere.h"
#include "core/vqz/ChaineN_p.h"
#include "core/vqz/Exceptions.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace vqz
{

namespace
{

// The bits this string honours (kMalgrayEspaces has no effect here).
constexpr unsigned kBitsHonores = 0xF;
constexpr unsigned kBitsUnite = 0xE; // without the ligature bit

const QChar* EnQChar(const char16_t* u)
{
    return reinterpret_cast<const QChar*>(u);
}

// The ligature walk takes int lengths. A longer text is presented to it as its first 2147483647
// units instead of as a negative length.
int EnInt(std::uint64_t n)
{
    return n > static_cast<std::uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(n);
}

// The ligature bit is masked out because a ligature stands for several letters and has no fold to
// a single unit.
inline char16_t Plie(char16_t u, unsigned malgray)
{
    return UniChaineTolerance::Plie(u, malgray & kBitsUnite);
}

// The fold with its bits known at compile time, for the long comparisons.
template <unsigned M> inline char16_t PlieFixe(char16_t u)
{
    // The folds are chained, each lookup starting from the result of the one before. Cherche folds
    // the motif with Plie and the text with this function, so both must give the same unit for the
    // same bits; a change of order or table in one has to be made in the other.
    if constexpr ((M & ChaineN::kMalgrayAccents) != 0)
        u = gInfoUniCaractere[u].sansAccent;
    if constexpr ((M & ChaineN::kMalgrayCasse) != 0)
        u = gInfoUniCaractere[u].minuscule;
    if constexpr ((M & ChaineN::kMalgrayTypographie) != 0)
        u = gInfoUniCaractere[u].formeTypographique;
    return u;
}

// Identical units are accepted before any table lookup, so only the units that differ pay for the
// two folds.
template <unsigned M> bool EgauxPlies(const char16_t* a, const char16_t* b, std::uint64_t n)
{
    for (std::uint64_t i = 0; i < n; ++i)
        if (a[i] != b[i] && PlieFixe<M>(a[i]) != PlieFixe<M>(b[i]))
            return false;
    return true;
}

// The first occurrence of the folded motif at or after debut, the text folded as it is met.
template <unsigned M>
bool ChercheTolerant(const char16_t* texte, std::uint64_t n, const char16_t* plie, std::uint64_t m,
                     std::uint64_t debut, std::uint64_t* trouve)
{
    // Needs a motif of at least one unit and no longer than the text: plie[0] is read
    // unconditionally, and n - m would wrap to a huge bound otherwise. Cherche checks both before
    // calling.
    char16_t const premier = plie[0];
    std::uint64_t const fin = n - m;
    // The last possible start is included: 10 units of text and a motif of 3 give starts up to 7.
    for (std::uint64_t p = debut; p <= fin; ++p)
    {
        if (PlieFixe<M>(texte[p]) != premier)
            continue;
        std::uint64_t i = 1;
        while (i < m && PlieFixe<M>(texte[p + i]) == plie[i])
            ++i;
        if (i == m)
        {
            *trouve = p;
            return true;
        }
    }
    return false;
}

// A borrowed pointer and length, owning nothing. It holds only as long as the string it came from
// is not modified, and the pointer may be null when the length is 0.
struct Vue
{
    const char16_t* u;
    std::uint64_t n;
};

Vue VueDe(const ChaineN& c)
{
    return {c.PreteUniCString(), c.Longueur()};
}

// Whether motif matches the text at pos; *etendue receives the units of the text it covers
// (with the ligature tolerance they may differ from the motif's length).
bool Correspond(Vue texte, std::uint64_t pos, Vue motif, unsigned malgray, std::uint64_t* etendue)
{
    // A position equal to the length is accepted, so that an empty motif matches at the very end.
    if (pos > texte.n)
        return false;
    if (malgray & ChaineN::kMalgrayLigatures)
    {
        // Receives how many units of the text the walk used up, which callers need in order to
        // resume after the match.
        int consommes = 0;
        if (motif.n == 0)
        {
            *etendue = 0;
            return true;
        }
        if (!UniChaineTolerance::ParcoursLigature(EnQChar(texte.u + pos), EnInt(texte.n - pos),
                                                  EnQChar(motif.u), EnInt(motif.n), malgray & kBitsHonores,
                                                  false, &consommes))
            return false;
        *etendue = static_cast<std::uint64_t>(consommes);
        return true;
    }
    // Written as a subtraction, which cannot wrap since pos was checked above; pos + motif.n
    // could.
    if (texte.n - pos < motif.n)
        return false;
    *etendue = motif.n;
    if (motif.n == 0)
        return true;
    // Without a per-unit tolerance the units are compared as raw memory.
    if ((malgray & kBitsUnite) == 0)
        return std::memcmp(texte.u + pos, motif.u, motif.n * sizeof(char16_t)) == 0;
    for (std::uint64_t i = 0; i < motif.n; ++i)
        if (!UniChaineTolerance::UnitesEgales(texte.u[pos + i], motif.u[i], malgray & kBitsUnite))
            return false;
    return true;
}

// The first occurrence at or after debut; its span in *etendue.
bool Cherche(Vue texte, Vue motif, std::uint64_t debut, unsigned malgray, std::uint64_t* trouve,
             std::uint64_t* etendue)
{
    if (debut > texte.n)
        return false;
    // An empty motif is found at once at debut, the end of the text included, with a span of 0.
    if (motif.n == 0)
    {
        *trouve = debut;
        *etendue = 0;
        return true;
    }
    if (malgray & ChaineN::kMalgrayLigatures)
    {
        // There is no early exit on the lengths here: one ligature in the text can cover several
        // letters of the motif, so a text shorter than the motif may still match.
        for (std::uint64_t p = debut; p < texte.n; ++p)
            if (Correspond(texte, p, motif, malgray, etendue))
            {
                *trouve = p;
                return true;
            }
        return false;
    }
    // Also the guard ChercheTolerant relies on: past this test, n - m cannot wrap and debut is a
    // possible start.
    if (texte.n - debut < motif.n)
        return false;
    if ((malgray & kBitsUnite) == 0)
    {
        // Raw units: the library's search (first unit, then memory comparison).
        std::u16string_view const t(texte.u, static_cast<std::size_t>(texte.n));
        std::size_t const p = t.find(std::u16string_view(motif.u, static_cast<std::size_t>(motif.n)),
                                     static_cast<std::size_t>(debut));
        if (p == std::u16string_view::npos)
            return false;
        *trouve = p;
        *etendue = motif.n;
        return true;
    }
    // The motif folded once; each unit of the text folded as the scan meets it.
    unsigned const m = malgray & kBitsUnite;
    std::vector<char16_t> plie(motif.u, motif.u + motif.n);
    for (auto& c : plie)
        c = Plie(c, m);
    bool trouvee;
    // Turns the run-time bits into a template argument, so that the scan loop tests no tolerance
    // per unit. Zero was handled above and the lowest bit is masked, which leaves seven values;
    // the default is 0xE, all three folds together.
    switch (m)
    {
    case 0x2:
        trouvee = ChercheTolerant<0x2>(texte.u, texte.n, plie.data(), motif.n, debut, trouve);
        break;
    case 0x4:
        trouvee = ChercheTolerant<0x4>(texte.u, texte.n, plie.data(), motif.n, debut, trouve);
        break;
    case 0x6:
        trouvee = ChercheTolerant<0x6>(texte.u, texte.n, plie.data(), motif.n, debut, trouve);
        break;
    case 0x8:
        trouvee = ChercheTolerant<0x8>(texte.u, texte.n, plie.data(), motif.n, debut, trouve);
        break;
    case 0xA:
        trouvee = ChercheTolerant<0xA>(texte.u, texte.n, plie.data(), motif.n, debut, trouve);
        break;
    case 0xC:
        trouvee = ChercheTolerant<0xC>(texte.u, texte.n, plie.data(), motif.n, debut, trouve);
        break;
    default:
        trouvee = ChercheTolerant<0xE>(texte.u, texte.n, plie.data(), motif.n, debut, trouve);
        break;
    }
    // These folds map one unit to one unit, so the span is the motif's own length.
    if (trouvee)
        *etendue = motif.n;
    return trouvee;
}

bool EstSeparateur(char16_t u)
{
    return PossedeDrapeau(u, kSeparateurMot);
}

// The first whole-word occurrence at or after debut.
bool ChercheMotEntier(Vue texte, Vue motif, std::uint64_t debut, unsigned malgray, std::uint64_t* trouve,
                      std::uint64_t* etendue)
{
    // Runs through the candidates given by Cherche and keeps the first one bounded on both sides.
    // The motif must not be empty, as its first and last units are read; the callers return
    // earlier in that case.
    std::uint64_t p = 0;
    std::uint64_t e = 0;
    while (Cherche(texte, motif, debut, malgray, &p, &e))
    {
        // A side is also accepted when the motif itself begins or ends with a separator, since the
        // word boundary then lies inside the match.
        bool const gauche = p == 0 || EstSeparateur(texte.u[p - 1]) || EstSeparateur(motif.u[0]);
        // The right side after the span matched, which the ligature tolerance may make differ
        // from the motif's length.
        bool const droite =
            p + e >= texte.n || EstSeparateur(texte.u[p + e]) || EstSeparateur(motif.u[motif.n - 1]);
        if (gauche && droite)
        {
            *trouve = p;
            *etendue = e;
            return true;
        }
        // Resumes one unit further, not after the span, so that an overlapping candidate is not
        // missed. Looking for "art" in "part art", the match at 1 is refused because of the p, the
        // search resumes at 2, and 5 is accepted.
        debut = p + 1;
    }
    return false;
}

// Turns the start of a backward search into a valid index. The length must not be 0, or the last
// index would wrap; the callers return before this for an empty string. Apart from kDerniereUnite,
// a start at or past the length is an error.
std::uint64_t DepartArriere(std::uint64_t depart, std::uint64_t longueur)
{
    if (depart == ChaineN::kDerniereUnite)
        return longueur - 1;
    if (depart >= longueur)
        exceptions::LanceIndexHorsBorne(depart, 0, longueur);
    return depart;
}

// Tries the units of the set one by one, so a search costs up to the text's length times the
// set's. An empty set matches nothing.
bool DansEnsemble(char16_t u, Vue ensemble, unsigned malgray)
{
    for (std::uint64_t j = 0; j < ensemble.n; ++j)
        if (UniCarEgalOption(u, ensemble.u[j], malgray))
            return true;
    return false;
}

} // namespace

// Free routines ---------------------------------------------------------------------------------------

bool UniCarEgalOption(char16_t a, char16_t b, unsigned malgray)
{
    if (a == b)
        return true;
    // The ligature bit alone changes nothing between two single units: they stay different.
    if ((malgray & kBitsUnite) == 0)
        return false;
    return Plie(a, malgray) == Plie(b, malgray);
}

bool UniCarPtrEgalOption(const char16_t* texte1, std::uint64_t debut1, std::uint64_t longueur1,
                         const char16_t* texte2, std::uint64_t debut2, std::uint64_t longueur2,
                         unsigned malgray)
{
    // Comparison is unit against unit, so different lengths settle it. The ligature bit plays no
    // part here; ChaineN::Egal handles it before calling.
    if (longueur1 != longueur2)
        return false;
    // Two empty ranges are equal whatever their pointers, which may be null; the offsets are
    // applied only after this.
    if (longueur1 == 0)
        return true;
    const char16_t* a = texte1 + debut1;
    const char16_t* b = texte2 + debut2;
    // The same dispatch as in Cherche, with the case of no tolerance added.
    switch (malgray & kBitsUnite)
    {
    case 0:
        return std::memcmp(a, b, longueur1 * sizeof(char16_t)) == 0;
    case 0x2:
        return EgauxPlies<0x2>(a, b, longueur1);
    case 0x4:
        return EgauxPlies<0x4>(a, b, longueur1);
    case 0x6:
        return EgauxPlies<0x6>(a, b, longueur1);
    case 0x8:
        return EgauxPlies<0x8>(a, b, longueur1);
    case 0xA:
        return EgauxPlies<0xA>(a, b, longueur1);
    case 0xC:
        return EgauxPlies<0xC>(a, b, longueur1);
    default:
        return EgauxPlies<0xE>(a, b, longueur1);
    }
}

// Reads one hexadecimal digit of either case. Any other unit gives 0, just like the digit 0, so a
// caller that must tell them apart has to check the unit first.
int HexAEntier(char16_t u)
{
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return 0;
}

bool DeligatureEgalOption(char16_t ligature, const char16_t* motif, std::uint64_t n, unsigned malgray,
                          std::uint64_t* consommes)
{
    // One place more than the three passed to the decomposition, zero-filled, so that the loops
    // over the letters find their end.
    char16_t lettres[4] = {};
    if (!UniCaractere::DecompositionLigature(ligature, lettres, 3) || lettres[0] == 0)
        return false;
    std::uint64_t i = 0;
    // All the letters of the ligature must match the start of the motif, which may go on beyond
    // them. For a ligature made of o and e against "oeuf", 2 units are consumed.
    for (; lettres[i] != 0; ++i)
        if (i >= n || !UniCarEgalOption(motif[i], lettres[i], malgray))
            return false;
    // Written on success only; the caller's variable is left alone otherwise.
    if (consommes)
        *consommes = i;
    return true;
}

bool DeligatureEgalOptionPourJoker(char16_t ligature, const char16_t* motif, std::uint64_t n,
                                   unsigned malgray, std::uint64_t* consommes, bool sauterPremiere)
{
    char16_t lettres[4] = {};
    if (!UniCaractere::DecompositionLigature(ligature, lettres, 3) || lettres[0] == 0)
        return false;
    // When the first letter is to be skipped, matching starts at the second letter of the ligature
    // but still at the first unit of the motif.
    std::uint64_t k = sauterPremiere ? 1 : 0; // letter of the ligature
    std::uint64_t i = 0;                      // unit of the motif
    for (; lettres[k] != 0; ++k)
    {
        // The motif ran out while letters of the ligature remain: that is a failure, unlike the
        // stop on a star below.
        if (i >= n)
            return false;
        char16_t const m = motif[i];
        char16_t const l = lettres[k];
        if (m == u'*')
        {
            // Any letter while nothing is matched yet; once something is, the match ends here.
            if (i > 0 || k > (sauterPremiere ? 1u : 0u))
                break;
            // A leading star takes one alphabetic letter here and counts as one consumed unit. A
            // later star is not consumed: with the letters o and e and the motif "o*", the loop
            // stops at the star and reports 1, leaving the star to the caller.
            if (!PossedeDrapeau(l, kAlphabetique))
                return false;
            ++i;
            continue;
        }
        bool egal;
        // Each joker stands for one letter of a class: alphabetic, consonant or vowel. Any other
        // unit is compared under the tolerances.
        if (m == u'?' || m == u'_')
            egal = PossedeDrapeau(l, kAlphabetique);
        else if (m == u'#')
            egal = PossedeDrapeau(l, kConsonne);
        else if (m == u'&')
            egal = PossedeDrapeau(l, kVoyelle);
        else
            egal = UniCarEgalOption(m, l, malgray);
        if (!egal)
            return false;
        ++i;
    }
    if (consommes)
        *consommes = i;
    return true;
}

// Comparison ---------------------------------------------------------------------------------------------

int ChaineN::Compare(const ChaineN& autre) const
{
    // A string without storage comes before one that has some, and two without storage are equal.
    if (!stockage || !autre.stockage)
        return stockage ? 1 : autre.stockage ? -1 : 0;
    Vue const a = VueDe(*this);
    Vue const b = VueDe(autre);
    std::uint64_t const n = std::min(a.n, b.n);
    // The order is that of the 16-bit units, not of the code points: a character outside the basic
    // plane starts with a surrogate, from 0xD800 on, and so sorts before units such as 0xFF21.
    for (std::uint64_t i = 0; i < n; ++i)
        if (a.u[i] != b.u[i])
            return a.u[i] < b.u[i] ? -1 : 1;
    // When one string is the beginning of the other, the shorter comes first.
    return a.n < b.n ? -1 : a.n > b.n ? 1 : 0;
}

bool ChaineN::Egal(const ChaineN& autre, Malgray malgray) const
{
    // Strings sharing their storage are equal under any tolerance, with no unit read; this also
    // covers two strings without storage.
    if (stockage == autre.stockage)
        return true;
    return Egal(autre.PreteUniCString(), static_cast<std::size_t>(autre.Longueur()), malgray);
}

bool ChaineN::Egal(const char16_t* unites, std::size_t n, Malgray malgray) const
{
    Vue const a = VueDe(*this);
    if (malgray & kMalgrayLigatures)
    {
        // An empty side is settled by the lengths, before any pointer that may be null reaches the
        // walk. Otherwise unequal lengths prove nothing here, since a ligature can equal several
        // letters.
        if (a.n == 0 || n == 0)
            return a.n == n;
        return UniChaineTolerance::ParcoursLigature(EnQChar(a.u), EnInt(a.n), EnQChar(unites), EnInt(n),
                                                    malgray & kBitsHonores, true);
    }
    return UniCarPtrEgalOption(a.u, 0, a.n, unites, 0, n, malgray);
}

// Mixes the raw units, starting from the length: "A" starts at 1, shifts to 16, and combined with
// 65 gives 81. It agrees with exact equality only; "a" gives 113, so strings equal under a
// tolerance can have different hashes. An empty string gives 0, with or without storage.
std::uint64_t ChaineN::hash() const
{
    Vue const a = VueDe(*this);
    if (a.n == 0)
        return 0;
    std::uint64_t h = a.n;
    for (std::uint64_t i = 0; i < a.n; ++i)
        h = (h << 4) ^ (h >> 28) ^ a.u[i];
    return h;
}

// Search ---------------------------------------------------------------------------------------------------

bool ChaineN::ContientALaPos(const ChaineN& motif, std::uint64_t pos, Malgray malgray) const
{
    // Correspond always needs somewhere to put the span on success; the value is not used here.
    std::uint64_t etendue;
    return Correspond(VueDe(*this), pos, VueDe(motif), malgray, &etendue);
}

bool ChaineN::CommencePar(const ChaineN& motif, Malgray malgray) const
{
    return ContientALaPos(motif, 0, malgray);
}

bool ChaineN::TerminePar(const ChaineN& motif, Malgray malgray) const
{
    Vue const a = VueDe(*this);
    Vue const b = VueDe(motif);
    if (b.n == 0)
        return true;
    // With ligatures the matching tail may have another length than the motif, so its start cannot
    // be computed as a.n - b.n. The walk's other variant is used instead.
    if (malgray & kMalgrayLigatures)
        return UniChaineTolerance::ParcoursLigature<true>(EnQChar(a.u), EnInt(a.n), EnQChar(b.u), EnInt(b.n),
                                                          malgray & kBitsHonores, false);
    // Keeps the subtraction below from wrapping.
    if (a.n < b.n)
        return false;
    std::uint64_t etendue;
    return Correspond(a, a.n - b.n, b, malgray, &etendue);
}

bool ChaineN::Contient(const ChaineN& motif, std::uint64_t* pos, std::uint64_t debut, Malgray malgray) const
{
    std::uint64_t p;
    std::uint64_t etendue;
    // A start past the end is simply a failed search, not an error, and *pos then keeps its value.
    // An empty motif is found at debut.
    if (!Cherche(VueDe(*this), VueDe(motif), debut, malgray, &p, &etendue))
        return false;
    if (pos)
        *pos = p;
    return true;
}

bool ChaineN::TrouveDernier(const ChaineN& motif, std::uint64_t* pos, std::uint64_t depart,
                            Malgray malgray) const
{
    Vue const a = VueDe(*this);
    if (a.n == 0)
        return false;
    // A start past the last unit is brought back to it, which covers kDerniereUnite as well; the
    // overloads looking for units throw on other starts out of range. The start bounds where a
    // match begins, not where it ends. An empty string finds nothing, even with an empty motif.
    std::uint64_t p = depart >= a.n ? a.n - 1 : depart;
    std::uint64_t etendue;
    for (;;)
    {
        if (Correspond(a, p, VueDe(motif), malgray, &etendue))
        {
            if (pos)
                *pos = p;
            return true;
        }
        // Tested before the decrement, as the index is unsigned and would wrap below 0.
        if (p == 0)
            return false;
        --p;
    }
}

bool ChaineN::Contient(char16_t unite, std::uint64_t* pos, std::uint64_t debut, Malgray malgray) const
{
    Vue const a = VueDe(*this);
    for (std::uint64_t i = debut; i < a.n; ++i)
        if (UniCarEgalOption(a.u[i], unite, malgray))
        {
            if (pos)
                *pos = i;
            return true;
        }
    return false;
}

bool ChaineN::TrouveDernier(char16_t unite, std::uint64_t* pos, std::uint64_t depart, Malgray malgray) const
{
    Vue const a = VueDe(*this);
    if (a.n == 0)
        return false;
    // The decrement takes place in the test, so the body sees the start itself first and 0 last
    // without wrapping: for 3 units and kDerniereUnite, i is set to 3 and the body gets 2, 1, 0.
    for (std::uint64_t i = DepartArriere(depart, a.n) + 1; i-- > 0;)
        if (UniCarEgalOption(a.u[i], unite, malgray))
        {
            if (pos)
                *pos = i;
            return true;
        }
    return false;
}

bool ChaineN::ContientUnCarDe(const ChaineN& ensemble, std::uint64_t* pos, std::uint64_t debut,
                              Malgray malgray) const
{
    Vue const a = VueDe(*this);
    // The earliest position in the text wins, whatever the order of the units in the set.
    for (std::uint64_t i = debut; i < a.n; ++i)
        if (DansEnsemble(a.u[i], VueDe(ensemble), malgray))
        {
            if (pos)
                *pos = i;
            return true;
        }
    return false;
}

bool ChaineN::TrouveUnCarDeVersLArriere(const ChaineN& ensemble, std::uint64_t* pos, std::uint64_t depart,
                                        Malgray malgray) const
{
    Vue const a = VueDe(*this);
    if (a.n == 0)
        return false;
    // Same countdown as in the backward search for a single unit, including the error for a start
    // out of range.
    for (std::uint64_t i = DepartArriere(depart, a.n) + 1; i-- > 0;)
        if (DansEnsemble(a.u[i], VueDe(ensemble), malgray))
        {
            if (pos)
                *pos = i;
            return true;
        }
    return false;
}

bool ChaineN::Contient(const char16_t* texte, char16_t unite, std::uint64_t* pos, std::uint64_t,
                       Malgray malgray)
{
    if (!texte)
        return false;
    return Contient(texte, static_cast<std::size_t>(_Lg(texte)), unite, pos, 0, malgray);
}

bool ChaineN::Contient(const char16_t* texte, std::size_t n, char16_t unite, std::uint64_t* pos,
                       std::uint64_t, Malgray malgray)
{
    if (!texte)
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (UniCarEgalOption(texte[i], unite, malgray))
        {
            if (pos)
                *pos = i;
            return true;
        }
    return false;
}

bool ChaineN::ContientMotEntier(const ChaineN& motif, std::uint64_t* pos, std::uint64_t debut,
                                Malgray malgray) const
{
    // An empty motif counts as present and leaves *pos untouched. ChercheMotEntier must not be
    // reached with it, as it reads the motif's first unit.
    if (motif.EstVide())
        return true;
    std::uint64_t p;
    std::uint64_t etendue;
    if (!ChercheMotEntier(VueDe(*this), VueDe(motif), debut, malgray, &p, &etendue))
        return false;
    if (pos)
        *pos = p;
    return true;
}

std::uint64_t ChaineN::LongueurPrefixeCommun(const ChaineN& autre) const
{
    if (!stockage || !autre.stockage)
        return 0;
    Vue const a = VueDe(*this);
    Vue const b = VueDe(autre);
    std::uint64_t i = 0;
    // Compares raw units, without tolerance, so the common part may end in the middle of a
    // surrogate pair.
    while (i < a.n && i < b.n && a.u[i] == b.u[i])
        ++i;
    return i;
}

std::uint64_t ChaineN::LongueurSuffixeCommun(const ChaineN& autre) const
{
    if (!stockage || !autre.stockage)
        return 0;
    Vue const a = VueDe(*this);
    Vue const b = VueDe(autre);
    std::uint64_t i = 0;
    // The index test comes first and keeps both subtractions from wrapping. Prefix and suffix can
    // overlap: "aaa" and "aa" have 2 in common from each end, so their sum may exceed the shorter
    // length.
    while (i < a.n && i < b.n && a.u[a.n - 1 - i] == b.u[b.n - 1 - i])
        ++i;
    return i;
}

namespace
{
// Whether the first n units are their own form in that column of the character table.
bool Inchangees(Vue a, std::uint64_t n, char16_t typInfoUniCaractere::*colonne)
{
    for (std::uint64_t i = 0; i < n; ++i)
        if (gInfoUniCaractere[a.u[i]].*colonne != a.u[i])
            return false;
    return true;
}
} // namespace

// True as long as no unit has a different lowercase form; units that are their own lowercase pass,
// and so does an empty string.
bool ChaineN::EstToutEnMinuscules() const
{
    Vue const a = VueDe(*this);
    return Inchangees(a, a.n, &typInfoUniCaractere::minuscule);
}

bool ChaineN::EstToutEnMajuscules() const
{
    Vue const a = VueDe(*this);
    return Inchangees(a, a.n, &typInfoUniCaractere::majuscule);
}

bool ChaineN::EstToutEnMajusculesSaufDerniereLettre() const
{
    Vue const a = VueDe(*this);
    if (a.n == 0)
        return false;
    // The last unit is left out from 3 units on: "ABc" passes on its first two, while "Ab" is
    // checked whole and fails. Unlike the two tests above, an empty string is refused.
    return Inchangees(a, a.n <= 2 ? a.n : a.n - 1, &typInfoUniCaractere::majuscule);
}

bool ChaineN::ContientMajuscule() const
{
    // Means that at least one unit has a lowercase form other than itself; an empty string has
    // none.
    return !EstToutEnMinuscules();
}

bool ChaineN::CommenceParMajuscule() const
{
    // The length is tested first because an empty string may have no units to read. This asks the
    // character's flag, not the lowercase column used by ContientMajuscule.
    return Longueur() > 0 && PossedeDrapeau(PreteUniCString()[0], kMajuscule);
}

// Replacing by content --------------------------------------------------------------------------------------

ChaineN& ChaineN::Remplace(char16_t ancienne, char16_t nouvelle, Malgray malgray, std::uint64_t debut)
{
    std::uint64_t const n = Longueur();
    // A start equal to the length is accepted and changes nothing; beyond it is an error, unlike
    // in the searches.
    if (debut > n)
        exceptions::LanceIndexHorsBorne(debut, 0, n);
    // Stays null until the first real change, so a string where nothing matches never calls
    // Unique. After that, units are read through this same pointer.
    char16_t* u = nullptr;
    for (std::uint64_t i = debut; i < n; ++i)
    {
        char16_t const c = u ? u[i] : PreteUniCString()[i];
        // A unit that already has the new value is passed over, so it does not cause a write by
        // itself.
        if (c != nouvelle && UniCarEgalOption(c, ancienne, malgray))
        {
            if (!u)
                u = Unique()->Unites();
            u[i] = nouvelle;
        }
    }
    return *this;
}

ChaineN& ChaineN::Remplace(const ChaineN& ancien, const ChaineN& nouveau, Malgray malgray,
                           std::uint64_t debut)
{
    if (ancien.Longueur() == nouveau.Longueur() && ancien.Egal(nouveau))
        return *this;
    // The three views stay usable throughout: the result is built in a separate buffer and this
    // string is changed only by the final Mets. That holds even if nouveau is this very string.
    Vue const texte = VueDe(*this);
    if (debut > texte.n)
        exceptions::LanceIndexHorsBorne(debut, 0, texte.n);
    Vue const a = VueDe(ancien);
    Vue const b = VueDe(nouveau);
    std::u16string resultat;
    // An empty ancien means insertion. For "abc", a start of 1 and "-" as nouveau, the result is
    // "a-b-c-": 3 units plus 3 insertions, the size reserved.
    if (a.n == 0)
    {
        // Before every unit from debut on, and after the last one.
        resultat.reserve(static_cast<std::size_t>(texte.n + (texte.n - debut + 1) * b.n));
        resultat.append(texte.u, static_cast<std::size_t>(debut));
        for (std::uint64_t i = debut; i < texte.n; ++i)
        {
            resultat.append(b.u, static_cast<std::size_t>(b.n));
            resultat += texte.u[i];
        }
        resultat.append(b.u, static_cast<std::size_t>(b.n));
    }
    else
    {
        // One pass: the occurrences, found left to right without overlap, each resumed after
        // the span it matched; nothing is copied when there is none.
        std::uint64_t p;
        std::uint64_t etendue;
        std::uint64_t depuis = debut;
        // End of the part of the text already carried over. It starts at 0 and not at debut, so
        // the units before debut are kept.
        std::uint64_t copie = 0;
        bool trouve = false;
        while (Cherche(texte, a, depuis, malgray, &p, &etendue))
        {
            if (!trouve)
                resultat.reserve(static_cast<std::size_t>(texte.n));
            trouve = true;
            resultat.append(texte.u + copie, static_cast<std::size_t>(p - copie));
            resultat.append(b.u ? b.u : u"", static_cast<std::size_t>(b.n));
            // Advances by the span in the text, which may differ from ancien's length. Replacing X
            // by "--" in "aXbX" copies "a", resumes at 2, copies "b", resumes at 4, and gives
            // "a--b--".
            copie = depuis = p + etendue;
        }
        if (!trouve)
            return *this;
        resultat.append(texte.u + copie, static_cast<std::size_t>(texte.n - copie));
    }
    return Mets(resultat.data(), resultat.size());
}

ChaineN& ChaineN::RemplaceMotEntier(const ChaineN& ancien, const ChaineN& nouveau)
{
    // Avoids the search, which needs a first and a last unit in the motif.
    if (ancien.EstVide())
        return *this;
    std::uint64_t debut = 0;
    std::uint64_t p;
    std::uint64_t etendue;
    // The view of this string is taken again at each turn, because the replacement in the body
    // changes the units and the length. Matching is exact.
    while (ChercheMotEntier(VueDe(*this), VueDe(ancien), debut, kMalgrayAucun, &p, &etendue))
    {
        Remplace(p, etendue, nouveau);
        // Resumes after the inserted text. Without this, replacing "un" by "un un" would find its
        // own insertion again and never end.
        debut = p + nouveau.Longueur();
    }
    return *this;
}

ChaineN ChaineN::Remplace(char16_t ancienne, char16_t nouvelle, Malgray malgray, std::uint64_t debut) const
{
    // The temporary copy is not const, so the call selects the overload that modifies in place;
    // called on a const object it would come back to this function endlessly. The two versions
    // below rely on the same choice.
    return ChaineN(*this).Remplace(ancienne, nouvelle, malgray, debut);
}

ChaineN ChaineN::Remplace(const ChaineN& ancien, const ChaineN& nouveau, Malgray malgray,
                          std::uint64_t debut) const
{
    return ChaineN(*this).Remplace(ancien, nouveau, malgray, debut);
}

ChaineN ChaineN::RemplaceMotEntier(const ChaineN& ancien, const ChaineN& nouveau) const
{
    return ChaineN(*this).RemplaceMotEntier(ancien, nouveau);
}

} // namespace vqz
