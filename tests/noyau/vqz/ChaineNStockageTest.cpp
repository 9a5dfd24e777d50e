// vqz::ChaineN storage: borrowing, sharing, copy-on-write, growth and the atomic counts.

#include "core/vqz/ChaineN.h"
#include "core/vqz/ChaineN_p.h"
#include "core/vqz/Exceptions.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace
{

using vqz::ChaineN;
using vqz::DonneEtatStockage;
using vqz::EtatStockageChaineN;

// Looks behind ChaineN at its storage state: null, borrowed or dynamic, with a capacity and a
// reference count. Copies and assignments share one block, seen as equal pointers and a raised
// count, and the first write gives the writer a block of its own. Some tests skip the class and
// work on raw std::uintptr_t handles, which have to be released by hand. The last test hammers one
// shared block from several threads and reads the count only after joining them.
std::u16string Texte(const ChaineN& c)
{
    return c.PreteUniCString() ? std::u16string(c.PreteUniCString(), c.Longueur()) : std::u16string();
}

TEST(ChaineNStockage, NulleEmprunteeEtCopiee)
{
    // The cast gives the null pointer the type const char16_t*, which selects the constructor
    // taking a text and a flag.
    ChaineN nulle(static_cast<const char16_t*>(nullptr), true);
    EXPECT_EQ(DonneEtatStockage(nulle).type, EtatStockageChaineN::kNulle);
    EXPECT_EQ(nulle.PreteUniCString(), nullptr);
    EXPECT_TRUE(nulle.EstVide());

    ChaineN videEmpruntee(u"", false);
    EXPECT_EQ(DonneEtatStockage(videEmpruntee).type, EtatStockageChaineN::kEmpruntee);
    EXPECT_NE(videEmpruntee.PreteUniCString(), nullptr);
    EXPECT_TRUE(videEmpruntee.EstVide());

    // The type records how the string was made, not whether it has text: a null pointer lent with
    // length 0 is borrowed, not null.
    ChaineN nullePretee(nullptr, 0, false);
    EXPECT_EQ(DonneEtatStockage(nullePretee).type, EtatStockageChaineN::kEmpruntee);
    EXPECT_EQ(nullePretee.Longueur(), 0u);

    static const char16_t texte[] = u"abc";
    ChaineN empruntee(texte, false);
    EXPECT_EQ(empruntee.PreteUniCString(), texte);
    ChaineN copiee(texte, true);
    EXPECT_NE(copiee.PreteUniCString(), texte);
    // The copy carries its own terminator, at index 3 after "abc".
    EXPECT_EQ(copiee.PreteUniCString()[3], 0);
    EXPECT_EQ(Texte(copiee), u"abc");
    ChaineN deux(texte, 2, true);
    EXPECT_EQ(Texte(deux), u"ab");
}

TEST(ChaineNStockage, CroissanceDepuisLaNulleEtDepuisUnEmprunt)
{
    ChaineN s;
    s.AjouteFin(u'a');
    EXPECT_EQ(DonneEtatStockage(s).capacite, 4u);

    static const char16_t zeroX[] = u"0x";
    ChaineN x(zeroX, false);
    x.AjouteFin(u'1');
    EXPECT_EQ(DonneEtatStockage(x).type, EtatStockageChaineN::kDynamique);
    // The two borrowed units count as the room: 2 * 2 + 1 = 5, rounded up to 6.
    EXPECT_EQ(DonneEtatStockage(x).capacite, 6u);
    EXPECT_EQ(Texte(x), u"0x1");
    EXPECT_EQ(std::u16string(zeroX), u"0x");

    // Geometric growth: the room doubled plus one until it suffices, rounded up to even.
    ChaineN g;
    std::vector<std::uint64_t> capacites;
    for (int i = 0; i < 20; ++i)
    {
        g.AjouteFin(u'z');
        // Keeps a capacity only when it changes, so the list holds the growth steps and not twenty
        // values.
        if (capacites.empty() || capacites.back() != DonneEtatStockage(g).capacite)
            capacites.push_back(DonneEtatStockage(g).capacite);
    }
    // 4 leads to 9, rounded to 10; 10 leads to 21, rounded to 22, which is enough for the 20
    // units.
    EXPECT_EQ(capacites, (std::vector<std::uint64_t>{4, 10, 22}));
}

TEST(ChaineNStockage, UneCopiePartageJusquALaPremiereEcriture)
{
    ChaineN a(u"bonjour", true);
    ChaineN b(a);
    EXPECT_EQ(a.PreteUniCString(), b.PreteUniCString());
    EXPECT_EQ(DonneEtatStockage(a).references, 2);
    std::uint64_t const capacite = DonneEtatStockage(a).capacite;

    // b leaves the shared block before writing, so a keeps its text and both counts fall to 1. The
    // new block has the old capacity because the eighth unit still fits.
    b.AjouteFin(u'!');
    EXPECT_NE(a.PreteUniCString(), b.PreteUniCString());
    EXPECT_EQ(Texte(a), u"bonjour");
    EXPECT_EQ(Texte(b), u"bonjour!");
    EXPECT_EQ(DonneEtatStockage(a).references, 1);
    EXPECT_EQ(DonneEtatStockage(b).references, 1);
    EXPECT_EQ(DonneEtatStockage(b).capacite, capacite);

    ChaineN c;
    c = a;
    EXPECT_EQ(DonneEtatStockage(a).references, 2);
    // Assigning the block already held must leave the count at 2; a stray increment would keep the
    // block alive for good.
    c = a;
    EXPECT_EQ(DonneEtatStockage(a).references, 2);
    // The move hands over c's reference, so c becomes null and the count does not change.
    ChaineN d(std::move(c));
    EXPECT_EQ(DonneEtatStockage(c).type, EtatStockageChaineN::kNulle);
    EXPECT_EQ(DonneEtatStockage(a).references, 2);
    // Self-move must not release the block before taking it back, or the text would be lost.
    d = std::move(d);
    EXPECT_EQ(Texte(d), u"bonjour");
    ChaineN e(a);
    // With e there are three holders. The assignment drops d's old reference and takes e's, which
    // brings the count back to 2.
    d = std::move(e);
    EXPECT_EQ(DonneEtatStockage(a).references, 2);
}

TEST(ChaineNStockage, UnTexteEmprunteNEstJamaisEcrit)
{
    // A writable array, so that a write through either borrower would show in the final
    // comparison.
    char16_t texte[] = u"abc";
    {
        ChaineN a(texte, false);
        ChaineN b(a);
        EXPECT_EQ(DonneEtatStockage(a).references, 2);
        // The two strings share the borrowed text; each must move to its own dynamic block before
        // its first change.
        b.MetsCarAIndex(u'X', 0);
        a.AjouteFin(u'd');
        a.Vide();
        EXPECT_EQ(Texte(b), u"Xbc");
    }
    EXPECT_EQ(std::u16string(texte), u"abc");
    // The last borrower's destruction frees the block, not the text.
    auto* tas = new char16_t[3]{u'h', u'i', 0};
    {
        ChaineN c(tas, false);
    }
    EXPECT_EQ(tas[0], u'h');
    // Borrowing never passes ownership, so the array is still the test's to delete.
    delete[] tas;
}

TEST(ChaineNStockage, LeBlocDuProprietaireSurvitASonDernierLecteur)
{
    // Declared outside the inner block so that the reader outlives the owner and ends up as the
    // only holder.
    auto lecteur = std::make_unique<ChaineN>();
    {
        ChaineN proprietaire(u"partage", true);
        *lecteur = proprietaire;
    }
    EXPECT_EQ(Texte(*lecteur), u"partage");
    EXPECT_EQ(DonneEtatStockage(*lecteur).references, 1);
}

TEST(ChaineNStockage, VideGardeLaCapacite)
{
    ChaineN a(u"abcdef", true);
    std::uint64_t const capacite = DonneEtatStockage(a).capacite;
    // Only the length goes to 0: the block stays and a terminator is put at index 0. Clearing a
    // null string allocates nothing.
    a.Vide();
    EXPECT_EQ(a.Longueur(), 0u);
    EXPECT_EQ(DonneEtatStockage(a).capacite, capacite);
    EXPECT_EQ(a.PreteUniCString()[0], 0);
    ChaineN nulle;
    nulle.Vide();
    EXPECT_EQ(DonneEtatStockage(nulle).type, EtatStockageChaineN::kNulle);
}

TEST(ChaineNStockage, IndexHorsBorne)
{
    ChaineN a(u"ab", true);
    EXPECT_EQ(a[1], u'b');
    try
    {
        (void)a[2];
        FAIL();
    }
    catch (const vqz::exceptions::IndexHorsBorne&)
    {
    }
    // A null string has length 0, so even index 0 is out of range.
    EXPECT_THROW((void)ChaineN()[0], vqz::exceptions::IndexHorsBorne);
}

TEST(ChaineNStockage, CapaciteZeroEtRoutinesInternes)
{
    std::uintptr_t bloc = 0;
    // Asking for 0 still yields a block with room for at least 2 and a terminator, so its text can
    // be read at once.
    vqz::AlloueStockage(bloc, 0);
    ASSERT_NE(bloc, 0u);
    EXPECT_GE(vqz::BlocDyn(bloc)->capacite, 2u);
    EXPECT_EQ(vqz::BlocDyn(bloc)->Unites()[0], 0);
    // Also sets the handle back to 0, so it no longer names the freed block.
    vqz::DesalloueStockage(bloc);
    EXPECT_EQ(bloc, 0u);

    char16_t zone[8] = u"abcdef";
    // Moves "abcd" one unit to the right inside the same array. Source and destination overlap,
    // and a plain forward copy would repeat 'a'. The text then ends at index 5, where 'f' stood.
    vqz::_Copie(zone, 1, zone, 4, true);
    EXPECT_EQ(std::u16string(zone), u"aabcd");
}

TEST(ChaineNStockage, DupliqueLibereLeBlocQuandPersonneNeLeGardePlus)
{
    // A block whose other sharer went away meanwhile: the copy frees it (the sanitizer build
    // reports the leak otherwise).
    std::uintptr_t s = 0;
    vqz::AlloueStockage(s, 4);
    vqz::_StockageDyn* bloc = vqz::BlocDyn(s);
    // Duplique gives up the caller's reference to bloc. It is the only one, so s is stale after
    // this call and must not be released; only the copy is.
    vqz::_StockageDyn* copie = vqz::Duplique(bloc, 8);
    EXPECT_EQ(copie->capacite, 8u);
    std::uintptr_t c = reinterpret_cast<std::uintptr_t>(copie);
    vqz::DesalloueStockage(c);
}

TEST(ChaineNStockage, LongueursDemesureesEchouentSansRienEcrire)
{
    using vqz::exceptions::MemoireInsuffisante;
    std::size_t const enorme = ~std::size_t(0);
    ChaineN a(u"abc", true);
    EXPECT_THROW(a.AjouteFin(u'x', enorme), MemoireInsuffisante);
    EXPECT_THROW(a.AjouteFin(u"de", enorme), MemoireInsuffisante);
    // On a 64-bit platform this is 2^63, and at two bytes a unit the size in bytes would wrap to
    // 0. The check has to come before the multiplication can wrap.
    EXPECT_THROW(a.AjouteFin(u"de", enorme / 2 + 1), MemoireInsuffisante);
    EXPECT_THROW(a.AjouteFin("de", ChaineN::kCodageUTF8, enorme), MemoireInsuffisante);
    EXPECT_THROW(a.AjouteFin("de", ChaineN::kCodageMacRoman, enorme), MemoireInsuffisante);
    EXPECT_THROW(a._Assure(~std::uint64_t(0)), MemoireInsuffisante);
    // The lengths go far beyond the literals, so each call must throw before reading its source or
    // changing a.
    EXPECT_EQ(Texte(a), u"abc");
}

TEST(ChaineNStockage, CompteursAtomiquesSurPlusieursThreads)
{
    ChaineN partagee(u"texte partagé entre threads", true);
    constexpr int kThreads = 8;
    constexpr int kTours = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&partagee, t]
            {
                ChaineN locale(partagee);
                for (int i = 0; i < kTours; ++i)
                {
                    ChaineN copie(locale);
                    ChaineN autre;
                    autre = copie;
                    // Each thread writes 20 times in its 20000 rounds, at different values of i,
                    // so detaching from the block mixes with copies made by the others.
                    if (i % 1000 == t)
                        autre.AjouteFin(u'x');
                }
            });
    for (auto& th : threads)
        th.join();
    // The threads' copies are all destroyed by now; a lost increment or decrement would leave
    // another count or free the block early.
    EXPECT_EQ(DonneEtatStockage(partagee).references, 1);
    EXPECT_EQ(Texte(partagee), u"texte partagé entre threads");
}

} // namespace
