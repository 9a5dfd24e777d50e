/*
 * Checks NFC composition of UTF-16 text, the list that maps composed positions back to source
 * positions, and the full decomposition of single units. Compose wraps vqz::ComposeNFC and gives
 * the text, the change flag and the mapping together; Hex turns texts into code units, so that a
 * failure shows differences that would look alike on screen. The last test goes through
 * vqz::ChaineN, where composing one string must not alter the strings or arrays that share its
 * text.
 */
#include "core/unicode/NormalisationNFC.h"
#include "core/unicode/TablesUnicode.h"
#include "core/vqz/ChaineN.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

struct Composition
{
    std::u16string resultat;
    // False when the text was already composed; resultat is then the source text.
    bool change;
    // Filled whether or not the text changed; both ends of a range are inclusive.
    std::vector<typRangeCorrespondance> correspondances;
};

Composition Compose(const std::u16string& texte)
{
    vqz::ListeT<typCodeEtPosition> unites;
    vqz::ListeT<typRangeCorrespondance> liste;
    Composition c;
    c.change = vqz::ComposeNFC(texte.data(), texte.size(), unites, &liste);
    if (c.change)
        for (unsigned long i = 0; i < unites.DonneNombre(); ++i)
            c.resultat.push_back(unites[i].unite);
    else
        c.resultat = texte;
    for (unsigned long i = 0; i < liste.DonneNombre(); ++i)
        c.correspondances.push_back(liste[i]);
    return c;
}

std::string Hex(const std::u16string& s)
{
    std::string r;
    char tampon[8];
    for (char16_t u : s)
    {
        snprintf(tampon, sizeof tampon, "%s%04X", r.empty() ? "" : " ", unsigned(u));
        r += tampon;
    }
    return r;
}

struct CasNFC
{
    const char* nom;
    std::u16string entree;
    std::u16string attendu;
};

// Marks are sorted by combining class: U+0323 (220) goes before U+0302 (230), so both orders of
// the two give U+1EAD. Marks of one class keep their order and the first one composes: a U+0301
// U+0300 gives U+00E1 U+0300. A mark of a lower class does not block: in a U+0316 U+0301, U+0316
// does not compose with a, yet U+0301 still reaches it. The jamos U+1100 U+1161 are expected to
// stay apart.
const CasNFC kCasNFC[] = {
    {"e_aigu_compose", u"e\u0301", u"\u00E9"},
    {"deja_compose", u"\u00E9t\u00E9", u"\u00E9t\u00E9"},
    {"angstrom_singleton", u"\u212B", u"\u00C5"},
    {"exclusion_devanagari", u"\u0958", u"\u0915\u093C"},
    {"point_avant_circonflexe", u"a\u0323\u0302", u"\u1EAD"},
    {"circonflexe_avant_point", u"a\u0302\u0323", u"\u1EAD"},
    {"marques_meme_classe_gardent_ordre", u"a\u0301\u0300", u"\u00E1\u0300"},
    {"marques_meme_classe_ordre_inverse", u"a\u0300\u0301", u"\u00E0\u0301"},
    {"debut_bloque_par_lettre", u"ab\u0301", u"ab\u0301"},
    {"marque_intercalee_non_composee", u"a\u0316\u0301", u"\u00E1\u0316"},
    {"deux_niveaux_de_decomposition", u"\u01D5", u"\u01D5"},
    {"recomposition_complete", u"U\u0308\u0304", u"\u01D5"},
    {"hangul_syllabe_inchangee", u"\uD55C\uAE00", u"\uD55C\uAE00"},
    {"hangul_jamos_non_composes", u"\u1100\u1161", u"\u1100\u1161"},
    {"ideogramme_inchange", u"\u4E2D\u6587", u"\u4E2D\u6587"},
    {"ideogramme_compatibilite", u"\uF900", u"\u8C48"},
    {"marque_seule_en_tete", u"\u0301a", u"\u0301a"},
    {"deux_starters_composent", u"\u0B47\u0B3E", u"\u0B4B"},
    {"ordre_canonique_sans_composition", u"x\u0301\u0316", u"x\u0316\u0301"},
    {"decomposition_puis_marque", u"\u00E9\u0323", u"\u1EB9\u0301"},
    {"cedille_et_aigu", u"C\u0301\u0327", u"\u1E08"},
    {"texte_vide", u"", u""},
};

class NormalisationNFC : public ::testing::TestWithParam<CasNFC>
{
};

TEST_P(NormalisationNFC, ComposeEnFormeC)
{
    const CasNFC& cas = GetParam();
    const Composition c = Compose(cas.entree);
    EXPECT_EQ(Hex(c.resultat), Hex(cas.attendu));
    // Every position of the composed text lies in exactly one entry, in order, and each entry's
    // source range lies inside the text.
    std::size_t suivant = 0;
    for (const auto& e : c.correspondances)
    {
        // finApres is inclusive, so the next entry must start at finApres + 1. A gap or an overlap
        // fails here; the check after the loop catches a missing tail, and an empty text has no
        // entry and ends at 0.
        EXPECT_EQ(e.debutApres, suivant);
        EXPECT_LE(e.debutApres, e.finApres);
        EXPECT_LE(e.debutAvant, e.finAvant);
        EXPECT_LT(e.finAvant, cas.entree.size());
        suivant = e.finApres + 1;
    }
    EXPECT_EQ(suivant, c.resultat.size());
}

INSTANTIATE_TEST_SUITE_P(Cas, NormalisationNFC, ::testing::ValuesIn(kCasNFC),
                         [](const ::testing::TestParamInfo<CasNFC>& i) { return std::string(i.param.nom); });

// The seven CJK compatibility ideographs whose decomposition lies outside the BMP become the
// surrogate pair of that ideograph, which is never composed back.
TEST(NormalisationNFC, IdeogrammesCompatibiliteHorsPlanDeBase)
{
    const struct
    {
        char16_t code;
        char32_t cible;
    } kCas[] = {{0xFA6C, 0x242EE}, {0xFACF, 0x2284A}, {0xFAD0, 0x22844}, {0xFAD1, 0x233D5},
                {0xFAD5, 0x25249}, {0xFAD6, 0x25CD0}, {0xFAD7, 0x27ED3}};
    for (const auto& cas : kCas)
    {
        SCOPED_TRACE(cas.code);
        // Surrogate split of the target: 0x242EE - 0x10000 is 0x142EE; its high bits give 0x50, so
        // 0xD850, and its low ten bits give 0x2EE, so 0xDEEE.
        const char32_t v = cas.cible - 0x10000;
        const std::u16string paire{char16_t(0xD800 + (v >> 10)), char16_t(0xDC00 + (v & 0x3FF))};
        const Composition c = Compose(std::u16string(1, cas.code));
        EXPECT_EQ(Hex(c.resultat), Hex(paire));
        EXPECT_EQ(Hex(Compose(paire).resultat), Hex(paire));
        ASSERT_EQ(c.correspondances.size(), 1u);
        EXPECT_EQ(c.correspondances[0].finApres, 1u);
        // Half a surrogate pair would be no character, so the unaccented form stays the ideograph
        // itself.
        EXPECT_EQ(gInfoUniCaractere[cas.code].sansAccent, cas.code);
    }
}

TEST(NormalisationNFC, CorrespondancesDuTexteDejaCompose)
{
    const Composition c = Compose(u"\u00E9");
    // The mapping is still given when nothing changes.
    EXPECT_FALSE(c.change);
    ASSERT_EQ(c.correspondances.size(), 1u);
    const typRangeCorrespondance e = c.correspondances[0];
    EXPECT_EQ(e.debutAvant, 0u);
    EXPECT_EQ(e.finAvant, 0u);
    EXPECT_EQ(e.debutApres, 0u);
    EXPECT_EQ(e.finApres, 0u);

    const Composition abc = Compose(u"abc");
    ASSERT_EQ(abc.correspondances.size(), 3u);
    EXPECT_EQ(abc.correspondances[2].debutAvant, 2u);
    EXPECT_EQ(abc.correspondances[2].debutApres, 2u);
}

TEST(NormalisationNFC, CorrespondancesDesUnitesComposees)
{
    struct Attendu
    {
        std::u16string texte;
        // Each entry is debutAvant, finAvant, debutApres, finApres.
        std::vector<std::array<std::uint32_t, 4>> entrees;
    };
    // Units that are composed or reordered together share one entry: in the first row three units
    // become two, with no finer split. In the second, e and its mark, 1 to 2, become position 1,
    // which moves y from 3 to 2. U+0958 goes the other way: one unit gives positions 0 and 1, so z
    // moves from 1 to 2.
    const Attendu kCas[] = {
        {u"a\u0316\u0301", {{0, 2, 0, 1}}},
        {u"xe\u0301y", {{0, 0, 0, 0}, {1, 2, 1, 1}, {3, 3, 2, 2}}},
        {u"\u0958z", {{0, 0, 0, 1}, {1, 1, 2, 2}}},
        {u"\u212B", {{0, 0, 0, 0}}},
    };
    for (const auto& cas : kCas)
    {
        SCOPED_TRACE(Hex(cas.texte));
        const Composition c = Compose(cas.texte);
        ASSERT_EQ(c.correspondances.size(), cas.entrees.size());
        for (std::size_t i = 0; i < cas.entrees.size(); ++i)
        {
            const typRangeCorrespondance& e = c.correspondances[i];
            // The extra parentheses keep the macro from splitting its argument at the commas in
            // the braces.
            EXPECT_EQ((std::array<std::uint32_t, 4>{e.debutAvant, e.finAvant, e.debutApres, e.finApres}),
                      cas.entrees[i]);
        }
    }
}

TEST(NormalisationNFC, DecompositionComplete)
{
    // Decomposition goes on until nothing splits: U+01D5 gives U+00DC and U+0304, then U+00DC
    // gives U and U+0308. A Hangul syllable, a plain letter and a lone surrogate give themselves.
    const struct
    {
        char16_t unite;
        std::u16string attendu;
    } kCas[] = {
        {0x01D5, u"U\u0308\u0304"}, {0x00E9, u"e\u0301"}, {u'a', u"a"},
        {0x212B, u"A\u030A"},       {0xAC00, u"\uAC00"},  {0xD800, std::u16string(1, char16_t(0xD800))}};
    for (const auto& cas : kCas)
    {
        SCOPED_TRACE(int(cas.unite));
        vqz::ListeC<char16_t> liste;
        vqz::RetourneListeEquivalentsFinaux(cas.unite, &liste);
        std::u16string obtenu;
        vqz::ListeC<char16_t>::Iterateur it(liste);
        // The iterator starts before the first item, so Avance comes before each Objet.
        while (it.Avance())
            obtenu.push_back(it.Objet());
        EXPECT_EQ(Hex(obtenu), Hex(cas.attendu));
    }
    EXPECT_EQ(vqz::TrouvePositionDecomposition(0xE000 + 0x100), -1); // private use: not listed
    const int i = vqz::TrouvePositionDecomposition(0x00E9);
    ASSERT_GE(i, 0);
    EXPECT_EQ(gTableauDecomposition[i].code, 0x00E9);
    // U+0000 is listed first, so 0 is a found position and only a negative value means absent.
    EXPECT_EQ(vqz::TrouvePositionDecomposition(0x0000), 0);
}

// The toolkit string composes in place; its constant form gives a composed copy; copies that
// shared the text and borrowed texts are left as they were.
std::u16string Unites(const vqz::ChaineN& c)
{
    // A null string lends a null pointer, from which a std::u16string must not be built.
    return c.PreteUniCString() ? std::u16string(c.PreteUniCString(), c.Longueur()) : std::u16string();
}

TEST(NormalisationNFC, ChaineN)
{
    const char16_t decompose[] = u"cafe\u0301";
    // false makes the string borrow the array instead of copying it; partagee then has the same
    // text, so composing empruntee must give it a text of its own.
    vqz::ChaineN empruntee(decompose, false);
    const vqz::ChaineN partagee(empruntee);
    vqz::ListeT<typRangeCorrespondance> liste;
    empruntee.NormaliseNFC(&liste);
    EXPECT_EQ(Hex(Unites(empruntee)), Hex(u"caf\u00E9"));
    EXPECT_EQ(partagee.Longueur(), 5u);
    EXPECT_EQ(decompose[4], u'\u0301');
    ASSERT_EQ(liste.DonneNombre(), 4u);
    // Four composed positions for five units: the last entry maps position 3 to the source range 3
    // to 4.
    EXPECT_EQ(liste[3].debutAvant, 3u);
    EXPECT_EQ(liste[3].finAvant, 4u);
    EXPECT_EQ(liste[3].debutApres, 3u);
    EXPECT_EQ(liste[3].finApres, 3u);

    const vqz::ChaineN constante(u"A\u030A", true);
    const vqz::ChaineN composee = constante.NormaliseNFC();
    EXPECT_EQ(Hex(Unites(composee)), Hex(u"\u00C5"));
    EXPECT_EQ(constante.Longueur(), 2u);

    // Already composed: the borrowed text is kept as it is, without a copy.
    const char16_t dejaCompose[] = u"\u00E9t\u00E9";
    vqz::ChaineN intacte(dejaCompose, false);
    intacte.NormaliseNFC();
    EXPECT_EQ(intacte.PreteUniCString(), dejaCompose);

    vqz::ChaineN nulle;
    nulle.NormaliseNFC(&liste);
    // A null string stays null rather than becoming empty.
    EXPECT_EQ(nulle.PreteUniCString(), nullptr);
}

} // namespace
