// The converters of vqz::ChaineN, their singletons, and the passage to and from UniChaine.

#include "core/vqz/ConvertisseurChaineN.h"

#include "core/texte/UniChaine.h"
#include "core/vqz/ChaineNUniChaine.h"
#include "core/vqz/ChaineN_p.h"
#include "core/vqz/Exceptions.h"
#include "core/vqz/Flux.h"
#include "core/vqz/TablesCodage_p.h"

#include <cstdlib>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstring>
#include <new>

namespace vqz
{

namespace
{

// First half of a surrogate pair. EstBas recognises the second; a pair is one character beyond
// U+FFFF.
inline bool EstHaut(char16_t u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}
inline bool EstBas(char16_t u)
{
    return u >= 0xDC00 && u <= 0xDFFF;
}
// Continuation bytes have the form 10xxxxxx, 80 to BF.
inline bool EstSuite(unsigned char o)
{
    return (o & 0xC0) == 0x80;
}

// A well-formed four-byte sequence (F0-F4, three continuation bytes, U+10000 to U+10FFFF):
// its code point, else 0.
char32_t QuatreOctets(unsigned char a, unsigned char b, unsigned char c, unsigned char d)
{
    // 0 can serve as the failure value, since four bytes never validly encode U+0000.
    if (a < 0xF0 || a > 0xF4 || !EstSuite(b) || !EstSuite(c) || !EstSuite(d))
        return 0;
    char32_t const code = (char32_t(a & 0x07) << 18) | (char32_t(b & 0x3F) << 12) |
                          (char32_t(c & 0x3F) << 6) | char32_t(d & 0x3F);
    // The range rejects what the byte tests let through: F0 8F BF BF would give U+FFFF, an
    // overlong form, and F4 90 80 80 would give U+110000.
    return code >= 0x10000 && code <= 0x10FFFF ? code : 0;
}

// The code must lie between U+10000 and U+10FFFF. U+1F600 less 0x10000 is 0xF600: its high bits,
// 0x3D, give D83D and its low ten bits, 0x200, give DE00.
void EnPaire(char32_t code, char16_t* unites)
{
    code -= 0x10000;
    unites[0] = static_cast<char16_t>(0xD800 + (code >> 10));
    unites[1] = static_cast<char16_t>(0xDC00 + (code & 0x3FF));
}

// One character from memory, never reading beyond reste bytes.
inline std::size_t DecodeUTF8(const unsigned char* o, std::size_t reste, char16_t* unites, unsigned* nombre)
{
    // The caller guarantees at least one byte. A malformed four-byte sequence falls through to the
    // three-byte case below, which takes its first three bytes as one unit.
    if (o[0] >= 0xF0 && reste >= 4)
    {
        if (char32_t const code = QuatreOctets(o[0], o[1], o[2], o[3]))
        {
            EnPaire(code, unites);
            *nombre = 2;
            return 4;
        }
    }
    *nombre = 1;
    unsigned char const a = o[0];
    // E2 82 AC gives 0x2000 | 0x80 | 0x2C, that is U+20AC. The continuation bits are masked off
    // and not checked.
    if (a >= 0xE0 && reste > 2)
    {
        unites[0] = static_cast<char16_t>(((a & 0x0F) << 12) | ((o[1] & 0x3F) << 6) | (o[2] & 0x3F));
        return 3;
    }
    // A lead of E0 or more with just two bytes left also comes here, so the remains of a cut
    // sequence make one unit, as TailleChaineDeConvertie counts them.
    if (a >= 0xC0 && reste > 1)
    {
        unites[0] = static_cast<char16_t>(((a & 0x1F) << 6) | (o[1] & 0x3F));
        return 2;
    }
    // A plain byte, a stray continuation byte or a cut sequence: the Latin-1 character.
    unites[0] = a;
    return 1;
}

unsigned char LisOctet(FluxEntree& flux)
{
    // Tested before every byte, inside a sequence too: a cut stream is an error, not a read
    // past its end.
    if (flux.EstALaFin())
        throw exceptions::OperationInvalide();
    return flux.Donne();
}

// The singletons (not locked; see ConvertisseurPourCodage).
ConvertisseurChaineN* gUTF8 = nullptr;
ConvertisseurChaineN* gUTF16LE = nullptr;
ConvertisseurChaineN* gUTF16BE = nullptr;
ConvertisseurChaineN* gMacRoman = nullptr;
ConvertisseurChaineN* gWinLatin1 = nullptr;
ConvertisseurChaineN* gLatin9 = nullptr;
ConvertisseurChaineN* gDOS = nullptr;

// The pointer is taken by reference so that the new converter is stored in the global. The globals
// own the converters; callers must not delete what they receive.
template <class C> ConvertisseurChaineN* Singleton(ConvertisseurChaineN*& p)
{
    if (!p)
        p = new C();
    return p;
}

} // namespace

ConvertisseurChaineN* ConvertisseurPourCodage(ChaineN::Codage codage)
{
    switch (codage)
    {
    case ChaineN::kCodageUTF8:
        return Singleton<ConvertisseurChaineNUTF8>(gUTF8);
    case ChaineN::kCodageUTF16LE:
        return Singleton<ConvertisseurChaineNUTF16LE>(gUTF16LE);
    case ChaineN::kCodageUTF16BE:
        return Singleton<ConvertisseurChaineNUTF16BE>(gUTF16BE);
    case ChaineN::kCodageLatin9:
        return Singleton<ConvertisseurChaineNLatin9>(gLatin9);
    case ChaineN::kCodageWinLatin1:
        return Singleton<ConvertisseurChaineNWinLatin1>(gWinLatin1);
    case ChaineN::kCodageDOS:
        return Singleton<ConvertisseurChaineNDOS>(gDOS);
    // Mac Roman is both the answer for its own value and the fallback for any value without a
    // case.
    default:
        return Singleton<ConvertisseurChaineNMacRoman>(gMacRoman);
    }
}

// Pointers obtained earlier from ConvertisseurPourCodage dangle after this call. Resetting each
// global to null lets Singleton create a new converter at the next request, and makes a second
// call harmless.
void ChaineN::LibereConvertisseurPourCodage()
{
    for (ConvertisseurChaineN** p : {&gUTF8, &gUTF16BE, &gUTF16LE, &gMacRoman, &gWinLatin1, &gLatin9, &gDOS})
    {
        delete *p;
        *p = nullptr;
    }
}

char16_t ChaineN::DonneUniCarPourCarMacRoman(char octet)
{
    // Where char is signed, a byte from 0x80 up would be a negative index without this cast.
    return kCorrMacRomanAUnicode[static_cast<unsigned char>(octet)];
}

char ChaineN::DonneCarMacRomanPourUniCar(char16_t unite)
{
    // The downcast holds because ConvertisseurPourCodage answers this value with a
    // ConvertisseurChaineNMacRoman, which derives from the single-byte class. A unit absent from
    // the page gives '?'.
    return static_cast<ConvertisseurChaineNCodageUnOctet*>(ConvertisseurPourCodage(kCodageMacRoman))
        ->Encode(unite);
}

// Base: pairs and whole texts --------------------------------------------------------------------

std::size_t ConvertisseurChaineN::TaillePaireConvertie(char16_t haut, char16_t bas)
{
    // By default a pair is two independent units. UTF-8 overrides both pair methods, since it
    // writes four bytes for the pair and not three for each half.
    return TailleUniCarConverti(haut) + TailleUniCarConverti(bas);
}

std::size_t ConvertisseurChaineN::ConvertiPaire(char16_t haut, char16_t bas, char* octets)
{
    // The bytes written must agree with TaillePaireConvertie, which Conv uses to compute its room.
    std::size_t const n = ConvertiUniCar(haut, octets);
    return n + ConvertiUniCar(bas, octets + n);
}

std::size_t ConvertisseurChaineN::DeConvertiCaractere(char16_t* unites, unsigned* nombre, const char* octets,
                                                      std::size_t reste)
{
    *nombre = 1;
    return DeConvertiUniCar(unites, octets, reste);
}

void ConvertisseurChaineN::DeConvertiCaractere(char16_t* unites, unsigned* nombre, FluxEntree& flux)
{
    *nombre = 1;
    DeConvertiUniCar(unites, flux);
}

// Writes into octets when it is given with a nonzero max, cutting the text if needed; otherwise
// into a new malloc block left in *tampon. In that second case *tampon must come in null or from
// malloc, since it is freed first. The result points to whichever buffer was used.
char* ConvertisseurChaineN::Conv(const ChaineN& texte, char** tampon, std::size_t max, char* octets,
                                 std::size_t* taille)
{
    std::uint64_t longueur;
    const char16_t* unites;
    RecupereLgEtCh(texte.stockage, longueur, unites);
    // The terminator is as wide as a unit of the encoding: one byte in UTF-8, two in UTF-16.
    std::size_t const tailleZero = TailleUniCarConverti(0);
    char* sortie;
    std::size_t place;
    if (octets && max)
    {
        // There is no room even for a terminator, as with max 1 in UTF-16: a single 0 byte is
        // written and the size is 0.
        if (max < tailleZero)
        {
            octets[0] = 0;
            if (taille)
                *taille = 0;
            return octets;
        }
        sortie = octets;
        place = max - tailleZero;
    }
    else
    {
        // The pointer is cleared before the allocation, so that a bad_alloc does not leave the
        // caller with a freed address.
        std::free(*tampon);
        *tampon = nullptr;
        place = 0;
        // This measuring pass must group pairs exactly as the writing pass does, or the block
        // would not fit the text. A surrogate without its partner is measured alone.
        for (std::uint64_t i = 0; i < longueur; ++i)
        {
            if (EstHaut(unites[i]) && i + 1 < longueur && EstBas(unites[i + 1]))
            {
                place += TaillePaireConvertie(unites[i], unites[i + 1]);
                ++i;
            }
            else
                place += TailleUniCarConverti(unites[i]);
        }
        sortie = static_cast<char*>(std::malloc(place + tailleZero));
        if (!sortie)
            throw std::bad_alloc();
        *tampon = sortie;
    }
    std::size_t ecrits = 0;
    for (std::uint64_t i = 0; i < longueur && ecrits < place; ++i)
    {
        if (EstHaut(unites[i]) && i + 1 < longueur && EstBas(unites[i + 1]))
        {
            // The cut falls between characters, never inside one. In UTF-8 with max 5, place is 4:
            // for "a" followed by a pair, one byte is written and the pair's four no longer fit,
            // so the output is "a".
            if (ecrits + TaillePaireConvertie(unites[i], unites[i + 1]) > place)
                break;
            ecrits += ConvertiPaire(unites[i], unites[i + 1], sortie + ecrits);
            ++i;
            continue;
        }
        if (ecrits + TailleUniCarConverti(unites[i]) > place)
            break;
        ecrits += ConvertiUniCar(unites[i], sortie + ecrits);
    }
    // The room for this terminator was set aside from place in both cases; the size returned
    // leaves it out.
    ConvertiUniCar(0, sortie + ecrits);
    if (taille)
        *taille = ecrits;
    return sortie;
}

// Generic version in two passes, counting and then decoding; unites must hold the count. The UTF-8
// converter replaces it with a single pass that asks for more room.
std::size_t ConvertisseurChaineN::DeConvTout(char16_t* unites, const char* octets, std::size_t n)
{
    std::size_t const k = TailleChaineDeConvertie(octets, n);
    DeConv(unites, k, octets, n);
    return k;
}

void ConvertisseurChaineN::DeConv(char16_t* unites, std::size_t nombre, const char* octets, std::size_t n)
{
    // n counts units of the encoding, while reste counts bytes.
    std::size_t reste = n * OctetsParUnite();
    std::size_t faits = 0;
    while (faits < nombre && reste > 0)
    {
        // A character may give two units when one place is left, so it is decoded here first and
        // copied as far as nombre allows.
        char16_t deux[2];
        unsigned produits = 0;
        std::size_t const lus = DeConvertiCaractere(deux, &produits, octets, reste);
        for (unsigned k = 0; k < produits && faits < nombre; ++k)
            unites[faits++] = deux[k];
        octets += lus;
        reste -= lus;
    }
    // Never happens when nombre comes from TailleChaineDeConvertie; keeps the text defined.
    while (faits < nombre)
        unites[faits++] = u'?';
}

// Appends to the text the characters read from the stream, up to a 0 unit, which is consumed but
// not counted. A stream that ends before that 0 unit is an error.
void ConvertisseurChaineN::DeConv(ChaineN& texte, FluxEntree& flux)
{
    std::uint64_t const debut = texte.Longueur();
    texte._Assure(debut + 3);
    _StockageDyn* bloc = texte.Unique();
    std::uint64_t n = 0;
    for (;;)
    {
        // Room for a pair and the terminator.
        texte._Assure(debut + n + 3);
        // _Assure may have replaced the block, so both the block and the write address are taken
        // again on every turn.
        bloc = texte.Unique();
        char16_t* unites = bloc->Unites() + debut + n;
        unsigned produits = 0;
        DeConvertiCaractere(unites, &produits, flux);
        if (unites[0] == 0)
        {
            // The length is updated here, with the terminator; until then the decoded units lie
            // beyond the length of the text.
            bloc->longueur = debut + n;
            bloc->Unites()[debut + n] = 0;
            return;
        }
        n += produits;
        // The last character was not the 0 unit, so a stream that has run out is missing its
        // terminator.
        if (flux.EstALaFin())
        {
            // The length stays; the block's terminator is written back over the decoded units.
            bloc->Unites()[debut] = 0;
            throw exceptions::OperationInvalide();
        }
    }
}

// UTF-8 ---------------------------------------------------------------------------------------------

std::size_t ConvertisseurChaineNUTF8::TailleUniCarConverti(char16_t u)
{
    // These sizes must match what ConvertiUniCar writes. U+00E9 takes two bytes and U+20AC three;
    // an unpaired surrogate also takes three.
    return u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
}

std::size_t ConvertisseurChaineNUTF8::ConvertiUniCar(char16_t u, char* o)
{
    if (u < 0x80)
    {
        o[0] = static_cast<char>(u);
        return 1;
    }
    if (u < 0x800)
    {
        // For U+00E9, the high bits 3 give C3 and the low six bits 0x29 give A9.
        o[0] = static_cast<char>(0xC0 | (u >> 6));
        o[1] = static_cast<char>(0x80 | (u & 0x3F));
        return 2;
    }
    // For U+20AC the three groups 2, 02 and 2C give E2 82 AC.
    o[0] = static_cast<char>(0xE0 | (u >> 12));
    o[1] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    o[2] = static_cast<char>(0x80 | (u & 0x3F));
    return 3;
}

void ConvertisseurChaineNUTF8::ConvertiUniCar(char16_t u, FluxSortie& flux)
{
    char o[3];
    std::size_t const n = ConvertiUniCar(u, o);
    // Each byte goes through unsigned char so that values from 0x80 up are not passed on as
    // negative numbers.
    for (std::size_t i = 0; i < n; ++i)
        flux.Mets(static_cast<unsigned char>(o[i]));
}

std::size_t ConvertisseurChaineNUTF8::TaillePaireConvertie(char16_t, char16_t)
{
    return 4;
}

std::size_t ConvertisseurChaineNUTF8::ConvertiPaire(char16_t haut, char16_t bas, char* o)
{
    // haut and bas must already be known as a high and a low surrogate, which Conv tests. D83D
    // DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
    char32_t const code = 0x10000 + ((char32_t(haut) - 0xD800) << 10) + (char32_t(bas) - 0xDC00);
    o[0] = static_cast<char>(0xF0 | (code >> 18));
    o[1] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    o[2] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    o[3] = static_cast<char>(0x80 | (code & 0x3F));
    return 4;
}

// Counts the units without writing them. It must split the bytes as DecodeUTF8 does, because
// DeConv fills exactly this number of units.
std::size_t ConvertisseurChaineNUTF8::TailleChaineDeConvertie(const char* octets, std::size_t n)
{
    auto const* o = reinterpret_cast<const unsigned char*>(octets);
    std::size_t unites = 0;
    std::size_t i = 0;
    while (i < n)
    {
        unsigned char const a = o[i];
        if (a < 0x80)
        {
            ++unites;
            ++i;
            continue;
        }
        // The remaining length is tested before the three following bytes are read.
        if (a >= 0xF0 && n - i >= 4 && QuatreOctets(a, o[i + 1], o[i + 2], o[i + 3]))
        {
            unites += 2;
            i += 4;
            continue;
        }
        ++unites;
        // i may go past n on a cut sequence. The unit is already counted and the loop ends, so n -
        // i is not computed with i beyond n.
        i += a >= 0xE0 ? 3 : a >= 0xC0 ? 2 : 1;
    }
    return unites;
}

std::size_t ConvertisseurChaineNUTF8::DeConvertiCaractere(char16_t* unites, unsigned* nombre,
                                                          const char* octets, std::size_t reste)
{
    return DecodeUTF8(reinterpret_cast<const unsigned char*>(octets), reste, unites, nombre);
}

// Decodes in one pass, without counting first. unites must have room for n units, not just for the
// final count, because the sixteen-byte step writes full blocks beyond the units it keeps.
std::size_t ConvertisseurChaineNUTF8::DeConvTout(char16_t* unites, const char* octets, std::size_t n)
{
    auto const* o = reinterpret_cast<const unsigned char*>(octets);
    std::size_t i = 0;
    std::size_t faits = 0;
    while (i < n)
    {
#if defined(__SSE2__)
        // Sixteen bytes at a time: their ASCII prefix is widened at once (the units written past
        // it are overwritten next; the room holds them, as faits <= i and i + 16 <= n).
        if (i + 16 <= n)
        {
            __m128i const v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(o + i));
            __m128i const zero = _mm_setzero_si128();
            // Interleaving with zero bytes turns each byte into a little-endian 16-bit unit, the
            // low eight bytes first and then the high eight.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(unites + faits), _mm_unpacklo_epi8(v, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(unites + faits + 8), _mm_unpackhi_epi8(v, zero));
            // One bit per byte, set when the byte is 0x80 or more.
            unsigned const masque = static_cast<unsigned>(_mm_movemask_epi8(v));
            if (masque == 0)
            {
                i += 16;
                faits += 16;
                continue;
            }
            // The mask is not zero here, which __builtin_ctz requires. With "caf" followed by C3
            // A9, bit 3 is the lowest one set, so three units are kept and the code below resumes
            // at C3.
            unsigned const ascii = static_cast<unsigned>(__builtin_ctz(masque));
            i += ascii;
            faits += ascii;
        }
#endif
        unsigned char const a = o[i];
        if (a < 0x80)
        {
            unites[faits++] = a;
            ++i;
            continue;
        }
        // Shortcut for two-byte sequences, with the same result as DecodeUTF8; longer, stray and
        // cut ones go through that function.
        if (a >= 0xC0 && a < 0xE0 && n - i > 1)
        {
            unites[faits++] = static_cast<char16_t>(((a & 0x1F) << 6) | (o[i + 1] & 0x3F));
            i += 2;
            continue;
        }
        unsigned produits = 0;
        i += DecodeUTF8(o + i, n - i, unites + faits, &produits);
        faits += produits;
    }
    return faits;
}

// The caller has room for one unit, so a character that needs a pair is replaced by U+FFFD while
// its four bytes are still reported as read.
std::size_t ConvertisseurChaineNUTF8::DeConvertiUniCar(char16_t* unite, const char* octets, std::size_t reste)
{
    char16_t deux[2];
    unsigned nombre = 0;
    std::size_t const lus = DeConvertiCaractere(deux, &nombre, octets, reste);
    *unite = nombre == 2 ? u'\uFFFD' : deux[0];
    return lus;
}

// unites must have room for two units. Unlike the version reading from memory, a sequence cut by
// the end of the stream throws and gives no unit.
void ConvertisseurChaineNUTF8::DeConvertiCaractere(char16_t* unites, unsigned* nombre, FluxEntree& flux)
{
    *nombre = 1;
    unsigned char const a = LisOctet(flux);
    if (a >= 0xE0)
    {
        unsigned char const b = LisOctet(flux);
        unsigned char const c = LisOctet(flux);
        // The fourth byte is requested only if the first three can begin a valid sequence;
        // otherwise those three give one unit and the stream stays just after them.
        if (a >= 0xF0 && a <= 0xF4 && EstSuite(b) && EstSuite(c))
        {
            // A stream cannot step back: the fourth byte is read now. When the sequence turns
            // out malformed, the first three give one unit and the fourth its own.
            unsigned char const d = LisOctet(flux);
            if (char32_t const code = QuatreOctets(a, b, c, d))
            {
                EnPaire(code, unites);
                *nombre = 2;
                return;
            }
            // The second unit is set here and the first by the line shared with three-byte
            // sequences. F0 9F 98 41 thus gives U+07D8, then U+0041.
            unites[1] = d;
            *nombre = 2;
        }
        unites[0] = static_cast<char16_t>(((a & 0x0F) << 12) | ((b & 0x3F) << 6) | (c & 0x3F));
        return;
    }
    if (a >= 0xC0)
    {
        unsigned char const b = LisOctet(flux);
        unites[0] = static_cast<char16_t>(((a & 0x1F) << 6) | (b & 0x3F));
        return;
    }
    unites[0] = a;
}

void ConvertisseurChaineNUTF8::DeConvertiUniCar(char16_t* unite, FluxEntree& flux)
{
    char16_t deux[2];
    unsigned nombre = 0;
    // Two units come back for a real pair but also for a malformed four-byte sequence; both become
    // U+FFFD here.
    DeConvertiCaractere(deux, &nombre, flux);
    *unite = nombre == 2 ? u'\uFFFD' : deux[0];
}

// UTF-16 --------------------------------------------------------------------------------------------

std::size_t ConvertisseurChaineNUTF16::ConvertiUniCar(char16_t u, char* o)
{
    // Shifts and masks make the output independent of the byte order of the machine. U+20AC is
    // written 20 AC when grosBoutiste is true, AC 20 otherwise.
    char const fort = static_cast<char>(u >> 8);
    char const faible = static_cast<char>(u & 0xFF);
    o[0] = grosBoutiste ? fort : faible;
    o[1] = grosBoutiste ? faible : fort;
    return 2;
}

void ConvertisseurChaineNUTF16::ConvertiUniCar(char16_t u, FluxSortie& flux)
{
    char o[2];
    ConvertiUniCar(u, o);
    flux.Mets(reinterpret_cast<unsigned char*>(o), 2);
}

std::size_t ConvertisseurChaineNUTF16::DeConvertiUniCar(char16_t* unite, const char* octets,
                                                        std::size_t reste)
{
    auto const* o = reinterpret_cast<const unsigned char*>(octets);
    // Returning 1 and not 2 keeps the caller's count of remaining bytes from going below zero.
    if (reste < 2)
    {
        // A lone last byte: never read beyond the input.
        *unite = o[0];
        return 1;
    }
    *unite =
        grosBoutiste ? static_cast<char16_t>((o[0] << 8) | o[1]) : static_cast<char16_t>((o[1] << 8) | o[0]);
    return 2;
}

void ConvertisseurChaineNUTF16::DeConvertiUniCar(char16_t* unite, FluxEntree& flux)
{
    unsigned char o[2];
    // A stream with a single byte left returns fewer than two and is refused, whereas the memory
    // version accepts a lone byte.
    if (flux.EstALaFin() || flux.Donne(2, o) != 2)
        throw exceptions::OperationInvalide();
    *unite =
        grosBoutiste ? static_cast<char16_t>((o[0] << 8) | o[1]) : static_cast<char16_t>((o[1] << 8) | o[0]);
}

// Single-byte pages --------------------------------------------------------------------------------

char ConvertisseurChaineNCodageUnOctet::Encode(char16_t unite) const
{
    // Searches the decoding table backwards, from unit to byte. If two bytes decode to the same
    // unit, the lower one is chosen. Conv writes its terminator through this search too, so byte 0
    // of a table must stand for U+0000.
    for (int octet = 0; octet < 256; ++octet)
        if (table[octet] == unite)
            return static_cast<char>(octet);
    // A unit absent from the page still takes one byte, so the size of the output does not depend
    // on what could be encoded.
    return '?';
}

std::size_t ConvertisseurChaineNCodageUnOctet::ConvertiUniCar(char16_t unite, char* octets)
{
    octets[0] = Encode(unite);
    return 1;
}

void ConvertisseurChaineNCodageUnOctet::ConvertiUniCar(char16_t unite, FluxSortie& flux)
{
    flux.Mets(static_cast<unsigned char>(Encode(unite)));
}

// The remaining length is ignored: the caller must have at least one byte, which DeConv ensures by
// looping while reste is above 0.
std::size_t ConvertisseurChaineNCodageUnOctet::DeConvertiUniCar(char16_t* unite, const char* octets,
                                                                std::size_t)
{
    *unite = Decode(octets[0]);
    return 1;
}

void ConvertisseurChaineNCodageUnOctet::DeConvertiUniCar(char16_t* unite, FluxEntree& flux)
{
    *unite = Decode(static_cast<char>(LisOctet(flux)));
}

// The page constructors supply the table that Encode searches; the conversion code itself is
// shared in the base class.
ConvertisseurChaineNMacRoman::ConvertisseurChaineNMacRoman()
    : ConvertisseurChaineNCodageUnOctet(kCorrMacRomanAUnicode)
{
}

ConvertisseurChaineNWinLatin1::ConvertisseurChaineNWinLatin1()
    : ConvertisseurChaineNCodageUnOctet(kCorrWinLatin1AUnicode)
{
}

ConvertisseurChaineNLatin9::ConvertisseurChaineNLatin9()
    : ConvertisseurChaineNCodageUnOctet(kCorrLatin9AUnicode)
{
}

ConvertisseurChaineNDOS::ConvertisseurChaineNDOS() : ConvertisseurChaineNCodageUnOctet(kCorrDOSAUnicode) {}

} // namespace vqz

// Passage between the two string types --------------------------------------------------------------

UniChaine T(const vqz::ChaineN& chaine)
{
    // Handled apart so that no QString is built from the pointer of an empty or null string.
    if (chaine.Longueur() == 0)
        return UniChaine();
    // QString copies the units, so the result does not depend on chaine afterwards. Its length is
    // an int, so the text must not exceed that range.
    return UniChaine(QString(reinterpret_cast<const QChar*>(chaine.PreteUniCString()),
                             static_cast<int>(chaine.Longueur())));
}

vqz::ChaineN T(const UniChaine& chaine)
{
    // Every unit, U+0000 included: the length says where the text ends.
    QString const texte = chaine;
    // texte is a named local because the pointer from utf16() is valid only while that QString
    // lives.
    if (texte.isEmpty())
        return vqz::ChaineN();
    return vqz::ChaineN(reinterpret_cast<const char16_t*>(texte.utf16()),
                        static_cast<std::size_t>(texte.size()), true);
}

// The names are matched one by one because the two enumerations number the encodings differently;
// a plain cast would pick another encoding.
UniChaine::Codage T(vqz::ChaineN::Codage codage)
{
    switch (codage)
    {
    case vqz::ChaineN::kCodageMacRoman:
        return UniChaine::kCodageMacRoman;
    case vqz::ChaineN::kCodageLatin9:
        return UniChaine::kCodageLatin9;
    case vqz::ChaineN::kCodageWinLatin1:
        return UniChaine::kCodageWinLatin1;
    case vqz::ChaineN::kCodageDOS:
        return UniChaine::kCodageDOS;
    // Both byte orders become the one UTF-16 value, so the order is lost: big-endian converted
    // there and back returns as little-endian.
    case vqz::ChaineN::kCodageUTF16LE:
    case vqz::ChaineN::kCodageUTF16BE:
        return UniChaine::kCodageUTF16;
    default:
        return UniChaine::kCodageUTF8;
    }
}

vqz::ChaineN::Codage T(UniChaine::Codage codage)
{
    switch (codage)
    {
    case UniChaine::kCodageMacRoman:
        return vqz::ChaineN::kCodageMacRoman;
    case UniChaine::kCodageLatin9:
        return vqz::ChaineN::kCodageLatin9;
    case UniChaine::kCodageWinLatin1:
        return vqz::ChaineN::kCodageWinLatin1;
    case UniChaine::kCodageUTF16:
        return vqz::ChaineN::kCodageUTF16LE;
    case UniChaine::kCodageDOS:
        return vqz::ChaineN::kCodageDOS;
    // Covers UTF-8 itself as well as values outside the enumeration.
    default:
        return vqz::ChaineN::kCodageUTF8;
    }
}
