// Formatting and numbers of UniChaine.

#include "core/texte/UniChaine.h"

#include "core/traduction/Langues.h"
#include "core/traduction/Traduction.h"
#include "core/vqz/Exceptions.h"

#include <QLocale>
#include <QString>

#include <cstdarg>
#include <string>

namespace
{

// Qt writes bases 2 to 36; base 1 would never end, the others it reads as 10 anyway.
int BaseValide(int base)
{
    return (base < 2 || base > 36) ? 10 : base;
}

// QString::arg pads to |largeur|, on the right for a negative width: so "-" with zeros gives
// zeros on the right ("42000"), as the callers have always seen it.
QString NombreSansSigne(unsigned valeur, int base, int largeur, bool zeros, bool aGauche)
{
    // Width 0 means no padding, so zeros and aGauche have no effect here.
    if (largeur == 0)
        return QString::number(valeur, base);
    return QStringLiteral("%1").arg(valeur, aGauche ? -largeur : largeur, base,
                                    zeros ? QChar(u'0') : QChar(u' '));
}

} // namespace

// Fills this string from the format in one left-to-right pass, taking arguments strictly in the
// order of the directives. The format comes by value, so it may be a copy of this very string and
// still be read whole after texte is cleared. A %s argument must not point to this string: its old
// text is already gone when it is read.
UniChaine& UniChaine::vFormat(UniChaine format, va_list arguments)
{
    texte.clear();
    // Unknown from the start, so that the early return and an exception also leave a valid cache
    // state over a partly built text.
    etatAccent = 255;

    QChar const* const f = format.texte.constData();
    int const n = format.texte.size();
    // The next unit of the directive; past the end the format was cut inside a directive.
    auto unite = [&](int i) -> char16_t
    {
        // For "ab%", n is 3 and unit 3 is asked for: reported as out of range, not read past the
        // end. A format cut after flags or digits, such as "%05", ends here too.
        if (i >= n)
            vqz::exceptions::LanceIndexHorsBorne(static_cast<unsigned>(i), 0, static_cast<unsigned>(n));
        return f[i].unicode();
    };

    int i = 0;
    while (i < n)
    {
        // Plain text up to the next directive, in one piece.
        int debut = i;
        while (i < n && f[i] != QLatin1Char('%'))
            ++i;
        if (i > debut)
            texte.append(f + debut, i - debut);
        if (i >= n)
            break;

        ++i; // past "%"
        char16_t c = unite(i);
        // A zero unit right after "%" ends the formatting and keeps the text built so far. After
        // flags or digits it counts as an unknown letter and is merely dropped.
        if (c == 0)
            return *this;
        if (c == u'%')
        {
            // The second "%" then stands as an unknown conversion letter: nothing more.
            texte.append(QLatin1Char('%'));
            // Steps over the second "%", so "%%d" writes "%d" and takes no argument.
            ++i;
            continue;
        }

        bool aGauche = false;
        bool zeros = false;
        bool largeurDonnee = false;
        int largeur = 0;
        // The order is fixed: one "-", then zeros, then the width. In "%0-5d" the "-" comes too
        // late and is taken as the conversion letter, so "5d" follows as plain text.
        if (c == u'-')
        {
            aGauche = true;
            c = unite(++i);
        }
        while (c == u'0')
        {
            zeros = true;
            c = unite(++i);
        }
        while (c >= u'0' && c <= u'9')
        {
            largeurDonnee = true;
            // The largest value reached is 99999999 * 10 + 9 = 999999999, which fits an int and
            // can be negated. Further digits are consumed but ignored.
            if (largeur < 100000000) // no overflow on absurd widths
                largeur = largeur * 10 + (c - u'0');
            c = unite(++i);
        }
        ++i; // past the conversion letter

        switch (c)
        {
        case u's':
        {
            // Expects a pointer to a UniChaine, not a char const*. A null pointer adds nothing,
            // and width and flags are ignored.
            UniChaine const* chaine = va_arg(arguments, UniChaine const*);
            if (chaine)
                texte.append(chaine->texte);
            break;
        }
        case u'd':
            texte.append(DepuisNombre(va_arg(arguments, int), 10, largeur, zeros, aGauche).texte);
            break;
        case u'u':
            texte.append(NombreSansSigne(va_arg(arguments, unsigned), 10, largeur, zeros, aGauche));
            break;
        case u'x':
            texte.append(NombreSansSigne(va_arg(arguments, unsigned), 16, largeur, zeros, aGauche));
            break;
        case u'X':
            texte.append(NombreSansSigne(va_arg(arguments, unsigned), 16, largeur, zeros, aGauche).toUpper());
            break;
        case u'f':
        {
            // For %f the number is the count of decimals, not a width: 3.14159 gives "3.14" with
            // "%2f", "3" with "%0f" and "3.1415900000" with "%f". In "%.2f" the "." is the
            // conversion letter, so "2f" comes out as text and no argument is taken.
            int const decimales = largeurDonnee ? largeur : (zeros ? 0 : 10);
            texte.append(DepuisNombre(va_arg(arguments, double), decimales).texte);
            break;
        }
        case u'p':
        {
            // Only the low 32 bits, on every platform.
            void* pointeur = va_arg(arguments, void*);
            auto const bas = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pointeur));
            texte.append(QLatin1String("0x"));
            // Zero padding is forced: low bits 0xBEEF give "0x0000beef", or "0xbeef" with "%4p".
            texte.append(NombreSansSigne(bas, 16, largeurDonnee ? largeur : 8, true, aGauche));
            break;
        }
        case u'c':
            // A char16_t is promoted to int through the ellipsis, hence the type read. One UTF-16
            // unit is kept, so a character above U+FFFF needs two %c, one for each surrogate.
            texte.append(QChar(static_cast<char16_t>(va_arg(arguments, int) & 0xFFFF)));
            break;
        default:
            // Unknown letter ("l", ".", ...): dropped, no argument taken.
            break;
        }
    }
    return *this;
}

// Returns a new string and ignores this one's text. Overload resolution picks this form only on a
// const object; on a non-const one the same call rewrites the object. The other pairs below behave
// alike.
UniChaine UniChaine::vFormat(UniChaine format, va_list arguments) const
{
    UniChaine resultat;
    resultat.vFormat(format, arguments);
    return resultat;
}

UniChaine& UniChaine::Format(UniChaine format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    // vFormat throws on a format cut inside a directive, and va_end must run before the exception
    // leaves this function.
    try
    {
        vFormat(format, arguments);
    }
    catch (...)
    {
        va_end(arguments);
        throw;
    }
    va_end(arguments);
    return *this;
}

UniChaine UniChaine::Format(UniChaine format, ...) const
{
    UniChaine resultat;
    va_list arguments;
    va_start(arguments, format);
    try
    {
        resultat.vFormat(format, arguments);
    }
    catch (...)
    {
        va_end(arguments);
        throw;
    }
    va_end(arguments);
    return resultat;
}

// Follows Qt's printf rules, not those of vFormat: here %s takes a UTF-8 char const*, and ".2f" or
// "ld" work as usual.
UniChaine& UniChaine::vsprintf(char const* format, va_list arguments)
{
    texte = QString::vasprintf(format, arguments);
    etatAccent = 255;
    return *this;
}

UniChaine UniChaine::vsprintf(char const* format, va_list arguments) const
{
    UniChaine resultat;
    resultat.vsprintf(format, arguments);
    return resultat;
}

UniChaine& UniChaine::sprintf(char const* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    vsprintf(format, arguments);
    va_end(arguments);
    return *this;
}

UniChaine UniChaine::sprintf(char const* format, ...) const
{
    UniChaine resultat;
    va_list arguments;
    va_start(arguments, format);
    resultat.vsprintf(format, arguments);
    va_end(arguments);
    return resultat;
}

UniChaine& UniChaine::vsprintf(Codage codage, char const* format, va_list arguments)
{
    // Qt's printf reads UTF-8: decode the format from its own encoding first.
    UniChaine const formatDecode(format, codage, -1);
    // Only the format is converted from codage; %s arguments are still read as UTF-8. The decoded
    // copy is a named local so that it outlives the call reading its bytes.
    return vsprintf(formatDecode.PreteUTF8(), arguments);
}

UniChaine UniChaine::vsprintf(Codage codage, char const* format, va_list arguments) const
{
    UniChaine resultat;
    resultat.vsprintf(codage, format, arguments);
    return resultat;
}

UniChaine& UniChaine::sprintf(Codage codage, char const* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    vsprintf(codage, format, arguments);
    va_end(arguments);
    return *this;
}

UniChaine UniChaine::sprintf(Codage codage, char const* format, ...) const
{
    UniChaine resultat;
    va_list arguments;
    va_start(arguments, format);
    resultat.vsprintf(codage, format, arguments);
    va_end(arguments);
    return resultat;
}

UniChaine UniChaine::DepuisNombre(int valeur, int base, int largeur, bool zeros, bool aGauche)
{
    base = BaseValide(base);
    if (largeur == 0)
        return UniChaine(QString::number(valeur, base));
    // Qt puts the zeros after the sign ("-0005") and, with a negative width, pads on the right.
    return UniChaine(QStringLiteral("%1").arg(valeur, aGauche ? -largeur : largeur, base,
                                              zeros ? QChar(u'0') : QChar(u' ')));
}

// The unnamed parameters have no effect: 42 with width 5 gives "42". Padded unsigned output in
// vFormat goes through NombreSansSigne instead.
UniChaine UniChaine::DepuisNombre(unsigned valeur, int base, int, bool, bool)
{
    return UniChaine(QString::number(valeur, BaseValide(base)));
}

UniChaine UniChaine::DepuisNombre(double valeur, int decimales)
{
    return UniChaine(QString::number(valeur, 'f', decimales));
}

// Reads the hex digits in order and skips every other character: "0x1F" gives 31, since the
// leading 0 adds nothing and "x" is passed over. Without digits the result is 0. Beyond eight
// digits the high ones fall off: "123456789" gives 0x23456789.
std::uint32_t UniChaine::DonneEntierHex() const
{
    std::uint32_t valeur = 0;
    for (QChar const q : texte)
    {
        char16_t const c = q.unicode();
        unsigned chiffre;
        if (c >= u'0' && c <= u'9')
            chiffre = c - u'0';
        else if (c >= u'a' && c <= u'f')
            chiffre = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            chiffre = c - u'A' + 10;
        else
            continue;
        valeur = valeur * 16u + chiffre;
    }
    return valeur;
}

UniChaine UniChaine::DonneNombreFormatay(double valeur, int decimales, bool elaguer, eLangue langue)
{
    QLocale const locale(QString(DonneLocaleEnFormatISO(langue)));
    QString texte = locale.toString(valeur, 'f', decimales);
    // Without decimals there is nothing to trim, and "100" must not become "1". With two decimals
    // in English, 12.50 becomes "12.5", and 12.00 loses its zeros, then its separator.
    if (decimales > 0 && elaguer)
    {
        // Only after the separator: "nan" and "inf" have none and stay whole.
        QChar const separateur = locale.decimalPoint();
        if (texte.contains(separateur))
        {
            while (texte.endsWith(QLatin1Char('0')))
                texte.chop(1);
            if (texte.endsWith(separateur))
                texte.chop(1);
        }
    }
    return UniChaine(texte);
}

UniChaine UniChaine::DonneNombreFormatay(int valeur, eLangue langue)
{
    // A double holds every 32-bit integer exactly, so the detour loses no digit.
    return DonneNombreFormatay(static_cast<double>(valeur), 0, false, langue);
}

UniChaine UniChaine::DonneNombreFormatay(unsigned valeur, eLangue langue)
{
    return DonneNombreFormatay(static_cast<double>(valeur), 0, false, langue);
}

UniChaine UniChaine::DonnePourcentageFormatay(double fraction, int decimales, bool elaguer, eLangue langue)
{
    // The fraction is scaled first, so decimales counts digits of the percentage: 0.125 with one
    // decimal gives 12.5. The number follows langue, while the pattern around it is looked up with
    // gLocalePourNoyau.
    UniChaine const nombre = DonneNombreFormatay(fraction * 100.0, decimales, elaguer, langue);
    // "{1}", a no-break space, "%": French keeps the space, the English catalog drops it.
    UniChaine const motif = _Tr(gLocalePourNoyau, "{1}\u00A0%");
    return FormateMotif(gLocalePourNoyau, motif, {std::string(nombre.PreteUTF8())});
}
