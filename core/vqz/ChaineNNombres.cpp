// vqz::ChaineN: numbers to text, the small printf, and text to numbers.

#include "core/vqz/ChaineN.h"

#include "core/vqz/ChaineN_p.h"
#include "core/vqz/Exceptions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>

namespace vqz
{

namespace
{

// Room for the longest number ConvertiNombre writes: 64 binary digits and a minus sign take 65
// units. ConvertiNombre fills from the end of this size, so a zone passed to it must hold exactly
// this many units.
constexpr int kTailleZone = 100;
// Widths and precisions read from a format stop growing here: a run of digits cannot overflow.
constexpr int kLargeurMaximale = 1 << 20;

// Ends the variable arguments however the formatting ends.
struct FinArguments
{
    // A reference, since va_end must act on the very list that va_start opened in the function
    // holding this guard.
    va_list& liste;
    ~FinArguments() { va_end(liste); }
};

// Appends one decimal digit and saturates at kLargeurMaximale. The test comes before the
// multiplication: above 104857 the result is the ceiling at once, and 104857 followed by 9 gives
// 1048579, brought down to 1048576. No step can leave the range of int.
void AjouteChiffre(int& valeur, char16_t chiffre)
{
    valeur = valeur > kLargeurMaximale / 10 ? kLargeurMaximale
                                            : std::min(valeur * 10 + (chiffre - u'0'), kLargeurMaximale);
}

ChaineN DepuisTexte(const std::u16string& t)
{
    return ChaineN(t.data(), t.size(), true);
}

// Pads to largeur with zeros or spaces, on the left unless aGauche.
void Remplis(std::u16string& t, int largeur, bool zeros, bool aGauche)
{
    // A width that is null, negative or already reached changes nothing, and text longer than the
    // width is never cut. Testing the sign first keeps a negative width from becoming a huge
    // size_t.
    if (largeur <= 0 || static_cast<std::size_t>(largeur) <= t.size())
        return;
    std::u16string const remplissage(static_cast<std::size_t>(largeur) - t.size(), zeros ? u'0' : u' ');
    if (aGauche)
        t += remplissage;
    else
        t.insert(0, remplissage);
}

// Common path of the integer overloads of DepuisNombre: the value is split into sign and unsigned
// magnitude, ConvertiNombre writes the digits into a local zone, and Remplis brings them to the
// width. The sign is already in the text when it is padded, so it counts in the width.
template <class T> ChaineN EntierEnTexte(T valeur, int base, int largeur, bool zeros, bool aGauche)
{
    // A negative base is reported through its 64-bit sign extension, hence as a very large index.
    if (base < 2 || base > 16)
        exceptions::LanceIndexHorsBorne(static_cast<std::uint64_t>(static_cast<std::int64_t>(base)), 2, 16);
    using U = std::make_unsigned_t<T>;
    bool negatif = false;
    // The conversion wraps a negative value modulo the type's range, and subtracting from zero
    // undoes it: a 32-bit -5 becomes 4294967291, then 5.
    U magnitude = static_cast<U>(valeur);
    if constexpr (std::is_signed_v<T>)
    {
        negatif = valeur < 0;
        // Exact for the most negative value too.
        if (negatif)
            magnitude = static_cast<U>(0u - magnitude);
    }
    char16_t zone[kTailleZone];
    char16_t* debut = ConvertiNombre(magnitude, negatif, base, zone);
    std::u16string t(debut, zone + kTailleZone);
    Remplis(t, largeur, zeros, aGauche);
    return DepuisTexte(t);
}

} // namespace

// Writes the digits backwards from the end of the zone and returns the address of the first unit.
// The text runs from there to zone + kTailleZone, with no terminating zero, so the caller has to
// derive the length from those two addresses.
char16_t* ConvertiNombre(unsigned long long magnitude, bool negatif, int base, char16_t* zone)
{
    static constexpr char16_t kChiffres[] = u"0123456789ABCDEF";
    if (base < 2 || base > 16)
        exceptions::LanceIndexHorsBorne(static_cast<std::uint64_t>(static_cast<std::int64_t>(base)), 2, 16);
    char16_t* p = zone + kTailleZone;
    // The body runs once before the test, so zero gives "0" rather than an empty text. With 255 in
    // base 16 the passes write F, then F to its left, and stop.
    do
    {
        *--p = kChiffres[magnitude % static_cast<unsigned>(base)];
        magnitude /= static_cast<unsigned>(base);
    } while (magnitude != 0);
    if (negatif)
        *--p = u'-';
    return p;
}

ChaineN ChaineN::DepuisNombre(int valeur, int base, int largeur, bool zeros, bool aGauche)
{
    return EntierEnTexte(valeur, base, largeur, zeros, aGauche);
}

ChaineN ChaineN::DepuisNombre(unsigned int valeur, int base, int largeur, bool zeros, bool aGauche)
{
    return EntierEnTexte(valeur, base, largeur, zeros, aGauche);
}

ChaineN ChaineN::DepuisNombre(long valeur, int base, int largeur, bool zeros, bool aGauche)
{
    return EntierEnTexte(valeur, base, largeur, zeros, aGauche);
}

ChaineN ChaineN::DepuisNombre(unsigned long valeur, int base, int largeur, bool zeros, bool aGauche)
{
    return EntierEnTexte(valeur, base, largeur, zeros, aGauche);
}

ChaineN ChaineN::DepuisNombre(long long valeur, int base, int largeur, bool zeros, bool aGauche)
{
    return EntierEnTexte(valeur, base, largeur, zeros, aGauche);
}

ChaineN ChaineN::DepuisNombre(unsigned long long valeur, int base, int largeur, bool zeros, bool aGauche)
{
    return EntierEnTexte(valeur, base, largeur, zeros, aGauche);
}

// Works on the magnitude scaled to an integer: digits first, then the point, the padding, and the
// sign last. With -1.5, 2 decimals, width 6 and zeros, 150 becomes "1.50", "001.50", then
// "-001.50": the sign comes on top of the width.
ChaineN ChaineN::DepuisNombre(double valeur, int decimales, int largeur, bool zeros, bool aGauche)
{
    if (decimales < 0)
        decimales = 0;
    bool const negatif = valeur < 0; // -0.0 is not
    double const magnitude = std::fabs(valeur);
    std::u16string t;
    if (std::isnan(valeur) || std::isinf(valeur))
    {
        // These two words are padded with spaces even when zeros are asked for.
        t = std::isnan(valeur) ? u"nan" : u"inf";
        Remplis(t, largeur, false, aGauche);
    }
    else
    {
        std::string chiffres;
        // std::round takes halves away from zero, so 2.5 without decimals gives 3.
        double const echelle = std::round(magnitude * std::pow(10.0, decimales));
        // The bound is 2 to the power 64: converting a larger double to unsigned long long would
        // be undefined. The limit on decimals also turns away huge precisions, for which the power
        // of ten overflows to infinity.
        if (decimales <= 19 && echelle < 18446744073709551616.0)
        {
            chiffres = std::to_string(static_cast<unsigned long long>(echelle));
        }
        else
        {
            // Beyond 64 bits: the exact decimal digits of the value, rounded by the C library.
            int const n = std::snprintf(nullptr, 0, "%.*f", decimales, magnitude);
            // The first snprintf only measured the text. The extra unit receives the terminating
            // zero, which the resize then drops.
            std::string texte(static_cast<std::size_t>(n) + 1, '\0');
            std::snprintf(&texte[0], texte.size(), "%.*f", decimales, magnitude);
            texte.resize(static_cast<std::size_t>(n));
            for (char c : texte)
                if (c != '.')
                    chiffres += c;
            while (chiffres.size() > static_cast<std::size_t>(decimales) + 1 && chiffres[0] == '0')
                chiffres.erase(0, 1);
        }
        // At least one digit more than the decimals.
        if (chiffres.size() < static_cast<std::size_t>(decimales) + 1)
            chiffres.insert(0, static_cast<std::size_t>(decimales) + 1 - chiffres.size(), '0');
        t.assign(chiffres.begin(), chiffres.end());
        // The point is placed by counting from the right, which relies on the zeros added just
        // above: 0.05 with 2 decimals gives "5", then "005", then "0.05".
        if (decimales)
            t.insert(t.size() - static_cast<std::size_t>(decimales), 1, u'.');
        // The point counts in the width; the digits are padded as integers are.
        Remplis(t, largeur, zeros, aGauche);
    }
    if (negatif)
        t.insert(0, 1, u'-');
    return DepuisTexte(t);
}

// Formatting ------------------------------------------------------------------------------------------

ChaineN& ChaineN::vFormat(const ChaineN& format, va_list liste)
{
    // The format may be this very string: its block is kept by the copy.
    ChaineN const f(format);
    // From here on only f supplies the format; the output is gathered in sortie and stored by Mets
    // once the whole format has been read.
    _VidePourRemplacer();
    const char16_t* u = f.PreteUniCString();
    std::uint64_t const n = f.Longueur();
    std::u16string sortie;
    auto fin = [n]() { exceptions::LanceIndexHorsBorne(n, 0, n); };
    for (std::uint64_t i = 0; i < n; ++i)
    {
        if (u[i] != u'%')
        {
            sortie += u[i];
            continue;
        }
        // A percent sign that ends the format is an error, reported with the length as index.
        if (++i >= n)
            fin();
        // A zero unit right after a percent sign ends the formatting quietly, keeping what was
        // gathered so far.
        if (u[i] == 0)
            break;
        if (u[i] == u'%')
        {
            sortie += u'%';
            continue;
        }
        bool long64 = false;
        // One l or two both announce a 64-bit argument. The mark is recognised only here, before
        // the flags and the width: in "%5ld" the l reaches the default case, prints nothing, and
        // the d follows as plain text.
        if (u[i] == u'l')
        {
            long64 = true;
            if (++i < n && u[i] == u'l')
                ++i;
        }
        bool gauche = false;
        bool zeros = false;
        int largeur = 0;
        bool precisionDonnee = false;
        int precision = 0;
        if (i < n && u[i] == u'-')
        {
            gauche = true;
            ++i;
        }
        while (i < n && u[i] == u'0')
        {
            zeros = true;
            ++i;
        }
        while (i < n && u[i] >= u'0' && u[i] <= u'9')
            AjouteChiffre(largeur, u[i++]);
        // A point without digits leaves precisionDonnee false, so it counts as no precision.
        if (i < n && u[i] == u'.')
        {
            ++i;
            while (i < n && u[i] >= u'0' && u[i] <= u'9')
            {
                precisionDonnee = true;
                AjouteChiffre(precision, u[i++]);
            }
        }
        // The width taken from the arguments replaces the one read from the digits. A negative one
        // means left alignment, and the zero flag is dropped in both cases. The lower bound is
        // tested before the negation, because the most negative int has no opposite.
        if (i < n && u[i] == u'*')
        {
            ++i;
            int const l = va_arg(liste, int);
            gauche = l < 0;
            zeros = false;
            largeur = l < -kLargeurMaximale ? kLargeurMaximale : l < 0 ? -l : std::min(l, kLargeurMaximale);
        }
        if (i >= n)
            fin();
        std::u16string morceau;
        switch (u[i])
        {
        case u's':
        {
            // The argument is a pointer to a ChaineN, not to characters. A null pointer or an
            // empty string yields only the spaces of the width.
            auto const* s = va_arg(liste, const ChaineN*);
            if (s && s->Longueur())
                morceau.assign(s->PreteUniCString(), static_cast<std::size_t>(s->Longueur()));
            Remplis(morceau, largeur, false, gauche);
            break;
        }
        case u'd':
        case u'u':
        case u'x':
        case u'X':
        {
            // The digit table holds capitals only, so both hexadecimal letters print alike.
            int const base = (u[i] == u'x' || u[i] == u'X') ? 16 : 10;
            ChaineN const c =
                long64 ? DepuisNombre(va_arg(liste, unsigned long long), base, largeur, zeros, gauche)
                       : DepuisNombre(va_arg(liste, int), base, largeur, zeros, gauche);
            morceau.assign(c.PreteUniCString(), static_cast<std::size_t>(c.Longueur()));
            break;
        }
        case u'f':
        {
            // Without a precision the zero flag decides: "%f" shows 10 decimals, "%08f" none.
            int const decimales = precisionDonnee ? precision : zeros ? 0 : 10;
            ChaineN const c = DepuisNombre(va_arg(liste, double), decimales, largeur, zeros, gauche);
            morceau.assign(c.PreteUniCString(), static_cast<std::size_t>(c.Longueur()));
            break;
        }
        case u'p':
        {
            // Pointers ignore the width and the flags: the prefix is followed by as many digits as
            // the value needs.
            auto const valeur =
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(va_arg(liste, void*)));
            ChaineN const c = DepuisNombre(valeur, 16);
            morceau = u"0x";
            morceau.append(c.PreteUniCString(), static_cast<std::size_t>(c.Longueur()));
            break;
        }
        case u'c':
            // A char16_t is promoted to int when passed through variable arguments, so it is read
            // as int and cut back to 16 bits.
            morceau += static_cast<char16_t>(va_arg(liste, int) & 0xFFFF);
            break;
        // An unknown letter is swallowed without reading an argument; the arguments that follow
        // keep their places.
        default:
            break;
        }
        sortie += morceau;
    }
    return Mets(sortie.data(), sortie.size());
}

ChaineN& ChaineN::Format(const char16_t* format, ...)
{
    if (!format)
        format = u"";
    // A format lent by this very string is copied: emptying the string would overwrite it.
    const char16_t* propre = PreteUniCString();
    // The upper bound is included, so that a format pointing at the end of this string's own text
    // is copied too.
    bool const dedans = propre && format >= propre && format <= propre + Longueur();
    ChaineN const f(format, dedans);
    va_list liste;
    va_start(liste, format);
    // vFormat throws on a truncated directive; the guard then closes the list during unwinding.
    FinArguments const fin{liste};
    return vFormat(f, liste);
}

// Both members are cleared first because vFormat works on this object as on an existing string.
ChaineN::ChaineN(Codage codage, const char* format, ...) : stockage(0), tamponCString(nullptr)
{
    ChaineN const f(format, codage);
    va_list liste;
    va_start(liste, format);
    FinArguments const fin{liste};
    try
    {
        vFormat(f, liste);
    }
    catch (...)
    {
        // The object is not constructed: its storage goes with this one.
        ChaineN perdue(std::move(*this));
        throw;
    }
}

int ChaineN::DonneEntier() const
{
    // atoi skips leading blanks, stops at the first unit that is not a digit, and gives 0 when
    // there is no number at all.
    return std::atoi(PreteCString(kCodageMacRoman));
}

double ChaineN::DonneDouble() const
{
    // Same reading rules as DonneEntier, with a fraction and an exponent accepted; the decimal
    // sign expected is that of the current C locale.
    return std::atof(PreteCString(kCodageMacRoman));
}

} // namespace vqz
