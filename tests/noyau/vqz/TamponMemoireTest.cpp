// The memory buffer: growth, lending, copying, line reading and number output.

#include "core/vqz/TamponMemoire.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

using vqz::TamponMemoire;

// Exercises a byte buffer that keeps a capacity, a size and a position apart, and that either owns
// its bytes or borrows them. Writes go in at the position and grow the storage on demand, while
// reads advance the position up to the size. The text views stop at the position, whereas the
// helper here takes the bytes up to the size, so the tests choose between them according to what
// they check. Borrowed bytes must come out of every test unchanged, even after a write.
std::string Contenu(TamponMemoire const& t)
{
    return std::string(reinterpret_cast<char const*>(t.PreteDonneesBrutes()), t.Taille());
}

TEST(TamponMemoire, LesEcrituresGrandissentQuandLaPlaceFinitPasAvant)
{
    // The capacity doubles until it is strictly above the position: 15 bytes fit in 16, 16 bytes
    // need 32, and 40 bytes go from 16 through 32 to 64.
    struct Cas
    {
        char const* nom;
        unsigned long octets;
        std::uint64_t capaciteAttendue;
    } const cas[] = {{"quinze octets tiennent", 15, 16},
                     {"seize octets doublent", 16, 32},
                     {"quarante octets quadruplent", 40, 64}};
    for (auto const& c : cas)
    {
        SCOPED_TRACE(c.nom);
        TamponMemoire t(16);
        std::vector<unsigned char> octets(c.octets, 'a');
        EXPECT_EQ(t.Mets(octets.data(), c.octets), c.octets);
        EXPECT_EQ(t.DonneCapacite(), c.capaciteAttendue);
        EXPECT_EQ(t.Taille(), c.octets);
        EXPECT_EQ(t.DonnePosition(), c.octets);
    }
    // Writing byte by byte has to cross the same threshold, at the sixteenth byte.
    TamponMemoire t(16);
    for (int i = 0; i < 15; ++i)
        t.Mets(static_cast<unsigned char>('a' + i));
    EXPECT_EQ(t.DonneCapacite(), 16u);
    t.Mets(static_cast<unsigned char>('z'));
    EXPECT_EQ(t.DonneCapacite(), 32u);
    EXPECT_EQ(Contenu(t), "abcdefghijklmnoz");
}

TEST(TamponMemoire, UnTamponSansCapaciteRecoitSesPremiersOctets)
{
    // Doubling alone would leave a capacity of 0 at 0, so the first write needs a start size.
    TamponMemoire vide(0ul);
    vide.Mets(static_cast<unsigned char>('x'));
    EXPECT_GT(vide.DonneCapacite(), vide.DonnePosition());
    EXPECT_STREQ(vide.PreteOctets(), "x");

    TamponMemoire enveloppe(nullptr, 0, false);
    enveloppe << 7;
    EXPECT_STREQ(enveloppe.PreteOctets(), "7");

    // The last argument, true, hands the array over, so the test does not delete it. A negative
    // length counts as empty.
    TamponMemoire negatif(new char[4], -3, true);
    EXPECT_EQ(negatif.Taille(), 0u);
    EXPECT_TRUE(negatif.EstALaFin());
}

TEST(TamponMemoire, NombresEtTexteSeSuivent)
{
    // The four characters of "-42x" fill the capacity exactly, so the closing zero of the text
    // view needs growth.
    TamponMemoire t(4);
    t << -42 << "x";
    EXPECT_EQ(t.Taille(), 4u);
    EXPECT_STREQ(t.PreteOctets(), "-42x");

    // Each row picks one overload through a lambda without captures, which converts to a plain
    // function pointer. Floating-point values come out with six significant digits, so 3.14159265
    // becomes 3.14159.
    struct Cas
    {
        char const* nom;
        void (*ecris)(TamponMemoire&);
        char const* attendu;
    } const cas[] = {
        {"int minimal", [](TamponMemoire& b) { b << static_cast<int>(-2147483647 - 1); }, "-2147483648"},
        {"unsigned maximal", [](TamponMemoire& b) { b << 4294967295u; }, "4294967295"},
        {"long long minimal",
         [](TamponMemoire& b) { b << static_cast<long long>(-9223372036854775807LL - 1); },
         "-9223372036854775808"},
        {"unsigned long long maximal", [](TamponMemoire& b) { b << 18446744073709551615ULL; },
         "18446744073709551615"},
        {"zero", [](TamponMemoire& b) { b << 0; }, "0"},
        {"double", [](TamponMemoire& b) { b << 3.14159265; }, "3.14159"},
        {"float", [](TamponMemoire& b) { b << 0.5f; }, "0.5"},
        {"grand double", [](TamponMemoire& b) { b << 1e20; }, "1e+20"},
    };
    for (auto const& c : cas)
    {
        SCOPED_TRACE(c.nom);
        // A tiny buffer, so that each number has to make its own room.
        TamponMemoire b(1);
        c.ecris(b);
        EXPECT_STREQ(b.PreteOctets(), c.attendu);
        EXPECT_EQ(b.Taille(), std::strlen(c.attendu));
        EXPECT_LT(b.DonnePosition(), b.DonneCapacite());
    }
}

TEST(TamponMemoire, DonneLigneCoupeAuxFinsDeLigne)
{
    // The size includes the closing zero: with 5, "abcdefg" comes out as "abcd" then "efg". CR LF
    // counts as a single line end, and a line end that closes the data does not add an empty line.
    struct Cas
    {
        char const* nom;
        std::string octets;
        long taille;
        std::vector<std::string> lignes;
    } const cas[] = {
        {"ligne plus longue que le tampon", "abcdefg\nh", 5, {"abcd", "efg", "h"}},
        {"CR LF puis CR", "a\r\nb\rc", 16, {"a", "b", "c"}},
        {"ligne vide entre deux LF", "a\n\nb", 16, {"a", "", "b"}},
        {"LF final", "a\n", 16, {"a"}},
        {"CR final", "a\r", 16, {"a"}},
        {"tampon de deux octets", "ab", 2, {"a", "b"}},
    };
    for (auto const& c : cas)
    {
        SCOPED_TRACE(c.nom);
        // The cast only satisfies the parameter type: the buffer borrows the string and is only
        // read here.
        TamponMemoire t(const_cast<char*>(c.octets.data()), static_cast<long>(c.octets.size()), false);
        std::vector<std::string> lues;
        // Filled with a visible character, so a missing closing zero would show in the line read.
        std::vector<char> ligne(static_cast<std::size_t>(c.taille), '#');
        while (t.DonneLigne(ligne.data(), c.taille))
            lues.emplace_back(ligne.data());
        EXPECT_EQ(lues, c.lignes);

        TamponMemoire t2(const_cast<char*>(c.octets.data()), static_cast<long>(c.octets.size()), false);
        TamponMemoire morceau(0ul);
        std::vector<std::string> entieres;
        while (t2.DonneLigne(morceau))
            entieres.push_back(Contenu(morceau));
        // The overload that fills a buffer does not cut long lines, so the expected pieces apply
        // to it only where the char array was large enough not to cut either.
        if (c.taille > 8)
        {
            EXPECT_EQ(entieres, c.lignes);
        }
    }
}

TEST(TamponMemoire, DonneLigneSansPlaceNeBouclePas)
{
    std::string octets = "abc";
    TamponMemoire t(octets.data(), 3, false);
    char tampon[1] = {'#'};
    // Room for the zero alone would yield an empty line without advancing, and a while loop on the
    // result would not end. The call must therefore return false and leave both array and position
    // untouched.
    EXPECT_FALSE(t.DonneLigne(tampon, 1));
    EXPECT_FALSE(t.DonneLigne(tampon, 0));
    EXPECT_EQ(tampon[0], '#');
    EXPECT_EQ(t.DonnePosition(), 0u);
}

TEST(TamponMemoire, LePreteurSurvitALaLectureEmpruntee)
{
    TamponMemoire t(8);
    t << "xyz";
    {
        // The reader is a separate object for the caller to delete. It starts at position 0
        // although the lender stands at 3, and it goes away before the lender is checked again.
        std::unique_ptr<TamponMemoire> lecteur(t.TamponEnPretantDonnees());
        EXPECT_TRUE(lecteur->EstPrete());
        EXPECT_EQ(lecteur->DonnePosition(), 0u);
        unsigned char lus[8] = {};
        // Asking for more than is left returns the number of bytes actually read.
        EXPECT_EQ(lecteur->Donne(8, lus), 3u);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(lus), 3), "xyz");
        EXPECT_TRUE(lecteur->EstALaFin());
    }
    EXPECT_EQ(Contenu(t), "xyz");
}

TEST(TamponMemoire, UnTamponEmprunteNEcritJamaisDansLesOctetsPretes)
{
    char octets[4] = {'a', 'b', 'c', 'd'};
    {
        TamponMemoire t(octets, 4, false);
        // The first write makes the buffer switch to storage of its own. Written at position 0, it
        // also brings the size down to 1.
        t.Mets(static_cast<unsigned char>('X'));
        EXPECT_FALSE(t.EstPrete());
        EXPECT_EQ(t.Taille(), 1u);
        // Restoring the size exposes the three old bytes, which proves that the switch copied them
        // all; the position moves to the end because the text view stops there.
        t.MetsTaille(4);
        t.PositionneALaFin();
        EXPECT_STREQ(t.PreteOctets(), "Xbcd");
    }
    {
        TamponMemoire t(octets, 4, false);
        // The view needs a zero after "ab", where the lent array holds 'c', so it too must work on
        // a private copy.
        t.Positionne(2);
        EXPECT_STREQ(t.PreteOctets(), "ab");
    }
    {
        TamponMemoire t(octets, 4, false);
        // The copy runs up to the position, not the size, hence empty at 0 and full at 4. The
        // caller frees it with delete[].
        char* copie = t.CopieOctets();
        EXPECT_STREQ(copie, "");
        delete[] copie;
        t.Positionne(4);
        copie = t.CopieOctets();
        EXPECT_STREQ(copie, "abcd");
        delete[] copie;
    }
    EXPECT_EQ(std::string(octets, 4), "abcd");
}

TEST(TamponMemoire, CopieEtEgalite)
{
    TamponMemoire a(64);
    a << "bonjour";
    TamponMemoire b(a);
    // Copying keeps the capacity and the position as well as the bytes.
    EXPECT_EQ(b.DonneCapacite(), 64u);
    EXPECT_EQ(b.DonnePosition(), 7u);
    EXPECT_TRUE(a == b);
    // Changing the copy must not reach the source, so the two cannot share storage.
    b.Mets(static_cast<unsigned char>('!'));
    EXPECT_EQ(Contenu(a), "bonjour");
    EXPECT_FALSE(a == b);

    // Equal bytes, other capacity and position.
    TamponMemoire c(8);
    c << "bonjour";
    c.PositionneAuDebut();
    EXPECT_TRUE(a == c);

    // The target starts smaller than the seven bytes it receives, so assignment has to make room.
    TamponMemoire d(2);
    d = a;
    EXPECT_TRUE(d == a);
    // Self-assignment must keep the bytes; releasing the old storage before copying would lose
    // them.
    d = d;
    EXPECT_EQ(Contenu(d), "bonjour");
}

TEST(TamponMemoire, PositionnerAuDelaAgranditSansToucherLaTaille)
{
    struct Cas
    {
        std::uint64_t position;
    } const cas[] = {{0}, {1}, {3}, {100}};
    for (auto const& c : cas)
    {
        SCOPED_TRACE(c.position);
        TamponMemoire t(0ul);
        // Moving past the end reserves room but adds no data; the size follows only with the next
        // write, so position 100 gives size 101.
        t.MetsPosition(c.position);
        EXPECT_GT(t.DonneCapacite(), c.position);
        EXPECT_EQ(t.Taille(), 0u);
        t.Mets(static_cast<unsigned char>('q'));
        EXPECT_EQ(t.Taille(), c.position + 1);
    }
    TamponMemoire t(4);
    t << "abc";
    // Emptying resets the size and keeps the storage for reuse.
    t.Vide();
    EXPECT_EQ(t.Taille(), 0u);
    EXPECT_EQ(t.DonneCapacite(), 4u);
    // A reservation grows to exactly the requested capacity, and a smaller request afterwards
    // changes nothing.
    t.Reserve(10);
    EXPECT_EQ(t.DonneCapacite(), 10u);
    t.Reserve(5);
    EXPECT_EQ(t.DonneCapacite(), 10u);
}

} // namespace
