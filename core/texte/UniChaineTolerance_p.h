#pragma once

// The per-unit folds behind UniChaine's tolerant comparisons and searches, shared by both so
// that "equal under these tolerances" means one thing everywhere. Inline, allocation-free.

#include "core/texte/UniChaine.h"
#include "core/unicode/TablesUnicode.h"

#include <QChar>

namespace UniChaineTolerance
{

// The unit as the tolerances see it: its unaccented form, then the lower-case form of that,
// then the typographic fold of that (each for its own bit); with the space bit, the space fold
// of the result. Two units are equal under the tolerances exactly when their folds are equal.
// The ligature bit plays no part at this level.
inline char16_t Plie(char16_t u, unsigned malgray)
{
    if (malgray & UniChaine::kMalgrayAccents)
        u = gInfoUniCaractere[u].sansAccent;
    if (malgray & UniChaine::kMalgrayCasse)
        u = gInfoUniCaractere[u].minuscule;
    if (malgray & UniChaine::kMalgrayTypographie)
        u = gInfoUniCaractere[u].formeTypographique;
    if (malgray & UniChaine::kMalgrayEspaces)
        u = gInfoUniCaractere[u].formeEspace;
    return u;
}

inline bool UnitesEgales(char16_t a, char16_t b, unsigned malgray)
{
    return a == b || Plie(a, malgray) == Plie(b, malgray);
}

// The two letters of a ligature the tolerance knows (œ, Œ, æ, Æ; ß is none here), else null.
inline char16_t const* LettresLigature(char16_t u)
{
    static constexpr char16_t oe[2] = {u'o', u'e'};
    static constexpr char16_t OE[2] = {u'O', u'E'};
    static constexpr char16_t ae[2] = {u'a', u'e'};
    static constexpr char16_t AE[2] = {u'A', u'E'};
    switch (u)
    {
    case 0x0153:
        return oe;
    case 0x0152:
        return OE;
    case 0x00E6:
        return ae;
    case 0x00C6:
        return AE;
    default:
        return nullptr;
    }
}

// Walks a and b side by side under the ligature tolerance (the other bits apply to each unit):
// a ligature on one side matches its two letters on the other. With jusquALaFinDeA the walk
// must use up both stretches; otherwise using up b is enough (b found at the start of a, or,
// walking DepuisLaFin, at its end). *consommeA (optional) receives the number of units of a
// that matched.
template <bool DepuisLaFin = false>
inline bool ParcoursLigature(QChar const* a, int na, QChar const* b, int nb, unsigned malgray,
                             bool jusquALaFinDeA, int* consommeA = nullptr)
{
    // The k-th unit met by the walk.
    auto ua = [a, na](int k) { return (DepuisLaFin ? a[na - 1 - k] : a[k]).unicode(); };
    auto ub = [b, nb](int k) { return (DepuisLaFin ? b[nb - 1 - k] : b[k]).unicode(); };
    // Whether the unit l is a ligature whose letters, in walking order, are x then y.
    auto ligatureDe = [malgray](char16_t l, char16_t x, char16_t y)
    {
        char16_t const* lettres = LettresLigature(l);
        return lettres && UnitesEgales(x, lettres[DepuisLaFin ? 1 : 0], malgray) &&
               UnitesEgales(y, lettres[DepuisLaFin ? 0 : 1], malgray);
    };
    int i = 0;
    int j = 0;
    while (i < na && j < nb)
    {
        if (j + 1 < nb && ligatureDe(ua(i), ub(j), ub(j + 1)))
        {
            i += 1;
            j += 2;
        }
        else if (i + 1 < na && ligatureDe(ub(j), ua(i), ua(i + 1)))
        {
            i += 2;
            j += 1;
        }
        else if (UnitesEgales(ua(i), ub(j), malgray))
        {
            ++i;
            ++j;
        }
        else
            return false;
    }
    if (j != nb || (jusquALaFinDeA && i != na))
        return false;
    if (consommeA)
        *consommeA = i;
    return true;
}

} // namespace UniChaineTolerance
