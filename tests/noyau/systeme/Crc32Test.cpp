/*
 * Tests the core crc32 in two forms, one over a memory buffer and one over the file at a given
 * path. Known values and the null and zero-length cases come first, then random buffers are
 * checked in pieces and against zlib through Crc32SelonZlib. The file form is then run on files
 * written to a temporary folder and must agree with the buffer form on the same bytes. The random
 * data comes from fixed seeds, so a failing case fails again with the same bytes.
 */
#include "core/systeme/Crc32.h"

#include "tests/noyau/systeme/Crc32Zlib.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstring>
#include <random>
#include <vector>

namespace
{

unsigned char const* Octets(char const* texte)
{
    return reinterpret_cast<unsigned char const*>(texte);
}

// The same n and graine give the same bytes on each run, because the standard fixes the sequence
// of mt19937. Each byte keeps the low 8 bits of one draw.
std::vector<unsigned char> Aleatoires(std::size_t n, unsigned graine)
{
    std::mt19937 generateur(graine);
    std::vector<unsigned char> octets(n);
    for (unsigned char& o : octets)
        o = static_cast<unsigned char>(generateur());
    return octets;
}

// Succeeds when write takes the full size; for an empty vector 0 == 0 holds, so creating the empty
// file counts as success. The file is closed on return, so callers can read it back at once.
bool Ecris(QString const& chemin, std::vector<unsigned char> const& octets)
{
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    return f.write(reinterpret_cast<char const*>(octets.data()), static_cast<qint64>(octets.size())) ==
           static_cast<qint64>(octets.size());
}

} // namespace

TEST(Crc32Tampon, ValeursConnues)
{
    EXPECT_EQ(crc32(0, Octets("123456789"), 9), 0xCBF43926ul);
    EXPECT_EQ(crc32(0, Octets("The quick brown fox jumps over the lazy dog"), 43), 0x414FA339ul);
    EXPECT_EQ(crc32(0, Octets("a"), 1), 0xE8B7BE43ul);
    // A null buffer gives 0 whatever the length and the start, while a zero length with a real
    // buffer returns the start unchanged.
    EXPECT_EQ(crc32(0, nullptr, 5), 0ul);
    EXPECT_EQ(crc32(0x12345678, nullptr, 0), 0ul);
    for (unsigned long x : {0ul, 1ul, 0xCBF43926ul, 0xFFFFFFFFul})
        EXPECT_EQ(crc32(x, Octets("z"), 0), x);
    // Only the low 32 bits of the starting value take part.
    if (sizeof(unsigned long) > 4)
    {
        EXPECT_EQ(crc32(static_cast<unsigned long>(0xABCD00000000ull), Octets("123456789"), 9), 0xCBF43926ul);
    }
}

TEST(Crc32Tampon, SuiteParMorceaux)
{
    const std::vector<unsigned char> octets = Aleatoires(1001, 7);
    const unsigned long entier = crc32(0, octets.data(), static_cast<unsigned int>(octets.size()));
    // The cuts 0 and 1001 leave one side empty, so they rely on a zero length returning its start.
    for (std::size_t coupe : {std::size_t(0), std::size_t(1), std::size_t(7), std::size_t(8),
                              std::size_t(500), std::size_t(1000), std::size_t(1001)})
    {
        SCOPED_TRACE(coupe);
        const unsigned long debut = crc32(0, octets.data(), static_cast<unsigned int>(coupe));
        const unsigned long suite =
            crc32(debut, octets.data() + coupe, static_cast<unsigned int>(octets.size() - coupe));
        EXPECT_EQ(suite, entier);
    }
}

TEST(Crc32Tampon, EgalAZlib)
{
    std::mt19937 generateur(2024);
    // Most sizes sit beside a power of two, such as 7 and 9 around 8, or 4099 = 4096 + 3. The size
    // also serves as the seed.
    for (unsigned taille : {1u, 3u, 7u, 9u, 15u, 17u, 255u, 1023u, 4099u, 65537u})
    {
        SCOPED_TRACE(taille);
        const std::vector<unsigned char> octets = Aleatoires(taille, taille);
        const unsigned long depart = generateur();
        EXPECT_EQ(crc32(depart, octets.data(), taille), Crc32SelonZlib(depart, octets.data(), taille));
        EXPECT_EQ(crc32(0, octets.data(), taille), Crc32SelonZlib(0, octets.data(), taille));
    }
}

TEST(Crc32Fichier, VideManquantEtGrand)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());

    const QString vide = dossier.filePath("vide");
    ASSERT_TRUE(Ecris(vide, {}));
    EXPECT_EQ(crc32(0, UniChaine(vide)), 0ul);
    EXPECT_EQ(crc32(0x1234, UniChaine(vide)), 0ul) << "an empty file gives 0 whatever the start";
    EXPECT_EQ(crc32(0x1234, UniChaine(dossier.filePath("absent"))), 0ul);
    EXPECT_EQ(crc32(0, UniChaine(dossier.path())), 0ul) << "a folder is no file";

    // Bigger than one 2 MiB read, with an odd tail.
    const std::vector<unsigned char> octets = Aleatoires(5 * 1024 * 1024 + 13, 99);
    // 5 MiB + 13 bytes make two full 2 MiB reads and a rest of 1 MiB + 13.
    const QString grand = dossier.filePath("grand");
    ASSERT_TRUE(Ecris(grand, octets));
    const unsigned long attendu = crc32(0, octets.data(), static_cast<unsigned int>(octets.size()));
    EXPECT_EQ(crc32(0, UniChaine(grand)), attendu);
    EXPECT_EQ(crc32(0, UniChaine(grand)),
              Crc32SelonZlib(0, octets.data(), static_cast<unsigned int>(octets.size())));

    const std::vector<unsigned char> petit = Aleatoires(3, 5);
    const QString court = dossier.filePath("court");
    ASSERT_TRUE(Ecris(court, petit));
    EXPECT_EQ(crc32(0x5555, UniChaine(court)), crc32(0x5555, petit.data(), 3)) << "continues from crc";
}

TEST(Crc32Fichier, LectureQuiSArreteAvantLaTaille)
{
    // Files of /sys announce a size of one page but give far fewer bytes: the routine must end
    // and answer 0 instead of reading for ever.
    const QString chemin("/sys/devices/system/cpu/online");
    // A reported size of 0 would test the empty-file case, not the short read.
    const QFileInfo info(chemin);
    if (!info.isFile() || info.size() <= 0)
        GTEST_SKIP() << "no such file here";
    EXPECT_EQ(crc32(0, UniChaine(chemin)), 0ul);
}
