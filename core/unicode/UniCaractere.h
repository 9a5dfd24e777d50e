#pragma once

#include <cstddef>

#include "core/unicode/TablesUnicode.h"
#include "core/vqz/ListeT.h"

// Short character lists and the helpers that read the character tables directly.
class UniCaractere
{
public:
    UniCaractere() {}

    static constexpr char16_t sTiretsCourts[4] = {0x2012, 0x2013, 0x2212, 0xFE32};
    static constexpr char16_t sTiretsLongs[8] = {0x2014, 0x2015, 0x2053, 0x301C,
                                                 0x3030, 0x30A0, 0xFE31, 0xFE58};
    static constexpr char16_t sTraitsDUnion[10] = {0x2010, 0x2011, 0x058A, 0x05BE, 0x1806,
                                                   0x2E17, 0x30FB, 0xFE63, 0xFF0D, 0xFF65};
    static constexpr char16_t sEspacesInsecables[3] = {0x2007, 0x2009, 0x202F};
    static constexpr char16_t sEspaces[13] = {0x1680, 0x180E, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004,
                                              0x2005, 0x2006, 0x2008, 0x200A, 0x205F, 0x3000};
    static constexpr char16_t sFinsDeLigne[3] = {0x0085, 0x2028, 0x2029};

    // Latin-1 symbols that Mac OS Roman lacks.
    static constexpr int sNbSymbolesLatin1NonMac = 7;
    static constexpr char16_t sSymbolesLatin1NonMac[sNbSymbolesLatin1NonMac] = {
        0x00B2, 0x00B3, 0x00B9, 0x00BC, 0x00BD, 0x00BE, 0x00D7};

    // The lists folded to one canonical character each when text goes to a code page.
    static constexpr int sNbListesARemplacer = 6;
    static constexpr const char16_t* sCarsARemplacer[sNbListesARemplacer] = {
        sFinsDeLigne, sEspaces, sEspacesInsecables, sTraitsDUnion, sTiretsLongs, sTiretsCourts};
    static constexpr int sNbCarsARemplacer[sNbListesARemplacer] = {3, 13, 3, 10, 8, 4};

    // Each entry: the ligature, then its letters, zero-terminated.
    static constexpr int gNbInfosLigature = 5;
    static constexpr char16_t gInfosLigature[gNbInfosLigature][4] = {{0x0152, u'O', u'E', 0},
                                                                     {0x0153, u'o', u'e', 0},
                                                                     {0x00C6, u'A', u'E', 0},
                                                                     {0x00E6, u'a', u'e', 0},
                                                                     {0x00DF, u's', u'z', 0}};

    // False when the unit is no ligature; otherwise copies its letters into lettres (at most
    // taille units, then a 0 unit when room remains).
    static bool DecompositionLigature(char16_t unite, char16_t* lettres, std::size_t taille);

    // Index of the unit's entry in gInfoExpansionUniCaractere, or -1.
    static int _TrouveInfoExpansion(char16_t unite);

    // A new list (the caller deletes it) of the unit's other case forms: the upper-case forms of
    // a lower-case letter, or the lower-case form of a letter and that form's other upper-case
    // forms.
    static vqz::ListeT<char16_t>* DonneCarsCassesEquivalentes(char16_t unite);

    // A new list (the caller deletes it) of the letters that share the unit's unaccented form;
    // for an accented unit, without the unit itself and ending with the unaccented form.
    static vqz::ListeT<char16_t>* DonneCarsAccentsEquivalents(char16_t unite);

    static bool EstTiretLong(char16_t unite);
    static bool EstTiretCourt(char16_t unite);

    // Latin text and its punctuation and symbols; etendu adds Latin Extended-A and -B and Latin
    // Extended Additional.
    static bool EstCaractereLatin(char16_t unite, bool etendu);
};
