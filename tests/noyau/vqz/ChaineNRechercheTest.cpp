// vqz::ChaineN: comparison, search and replacement, exact and tolerant, and agreement with
// UniChaine where both have the operation.

#include "core/texte/UniChaine.h"
#include "core/vqz/ChaineN.h"
#include "core/vqz/Exceptions.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using vqz::ChaineN;
using M = ChaineN::Malgray;

// Compares, searches and rewrites short UTF-16 literals with ChaineN and checks the exact answers.
// Searches report through a position variable that successive assertions reuse, so the order of
// those assertions matters: some check that a failed search leaves the previous value in place.
// Two tables run each row through both ChaineN and UniChaine, casting one numeric flag value to
// each class's own type. Results are turned into std::u16string from pointer and length, which
// makes a null string and an empty one look the same, so the null cases are tested on ChaineN
// directly.
std::u16string Texte(const ChaineN& c)
{
    return c.PreteUniCString() ? std::u16string(c.PreteUniCString(), c.Longueur()) : std::u16string();
}

// The final true asks for a copy of the units, so the result does not depend on t, which is a
// temporary in most calls.
ChaineN N(const std::u16string& t)
{
    return ChaineN(t.data(), t.size(), true);
}

// Flags are combined with |; the tables hold the combination as unsigned and cast it back to M at
// the call.
constexpr M kLig = ChaineN::kMalgrayLigatures;
constexpr M kAcc = ChaineN::kMalgrayAccents;
constexpr M kCas = ChaineN::kMalgrayCasse;
constexpr M kTypo = ChaineN::kMalgrayTypographie;

TEST(ChaineNRecherche, ComparaisonOrdinaleEtNulle)
{
    ChaineN const nulle;
    ChaineN const videEmpruntee(u"", false);
    // Compare orders null before empty, yet == just below takes them as equal, so Compare() == 0
    // and == are not interchangeable.
    EXPECT_EQ(nulle.Compare(videEmpruntee), -1);
    EXPECT_EQ(videEmpruntee.Compare(nulle), 1);
    EXPECT_EQ(nulle.Compare(ChaineN()), 0);
    EXPECT_TRUE(nulle == videEmpruntee);
    EXPECT_EQ(N(u"abc").Compare(N(u"abd")), -1);
    EXPECT_EQ(N(u"abc").Compare(N(u"ab")), 1);
    EXPECT_EQ(N(u"ab").Compare(N(u"ab")), 0);
    EXPECT_TRUE(N(u"a") < N(u"b"));
    EXPECT_TRUE(N(u"b") >= N(u"b"));
    EXPECT_EQ(ChaineN().hash(), 0u);
    // Starting from 2, 'a' gives 0x20 ^ 0x61 = 0x41, then 'b' gives 0x410 ^ 0x62 = 0x472. The >>
    // 28 term brings back the four bits that a 32-bit shift by 4 drops; it is zero for so short a
    // text.
    EXPECT_EQ(N(u"ab").hash(), ((((2u << 4) ^ (2u >> 28) ^ u'a') << 4) ^ 0 ^ u'b'));
}

TEST(ChaineNRecherche, EgaliteTolerante)
{
    // Pairs of rows differ by one flag to show that each tolerance acts alone: the ligature flag
    // matches "oe" on either side but not "OE", which also needs the case flag.
    struct Cas
    {
        std::u16string a;
        std::u16string b;
        unsigned malgray;
        bool egal;
    } const cas[] = {
        {u"c\u0153ur", u"coeur", kLig, true},
        {u"c\u0153ur", u"COEUR", kLig | kCas, true},
        {u"c\u0153ur", u"COEUR", kLig, false},
        {u"coeur", u"c\u0153ur", kLig, true},
        {u"\u00C9t\u00E9", u"ete", kAcc | kCas, true},
        {u"\u00C9t\u00E9", u"ete", kAcc, false},
        {u"l\u2019ami", u"l'ami", kTypo, true},
        {u"stra\u00DFe", u"strasze", kLig, false},
        {u"abc", u"abcd", kCas, false},
        {u"", u"", 0, true},
    };
    for (const auto& c : cas)
    {
        SCOPED_TRACE(std::to_string(c.malgray));
        EXPECT_EQ(N(c.a).Egal(N(c.b), static_cast<M>(c.malgray)), c.egal);
        // The program-wide string agrees on the same tolerances.
        UniChaine const ua(c.a.c_str(), static_cast<int>(c.a.size()));
        UniChaine const ub(c.b.c_str(), static_cast<int>(c.b.size()));
        // The same number serves both classes, so a row can only pass while the two enumerations
        // give each flag the same value.
        EXPECT_EQ(ua.Egal(ub, static_cast<UniChaine::Malgray>(c.malgray)), c.egal);
    }
}

TEST(ChaineNRecherche, RecherchesEtPositions)
{
    std::uint64_t pos = 99;
    ChaineN const banane = N(u"banana");
    EXPECT_TRUE(banane.Contient(N(u"an"), &pos));
    EXPECT_EQ(pos, 1u);
    EXPECT_TRUE(banane.Contient(N(u"an"), &pos, 2));
    EXPECT_EQ(pos, 3u);
    // From index 4 only "na" is left. The failed search must not touch pos, which still holds 3
    // from the call before.
    EXPECT_FALSE(banane.Contient(N(u"an"), &pos, 4));
    EXPECT_EQ(pos, 3u);
    EXPECT_TRUE(banane.TrouveDernier(N(u"an"), &pos));
    EXPECT_EQ(pos, 3u);
    // For a backward search the index is where the scan starts: from 2, the match at 3 is out of
    // reach and the one at 1 is found.
    EXPECT_TRUE(banane.TrouveDernier(N(u"an"), &pos, 2));
    EXPECT_EQ(pos, 1u);
    EXPECT_FALSE(ChaineN().TrouveDernier(N(u"a"), &pos));
    EXPECT_TRUE(banane.Contient(u'n', &pos, 3));
    EXPECT_EQ(pos, 4u);
    EXPECT_TRUE(banane.TrouveDernier(u'b', &pos));
    EXPECT_EQ(pos, 0u);
    // The text has six units, so 5 is the last valid start for a backward search; 6 throws instead
    // of being clamped.
    EXPECT_THROW(banane.TrouveDernier(u'b', &pos, 6), vqz::exceptions::IndexHorsBorne);
    // Matches any one unit of the set: 'x' is absent and the first 'n' is at 2.
    EXPECT_TRUE(banane.ContientUnCarDe(N(u"xn"), &pos));
    EXPECT_EQ(pos, 2u);
    EXPECT_TRUE(banane.TrouveUnCarDeVersLArriere(N(u"bx"), &pos));
    EXPECT_EQ(pos, 0u);
    EXPECT_THROW(banane.TrouveUnCarDeVersLArriere(N(u"b"), &pos, 10), vqz::exceptions::IndexHorsBorne);
    EXPECT_TRUE(N(u"\u00C9COLE").Contient(N(u"col"), &pos, 0, kAcc | kCas));
    EXPECT_EQ(pos, 1u);
    // Positions count units of the searched text, so the ligature is one unit at 4 even though it
    // matches two units of the pattern.
    EXPECT_TRUE(N(u"une \u0153uvre").Contient(N(u"OEUVRE"), &pos, 0, kLig | kCas));
    EXPECT_EQ(pos, 4u);
    EXPECT_TRUE(ChaineN::Contient(u"abc", u'c', &pos));
    EXPECT_EQ(pos, 2u);
    // The static form with a length sees only the first 3 units. With length 2, in the last of
    // these calls, the 'c' at index 2 is out of sight.
    EXPECT_TRUE(ChaineN::Contient(u"abcabc", 3, u'B', &pos, 0, kCas));
    EXPECT_EQ(pos, 1u);
    EXPECT_FALSE(ChaineN::Contient(u"abcabc", 2, u'c', &pos));

    EXPECT_TRUE(banane.CommencePar(N(u"BAN"), kCas));
    EXPECT_TRUE(banane.TerminePar(N(u"ana")));
    EXPECT_FALSE(banane.TerminePar(N(u"xbanana")));
    // The suffix has five units but covers four in the text, so its start cannot be found by
    // subtracting lengths. The next line checks the opposite case, where the suffix is the shorter
    // one.
    EXPECT_TRUE(N(u"c\u0153ur s\u0153ur").TerminePar(N(u"soeur"), kLig));
    EXPECT_TRUE(N(u"soeur").TerminePar(N(u"s\u0153ur"), kLig));
    EXPECT_FALSE(banane.ContientALaPos(N(u"na"), 5));
    // A position past the end answers false here, whereas the backward searches throw.
    EXPECT_FALSE(banane.ContientALaPos(N(u"a"), 7));
    EXPECT_TRUE(banane.ContientALaPos(N(u"na"), 4));
    EXPECT_EQ(N(u"prefixe").LongueurPrefixeCommun(N(u"prefab")), 4u);
    // "action" and "lion" share "ion"; the units before it, 't' and 'l', differ.
    EXPECT_EQ(N(u"action").LongueurSuffixeCommun(N(u"lion")), 3u);
    EXPECT_EQ(ChaineN().LongueurPrefixeCommun(N(u"a")), 0u);
}

TEST(ChaineNRecherche, MotEntier)
{
    std::uint64_t pos = 99;
    // Both occurrences, at 1 and 3, touch other letters, so neither is a whole word.
    EXPECT_FALSE(N(u"banana").ContientMotEntier(N(u"an"), &pos));
    EXPECT_TRUE(N(u"l an ici").ContientMotEntier(N(u"an"), &pos));
    EXPECT_EQ(pos, 2u);
    pos = 99;
    // An empty word counts as found but gives no position: pos keeps the 99 set just before.
    EXPECT_TRUE(N(u"abc").ContientMotEntier(ChaineN(), &pos));
    EXPECT_EQ(pos, 99u);
    // The right side is taken after the span matched: "cœur" is four units for "coeur".
    EXPECT_TRUE(N(u"c\u0153ur x").ContientMotEntier(N(u"coeur"), &pos, 0, kLig));
    EXPECT_EQ(pos, 0u);
    // The unit after the matched span is 's', a letter, so the word goes on and the match is
    // refused.
    EXPECT_FALSE(N(u"c\u0153urs").ContientMotEntier(N(u"coeur"), &pos, 0, kLig));
}

TEST(ChaineNRecherche, Remplacements)
{
    // debut is where replacing starts; units before it are kept. With 2, "banana" keeps "ba" and
    // "nana" becomes "nono". An empty ancien inserts nouveau before each unit and at the end, and
    // "aaaa" gives "bb" because the scan resumes after the replaced span.
    struct Cas
    {
        const char* nom;
        std::u16string texte;
        std::u16string ancien;
        std::u16string nouveau;
        unsigned malgray;
        std::uint64_t debut;
        std::u16string attendu;
    } const cas[] = {
        {"plus long", u"banana", u"a", u"xyz", 0, 0, u"bxyznxyznxyz"},
        {"vide", u"banana", u"an", u"", 0, 0, u"ba"},
        {"ancien vide", u"ab", u"", u"-", 0, 0, u"-a-b-"},
        {"meme longueur", u"banana", u"an", u"AN", 0, 0, u"bANANa"},
        {"depuis une position", u"banana", u"a", u"o", 0, 2, u"banono"},
        {"sans chevauchement", u"aaaa", u"aa", u"b", 0, 0, u"bb"},
        {"casse", u"Banana", u"BAN", u"p", kCas, 0, u"pana"},
        // The span matched is replaced, not the pattern's length.
        {"ligature", u"c\u0153ur", u"oe", u"X", kLig, 0, u"cXur"},
        {"ligature dans le motif", u"coeur coeur", u"c\u0153ur", u"C", kLig, 0, u"C C"},
        {"rien trouve", u"abc", u"x", u"y", 0, 0, u"abc"},
    };
    for (const auto& c : cas)
    {
        SCOPED_TRACE(c.nom);
        ChaineN t = N(c.texte);
        t.Remplace(N(c.ancien), N(c.nouveau), static_cast<M>(c.malgray), c.debut);
        EXPECT_EQ(Texte(t), c.attendu);
    }
    // The start may not exceed the length: 7 is past the six units.
    EXPECT_THROW(N(u"banana").Remplace(N(u"a"), N(u"b"), ChaineN::kMalgrayAucun, 7),
                 vqz::exceptions::IndexHorsBorne);
    EXPECT_EQ(Texte(N(u"Abca").Remplace(u'a', u'x', kCas)), u"xbcx");
    // The replacement itself contains the word sought. Scanning must go on after the inserted
    // text, or it would match again without end.
    EXPECT_EQ(Texte(N(u"an banane an").RemplaceMotEntier(N(u"an"), N(u"an an"))), u"an an banane an an");
    // Unlike Remplace, an empty word changes nothing here.
    EXPECT_EQ(Texte(N(u"ab").RemplaceMotEntier(ChaineN(), N(u"x"))), u"ab");
}

TEST(ChaineNRecherche, CasseDuTexte)
{
    EXPECT_TRUE(N(u"abc \u00E9").EstToutEnMinuscules());
    EXPECT_FALSE(N(u"abC").EstToutEnMinuscules());
    EXPECT_TRUE(N(u"ABC").EstToutEnMajuscules());
    EXPECT_TRUE(N(u"ABCs").EstToutEnMajusculesSaufDerniereLettre());
    EXPECT_FALSE(N(u"AbCs").EstToutEnMajusculesSaufDerniereLettre());
    // One capital before the last letter is not enough, while "ABCs", with three, passes.
    EXPECT_FALSE(N(u"As").EstToutEnMajusculesSaufDerniereLettre());
    EXPECT_FALSE(ChaineN().EstToutEnMajusculesSaufDerniereLettre());
    EXPECT_TRUE(N(u"abC").ContientMajuscule());
    EXPECT_TRUE(N(u"\u00C9t\u00E9").CommenceParMajuscule());
    EXPECT_FALSE(ChaineN().CommenceParMajuscule());
}

TEST(ChaineNRecherche, RoutinesLibres)
{
    EXPECT_TRUE(vqz::UniCarEgalOption(u'\u00C9', u'e', ChaineN::kMalgrayAccents | ChaineN::kMalgrayCasse));
    EXPECT_FALSE(vqz::UniCarEgalOption(u'E', u'e', 0));
    EXPECT_FALSE(vqz::UniCarPtrEgalOption(u"ab", 0, 2, u"abc", 0, 3, 0));
    EXPECT_TRUE(vqz::UniCarPtrEgalOption(u"xAB", 1, 2, u"ab", 0, 2, ChaineN::kMalgrayCasse));
    std::uint64_t consommes = 0;
    // The ligature is compared with the start of the pattern, and consommes tells the caller how
    // far to advance: 2 of the six units.
    EXPECT_TRUE(vqz::DeligatureEgalOption(u'\u0153', u"OEuvre", 6, ChaineN::kMalgrayCasse, &consommes));
    EXPECT_EQ(consommes, 2u);
    EXPECT_FALSE(vqz::DeligatureEgalOption(u'\u0153', u"o", 1, 0, &consommes));
    EXPECT_FALSE(vqz::DeligatureEgalOption(u'a', u"ae", 2, 0, &consommes));
    EXPECT_TRUE(vqz::DeligatureEgalOptionPourJoker(u'\u0153', u"?&", 2, 0, &consommes, false));
    EXPECT_EQ(consommes, 2u);
    EXPECT_TRUE(vqz::DeligatureEgalOptionPourJoker(u'\u00E6', u"&", 1, 0, &consommes, true));
    EXPECT_EQ(consommes, 1u);
    EXPECT_FALSE(vqz::DeligatureEgalOptionPourJoker(u'\u0153', u"#", 1, 0, &consommes, false));
    // Only the 'o' is consumed; the '*' is left for the caller to handle.
    EXPECT_TRUE(vqz::DeligatureEgalOptionPourJoker(u'\u0153', u"o*", 2, 0, &consommes, false));
    EXPECT_EQ(consommes, 1u);
    EXPECT_EQ(vqz::HexAEntier(u'f'), 15);
    EXPECT_EQ(vqz::HexAEntier(u'B'), 11);
    EXPECT_EQ(vqz::HexAEntier(u'7'), 7);
    // A unit that is not a hexadecimal digit gives 0, the same as '0', so a caller must check the
    // digit first if the difference matters.
    EXPECT_EQ(vqz::HexAEntier(u'g'), 0);
}

// Where UniChaine has the same search, both strings answer alike.
TEST(ChaineNRecherche, AccordAvecUniChaine)
{
    // No expected result is stored: a row passes when both classes answer the same, found or not.
    struct Cas
    {
        std::u16string texte;
        std::u16string motif;
        unsigned malgray;
    } const cas[] = {
        {u"Le c\u0153ur de l'\u00E9t\u00E9", u"COEUR", kLig | kCas},
        {u"Le c\u0153ur de l'\u00E9t\u00E9", u"ete", kAcc},
        {u"Le c\u0153ur de l\u2019\u00E9t\u00E9", u"l'", kTypo},
        {u"banana", u"nan", 0},
        {u"banana", u"NAN", kCas},
        {u"banana", u"x", 0},
    };
    for (const auto& c : cas)
    {
        SCOPED_TRACE(std::to_string(c.malgray));
        std::uint64_t posN = 0;
        bool const trouveN = N(c.texte).Contient(N(c.motif), &posN, 0, static_cast<M>(c.malgray));
        UniChaine const texte(c.texte.c_str(), static_cast<int>(c.texte.size()));
        UniChaine const motif(c.motif.c_str(), static_cast<int>(c.motif.size()));
        unsigned posU = 0;
        bool const trouveU = texte.Contient(motif, &posU, 0, static_cast<UniChaine::Malgray>(c.malgray));
        EXPECT_EQ(trouveN, trouveU);
        // Positions mean something only after a match, so they are compared only when both
        // searches succeed.
        if (trouveN && trouveU)
        {
            EXPECT_EQ(posN, posU);
        }
    }
}

} // namespace
