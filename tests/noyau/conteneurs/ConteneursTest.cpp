/*
 * Exercises the array list ListeT, the linked list ListeC, the mutex wrapper DMutex with its
 * guard, and the run-once object OperationUnique through their public calls alone. Two helpers
 * carry most of the ListeT checks: Contenu turns a list into a std::vector, so that a whole state
 * is compared at once, and ExplicationDe turns an index error into its text. The list tests look
 * beyond plain results at growth steps, elements passed by reference from the list being changed,
 * and the state left after a failed copy. The last tests start threads and join them before
 * reading what they wrote.
 */
#include "core/vqz/ListeC.h"
#include "core/vqz/ListeT.h"
#include "core/vqz/OperationUnique.h"
#include "core/vqz/Paire.h"

#include <gtest/gtest.h>

#include <QString>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace
{

using ListeEntiers = vqz::ListeT<std::uint32_t>;

// Only IndexHorsBorne is caught, so another exception type escapes to the test framework. A call
// that throws nothing gives "(rien)", which no expected text equals, so a missing error fails the
// comparison.
QString ExplicationDe(const std::function<void()>& f)
{
    try
    {
        f();
    }
    catch (const vqz::exceptions::IndexHorsBorne& e)
    {
        return QString(e.Explication());
    }
    return QStringLiteral("(rien)");
}

// Reads through the count and the const operator[], so a wrong count shows up as a wrong length or
// as an index error.
std::vector<std::uint32_t> Contenu(const ListeEntiers& l)
{
    std::vector<std::uint32_t> v;
    for (std::uint64_t i = 0; i < l.DonneNombre(); ++i)
        v.push_back(l[static_cast<unsigned long>(i)]);
    return v;
}

TEST(ConteneursListeT, CroissanceDepuisSeizeEtDepuisZero)
{
    // The array doubles only when an append finds it full: the 16th element still fits in 16
    // slots, the 17th brings 32.
    ListeEntiers l;
    for (std::uint32_t i = 0; i < 16; ++i)
        l.Ajoute(i);
    EXPECT_EQ(l.DonneCapacite(), 16u);
    l.Ajoute(16);
    EXPECT_EQ(l.DonneCapacite(), 32u);
    EXPECT_EQ(l.DonneNombre(), 17u);
    EXPECT_EQ(l[16], 16u);

    ListeEntiers z;
    // Doubling zero would stay at zero, so the first append has to give one slot. The capacity
    // then goes 1, 2, 4, and the fourth element fits without growth.
    z.Init(0);
    std::vector<std::uint64_t> capacites;
    for (std::uint32_t i = 0; i < 4; ++i)
    {
        z.Ajoute(i);
        capacites.push_back(z.DonneCapacite());
    }
    EXPECT_EQ(capacites, (std::vector<std::uint64_t>{1, 2, 4, 4}));
    EXPECT_EQ(Contenu(z), (std::vector<std::uint32_t>{0, 1, 2, 3}));
}

TEST(ConteneursListeT, InsertionAuDelaDeLaFinLaisseDesValeursParDefaut)
{
    ListeEntiers l;
    l.Ajoute(7);
    l.Ajoute(8);
    // Index 5 is beyond the count of 2: the count becomes 6, with slots 2 to 4 filled by default
    // values.
    l.Insere(5, 42);
    EXPECT_EQ(Contenu(l), (std::vector<std::uint32_t>{7, 8, 0, 0, 0, 42}));

    // The slots in between hold zero even when earlier elements were removed from them.
    ListeEntiers m;
    for (std::uint32_t i = 1; i <= 4; ++i)
        m.Ajoute(i);
    // After removing 4 and then 3, the count is 2. Inserting at index 3 skips slot 2, which must
    // read 0 and not the 3 it held before.
    m.Enleve(3);
    m.Enleve(2);
    m.Insere(3, 9);
    EXPECT_EQ(Contenu(m), (std::vector<std::uint32_t>{1, 2, 0, 9}));

    ListeEntiers d;
    d.Ajoute(1);
    d.Ajoute(3);
    d.Insere(1, 2);
    d.Insere(0, 0);
    EXPECT_EQ(Contenu(d), (std::vector<std::uint32_t>{0, 1, 2, 3}));
}

TEST(ConteneursListeT, ErreursDIndex)
{
    ListeEntiers vide;
    const ListeEntiers& cvide = vide;
    // Each case keeps its call as a function, to be run later inside ExplicationDe. The lambdas
    // capture the lists by reference, so the lists are declared first and outlive the table.
    struct Cas
    {
        const char* nom;
        std::function<void()> appel;
        const char* explication;
    };
    ListeEntiers trois;
    for (std::uint32_t i = 0; i < 3; ++i)
        trois.Ajoute(i);
    // The reported max is the last valid index, count minus one: 2 for three elements and -1 for
    // an empty list, so it has to be shown as a signed number.
    const Cas cas[] = {
        {"[] sur vide", [&] { (void)vide[0]; }, "index=0 min=0 max=-1"},
        {"[] const sur vide", [&] { (void)cvide[0]; }, "index=0 min=0 max=-1"},
        {"[] apres la fin", [&] { (void)trois[5]; }, "index=5 min=0 max=2"},
        {"Enleve apres la fin", [&] { trois.Enleve(3); }, "index=3 min=0 max=2"},
        {"Enleve sur vide", [&] { vide.Enleve(0); }, "index=0 min=0 max=-1"},
    };
    for (const Cas& c : cas)
    {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(ExplicationDe(c.appel), QString::fromLatin1(c.explication));
    }
    // The refused removal at index 3 must leave the three elements as they were.
    EXPECT_EQ(Contenu(trois), (std::vector<std::uint32_t>{0, 1, 2}));
}

TEST(ConteneursListeT, Iterateurs)
{
    ListeEntiers l;
    l.Ajoute(10);
    l.Ajoute(20);
    // The iterator starts before the first element, at -1, so Avance has to succeed before Objet
    // may be read. Its error text gives the count, 2, as max, where operator[] gives the last
    // index.
    ListeEntiers::IterateurConst it(l);
    EXPECT_EQ(ExplicationDe([&] { (void)it.Objet(); }), QString("index=-1 min=0 max=2"));
    std::vector<std::uint32_t> vus;
    while (it.Avance())
        vus.push_back(it.Objet());
    EXPECT_EQ(vus, (std::vector<std::uint32_t>{10, 20}));
    EXPECT_EQ(ExplicationDe([&] { (void)it.Objet(); }), QString("index=2 min=0 max=2"));

    ListeEntiers::Iterateur modif(l);
    // Objet of the non-const iterator gives a reference into the list, so the increment changes
    // the stored elements.
    while (modif.Avance())
        modif.Objet() += 1;
    EXPECT_EQ(Contenu(l), (std::vector<std::uint32_t>{11, 21}));
}

TEST(ConteneursListeT, CopieAffectationEtDeplacement)
{
    ListeEntiers a;
    for (std::uint32_t i = 0; i < 20; ++i)
        a.Ajoute(i);

    // The copy owns its array: writing 99 into copie[0] leaves a[0] at 0.
    ListeEntiers copie(a);
    EXPECT_EQ(Contenu(copie), Contenu(a));
    copie[0] = 99;
    EXPECT_EQ(a[0], 0u);

    ListeEntiers b;
    b.Ajoute(5);
    // Assignment replaces the 5 already in b and takes over the capacity of the source as well as
    // its elements.
    b = a;
    EXPECT_EQ(Contenu(b), Contenu(a));
    EXPECT_EQ(b.DonneCapacite(), a.DonneCapacite());

    // The reference makes the self-assignment less obvious to the compiler. An assignment that
    // emptied its target first would lose the 20 elements here.
    ListeEntiers& alias = a;
    a = alias;
    EXPECT_EQ(a.DonneNombre(), 20u);
    EXPECT_EQ(a[19], 19u);

    // Moving a list into itself keeps it whole.
    a = std::move(alias);
    EXPECT_EQ(a.DonneNombre(), 20u);
    EXPECT_EQ(a[19], 19u);

    ListeEntiers c;
    // The moved-from list stays usable: it has count 0 and capacity 0, and grows from there like a
    // list set up with Init(0), to one slot on the first append.
    c = std::move(a);
    EXPECT_EQ(c.DonneNombre(), 20u);
    EXPECT_EQ(a.DonneNombre(), 0u);
    EXPECT_EQ(a.DonneCapacite(), 0u);
    a.Ajoute(3);
    EXPECT_EQ(a.DonneCapacite(), 1u);
    EXPECT_EQ(Contenu(a), (std::vector<std::uint32_t>{3}));

    // A list that never had an array copies into one without an array.
    ListeEntiers sansTableau;
    b = sansTableau;
    EXPECT_EQ(b.DonneNombre(), 0u);
    b.Ajoute(1);
    EXPECT_EQ(Contenu(b), (std::vector<std::uint32_t>{1}));
}

TEST(ConteneursListeT, ElementsPrisDansLaListeElleMeme)
{
    // Each case fills exactly the capacity, so the next append or insertion grows the array
    // that holds the element passed by reference.
    ListeEntiers a;
    a.Init(4);
    for (std::uint32_t i = 1; i <= 4; ++i)
        a.Ajoute(i);
    // a[0] refers into the full array. Releasing that array before the value is copied would leave
    // the reference dangling; the appended element must be 1.
    a.Ajoute(a[0]);
    EXPECT_EQ(Contenu(a), (std::vector<std::uint32_t>{1, 2, 3, 4, 1}));

    ListeEntiers b;
    b.Init(3);
    for (std::uint32_t i = 1; i <= 3; ++i)
        b.Ajoute(i);
    b.Insere(0, b[2]);
    EXPECT_EQ(Contenu(b), (std::vector<std::uint32_t>{3, 1, 2, 3}));
    // Without growth the shift overwrites the element before it is stored.
    b.Insere(0, b[1]);
    // b[1] was 1 before the call. Once the elements have shifted, slot 1 holds 3, so a late read
    // would put 3 in front instead of 1.
    EXPECT_EQ(Contenu(b), (std::vector<std::uint32_t>{1, 3, 1, 2, 3}));

    ListeEntiers c;
    c.Init(2);
    c.Ajoute(1);
    c.Ajoute(2);
    // The list is both source and target, so the number of elements to append must be settled at 2
    // before the count starts to rise.
    c.Ajoute(c);
    EXPECT_EQ(Contenu(c), (std::vector<std::uint32_t>{1, 2, 1, 2}));

    // Lists of lists, as the canonical composition uses them.
    vqz::ListeT<ListeEntiers> ll;
    ll.Init(1);
    ListeEntiers premier;
    premier.Ajoute(8);
    ll.Ajoute(premier);
    ll.Ajoute(ll[0]);
    ll.Insere(0, ll[1]);
    ASSERT_EQ(ll.DonneNombre(), 3u);
    for (unsigned long i = 0; i < 3; ++i)
        EXPECT_EQ(Contenu(ll[i]), (std::vector<std::uint32_t>{8}));
    // Removal shifts inner lists that own arrays of their own, so the remaining two must still be
    // released once each.
    ll.Enleve(0);
    EXPECT_EQ(ll.DonneNombre(), 2u);
}

// An element whose copy assignment throws once the budget of copies is spent.
struct Fragile
{
    // Static, so the budget is shared by every Fragile and outlives a test; the test sets it
    // before each scenario and restores it at the end.
    static int copiesPermises;
    int valeur = 0;
    Fragile() = default;
    explicit Fragile(int v) : valeur(v) {}
    // Copy construction costs nothing; only assignments use the budget. Declaring the copy
    // operations also suppresses the implicit moves, so assigning from a temporary is counted too.
    Fragile(const Fragile&) = default;
    Fragile& operator=(const Fragile& autre)
    {
        // The test comes before the decrement: with a budget of 2, two assignments pass and the
        // third throws.
        if (copiesPermises-- <= 0)
            throw std::runtime_error("copie refusee");
        valeur = autre.valeur;
        return *this;
    }
};
int Fragile::copiesPermises = 1000;

TEST(ConteneursListeT, CopieQuiEchoueLaisseLaListeIntacte)
{
    Fragile::copiesPermises = 1000;
    vqz::ListeT<Fragile> source;
    for (int i = 0; i < 4; ++i)
        source.Ajoute(Fragile(i));
    vqz::ListeT<Fragile> cible;
    // Two slots for two elements: the array is full, so the append tried below has to grow it.
    cible.Init(2);
    cible.Ajoute(Fragile(7));
    cible.Ajoute(Fragile(8));

    // Assignment: the new array is complete before the old one goes.
    Fragile::copiesPermises = 2;
    EXPECT_THROW(cible = source, std::runtime_error);
    // Growth on append.
    Fragile::copiesPermises = 1;
    // Growth has to carry over both 7 and 8, more than the single permitted assignment, so it
    // fails before the new element can count.
    EXPECT_THROW(cible.Ajoute(Fragile(9)), std::runtime_error);
    Fragile::copiesPermises = 1000;
    ASSERT_EQ(cible.DonneNombre(), 2u);
    EXPECT_EQ(cible.DonneCapacite(), 2u);
    EXPECT_EQ(cible[0].valeur, 7);
    EXPECT_EQ(cible[1].valeur, 8);

    // The source holds four elements, so the copy constructor fails on the last one, with its new
    // array partly filled.
    Fragile::copiesPermises = 3;
    EXPECT_THROW(vqz::ListeT<Fragile> copie(source), std::runtime_error);
    Fragile::copiesPermises = 1000;
}

TEST(ConteneursListeT, TailleTropGrandePourLeTableau)
{
    vqz::ListeT<std::uint64_t> l;
    // The element count fits in unsigned long, but multiplied by 8 bytes it exceeds any possible
    // array size, which array new reports with this exception.
    EXPECT_THROW(l.Init(std::numeric_limits<unsigned long>::max()), std::bad_array_new_length);
}

TEST(ConteneursListeC, FileEtPile)
{
    vqz::ListeC<char16_t> file;
    file.Ajoute(u'a');
    file.Ajoute(u'b');
    file.AjouteAuDebut(u'z');
    EXPECT_EQ(file.DonneNombre(), 3u);
    std::u16string vu;
    // Same protocol as the ListeT iterator: Avance first, then Objet. Once Avance has returned
    // false there is no current element, and Objet throws.
    vqz::ListeC<char16_t>::Iterateur it(file);
    while (it.Avance())
        vu += it.Objet();
    EXPECT_EQ(vu, u"zab");
    EXPECT_THROW((void)it.Objet(), vqz::exceptions::ValeurIndefinieIterateur);

    vqz::ListeC<std::uint64_t> pile;
    // Adding and removing at the same end gives last in, first out: 2 comes back before 1.
    pile.AjouteAuDebut(1);
    pile.AjouteAuDebut(2);
    EXPECT_EQ(pile.EnleveAuDebut(), 2u);
    EXPECT_EQ(pile.EnleveAuDebut(), 1u);
    EXPECT_TRUE(pile.EstVide());
    EXPECT_THROW(pile.EnleveAuDebut(), vqz::exceptions::OperationInvalide);
    // The tail is reset with the last node, so appending works again.
    pile.Ajoute(5);
    pile.Ajoute(6);
    EXPECT_EQ(pile.EnleveAuDebut(), 5u);
    EXPECT_EQ(pile.DonneTete(), 6u);

    vqz::ListeC<vqz::Paire> paires;
    paires.Ajoute(vqz::Paire{3, 4});
    vqz::ListeC<vqz::Paire>::Iterateur ip(paires);
    ASSERT_TRUE(ip.Avance());
    EXPECT_EQ(ip.Objet().debut, 3);
    EXPECT_EQ(ip.Objet().longueur, 4);
    EXPECT_FALSE(ip.Avance());
}

TEST(ConteneursMutex, EssaieVerrouille)
{
    vqz::DMutex simple(vqz::DMutex::kMutexNonRecursif);
    EXPECT_TRUE(simple.EssaieVerrouille());
    // Even the thread that holds a non-recursive mutex is refused a second lock, and the refusal
    // returns at once.
    EXPECT_FALSE(simple.EssaieVerrouille());
    simple.Deverrouille();

    vqz::DMutex recursif(vqz::DMutex::kMutexRecursif);
    {
        vqz::StVerrouilleDMutex garde(&recursif);
        // The guard already holds the mutex on this thread. The second lock needs its own
        // Deverrouille, since the guard gives back only the one it took.
        EXPECT_TRUE(recursif.EssaieVerrouille());
        recursif.Deverrouille();
    }
    {
        vqz::StVerrouilleDMutex garde(&simple);
        // Starts as true so that the check passes only if the other thread really wrote false.
        bool prisAilleurs = true;
        std::thread t([&] { prisAilleurs = simple.EssaieVerrouille(); });
        t.join();
        EXPECT_FALSE(prisAilleurs);
    }
    // Succeeds only if the guard released the mutex at the end of the block above.
    EXPECT_TRUE(simple.EssaieVerrouille());
    simple.Deverrouille();
    // A guard on a null pointer must do nothing, both when built and when destroyed.
    vqz::StVerrouilleDMutex rien(nullptr);
}

TEST(ConteneursOperationUnique, UneSeuleFoisSousPlusieursThreads)
{
    vqz::OperationUnique une;
    std::atomic<int> appels{0};
    int valeur = 0;
    std::vector<std::thread> threads;
    // One slot per thread, so the threads write without a lock; -1 marks a slot that was never
    // written.
    std::vector<int> vues(16, -1);
    for (int t = 0; t < 16; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                une(
                    [&]
                    {
                        ++appels;
                        // Keeps the operation running while the other threads arrive. A thread let
                        // through before the end would read 0 in valeur instead of 42.
                        std::this_thread::sleep_for(std::chrono::milliseconds(20));
                        valeur = 42;
                    });
                vues[t] = valeur;
            });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(appels.load(), 1);
    for (int v : vues)
        EXPECT_EQ(v, 42);
}

TEST(ConteneursOperationUnique, RecommenceApresUneException)
{
    vqz::OperationUnique une;
    int essais = 0;
    EXPECT_THROW(une(
                     [&]
                     {
                         ++essais;
                         throw std::runtime_error("echec");
                     }),
                 std::runtime_error);
    // An empty function throws as well, and like the exception before it does not use up the
    // single run.
    EXPECT_THROW(une(std::function<void()>()), std::bad_function_call);
    une([&] { ++essais; });
    une([&] { ++essais; });
    // One attempt that threw plus one that succeeded; the last call is skipped.
    EXPECT_EQ(essais, 2);
}

} // namespace
