// The fast suffix sort of the differ against the reference qsufsort, and the differ's patches
// against the bytes it gave before the sort was replaced.

#include "tests/commun/OutilsTests.h"
#include "tests/outil/bsdiff/OutilsTestBsdiff.h"

#include "app/bsdiff/RoutinesBsdiff.h"
#include "core/systeme/Crc32.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace TestBsdiff;

namespace
{

std::vector<int64_t> Reference(const QByteArray& d)
{
    const int64_t n = d.size();
    // Both arrays need n + 1 entries, because the empty suffix at the end of the data is sorted
    // too. V is only working space; the order comes back in I.
    std::vector<int64_t> I(static_cast<size_t>(n) + 1), V(static_cast<size_t>(n) + 1);
    RoutinesBsdiff::qsufsort(I.data(), V.data(), reinterpret_cast<const unsigned char*>(d.constData()), n);
    return I;
}

// Indice chooses the 32-bit or 64-bit version of the sort. The result is widened to int64_t so
// that both can be compared directly with Reference.
template <class Indice> std::vector<int64_t> Rapide(const QByteArray& d)
{
    std::vector<Indice> I(static_cast<size_t>(d.size()) + 1);
    EXPECT_TRUE(RoutinesBsdiff::ConstruisTableauSuffixes(
        reinterpret_cast<const unsigned char*>(d.constData()), d.size(), I.data()));
    return std::vector<int64_t>(I.begin(), I.end());
}

// Repeats a pattern of p bytes and cuts it to taille, usually in mid-pattern: p = 7 and taille =
// 3007 take 430 copies, or 3010 bytes, and drop 3. p must be at least 1, or the loop below would
// never end, and at most 20, the size of the literal with its final zero.
QByteArray Periode(int p, int taille)
{
    QByteArray motif;
    for (int i = 0; i < p; ++i)
        motif.append(static_cast<char>("Scribane9 ravaudeur"[i] ^ (i * 37)));
    QByteArray d;
    while (d.size() < taille)
        d.append(motif);
    return d.left(taille);
}

// Bytes from 0 to alphabet - 1, one draw each. An alphabet of 1 gives only zeros, 256 gives the
// full range, and 0 is not allowed because of the modulo.
QByteArray Aleatoire(std::mt19937_64& alea, int taille, int alphabet)
{
    QByteArray d(taille, '\0');
    for (char& c : d)
        c = static_cast<char>(alea() % static_cast<uint64_t>(alphabet));
    return d;
}

struct Entree
{
    std::string nom;
    QByteArray donnees;
};

// Inputs with long repeats, next to plain ones and the two smallest sizes. The generator is local
// with a fixed seed, so each call returns the same 25 rows. PatchsInchanges pairs them by position
// with its checksums: changing, moving or inserting a row means revisiting that list.
std::vector<Entree> TableDifficile()
{
    std::mt19937_64 alea(12);
    std::vector<Entree> table = {
        {"vide", QByteArray()},
        {"un octet", QByteArray("x")},
        {"zeros", QByteArray(4000, '\0')},
        {"aleatoire", Aleatoire(alea, 6000, 256)},
        {"deux lettres", Aleatoire(alea, 6000, 2)},
        {"texte",
         QByteArray("Le ravaudeur reprend les mailles : une maille, puis une autre maille. ").repeated(60)},
        {"executable", DonneesExecutable(alea, 8000)},
    };
    // The extra p bytes vary where the data stops in its period: for p = 5 the 3005 bytes end on a
    // whole period, for p = 7 the 3007 bytes stop 4 bytes into one.
    for (int p = 1; p <= 16; ++p)
        table.push_back({"periode " + std::to_string(p), Periode(p, 3000 + p)});
    // A period broken in its middle, and a long period followed by random bytes.
    QByteArray cassee = Periode(9, 4000);
    // Leaves 2000 periodic bytes before the changed one and 1999 after it.
    cassee[2000] = 'X';
    table.push_back({"periode 9 cassee", cassee});
    table.push_back({"periode 13 puis hasard", Periode(13, 3000) + Aleatoire(alea, 1000, 256)});
    return table;
}

TEST(TableauSuffixes, EgalAQsufsortSurLesCasDifficiles)
{
    // Both index widths are checked on each row without stopping at the first difference, and the
    // trace names the row at fault.
    for (const Entree& e : TableDifficile())
    {
        SCOPED_TRACE(e.nom);
        const std::vector<int64_t> attendu = Reference(e.donnees);
        EXPECT_EQ(Rapide<int32_t>(e.donnees), attendu);
        EXPECT_EQ(Rapide<int64_t>(e.donnees), attendu);
    }
}

TEST(TableauSuffixes, EgalAQsufsortSurChaqueTaille)
{
    std::mt19937_64 alea(7);
    // The alphabet follows the size: a multiple of 5 gets 256 values, the other sizes 2 to 5. So n
    // = 10 draws from 256 values and n = 13 from 4. Size 0 checks the empty input, and the fatal
    // assertion stops at the smallest size that differs.
    for (int n = 0; n <= 3000; ++n)
    {
        // Small alphabets give long repeats, the hard case of both sorts.
        const QByteArray d = Aleatoire(alea, n, 1 + n % 5 == 1 ? 256 : 1 + n % 5);
        ASSERT_EQ(Rapide<int32_t>(d), Reference(d)) << "size " << n;
    }
}

// CRC-32 of the patches the differ made with qsufsort, for each pair of the table.
TEST(TableauSuffixes, PatchsInchanges)
{
    const std::vector<Entree> table = TableDifficile();
    // One value per row of the table, in its order. They also depend on the generators, on Modifie
    // and on the bzip2 output, so a mismatch does not by itself point to the sort.
    const std::uint32_t attendus[] = {0xb577157c, 0x1f452f9c, 0xf3f68184, 0x5d99472e, 0x63286413,
                                      0x9dd94242, 0x3ba1b3ee, 0x93535579, 0xd8d6d9b5, 0x310d5532,
                                      0x407e5c3e, 0xec4b4665, 0xf207de0d, 0x58af045c, 0xe9254951,
                                      0xec0015e0, 0x7ede44b1, 0xafcf3c95, 0x28a18b49, 0x697584ac,
                                      0x6ab5d151, 0x94ad7b3,  0xb307fb24, 0x74b06682, 0x1a6a2c27};
    // Must come before the loop, which indexes attendus by row: a longer table would read past its
    // end.
    ASSERT_EQ(std::size(attendus), table.size());
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    // One generator serves all the rows, so a row's new file depends on the draws made for the
    // rows before it. A row added at the end leaves the earlier checksums valid.
    std::mt19937_64 alea(99);
    size_t k = 0;
    for (const Entree& e : table)
    {
        SCOPED_TRACE(e.nom);
        // The empty row gets a fixed four-byte new file and draws nothing from alea.
        const QByteArray nouveau = e.donnees.isEmpty() ? QByteArray("neuf") : Modifie(alea, e.donnees, 6, 2);
        Ecris(dossier.filePath("ancien"), e.donnees);
        Ecris(dossier.filePath("nouveau"), nouveau);
        Differe(dossier.filePath("ancien"), dossier.filePath("nouveau"), dossier.filePath("patch"));
        const QByteArray patch = LisFichier(dossier.filePath("patch"));
        const auto crc =
            static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const unsigned char*>(patch.constData()),
                                             static_cast<unsigned>(patch.size())));
        // On a mismatch the message shows the checksum obtained, in the hexadecimal form of the
        // list above.
        EXPECT_EQ(crc, attendus[k]) << "0x" << std::hex << crc;
        ++k;
    }
}

// Large enough for the streams to be compressed by threads of their own, with several bzip2
// blocks in each: the same bytes as when one thread did everything.
TEST(TableauSuffixes, GrandPatchInchange)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    std::mt19937_64 alea(5);
    const QByteArray ancien = DonneesExecutable(alea, 6 << 20);
    // The 6 MiB of old data get 3000 small edits and 40 inserted blocks; the 2 MiB random tail
    // hardly compresses and has next to no match in the old file, which keeps the patch large.
    const QByteArray nouveau = Modifie(alea, ancien, 3000, 40) + Aleatoire(alea, 2 << 20, 256);
    Ecris(dossier.filePath("ancien"), ancien);
    Ecris(dossier.filePath("nouveau"), nouveau);
    Differe(dossier.filePath("ancien"), dossier.filePath("nouveau"), dossier.filePath("patch"));
    const QByteArray patch = LisFichier(dossier.filePath("patch"));
    const auto crc = static_cast<std::uint32_t>(crc32(
        0, reinterpret_cast<const unsigned char*>(patch.constData()), static_cast<unsigned>(patch.size())));
    EXPECT_EQ(crc, 0x5b87390u) << "0x" << std::hex << crc;
}

// Periodic data of longer periods, where the comparisons jump over the periodic stretches: the
// same patches as when they compared byte by byte.
TEST(TableauSuffixes, PeriodesLonguesPatchsInchanges)
{
    struct Cas
    {
        int periode;
        std::uint32_t attendu;
    } const cas[] = {{9, 0xedaff483u},   {13, 0x69f7ada3u},  {31, 0xff34f2b1u},  {64, 0x59b3c52eu},
                     {100, 0x9e71c8a1u}, {128, 0x4789e5f2u}, {129, 0xc7dbc957u}, {300, 0x112adeefu}};
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    std::mt19937_64 alea(31);
    // The generator runs on from one row to the next, so the order of the periods matters to the
    // checksums as much as their values.
    for (const Cas& c : cas)
    {
        SCOPED_TRACE(c.periode);
        QByteArray motif = Aleatoire(alea, c.periode, 256);
        // The division rounds down, and the added copy makes sure that 40000 bytes are reached: a
        // period of 300 gives 134 copies, or 40200 bytes, cut to 40000.
        QByteArray ancien = motif.repeated(40000 / c.periode + 1).left(40000);
        // After 3000 random bytes the pattern comes back for three periods, so suffixes with the
        // same periodic start also exist away from the long stretch and end much sooner.
        ancien += Aleatoire(alea, 3000, 256) + motif.repeated(3);
        const QByteArray nouveau = Modifie(alea, ancien, 8, 1);
        Ecris(dossier.filePath("ancien"), ancien);
        Ecris(dossier.filePath("nouveau"), nouveau);
        Differe(dossier.filePath("ancien"), dossier.filePath("nouveau"), dossier.filePath("patch"));
        const QByteArray patch = LisFichier(dossier.filePath("patch"));
        const auto crc =
            static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const unsigned char*>(patch.constData()),
                                             static_cast<unsigned>(patch.size())));
        EXPECT_EQ(crc, c.attendu) << "0x" << std::hex << crc;
    }
}

} // namespace
