// Regular expressions on the toolkit string: matches, groups, positions, copies and moves,
// failed starts, empty and invalid patterns, and the string's ContientRegex.

#include "core/vqz/ExpressionReguliere.h"

#include "core/vqz/ChaineN.h"
#include "core/vqz/Exceptions.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

using vqz::ChaineN;
using vqz::ExpressionReguliere;

// The text ends at its first zero unit, so a case given through this helper can't contain U+0000.
ChaineN N(const char16_t* texte)
{
    return ChaineN(texte, true);
}

// Half open, so an empty match has debut equal to fin. The fields are signed because the
// expression answers -1 when there is no match.
struct Occurrence
{
    int debut;
    int fin;
    bool operator==(const Occurrence& o) const { return debut == o.debut && fin == o.fin; }
};

// GoogleTest finds this operator through the type's namespace and prints positions instead of raw
// bytes when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Occurrence& o)
{
    return os << "[" << o.debut << "," << o.fin << ")";
}

// Starts from the expression's current state, so Execute has to come first, and uses up the
// matches. The limit of 20 ends the loop should a search fail to move on after an empty match.
std::vector<Occurrence> Toutes(ExpressionReguliere& e)
{
    std::vector<Occurrence> r;
    while (e.Trouve() && r.size() < 20)
        r.push_back({e.DebutOccurrence(), e.FinOccurrence()});
    return r;
}

// Positions count UTF-16 units from the beginning of the text, even when debut isn't 0. An empty
// attendu means that nothing is found.
struct CasRecherche
{
    const char* nom;
    const char16_t* motif;
    const char16_t* texte;
    std::size_t debut;
    std::vector<Occurrence> attendu;
};

// Starting at 3 in "a1bb22ccc333" leaves out [1,2) but doesn't shift the others. A start equal to
// the length is valid and can still give an empty match, as "x?" does at 3. The empty pattern
// matches once before each unit and once at the end, so "ab" gives three. The emoji is two units,
// hence [1,3).
const CasRecherche kRecherches[] = {
    {"un_a_ou_plus", u"a+", u"baaac", 0, {{1, 4}}},
    {"plusieurs", u"[0-9]+", u"a1bb22ccc333", 0, {{1, 2}, {4, 6}, {9, 12}}},
    {"depuis_une_position", u"[0-9]+", u"a1bb22ccc333", 3, {{4, 6}, {9, 12}}},
    {"depuis_la_fin", u"x?", u"abc", 3, {{3, 3}}},
    {"sensible_a_la_casse", u"abc", u"ABC abc", 0, {{4, 7}}},
    {"hors_plan_de_base_en_unites", u"\U0001F600", u"a\U0001F600b", 0, {{1, 3}}},
    {"accents", u"\u00E9t\u00E9", u"l'\u00E9t\u00E9", 0, {{2, 5}}},
    {"motif_vide", u"", u"ab", 0, {{0, 0}, {1, 1}, {2, 2}}},
    {"texte_vide", u"a", u"", 0, {}},
    {"aucune", u"z", u"abc", 0, {}},
};

class RechercheRegex : public ::testing::TestWithParam<CasRecherche>
{
};

TEST_P(RechercheRegex, Occurrences)
{
    const CasRecherche& cas = GetParam();
    ExpressionReguliere e(N(cas.motif));
    const ChaineN texte = N(cas.texte);
    ASSERT_TRUE(e.Execute(texte, cas.debut));
    EXPECT_EQ(Toutes(e), cas.attendu);
    // Once used up, the search stays so and doesn't begin again from the start.
    EXPECT_FALSE(e.Trouve());

    // The string's search gives the same matches as (start, length) pairs.
    vqz::ListeC<vqz::Paire> liste;
    EXPECT_EQ(texte.ContientRegex(N(cas.motif), &liste, cas.debut), !cas.attendu.empty());
    std::vector<Occurrence> paires;
    vqz::ListeC<vqz::Paire>::Iterateur it(liste);
    // Avance comes before the first Objet. The list holds lengths, not ends: start 4 and length 2
    // become [4,6).
    while (it.Avance())
        paires.push_back({int(it.Objet().debut), int(it.Objet().debut + it.Objet().longueur)});
    EXPECT_EQ(paires, cas.attendu);
    // The list may be null when only the answer is wanted.
    EXPECT_EQ(texte.ContientRegex(N(cas.motif), nullptr, cas.debut), !cas.attendu.empty());
}

INSTANTIATE_TEST_SUITE_P(Cas, RechercheRegex, ::testing::ValuesIn(kRecherches),
                         [](const ::testing::TestParamInfo<CasRecherche>& i)
                         { return std::string(i.param.nom); });

TEST(ExpressionReguliere, Groupes)
{
    ExpressionReguliere e(N(u"(b)(c)?"));
    const ChaineN texte = N(u"ab");
    // The count covers the capturing groups without the whole match, and is known before any
    // Execute.
    EXPECT_EQ(e.NombreGroupes(), 2);
    ASSERT_TRUE(e.Execute(texte, 0));
    ASSERT_TRUE(e.Trouve());
    EXPECT_EQ(e.DebutOccurrence(), 1);
    EXPECT_EQ(e.FinOccurrence(), 2);
    EXPECT_EQ(e.DebutOccurrenceGroupe(1), 1);
    EXPECT_EQ(e.FinOccurrenceGroupe(1), 2);
    // The optional group took no part in the match, which gives -1 and not an empty range.
    EXPECT_EQ(e.DebutOccurrenceGroupe(2), -1);
    EXPECT_EQ(e.FinOccurrenceGroupe(2), -1);
    EXPECT_EQ(e.DebutOccurrenceGroupe(0), 1); // the whole match
    EXPECT_EQ(e.DebutOccurrenceGroupe(3), -1);
    // Narrowed to int, this number would become -1; it has to be answered like any group that
    // doesn't exist.
    EXPECT_EQ(e.FinOccurrenceGroupe(std::numeric_limits<std::size_t>::max()), -1);
    EXPECT_FALSE(e.Trouve());
    // A failed Trouve also drops the positions of the match before it.
    EXPECT_EQ(e.DebutOccurrence(), -1);
}

TEST(ExpressionReguliere, CorrespondanceALaPosition)
{
    ExpressionReguliere e(N(u"a"));
    const ChaineN texte = N(u"ba");
    ASSERT_TRUE(e.Execute(texte, 0));
    EXPECT_TRUE(e.TrouveALaPos(1));
    EXPECT_EQ(e.DebutOccurrence(), 1);
    // The match has to begin exactly at the position: the 'a' at 1 isn't looked for from 0. A
    // position past the end, such as 3 in a text of 2, answers false as well.
    EXPECT_FALSE(e.TrouveALaPos(0));
    EXPECT_FALSE(e.TrouveALaPos(3));

    // A match at the position need not reach the end of the text.
    ExpressionReguliere ab(N(u"ab"));
    const ChaineN abc = N(u"abc");
    ASSERT_TRUE(ab.Execute(abc, 0));
    EXPECT_TRUE(ab.TrouveALaPos(0));
}

// After a start beyond the text nothing is found, from 0 or elsewhere, until a start that works.
TEST(ExpressionReguliere, DebutAuDelaDuTexte)
{
    // This pattern matches the empty text anywhere, so a false below can only come from the
    // refused start.
    ExpressionReguliere e(N(u"a*"));
    const ChaineN texte = N(u"aa");
    EXPECT_FALSE(e.Execute(texte, 3));
    EXPECT_FALSE(e.Trouve());
    EXPECT_FALSE(e.TrouveALaPos(0));
    EXPECT_EQ(e.DebutOccurrence(), -1);
    EXPECT_EQ(e.FinOccurrence(), -1);
    EXPECT_EQ(e.DebutOccurrenceGroupe(0), -1);
    // The pattern is still there and has no groups, hence 0; an expression that has been moved
    // from answers -1.
    EXPECT_EQ(e.NombreGroupes(), 0);
    EXPECT_TRUE(e.Execute(texte, 1));
    ASSERT_TRUE(e.Trouve());
    EXPECT_EQ(e.DebutOccurrence(), 1);

    // The string's search from beyond its end: false, nothing appended.
    vqz::ListeC<vqz::Paire> liste;
    EXPECT_FALSE(texte.ContientRegex(N(u"a"), &liste, 3));
    EXPECT_TRUE(liste.EstVide());
    EXPECT_FALSE(texte.ContientRegex(e, &liste, 99));
    EXPECT_TRUE(liste.EstVide());
}

TEST(ExpressionReguliere, ListeDejaRemplie)
{
    vqz::ListeC<vqz::Paire> liste;
    liste.Ajoute(vqz::Paire{7, 1});
    // The answer is true although "abc" has no z: with a list given, it tells whether the list
    // holds anything afterwards, earlier entries included. A caller who wants the result of this
    // search alone passes an empty list.
    EXPECT_TRUE(N(u"abc").ContientRegex(N(u"z"), &liste, 0));
    EXPECT_EQ(liste.DonneNombre(), 1u);
}

TEST(ExpressionReguliere, MotifInvalide)
{
    for (const char16_t* motif : {u"(a", u"[b", u"*", u"a{2,1}"})
    {
        SCOPED_TRACE(std::u16string(motif).size());
        // EXPECT_THROW would hide the object, and its two texts, both empty, are part of what is
        // checked.
        try
        {
            ExpressionReguliere e(N(motif));
            ADD_FAILURE() << "no exception";
        }
        catch (const vqz::exceptions::Exception& ex)
        {
            EXPECT_TRUE(QString(ex.Message()).isEmpty());
            EXPECT_TRUE(QString(ex.Explication()).isEmpty());
        }
        // Given a string, ContientRegex compiles the pattern itself, so callers can meet the same
        // exception there.
        EXPECT_THROW(N(u"abc").ContientRegex(N(motif)), vqz::exceptions::Exception);
    }
}

TEST(ExpressionReguliere, MotifNulOuEmprunte)
{
    // The null string is the empty pattern; a borrowed pattern may go once compiled.
    ExpressionReguliere vide{ChaineN()};
    const ChaineN texte = N(u"x");
    ASSERT_TRUE(vide.Execute(texte, 0));
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(Toutes(vide), (std::vector<Occurrence>{{0, 0}, {1, 1}}));

    std::u16string motif = u"b+";
    auto e = std::make_unique<ExpressionReguliere>(ChaineN(motif.c_str(), false));
    // Overwrites the borrowed characters. The search below still follows "b+", so it no longer
    // reads them.
    motif.assign(u"zzzz");
    const ChaineN abbc = N(u"abbc");
    ASSERT_TRUE(e->Execute(abbc, 0));
    EXPECT_EQ(Toutes(*e), (std::vector<Occurrence>{{1, 3}}));

    // A null text is an empty one.
    const ChaineN nul;
    EXPECT_TRUE(e->Execute(nul, 0));
    EXPECT_FALSE(e->Trouve());
    // A null text has length 0: start 0 is its end and valid, start 1 lies beyond it.
    EXPECT_FALSE(e->Execute(nul, 1));
}

TEST(ExpressionReguliere, CopieEtDeplacement)
{
    ExpressionReguliere e(N(u"a+"));
    const ChaineN texte = N(u"baaac");
    ASSERT_TRUE(e.Execute(texte, 0));
    ASSERT_TRUE(e.Trouve());

    // A copy has the pattern but no text until its next Execute.
    ExpressionReguliere copie(e);
    EXPECT_FALSE(copie.Trouve());
    EXPECT_EQ(copie.DebutOccurrence(), -1);
    EXPECT_EQ(e.DebutOccurrence(), 1);
    ASSERT_TRUE(copie.Execute(texte, 0));
    EXPECT_EQ(Toutes(copie), (std::vector<Occurrence>{{1, 4}}));

    ExpressionReguliere autre(N(u"c"));
    autre = e;
    ASSERT_TRUE(autre.Execute(texte, 0));
    EXPECT_EQ(Toutes(autre), (std::vector<Occurrence>{{1, 4}}));
    // Assigning to itself must not release the pattern before it has been copied.
    autre = autre;
    ASSERT_TRUE(autre.Execute(texte, 0));
    EXPECT_TRUE(autre.Trouve());

    // A moved-from expression is empty: false and -1, never a crash.
    ExpressionReguliere deplacee(std::move(e));
    // Unlike a copy, a move takes along the search in progress, here the match [1,4).
    EXPECT_EQ(deplacee.DebutOccurrence(), 1);
    EXPECT_FALSE(e.Execute(texte, 0));
    EXPECT_FALSE(e.Trouve());
    EXPECT_FALSE(e.TrouveALaPos(0));
    EXPECT_EQ(e.DebutOccurrence(), -1);
    EXPECT_EQ(e.NombreGroupes(), -1);
    EXPECT_EQ(e.FinOccurrenceGroupe(1), -1);
    ExpressionReguliere copieDeVide(e);
    EXPECT_FALSE(copieDeVide.Execute(texte, 0));
    EXPECT_FALSE(texte.ContientRegex(e));

    ExpressionReguliere cible(N(u"z"));
    cible = std::move(deplacee);
    EXPECT_EQ(cible.FinOccurrence(), 4);
    // The temporary is a copy of the empty expression, so cible loses both its pattern and the
    // match it had just received.
    cible = ExpressionReguliere(e);
    EXPECT_FALSE(cible.Trouve());

    // The string's search leaves the caller's expression alone.
    ExpressionReguliere chiffres(N(u"[0-9]"));
    const ChaineN t2 = N(u"a1");
    ASSERT_TRUE(chiffres.Execute(t2, 0));
    EXPECT_TRUE(N(u"x9").ContientRegex(chiffres));
    ASSERT_TRUE(chiffres.Trouve());
    EXPECT_EQ(chiffres.DebutOccurrence(), 1);
}

} // namespace
