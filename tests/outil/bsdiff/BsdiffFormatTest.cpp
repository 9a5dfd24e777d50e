// The patch layout, the 8-byte numbers and the suffix sort.

#include "tests/outil/bsdiff/OutilsTestBsdiff.h"
#include "tests/commun/OutilsTests.h"

#include "app/application/ApplicateurMiseAJourThreadTraitement.h"
#include "app/bsdiff/RoutinesBsdiff.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

using namespace TestBsdiff;

namespace
{

// Checks what the differ writes and computes, below the level of a round trip. Decoupe takes
// patches apart so that header, triples and blocks can be compared with the file sizes. One table
// of numbers is put to both offtout, on the writing side, and offtin, on the reading side, which
// must agree for a patch to be readable. The suffix sort is compared with a plain reference sort,
// and its split step is then run alone on keys that make each middle pivot the worst choice.
TEST(BsdiffFormat, AncienVideDonneUnSeulTripleEtToutEnExtra)
{
    QTemporaryDir dossier;
    std::mt19937_64 alea(21);
    const QByteArray n = DonneesExecutable(alea, 12345);
    Ecris(dossier.filePath("n"), n);
    Differe("/dev/null", dossier.filePath("n"), dossier.filePath("p"));
    const QByteArray patch = LisFichier(dossier.filePath("p"));
    const Decoupage d = Decoupe(patch);
    ASSERT_TRUE(d.valide);
    EXPECT_EQ(d.tailleNouveau, n.size());
    // Nothing can match in an empty old file, so the single triple is 0 diff bytes, 12345 extra
    // bytes and no move.
    ASSERT_EQ(d.triples.size(), 1u);
    EXPECT_EQ(d.triples[0].diff, 0);
    EXPECT_EQ(d.triples[0].extra, n.size());
    EXPECT_EQ(d.triples[0].ajustement, 0);
    EXPECT_TRUE(d.diff.isEmpty());
    EXPECT_TRUE(d.extra == n);
}

TEST(BsdiffFormat, NouveauVideDonneTroisFluxVides)
{
    QTemporaryDir dossier;
    Ecris(dossier.filePath("a"), "quelque chose d'ancien");
    Ecris(dossier.filePath("n"), QByteArray());
    Differe(dossier.filePath("a"), dossier.filePath("n"), dossier.filePath("p"));
    const QByteArray patch = LisFichier(dossier.filePath("p"));
    const Decoupage d = Decoupe(patch);
    ASSERT_TRUE(d.valide);
    EXPECT_EQ(d.tailleNouveau, 0);
    EXPECT_TRUE(d.triples.empty());
    EXPECT_TRUE(d.diff.isEmpty());
    EXPECT_TRUE(d.extra.isEmpty());
    // Each block is a bzip2 stream of its own, of the length the header gives.
    EXPECT_TRUE(patch.mid(32, static_cast<int>(d.lgControle)).startsWith("BZh9"));
    EXPECT_TRUE(
        patch.mid(32 + static_cast<int>(d.lgControle), static_cast<int>(d.lgDiff)).startsWith("BZh9"));
    // The header gives no length for the extra block: it starts at 32 + lgControle + lgDiff and
    // runs to the end of the file.
    EXPECT_TRUE(patch.mid(32 + static_cast<int>(d.lgControle + d.lgDiff)).startsWith("BZh9"));
}

TEST(BsdiffFormat, EnteteEtTriplesCouvrentLeNouveauFichier)
{
    QTemporaryDir dossier;
    std::mt19937_64 alea(22);
    const QByteArray a = DonneesExecutable(alea, 50000);
    const QByteArray n = Modifie(alea, a, 40, 3);
    Ecris(dossier.filePath("a"), a);
    Ecris(dossier.filePath("n"), n);
    Differe(dossier.filePath("a"), dossier.filePath("n"), dossier.filePath("p"));
    const Decoupage d = Decoupe(LisFichier(dossier.filePath("p")));
    ASSERT_TRUE(d.valide);
    int64_t diff = 0, extra = 0;
    for (const Triple& t : d.triples)
    {
        // Checked one by one, because a negative length could cancel out in the sums: -5 and +5
        // would go unseen.
        EXPECT_GE(t.diff, 0);
        EXPECT_GE(t.extra, 0);
        diff += t.diff;
        extra += t.extra;
    }
    EXPECT_EQ(diff, d.diff.size());
    EXPECT_EQ(extra, d.extra.size());
    // Every byte of the new file comes from exactly one of the two blocks, so the lengths must add
    // up to its size.
    EXPECT_EQ(diff + extra, n.size());
    // With a single triple the sums above would prove little about how triples follow one another.
    EXPECT_GT(d.triples.size(), 1u);
}

// A value and its eight bytes in the patch: the magnitude, low byte first, with the sign in the
// top bit of the last byte. So -256 is 0, 1, five zeros and 0x80.
struct CasNombre
{
    int64_t valeur;
    unsigned char octets[8];
};

TEST(BsdiffFormat, NombresSigneEtGrandeur)
{
    // The lowest value is -INT64_MAX: the magnitude has 63 bits, so INT64_MIN has no
    // representation.
    const CasNombre cas[] = {
        {0, {0, 0, 0, 0, 0, 0, 0, 0}},
        {1, {1, 0, 0, 0, 0, 0, 0, 0}},
        {-1, {1, 0, 0, 0, 0, 0, 0, 0x80}},
        {255, {0xFF, 0, 0, 0, 0, 0, 0, 0}},
        {256, {0, 1, 0, 0, 0, 0, 0, 0}},
        {-256, {0, 1, 0, 0, 0, 0, 0, 0x80}},
        {0x0102030405060708, {8, 7, 6, 5, 4, 3, 2, 1}},
        {-0x0102030405060708, {8, 7, 6, 5, 4, 3, 2, 0x81}},
        {int64_t(1) << 56, {0, 0, 0, 0, 0, 0, 0, 1}},
        {INT64_MAX, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
        {-INT64_MAX, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {int64_t(1) << 31, {0, 0, 0, 0x80, 0, 0, 0, 0}},
        {int64_t(1) << 32, {0, 0, 0, 0, 1, 0, 0, 0}},
    };
    for (const CasNombre& c : cas)
    {
        SCOPED_TRACE(c.valeur);
        unsigned char octets[8];
        RoutinesBsdiff::offtout(c.valeur, octets);
        EXPECT_TRUE(std::equal(octets, octets + 8, c.octets));
        unsigned char copie[8];
        // The decoder is fed from the table and not from offtout's output, so that an error common
        // to both functions cannot cancel out.
        std::copy(c.octets, c.octets + 8, copie);
        EXPECT_EQ(ApplicateurMiseAJourThreadTraitement::offtin(copie), c.valeur);
    }
    // A set sign bit over a zero magnitude reads as 0.
    unsigned char moinsZero[8] = {0, 0, 0, 0, 0, 0, 0, 0x80};
    EXPECT_EQ(ApplicateurMiseAJourThreadTraitement::offtin(moinsZero), 0);
}

// Reference: the suffixes sorted by a plain comparison, the empty suffix first.
std::vector<int64_t> TableauDesSuffixes(const QByteArray& d)
{
    const int64_t n = d.size();
    // One entry more than there are bytes, for the empty suffix that starts at n.
    std::vector<int64_t> r(static_cast<size_t>(n) + 1);
    std::iota(r.begin(), r.end(), 0);
    // Bytes must compare as unsigned, or 0x80 and above would sort before 0.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(d.constData());
    // A prefix sorts before its extensions, so "aa" gives 2, 1, 0. No two suffixes have the same
    // length, hence there are no ties and only one right answer.
    std::sort(r.begin(), r.end(),
              [&](int64_t a, int64_t b) { return std::lexicographical_compare(p + a, p + n, p + b, p + n); });
    return r;
}

TEST(BsdiffTriDesSuffixes, CommeLeTriDeReference)
{
    std::mt19937_64 alea(23);
    QByteArray fibonacci = "a", precedent = "b";
    // Grows "a", "ab", "aba", "abaab" and so on, each word followed by the one before it: highly
    // repetitive without being periodic. The loop ends at 4181 bytes, cut to 3000 below.
    while (fibonacci.size() < 3000)
    {
        const QByteArray s = fibonacci + precedent;
        precedent = fibonacci;
        fibonacci = s;
    }
    QByteArray deuxLettres(4000, 'a');
    for (char& c : deuxLettres)
        c = (alea() % 10 == 0) ? 'b' : 'a';
    QByteArray periodique;
    for (int i = 0; i < 3000; ++i)
        periodique.append("abcdefg"[i % 7]);
    const std::pair<const char*, QByteArray> donnees[] = {
        {"vide", QByteArray()},
        {"un octet", QByteArray("x")},
        {"zeros", QByteArray(3000, '\0')},
        {"periodique", periodique},
        {"fibonacci", fibonacci.left(3000)},
        {"deux lettres", deuxLettres},
        {"executable", DonneesExecutable(alea, 5000)},
        {"octets 0-255",
         []
         {
             QByteArray b;
             // Eight descending runs from 255 to 0, so every byte value occurs, those above 0x7F
             // included.
             for (int i = 0; i < 2048; ++i)
                 b.append(static_cast<char>(255 - i % 256));
             return b;
         }()},
    };
    for (const auto& [nom, d] : donnees)
    {
        SCOPED_TRACE(nom);
        const int64_t n = d.size();
        // Both arrays need n + 1 entries; even the empty content has one suffix.
        std::vector<int64_t> I(static_cast<size_t>(n) + 1), V(static_cast<size_t>(n) + 1);
        RoutinesBsdiff::qsufsort(I.data(), V.data(), reinterpret_cast<const unsigned char*>(d.constData()),
                                 n);
        EXPECT_EQ(I, TableauDesSuffixes(d));
        for (int64_t k = 0; k <= n; ++k)
            ASSERT_EQ(V[static_cast<size_t>(I[static_cast<size_t>(k)])], k) << "V is the inverse array";
    }
}

// A group whose partitions around the middle key always come out lopsided: split must still give
// every entry the right group number (the last index of its run of equal keys).
TEST(BsdiffTriDesSuffixes, GroupeDefavorableAuPivotDuMilieu)
{
    // The key of entry x is read at V[x + h]. With h equal to n the keys fill the upper half of V
    // and the group numbers the lower half, so numbering a group never alters a key still to be
    // compared.
    const int64_t n = 2000, h = n;
    // Choose the keys so that the entry in the middle of the range is always the smallest one
    // left: replay the partition, which only moves entries greater than the pivot.
    std::vector<int64_t> ordre(static_cast<size_t>(n));
    std::iota(ordre.begin(), ordre.end(), 0);
    // -1 marks an entry that has not been given a key yet.
    std::vector<int64_t> cle(static_cast<size_t>(n), -1);
    int64_t debut = 0, prochaine = n;
    for (; n - debut >= 16; ++prochaine)
    {
        const int64_t longueur = n - debut;
        // The middle entry gets the smallest key still free: in the first round entry 1000 gets
        // 2000, in the next round another entry gets 2001.
        const int64_t pivot = ordre[static_cast<size_t>(debut + longueur / 2)];
        cle[static_cast<size_t>(pivot)] = prochaine;
        int64_t i = debut, sup = n;
        while (i < sup)
        {
            // Every entry but the pivot counts as greater and goes to the end of the range. The
            // pivot is left alone at debut, so each round shortens the range by just one.
            if (ordre[static_cast<size_t>(i)] == pivot)
                ++i;
            else
                std::swap(ordre[static_cast<size_t>(i)], ordre[static_cast<size_t>(--sup)]);
        }
        debut = sup;
    }
    // The rest: larger keys, with repeats.
    std::mt19937_64 alea(24);
    // After 1985 rounds, 15 entries still have no key and prochaine is 3985. Their keys fall in
    // 3985..4284, above all those already given.
    for (int64_t& c : cle)
        if (c < 0)
            c = prochaine + static_cast<int64_t>(alea() % 300);

    // At the start all entries form one group, numbered n - 1 after its last index.
    std::vector<int64_t> I(static_cast<size_t>(n)), V(static_cast<size_t>(2 * n), n - 1);
    std::iota(I.begin(), I.end(), 0);
    for (int64_t x = 0; x < n; ++x)
        V[static_cast<size_t>(x + h)] = cle[static_cast<size_t>(x)];
    RoutinesBsdiff::split(I.data(), V.data(), 0, n, h);

    for (int64_t x = 0; x < n; ++x)
    {
        // Counting the keys up to and including this one gives the last index of its run: among 5,
        // 7, 7, 9 the key 7 counts three, hence group 2.
        const int64_t auPlus =
            std::count_if(cle.begin(), cle.end(), [&](int64_t c) { return c <= cle[size_t(x)]; });
        ASSERT_EQ(V[static_cast<size_t>(x)], auPlus - 1) << "entry " << x;
    }
    for (int64_t k = 0; k < n; ++k)
    {
        const int64_t x = I[static_cast<size_t>(k)];
        if (x < 0)
            continue; // a sorted single entry
        // A group is numbered by its last index, so an entry at position k cannot belong to a
        // group numbered below k.
        EXPECT_GE(V[static_cast<size_t>(x)], k);
    }
}

} // namespace
