#pragma once

// General routines of the core library: date arithmetic over the Julian and Gregorian calendars,
// a zlib decompression wrapper, a tokeniser over zero-terminated byte strings, a conversion between
// byte encodings, a path helper, and profiling hooks (switched off).

#include "core/texte/UniChaine.h"
#include "core/texte/UniChemin.h"

#include <QString>

#include <cstdint>
#include <map>

// Day of the week.
enum typJourSem
{
    kDimanche = 1,
    kLundi = 2,
    kMardi = 3,
    kMercredi = 4,
    kJeudi = 5,
    kVendredi = 6,
    kSamedi = 7
};

// Start times (milliseconds) of the profiling hooks, by key.
extern std::map<int, std::int64_t> gPileTemps;

// zlib's uncompress: tailleDestination holds the capacity on entry and the decompressed size on
// return; true on success.
bool Decompresse(char* destination, unsigned long* tailleDestination, char const* source,
                 unsigned long tailleSource);

// Copies the characters up to separateur, fin or the end of the string into jeton (which must
// hold the longest token and its NUL) and steps over the separator; true when the cursor moved.
bool DonneProchainJeton(char const** curseur, char separateur, char fin, char* jeton);

// -1, 0 or 1 as the first date is before, equal to or after the second.
int CompareDates(int annee1, int mois1, int jour1, int annee2, int mois2, int jour2);
// Julian rule up to 1582, Gregorian from 1583; never for year 0 or before.
bool EstUneAnneeBissextile(int annee);
// Day number of a date, 4 October 1582 (Julian) being 0 and 15 October 1582 (Gregorian) 1.
// Days and months are not checked: they count like any other number.
int CalculeEcartDepuis15821004(int jour, int mois, int annee);
// Today's local date; the weekday only when jourSemaine is given.
void DonneDate(int* annee, int* mois, int* jour, typJourSem* jourSemaine);
// Days from the date to today (positive for a past date).
int CalculeDifferenceDates(int annee, int mois, int jour);

// Decodes longueur bytes (-1: up to the NUL) of source and writes them, encoded and terminated,
// into the caller's buffer of tailleDestination bytes; nothing is written when it has no room.
void ConvertionUniChaine(char const* source, int longueur, UniChaine::Codage codageSource, char* destination,
                         int tailleDestination, UniChaine::Codage codageDestination);

// The process's virtual memory size in gibibytes; -1 when it cannot be read.
double DonneMemCentraleEnGo();

// Profiling is switched off: the hooks do nothing.
bool DonneSiPeutProfiler();
void DebuteTempsPourProfilage(int cle);
// Milliseconds since the start recorded under cle; -1 without one (and always while off).
std::int64_t TermineTempsPourProfilage(int cle);

namespace RoutinesGenerales
{
// "1er mars 2024" in French (the suffix only on the first), "15 August 2024" in English: the
// month names come from the core catalog; a month outside 1 to 12 leaves an empty name.
UniChaine DonneDateTexte(int annee, int mois, int jour);
UniChaine DonneDateTexteAujourdhui();
// dossier in native separators, then sousChemin appended as a component.
UniChemin DonneCheminPourTypRep(QString dossier, UniChemin const& sousChemin);
} // namespace RoutinesGenerales
