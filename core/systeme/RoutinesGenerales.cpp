/*
 * Turns dates into day numbers, cuts zero-terminated strings into tokens, converts text between
 * encodings and gives dates and memory size a readable form. A date is first placed on one
 * continuous day count, so a difference is a plain subtraction even across the ten days dropped in
 * October 1582. Today's date comes from a single reading in DonneDate, which feeds both the
 * difference and the text of today. The profiling hooks share gPileTemps and work in pairs, a
 * start before its end, but DonneSiPeutProfiler keeps them off.
 */
#include "core/systeme/RoutinesGenerales.h"

#include "core/systeme/RoutinesGeneralesNoyauLinux.h"
#include "core/traduction/Langues.h"
#include "core/traduction/Traduction.h"

#include <QDate>
#include <QDir>

#include <algorithm>
#include <cmath>
#include <vector>

// An entry lives from the start of a key to its end, which erases it; starting a key again
// overwrites the earlier time.
std::map<int, std::int64_t> gPileTemps;

// Called in a loop until it returns false. With ',' and ';', the string "a,,b;" gives "a", an
// empty token and "b", each with true, because stepping over a separator also moves the cursor.
// The cursor then rests on ';', which is not stepped over, and the next call returns false with an
// empty token.
bool DonneProchainJeton(char const** curseur, char separateur, char fin, char* jeton)
{
    if (curseur == nullptr || *curseur == nullptr)
    {
        if (jeton != nullptr)
            *jeton = '\0';
        return false;
    }
    char const* const depart = *curseur;
    char const* p = depart;
    // The NUL ends the scan too: nothing is ever read past the end of the string.
    while (*p != '\0' && *p != separateur && *p != fin)
    {
        if (jeton != nullptr)
            *jeton++ = *p;
        ++p;
    }
    // The test for NUL matters when separateur is itself '\0': the cursor must not pass the end of
    // the string.
    if (*p != '\0' && *p == separateur)
        ++p;
    if (jeton != nullptr)
        *jeton = '\0';
    *curseur = p;
    return p != depart;
}

int CompareDates(int annee1, int mois1, int jour1, int annee2, int mois2, int jour2)
{
    if (annee1 != annee2)
        return annee1 < annee2 ? -1 : 1;
    if (mois1 != mois2)
        return mois1 < mois2 ? -1 : 1;
    if (jour1 != jour2)
        return jour1 < jour2 ? -1 : 1;
    return 0;
}

bool EstUneAnneeBissextile(int annee)
{
    if (annee <= 0)
        return false;
    if (annee <= 1582)
        return annee % 4 == 0;
    return (annee % 4 == 0 && annee % 100 != 0) || annee % 400 == 0;
}

namespace
{

// Leap years in [debut, fin] of the Julian part (1 to 1582).
std::int64_t BissextilesJuliennes(std::int64_t debut, std::int64_t fin)
{
    debut = std::max<std::int64_t>(debut, 1);
    fin = std::min<std::int64_t>(fin, 1582);
    if (debut > fin)
        return 0;
    // Multiples of 4 up to fin, less those before debut: for 1501 to 1582, 395 - 375 = 20.
    return fin / 4 - (debut - 1) / 4;
}

// Leap years in [1583, fin] of the Gregorian part.
std::int64_t BissextilesGregoriennes(std::int64_t fin)
{
    auto jusqua = [](std::int64_t n) { return n / 4 - n / 100 + n / 400; };
    if (fin < 1583)
        return 0;
    // For fin = 2000, 485 - 383 = 102: the 105 multiples of 4 from 1584 on, without 1700, 1800 and
    // 1900.
    return jusqua(fin) - jusqua(1582);
}

// Offset of the first of the month from 1 October, in a common year.
std::int64_t DecalageMois(int mois)
{
    static const int kDecalages[] = {-273, -242, -214, -183, -153, -122, -92, -61, -30, 0, 31, 61};
    if (mois >= 12)
        return 61;
    if (mois >= 1)
        return kDecalages[mois - 1];
    // Before January: 31 days a month further back (month 0 is -304, month -1 is -335).
    return -273 - 31 * (1 - static_cast<std::int64_t>(mois));
}

} // namespace

int CalculeEcartDepuis15821004(int jour, int mois, int annee)
{
    std::int64_t ecart = DecalageMois(mois);
    // The month table assumes a common year; in a leap year, the days up to 29 February lie one
    // day further from October.
    const bool avantFinFevrier = EstUneAnneeBissextile(annee) && (mois == 1 || (mois == 2 && jour <= 29));
    if (annee < 1582 || (annee == 1582 && (mois < 10 || (mois == 10 && jour <= 4))))
    {
        // Julian calendar: back from 1582 to the year after the date's.
        const std::int64_t annees = 1582 - static_cast<std::int64_t>(annee);
        // The leap years are counted from the year after the date's, whose own leap day is settled
        // by avantFinFevrier. 29 February 1580: -242 - 730 - 0 - 1 + 29 - 4 = -948, just before 1
        // March at -947.
        ecart -= annees * 365 + BissextilesJuliennes(static_cast<std::int64_t>(annee) + 1, 1582);
        if (avantFinFevrier)
            ecart -= 1;
        return static_cast<int>(ecart + jour - 4);
    }
    // Subtracting 14 instead of 4 skips the ten missing days: 15 October 1582 gives 1, right after
    // 0 for the 4th.
    if (annee == 1582)
        return static_cast<int>(ecart + jour - 14);
    const std::int64_t annees = static_cast<std::int64_t>(annee) - 1582;
    // The leap day of the date's own year is counted here, then taken back below for a date in
    // January or February. 1 January 2000: -273 + 152570 + 102 - 1 + 1 - 14 = 152385.
    ecart += annees * 365 + BissextilesGregoriennes(annee);
    if (avantFinFevrier)
        ecart -= 1;
    return static_cast<int>(ecart + jour - 14);
}

void DonneDate(int* annee, int* mois, int* jour, typJourSem* jourSemaine)
{
    // One reading serves all the fields, so a call made around midnight cannot mix two days.
    const QDate aujourdhui = QDate::currentDate();
    if (annee != nullptr)
        *annee = aujourdhui.year();
    if (mois != nullptr)
        *mois = aujourdhui.month();
    if (jour != nullptr)
        *jour = aujourdhui.day();
    if (jourSemaine != nullptr)
    {
        // Qt counts from Monday = 1 to Sunday = 7.
        const int qt = aujourdhui.dayOfWeek();
        *jourSemaine = static_cast<typJourSem>(qt == 7 ? 1 : qt + 1);
    }
}

int CalculeDifferenceDates(int annee, int mois, int jour)
{
    int a = 0;
    int m = 0;
    int j = 0;
    DonneDate(&a, &m, &j, nullptr);
    // Arguments go in the order day, month, year here, the reverse of this function's own.
    return CalculeEcartDepuis15821004(j, m, a) - CalculeEcartDepuis15821004(jour, mois, annee);
}

void ConvertionUniChaine(char const* source, int longueur, UniChaine::Codage codageSource, char* destination,
                         int tailleDestination, UniChaine::Codage codageDestination)
{
    if (destination == nullptr || tailleDestination <= 0)
        return;
    const UniChaine texte(source, codageSource, longueur);
    texte.PreteCString(codageDestination, tailleDestination, destination);
}

bool DonneSiPeutProfiler()
{
    return false;
}

void DebuteTempsPourProfilage(int cle)
{
    if (!DonneSiPeutProfiler())
        return;
    gPileTemps[cle] = static_cast<std::int64_t>(DonneTempsAbsolu(1000));
}

std::int64_t TermineTempsPourProfilage(int cle)
{
    if (!DonneSiPeutProfiler())
        return -1;
    const auto debut = gPileTemps.find(cle);
    if (debut == gPileTemps.end())
        return -1;
    const std::int64_t ecoule = static_cast<std::int64_t>(DonneTempsAbsolu(1000)) - debut->second;
    gPileTemps.erase(debut);
    return ecoule;
}

UniChemin RoutinesGenerales::DonneCheminPourTypRep(QString dossier, UniChemin const& sousChemin)
{
    UniChemin chemin(QDir::toNativeSeparators(dossier));
    return chemin.AjouteComposantChemin(sousChemin);
}

double DonneMemCentraleEnGo()
{
    const std::int64_t octets = DonneMemCentrale();
    // A size that cannot be read stays a failure instead of becoming a huge unsigned figure.
    if (octets < 0)
        return -1.0;
    // 2 to the power -30 is exact in a double: 3221225472 bytes give exactly 3.0.
    return static_cast<double>(static_cast<std::uint64_t>(octets)) * std::ldexp(1.0, -30);
}

namespace
{

// Month names of the current catalog, index 0 empty; looked up at every call.
std::vector<UniChaine> NomsDesMois()
{
    return {
        UniChaine(),
        _Tr(gLocalePourNoyau, "janvier", "Mois pour l'affichage de la date en texte"),
        _Tr(gLocalePourNoyau, "février", "Mois pour l'affichage de la date en texte"),
        _Tr(gLocalePourNoyau, "mars", "Mois pour l'affichage de la date en texte"),
        _Tr(gLocalePourNoyau, "avril", "Mois pour l'affichage de la date en texte"),
        _Tr(gLocalePourNoyau, "mai", "Mois pour l'affichage de la date en texte"),
        _Tr(gLocalePourNoyau, "juin", "Mois pour l'affichage de la date en texte"),
        _Tr(gLocalePourNoyau, "juillet", "Mois pour l'affichage de la date en texte"),
        _Tr(gLocalePourNoyau, "aout", "Mois pour l'affichage de la date en texte"),
        _Tr(gLocalePourNoyau, "septembre", "Mois pour l'affichage de la date en texte"),
        _Tr(gLocalePourNoyau, "octobre", "Mois pour l'affichage de la date en texte"),
        _Tr(gLocalePourNoyau, "novembre", "Mois pour l'affichage de la date en texte"),
        _Tr(gLocalePourNoyau, "décembre", "Mois pour l'affichage de la date en texte"),
    };
}

} // namespace

UniChaine RoutinesGenerales::DonneDateTexte(int annee, int mois, int jour)
{
    const std::vector<UniChaine> noms = NomsDesMois();
    // A month outside 1 to 12 has no name, like month 0.
    const QString nom =
        (mois >= 1 && mois <= 12) ? static_cast<QString>(noms[static_cast<std::size_t>(mois)]) : QString();
    QString texte = QString::number(jour);
    if (jour == 1 && static_cast<QString>(DonneLangueEnFormatISO(kLangueInvalide)) == QLatin1String("fr"))
        texte += QLatin1String("er");
    // Day, month, year in this order whatever the language; with an empty name both spaces remain,
    // so day 5 of month 13 in 2024 gives "5  2024".
    texte += QLatin1Char(' ') + nom + QLatin1Char(' ') + QString::number(annee);
    return UniChaine(texte);
}

UniChaine RoutinesGenerales::DonneDateTexteAujourdhui()
{
    int annee = 0;
    int mois = 0;
    int jour = 0;
    DonneDate(&annee, &mois, &jour, nullptr);
    return DonneDateTexte(annee, mois, jour);
}
