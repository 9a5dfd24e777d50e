#pragma once

// The per-unit folds behind UniChaine's tolerant comparisons and searches, shared by both so
// that "equal under these tolerances" means one thing everywhere. Inline, allocation-free.

#include "texte/UniChaine.h"
#include "unicode/TablesUnicode.h"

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
    case 0x0153: return oe;
    case 0x0152: return OE;
    case 0x00E6: return ae;
    case 0x00C6: return AE;
    default: return nullptr;
    }
}

// Walks a and b side by side under the ligature tolerance (the other bits apply to each unit):
// a ligature on one side matches its two letters on the other. With jusquALaFinDeA the walk
// must use up both stretches; otherwise using up b is enough (a search for b at the start of
// a). *consommeA (optional) receives the number of units of a that matched.
inline bool ParcoursLigature(QChar const* a, int na, QChar const* b, int nb, unsigned malgray,
                             bool jusquALaFinDeA, int* consommeA = nullptr)
{
    int i = 0;
    int j = 0;
    while (i < na && j < nb)
    {
        char16_t const ua = a[i].unicode();
        char16_t const ub = b[j].unicode();
        char16_t const* lettres = LettresLigature(ua);
        if (lettres && j + 1 < nb && UnitesEgales(ub, lettres[0], malgray)
            && UnitesEgales(b[j + 1].unicode(), lettres[1], malgray))
        {
            i += 1;
            j += 2;
            continue;
        }
        lettres = LettresLigature(ub);
        if (lettres && i + 1 < na && UnitesEgales(ua, lettres[0], malgray)
            && UnitesEgales(a[i + 1].unicode(), lettres[1], malgray))
        {
            i += 2;
            j += 1;
            continue;
        }
        if (!UnitesEgales(ua, ub, malgray))
            return false;
        ++i;
        ++j;
    }
    if (j != nb || (jusquALaFinDeA && i != na))
        return false;
    if (consommeA)
        *consommeA = i;
    return true;
}

} // namespace UniChaineTolerance
