#include "core/vqz/RoutinesCRapides.h"

#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace vqz
{

namespace
{

// Accumulates in the unsigned type so that overflow wraps instead of being undefined.
template <class T> T LisDecimal(char const* texte, bool signe)
{
    using U = std::make_unsigned_t<T>;
    bool negatif = false;
    if (signe && *texte == '-')
    {
        negatif = true;
        ++texte;
    }
    U valeur = 0;
    for (; *texte >= '0' && *texte <= '9'; ++texte)
        valeur = static_cast<U>(valeur * 10u + static_cast<U>(*texte - '0'));
    if (negatif)
        valeur = static_cast<U>(0u - valeur);
    return static_cast<T>(valeur);
}

// Digits from the least significant one backwards from the end of the caller's buffer, then
// moved to its start with their zero. taille is the room the type's longest text needs.
template <class T> char* EcrisDecimal(char* tampon, T valeur, int taille)
{
    using U = std::make_unsigned_t<T>;
    if (valeur == 0)
    {
        tampon[0] = '0';
        tampon[1] = 0;
        return tampon + 1;
    }
    bool negatif = false;
    if constexpr (std::is_signed_v<T>)
        negatif = valeur < 0;
    // The magnitude in the unsigned type is exact for the most negative value too.
    U magnitude = negatif ? static_cast<U>(0u - static_cast<U>(valeur)) : static_cast<U>(valeur);
    char* p = tampon + taille - 1;
    *p = 0;
    while (magnitude != 0)
    {
        *--p = static_cast<char>('0' + magnitude % 10u);
        magnitude /= 10u;
    }
    if (negatif)
        *--p = '-';
    std::size_t const n = static_cast<std::size_t>(tampon + taille - p);
    std::memmove(tampon, p, n);
    return tampon + n - 1;
}

} // namespace

int mon_atoi(char const* texte)
{
    return LisDecimal<int>(texte, true);
}

unsigned mon_atoi_ent4ss(char const* texte)
{
    return LisDecimal<unsigned>(texte, false);
}

long long mon_atoi_ent8(char const* texte)
{
    return LisDecimal<long long>(texte, true);
}

unsigned long long mon_atoi_ent8ss(char const* texte)
{
    return LisDecimal<unsigned long long>(texte, false);
}

char* mon_itoa(char* tampon, int valeur)
{
    return EcrisDecimal(tampon, valeur, 12);
}

char* mon_itoa_ent4ss(char* tampon, unsigned valeur)
{
    return EcrisDecimal(tampon, valeur, 11);
}

char* mon_itoa_ent8(char* tampon, long long valeur)
{
    return EcrisDecimal(tampon, valeur, 22);
}

char* mon_itoa_ent8ss(char* tampon, unsigned long long valeur)
{
    return EcrisDecimal(tampon, valeur, 21);
}

char* mon_strchr(char* texte, char c)
{
    // The C library's search, except that the terminating zero is never found.
    return c == 0 ? nullptr : std::strchr(texte, c);
}

void mon_jetonise(char* texte, char const* delimiteurs, char** jetons, int maximum, int& nombre)
{
    nombre = 0;
    char* reste = texte;
    for (int i = 0; i < maximum; ++i)
    {
        char* jeton = strsep(&reste, delimiteurs);
        jetons[i] = jeton;
        if (!jeton)
            break;
        ++nombre;
    }
}

double mon_strtod(char const* texte)
{
    return std::strtod(texte, nullptr);
}

float mon_strtof(char const* texte)
{
    return std::strtof(texte, nullptr);
}

} // namespace vqz
