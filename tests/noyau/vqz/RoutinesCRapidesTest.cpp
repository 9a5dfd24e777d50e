// The byte-string routines: decimal reading and writing, search, tokens, strtod.

#include "core/vqz/RoutinesCRapides.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

using namespace vqz;

// Checks that the byte-string routines turn text into numbers and back, find characters and split
// tokens with the exact results their callers rely on. The integer and search cases are plain
// calls on literals or local arrays and share nothing. The strtod case differs: it depends on the
// process-wide numeric locale and on LOCPATH, so it moves through "C", a locale built on the spot,
// and back to "C" in that order.
TEST(RoutinesCRapides, LectureDecimale)
{
    // One text goes through four readers, whose results differ by width and sign. Reading stops at
    // the first character that is no digit, so a leading space or plus gives 0, and the unsigned
    // readers also give 0 on a minus. Too large a value keeps its low bits: 4294967296 is 2^32,
    // hence 0 in 32 bits but intact in 64.
    struct Cas
    {
        char const* texte;
        int entier;
        unsigned nonSigne;
        long long entier8;
        unsigned long long nonSigne8;
    } const cas[] = {
        {"-12a", -12, 0, -12, 0},
        {" 5", 0, 0, 0, 0},
        {"+5", 0, 0, 0, 0},
        {"-5", -5, 0, -5, 0},
        {"4294967295", -1, 4294967295u, 4294967295LL, 4294967295ULL},
        {"4294967296", 0, 0, 4294967296LL, 4294967296ULL},
        {"-9223372036854775808", 0, 0, -9223372036854775807LL - 1, 0},
        {"18446744073709551615", -1, 4294967295u, -1, 18446744073709551615ULL},
        {"", 0, 0, 0, 0},
    };
    for (auto const& c : cas)
    {
        SCOPED_TRACE(c.texte);
        EXPECT_EQ(mon_atoi(c.texte), c.entier);
        EXPECT_EQ(mon_atoi_ent4ss(c.texte), c.nonSigne);
        EXPECT_EQ(mon_atoi_ent8(c.texte), c.entier8);
        EXPECT_EQ(mon_atoi_ent8ss(c.texte), c.nonSigne8);
    }
}

TEST(RoutinesCRapides, EcritureDecimaleDansLaPlaceDite)
{
    // Exactly the documented room: the sanitizer build catches a byte beyond it.
    auto verifie = [](auto ecris, auto valeur, std::size_t place, char const* attendu)
    {
        SCOPED_TRACE(attendu);
        // The block has exactly the size under test; for int, 12 covers a sign, ten digits and the
        // final zero.
        char* tampon = new char[place];
        char* fin = ecris(tampon, valeur);
        EXPECT_STREQ(tampon, attendu);
        // The returned pointer must sit on the terminating zero, so that a caller can go on
        // writing from there.
        EXPECT_EQ(fin, tampon + std::strlen(attendu));
        EXPECT_EQ(*fin, 0);
        delete[] tampon;
    };
    verifie(mon_itoa, 0, 12, "0");
    verifie(mon_itoa, -7, 12, "-7");
    verifie(mon_itoa, -2147483647 - 1, 12, "-2147483648");
    verifie(mon_itoa, 2147483647, 12, "2147483647");
    verifie(mon_itoa_ent4ss, 4294967295u, 11, "4294967295");
    verifie(mon_itoa_ent4ss, 0u, 11, "0");
    verifie(mon_itoa_ent8, -9223372036854775807LL - 1, 22, "-9223372036854775808");
    verifie(mon_itoa_ent8, 1234567890123LL, 22, "1234567890123");
    verifie(mon_itoa_ent8ss, 18446744073709551615ULL, 21, "18446744073709551615");
}

TEST(RoutinesCRapides, RechercheDUnCaractere)
{
    char texte[] = "abc";
    EXPECT_EQ(mon_strchr(texte, 'c'), texte + 2);
    EXPECT_EQ(mon_strchr(texte, 'a'), texte);
    EXPECT_EQ(mon_strchr(texte, 'x'), nullptr);
    // Unlike the standard strchr, a search for the zero byte does not find the terminator.
    EXPECT_EQ(mon_strchr(texte, 0), nullptr);
}

TEST(RoutinesCRapides, JetonsVidesEtFin)
{
    char texte[] = "a,,b";
    char* jetons[5] = {};
    int nombre = -1;
    mon_jetonise(texte, ",", jetons, 5, nombre);
    // The empty text between the two commas counts as a token, so "a,,b" gives three.
    EXPECT_EQ(nombre, 3);
    EXPECT_STREQ(jetons[0], "a");
    EXPECT_STREQ(jetons[1], "");
    EXPECT_STREQ(jetons[2], "b");
    EXPECT_EQ(jetons[3], nullptr);

    char texte2[] = "x;y;z";
    char* deux[2] = {};
    // With room for two tokens, the third is dropped and the second still ends at its separator:
    // "y", not "y;z".
    mon_jetonise(texte2, ";", deux, 2, nombre);
    EXPECT_EQ(nombre, 2);
    EXPECT_STREQ(deux[0], "x");
    EXPECT_STREQ(deux[1], "y");
}

// strtod follows LC_NUMERIC: "C", then a French locale compiled into a temporary folder (the
// machine need not have one installed).
TEST(RoutinesCRapides, StrtodSuitLCNUMERIC)
{
    ASSERT_NE(std::setlocale(LC_NUMERIC, "C"), nullptr);
    EXPECT_DOUBLE_EQ(mon_strtod("2.5"), 2.5);
    EXPECT_DOUBLE_EQ(mon_strtod("2,5"), 2.0);
    EXPECT_FLOAT_EQ(mon_strtof("0.25"), 0.25f);

    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    QString const chemin = dossier.filePath("fr_FR.UTF-8");
    int const code = QProcess::execute("localedef", {"-i", "fr_FR", "-f", "UTF-8", chemin});
    // localedef returns 1 when it gave warnings but still wrote the locale, so only other codes
    // skip the test.
    if (code != 0 && code != 1)
        GTEST_SKIP() << "localedef cannot build a French locale here";
    QByteArray const ancien = qgetenv("LOCPATH");
    // LOCPATH must be set before setlocale, which looks there for the compiled locale.
    qputenv("LOCPATH", dossier.path().toLocal8Bit());
    char const* francais = std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    if (!francais)
    {
        qputenv("LOCPATH", ancien);
        GTEST_SKIP() << "the French locale does not load";
    }
    EXPECT_DOUBLE_EQ(mon_strtod("2,5"), 2.5);
    // The comma is now the decimal separator, so reading stops at the point.
    EXPECT_DOUBLE_EQ(mon_strtod("2.5"), 2.0);
    EXPECT_FLOAT_EQ(mon_strtof("0,25"), 0.25f);
    // The locale belongs to the whole process; later tests expect "C" again.
    std::setlocale(LC_NUMERIC, "C");
    qputenv("LOCPATH", ancien);
}

} // namespace
