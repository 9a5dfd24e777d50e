// vqz::ChaineN: encoded forms, streams and percent-escaping.

#include "core/vqz/ChaineN.h"

#include "core/vqz/ChaineN_p.h"
#include "core/vqz/ConvertisseurChaineN.h"
#include "core/vqz/Flux.h"

#include <cstring>
#include <ostream>
#include <string>

namespace vqz
{

// The converter chosen by codage does the work. It receives the address of tamponCString, not its
// value, together with the caller's own buffer and its limit, and its result is passed through
// unchanged.
const char* ChaineN::PreteCString(Codage codage, std::size_t max, char* tampon) const
{
    return ConvertisseurPourCodage(codage)->Conv(*this, &tamponCString, max, tampon);
}

const char* ChaineN::PreteUTF8(std::size_t max, char* tampon) const
{
    return PreteCString(kCodageUTF8, max, tampon);
}

const char* ChaineN::PreteMacRoman(std::size_t max, char* tampon) const
{
    return PreteCString(kCodageMacRoman, max, tampon);
}

// The result comes from new[], so the caller owns it and must release it with delete[].
char* ChaineN::CreeCString(Codage codage) const
{
    const char* encodage = PreteCString(codage);
    std::size_t taille;
    if (codage == kCodageUTF16LE || codage == kCodageUTF16BE)
    {
        // A zero byte is normal inside UTF-16: 'A' in little-endian is 41 00, where strlen would
        // stop after one byte. Only two zero bytes at an even offset end the text. Three units
        // give 2 * 3 + 2 = 8 bytes, terminator included.
        std::size_t n = 0;
        while (encodage[2 * n] != 0 || encodage[2 * n + 1] != 0)
            ++n;
        taille = 2 * n + 2;
    }
    else
        taille = std::strlen(encodage) + 1;
    char* copie = new char[taille];
    std::memcpy(copie, encodage, taille);
    return copie;
}

std::uint64_t ChaineN::Ecris(FluxSortie& flux) const
{
    // Taken before anything is written, so the returned value is where this text starts in the
    // stream.
    std::uint64_t const debut = flux.DonnePosition();
    std::size_t taille = 0;
    // Conv reports the byte count through its last argument, which saves a strlen. For "abc"
    // taille is 3 and four bytes go out.
    const char* octets =
        ConvertisseurPourCodage(kCodageUTF8)->Conv(*this, &tamponCString, 0, nullptr, &taille);
    // The text and its terminating zero byte.
    flux.Mets(reinterpret_cast<const unsigned char*>(octets), static_cast<unsigned long>(taille + 1));
    return debut;
}

std::uint64_t ChaineN::Ecris(FluxSortie& flux, Codage) const
{
    // UTF-8 always: Lis(FluxEntree&) reads it back.
    return Ecris(flux);
}

ChaineN& ChaineN::Lis(FluxEntree& flux, Codage codage)
{
    // The old text is dropped before decoding starts, so a read that throws does not leave it in
    // place.
    _VidePourRemplacer();
    ConvertisseurPourCodage(codage)->DeConv(*this, flux);
    return *this;
}

ChaineN& ChaineN::Lis(FluxEntree& flux)
{
    return Lis(flux, kCodageUTF8);
}

std::ostream& operator<<(std::ostream& flux, const ChaineN& chaine)
{
    // Inserted as a C string, so output stops at the first zero byte.
    return flux << chaine.PreteUTF8();
}

namespace
{

// Linear search by 16-bit unit. A surrogate pair in ensemble therefore counts as two separate
// entries, not as one character.
bool DansEnsemble(char16_t u, const ChaineN& ensemble)
{
    const char16_t* texte = ensemble.PreteUniCString();
    for (std::uint64_t i = 0, n = ensemble.Longueur(); i < n; ++i)
        if (texte[i] == u)
            return true;
    return false;
}

void AjouteEchappe(std::u16string& sortie, const char* octets, std::size_t n)
{
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    for (std::size_t i = 0; i < n; ++i)
    {
        // Without the unsigned cast, a byte from 0x80 up could be negative where char is signed
        // and would index outside kHex. Byte 0xC3 gives 12 and 3, hence "%C3".
        auto const o = static_cast<unsigned char>(octets[i]);
        sortie += u'%';
        sortie += kHex[o >> 4];
        sortie += kHex[o & 0x0F];
    }
}

} // namespace

ChaineN ChaineN::DonneChaineEchappayPourcent(const ChaineN& permis, const ChaineN& aEchapper) const
{
    std::uint64_t const n = Longueur();
    if (n == 0)
        return ChaineN();
    ConvertisseurChaineN* utf8 = ConvertisseurPourCodage(kCodageUTF8);
    const char16_t* u = PreteUniCString();
    std::u16string sortie;
    sortie.reserve(static_cast<std::size_t>(n));
    // Four bytes is the longest UTF-8 form of one character.
    char octets[4];
    for (std::uint64_t i = 0; i < n; ++i)
    {
        char16_t const c = u[i];
        // aEchapper has priority: a unit listed there is escaped even if permis or the RFC 2396
        // set accepts it. A unit found in none of the three sets is escaped too.
        bool const echappe = DansEnsemble(c, aEchapper) ||
                             !(DansEnsemble(c, permis) || DansEnsemble(c, kCaracteresRFC2396Acceptes));
        if (!echappe)
        {
            sortie += c;
            continue;
        }
        // A surrogate pair is one character: its four UTF-8 bytes.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF &&
            !DansEnsemble(u[i + 1], permis))
        {
            // D83D DE00 (U+1F600) becomes F0 9F 98 80, written as "%F0%9F%98%80". The extra
            // increment then skips the low surrogate, which would otherwise be escaped a second
            // time.
            AjouteEchappe(sortie, octets, utf8->ConvertiPaire(c, u[i + 1], octets));
            ++i;
        }
        else
            AjouteEchappe(sortie, octets, utf8->ConvertiUniCar(c, octets));
    }
    return ChaineN(sortie.data(), sortie.size(), true);
}

// Bytes are gathered first and decoded as UTF-8 only at the end, because one character may span
// several escapes: "%C3%A9" yields C3 A9, which together make a single é.
ChaineN ChaineN::DonneChaineDesechappeePourcent() const
{
    std::uint64_t const n = Longueur();
    if (n == 0)
        return ChaineN();
    ConvertisseurChaineN* utf8 = ConvertisseurPourCodage(kCodageUTF8);
    const char16_t* u = PreteUniCString();
    std::string octets;
    octets.reserve(static_cast<std::size_t>(n));
    char tampon[4];
    for (std::uint64_t i = 0; i < n; ++i)
    {
        // Both digits must exist. In "%4" n is 2, so the test fails at i = 0 and the percent sign
        // is kept as an ordinary ASCII character.
        if (u[i] == u'%' && i + 2 < n)
        {
            // "%41" gives (4 << 4) | 1 = 0x41, 'A'. The loop's own increment steps over the
            // percent sign, so only the two digits are skipped here.
            octets += static_cast<char>((HexAEntier(u[i + 1]) << 4) | HexAEntier(u[i + 2]));
            i += 2;
        }
        else if (u[i] < 0x80)
            octets += static_cast<char>(u[i]);
        else
        {
            // A literal non-ASCII character keeps its whole UTF-8 form, not only its low byte.
            bool const paire =
                u[i] >= 0xD800 && u[i] <= 0xDBFF && i + 1 < n && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF;
            std::size_t const k =
                paire ? utf8->ConvertiPaire(u[i], u[i + 1], tampon) : utf8->ConvertiUniCar(u[i], tampon);
            octets.append(tampon, k);
            if (paire)
                ++i;
        }
    }
    // The std::string constructor passes on the byte count, so a zero byte produced by "%00" is
    // not taken for a terminator here.
    return ChaineN(octets, kCodageUTF8);
}

} // namespace vqz
