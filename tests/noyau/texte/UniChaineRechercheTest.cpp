// Search, whole words and separator tests of UniChaine.

#include "core/texte/UniChaine.h"

#include <gtest/gtest.h>

#include <QString>

#include <string>
#include <utility>
#include <vector>

namespace
{

using M = UniChaine::Malgray;

// Checks how UniChaine finds text, whole words and separators, and how it replaces whole words.
// Searches have an exact form and a tolerant one that takes flags for what to overlook, and the
// two differ in what they do to the position on a miss. This value is therefore put in the
// position before a search: if it is still there afterwards, the call wrote nothing. Positions
// count characters of the decoded text, not UTF-8 bytes.
constexpr unsigned kNonEcrit = 77777;
// -1 converted to unsigned, the largest value of the type. The exact searches store it when they
// find nothing, so a position must not be used as an index before the result is tested.
constexpr unsigned kMoinsUn = unsigned(-1);

// Hands the bytes straight to the constructor, so the accented rows also depend on it decoding
// UTF-8.
UniChaine U(char const* utf8)
{
    return UniChaine(utf8);
}

std::string S(UniChaine const& u)
{
    return QString(u).toStdString();
}

// Combining flags with | gives a plain integer, which does not convert back to the enumeration by
// itself. The tables keep that integer, and it is cast here just before the call.
M Avec(unsigned bits)
{
    return M(bits);
}

// Exact and tolerant Contient -----------------------------------------------------------------

struct CasContient
{
    char const* nom;
    char const* texte;
    char const* motif;
    // The first index where a match may begin. In "abcabc", "bc" from 2 skips the match at 1 and
    // gives 4; a start past the end finds nothing.
    unsigned debut;
    unsigned malgray; // kMalgrayAucun: the exact form
    bool trouve;
    // Holds kMoinsUn after an exact miss and kNonEcrit after a tolerant one, because the tolerant
    // form leaves the caller's variable alone.
    unsigned position; // what the position holds afterwards
};

// clang-format off
const std::vector<CasContient> kCasContient = {
    {"exact",                 "abcabc",          "bc",     0, 0, true, 1},
    {"exact_depuis",          "abcabc",          "bc",     2, 0, true, 4},
    {"exact_absent",          "abcabc",          "x",      0, 0, false, kMoinsUn},
    {"exact_debut_au_dela",   "abc",             "a",      9, 0, false, kMoinsUn},
    {"exact_casse_comptee",   "ABC",             "b",      0, 0, false, kMoinsUn},
    {"casse",                 "Le CAFÉ",         "café",   0, UniChaine::kMalgrayCasse, true, 3},
    {"accents",               "Le café chaud",   "cafe",   0, UniChaine::kMalgrayAccents, true, 3},
    {"accents_casse",         "ÉTÉ été",         "ete",    1, UniChaine::kMalgrayAccents | UniChaine::kMalgrayCasse, true, 4},
    {"typographie",           "dit l’ami",       "l'ami",  0, UniChaine::kMalgrayTypographie, true, 4},
    {"typographie_tiret",     "a—b",             "a-b",    0, UniChaine::kMalgrayTypographie, true, 0},
    {"espaces",               "a\u00A0b",        "a b",    0, UniChaine::kMalgrayEspaces, true, 0},
    {"espaces_sans_leur_bit", "a\tb",            "a b",    0, UniChaine::kMalgrayAccents, false, kNonEcrit},
    {"tolerant_plus_long",    "ab",              "abc",    0, UniChaine::kMalgrayAccents, false, kNonEcrit},
    {"tolerant_absent",       "abc",             "x",      0, UniChaine::kMalgrayCasse, false, kNonEcrit},
    // The ligature walk stops at the end of the text and gives the position found.
    {"ligature_dans_texte",   "le cœur",         "coeur",  0, UniChaine::kMalgrayLigatures, true, 3},
    {"ligature_dans_motif",   "le coeur bat",    "cœur",   0, UniChaine::kMalgrayLigatures, true, 3},
    {"ligature_au_milieu",    "un cœur ici",     "cœur",   0, UniChaine::kMalgrayLigatures, true, 3},
    {"ligature_casse",        "Le CŒUR",         "coeur",  0, UniChaine::kMalgrayLigatures | UniChaine::kMalgrayCasse, true, 3},
    {"ligature_en_fin",       "xcœ",             "coe",    0, UniChaine::kMalgrayLigatures, true, 1},
    {"ligature_borne",        "xco",             "coe",    0, UniChaine::kMalgrayLigatures, false, kNonEcrit},
    {"ligature_borne_lig",    "co",              "cœ",     0, UniChaine::kMalgrayLigatures, false, kNonEcrit},
    {"ligature_depuis",       "œil œil",         "oe",     1, UniChaine::kMalgrayLigatures, true, 4},
    {"ligature_motif_vide",   "abc",             "",       1, UniChaine::kMalgrayLigatures, true, 1},
};
// clang-format on

TEST(UniChaineRecherche, Contient)
{
    // With the ligature flag, lengths alone cannot rule out a match: "xcœ" contains "coe" at 1,
    // though two characters remain there for a pattern of three, because œ stands for o and e.
    // "xco" must fail, as the text ends before the e. Each flag covers its own kind of difference:
    // a tab does not match a space when just the accents flag is set.
    for (CasContient const& c : kCasContient)
    {
        SCOPED_TRACE(c.nom);
        // Set again for each row, so a position left by the previous row cannot pass for a result.
        unsigned position = kNonEcrit;
        // Zero selects the overload without flags rather than the tolerant one with none, since
        // their behaviour on a miss differs.
        bool const trouve = c.malgray == 0
                                ? U(c.texte).Contient(U(c.motif), &position, c.debut)
                                : U(c.texte).Contient(U(c.motif), &position, c.debut, Avec(c.malgray));
        EXPECT_EQ(trouve, c.trouve);
        EXPECT_EQ(position, c.position);
    }
}

// Searches for a single unit, with the same rule as the exact text form: a miss overwrites the
// position.
TEST(UniChaineRecherche, ContientUnite)
{
    unsigned position = kNonEcrit;
    UniChaine const t = U("abcabc");
    EXPECT_TRUE(t.Contient(u'c', &position));
    EXPECT_EQ(position, 2u);
    EXPECT_TRUE(t.Contient(u'c', &position, 3));
    EXPECT_EQ(position, 5u);
    // Starting exactly at the length, 6, is allowed and finds nothing.
    EXPECT_FALSE(t.Contient(u'c', &position, 6));
    EXPECT_EQ(position, kMoinsUn);
    // This start does not fit a signed 32-bit int. If it were narrowed to one it would turn
    // negative and could let the search begin inside the text.
    EXPECT_FALSE(t.Contient(u'a', &position, 4000000000u));
    // The position is optional.
    EXPECT_TRUE(t.Contient(u'a'));
}

// Searches backwards. The start is the last index where a match may begin, itself included: "b" in
// "abcabc" is found at 4 from 4, but at 1 from 3. A start of -1 means from the end.
TEST(UniChaineRecherche, TrouveDernier)
{
    struct Cas
    {
        char const* nom;
        char const* motif; // one unit: the unit form too
        int debut;
        int position;
    };
    // clang-format off
    const Cas cas[] = {
        {"depuis_la_fin", "b", -1, 4},
        {"avant_debut",   "b",  3, 1},
        {"sur_debut",     "b",  4, 4},
        {"absent",        "z", -1, -1},
    };
    // clang-format on
    UniChaine const t = U("abcabc");
    for (Cas const& c : cas)
    {
        SCOPED_TRACE(c.nom);
        // A value that no row expects, so a call that forgets to write the position fails. A miss
        // must store -1.
        int position = 1234;
        // The patterns are single ASCII characters, so the first byte is the whole unit and one
        // row can test both overloads.
        EXPECT_EQ(t.TrouveDernier(char16_t(c.motif[0]), &position, c.debut), c.position >= 0);
        EXPECT_EQ(position, c.position);
        position = 1234;
        EXPECT_EQ(t.TrouveDernier(U(c.motif), &position, c.debut), c.position >= 0);
        EXPECT_EQ(position, c.position);
    }
    int position = 0;
    // Without a start the search runs from the end and gives the later of the two matches.
    EXPECT_TRUE(t.TrouveDernier(U("bc"), &position));
    EXPECT_EQ(position, 4);
}

// Finds the first character of the text that belongs to the set, whatever the order inside the
// set: ";," lists the semicolon first, yet the comma at 7 wins over the semicolon at 17.
TEST(UniChaineRecherche, ContientUnCarDe)
{
    unsigned position = kNonEcrit;
    UniChaine const t = U("bonjour, le monde; oui");
    EXPECT_TRUE(t.ContientUnCarDe(U(";,"), &position));
    EXPECT_EQ(position, 7u);
    EXPECT_TRUE(t.ContientUnCarDe(U(";,"), &position, 8));
    EXPECT_EQ(position, 17u);
    // Put back because a miss here leaves the position untouched, unlike the exact Contient.
    position = kNonEcrit;
    EXPECT_FALSE(t.ContientUnCarDe(U(";,"), &position, 18));
    EXPECT_EQ(position, kNonEcrit);
    // An empty set has no member to match, so the answer is false, whereas an empty pattern is
    // found by the tolerant Contient.
    EXPECT_FALSE(t.ContientUnCarDe(U(""), &position));
    EXPECT_FALSE(t.ContientUnCarDe(U("o"), &position, 4000000000u));
}

// Whole words ---------------------------------------------------------------------------------

struct CasMot
{
    char const* nom;
    char const* texte;
    // May itself start or end with a separator, which then serves as the boundary on that side:
    // "-y" is a whole word in "x-y" although a letter stands before it.
    char const* mot;
    unsigned debut;
    unsigned malgray; // 0: the exact form
    bool trouve;
    // A true result does not always come with a position: the tolerant form accepts an empty word
    // and writes nothing, while the exact form refuses it and writes kMoinsUn.
    unsigned position;
};

// clang-format off
const std::vector<CasMot> kCasMot = {
    {"apres_un_faux_debut",    "camion ami",     "ami",    0, 0, true, 7},
    {"apres_apostrophe",       "l'ami",          "ami",    0, 0, true, 2},
    {"dans_un_mot",            "amical",         "ami",    0, 0, false, kMoinsUn},
    {"fin_dans_un_mot",        "tsunami",        "ami",    0, 0, false, kMoinsUn},
    {"depuis",                 "ami ami",        "ami",    1, 0, true, 4},
    {"ponctuation_autour",     "(ami), oui",     "ami",    0, 0, true, 1},
    {"mot_commence_separateur","x-y",            "-y",     0, 0, true, 1},
    {"mot_finit_separateur",   "ab-cd",          "ab-",    0, 0, true, 0},
    // An empty word is no word: not found, no endless search.
    {"mot_vide",               "un deux",        "",       0, 0, false, kMoinsUn},
    {"mot_vide_texte_vide",    "",               "",       0, 0, false, kMoinsUn},
    {"tolerant_casse",         "CAMION AMI",     "ami",    0, UniChaine::kMalgrayCasse, true, 7},
    {"tolerant_accents",       "un élève",       "eleve",  0, UniChaine::kMalgrayAccents, true, 3},
    {"tolerant_dans_un_mot",   "ÉLÈVES",         "eleve",  0, UniChaine::kMalgrayAccents | UniChaine::kMalgrayCasse, false, kNonEcrit},
    // The right side is looked at past the stretch matched, not past the word's length.
    {"ligature_cote_droit",    "le Cœur brisé",  "coeur",  0, UniChaine::kMalgrayLigatures | UniChaine::kMalgrayCasse, true, 3},
    {"ligature_cote_droit_2",  "le coeur bat",   "cœur",   0, UniChaine::kMalgrayLigatures, true, 3},
    {"ligature_pas_entier",    "les cœurs",      "coeur",  0, UniChaine::kMalgrayLigatures, false, kNonEcrit},
    {"tolerant_mot_vide",      "abc",            "",       0, UniChaine::kMalgrayCasse, true, kNonEcrit},
};
// clang-format on

TEST(UniChaineRechercheMots, ContientMotEntier)
{
    // A match inside a longer word must not end the search: in "camion ami" the one at 1 is
    // rejected and the one at 7 is returned. With ligatures the stretch matched can differ in
    // length from the word. "coeur" has five letters but covers four characters of "le Cœur
    // brisé", from 3 to 6, so the right side is the space at 7; adding five would look at the b.
    for (CasMot const& c : kCasMot)
    {
        SCOPED_TRACE(c.nom);
        unsigned position = kNonEcrit;
        bool const trouve = c.malgray == 0
                                ? U(c.texte).ContientMotEntier(U(c.mot), &position, c.debut)
                                : U(c.texte).ContientMotEntier(U(c.mot), &position, c.debut, Avec(c.malgray));
        EXPECT_EQ(trouve, c.trouve);
        EXPECT_EQ(position, c.position);
    }
}

// The three tests overlap without containing one another. A space separates words but not
// sentences, a full stop does both, and a line break ends a sentence without counting as a word
// separator.
TEST(UniChaineRechercheMots, Separateurs)
{
    struct Cas
    {
        char const* nom;
        char const* texte;
        // An index at or past the end gives false in the three tests, so a caller may look one
        // past the last character.
        unsigned index;
        bool mot;
        bool phrase;
        bool retour;
    };
    // clang-format off
    const Cas cas[] = {
        {"lettre",        "a b",       0, false, false, false},
        {"espace",        "a b",       1, true,  false, false},
        {"apostrophe",    "l'a",       1, true,  false, false},
        {"saut_ligne",    "a\nb",      1, false, true,  true},
        {"retour",        "a\rb",      1, false, true,  true},
        {"point",         "a.b",       1, true,  true,  false},
        {"interrogation", "a?",        1, true,  true,  false},
        {"sep_paragraphe","a\u2029",   1, false, true,  true},
        {"fin",           "ab",        2, false, false, false},
        {"loin",          "ab",        4000000000u, false, false, false},
    };
    // clang-format on
    for (Cas const& c : cas)
    {
        SCOPED_TRACE(c.nom);
        UniChaine const t = U(c.texte);
        EXPECT_EQ(t.AUnSeparateurDeMot(c.index), c.mot);
        EXPECT_EQ(t.AUnSeparateurDePhrase(c.index), c.phrase);
        EXPECT_EQ(t.AUnRetourDeChariot(c.index), c.retour);
    }
}

// The ellipsis is one character, so it sits at index 1 despite its three bytes in UTF-8.
TEST(UniChaineRechercheMots, SeparateursDePhrase)
{
    EXPECT_TRUE(U("a…").AUnSeparateurDePhrase(1));
    EXPECT_TRUE(U("a!").AUnSeparateurDePhrase(1));
    EXPECT_FALSE(U("a,").AUnSeparateurDePhrase(1));
}

// Positions are written from the end of the text backwards. "a b\nc d e" has spaces at 1, 5 and 7,
// so with room for two the result is 7 then 5, and the line break at 3 is not counted.
TEST(UniChaineRechercheMots, ContientUnSeparateurDeMot)
{
    struct Cas
    {
        char const* nom;
        char const* texte;
        // The limit on the positions written. With 0 nothing is stored, but the result still tells
        // whether a separator exists.
        unsigned maximum;
        bool resultat;
        std::vector<int> positions;
    };
    // clang-format off
    const Cas cas[] = {
        {"plus_que_le_maximum", "a b\nc d e", 2, true,  {7, 5}},
        {"juste_le_maximum",    "a b c",      2, true,  {3, 1}},
        {"moins",               "a b",        3, true,  {1}},
        {"aucun",               "abc\n",      3, false, {}},
        {"maximum_zero",        "a b",        0, true,  {}},
        {"vide",                "",           1, false, {}},
    };
    // clang-format on
    for (Cas const& c : cas)
    {
        SCOPED_TRACE(c.nom);
        // Four cells for limits of at most three leave a spare one in each row. Cells that still
        // hold -9 show that nothing was written past the positions found.
        std::vector<int> positions(4, -9);
        EXPECT_EQ(U(c.texte).ContientUnSeparateurDeMot(positions.data(), c.maximum), c.resultat);
        std::vector<int> attendu = c.positions;
        // Pads the expected list with the same marker, so one comparison checks both the positions
        // and the untouched cells.
        attendu.resize(4, -9);
        EXPECT_EQ(positions, attendu);
    }
}

// Looks for the first character missing from the text, in the order 0 to 9 then A to Z. Small
// letters count as capitals, and the answer is given as a capital: "0123abc" lacks 4 first.
TEST(UniChaineRechercheMots, PossedeCaractereAlphaNumeriqueAbsent)
{
    struct Cas
    {
        char const* texte;
        bool resultat;
        // Holds Z even when nothing is missing, the same value as when Z is the missing one, so
        // just the boolean tells the two cases apart.
        char manquant;
    };
    const Cas cas[] = {
        {"0123abc", true, '4'},
        {"", true, '0'},
        {"123456789", true, '0'},
        {"0123456789abcdefghijklmnopqrstuvwxy", true, 'Z'},
        {"0123456789abcdefghijklmnopqrstuvwxyz", false, 'Z'},
        {"9876543210ZYXWVUTSRQPONMLKJIHGFEDCBA", false, 'Z'},
        {"0123456789ABCDEFGHIJKLMNOPQRSTUVXYZ", true, 'W'},
    };
    for (Cas const& c : cas)
    {
        SCOPED_TRACE(c.texte);
        // A mark outside the characters searched, so an output left unwritten shows up.
        char manquant = '?';
        EXPECT_EQ(U(c.texte).PossedeCaractereAlphaNumeriqueAbsent(manquant), c.resultat);
        EXPECT_EQ(manquant, c.manquant);
    }
}

// Replacements driven by a search -------------------------------------------------------------

struct CasRemplace
{
    char const* nom;
    char const* texte;
    char const* ancien;
    // The inserted text is not searched again: replacing "ami" with "ami ami" ends after one pass
    // instead of growing without end.
    char const* nouveau;
    unsigned malgray;
    char const* resultat;
};

// clang-format off
const std::vector<CasRemplace> kCasRemplaceMot = {
    {"chaque_mot",          "ami camion ami",  "ami",  "copain", 0, "copain camion copain"},
    {"pas_dans_un_mot",     "amical ami",      "ami",  "X",      0, "amical X"},
    {"vers_vide",           "a b a",           "a",    "",       0, " b "},
    {"apostrophe",          "l'ami, l'amie",   "ami",  "AMI",    0, "l'AMI, l'amie"},
    {"nouveau_contient_mot","ami",             "ami",  "ami ami",0, "ami ami"},
    // An empty word replaces nothing.
    {"mot_vide",            "un deux",         "",     "X",      0, "un deux"},
};
// clang-format on

TEST(UniChaineRechercheRemplace, RemplaceMotEntier)
{
    // Whole words alone are replaced, so "amical" and "amie" keep their letters. Replacing with an
    // empty text leaves the surrounding separators: "a b a" without its a is " b " with both
    // spaces.
    for (CasRemplace const& c : kCasRemplaceMot)
    {
        SCOPED_TRACE(c.nom);
        UniChaine t = U(c.texte);
        // as_const selects the overload that returns a new string. It has to come first, because
        // the other one changes the object.
        EXPECT_EQ(S(std::as_const(t).RemplaceMotEntier(U(c.ancien), U(c.nouveau))), c.resultat);
        // Confirms that the constant form left its source alone, which also gives the next call
        // the original text to work on.
        EXPECT_EQ(S(t), c.texte);
        EXPECT_EQ(S(t.RemplaceMotEntier(U(c.ancien), U(c.nouveau))), c.resultat);
    }
}

} // namespace
