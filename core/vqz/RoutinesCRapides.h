#pragma once

// Small routines on zero-terminated byte strings, for the hot paths that format or scan bytes
// without going through a locale or an allocation.

namespace vqz
{

// An optional "-" then decimal digits up to the first non-digit; no white space, no "+".
// Overflow wraps.
int mon_atoi(char const* texte);
unsigned mon_atoi_ent4ss(char const* texte);
long long mon_atoi_ent8(char const* texte);
unsigned long long mon_atoi_ent8ss(char const* texte);

// Decimal text of the value then a zero byte; returns a pointer to that zero byte. The buffer
// must hold 12, 11, 22 and 21 bytes respectively, whatever the value.
char* mon_itoa(char* tampon, int valeur);
char* mon_itoa_ent4ss(char* tampon, unsigned valeur);
char* mon_itoa_ent8(char* tampon, long long valeur);
char* mon_itoa_ent8ss(char* tampon, unsigned long long valeur);

// The first occurrence of c before the terminating zero, else null (also for c == 0).
char* mon_strchr(char* texte, char c);

// Splits texte in place with strsep: at most maximum tokens go to jetons (empty ones included);
// a null token is stored too and ends the split. nombre counts the non-null tokens stored.
void mon_jetonise(char* texte, char const* delimiteurs, char** jetons, int maximum, int& nombre);

// strtod and strtof: they follow LC_NUMERIC.
double mon_strtod(char const* texte);
float mon_strtof(char const* texte);

} // namespace vqz
