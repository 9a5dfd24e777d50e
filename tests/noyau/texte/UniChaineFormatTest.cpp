// The printf-like formatter and the number forms of UniChaine.

#include "core/init/InitialisationGenerale.h"
#include "core/init/RessourcesNoyau.h"
#include "core/texte/UniChaine.h"
#include "core/traduction/Langues.h"
#include "core/vqz/Exceptions.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>

namespace
{

// Checks the text UniChaine produces from printf-like formats and from numbers in several bases,
// precisions and languages. Tables of cases are run by a loop under SCOPED_TRACE, so a failure
// tells which row broke. U turns UTF-8 literals into inputs and Utf8 turns results back into
// std::string for comparison with UTF-8 literals. The percentage tests take another path: their
// language belongs to the whole process, so they run in a child process whose exit code carries
// the verdict.
UniChaine U(char const* utf8)
{
    return UniChaine(QString::fromUtf8(utf8));
}

// Goes through QString, whose toStdString encodes as UTF-8, so results compare directly with the
// accented literals in the tables.
std::string Utf8(UniChaine const& s)
{
    return QString(s).toStdString();
}

// One row: a label, a call and the text it must give. The call is stored, not its result, so it
// runs in the loop under the row's trace. The percentage rows depend on this too, since their
// calls must wait until the language is set.
struct CasFormat
{
    char const* nom;
    std::function<UniChaine()> formate;
    char const* attendu; // UTF-8
};

// %s takes the address of a UniChaine, so the arguments must be named objects that are still alive
// when the stored lambdas run.
UniChaine const kEn = U("en");
UniChaine const kUS = U("US");
UniChaine const kUTF8 = U("UTF-8");
UniChaine const kVide;

// Makes a pointer with a chosen bit pattern for %p. The result is only printed as a number and
// must not be dereferenced.
void* PointeurDeBits(std::uintptr_t bits)
{
    return reinterpret_cast<void*>(bits);
}

// The number in a directive changes meaning with its letter. For %d, %u and %x it is a minimum
// width that counts the sign, so %05d of -5 gives -0005. For %f it is the count of decimals, ten
// when absent, so %2f of 1.5 gives 1.50. For %s it has no effect.
TEST(UniChaineFormat, TableDesFormats)
{
    // For %p the width counts digits after the 0x prefix, eight by default, filled with zeros: 255
    // gives 0x000000ff and %4p of 0xab gives 0x00ab. %c keeps the low 16 bits of its argument, so
    // 0x10041 becomes 0x0041, the letter A. An unknown letter must not use up an argument: in
    // "%.2f|%d" the 7 still reaches %d.
    CasFormat const cas[] = {
        {"chaines", [] { return UniChaine().Format(U("%s_%s.%s"), &kEn, &kUS, &kUTF8); }, "en_US.UTF-8"},
        {"chaine nulle", [] { return UniChaine().Format(U("<%s>"), static_cast<UniChaine*>(nullptr)); },
         "<>"},
        {"largeur sans effet sur s", [] { return UniChaine().Format(U("%-10s|"), &kEn); }, "en|"},
        {"texte seul", [] { return UniChaine().Format(U("abc é")); }, "abc é"},
        {"negatif", [] { return UniChaine().Format(U(" %d;"), -5); }, " -5;"},
        {"zeros", [] { return UniChaine().Format(U("%05d"), 42); }, "00042"},
        {"zeros apres le signe", [] { return UniChaine().Format(U("%05d"), -5); }, "-0005"},
        {"espaces", [] { return UniChaine().Format(U("%5d|"), -5); }, "   -5|"},
        {"a gauche", [] { return UniChaine().Format(U("%-5d|"), 42); }, "42   |"},
        // Zeros go on the right with left alignment: kept as the callers know it.
        {"zeros a droite", [] { return UniChaine().Format(U("%-05d|"), 42); }, "42000|"},
        {"plus petit int", [] { return UniChaine().Format(U("%d"), INT_MIN); }, "-2147483648"},
        {"hexa", [] { return UniChaine().Format(U("%x"), 255u); }, "ff"},
        {"hexa majuscule", [] { return UniChaine().Format(U("%X"), 255u); }, "FF"},
        {"hexa de -1", [] { return UniChaine().Format(U("%x"), -1); }, "ffffffff"},
        {"hexa zeros", [] { return UniChaine().Format(U("%08X"), 0xBEEFu); }, "0000BEEF"},
        {"hexa largeur", [] { return UniChaine().Format(U("[%4x]"), 10u); }, "[   a]"},
        {"non signe", [] { return UniChaine().Format(U("%u"), 4294967295u); }, "4294967295"},
        {"non signe zeros", [] { return UniChaine().Format(U("%06u"), 42u); }, "000042"},
        {"double", [] { return UniChaine().Format(U("%f"), 1.5); }, "1.5000000000"},
        {"double 2 decimales", [] { return UniChaine().Format(U("%2f"), 1.5); }, "1.50"},
        {"double 0 decimale", [] { return UniChaine().Format(U("%0f"), 1.5); }, "2"},
        {"double negatif", [] { return UniChaine().Format(U("%3f"), -2.25); }, "-2.250"},
        {"double nan", [] { return UniChaine().Format(U("%2f"), std::nan("")); }, "nan"},
        {"pointeur", [] { return UniChaine().Format(U("%p"), PointeurDeBits(255)); }, "0x000000ff"},
        {"pointeur bit 31", [] { return UniChaine().Format(U("%p"), PointeurDeBits(0x80000001u)); },
         "0x80000001"},
        {"pointeur largeur", [] { return UniChaine().Format(U("%4p"), PointeurDeBits(0xab)); }, "0x00ab"},
        {"pointeur a gauche", [] { return UniChaine().Format(U("%-p|"), PointeurDeBits(0xab)); },
         "0xab000000|"},
        {"caractere", [] { return UniChaine().Format(U("%c%c"), 0x153, 0x10041); }, "œA"},
        {"pourcent", [] { return UniChaine().Format(U("100%%")); }, "100%"},
        {"pourcent seul", [] { return UniChaine().Format(U("%%")); }, "%"},
        {"lettre inconnue", [] { return UniChaine().Format(U("%q")); }, ""},
        // No precision: "." is an unknown letter that takes no argument, "2f" stays text.
        {"pas de precision", [] { return UniChaine().Format(U("%.2f|%d"), 7); }, "2f|7"},
        // No length modifier either: "l" is dropped and the letter after it is text.
        {"ld", [] { return UniChaine().Format(U("%ld|%d"), 7); }, "d|7"},
        {"lu", [] { return UniChaine().Format(U("%lu|%u"), 8u); }, "u|8"},
        {"enchaine", [] { return UniChaine().Format(U("%d-%s-%x"), 3, &kUS, 16u); }, "3-US-10"},
    };
    for (auto const& c : cas)
    {
        SCOPED_TRACE(c.nom);
        // The formatting happens here, inside the trace, so an exception is also reported with the
        // row's name.
        EXPECT_EQ(Utf8(c.formate()), c.attendu);
    }
}

// A zero unit right after a percent sign ends the formatting. What came before is kept, and the
// later %d and the text "cd" are not read, so the argument 5 goes unused.
TEST(UniChaineFormat, UnZeroApresPourcentArreteTout)
{
    // Built in pieces because a conversion from a plain C string would stop at the zero.
    QString format = QStringLiteral("ab%");
    format.append(QChar(0));
    format.append(QStringLiteral("%dcd"));
    UniChaine s;
    s.Format(UniChaine(format), 5);
    EXPECT_EQ(Utf8(s), "ab");

    // Elsewhere a zero unit is text like any other.
    QString avecZero = QStringLiteral("a");
    avecZero.append(QChar(0));
    avecZero.append(QStringLiteral("b"));
    // Compared as QString, which knows its length. A C string literal as the expected value would
    // end at its first zero and could not express "a", zero, "b".
    EXPECT_EQ(QString(UniChaine().Format(UniChaine(avecZero))), avecZero);
}

// Format overwrites rather than appends, and chained calls work on the same object: the first
// writes "1", the second replaces it with "<2>", and neither keeps the old text.
TEST(UniChaineFormat, RemplaceLeTexte)
{
    UniChaine s = U("ancien texte");
    s.Format(U("%d"), 1).Format(U("<%d>"), 2);
    EXPECT_EQ(Utf8(s), "<2>");
}

// The format and the target are one object here. Format must still be able to read the format
// while it writes the result; clearing the target first would lose "x%dy" and give an empty text.
TEST(UniChaineFormat, LeFormatPeutEtreLaChaineElleMeme)
{
    UniChaine s = U("x%dy");
    s.Format(s, 4);
    EXPECT_EQ(Utf8(s), "x4y");
}

// On a constant object Format picks the overload that returns a new string and leaves its own
// object as it was.
TEST(UniChaineFormat, JumelleConstante)
{
    UniChaine const c = U("intact");
    UniChaine const r = c.Format(U("%d/%s"), 12, &kEn);
    EXPECT_EQ(Utf8(r), "12/en");
    EXPECT_EQ(Utf8(c), "intact");
}

TEST(UniChaineFormat, ConstructeurDeFormatage)
{
    // The format is decoded in its encoding (here é in Windows-1252), then formatted.
    UniChaine const s(UniChaine::kCodageWinLatin1, "\xE9t\xE9 %d %s", 2026, &kEn);
    EXPECT_EQ(Utf8(s), "été 2026 en");
}

struct CasEchec
{
    // The same argument, 7, is passed for each row, though just the row with a complete %d makes
    // use of it.
    char const* format;
    // What the target holds after the exception: the output made before the unfinished directive.
    char const* dejaFait;
    // The bounds reported by the exception. Index and max both equal the length of the format,
    // because the failing read is the one just past its last unit.
    char const* explication;
};

// A format that ends inside a directive throws IndexHorsBorne instead of printing the fragment. In
// "x%d%12", six units long, %d first yields "x7"; then the parser reads 1 and 2 as a width and
// looks for a letter at index 6, which does not exist.
TEST(UniChaineFormat, FinDansUneDirectiveLance)
{
    CasEchec const cas[] = {
        {"100%", "100", "index=4 min=0 max=4"}, {"ab%-", "ab", "index=4 min=0 max=4"},
        {"ab%0", "ab", "index=4 min=0 max=4"},  {"ab%5", "ab", "index=4 min=0 max=4"},
        {"%-05", "", "index=4 min=0 max=4"},    {"x%d%12", "x7", "index=6 min=0 max=6"},
    };
    for (auto const& c : cas)
    {
        SCOPED_TRACE(c.format);
        UniChaine s = U("avant");
        try
        {
            s.Format(U(c.format), 7);
            // Reached only if Format returns normally. ADD_FAILURE does not stop the test, so the
            // text is still checked and the remaining rows still run.
            ADD_FAILURE() << "no exception";
        }
        catch (vqz::exceptions::IndexHorsBorne const& e)
        {
            EXPECT_EQ(Utf8(e.Explication()), c.explication);
        }
        // The target is not rolled back: "avant" is gone and the partial result stays. A caller
        // that catches the exception cannot count on the old text.
        EXPECT_EQ(Utf8(s), c.dejaFait);
    }
}

// The arguments after the number are the base, the minimum width, zeros instead of spaces as
// filler, and left alignment. The sign counts in the width, so -5 in width 4 gives -005, and a
// number longer than the width is not cut. With left alignment the zeros go on the right, which
// turns 42 into 42000.
TEST(UniChaineFormat, DepuisNombreEntier)
{
    // The results are computed while the table is built, before the loop sets its trace. The
    // unsigned form ignores width and filler: 5u in base 16 with width 8 stays "5".
    struct
    {
        char const* nom;
        UniChaine obtenu;
        char const* attendu;
    } const cas[] = {
        {"binaire", UniChaine::DepuisNombre(7, 2, 0, false, false), "111"},
        {"base 0", UniChaine::DepuisNombre(42, 0, 5, true, false), "00042"},
        {"defaut", UniChaine::DepuisNombre(-123), "-123"},
        {"hexa", UniChaine::DepuisNombre(255, 16), "ff"},
        {"base 36", UniChaine::DepuisNombre(35, 36), "z"},
        {"espaces", UniChaine::DepuisNombre(42, 10, 5, false, false), "   42"},
        {"a gauche", UniChaine::DepuisNombre(42, 10, 5, false, true), "42   "},
        {"zeros a gauche", UniChaine::DepuisNombre(42, 10, 5, true, true), "42000"},
        {"negatif zeros", UniChaine::DepuisNombre(-5, 10, 4, true, false), "-005"},
        {"plus court que les chiffres", UniChaine::DepuisNombre(12345, 10, 2, true, false), "12345"},
        {"non signe sans largeur", UniChaine::DepuisNombre(5u, 16, 8, true, true), "5"},
        {"non signe max", UniChaine::DepuisNombre(4294967295u), "4294967295"},
        // Base 1 would never end: an unwritable base reads as 10.
        {"base 1", UniChaine::DepuisNombre(5, 1, 3, true, false), "005"},
        {"base 1 non signe", UniChaine::DepuisNombre(12u, 1), "12"},
        {"base negative", UniChaine::DepuisNombre(12, -2), "12"},
    };
    for (auto const& c : cas)
    {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(Utf8(c.obtenu), c.attendu);
    }
}

// The output is fixed notation with rounding, never an exponent for these values. 3e9 does not fit
// a signed 32-bit integer and 1e20 does not fit a 64-bit one, so both catch a conversion that
// passes through an integer. Infinities and NaN give words, whatever the decimals.
TEST(UniChaineFormat, DepuisNombreDouble)
{
    struct
    {
        double valeur;
        int decimales;
        char const* attendu;
    } const cas[] = {
        {3.14159, 2, "3.14"},
        {1.5, 0, "2"},
        {-2.5, 1, "-2.5"},
        {1234567.891, 1, "1234567.9"},
        {1e20, 2, "100000000000000000000.00"},
        {3e9, 2, "3000000000.00"},
        {std::numeric_limits<double>::infinity(), 2, "inf"},
        {-std::numeric_limits<double>::infinity(), 2, "-inf"},
        {std::nan(""), 3, "nan"},
    };
    for (auto const& c : cas)
    {
        // The rows have no name, and the expected texts are all different, so they serve as
        // labels.
        SCOPED_TRACE(c.attendu);
        EXPECT_EQ(Utf8(UniChaine::DepuisNombre(c.valeur, c.decimales)), c.attendu);
    }
}

// Characters that are not hex digits are skipped instead of ending the reading: in "0x1F" the x is
// dropped and 0, 1, F give 31, and "g1h2" gives 0x12. A text without a digit gives 0, so 0 does
// not tell whether a number was present.
TEST(UniChaineFormat, DonneEntierHex)
{
    struct
    {
        char const* texte;
        std::uint32_t attendu;
    } const cas[] = {
        {"0x1F", 31u}, {"ff", 255u},    {"FF ff", 0xFFFFu},         {"", 0u},
        {"zz", 0u},    {"g1h2", 0x12u}, {"123456789", 0x23456789u}, // wraps at 32 bits
    };
    for (auto const& c : cas)
    {
        SCOPED_TRACE(c.texte);
        EXPECT_EQ(U(c.texte).DonneEntierHex(), c.attendu);
    }
}

// The boolean asks for trimming: trailing zeros of the decimals go, and the separator too when
// nothing is left after it, so 3,00 becomes 3. Zeros of the whole part must survive, as in 100.
TEST(UniChaineFormat, NombresSelonLaLangue)
{
    double const nan = std::nan("");
    double const inf = std::numeric_limits<double>::infinity();
    struct
    {
        char const* nom;
        UniChaine obtenu;
        char const* attendu;
    } const cas[] = {
        {"fr elague", UniChaine::DonneNombreFormatay(2.50, 2, true, kLangueFrancais), "2,5"},
        {"fr entier elague", UniChaine::DonneNombreFormatay(3.0, 2, true, kLangueFrancais), "3"},
        {"fr non elague", UniChaine::DonneNombreFormatay(3.0, 2, false, kLangueFrancais), "3,00"},
        {"fr arrondi", UniChaine::DonneNombreFormatay(0.125, 1, false, kLangueFrancais), "0,1"},
        {"en elague", UniChaine::DonneNombreFormatay(2.50, 2, true, kLangueAnglais), "2.5"},
        {"en negatif", UniChaine::DonneNombreFormatay(-0.75, 3, true, kLangueAnglais), "-0.75"},
        // Only the decimals lose their zeros.
        {"en cent", UniChaine::DonneNombreFormatay(100.0, 2, true, kLangueAnglais), "100"},
        {"sans decimales", UniChaine::DonneNombreFormatay(10.0, 0, true, kLangueFrancais), "10"},
        // Trimming keeps the words that stand for no number whole.
        {"nan", UniChaine::DonneNombreFormatay(nan, 2, true, kLangueFrancais), "nan"},
        {"inf", UniChaine::DonneNombreFormatay(inf, 2, true, kLangueAnglais), "inf"},
        {"-inf", UniChaine::DonneNombreFormatay(-inf, 1, true, kLangueFrancais), "-inf"},
        {"int", UniChaine::DonneNombreFormatay(-42, kLangueFrancais), "-42"},
        {"unsigned", UniChaine::DonneNombreFormatay(7u, kLangueAnglais), "7"},
    };
    for (auto const& c : cas)
    {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(Utf8(c.obtenu), c.attendu);
    }

    // Grouping is the locale's business; the separator and the digits are ours.
    QString const fr = UniChaine::DonneNombreFormatay(1234.5, 1, false, kLangueFrancais);
    EXPECT_TRUE(fr.endsWith(QStringLiteral(",5"))) << fr.toStdString();
    QString const en = UniChaine::DonneNombreFormatay(1234.5, 1, false, kLangueAnglais);
    EXPECT_TRUE(en.endsWith(QStringLiteral(".5"))) << en.toStdString();
    QString chiffres = UniChaine::DonneNombreFormatay(4294967295u, kLangueAnglais);
    // Removes whatever groups the digits, so the check depends on the digits alone. Read as a
    // signed 32-bit value the number would be -1 and would leave "1".
    chiffres.remove(QRegularExpression(QStringLiteral("\\D")));
    EXPECT_EQ(chiffres.toStdString(), "4294967295"); // the full unsigned value
}

// The catalogs and the language are set once per process: each language runs in a child,
// which reports a mismatch on its error stream and its verdict in its exit code.
[[noreturn]] void PourcentagesDansLaLangue(eLangue langue, std::initializer_list<CasFormat> cas)
{
    InitRessourcesLibOutilsNoyau();
    // The language must be set before the loop below, since the stored calls produce text that
    // depends on it.
    InitialisationGenerale::InitLePlusTotPossible(langue);
    int code = 0;
    for (auto const& c : cas)
    {
        std::string const obtenu = Utf8(c.formate());
        if (obtenu != c.attendu)
        {
            std::fprintf(stderr, "%s: [%s] instead of [%s]\n", c.nom, obtenu.c_str(), c.attendu);
            code = 1;
        }
    }
    // _Exit need not flush open streams, so the mismatch messages are pushed out first.
    std::fflush(stderr);
    // Ends the child at once, without static destructors or exit handlers. A return would hand
    // control back to the death test, which counts that as a failure.
    std::_Exit(code);
}

// The input is a fraction, so 0.125 with one decimal reads 12.5%. Trimming turns 50.00 into 50
// before the sign.
TEST(UniChaineFormat, PourcentageEnAnglais)
{
    // The empty pattern accepts any error output, so the exit code alone decides.
    EXPECT_EXIT(
        PourcentagesDansLaLangue(
            kLangueAnglais,
            {
                {"12.5%", [] { return UniChaine::DonnePourcentageFormatay(0.125, 1, false, kLangueAnglais); },
                 "12.5%"},
                {"trimmed", [] { return UniChaine::DonnePourcentageFormatay(0.5, 2, true, kLangueAnglais); },
                 "50%"},
            }),
        testing::ExitedWithCode(0), "");
}

// French puts a no-break space, U+00A0, between number and sign. The expected text spells it as an
// escape because it looks like a plain space in an editor; the row's label does use a plain one.
TEST(UniChaineFormat, PourcentageEnFrancais)
{
    EXPECT_EXIT(PourcentagesDansLaLangue(
                    kLangueFrancais,
                    {
                        {"12,5 %",
                         [] { return UniChaine::DonnePourcentageFormatay(0.125, 1, false, kLangueFrancais); },
                         "12,5\u00A0%"},
                        {"non elague",
                         [] { return UniChaine::DonnePourcentageFormatay(0.5, 2, false, kLangueFrancais); },
                         "50,00\u00A0%"},
                    }),
                testing::ExitedWithCode(0), "");
}

// Unlike Format, sprintf follows the C conventions: %ld and the precision in %.2f work, and %s
// takes UTF-8 bytes, not a pointer to a UniChaine.
TEST(UniChaineFormat, SprintfDeQt)
{
    UniChaine s;
    s.sprintf("%ld-%s-%.2f", 5L, "\xC3\xA9", 0.5);
    EXPECT_EQ(Utf8(s), "5-é-0.50");

    UniChaine const c = U("intact");
    EXPECT_EQ(Utf8(c.sprintf("%03d", 7)), "007");
    EXPECT_EQ(Utf8(c), "intact");

    // A format in a code page is decoded before Qt formats it.
    UniChaine l;
    // Byte 0xA4 is the euro sign in Latin-9 but the general currency sign in Latin-1, so the
    // result shows that the requested code page was used.
    l.sprintf(UniChaine::kCodageLatin9, "\xA4%d", 3);
    EXPECT_EQ(Utf8(l), "€3");
}

} // namespace
