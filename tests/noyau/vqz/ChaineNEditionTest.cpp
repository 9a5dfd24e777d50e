// vqz::ChaineN: building, appending, positional editing and the table-driven transforms.

#include "core/vqz/ChaineN.h"
#include "core/vqz/ChaineN_p.h"
#include "core/vqz/Exceptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

using vqz::ChaineN;
using vqz::exceptions::IndexHorsBorne;

// Copies exactly Longueur() units, so an embedded zero stays in the result. A null pointer and an
// empty block both come out as an empty string, which is why tests that care about the difference
// look at the pointer or at DonneEtatStockage.
std::u16string Texte(const ChaineN& c)
{
    return c.PreteUniCString() ? std::u16string(c.PreteUniCString(), c.Longueur()) : std::u16string();
}

// Callers pass a literal, so t is a temporary that dies at the end of their statement. The tests
// go on reading the returned string after that, so it must not point into the buffer of t.
ChaineN N(const std::u16string& t)
{
    return ChaineN(t.data(), t.size(), true);
}

// One row of a table. The string is built by a callable rather than stored, so the work happens
// inside the loop, after SCOPED_TRACE has named the row, and a throw or a failure is reported
// under that name.
struct CasEdition
{
    const char* nom;
    std::function<ChaineN()> fait;
    std::u16string attendu;
};

TEST(ChaineNEdition, ConstructionEtAjouts)
{
    // In the UTF-16 row the length 5 is given because the bytes contain zeros; two whole units are
    // decoded and the fifth byte is dropped. The DepuisFin calls count their start from the end:
    // on "abcdef", RemplaceDepuisFin(2, 1, '-') starts at 6 - 2 = 4 and replaces 'e', and
    // EnleveDepuisFin(3, 2) starts at 3 and removes "de".
    const CasEdition cas[] = {
        {"une unite", [] { return ChaineN(u'x'); }, u"x"},
        {"octets UTF-8", [] { return ChaineN("\xC3\xA9t\xC3\xA9", ChaineN::kCodageUTF8); }, u"\u00E9t\u00E9"},
        {"octets avec longueur", [] { return ChaineN("abcdef", ChaineN::kCodageMacRoman, 3); }, u"abc"},
        {"std::string UTF-16 impaire",
         [] { return ChaineN(std::string("a\0b\0c", 5), ChaineN::kCodageUTF16LE); }, u"ab"},
        {"AjouteFin n copies", [] { return N(u"a").AjouteFin(u'-', 3); }, u"a---"},
        {"AjouteDebut octets",
         []
         {
             // The literal is cut in two because a hexadecimal escape takes every hex digit that
             // follows: joined, the 'b' of "but" would become part of \xE9.
             return N(u"fin").AjouteDebut("d\xE9"
                                          "but ",
                                          ChaineN::kCodageWinLatin1);
         },
         u"d\u00E9but fin"},
        {"AjouteDebut chaine", [] { return N(u"b").AjouteDebut(N(u"a")); }, u"ab"},
        {"ajout a soi-meme",
         []
         {
             ChaineN s = N(u"ab");
             s.AjouteFin(u'c');
             // Source and destination are the same object. The three units to append have to be
             // those present before the call, even if the block is moved or its length updated
             // while it grows.
             return s.AjouteFin(s);
         },
         u"abcabc"},
        {"ajout de ses propres unites",
         []
         {
             ChaineN s = N(u"abcd");
             s.AjouteFin(u'e');
             // The pointer aims at the 'c' inside the block being edited. Prepending shifts
             // "abcde" two places to the right, so the two source units must be read as they were
             // before the shift, or the prefix would not be "cd".
             return s.AjouteDebut(s.PreteUniCString() + 2, 2);
         },
         u"cdabcde"},
        {"Mets octets sur une chaine partagee",
         []
         {
             ChaineN s = N(u"ancien");
             ChaineN t(s);
             // t starts as a copy of s, so new content of another length must replace it without
             // relying on the old block. Only t is returned: the row checks the new text, not what
             // s holds afterwards.
             return t.Mets("neuf", ChaineN::kCodageUTF8);
         },
         u"neuf"},
        {"operator+", [] { return N(u"a") + N(u"b") + N(u"c"); }, u"abc"},
        {"Joindre vector",
         [] {
             // The receiver is the separator. It goes between elements only, so three elements
             // take two separators and none appears at either end.
             return N(u", ").Joindre(std::vector<ChaineN>{N(u"a"), N(u"b"), N(u"c")});
         },
         u"a, b, c"},
        {"Joindre ListeT",
         []
         {
             vqz::ListeT<ChaineN> l;
             l.Ajoute(N(u"x"));
             l.Ajoute(N(u"y"));
             return N(u"+").Joindre(l);
         },
         u"x+y"},
        {"Joindre ListeC",
         []
         {
             vqz::ListeC<ChaineN> l;
             l.Ajoute(N(u"x"));
             l.Ajoute(N(u"y"));
             return N(u"/").Joindre(l);
         },
         u"x/y"},
        {"Remplace intervalle plus court", [] { return N(u"abcdef").Remplace(1, 3, N(u"X")); }, u"aXef"},
        {"Remplace intervalle plus long", [] { return N(u"abcdef").Remplace(1, 1, N(u"XYZ")); }, u"aXYZcdef"},
        {"Remplace une unite", [] { return N(u"abc").Remplace(3, 0, u'd'); }, u"abcd"},
        {"RemplaceDepuisFin", [] { return N(u"abcdef").RemplaceDepuisFin(2, 1, u'-'); }, u"abcd-f"},
        {"RemplaceFin", [] { return N(u"abcdef").RemplaceFin(2, N(u"XY")); }, u"abcdXY"},
        {"EnleveIntervalle", [] { return N(u"abcdef").EnleveIntervalle(1, 2); }, u"adef"},
        {"EnleveDepuisFin", [] { return N(u"abcdef").EnleveDepuisFin(3, 2); }, u"abcf"},
        {"EnleveDebut", [] { return N(u"abcdef").EnleveDebut(2); }, u"cdef"},
        {"EnleveFin", [] { return N(u"abcdef").EnleveFin(2); }, u"abcd"},
        {"MetsCarAIndex", [] { return N(u"abc").MetsCarAIndex(u'B', 1); }, u"aBc"},
        {"SousChaine", [] { return N(u"abcdef").SousChaine(2, 3); }, u"cde"},
        {"SousChaine jusqu'a la fin", [] { return N(u"abcdef").SousChaine(4); }, u"ef"},
    };
    for (const auto& c : cas)
    {
        SCOPED_TRACE(c.nom);
        ChaineN const r = c.fait();
        EXPECT_EQ(Texte(r), c.attendu);
        // Has to be an ASSERT: the terminator check below indexes this pointer. It also catches a
        // null string that Texte would have turned into an empty one.
        ASSERT_NE(r.PreteUniCString(), nullptr);
        // The unit after the last one is read only for dynamic storage, the one kind for which
        // this test requires a terminating zero.
        if (vqz::DonneEtatStockage(r).type == vqz::EtatStockageChaineN::kDynamique)
        {
            EXPECT_EQ(r.PreteUniCString()[r.Longueur()], 0);
        }
    }
}

TEST(ChaineNEdition, LesJumeauxConstantsLaissentLOriginal)
{
    // The const object selects the const overloads, which return an edited string and leave the
    // receiver alone. The last comparison would fail if one of the four calls had written into the
    // block of a.
    ChaineN const a = N(u"abc");
    EXPECT_EQ(Texte(a.AjouteFin(u'd')), u"abcd");
    EXPECT_EQ(Texte(a.Remplace(0, 1, u'X')), u"Xbc");
    EXPECT_EQ(Texte(a.Majusculise()), u"ABC");
    EXPECT_EQ(Texte(a.Inverse()), u"cba");
    EXPECT_EQ(Texte(a), u"abc");
}

TEST(ChaineNEdition, BornesDesEditions)
{
    // The start may equal the length, and the count may not exceed what remains after it. On
    // "abc", (2, 2) asks for two units where one is left. With ~0 as count, start + count wraps
    // round to 0, so a check on the sum would let it through. MetsCarAIndex is stricter: it needs
    // an existing unit, so index 3 is refused although Remplace(3, 0, ...) may append there.
    const std::function<void()> cas[] = {
        [] { N(u"abc").Remplace(4, 0, u'x'); },
        [] { N(u"abc").Remplace(2, 2, u'x'); },
        [] { N(u"abc").Remplace(1, ~std::uint64_t(0), u'x'); },
        [] { N(u"abc").EnleveIntervalle(3, 1); },
        [] { N(u"abc").EnleveIntervalle(4, 0); },
        [] { N(u"abc").EnleveFin(4); },
        [] { N(u"abc").RemplaceDepuisFin(4, 0, u'x'); },
        [] { N(u"abc").MetsCarAIndex(u'x', 3); },
        [] { (void)N(u"abc").SousChaine(2, 2); },
        [] { (void)N(u"abc").SousChaine(4); },
    };
    for (std::size_t i = 0; i < std::size(cas); ++i)
    {
        // These rows carry no name, so the index identifies the one that failed.
        SCOPED_TRACE(i);
        EXPECT_THROW(cas[i](), IndexHorsBorne);
    }
    ChaineN const a = N(u"abc");
    // The accepted side of the limits: a start equal to the length is valid with a count of zero.
    // An empty substring has null storage, and a substring covering the whole string keeps the
    // same block, which the pointer comparison shows.
    EXPECT_EQ(Texte(a.EnleveIntervalle(3, 0)), u"abc");
    EXPECT_EQ(vqz::DonneEtatStockage(a.SousChaine(3, 0)).type, vqz::EtatStockageChaineN::kNulle);
    EXPECT_EQ(a.SousChaine(0, 3).PreteUniCString(), a.PreteUniCString());
}

TEST(ChaineNEdition, MetsCarAIndexNeCopiePasUneUniteInchangee)
{
    ChaineN const a = N(u"abc");
    ChaineN b(a);
    // Writes the 'b' that is already there. Equal pointers afterwards show both that the copy
    // shares its block with a and that an unchanged write does not detach it.
    b.MetsCarAIndex(u'b', 1);
    EXPECT_EQ(a.PreteUniCString(), b.PreteUniCString());
}

TEST(ChaineNEdition, Transformations)
{
    // ConsolideBlancs turns a run of mixed blanks, or a lone tab between letters, into one space,
    // yet leaves a single final tab as it is. ConsolideBlancsMemeTypes merges only neighbours that
    // are the same character, so two spaces and two tabs become one of each. The one-unit rows
    // cover transforms that look at a neighbouring unit, where there is none to read.
    const CasEdition cas[] = {
        {"Majusculise", [] { return N(u"\u00E9t\u00E9 a").Majusculise(); }, u"\u00C9T\u00C9 A"},
        {"Minusculise", [] { return N(u"\u00C9T\u00C9").Minusculise(); }, u"\u00E9t\u00E9"},
        {"Desaccentue", [] { return N(u"\u00C9l\u00E8ve").Desaccentue(); }, u"Eleve"},
        {"MinusculiseSansAccent", [] { return N(u"\u00C9l\u00C8VE").MinusculiseSansAccent(); }, u"eleve"},
        {"MajusculisePremiereLettre", [] { return N(u"\u00E9cole").MajusculisePremiereLettre(); },
         u"\u00C9cole"},
        {"MinusculisePremiereLettre", [] { return N(u"ABC").MinusculisePremiereLettre(); }, u"aBC"},
        {"MinusculiseDeuxiemeLettre", [] { return N(u"ABC").MinusculiseDeuxiemeLettre(); }, u"AbC"},
        {"MinusculiseDeuxiemeLettre court", [] { return N(u"A").MinusculiseDeuxiemeLettre(); }, u"A"},
        {"Deligature", [] { return N(u"\u0153uvre \u00C6 stra\u00DFe").Deligature(); }, u"oeuvre AE strasze"},
        {"Ligature", [] { return N(u"oeuvre").Ligature(); }, u"\u0153uvre"},
        {"Ligature sz", [] { return N(u"Strasze").Ligature(); }, u"Stra\u00DFe"},
        {"Ligature au bord", [] { return N(u"o").Ligature(); }, u"o"},
        {"NettoieBlancs", [] { return N(u" \t a b \n").NettoieBlancs(); }, u"a b"},
        {"NettoieBlancs que des blancs", [] { return N(u" \t ").NettoieBlancs(); }, u""},
        {"EnleveCarNonAlpha", [] { return N(u"a1-b\u00E9!").EnleveCarNonAlpha(); }, u"ab\u00E9"},
        {"NormaliseApostrophe", [] { return N(u"l\u2019a l'b").NormaliseApostrophe(u'\''); }, u"l'a l'b"},
        {"NormaliseApostrophe une unite", [] { return N(u"\u2019").NormaliseApostrophe(u'\''); }, u"\u2019"},
        {"Inverse", [] { return N(u"abc").Inverse(); }, u"cba"},
        {"ConsolideBlancs", [] { return N(u"a \t b").ConsolideBlancs(); }, u"a b"},
        {"ConsolideBlancs un espace", [] { return N(u"a b").ConsolideBlancs(); }, u"a b"},
        {"ConsolideBlancs tab final", [] { return N(u"a\t").ConsolideBlancs(); }, u"a\t"},
        {"ConsolideBlancs tab seul", [] { return N(u"a\tb").ConsolideBlancs(); }, u"a b"},
        {"ConsolideBlancsMemeTypes", [] { return N(u"a  \t\tb \t").ConsolideBlancsMemeTypes(); },
         u"a \tb \t"},
    };
    for (const auto& c : cas)
    {
        SCOPED_TRACE(c.nom);
        // Compares text only, so the row made entirely of blanks accepts null storage as well as
        // an empty block.
        EXPECT_EQ(Texte(c.fait()), c.attendu);
    }
    // Nothing changes: the block is not copied.
    ChaineN const a = N(u"abc def");
    ChaineN b(a);
    // The text has no capital, no repeated or outer blank, no ligature and no pair to join, so
    // each of the five calls has nothing to do. As a keeps the original block alive, a copy made
    // by one of them would have to sit at another address.
    b.Minusculise().ConsolideBlancs().Ligature().Deligature().NettoieBlancs();
    EXPECT_EQ(a.PreteUniCString(), b.PreteUniCString());
}

} // namespace
