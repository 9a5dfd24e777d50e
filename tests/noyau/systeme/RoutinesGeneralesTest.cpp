/*
 * Checks free-standing helpers at their limits: cutting text into tokens, converting between
 * encodings in a fixed buffer, joining paths, timing, memory use and zlib decompression. Most
 * tests run a small table of cases or fill a buffer with known bytes, so that a write or a read
 * out of place can be seen. Each test builds its own input and needs no other test to run first.
 * The only program-wide data looked at directly is the timing stack gPileTemps, which must stay
 * empty while profiling is off.
 */
#include "core/systeme/RoutinesGenerales.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <QFile>
#include <QString>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

TEST(RoutinesGeneralesJeton, Suite)
{
    struct Cas
    {
        const char* texte;
        char separateur;
        char fin;
        std::vector<std::string> jetons; // the tokens read while the cursor moves
        std::size_t reste;               // where the cursor stops
    };
    // In "a,,b" the cursor goes to 2 after "a", to 3 after the empty token and to 4 after "b". The
    // separator is stepped over but the end character is not: "a,b;c" stops at 3, on the ";". A
    // separator at the very end adds no empty token, so "," gives just one.
    const Cas cas[] = {
        {"a,b", ',', '\0', {"a", "b"}, 3},
        {"a,,b", ',', '\0', {"a", "", "b"}, 4},
        {"a,b;c", ',', ';', {"a", "b"}, 3},
        {",", ',', '\0', {""}, 1},
        {"", ',', '\0', {}, 0},
        // The end character is not NUL: the NUL still ends the scan, nothing past it is read.
        {"a,b", ',', ';', {"a", "b"}, 3},
        // A NUL separator is never stepped over.
        {"ab", '\0', ';', {"ab"}, 2},
    };
    for (const Cas& c : cas)
    {
        SCOPED_TRACE(testing::Message()
                     << "'" << c.texte << "' sep '" << c.separateur << "' fin '" << c.fin << "'");
        // The text is followed by a byte that must never be read into a token.
        std::vector<char> tampon(c.texte, c.texte + std::strlen(c.texte) + 1);
        // If the cursor went past the first NUL, "X" would turn up as an extra token. The second
        // NUL then stops such a read inside the buffer.
        tampon.push_back('X');
        tampon.push_back('\0');
        const char* curseur = tampon.data();
        // The function is not told the size of this buffer, so it must be large enough for the
        // longest token.
        char jeton[64];
        std::vector<std::string> lus;
        while (DonneProchainJeton(&curseur, c.separateur, c.fin, jeton))
        {
            lus.push_back(jeton);
            // Leaves the test if the cursor stops advancing, which would otherwise loop for ever.
            ASSERT_LE(lus.size(), 10u);
        }
        EXPECT_EQ(lus, c.jetons);
        // The call that returns false also empties the token, so the last one read does not
        // linger.
        EXPECT_STREQ(jeton, "");
        EXPECT_EQ(static_cast<std::size_t>(curseur - tampon.data()), c.reste);
        EXPECT_FALSE(DonneProchainJeton(&curseur, c.separateur, c.fin, jeton)) << "stays at the end";
    }
}

TEST(RoutinesGeneralesConversion, ConvertionUniChaine)
{
    char destination[8];
    // Filled with "#" so that a missing final NUL or a stray write shows.
    std::memset(destination, '#', sizeof destination);
    // A length of -1 means up to the NUL. The five UTF-8 bytes become three in Latin-9.
    ConvertionUniChaine("\xC3\xA9t\xC3\xA9", -1, UniChaine::kCodageUTF8, destination, sizeof destination,
                        UniChaine::kCodageLatin9);
    EXPECT_STREQ(destination, "\xE9t\xE9");

    std::memset(destination, '#', sizeof destination);
    // A length of 3 takes "été" and leaves " suite" out. The result grows to five bytes plus the
    // NUL, which fits in the eight available.
    ConvertionUniChaine("\xE9t\xE9 suite", 3, UniChaine::kCodageWinLatin1, destination, sizeof destination,
                        UniChaine::kCodageUTF8);
    EXPECT_STREQ(destination, "\xC3\xA9t\xC3\xA9");

    // No room: nothing is written.
    for (int taille : {0, -1, -100})
    {
        std::memset(destination, '#', sizeof destination);
        ConvertionUniChaine("abc", -1, UniChaine::kCodageUTF8, destination, taille, UniChaine::kCodageUTF8);
        // Compared by length over all eight bytes, since the untouched buffer holds no NUL.
        EXPECT_EQ(std::string(destination, sizeof destination), std::string(sizeof destination, '#'))
            << taille;
    }
    // A null destination must be ignored even when the size claims room; the check is simply that
    // the call returns.
    ConvertionUniChaine("abc", -1, UniChaine::kCodageUTF8, nullptr, 8, UniChaine::kCodageUTF8);
}

TEST(RoutinesGeneralesChemin, DonneCheminPourTypRep)
{
    struct Cas
    {
        const char* dossier;
        const char* sousChemin;
        const char* attendu;
    };
    // Exactly one slash joins the two parts, whether both, one or neither brings its own. An empty
    // folder adds no slash, so the path stays relative, while an empty sub-path leaves the folder
    // with a final slash.
    const Cas cas[] = {
        {"/home/x", "a/b", "/home/x/a/b"},
        {"/home/x/", "/a", "/home/x/a"},
        {"", "a", "a"},
        {"/home/x", "", "/home/x/"},
    };
    for (const Cas& c : cas)
    {
        const UniChemin resultat =
            RoutinesGenerales::DonneCheminPourTypRep(QString(c.dossier), UniChemin(c.sousChemin));
        EXPECT_EQ(resultat.UniChaine::operator QString(), QString(c.attendu))
            << c.dossier << " + " << c.sousChemin;
    }
}

TEST(RoutinesGeneralesProfilage, Eteint)
{
    // With profiling off, starting a timer records nothing. Ending one gives -1 whether it was
    // started (3) or not (4).
    EXPECT_FALSE(DonneSiPeutProfiler());
    DebuteTempsPourProfilage(3);
    EXPECT_EQ(TermineTempsPourProfilage(3), -1);
    EXPECT_EQ(TermineTempsPourProfilage(4), -1);
    EXPECT_TRUE(gPileTemps.empty());
}

TEST(RoutinesGeneralesMemoire, DonneMemCentraleEnGo)
{
    // Compared with the page count of /proc/self/statm, read apart (sizes move a little).
    QFile statm("/proc/self/statm");
    ASSERT_TRUE(statm.open(QIODevice::ReadOnly));
    // The first field of statm is the total size of the process in pages. With pages of 4096
    // bytes, 262144 pages make exactly 1.0.
    const qint64 pages = QString::fromLatin1(statm.readAll()).split(' ').value(0).toLongLong();
    const double attendu =
        static_cast<double>(pages) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0 * 1024.0);
    const double go = DonneMemCentraleEnGo();
    EXPECT_GT(go, 0.0);
    EXPECT_NEAR(go, attendu, attendu * 0.1);
}

TEST(RoutinesGeneralesDecompresse, AllerRetour)
{
    std::string texte;
    for (int i = 0; i < 200; ++i)
        texte += "Scribane " + std::to_string(i) + "; ";
    // compressBound gives the worst case for the buffer; compress then replaces this value with
    // the size really used.
    uLongf tailleCompressee = compressBound(texte.size());
    std::vector<Bytef> compresse(tailleCompressee);
    ASSERT_EQ(compress(compresse.data(), &tailleCompressee, reinterpret_cast<Bytef const*>(texte.data()),
                       texte.size()),
              Z_OK);

    std::vector<char> sortie(texte.size() + 10);
    // Goes in as the room available and comes out as the number of bytes written. The ten spare
    // bytes make the two differ, so the comparison fails if the size is not updated.
    unsigned long taille = sortie.size();
    ASSERT_TRUE(Decompresse(sortie.data(), &taille, reinterpret_cast<char const*>(compresse.data()),
                            tailleCompressee));
    EXPECT_EQ(std::string(sortie.data(), taille), texte);

    // Too small a destination, damaged data, missing pointers: failure.
    unsigned long petit = 10;
    EXPECT_FALSE(Decompresse(sortie.data(), &petit, reinterpret_cast<char const*>(compresse.data()),
                             tailleCompressee));
    // Keeps only the bytes really compressed, without the unused end of the buffer.
    std::vector<Bytef> abime(compresse.begin(), compresse.begin() + static_cast<long>(tailleCompressee));
    abime[tailleCompressee / 2] ^= 0x55;
    // Byte 2 is the first after the two-byte zlib header, so the header stays valid and the damage
    // lies in the compressed data.
    abime[2] ^= 0xFF;
    taille = sortie.size();
    EXPECT_FALSE(
        Decompresse(sortie.data(), &taille, reinterpret_cast<char const*>(abime.data()), tailleCompressee));
    // Set again before the call because the previous one may have changed it.
    taille = sortie.size();
    EXPECT_FALSE(
        Decompresse(nullptr, &taille, reinterpret_cast<char const*>(compresse.data()), tailleCompressee));
    EXPECT_FALSE(Decompresse(sortie.data(), nullptr, reinterpret_cast<char const*>(compresse.data()),
                             tailleCompressee));
}
