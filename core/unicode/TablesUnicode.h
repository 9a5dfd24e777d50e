#pragma once

// Character data of the Basic Multilingual Plane as of Unicode 6.0, generated at build time by
// genere_tables.py. Every key and value is one UTF-16 unit.

#include <cstdint>

// One flag: a bit of one of the eight flag bytes of a character.
struct typDrapeauUniCaractere
{
    std::uint8_t octet;
    std::uint8_t bit;
};

// Flags read by the string operations.
constexpr typDrapeauUniCaractere kMajuscule{0, 0x08};
constexpr typDrapeauUniCaractere kMinuscule{0, 0x10};
constexpr typDrapeauUniCaractere kConsonne{0, 0x20};
constexpr typDrapeauUniCaractere kVoyelle{0, 0x40};
constexpr typDrapeauUniCaractere kPonctuation{2, 0x01};
constexpr typDrapeauUniCaractere kBlanc{2, 0x02};
constexpr typDrapeauUniCaractere kFinDeLigne{2, 0x10};
constexpr typDrapeauUniCaractere kSeparateurMot{3, 0x02};
constexpr typDrapeauUniCaractere kApostrophe{4, 0x10};
constexpr typDrapeauUniCaractere kAlphabetique{5, 0x02};
constexpr typDrapeauUniCaractere kLigature{6, 0x04};

// Further classes, kept in the table for completeness.
constexpr typDrapeauUniCaractere kChiffre{0, 0x80};
constexpr typDrapeauUniCaractere kOuvrant{1, 0x02};
constexpr typDrapeauUniCaractere kFermant{1, 0x04};
constexpr typDrapeauUniCaractere kAvecTrema{1, 0x20};
constexpr typDrapeauUniCaractere kAvecCedille{1, 0x40};
constexpr typDrapeauUniCaractere kAvecTilde{1, 0x80};
constexpr typDrapeauUniCaractere kEspaceSeparateur{2, 0x04};
constexpr typDrapeauUniCaractere kFinDePhrase{2, 0x08};
constexpr typDrapeauUniCaractere kTiretLong{2, 0x40};
constexpr typDrapeauUniCaractere kTiretCourt{2, 0x80};
constexpr typDrapeauUniCaractere kSeparateurPhrase{3, 0x04};
constexpr typDrapeauUniCaractere kConsonneElision{5, 0x20};
constexpr typDrapeauUniCaractere kMarqueCombinatoire{6, 0x08};
constexpr typDrapeauUniCaractere kEspaceFine{6, 0x10};

struct typInfoUniCaractere
{
    char16_t majuscule;
    char16_t minuscule;
    char16_t sansAccent;
    char16_t casseInversee;
    char16_t formeTypographique;
    char16_t formeEspace;
    std::uint8_t drapeaux[8];

    constexpr bool Possede(typDrapeauUniCaractere d) const { return (drapeaux[d.octet] & d.bit) != 0; }
};

// Indexed directly by the UTF-16 unit.
extern const typInfoUniCaractere gInfoUniCaractere[65536];

// True when the unit has the flag.
inline bool PossedeDrapeau(char16_t unite, typDrapeauUniCaractere d)
{
    return gInfoUniCaractere[unite].Possede(d);
}

struct typDecompositionUniCaractere
{
    char16_t code;
    // Canonical decomposition: a pair, the target twice for a singleton, the code twice for none.
    char16_t decomposition[2];
    std::int32_t classeCombinatoire;
    char verificationRapide; // NFC quick check: 'Y', 'N' or 'M'
};

// Every code point listed individually by the database, sorted by code.
extern const typDecompositionUniCaractere gTableauDecomposition[];
extern const int gTailleTableauDecomposition;

struct typCompositionUniCaractere
{
    char16_t premier;
    char16_t second;
    char16_t compose;
    std::uint8_t exclu; // 1: composition must not produce it
};

// Sorted by (premier, second).
extern const typCompositionUniCaractere gTableauComposition[];
extern const int gTailleTableauComposition;

struct typInfoExpansionUniCaractere
{
    char16_t code;
    // Starts of zero-terminated lists in gListesCaracteresInfoExpansion; 0 is the empty list.
    std::uint16_t debutAccents;
    std::uint16_t debutCasses;
};

// Sorted by code. The accent list of b: the letters other than b whose sansAccent is b; the case
// list of x: the letters other than x whose minuscule is x.
extern const typInfoExpansionUniCaractere gInfoExpansionUniCaractere[];
extern const int gTailleInfoExpansionUniCaractere;
extern const char16_t gListesCaracteresInfoExpansion[];
extern const int gTailleListesCaracteresInfoExpansion;
