// The converters of vqz::ChaineN: exact bytes both ways, caller areas, streams that end early,
// surrogate pairs, and the passage to UniChaine.

#include "core/vqz/ConvertisseurChaineN.h"
#include "core/vqz/ChaineNUniChaine.h"
#include "core/vqz/Exceptions.h"
#include "core/vqz/TamponMemoire.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{

using vqz::ChaineN;

// Taking Longueur() units instead of stopping at a zero unit keeps an embedded U+0000. A null
// PreteUniCString gives the empty text, so a null string and an empty one look the same here.
std::u16string Texte(const ChaineN& c)
{
    return c.PreteUniCString() ? std::u16string(c.PreteUniCString(), c.Longueur()) : std::u16string();
}

// The size is passed so that a U+0000 inside t counts as a unit. Callers often pass a temporary,
// so the result must hold its own copy of the units.
ChaineN N(const std::u16string& t)
{
    return ChaineN(t.data(), t.size(), true);
}

// Building byte by byte keeps zero bytes, at which a std::string made from a plain literal would
// end.
std::string Octets(std::initializer_list<int> l)
{
    std::string s;
    for (int o : l)
        s += static_cast<char>(o);
    return s;
}

// One text and its exact bytes, terminator left out. Each row must be reversible, because the same
// pair is checked for encoding and for decoding.
struct CasCodage
{
    const char* nom;
    std::u16string texte;
    ChaineN::Codage codage;
    std::string octets;
};

// The pair rows follow from U+1F600 - 0x10000 = 0xF600: the high unit is 0xD800 + 0x3D = 0xD83D
// and the low one 0xDC00 + 0x200 = 0xDE00. The lone 0xD800 is encoded like any three-byte
// character, ED A0 80. Its literal is in two pieces because the 'a' would otherwise be read as one
// more hexadecimal digit.
const CasCodage kCas[] = {
    {"ascii MacRoman", u"aZ?", ChaineN::kCodageMacRoman, "aZ?"},
    {"e aigu MacRoman", u"\u00E9", ChaineN::kCodageMacRoman, Octets({0x8E})},
    {"euro MacRoman", u"\u20AC", ChaineN::kCodageMacRoman, Octets({0xDB})},
    {"pomme MacRoman", u"\uF8FF\u03A9\u2206", ChaineN::kCodageMacRoman, Octets({0xF0, 0xBD, 0xC6})},
    {"euro Windows", u"\u20AC", ChaineN::kCodageWinLatin1, Octets({0x80})},
    {"oe Windows", u"\u0153\u00E9", ChaineN::kCodageWinLatin1, Octets({0x9C, 0xE9})},
    {"euro Latin9", u"\u20AC\u0153", ChaineN::kCodageLatin9, Octets({0xA4, 0xBD})},
    {"controle C1 Latin9", u"\u0085", ChaineN::kCodageLatin9, Octets({0x85})},
    {"e aigu DOS", u"\u00E9\u00C7", ChaineN::kCodageDOS, Octets({0x82, 0x80})},
    {"controles DOS", u"\u0001\u001F", ChaineN::kCodageDOS, Octets({0x01, 0x1F})},
    {"UTF-8 deux et trois octets", u"\u00E9\u20AC", ChaineN::kCodageUTF8,
     Octets({0xC3, 0xA9, 0xE2, 0x82, 0xAC})},
    {"UTF-8 paire", u"\U0001F600", ChaineN::kCodageUTF8, Octets({0xF0, 0x9F, 0x98, 0x80})},
    {"UTF-8 surrogat isole",
     u"\xD800"
     u"a",
     ChaineN::kCodageUTF8, Octets({0xED, 0xA0, 0x80, 'a'})},
    {"UTF-16LE", u"a\u20AC", ChaineN::kCodageUTF16LE, Octets({'a', 0, 0xAC, 0x20})},
    {"UTF-16BE", u"a\u20AC", ChaineN::kCodageUTF16BE, Octets({0, 'a', 0x20, 0xAC})},
    {"UTF-16BE paire", u"\U0001F600", ChaineN::kCodageUTF16BE, Octets({0xD8, 0x3D, 0xDE, 0x00})},
};

// UTF-16 text ends with a whole zero unit, two bytes; the other encodings end with one zero byte.
std::size_t TailleTerminateur(ChaineN::Codage c)
{
    return c == ChaineN::kCodageUTF16LE || c == ChaineN::kCodageUTF16BE ? 2 : 1;
}

TEST(ConvertisseurChaineN, ChaqueCodageDansLesDeuxSens)
{
    for (const auto& c : kCas)
    {
        SCOPED_TRACE(c.nom);
        ChaineN const texte = N(c.texte);
        std::size_t const z = TailleTerminateur(c.codage);
        const char* encode = texte.PreteCString(c.codage);
        // The explicit length compares zero bytes too, and takes in the terminator: "a" and the
        // euro in UTF-16LE make 4 + 2 = 6 bytes.
        EXPECT_EQ(std::string(encode, c.octets.size() + z), c.octets + std::string(z, '\0'));
        // This constructor counts in units of the encoding, not in characters: 4 bytes of UTF-16
        // are 2 units, while the 3 bytes of a UTF-8 euro count as 3.
        std::size_t const unites = z == 2 ? c.octets.size() / 2 : c.octets.size();
        EXPECT_EQ(Texte(ChaineN(c.octets.data(), c.codage, unites)), c.texte);
        EXPECT_EQ(Texte(ChaineN(c.octets, c.codage)), c.texte);
        char* cree = texte.CreeCString(c.codage);
        // CreeCString lends again: the earlier lent bytes are gone, the copy stays.
        EXPECT_EQ(std::string(cree, c.octets.size() + z), c.octets + std::string(z, '\0'));
        // The array from CreeCString belongs to the caller and is freed with delete[].
        delete[] cree;

        // The stream form, through a buffer of exactly the bytes.
        vqz::TamponMemoire flux(0ul);
        for (char o : c.octets)
            flux.Mets(static_cast<unsigned char>(o));
        // Lis recognizes the end of the text by this terminator; without it the read throws, as
        // FluxQuiFinitDansUneSequence shows.
        for (std::size_t i = 0; i < z; ++i)
            flux.Mets(static_cast<unsigned char>(0));
        // The writes left the position after the terminator, so the read has to start over from
        // the first byte.
        flux.PositionneAuDebut();
        ChaineN lue;
        lue.Lis(flux, c.codage);
        EXPECT_EQ(Texte(lue), c.texte);
    }
}

TEST(ConvertisseurChaineN, CasParticuliersDesPagesDeCode)
{
    // A character that the target page lacks becomes '?', and so does a byte without a character
    // when decoding, such as 0x81 below. A real '?' gives the same byte 0x3F, so the loss can't be
    // told from the result.
    EXPECT_EQ(N(u"\u20AC").PreteCString(ChaineN::kCodageDOS)[0], '?');
    EXPECT_EQ(Texte(ChaineN("\x81", ChaineN::kCodageWinLatin1)), u"?");
    EXPECT_EQ(N(u"?").PreteCString(ChaineN::kCodageWinLatin1)[0], 0x3F);
    // A value outside the enumeration is treated as MacRoman: 0xDB gives the euro, as in the table
    // above.
    EXPECT_EQ(Texte(ChaineN("\xDB", static_cast<ChaineN::Codage>(42))), u"\u20AC");
    EXPECT_EQ(ChaineN::DonneUniCarPourCarMacRoman('\xDB'), u'\u20AC');
    EXPECT_EQ(ChaineN::DonneCarMacRomanPourUniCar(u'\u20AC'), '\xDB');
    EXPECT_EQ(ChaineN::DonneCarMacRomanPourUniCar(u'\u4E00'), '?');
}

TEST(ConvertisseurChaineN, DecodageUTF8DesSequencesInvalides)
{
    // A lead byte with too few bytes after it is read as a shorter form. E2 82 gives (2 << 6) | 2
    // = 0x82, and F0 9F 98 gives (0x1F << 6) | 0x18 = 0x7D8. A lone byte stands for its own value.
    // F5 takes only two of its continuations, 5 << 12 = 0x5000, and leaves the last 80 to stand
    // alone.
    struct Cas
    {
        const char* nom;
        std::string octets;
        std::u16string attendu;
    } const cas[] = {
        {"sequence coupee a la fin", Octets({0xE9}), u"\u00E9"},
        {"continuation isolee", Octets({0x80, 0x41}), u"\u0080A"},
        {"quatre octets", Octets({0xF0, 0x9F, 0x98, 0x80}), u"\U0001F600"},
        {"quatre octets coupes", Octets({0xF0, 0x9F, 0x98}), u"\u07D8"},
        {"trois octets coupes", Octets({0xE2, 0x82}), u"\u0082"},
        {"F5 hors Unicode", Octets({0xF5, 0x80, 0x80, 0x80}),
         std::u16string(1, char16_t(0x5000)) + u"\u0080"},
    };
    for (const auto& c : cas)
    {
        SCOPED_TRACE(c.nom);
        // The bytes in an array of exactly their size: the sanitizer build sees any read beyond.
        std::vector<char> exact(c.octets.begin(), c.octets.end());
        ChaineN const t(exact.data(), ChaineN::kCodageUTF8, exact.size());
        EXPECT_EQ(Texte(t), c.attendu);
        // The measured size must equal what decoding yields, since buffers are sized from it.
        EXPECT_EQ(vqz::ConvertisseurPourCodage(ChaineN::kCodageUTF8)
                      ->TailleChaineDeConvertie(exact.data(), exact.size()),
                  c.attendu.size());
    }
}

// Random bytes, biased towards UTF-8 lead and continuation bytes: the one-pass decoder, the
// measuring scan and the unit-count decoder agree, and none reads beyond the bytes.
TEST(ConvertisseurChaineN, DecodageUTF8AleatoireCoherent)
{
    // The zero byte and 0xF8, which starts no valid sequence, are drawn as often as the others, so
    // zeros and stray bytes turn up in the middle of a text.
    static const unsigned char kOctets[] = {'a',  ' ',  0x80, 0xA9, 0xBF, 0xC3, 0xDF, 0xE2,
                                            0xED, 0xEF, 0xF0, 0xF4, 0xF8, 0x9F, 0x00};
    vqz::ConvertisseurChaineN* utf8 = vqz::ConvertisseurPourCodage(ChaineN::kCodageUTF8);
    // The fixed seed gives the same inputs on each run, so the trial number in a failure's trace
    // is enough to find it again.
    std::uint32_t graine = 2024;
    for (int essai = 0; essai < 2000; ++essai)
    {
        graine = graine * 1103515245u + 12345u;
        // The high half is used because the low bits of such a generator repeat with a short
        // period.
        std::size_t const n = (graine >> 16) % 40;
        std::vector<char> octets(n ? n : 1);
        for (std::size_t i = 0; i < n; ++i)
        {
            graine = graine * 1103515245u + 12345u;
            octets[i] = static_cast<char>(kOctets[(graine >> 16) % sizeof kOctets]);
        }
        SCOPED_TRACE(essai);
        std::size_t const k = utf8->TailleChaineDeConvertie(octets.data(), n);
        std::vector<char16_t> parUnites(k + 1);
        utf8->DeConv(parUnites.data(), k, octets.data(), n);
        // A byte yields at most one unit, and a four-byte sequence only two, so n units are enough
        // for a decoding that hasn't been measured first.
        std::vector<char16_t> enUnePasse(n + 1);
        ASSERT_EQ(utf8->DeConvTout(enUnePasse.data(), octets.data(), n), k);
        EXPECT_TRUE(
            std::equal(parUnites.begin(), parUnites.begin() + static_cast<long>(k), enUnePasse.begin()));
        EXPECT_EQ(ChaineN(octets.data(), ChaineN::kCodageUTF8, n).Longueur(), k);
    }
}

TEST(ConvertisseurChaineN, ZoneDeLAppelantCoupeeAUnCaractere)
{
    ChaineN const t = N(u"\u00E9a");
    char zone[8];
    std::memset(zone, '#', sizeof zone);
    // The size counts bytes, terminator included: two for the e acute and one zero fill the 3, so
    // the 'a' is dropped. The '#' after them shows that nothing is written past the size.
    t.PreteCString(ChaineN::kCodageUTF8, 3, zone);
    EXPECT_EQ(std::string(zone, 4), Octets({0xC3, 0xA9, 0, '#'}));
    std::memset(zone, '#', sizeof zone);
    // Beside the terminator only one byte is left, too few for the e acute, so the result is empty
    // instead of half a character.
    t.PreteCString(ChaineN::kCodageUTF8, 2, zone);
    EXPECT_EQ(std::string(zone, 2), Octets({0, '#'}));
    std::memset(zone, '#', sizeof zone);
    t.PreteCString(ChaineN::kCodageUTF16LE, 5, zone);
    EXPECT_EQ(std::string(zone, 5), Octets({0xE9, 0, 0, 0, '#'}));
    std::memset(zone, '#', sizeof zone);
    // One byte can't hold the two-byte terminator of UTF-16, so a single zero is written and the
    // next byte stays untouched.
    t.PreteCString(ChaineN::kCodageUTF16LE, 1, zone);
    EXPECT_EQ(std::string(zone, 2), Octets({0, '#'}));
    // A pair is never cut in two.
    std::memset(zone, '#', sizeof zone);
    N(u"\U0001F600").PreteCString(ChaineN::kCodageUTF8, 4, zone);
    EXPECT_EQ(zone[0], 0);
}

TEST(ConvertisseurChaineN, FluxQuiFinitDansUneSequence)
{
    // Every cut of each encoding's bytes: the documented exception, never a read beyond.
    for (const auto& c : kCas)
    {
        // The last round has all the bytes and still throws, because the terminator is lacking.
        for (std::size_t coupe = 0; coupe <= c.octets.size(); ++coupe)
        {
            SCOPED_TRACE(std::string(c.nom) + " coupe a " + std::to_string(coupe));
            char* octets = new char[coupe ? coupe : 1];
            std::memcpy(octets, c.octets.data(), coupe);
            vqz::TamponMemoire flux(octets, static_cast<long>(coupe), true);
            // The string starts out filled, so the zero length checked below shows that a failed
            // Lis empties it.
            ChaineN lue(u"avant", true);
            EXPECT_THROW(lue.Lis(flux, c.codage), vqz::exceptions::OperationInvalide);
            EXPECT_EQ(lue.Longueur(), 0u);
        }
    }
}

TEST(ConvertisseurChaineN, EcrisPuisLis)
{
    vqz::TamponMemoire flux(4);
    flux << "xy";
    ChaineN const a = N(u"\u00E9t\u00E9 \U0001F600");
    // Ecris returns the position at which the string starts, here 2, after "xy". This text takes 2
    // + 1 + 2 + 1 + 4 = 10 bytes of UTF-8 and a zero, hence the 2 + 11 expected next.
    EXPECT_EQ(a.Ecris(flux), 2u);
    EXPECT_EQ(N(u"z").Ecris(flux, ChaineN::kCodageUTF16BE), 2u + 11u);
    flux.Positionne(2);
    ChaineN lue;
    lue.Lis(flux);
    EXPECT_EQ(Texte(lue), Texte(a));
    lue.Lis(flux);
    EXPECT_EQ(Texte(lue), u"z");
    EXPECT_TRUE(flux.EstALaFin());
}

TEST(ConvertisseurChaineN, LiberationPuisRecreation)
{
    ChaineN const t = N(u"\u20AC");
    EXPECT_EQ(t.PreteCString(ChaineN::kCodageLatin9)[0], '\xA4');
    // Once the converters have been released, the next conversion has to work again by itself, for
    // strings made before the release too.
    ChaineN::LibereConvertisseurPourCodage();
    EXPECT_EQ(t.PreteCString(ChaineN::kCodageLatin9)[0], '\xA4');
    EXPECT_EQ(std::string(t.PreteUTF8()), "\xE2\x82\xAC");
}

TEST(ConvertisseurChaineN, PassageAUniChaine)
{
    struct CasCode
    {
        int chaineN;
        int uniChaine;
    } const versUni[] = {{0, 0}, {1, 1}, {2, 2}, {3, 5}, {4, 3}, {5, 4}, {6, 4}, {99, 3}};
    for (const auto& c : versUni)
        EXPECT_EQ(T(static_cast<ChaineN::Codage>(c.chaineN)), c.uniChaine) << c.chaineN;
    struct CasCode2
    {
        int uniChaine;
        // The two tables aren't inverses: 5 and 6 both become 4, and 4 goes back to 5, so 6
        // returns as 5. The unknown value 99 lands on 3 one way and 4 the other, which are each
        // other's counterparts.
        int chaineN;
    } const versN[] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {4, 5}, {5, 3}, {99, 4}};
    for (const auto& c : versN)
        EXPECT_EQ(T(static_cast<UniChaine::Codage>(c.uniChaine)), c.chaineN) << c.uniChaine;

    // Every unit, U+0000 included.
    std::u16string const avecNul(u"a\0b\U0001F600", 5);
    UniChaine const u = T(N(avecNul));
    // Five units: a, the zero, b and the two halves of the pair.
    EXPECT_EQ(u.Longueur(), 5);
    EXPECT_EQ(Texte(T(u)), avecNul);
    EXPECT_TRUE(T(ChaineN()).EstVide());
    EXPECT_EQ(T(UniChaine()).Longueur(), 0u);
    EXPECT_EQ(QString(UniChaine(N(u"\u00E9t\u00E9"))), QString::fromUtf8("\u00E9t\u00E9"));
    EXPECT_TRUE(UniChaine(ChaineN()).EstVide());
}

} // namespace
