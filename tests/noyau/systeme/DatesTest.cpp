/*
 * Tests the date routines: day numbers around the 1582 calendar reform, leap years, ordering,
 * today's date and dates written as French or English text. Day numbers are checked against fixed
 * tables, then against the Julian day of QDate. The text tests run VerifieDatesTextes in a child
 * process, which sets the language, compares each text and reports through its exit code.
 */
#include "core/systeme/RoutinesGenerales.h"

#include "core/init/InitialisationGenerale.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <vector>

TEST(DatesNumeroJour, AutourDeLaReforme)
{
    struct Cas
    {
        int jour, mois, annee;
        int attendu;
    };
    // 4 October 1582 is day 0 and 15 October is day 1, as the reform dropped the ten dates
    // between. Those dates still get numbers, counted back from the 15th: the 14th gives 0 and the
    // 5th gives 1 - 10 = -9, while 1 October gives -3 in the old calendar. A day past the month's
    // end runs on, so 32/1/2001 equals 1/2/2001.
    const Cas cas[] = {
        {4, 10, 1582, 0},     {15, 10, 1582, 1},    {1, 1, 1583, 79},      {1, 10, 1582, -3},
        {5, 10, 1582, -9},    {14, 10, 1582, 0},    {31, 10, 1582, 17},    {31, 12, 1582, 78},
        {1, 1, 1582, -276},   {31, 12, 1581, -277}, {29, 2, 1580, -948},   {1, 3, 1580, -947},
        {1, 1, 2000, 152385}, {30, 9, 1582, -4},    {32, 1, 2001, 152782}, {1, 2, 2001, 152782},
    };
    for (const Cas& c : cas)
    {
        SCOPED_TRACE(testing::Message() << c.jour << "/" << c.mois << "/" << c.annee);
        EXPECT_EQ(CalculeEcartDepuis15821004(c.jour, c.mois, c.annee), c.attendu);
    }
}

TEST(DatesNumeroJour, Ecarts)
{
    // Consecutive days across month and year ends, in both calendars.
    struct Cas
    {
        int j1, m1, a1, j2, m2, a2;
        int ecart;
    };
    // 1500 has a 29 February under the Julian rule, so 28 February to 1 March is 2 days; 1700 and
    // 1900 follow the Gregorian rule and give 1, and 1600 and 2000 give 2.
    const Cas cas[] = {
        {28, 2, 2000, 1, 3, 2000, 2},
        {28, 2, 1900, 1, 3, 1900, 1},
        {28, 2, 1700, 1, 3, 1700, 1},
        {28, 2, 1500, 1, 3, 1500, 2},
        {28, 2, 1600, 1, 3, 1600, 2},
        {31, 12, 1999, 1, 1, 2000, 1},
        {1, 1, 2000, 1, 1, 2001, 366},
        {1, 1, 2001, 1, 1, 2002, 365},
        {1, 1, 1500, 1, 1, 1501, 366},
        // Month 0 counts 31 days before January, month -1 62.
        {1, 0, 2001, 1, 1, 2001, 31},
        {1, -1, 2001, 1, 1, 2001, 62},
    };
    for (const Cas& c : cas)
    {
        SCOPED_TRACE(testing::Message()
                     << c.j1 << "/" << c.m1 << "/" << c.a1 << " .. " << c.j2 << "/" << c.m2 << "/" << c.a2);
        EXPECT_EQ(CalculeEcartDepuis15821004(c.j2, c.m2, c.a2) - CalculeEcartDepuis15821004(c.j1, c.m1, c.a1),
                  c.ecart);
    }
    // Far years answer at once.
    EXPECT_LT(CalculeEcartDepuis15821004(1, 1, -1000000), 0);
    EXPECT_GT(CalculeEcartDepuis15821004(1, 1, 1000000), 0);
}

TEST(DatesNumeroJour, EgalAuJourJulienDeQt)
{
    // From the reform on, day numbers follow the proleptic count of QDate.
    const qint64 base = QDate(1582, 10, 15).toJulianDay() - 1;
    // base is the day before the reform date, so 15 October 1582 must give 1. A step of 373 days
    // moves the date by about a week each year, which spreads the samples over the months.
    for (QDate d(1582, 10, 15); d.year() < 2100; d = d.addDays(373))
    {
        SCOPED_TRACE(d.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(CalculeEcartDepuis15821004(d.day(), d.month(), d.year()), d.toJulianDay() - base);
    }
}

TEST(DatesBissextiles, Annees)
{
    struct Cas
    {
        int annee;
        bool bissextile;
    };
    // Years 0 and -4 count as common years although 4 divides them; 1500 is a leap year under the
    // Julian rule, 1700 and 2100 are not under the Gregorian one.
    const Cas cas[] = {{1500, true}, {1700, false}, {1600, true}, {2000, true},  {1900, false},
                       {0, false},   {-4, false},   {4, true},    {1582, false}, {1584, true},
                       {2024, true}, {2023, false}, {2100, false}};
    for (const Cas& c : cas)
        EXPECT_EQ(EstUneAnneeBissextile(c.annee), c.bissextile) << c.annee;
}

TEST(DatesComparaison, CompareDates)
{
    // The arguments run year, month, day, the reverse of CalculeEcartDepuis15821004.
    EXPECT_EQ(CompareDates(2024, 3, 1, 2024, 3, 1), 0);
    EXPECT_EQ(CompareDates(2024, 3, 1, 2024, 3, 2), -1);
    EXPECT_EQ(CompareDates(2024, 3, 9, 2024, 3, 2), 1);
    EXPECT_EQ(CompareDates(2023, 12, 31, 2024, 1, 1), -1);
    EXPECT_EQ(CompareDates(2024, 2, 1, 2024, 1, 31), 1);
}

TEST(DatesAujourdhui, DateEtDifference)
{
    // Retried when the day changes between the two readings.
    for (int essai = 0; essai < 3; ++essai)
    {
        const QDate avant = QDate::currentDate();
        int annee = 0;
        int mois = 0;
        int jour = 0;
        typJourSem semaine = kLundi;
        DonneDate(&annee, &mois, &jour, &semaine);
        const int zero = CalculeDifferenceDates(annee, mois, jour);
        const QDate hier = avant.addDays(-1);
        const int un = CalculeDifferenceDates(hier.year(), hier.month(), hier.day());
        // Values read on both sides of midnight cannot be compared, so the attempt is dropped and
        // the next one starts afresh.
        if (QDate::currentDate() != avant)
            continue;
        EXPECT_EQ(QDate(annee, mois, jour), avant);
        // Qt counts Monday as 1 up to Sunday as 7; the formula turns this into Sunday 1, Monday 2
        // and Saturday 7.
        EXPECT_EQ(static_cast<int>(semaine), avant.dayOfWeek() % 7 + 1);
        EXPECT_EQ(zero, 0);
        EXPECT_EQ(un, 1);
        // Each output pointer may be null.
        DonneDate(nullptr, nullptr, nullptr, nullptr);
        return;
    }
}

namespace
{

struct DateTexte
{
    int annee, mois, jour;
    const char* attendu; // UTF-8
};

// Runs in a child process: the interface language is set once per process.
[[noreturn]] void VerifieDatesTextes(eLangue langue, std::vector<DateTexte> const& cas)
{
    InitialisationGenerale::InitLePlusTotPossible(langue);
    bool bon = true;
    for (const DateTexte& c : cas)
    {
        const QString texte = RoutinesGenerales::DonneDateTexte(c.annee, c.mois, c.jour);
        if (texte != QString::fromUtf8(c.attendu))
        {
            std::fprintf(stderr, "%d-%d-%d: '%s' instead of '%s'\n", c.annee, c.mois, c.jour,
                         texte.toUtf8().constData(), c.attendu);
            bon = false;
        }
    }
    int a = 0;
    int m = 0;
    int j = 0;
    DonneDate(&a, &m, &j, nullptr);
    // A mismatch counts only if the day is still the one read by DonneDate, since midnight may
    // pass between the two texts.
    if (QString(RoutinesGenerales::DonneDateTexteAujourdhui()) !=
            QString(RoutinesGenerales::DonneDateTexte(a, m, j)) &&
        QDate::currentDate() == QDate(a, m, j))
    {
        std::fprintf(stderr, "today's text differs\n");
        bon = false;
    }
    // _Exit skips exit handlers and static destructors and need not flush streams, so the messages
    // are flushed first.
    std::fflush(stderr);
    std::_Exit(bon ? 0 : 1);
}

} // namespace

TEST(DatesTexte, Francais)
{
    // The threadsafe style runs the test program again for the child, so no language set earlier
    // in this process carries over.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The first of a month is written "1er". A month outside 1 to 12 has an empty name, which
    // leaves two spaces. The December literal is split because the "c" of "cembre" would otherwise
    // be read as one more digit of the hex escape.
    const std::vector<DateTexte> cas = {
        {2024, 3, 1, "1er mars 2024"},
        {2024, 1, 1, "1er janvier 2024"},
        {2024, 8, 15, "15 ao\xC3\xBBt 2024"},
        {2024, 2, 2, "2 f\xC3\xA9vrier 2024"},
        {2024, 12, 31,
         "31 d\xC3\xA9"
         "cembre 2024"},
        {1999, 11, 11, "11 novembre 1999"},
        {2024, 0, 5, "5  2024"},
        {2024, 13, 5, "5  2024"},
        {2024, -1, 1, "1er  2024"},
    };
    EXPECT_EXIT(VerifieDatesTextes(kLangueFrancais, cas), testing::ExitedWithCode(0), "");
}

TEST(DatesTexte, Anglais)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // English keeps a plain "1" for the first of the month.
    const std::vector<DateTexte> cas = {
        {2024, 1, 1, "1 January 2024"},     {2024, 8, 15, "15 August 2024"}, {2024, 3, 1, "1 March 2024"},
        {2024, 12, 21, "21 December 2024"}, {2024, 0, 2, "2  2024"},
    };
    EXPECT_EXIT(VerifieDatesTextes(kLangueAnglais, cas), testing::ExitedWithCode(0), "");
}
