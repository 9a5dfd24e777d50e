/*
 * Answers questions about single UTF-16 units from the constant character tables and the class's
 * short lists. A flag decides first whether a unit is a ligature, dashes are found by scanning
 * their lists, and expansion entries by bisection. No state is kept, so calls need no order.
 */
#include "core/unicode/UniCaractere.h"

#include <algorithm>
#include <iterator>

bool UniCaractere::DecompositionLigature(char16_t unite, char16_t* lettres, std::size_t taille)
{
    if (!PossedeDrapeau(unite, kLigature))
        return false;
    // A null destination makes the call a plain test.
    if (lettres == nullptr)
        taille = 0;
    for (const auto& info : gInfosLigature)
    {
        if (info[0] != unite)
            continue;
        std::size_t i = 0;
        // With 0x0153 and taille 3 this writes o, e, 0; with taille 2 the letters fill the array
        // and no terminator follows.
        for (; i < taille && info[1 + i] != 0; ++i)
            lettres[i] = info[1 + i];
        if (i < taille)
            lettres[i] = 0;
        return true;
    }
    // Flagged but without letters: nothing to copy.
    if (taille > 0)
        lettres[0] = 0;
    return true;
}

int UniCaractere::_TrouveInfoExpansion(char16_t unite)
{
    int bas = 0;
    int haut = gTailleInfoExpansionUniCaractere; // exclusive
    // The entry, if present, lies in [bas, haut), which holds only while the table is sorted by
    // code.
    while (bas < haut)
    {
        const int milieu = bas + (haut - bas) / 2;
        const char16_t code = gInfoExpansionUniCaractere[milieu].code;
        if (code == unite)
            return milieu;
        if (code < unite)
            bas = milieu + 1;
        else
            haut = milieu;
    }
    return -1;
}

bool UniCaractere::EstTiretLong(char16_t unite)
{
    return std::find(std::begin(sTiretsLongs), std::end(sTiretsLongs), unite) != std::end(sTiretsLongs);
}

bool UniCaractere::EstTiretCourt(char16_t unite)
{
    return std::find(std::begin(sTiretsCourts), std::end(sTiretsCourts), unite) != std::end(sTiretsCourts);
}

bool UniCaractere::EstCaractereLatin(char16_t unite, bool etendu)
{
    if ((unite >= 0x0020 && unite <= 0x007F) || (unite >= 0x00A0 && unite <= 0x00FF))
        return true;
    if (PossedeDrapeau(unite, kPonctuation))
        return true;
    if (unite >= 0x2000 && unite <= 0x26FF)
        return true;
    if (etendu && ((unite >= 0x0100 && unite <= 0x024F) || (unite >= 0x1E00 && unite <= 0x1EFF)))
        return true;
    return false;
}
