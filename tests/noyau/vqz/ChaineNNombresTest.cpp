// vqz::ChaineN: numbers both ways, the small printf, escaping, collation and translations.

#include "core/traduction/Traduction.h"
#include "core/vqz/ChaineN.h"
#include "core/vqz/ChaineN_p.h"
#include "core/vqz/Exceptions.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace
{

using vqz::ChaineN;

// Reads by length, not up to a zero: the unescaping test expects a result made of one zero unit,
// which would otherwise look empty.
std::u16string Texte(const ChaineN& c)
{
    return c.PreteUniCString() ? std::u16string(c.PreteUniCString(), c.Longueur()) : std::u16string();
}

ChaineN N(const std::u16string& t)
{
    return ChaineN(t.data(), t.size(), true);
}

// The expected value is a std::u16string, which lets a row hold computed text such as 64 ones or a
// single zero unit.
struct CasTexte
{
    const char* nom;
    std::function<ChaineN()> fait;
    std::u16string attendu;
};

TEST(ChaineNNombres, EntiersEnTexte)
{
    // Arguments after the value are base, width, zero padding and left alignment. Width counts the
    // sign, and the zeros go in front of it: "-5" has two units, so width 4 gives "00-5". The two
    // minimal values have no positive counterpart in their own type, so plain negation would
    // overflow. 42 in base 8 is 5 * 8 + 2, hence "52".
    const CasTexte cas[] = {
        {"zeros avant le signe", [] { return ChaineN::DepuisNombre(-5, 10, 4, true); }, u"00-5"},
        {"hexadecimal", [] { return ChaineN::DepuisNombre(255, 16); }, u"FF"},
        {"int minimal", [] { return ChaineN::DepuisNombre(std::numeric_limits<int>::min()); },
         u"-2147483648"},
        {"long long minimal", [] { return ChaineN::DepuisNombre(std::numeric_limits<long long>::min()); },
         u"-9223372036854775808"},
        {"unsigned long long maximal", [] { return ChaineN::DepuisNombre(~0ULL, 2); },
         std::u16string(64, u'1')},
        {"espaces a droite", [] { return ChaineN::DepuisNombre(7u, 10, 3, false, true); }, u"7  "},
        {"zero", [] { return ChaineN::DepuisNombre(0L); }, u"0"},
        {"unsigned long", [] { return ChaineN::DepuisNombre(42UL, 8); }, u"52"},
    };
    for (const auto& c : cas)
    {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(Texte(c.fait()), c.attendu);
    }
    for (int base : {1, 17, -3})
    {
        try
        {
            // The call has to throw. ADD_FAILURE is reached only if it returns, and an exception
            // of another type leaves the try block and fails the test.
            ChaineN::DepuisNombre(5, base);
            ADD_FAILURE() << base;
        }
        catch (const vqz::exceptions::IndexHorsBorne&)
        {
        }
    }
}

TEST(ChaineNNombres, VirguleFixe)
{
    // For a double, the second argument is the number of decimals and the third the width. Unlike
    // the integer form, the sign comes first and is not counted: width 6 gives "005.00", then '-'
    // makes seven units. 0.125 is exact in binary, so it is a true tie and shows rounding away
    // from zero. 3e9 with ten decimals would be 3e19 as a scaled integer, above 2^64 (about
    // 1.8e19). Negative zero loses its sign.
    const CasTexte cas[] = {
        {"deux decimales", [] { return ChaineN::DepuisNombre(3.14159, 2); }, u"3.14"},
        {"signe hors largeur", [] { return ChaineN::DepuisNombre(-5.0, 2, 6, true); }, u"-005.00"},
        {"a gauche", [] { return ChaineN::DepuisNombre(5.0, 2, 5, false, true); }, u"5.00 "},
        {"arrondi demi loin de zero", [] { return ChaineN::DepuisNombre(0.125, 2); }, u"0.13"},
        {"moins zero", [] { return ChaineN::DepuisNombre(-0.0, 1); }, u"0.0"},
        {"sans decimales", [] { return ChaineN::DepuisNombre(2.5, 0); }, u"3"},
        {"petit", [] { return ChaineN::DepuisNombre(0.05, 3); }, u"0.050"},
        // Beyond 64 bits: the exact digits, with the same width and sign rules.
        {"au-dela de 64 bits", [] { return ChaineN::DepuisNombre(1e20, 2); }, u"100000000000000000000.00"},
        {"trois milliards en %f", [] { return ChaineN::DepuisNombre(3e9, 10); }, u"3000000000.0000000000"},
        {"vingt decimales", [] { return ChaineN::DepuisNombre(0.5, 20); }, u"0.50000000000000000000"},
        {"tres grand negatif", [] { return ChaineN::DepuisNombre(-1e300, 0).SousChaine(0, 4); }, u"-100"},
        {"nan", [] { return ChaineN::DepuisNombre(std::nan(""), 2); }, u"nan"},
        {"inf", [] { return ChaineN::DepuisNombre(HUGE_VAL, 2, 5); }, u"  inf"},
        {"moins inf", [] { return ChaineN::DepuisNombre(-HUGE_VAL, 2); }, u"-inf"},
    };
    for (const auto& c : cas)
    {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(Texte(c.fait()), c.attendu);
    }
}

TEST(ChaineNNombres, Format)
{
    // %s takes the address of a ChaineN, so this string must outlive the calls below; the lambda
    // captures it by reference.
    ChaineN const s = N(u"mot");
    // Several results differ from the C printf: %x keeps the sign, %ld prints -1 as 2^64 - 1, and
    // a bare %f gives ten decimals, while %03f gives none. A precision applies to its own
    // directive only. A negative star width aligns left and pads with spaces even with the 0 flag.
    // %c keeps the low 16 bits, so 0x10041 becomes 0x41, 'A'. A null %s prints nothing, and an
    // unknown letter is dropped.
    const CasTexte cas[] = {
        {"f largeur et precision", [] { return ChaineN().Format(u"%5.2f", 3.14159); }, u" 3.14"},
        {"d a gauche", [] { return ChaineN().Format(u"[%-4d]", 7); }, u"[7   ]"},
        {"x signe", [] { return ChaineN().Format(u"%x", -1); }, u"-1"},
        {"ld non signe", [] { return ChaineN().Format(u"%ld", -1LL); }, u"18446744073709551615"},
        {"f par defaut", [] { return ChaineN().Format(u"%f", 1.5); }, u"1.5000000000"},
        {"precision par directive", [] { return ChaineN().Format(u"%.2f %f", 1.0, 2.0); },
         u"1.00 2.0000000000"},
        {"zero sans precision", [] { return ChaineN().Format(u"%03f", 2.0); }, u"002"},
        {"s et largeur", [&s] { return ChaineN().Format(u"<%5s><%-5s><%s>", &s, &s, nullptr); },
         u"<  mot><mot  ><>"},
        {"etoile negative", [] { return ChaineN().Format(u"[%0*d]", -3, 5); }, u"[5  ]"},
        {"etoile", [] { return ChaineN().Format(u"[%*d]", 3, 5); }, u"[  5]"},
        {"pour cent", [] { return ChaineN().Format(u"100%%"); }, u"100%"},
        {"c", [] { return ChaineN().Format(u"%c%c", 0x10041, 0xE9); }, u"A\u00E9"},
        {"lettre inconnue", [] { return ChaineN().Format(u"a%qb"); }, u"ab"},
        {"X 64 bits", [] { return ChaineN().Format(u"%lX", 0xABCDEF0123ULL); }, u"ABCDEF0123"},
        {"constructeur", [] { return ChaineN(ChaineN::kCodageUTF8, "%d\xC3\xA9", 4); }, u"4\u00E9"},
    };
    for (const auto& c : cas)
    {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(Texte(c.fait()), c.attendu);
    }
    // The pointer is made from a small integer and only its value is formatted; nothing reads
    // through it.
    EXPECT_EQ(Texte(ChaineN().Format(u"%p", reinterpret_cast<void*>(0x1F))), u"0x1F");
    // Each format ends inside a directive: after the percent sign, a width, a flag or a length
    // modifier. Reading on for the missing letter would go past the terminator, so Format throws.
    for (const char16_t* format : {u"abc%", u"%5", u"%-", u"%l"})
    {
        SCOPED_TRACE(std::u16string(format).size());
        EXPECT_THROW(ChaineN().Format(format, 1), vqz::exceptions::IndexHorsBorne);
    }
    // Absurd widths stop at a bound instead of overflowing.
    EXPECT_EQ(ChaineN().Format(u"%99999999999999999999d", 5).Longueur(), 1u << 20);
    // A negative star width is normally negated to get the padding, but the smallest int has no
    // positive counterpart. The result is held to the same 2^20 units.
    EXPECT_EQ(ChaineN().Format(u"%*d", std::numeric_limits<int>::min(), 5).Longueur(), 1u << 20);
    EXPECT_THROW(vqz::ConvertiNombre(5, false, 1, nullptr), vqz::exceptions::IndexHorsBorne);

    // The format may be the string itself.
    ChaineN soi = N(u"<%d>");
    // The format pointer aims into the block that the result replaces, so it must stay readable
    // until the last directive has been handled.
    soi.Format(soi.PreteUniCString(), 3);
    EXPECT_EQ(Texte(soi), u"<3>");
}

TEST(ChaineNNombres, TexteEnNombres)
{
    // Fixes the point as decimal separator for C library conversions, so that "2.5e1" does not
    // depend on the locale in force.
    std::setlocale(LC_NUMERIC, "C");
    // Conversion stops at the first unit that cannot belong to the number, skips leading spaces,
    // and gives 0 for a string without content.
    EXPECT_EQ(N(u"-42abc").DonneEntier(), -42);
    EXPECT_EQ(N(u"  17").DonneEntier(), 17);
    EXPECT_DOUBLE_EQ(N(u"2.5e1").DonneDouble(), 25.0);
    EXPECT_EQ(ChaineN().DonneEntier(), 0);
}

TEST(ChaineNNombres, EchappementPourcent)
{
    ChaineN const vide;
    // Escaping works on UTF-8 bytes, not on units: one accented letter becomes two escapes, C3 and
    // A9.
    ChaineN const e = N(u"\u00E9 a").DonneChaineEchappayPourcent(vide, vide);
    EXPECT_EQ(Texte(e), u"%C3%A9%20a");
    EXPECT_EQ(Texte(e.DonneChaineDesechappeePourcent()), u"\u00E9 a");
    // The first argument lists characters to leave as they are, the second characters to escape:
    // the space stays and the slash becomes %2F.
    EXPECT_EQ(Texte(N(u"a/b c").DonneChaineEchappayPourcent(N(u" "), N(u"/"))), u"a%2Fb c");
    // The two surrogates must be joined into one code point before encoding, which gives four
    // bytes; encoded separately they would give six.
    EXPECT_EQ(Texte(N(u"\U0001F600").DonneChaineEchappayPourcent(vide, vide)), u"%F0%9F%98%80");
    EXPECT_EQ(vqz::DonneEtatStockage(ChaineN().DonneChaineEchappayPourcent(vide, vide)).type,
              vqz::EtatStockageChaineN::kNulle);

    // Escapes are turned into bytes and then decoded together as UTF-8, so %c3%a9 is one letter.
    // An escape cut short by the end of the text is copied unchanged, whereas one with two invalid
    // digits yields a zero unit. That expected value is built by count because a literal would
    // stop at the zero.
    struct Cas
    {
        const char* nom;
        std::u16string entree;
        std::u16string attendu;
    } const cas[] = {
        {"pourcent final", u"a%4", u"a%4"},
        {"pourcent seul", u"%", u"%"},
        {"chiffres invalides", u"%zz", std::u16string(1, u'\0')},
        {"minuscules", u"%c3%a9", u"\u00E9"},
        // A literal non-ASCII character keeps its UTF-8 form.
        {"litteral non ASCII", u"\u00E9t\u00E9", u"\u00E9t\u00E9"},
        {"litteral hors BMP", u"\U0001F600%21", u"\U0001F600!"},
    };
    for (const auto& c : cas)
    {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(Texte(N(c.entree).DonneChaineDesechappeePourcent()), c.attendu);
    }
}

TEST(ChaineNNombres, TriLocale)
{
    vqz::TriChaineNLocale const fr(vqz::TriChaineNLocale::kfr_CA);
    // Secondary strength: case ignored, accents not; spaces and punctuation shifted.
    EXPECT_EQ(fr.Compare(N(u"Cote"), N(u"cote")), 0);
    EXPECT_LT(fr.Compare(N(u"cote"), N(u"c\u00F4te")), 0);
    EXPECT_EQ(fr.Compare(N(u"a-b"), N(u"ab")), 0);
    // The call operator answers "comes before", the form sorting algorithms expect from a
    // predicate.
    EXPECT_TRUE(fr(N(u"abc"), N(u"abd")));
    vqz::TriChaineNLocale const en(vqz::TriChaineNLocale::ken_CA);
    // Canadian French weighs accents from the end of the word, English from its start.
    EXPECT_LT(fr.Compare(N(u"c\u00F4te"), N(u"cot\u00E9")), 0);
    // The two words differ in accent at the second and the last letter. From the start, plain o
    // against ô decides and puts "côte" after; from the end, plain e against é decides and puts it
    // before.
    EXPECT_GT(en.Compare(N(u"c\u00F4te"), N(u"cot\u00E9")), 0);
    EXPECT_LT(en.Compare(N(u"apple"), N(u"Banana")), 0);
    // The collator sees no difference between a null string and an empty one, unlike the ordinal
    // comparison at the end of this test.
    EXPECT_EQ(en.Compare(ChaineN(), ChaineN(u"", false)), 0);

    // Entry 0: the interface language's collator, with the same settings.
    vqz::TriChaineNLocale const courant(nullptr);
    EXPECT_EQ(courant.Compare(N(u"Cote"), N(u"cote")), 0);
    EXPECT_LT(courant.Compare(N(u"abc"), N(u"ABD")), 0);

    // A name outside the cache (even with the same characters) compares ordinally.
    std::string const autreNom = "fr_CA";
    // The characters match the French entry but the address does not, so the lookup goes by
    // pointer and not by content.
    vqz::TriChaineNLocale const ordinal(autreNom.c_str());
    // By unit value 'a' (0x61) comes after 'B' (0x42), the reverse of the English result above.
    EXPECT_GT(ordinal.Compare(N(u"apple"), N(u"Banana")), 0);
    // In ordinal mode a null string sorts before an empty one, and the test expects exactly -1,
    // not just a negative value.
    EXPECT_EQ(ordinal.Compare(ChaineN(), ChaineN(u"", false)), -1);
}

TEST(ChaineNNombres, TraductionsEnChaineN)
{
    // Without a catalog the id comes back, decoded from UTF-8.
    EXPECT_EQ(Texte(_TrN(nullptr, "\xC3\xA9t\xC3\xA9")), u"\u00E9t\u00E9");
    // With no catalog the count alone chooses between the two texts given: 1 returns the first, 3
    // the second.
    EXPECT_EQ(Texte(_TrNP(nullptr, "un fichier", "des fichiers", 1)), u"un fichier");
    EXPECT_EQ(Texte(_TrNP(nullptr, "un fichier", "des fichiers", 3)), u"des fichiers");
}

} // namespace
