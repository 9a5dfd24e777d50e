// Encodings of UniChaine: code pages, UTF-8, UTF-16, lent and caller buffers.

#include "core/texte/UniChaine.h"

#include <gtest/gtest.h>

#include <QString>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

using C = UniChaine::Codage;

// QChar and char16_t are both 16 bits wide. The explicit size keeps zero units inside the text,
// where a terminated read would stop.
QString Q(std::u16string const& unites)
{
    return QString(reinterpret_cast<const QChar*>(unites.data()), static_cast<int>(unites.size()));
}

UniChaine U(std::u16string const& unites)
{
    return UniChaine(Q(unites));
}

// Takes a length because the encodings compared here contain zero bytes, which would end a plain C
// string.
std::string Octets(char const* p, std::size_t n)
{
    return std::string(p, n);
}

std::string Hex(std::string const& octets)
{
    std::string r;
    char tmp[4];
    // Going through unsigned char matters: a negative char would be widened with its sign, and
    // 0xE9 would print as FFFFFFE9.
    for (unsigned char c : octets)
    {
        // Two digits, a blank and the terminator fill the four bytes of tmp exactly.
        std::snprintf(tmp, sizeof tmp, "%02X ", c);
        r += tmp;
    }
    return r;
}

// Width of the terminator in bytes: a whole zero unit for UTF-16, one zero byte for the other
// codings.
int LargeurZero(C codage)
{
    return codage == UniChaine::kCodageUTF16 ? 2 : 1;
}

// Each row feeds the four parameterised tests below. In the code pages 0x07 stands for a character
// the page lacks, and UTF-16 rows list the low byte first. For UTF-16, octets ends before the
// first zero unit, because the encoding stops there.
struct CasCodage
{
    char const* nom;
    std::u16string texte;
    C codage;
    std::string octets; // without the terminator
};

// A failing row shows as its name, not as raw bytes.
void PrintTo(const CasCodage& c, std::ostream* os)
{
    *os << c.nom;
}

// clang-format off
const std::vector<CasCodage> kCasCodage = {
    // Em space folds to a space, the non-breaking hyphen to "-", a CJK ideograph is missing.
    {"typo_mac", u"x\u2003y\u2011z\u4E2D", UniChaine::kCodageMacRoman, "\x78\x20\x79\x2D\x7A\x07"},
    {"typo_l9", u"x\u2003y\u2011z\u4E2D", UniChaine::kCodageLatin9, "\x78\x20\x79\x2D\x7A\x07"},
    {"typo_win", u"x\u2003y\u2011z\u4E2D", UniChaine::kCodageWinLatin1, "\x78\x20\x79\x2D\x7A\x07"},
    {"typo_dos", u"x\u2003y\u2011z\u4E2D", UniChaine::kCodageDOS, "\x78\x20\x79\x2D\x7A\x07"},
    {"lettres_mac", u"\u00E9\u20AC\u0152\u0153", UniChaine::kCodageMacRoman, "\x8E\xDB\xCE\xCF"},
    {"lettres_l9", u"\u00E9\u20AC\u0152\u0153", UniChaine::kCodageLatin9, "\xE9\xA4\xBC\xBD"},
    {"lettres_win", u"\u00E9\u20AC\u0152\u0153", UniChaine::kCodageWinLatin1, "\xE9\x80\x8C\x9C"},
    {"lettres_dos", u"\u00E9\u20AC\u0152\u0153", UniChaine::kCodageDOS, "\x82\x07\x07\x07"},
    // Horizontal bar -> em dash, minus sign -> en dash; the right quotation mark is kept.
    {"tirets_mac", u"\u2015\u2212\u2019", UniChaine::kCodageMacRoman, "\xD1\xD0\xD5"},
    {"tirets_l9", u"\u2015\u2212\u2019", UniChaine::kCodageLatin9, "\x07\x07\x07"},
    {"tirets_win", u"\u2015\u2212\u2019", UniChaine::kCodageWinLatin1, "\x97\x96\x92"},
    {"tirets_dos", u"\u2015\u2212\u2019", UniChaine::kCodageDOS, "\x07\x07\x07"},
    // Narrow no-break space -> no-break space, line separator -> line feed.
    {"espaces_mac", u"a\u202Fb\u2028c", UniChaine::kCodageMacRoman, "a\xCA" "b\x0A" "c"},
    {"espaces_l9", u"a\u202Fb\u2028c", UniChaine::kCodageLatin9, "a\xA0" "b\x0A" "c"},
    {"espaces_win", u"a\u202Fb\u2028c", UniChaine::kCodageWinLatin1, "a\xA0" "b\x0A" "c"},
    {"espaces_dos", u"a\u202Fb\u2028c", UniChaine::kCodageDOS, "a\xFF" "b\x0A" "c"},
    // Symbols of Latin-1 that Mac OS Roman lacks.
    {"symboles_mac", u"\u00B2\u00D7", UniChaine::kCodageMacRoman, "\x07\x07"},
    {"symboles_dos", u"\u00B2\u00D7", UniChaine::kCodageDOS, "\xFD\x9E"},
    // A zero unit is a missing character for a code page.
    {"zero_win", std::u16string(u"a\0b", 3), UniChaine::kCodageWinLatin1, "a\x07" "b"},
    {"zero_mac", std::u16string(u"a\0b", 3), UniChaine::kCodageMacRoman, "a\x07" "b"},
    // No composition: a combining mark the page lacks stays apart.
    {"marque_l9", u"e\u0301", UniChaine::kCodageLatin9, "e\x07"},
    {"utf8", u"\u00E9\u20AC\U0001F600", UniChaine::kCodageUTF8, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
    // Folding is for code pages only.
    {"utf8_sans_pliage", u"\u2003\u2011", UniChaine::kCodageUTF8, "\xE2\x80\x83\xE2\x80\x91"},
    {"utf8_zero", std::u16string(u"a\0b", 3), UniChaine::kCodageUTF8, std::string("a\0b", 3)},
    {"utf16", u"\u00E9\u20AC", UniChaine::kCodageUTF16, std::string("\xE9\x00\xAC\x20", 4)},
    {"utf16_marque", u"\uFEFFa", UniChaine::kCodageUTF16, std::string("\xFF\xFE\x61\x00", 4)},
    // UTF-16 stops at the first zero unit.
    {"utf16_zero", std::u16string(u"a\0b", 3), UniChaine::kCodageUTF16, std::string("a\0", 2)},
};
// clang-format on

std::string AvecZero(CasCodage const& cas)
{
    // The "utf16" row, for example, goes from 4 bytes to 6, and the "utf8" row from 9 to 10.
    return cas.octets + std::string(static_cast<std::size_t>(LargeurZero(cas.codage)), '\0');
}

class UniChaineCodage : public ::testing::TestWithParam<CasCodage>
{
};

TEST_P(UniChaineCodage, PreteLesOctetsExacts)
{
    const CasCodage& cas = GetParam();
    const UniChaine s = U(cas.texte);
    const std::string attendu = AvecZero(cas);
    // The pointer is only lent: it is read while s is alive and not freed here, unlike the result
    // of CreeCString.
    char const* p = s.PreteCString(cas.codage);
    EXPECT_EQ(Hex(Octets(p, attendu.size())), Hex(attendu));
}

TEST_P(UniChaineCodage, TamponAppelantAssezGrand)
{
    const CasCodage& cas = GetParam();
    const UniChaine s = U(cas.texte);
    const std::string attendu = AvecZero(cas);
    char tampon[64];
    // The filler makes untouched bytes recognisable. The buffer must stay longer than the longest
    // row with its terminator, or the check of the byte after it would read outside.
    std::memset(tampon, 0xCC, sizeof tampon);
    // With a buffer from the caller, the result is that same buffer and not a pointer into the
    // string.
    EXPECT_EQ(s.PreteCString(cas.codage, sizeof tampon, tampon), tampon);
    EXPECT_EQ(Hex(Octets(tampon, attendu.size())), Hex(attendu));
    EXPECT_EQ(static_cast<unsigned char>(tampon[attendu.size()]), 0xCC) << "wrote past the encoding";
}

TEST_P(UniChaineCodage, TamponAppelantCoupe)
{
    const CasCodage& cas = GetParam();
    const UniChaine s = U(cas.texte);
    const std::string attendu = AvecZero(cas);
    const int zero = LargeurZero(cas.codage);
    // Every maximum from the terminator alone up to one byte short of the whole encoding.
    for (int maximum = zero; maximum < static_cast<int>(attendu.size()); ++maximum)
    {
        SCOPED_TRACE(maximum);
        char tampon[64];
        std::memset(tampon, 0xCC, sizeof tampon);
        s.PreteCString(cas.codage, maximum, tampon);
        // UTF-16 keeps whole units: an odd maximum is one byte less.
        const int ecrits = cas.codage == UniChaine::kCodageUTF16 ? (maximum & ~1) : maximum;
        // The cut counts bytes, terminator included. The "utf16" row is 6 bytes in full: a maximum
        // of 5 gives 4 written, one unit and the zero unit. In UTF-8 a character may be split: for
        // the "utf8" row a maximum of 2 leaves C3 and the zero.
        const std::string debut = attendu.substr(0, static_cast<std::size_t>(ecrits - zero)) +
                                  std::string(static_cast<std::size_t>(zero), '\0');
        EXPECT_EQ(Hex(Octets(tampon, static_cast<std::size_t>(ecrits))), Hex(debut));
        // The first byte beyond the part written must still hold the filler, also when an odd
        // UTF-16 maximum leaves one permitted byte unused.
        EXPECT_EQ(static_cast<unsigned char>(tampon[ecrits]), 0xCC);
    }
}

TEST_P(UniChaineCodage, LongueurEtCopieJusquAuPremierZero)
{
    const CasCodage& cas = GetParam();
    const UniChaine s = U(cas.texte);
    // Up to the first zero byte (UTF-16: the first zero unit).
    std::size_t utile = cas.octets.size();
    if (cas.codage == UniChaine::kCodageUTF16)
    {
        // Steps by whole units: the bytes 61 00 00 01 are two non-zero units, yet a byte by byte
        // search would see a zero pair in the middle.
        for (std::size_t i = 0; i + 1 < cas.octets.size(); i += 2)
            if (cas.octets[i] == 0 && cas.octets[i + 1] == 0)
            {
                utile = i;
                break;
            }
    }
    else
    {
        // For "utf8_zero", 61 00 62, this gives 1. For "zero_win" it gives 3, because the zero
        // unit has become 0x07.
        utile = std::strlen(cas.octets.c_str());
    }
    EXPECT_EQ(s.Longueur(cas.codage), static_cast<int>(utile));
    // The copy belongs to the caller, who releases it with delete[], here through the unique_ptr.
    std::unique_ptr<char[]> copie(s.CreeCString(cas.codage));
    const std::string attendu =
        cas.octets.substr(0, utile) + std::string(static_cast<std::size_t>(LargeurZero(cas.codage)), '\0');
    // Here the copy differs from the lent form: for "utf8_zero" CreeCString is expected to give 61
    // 00, while PreteCString gives 61 00 62 00.
    EXPECT_EQ(Hex(Octets(copie.get(), attendu.size())), Hex(attendu));
}

// The generator names each case after its row. GoogleTest needs these names to be unique and made
// of letters, digits and underscores, so a new row must respect that.
INSTANTIATE_TEST_SUITE_P(Table, UniChaineCodage, ::testing::ValuesIn(kCasCodage),
                         [](const ::testing::TestParamInfo<CasCodage>& info)
                         { return std::string(info.param.nom); });

// Decoding has its own table because folding and missing characters cannot be undone. The bytes of
// a row must contain no zero byte, or zero unit for UTF-16, since a length of -1 stops at the
// first one.
struct CasDecodage
{
    char const* nom;
    C codage;
    std::string octets;
    std::u16string texte;
};

// A failing row shows as its name, not as raw bytes.
void PrintTo(const CasDecodage& c, std::ostream* os)
{
    *os << c.nom;
}

const std::vector<CasDecodage> kCasDecodage = {
    {"mac", UniChaine::kCodageMacRoman, "\x8E\xDB\xD1\xCA\xD5", u"\u00E9\u20AC\u2014\u00A0\u2019"},
    {"l9", UniChaine::kCodageLatin9, "\xA4\xBC\xE9\xA0", u"\u20AC\u0152\u00E9\u00A0"},
    {"win", UniChaine::kCodageWinLatin1, "\x80\x97\x92\x9C", u"\u20AC\u2014\u2019\u0153"},
    {"dos", UniChaine::kCodageDOS, "\x82\xFD\xFF\x85", u"\u00E9\u00B2\u00A0\u00E0"},
    {"utf8", UniChaine::kCodageUTF8, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", u"\u00E9\u20AC\U0001F600"},
    {"utf16", UniChaine::kCodageUTF16, std::string("\xE9\x00\xAC\x20", 4), u"\u00E9\u20AC"},
};

class UniChaineDecodage : public ::testing::TestWithParam<CasDecodage>
{
};

TEST_P(UniChaineDecodage, JusquAuZeroEtLongueurDonnee)
{
    const CasDecodage& cas = GetParam();
    const bool utf16 = cas.codage == UniChaine::kCodageUTF16;
    // The bytes, then a zero terminator, then more text that only an explicit length reaches.
    const std::string zero(utf16 ? 2 : 1, '\0');
    const std::string suite = utf16 ? std::string("z\0", 2) : std::string("z");
    const std::string tout = cas.octets + zero + suite + zero;
    // The length argument counts units for UTF-16 and bytes otherwise: the 4 bytes of the "utf16"
    // row make a length of 2.
    const int longueurSimple = static_cast<int>(utf16 ? cas.octets.size() / 2 : cas.octets.size());

    EXPECT_EQ(QString(UniChaine(tout.data(), cas.codage, -1)), Q(cas.texte));
    EXPECT_EQ(QString(UniChaine(tout.data(), cas.codage, longueurSimple)), Q(cas.texte));
    const int longueurTout = longueurSimple + 2; // the zero and "z"
    // An explicit length reads through the zero and keeps it as a character of the text; only -1
    // looks for a terminator.
    EXPECT_EQ(QString(UniChaine(tout.data(), cas.codage, longueurTout)),
              Q(cas.texte + std::u16string(1, u'\0') + u"z"));
    // Zero is a real length and gives an empty text; it does not mean "up to the terminator".
    EXPECT_EQ(QString(UniChaine(tout.data(), cas.codage, 0)), QString());
    EXPECT_EQ(QString(UniChaine(std::string(cas.octets), cas.codage)), Q(cas.texte));
}

INSTANTIATE_TEST_SUITE_P(Table, UniChaineDecodage, ::testing::ValuesIn(kCasDecodage),
                         [](const ::testing::TestParamInfo<CasDecodage>& info)
                         { return std::string(info.param.nom); });

TEST(UniChaineCodageAllerRetour, ChaqueOctetDesPagesDeCode)
{
    const C pages[] = {UniChaine::kCodageMacRoman, UniChaine::kCodageLatin9, UniChaine::kCodageWinLatin1,
                       UniChaine::kCodageDOS};
    for (C page : pages)
    {
        // Byte 0 is left out because, with a length of -1, it would be the terminator and not a
        // character.
        for (int octet = 1; octet < 256; ++octet)
        {
            SCOPED_TRACE(testing::Message() << "page " << page << " byte " << octet);
            const char source[2] = {static_cast<char>(octet), 0};
            const UniChaine s(source, page, -1);
            // Each byte must decode to exactly one unit; otherwise comparing the first encoded
            // byte below would mean nothing, so the test stops here.
            ASSERT_EQ(s.Longueur(), 1);
            char const* p = s.PreteCString(page);
            // Latin-9 0x85 is NEL, a line end of the typographic folding: it comes back as LF.
            const int attendu = (page == UniChaine::kCodageLatin9 && octet == 0x85) ? 0x0A : octet;
            EXPECT_EQ(static_cast<unsigned char>(p[0]), attendu);
            EXPECT_EQ(p[1], 0);
        }
    }
}

TEST(UniChaineCodageAllerRetour, UTF8EtUTF16)
{
    // The texts cover an empty string, a character beyond 16 bits, which takes two units, and
    // U+FEFF and U+FFFE in the middle, where a decoder could take them for byte-order marks.
    const std::u16string textes[] = {u"", u"abc", u"\u00E9t\u00E9 \u2019\u4E2D\U0001F600", u"x\uFEFF\uFFFE"};
    for (auto const& t : textes)
    {
        const UniChaine s = U(t);
        SCOPED_TRACE(QString(s).toStdString());
        EXPECT_EQ(QString(UniChaine(s.PreteUTF8(), UniChaine::kCodageUTF8, -1)), Q(t));
        EXPECT_EQ(
            QString(UniChaine(s.PreteUTF8(), UniChaine::kCodageUTF8, s.Longueur(UniChaine::kCodageUTF8))),
            Q(t));
        // Units taken as they are: byte-order marks stay.
        EXPECT_EQ(QString(UniChaine(s.PreteUniCString(), -1)), Q(t));
        // Longueur without a coding counts 16-bit units, the measure this constructor expects, so
        // a surrogate pair counts as two.
        EXPECT_EQ(QString(UniChaine(s.PreteUniCString(), s.Longueur())), Q(t));
    }
}

TEST(UniChaineCodageAllerRetour, UTF16DepuisOctetsNonAlignes)
{
    // The array is aligned, so brut + 1 is certain to be an odd address. Reading units there
    // through a 16-bit pointer would be a misaligned access.
    alignas(4) char brut[16] = {};
    const char donnees[] = {'a', 0, static_cast<char>(0xE9), 0, 0, 0};
    std::memcpy(brut + 1, donnees, sizeof donnees);
    EXPECT_EQ(QString(UniChaine(brut + 1, UniChaine::kCodageUTF16, -1)), QString::fromUtf8("a\u00E9"));
    EXPECT_EQ(QString(UniChaine(brut + 1, UniChaine::kCodageUTF16, 1)), QStringLiteral("a"));
}

TEST(UniChaineCodageAllerRetour, UTF16DepuisStdStringDeLongueurImpaire)
{
    // Three bytes hold one whole unit; the odd byte is no unit.
    const std::string octets("a\0b", 3);
    EXPECT_EQ(QString(UniChaine(octets, UniChaine::kCodageUTF16)), QStringLiteral("a"));
}

TEST(UniChaineCodageHorsTable, RepliSurUTF8EtLatin1)
{
    // This value stands for a coding the routines do not handle. The two directions then differ:
    // bytes are read as UTF-8 but written as Latin-1.
    const C inconnu = static_cast<C>(9);
    EXPECT_EQ(QString(UniChaine("\xC3\xA9", inconnu, -1)), QString::fromUtf8("\u00E9"));
    // The length never lets the reading run past the bytes given.
    const char sansZero[3] = {'a', 'b', 'c'};
    EXPECT_EQ(QString(UniChaine(sansZero, inconnu, 2)), QStringLiteral("ab"));
    const UniChaine s(QString::fromUtf8("\u00E9\u4E2D"));
    // The accented letter becomes E9, and the ideograph becomes "?" instead of the 0x07 used by
    // the code pages.
    EXPECT_EQ(Hex(Octets(s.PreteCString(inconnu), 3)), Hex(std::string("\xE9?\0", 3)));
}

TEST(UniChaineCodageCas, ExemplesPrecis)
{
    const UniChaine abc(QStringLiteral("abc"));
    char tampon[8];
    std::memset(tampon, 0x55, sizeof tampon);
    // The maximum is in bytes, even for UTF-16: 6 bytes hold "a", "b" and the zero unit, so "c" is
    // dropped and the seventh byte keeps its filler.
    abc.PreteCString(UniChaine::kCodageUTF16, 6, tampon);
    EXPECT_EQ(Hex(Octets(tampon, 7)), Hex(std::string("a\0b\0\0\0\x55", 7)));

    const UniChaine abcdef(QStringLiteral("abcdef"));
    std::memset(tampon, 0x55, sizeof tampon);
    // Three bytes hold "ab" and the terminator.
    abcdef.PreteCString(UniChaine::kCodageUTF8, 3, tampon);
    EXPECT_EQ(Hex(Octets(tampon, 4)), Hex(std::string("ab\0\x55", 4)));
}

TEST(UniChaineCodageCas, MaximumTropPetitNEcritRien)
{
    const UniChaine abc(QStringLiteral("abc"));
    struct
    {
        C codage;
        int maximum;
    } const cas[] = {{UniChaine::kCodageUTF8, 0},      {UniChaine::kCodageUTF8, -5},
                     {UniChaine::kCodageWinLatin1, 0}, {UniChaine::kCodageUTF16, 1},
                     {UniChaine::kCodageUTF16, 0},     {UniChaine::kCodageUTF16, -1}};
    for (auto const& c : cas)
    {
        SCOPED_TRACE(testing::Message() << c.codage << " " << c.maximum);
        // The pointer passed is the middle of the array, so a write just before or just after it
        // would show. With no room for a terminator nothing is written at all, not even a zero:
        // after such a call the buffer must not be read as a string.
        char tampon[4] = {0x55, 0x55, 0x55, 0x55};
        EXPECT_EQ(abc.PreteCString(c.codage, c.maximum, tampon + 2), tampon + 2);
        EXPECT_EQ(Hex(Octets(tampon, 4)), Hex("\x55\x55\x55\x55"));
    }
}

TEST(UniChaineCodageCas, EmbeddedZeroInStdString)
{
    const UniChaine s(std::string("a\0b", 3), UniChaine::kCodageUTF8);
    EXPECT_EQ(s.Longueur(), 3);
    EXPECT_STREQ(s.PreteUTF8(), "a");
    // The same text has three lengths' worth of rules: 3 units, 1 byte in UTF-8 where the count
    // stops at the zero, and 3 bytes in the code page where the zero is replaced by a visible
    // byte.
    EXPECT_EQ(s.Longueur(UniChaine::kCodageUTF8), 1);
    EXPECT_EQ(s.Longueur(UniChaine::kCodageWinLatin1), 3);
}

TEST(UniChaineCodageCas, UTF16LongueurEtCopieEnUnites)
{
    // A Latin-script text has a zero byte in every unit: the count stops at the zero unit only.
    const UniChaine s(QStringLiteral("ab"));
    // The result is in bytes although the search goes by units: two units give 4, and the copy
    // below adds a 2-byte terminator.
    EXPECT_EQ(s.Longueur(UniChaine::kCodageUTF16), 4);
    std::unique_ptr<char[]> copie(s.CreeCString(UniChaine::kCodageUTF16));
    EXPECT_EQ(Hex(Octets(copie.get(), 6)), Hex(std::string("a\0b\0\0\0", 6)));
}

} // namespace
