/*
 * Checks the Unicode tables for UTF-16 units: case, accent and space forms, class flags,
 * decompositions, compositions, equivalence lists and short character lists. Hand-written rows
 * give the expected values of chosen characters; sweeps over the 65,536 units then check that some
 * flags and forms hold for the listed characters and for no others. The order of the decomposition
 * and composition tables is tested as well, since Decomposition finds its entries by binary
 * search. The last tests call the UniCaractere functions for dashes, ligatures and Latin
 * characters.
 */
#include "core/unicode/UniCaractere.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace
{

struct NomDrapeau
{
    const char* nom;
    typDrapeauUniCaractere drapeau;
};

// The position in this array is the bit number used by the tests: entry 0, kMajuscule, is bit 0
// and entry 10, kLigature, is bit 10. It must stay in step with the enum below, or DrapeauxLus
// sets bits that the rows read as other flags.
const NomDrapeau kDrapeauxLus[] = {
    {"kMajuscule", kMajuscule},       {"kMinuscule", kMinuscule},         {"kConsonne", kConsonne},
    {"kVoyelle", kVoyelle},           {"kPonctuation", kPonctuation},     {"kBlanc", kBlanc},
    {"kFinDeLigne", kFinDeLigne},     {"kSeparateurMot", kSeparateurMot}, {"kApostrophe", kApostrophe},
    {"kAlphabetique", kAlphabetique}, {"kLigature", kLigature},
};

// Bits local to these tests, in the order of kDrapeauxLus. They say nothing of the library's own
// flag values, which are only passed to PossedeDrapeau.
enum : unsigned
{
    MAJ = 1 << 0,
    MIN = 1 << 1,
    CONS = 1 << 2,
    VOY = 1 << 3,
    PONC = 1 << 4,
    BLANC = 1 << 5,
    FDL = 1 << 6,
    SEP = 1 << 7,
    APOS = 1 << 8,
    ALPHA = 1 << 9,
    LIG = 1 << 10,
};

// One expected row of gInfoUniCaractere; Attendu resolves the columns that hold E before they are
// compared.
struct LigneCaractere
{
    char16_t code;
    char16_t majuscule, minuscule, sansAccent, casseInversee, formeTypographique, formeEspace;
    unsigned drapeaux; // exactly these of the flags above are set
    const char* pourquoi;
};

constexpr char16_t E = 0; // "the unit itself" in the table below

// sansAccent removes one level only: U+01D5 gives U+00DC, not U. casseInversee does not follow
// from the case columns: U+01C5 has both an upper and a lower case but inverts to itself, while
// U+00B5 has neither and inverts to U+039C. The lower case of the listed controls up to U+007F,
// and of U+00A0, is a space. A row must state all its flags, even surprising ones: U+24B6 is a
// vowel without being alphabetic.
const LigneCaractere kCaracteres[] = {
    {u'A', E, u'a', E, u'a', E, E, MAJ | VOY | ALPHA, "upper-case vowel"},
    {u'b', u'B', E, E, u'B', E, E, MIN | CONS | ALPHA, "lower-case consonant"},
    {u'y', u'Y', E, E, u'Y', E, E, MIN | VOY | ALPHA, "y is a vowel"},
    {0x00E9, 0x00C9, E, u'e', 0x00C9, E, E, MIN | VOY | ALPHA, "accented vowel"},
    {0x00C7, E, 0x00E7, u'C', 0x00E7, E, E, MAJ | CONS | ALPHA, "cedilla"},
    {0x01D5, E, 0x01D6, 0x00DC, 0x01D6, E, E, MAJ | VOY | ALPHA, "one decomposition level"},
    {0x00BD, E, E, u'1', E, E, E, 0, "compatibility decomposition"},
    {0x00B5, E, E, E, 0x039C, E, E, 0, "micro keeps its case, inverse from the database"},
    {0x0131, E, E, E, u'I', E, E, 0, "dotless i"},
    {0x0192, E, E, E, 0x0191, E, E, 0, "f with hook"},
    {0x03A9, E, E, E, 0x03C9, E, E, 0, "omega keeps itself both ways"},
    {0x03C0, 0x03A0, E, E, 0x03A0, E, E, MIN, "pi is no letter of the alphabet"},
    {0x00D8, E, 0x00F8, E, 0x00F8, E, E, MAJ | VOY, "O with stroke"},
    {0x00DF, E, E, E, E, E, E, LIG, "sharp s"},
    {0x00C6, E, 0x00E6, E, 0x00E6, E, E, MAJ | VOY | ALPHA | LIG, "AE"},
    {0x0153, 0x0152, E, E, 0x0152, E, E, MIN | VOY | ALPHA | LIG, "oe"},
    {0xFB01, E, E, E, E, E, E, 0, "fi ligature keeps itself"},
    {0x01C5, 0x01C4, 0x01C6, u'D', E, E, E, ALPHA | CONS, "titlecase keeps itself inverted"},
    {0x24B6, E, 0x24D0, u'A', E, E, E, VOY, "circled letter"},
    {0x2160, E, 0x2170, u'I', E, E, E, VOY, "Roman numeral one"},
    {0x1D62, E, E, E, E, E, E, MIN | VOY | ALPHA, "subscript i"},
    {0x2C7C, E, E, E, E, E, E, MIN | CONS | ALPHA, "subscript j"},
    {0x0301, E, E, E, E, E, E, 0, "combining acute"},
    // Blanks, line ends and controls.
    {0x0009, E, u' ', E, E, u' ', u' ', BLANC | SEP, "tab"},
    {0x000A, E, u' ', E, E, u' ', u' ', BLANC | FDL | SEP, "line feed"},
    {0x000E, E, u' ', E, E, E, E, FDL | SEP, "shift out ends a line"},
    {0x0001, E, u' ', E, E, E, E, 0, "control"},
    {0x007F, E, u' ', E, E, E, E, 0, "delete"},
    {0x0020, E, E, E, E, E, E, BLANC | SEP, "space"},
    {0x00A0, E, u' ', u' ', E, u' ', u' ', BLANC | SEP, "no-break space"},
    {0x2009, E, E, u' ', E, u' ', u' ', BLANC | SEP, "thin space"},
    {0x202F, E, E, u' ', E, u' ', u' ', BLANC | SEP, "narrow no-break space"},
    {0x180E, E, E, E, E, u' ', u' ', BLANC, "Mongolian vowel separator"},
    {0x3000, E, E, u' ', E, u' ', u' ', BLANC, "ideographic space"},
    {0x2028, E, E, E, E, E, E, BLANC | FDL, "line separator"},
    {0x0085, E, E, E, E, E, E, 0, "next line is no line end here"},
    // Apostrophes.
    {u'\'', E, E, E, E, E, E, PONC | APOS | SEP, "apostrophe"},
    {0x2019, E, E, E, E, u'\'', E, APOS | PONC | SEP, "right quotation mark"},
    {0x2018, E, E, E, E, u'\'', E, APOS | PONC | SEP, "left quotation mark"},
    {0x0060, E, E, E, E, u'\'', E, APOS | SEP, "grave accent"},
    {0x00B4, E, E, E, E, u'\'', E, APOS | SEP, "acute accent"},
    {0x02BC, E, E, E, E, E, E, APOS | ALPHA | CONS, "modifier apostrophe is a letter (Lm)"},
    {0xFF07, E, E, u'\'', E, E, E, APOS | PONC, "fullwidth apostrophe"},
    // Dashes.
    {u'-', E, E, E, E, E, E, SEP, "hyphen-minus"},
    {0x2011, E, E, 0x2010, E, u'-', E, SEP, "non-breaking hyphen"},
    {0x2014, E, E, E, E, u'-', E, SEP, "em dash"},
    {0x2212, E, E, E, E, u'-', E, SEP, "minus sign"},
    {0xFF0D, E, E, u'-', E, u'-', E, 0, "fullwidth hyphen-minus"},
    // ASCII punctuation.
    {u'!', E, E, E, E, E, E, PONC | SEP, "exclamation"},
    {u'{', E, E, E, E, E, E, PONC | SEP, "brace"},
    {u'[', E, E, E, E, E, E, SEP, "bracket"},
    {u'@', E, E, E, E, E, E, 0, "at sign"},
    {u'_', E, E, E, E, E, E, 0, "low line"},
    {0x00AB, E, E, E, E, E, E, SEP, "guillemet"},
    {0x00BF, E, E, E, E, E, E, 0, "inverted question mark"},
    {0x00D7, E, E, E, E, E, E, 0, "multiplication sign"},
    // Ranges: the interior takes the range's classes and maps to itself.
    {0x4E00, E, E, E, E, E, E, ALPHA | CONS, "first CJK ideograph"},
    {0x5B57, E, E, E, E, E, E, ALPHA | CONS, "CJK ideograph inside the range"},
    {0xAC01, E, E, E, E, E, E, ALPHA | CONS, "Hangul syllable inside the range"},
    {0xE123, E, E, E, E, E, E, 0, "private use"},
    // Characters of later versions are absent; mappings to them are dropped.
    {0xA7AA, E, E, E, E, E, E, 0, "capital H with hook came in 6.1"},
    {0x0266, E, E, E, E, E, E, MIN | CONS | ALPHA, "its lower case keeps itself"},
    {0x9FCC, E, E, E, E, E, E, 0, "CJK ideograph of 6.1, past the 6.0 range"},
    {0x20BA, E, E, E, E, E, E, 0, "Turkish lira sign came in 6.2"},
    {0x10D0, E, E, E, E, E, E, ALPHA | CONS, "Georgian letter without its later capital"},
};

unsigned DrapeauxLus(char16_t c)
{
    unsigned resultat = 0;
    // Bit i stands for entry i, so an upper-case vowel of the alphabet, MAJ | VOY | ALPHA, reads
    // as 1 + 8 + 512 = 521.
    for (unsigned i = 0; i < std::size(kDrapeauxLus); ++i)
        if (PossedeDrapeau(c, kDrapeauxLus[i].drapeau))
            resultat |= 1u << i;
    return resultat;
}

// Turns bits into names so that a failure lists flags instead of a number: 521 gives
// "kMajuscule|kVoyelle|kAlphabetique" and 0 gives "none".
std::string NomsDrapeaux(unsigned bits)
{
    std::string texte;
    for (unsigned i = 0; i < std::size(kDrapeauxLus); ++i)
        if (bits & (1u << i))
            texte += std::string(texte.empty() ? "" : "|") + kDrapeauxLus[i].nom;
    return texte.empty() ? "none" : texte;
}

// E stands for the row's own unit: in the row of A, majuscule is E and is compared with A.
char16_t Attendu(char16_t valeur, char16_t code)
{
    return valeur == E ? code : valeur;
}

} // namespace

TEST(UnicodeTableCaracteres, ColonnesEtDrapeaux)
{
    for (const LigneCaractere& l : kCaracteres)
    {
        SCOPED_TRACE(testing::Message()
                     << "U+" << std::hex << std::uppercase << unsigned(l.code) << " " << l.pourquoi);
        const typInfoUniCaractere& info = gInfoUniCaractere[l.code];
        EXPECT_EQ(unsigned(info.majuscule), unsigned(Attendu(l.majuscule, l.code)));
        EXPECT_EQ(unsigned(info.minuscule), unsigned(Attendu(l.minuscule, l.code)));
        EXPECT_EQ(unsigned(info.sansAccent), unsigned(Attendu(l.sansAccent, l.code)));
        EXPECT_EQ(unsigned(info.casseInversee), unsigned(Attendu(l.casseInversee, l.code)));
        EXPECT_EQ(unsigned(info.formeTypographique), unsigned(Attendu(l.formeTypographique, l.code)));
        EXPECT_EQ(unsigned(info.formeEspace), unsigned(Attendu(l.formeEspace, l.code)));
        EXPECT_EQ(NomsDrapeaux(DrapeauxLus(l.code)), NomsDrapeaux(l.drapeaux));
        // Must be zero here and, as ConsonneEstAlphabetiqueSansVoyelle checks, for every other
        // unit.
        EXPECT_EQ(info.drapeaux[7], 0);
    }
}

TEST(UnicodeTableCaracteres, ClassesExactes)
{
    // The flags defined by exact lists hold for those characters and no other.
    struct Classe
    {
        const char* nom;
        typDrapeauUniCaractere drapeau;
        std::vector<std::pair<char16_t, char16_t>> plages;
    };
    // Both ends of a range are included. Some controls are in classes that their usual role does
    // not suggest: U+0005 and U+0011 are blanks, and U+000E and U+0011 end a line. U+2028 and
    // U+2029 are blanks and line ends at once.
    const Classe classes[] = {
        {"kBlanc",
         kBlanc,
         {{0x0005, 0x0005},
          {0x0009, 0x000D},
          {0x0011, 0x0011},
          {0x0020, 0x0020},
          {0x00A0, 0x00A0},
          {0x1680, 0x1680},
          {0x180E, 0x180E},
          {0x2000, 0x200A},
          {0x2028, 0x2029},
          {0x202F, 0x202F},
          {0x205F, 0x205F},
          {0x3000, 0x3000}}},
        {"kFinDeLigne", kFinDeLigne, {{0x000A, 0x000E}, {0x0011, 0x0011}, {0x2028, 0x2029}}},
        {"kApostrophe",
         kApostrophe,
         {{0x0027, 0x0027},
          {0x0060, 0x0060},
          {0x00B4, 0x00B4},
          {0x02BC, 0x02BC},
          {0x055A, 0x055A},
          {0x2018, 0x2019},
          {0xFF07, 0xFF07}}},
        {"kLigature", kLigature, {{0x00C6, 0x00C6}, {0x00DF, 0x00DF}, {0x00E6, 0x00E6}, {0x0152, 0x0153}}},
    };
    for (const Classe& classe : classes)
    {
        SCOPED_TRACE(classe.nom);
        // c is an unsigned int because a char16_t would wrap from 0xFFFF to 0 and the loop would
        // not end.
        for (unsigned c = 0; c < 0x10000; ++c)
        {
            bool attendu = false;
            for (const auto& p : classe.plages)
                attendu = attendu || (c >= p.first && c <= p.second);
            // ASSERT stops at the first wrong unit, where EXPECT could report thousands.
            ASSERT_EQ(PossedeDrapeau(char16_t(c), classe.drapeau), attendu) << "U+" << std::hex << c;
        }
    }
}

TEST(UnicodeTableCaracteres, Latin1Exact)
{
    // Punctuation and word separators of ASCII and Latin-1 are pinned exactly.
    const std::u16string ponctuation = u"!\"'(),.:;?{}";
    // Square brackets and the hyphen are separators but not punctuation, hence two lists. U+0005
    // is a blank and still no word separator.
    std::u16string separateurs = u"\t\n\v\f\r\x0E\x11 !\"&'()*+,-./:;<=>?[\\]`{}\u00A0\u00AB\u00B4\u00BB";
    // Here c can be a char16_t, as the limit 0x100 is within its range. U+0000 is in neither list:
    // a string built from a literal stops before its terminator.
    for (char16_t c = 0; c < 0x100; ++c)
    {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << unsigned(c));
        EXPECT_EQ(PossedeDrapeau(c, kPonctuation), ponctuation.find(c) != std::u16string::npos);
        EXPECT_EQ(PossedeDrapeau(c, kSeparateurMot), separateurs.find(c) != std::u16string::npos);
    }
}

TEST(UnicodeTableCaracteres, FormesTypographiques)
{
    // Only the listed blanks, apostrophes and dashes fold; the space fold takes the blanks only.
    const std::u16string blancs =
        u"\x05\t\n\v\f\r\x11\u00A0\u1680\u180E\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007"
        u"\u2008\u2009\u200A\u202F\u205F\u3000";
    // Not the whole kApostrophe class: U+02BC, U+055A and U+FF07 carry that flag and yet do not
    // fold, and U+0027 is already the folded form.
    const std::u16string apostrophes = u"`\u00B4\u2018\u2019";
    const std::u16string tirets = u"\u058A\u05BE\u1806\u2010\u2011\u2012\u2013\u2014\u2015\u2053"
                                  u"\u2212\u2E17\u301C\u3030\u30A0\u30FB\uFE31\uFE32\uFE58\uFE63"
                                  u"\uFF0D\uFF65";
    for (unsigned u = 0; u < 0x10000; ++u)
    {
        const char16_t c = char16_t(u);
        // Starts from the unit itself, so a character outside the lists that folds to something
        // fails too.
        char16_t typo = c;
        char16_t espace = c;
        // A blank folds in both columns, an apostrophe or a dash in typo only. The three lists
        // share no character, so the order of the tests does not matter. U+2028 and U+2029 are
        // blanks by flag but are left out of the list and keep themselves.
        if (blancs.find(c) != std::u16string::npos)
            typo = espace = u' ';
        else if (apostrophes.find(c) != std::u16string::npos)
            typo = u'\'';
        else if (tirets.find(c) != std::u16string::npos)
            typo = u'-';
        ASSERT_EQ(unsigned(gInfoUniCaractere[c].formeTypographique), unsigned(typo)) << "U+" << std::hex << u;
        ASSERT_EQ(unsigned(gInfoUniCaractere[c].formeEspace), unsigned(espace)) << "U+" << std::hex << u;
    }
}

TEST(UnicodeTableCaracteres, ConsonneEstAlphabetiqueSansVoyelle)
{
    for (unsigned u = 0; u < 0x10000; ++u)
    {
        const char16_t c = char16_t(u);
        // Checks a relation between flags: U+4E00 is alphabetic and no vowel, so it is a
        // consonant; U+00E9 is a vowel, so it is not; U+00D8 is a vowel without being alphabetic
        // and is not one either.
        const bool attendu = PossedeDrapeau(c, kAlphabetique) && !PossedeDrapeau(c, kVoyelle);
        ASSERT_EQ(PossedeDrapeau(c, kConsonne), attendu) << "U+" << std::hex << u;
        ASSERT_EQ(gInfoUniCaractere[c].drapeaux[7], 0) << "U+" << std::hex << u;
    }
}

namespace
{

const typDecompositionUniCaractere* Decomposition(char16_t c)
{
    const auto* fin = gTableauDecomposition + gTailleTableauDecomposition;
    // Needs the table in ascending order of code, which UnicodeTableDecomposition checks; out of
    // order, an entry that exists could be reported as absent.
    const auto* p =
        std::lower_bound(gTableauDecomposition, fin, c,
                         [](const typDecompositionUniCaractere& e, char16_t v) { return e.code < v; });
    // lower_bound gives the first code not below c, which may be another character's entry or the
    // end; the end is tested first because it cannot be read.
    return (p != fin && p->code == c) ? p : nullptr;
}

const typCompositionUniCaractere* Composition(char16_t a, char16_t b)
{
    const auto* fin = gTableauComposition + gTailleTableauComposition;
    // A plain scan, so this lookup does not depend on the order that UnicodeTableComposition
    // checks.
    for (const auto* p = gTableauComposition; p != fin; ++p)
        if (p->premier == a && p->second == b)
            return p;
    return nullptr;
}

std::u16string ListeExpansion(std::uint16_t debut)
{
    std::u16string liste;
    // The lists lie in one array, each closed by a 0, and debut is where one begins. A debut of 0
    // gives an empty list, since element 0 is itself 0.
    for (std::uint16_t i = debut; gListesCaracteresInfoExpansion[i] != 0; ++i)
        liste += gListesCaracteresInfoExpansion[i];
    return liste;
}

} // namespace

TEST(UnicodeTableDecomposition, Entrees)
{
    struct Ligne
    {
        char16_t code;
        // The two decomposition slots. A character without decomposition has itself in both, and a
        // singleton has its target in both: U+212B gives U+00C5 twice.
        char16_t a, b;
        int classe;
        // The NFC quick check value: Y for yes, N for no, M for maybe, which marks characters that
        // can compose with what comes before.
        char qc;
        const char* pourquoi;
    };
    // U+FA6C decomposes to one character outside the BMP, so its two slots hold a surrogate pair
    // and not two characters.
    const Ligne lignes[] = {
        {0x00E9, u'e', 0x0301, 0, 'Y', "canonical pair"},
        {0x0301, 0x0301, 0x0301, 230, 'M', "mark that composes"},
        {0x0316, 0x0316, 0x0316, 220, 'Y', "mark below"},
        {0x212B, 0x00C5, 0x00C5, 0, 'N', "singleton"},
        {0x0958, 0x0915, 0x093C, 0, 'N', "composition exclusion"},
        {0x0344, 0x0308, 0x0301, 230, 'N', "non-starter decomposition"},
        {0x00BD, 0x00BD, 0x00BD, 0, 'Y', "compatibility mappings are not used"},
        {0xAC00, 0xAC00, 0xAC00, 0, 'Y', "Hangul syllables have none"},
        {0x1161, 0x1161, 0x1161, 0, 'M', "Hangul vowel jamo"},
        {0xFA6C, 0xD850, 0xDEEE, 0, 'N', "CJK compatibility ideograph outside the BMP"},
    };
    for (const Ligne& l : lignes)
    {
        SCOPED_TRACE(l.pourquoi);
        const auto* e = Decomposition(l.code);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(unsigned(e->decomposition[0]), unsigned(l.a));
        EXPECT_EQ(unsigned(e->decomposition[1]), unsigned(l.b));
        EXPECT_EQ(e->classeCombinatoire, l.classe);
        EXPECT_EQ(e->verificationRapide, l.qc);
    }
    EXPECT_EQ(Decomposition(0x5B57), nullptr) << "range interiors are not listed";
    EXPECT_EQ(Decomposition(0xA7AA), nullptr) << "later characters are absent";
    EXPECT_EQ(unsigned(gInfoUniCaractere[0xFA6C].sansAccent), 0xFA6Cu);
    // Strictly ascending, so no code appears twice; the binary search in Decomposition relies on
    // it.
    for (int i = 1; i < gTailleTableauDecomposition; ++i)
        ASSERT_LT(gTableauDecomposition[i - 1].code, gTableauDecomposition[i].code);
}

TEST(UnicodeTableComposition, Entrees)
{
    struct Ligne
    {
        char16_t a, b, compose;
        int exclu;
    };
    // exclu is 1 for pairs that are listed but must not be composed: a singleton, stored as its
    // target twice, a composition exclusion and a non-starter decomposition. Without it U+00C5
    // U+00C5 would turn into U+212B. A letter with two marks is reached in steps: U+1EA1, already
    // composed, with U+0302 gives U+1EAD.
    const Ligne lignes[] = {
        {u'e', 0x0301, 0x00E9, 0},   {u'A', 0x030A, 0x00C5, 0},   {0x00C5, 0x00C5, 0x212B, 1},
        {0x0915, 0x093C, 0x0958, 1}, {0x0308, 0x0301, 0x0344, 1}, {0x1EA1, 0x0302, 0x1EAD, 0},
    };
    for (const Ligne& l : lignes)
    {
        SCOPED_TRACE(testing::Message() << std::hex << unsigned(l.a) << " " << unsigned(l.b));
        const auto* e = Composition(l.a, l.b);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(unsigned(e->compose), unsigned(l.compose));
        EXPECT_EQ(e->exclu, l.exclu);
    }
    for (int i = 1; i < gTailleTableauComposition; ++i)
    {
        const auto& p = gTableauComposition[i - 1];
        const auto& s = gTableauComposition[i];
        // Ordered by first unit, then by second, and strictly, so a pair cannot be listed twice.
        ASSERT_TRUE(p.premier < s.premier || (p.premier == s.premier && p.second < s.second));
    }
}

TEST(UnicodeListesEquivalences, AccentsEtCasses)
{
    const int k = UniCaractere::_TrouveInfoExpansion(u'k');
    // -1 means no entry; the index is used on the next line, so the test has to stop here in that
    // case.
    ASSERT_GE(k, 0);
    EXPECT_EQ(ListeExpansion(gInfoExpansionUniCaractere[k].debutCasses), u"K\u212A");

    const int e = UniCaractere::_TrouveInfoExpansion(u'e');
    ASSERT_GE(e, 0);
    const std::u16string accents = ListeExpansion(gInfoExpansionUniCaractere[e].debutAccents);
    for (char16_t c : std::u16string(u"\u00E8\u00E9\u00EA\u00EB\u0113\u011B"))
        EXPECT_NE(accents.find(c), std::u16string::npos) << std::hex << unsigned(c);
    EXPECT_TRUE(std::is_sorted(accents.begin(), accents.end()));
    EXPECT_EQ(accents.find(u'e'), std::u16string::npos);

    const int a = UniCaractere::_TrouveInfoExpansion(u'a');
    ASSERT_GE(a, 0);
    // Exactly A: a missing 0 at the end would let the read run on into what follows.
    EXPECT_EQ(ListeExpansion(gInfoExpansionUniCaractere[a].debutCasses), u"A");

    // No entry for a unit without equivalents, nor at either end of the range, where a search is
    // most likely to step out of the table.
    EXPECT_EQ(UniCaractere::_TrouveInfoExpansion(u'1'), -1);
    EXPECT_EQ(UniCaractere::_TrouveInfoExpansion(0x0000), -1);
    EXPECT_EQ(UniCaractere::_TrouveInfoExpansion(0xFFFF), -1);
    EXPECT_EQ(gListesCaracteresInfoExpansion[0], 0);
}

TEST(UnicodeListesCourtes, Contenu)
{
    // Copies exactly n units, so the arrays need no terminator; the counts below must follow any
    // change to the lists.
    auto texte = [](const char16_t* d, int n) { return std::u16string(d, d + n); };
    EXPECT_EQ(texte(UniCaractere::sTiretsCourts, 4), u"\u2012\u2013\u2212\uFE32");
    EXPECT_EQ(texte(UniCaractere::sTiretsLongs, 8), u"\u2014\u2015\u2053\u301C\u3030\u30A0\uFE31\uFE58");
    EXPECT_EQ(texte(UniCaractere::sTraitsDUnion, 10),
              u"\u2010\u2011\u058A\u05BE\u1806\u2E17\u30FB\uFE63\uFF0D\uFF65");
    EXPECT_EQ(texte(UniCaractere::sEspacesInsecables, 3), u"\u2007\u2009\u202F");
    EXPECT_EQ(texte(UniCaractere::sEspaces, 13),
              u"\u1680\u180E\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2008\u200A\u205F\u3000");
    EXPECT_EQ(texte(UniCaractere::sFinsDeLigne, 3), u"\u0085\u2028\u2029");
    EXPECT_EQ(texte(UniCaractere::sSymbolesLatin1NonMac, UniCaractere::sNbSymbolesLatin1NonMac),
              u"\u00B2\u00B3\u00B9\u00BC\u00BD\u00BE\u00D7");

    // The lists folded for code pages, in their order, each with its own length.
    const std::u16string attendus[] = {
        texte(UniCaractere::sFinsDeLigne, 3),       texte(UniCaractere::sEspaces, 13),
        texte(UniCaractere::sEspacesInsecables, 3), texte(UniCaractere::sTraitsDUnion, 10),
        texte(UniCaractere::sTiretsLongs, 8),       texte(UniCaractere::sTiretsCourts, 4)};
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        // Index i must pair a list with its own length: 0 is the line ends with 3, 1 the spaces
        // with 13, and so on to 5, the short dashes with 4.
        EXPECT_EQ(texte(UniCaractere::sCarsARemplacer[i], UniCaractere::sNbCarsARemplacer[i]), attendus[i]);
    }
}

TEST(UnicodeListesCourtes, Tirets)
{
    // The same eight units as sTiretsLongs; the long and short classes must not overlap.
    for (char16_t c : std::u16string(u"\u2014\u2015\u2053\u301C\u3030\u30A0\uFE31\uFE58"))
    {
        EXPECT_TRUE(UniCaractere::EstTiretLong(c)) << std::hex << unsigned(c);
        EXPECT_FALSE(UniCaractere::EstTiretCourt(c)) << std::hex << unsigned(c);
    }
    for (char16_t c : std::u16string(u"\u2012\u2013\u2212\uFE32"))
    {
        EXPECT_TRUE(UniCaractere::EstTiretCourt(c)) << std::hex << unsigned(c);
        EXPECT_FALSE(UniCaractere::EstTiretLong(c)) << std::hex << unsigned(c);
    }
    for (char16_t c : std::u16string(u"-\u2010\u2011 a"))
    {
        EXPECT_FALSE(UniCaractere::EstTiretCourt(c)) << std::hex << unsigned(c);
        EXPECT_FALSE(UniCaractere::EstTiretLong(c)) << std::hex << unsigned(c);
    }
}

TEST(UnicodeLigatures, DecompositionLigature)
{
    struct Ligne
    {
        char16_t ligature;
        const char16_t* lettres;
    };
    // Sharp s splits into sz, not ss.
    const Ligne lignes[] = {
        {0x0152, u"OE"}, {0x0153, u"oe"}, {0x00C6, u"AE"}, {0x00E6, u"ae"}, {0x00DF, u"sz"}};
    for (const Ligne& l : lignes)
    {
        SCOPED_TRACE(unsigned(l.ligature));
        // Filled with # to show what is written: two letters and a terminator take three places,
        // so the fourth must still be #.
        char16_t tampon[4] = {u'#', u'#', u'#', u'#'};
        ASSERT_TRUE(UniCaractere::DecompositionLigature(l.ligature, tampon, 4));
        EXPECT_EQ(std::u16string(tampon), l.lettres);
        EXPECT_EQ(tampon[3], u'#');
    }

    // Exactly the room given: no terminator written past it.
    char16_t deux[3] = {u'#', u'#', u'#'};
    // With room for the two letters alone, both are written and there is no terminator, hence the
    // comparison by length.
    ASSERT_TRUE(UniCaractere::DecompositionLigature(0x0153, deux, 2));
    EXPECT_EQ(std::u16string(deux, 3), u"oe#");
    char16_t un[2] = {u'#', u'#'};
    // Room for one letter cuts the result to o and the call still returns true, so true does not
    // mean that the whole decomposition fitted.
    ASSERT_TRUE(UniCaractere::DecompositionLigature(0x0153, un, 1));
    EXPECT_EQ(std::u16string(un, 2), u"o#");

    char16_t rien[2] = {u'#', u'#'};
    // Refused characters leave the buffer untouched. U+FB01 and U+0133 are ligatures by shape but
    // are not among those that split.
    for (char16_t c : std::u16string(u"oO\uFB01\u0133e"))
    {
        EXPECT_FALSE(UniCaractere::DecompositionLigature(c, rien, 2)) << std::hex << unsigned(c);
        EXPECT_EQ(std::u16string(rien, 2), u"##");
    }
}

TEST(UnicodeLatin, EstCaractereLatin)
{
    struct Ligne
    {
        char16_t c;
        // Expected results with the second argument false, then true; in these rows true adds
        // characters and removes none.
        bool simple, etendu;
    };
    // Many rows sit on both sides of a limit: U+001F and U+0020, U+007F and U+0080, U+024F and
    // U+0250, U+1EFF and U+1F00, U+26FF and U+2700. The samples from U+0100 to U+024F and from
    // U+1E00 to U+1EFF count only in the extended form, while U+2000, U+0387 and U+3002 count in
    // both.
    const Ligne lignes[] = {
        {0x001F, false, false}, {0x0020, true, true},   {0x007F, true, true},   {0x0080, false, false},
        {0x009F, false, false}, {0x00A0, true, true},   {0x00FF, true, true},   {0x0100, false, true},
        {0x0101, false, true},  {0x024F, false, true},  {0x0250, false, false}, {0x1E00, false, true},
        {0x1EFF, false, true},  {0x1F00, false, false}, {0x2000, true, true},   {0x26FF, true, true},
        {0x2700, false, false}, {0x0387, true, true},   {0x3002, true, true},   {0x4E00, false, false},
        {0x0410, false, false},
    };
    for (const Ligne& l : lignes)
    {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << unsigned(l.c));
        EXPECT_EQ(UniCaractere::EstCaractereLatin(l.c, false), l.simple);
        EXPECT_EQ(UniCaractere::EstCaractereLatin(l.c, true), l.etendu);
    }
}
