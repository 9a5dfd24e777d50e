// Variable-length integers: exact bytes, the bounds of the format and cut or invalid input.

#include "core/vqz/SerialiseurVarElias.h"

#include "core/vqz/Exceptions.h"
#include "core/vqz/TamponMemoire.h"

#include <gtest/gtest.h>

#include <QString>

#include <string>
#include <vector>

namespace
{

using vqz::SerialiseurVarElias;
using vqz::TamponMemoire;
using Octets = std::vector<unsigned char>;

// Pins the variable-length integer format from both sides, through a memory buffer. One helper
// encodes a value into a fresh buffer and hands back its bytes, a second decodes bytes and checks
// that they were all consumed, and a third turns a decoding failure into its explanation text. A
// shared table of values and their bytes feeds both the round trip and the truncation test, so a
// new row extends both.
Octets Ecris(std::uint64_t valeur)
{
    TamponMemoire t(16);
    SerialiseurVarElias::Ecris(t, valeur);
    return Octets(t.PreteDonneesBrutes(), t.PreteDonneesBrutes() + t.Taille());
}

std::uint64_t Lis(const Octets& octets)
{
    // The buffer borrows this copy instead of owning it, so the copy has to be declared first and
    // outlive it.
    std::vector<char> copie(octets.begin(), octets.end());
    TamponMemoire t(copie.data(), static_cast<long>(copie.size()), false);
    // A start value absent from the table, so a read that stores nothing cannot pass for a good
    // one.
    std::uint64_t valeur = 12345;
    SerialiseurVarElias::Lis(t, &valeur);
    EXPECT_TRUE(t.EstALaFin());
    return valeur;
}

QString Explication(const Octets& octets)
{
    try
    {
        Lis(octets);
    }
    catch (const vqz::exceptions::ErreurDeserialisation& e)
    {
        EXPECT_EQ(QString(e.Message()), QString::fromUtf8("Erreur de désérialisation"));
        return QString(e.Explication());
    }
    // Reached only when decoding succeeds, so a missing exception shows up as a text mismatch.
    return QStringLiteral("(rien)");
}

struct CasValeur
{
    std::uint64_t valeur;
    Octets octets;
};

// Both ends of each length. The zero bits leading the first byte count the bytes that follow, and
// the payload is the distance from the first value of that length: 386 - 128 = 258 = 0x0102, which
// with the marker 0x40 gives 0x41 0x02.
const CasValeur kValeurs[] = {
    {0, {0x80}},
    {1, {0x81}},
    {127, {0xFF}},
    {128, {0x40, 0x00}},
    {386, {0x41, 0x02}},
    {16511, {0x7F, 0xFF}},
    {16512, {0x20, 0x00, 0x00}},
    {0x204080 - 1, {0x3F, 0xFF, 0xFF}},
    {0x204080, {0x10, 0x00, 0x00, 0x00}},
    {0x10204080 - 1, {0x1F, 0xFF, 0xFF, 0xFF}},
    {0x10204080, {0x08, 0x00, 0x00, 0x00, 0x00}},
    {0x810204080 - 1, {0x0F, 0xFF, 0xFF, 0xFF, 0xFF}},
    {0x810204080, {0x04, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {0x40810204080 - 1, {0x07, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    {0x40810204080, {0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {0x2040810204080 - 1, {0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    {0x2040810204080, {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {0x102040810204080 - 1, {0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
};

TEST(SerialiseurVarElias, OctetsExactsEtRelecture)
{
    for (const CasValeur& cas : kValeurs)
    {
        SCOPED_TRACE(cas.valeur);
        EXPECT_EQ(Ecris(cas.valeur), cas.octets);
        EXPECT_EQ(Lis(cas.octets), cas.valeur);
    }
}

TEST(SerialiseurVarElias, EcrisRendLaPositionDAvant)
{
    TamponMemoire t(4);
    // Each call returns where its value starts: the lengths 1, 2 and 5 give starts 0, 1 and 3 and
    // a total of 8, beyond the initial capacity of 4.
    EXPECT_EQ(SerialiseurVarElias::Ecris(t, 5), 0u);
    EXPECT_EQ(SerialiseurVarElias::Ecris(t, 300), 1u);
    EXPECT_EQ(SerialiseurVarElias::Ecris(t, 0x10204080), 3u);
    EXPECT_EQ(t.Taille(), 8u);
}

TEST(SerialiseurVarElias, UneValeurHorsFormatNEcritRien)
{
    // The first value is one above the largest encodable one. The refusal must come before any
    // byte is written, leaving size and position at 0.
    for (std::uint64_t valeur : {std::uint64_t(0x102040810204080), std::uint64_t(0xFFFFFFFFFFFFFFFF)})
    {
        SCOPED_TRACE(valeur);
        TamponMemoire t(16);
        EXPECT_THROW(SerialiseurVarElias::Ecris(t, valeur), vqz::exceptions::ErreurDeserialisation);
        EXPECT_EQ(t.Taille(), 0u);
        EXPECT_EQ(t.DonnePosition(), 0u);
    }
}

TEST(SerialiseurVarElias, PremierOctetNulRefuse)
{
    EXPECT_EQ(Explication({0x00}), QStringLiteral("VarElias : valeur 0"));
    // A valid byte follows here, so the refusal comes from the first byte and not from the end of
    // the stream.
    EXPECT_EQ(Explication({0x00, 0x81}), QStringLiteral("VarElias : valeur 0"));
}

// Every encoding cut short by the end of the stream, and the empty stream, throw instead of
// reading past the data.
TEST(SerialiseurVarElias, EntierCoupeParLaFinDuFlux)
{
    EXPECT_EQ(Explication({}), QStringLiteral("VarElias : fin du flux"));
    for (const CasValeur& cas : kValeurs)
        for (std::size_t n = 1; n < cas.octets.size(); ++n)
        {
            SCOPED_TRACE(cas.valeur);
            SCOPED_TRACE(n);
            const Octets coupe(cas.octets.begin(), cas.octets.begin() + static_cast<long>(n));
            EXPECT_EQ(Explication(coupe), QStringLiteral("VarElias : fin du flux"));
        }
}

TEST(SerialiseurVarElias, ToutesLesLongueursSeSuivent)
{
    TamponMemoire t(8);
    std::vector<std::uint64_t> valeurs;
    // The first bound gives only itself and the last only the value below it, which leaves 16
    // values, two for each length from one to eight bytes.
    for (int k = 0; k <= 8; ++k)
    {
        const std::uint64_t base = vqz::lesBases[k];
        if (k > 0)
            valeurs.push_back(base - 1);
        if (k < 8)
            valeurs.push_back(base);
    }
    for (std::uint64_t v : valeurs)
        SerialiseurVarElias::Ecris(t, v);
    // Writing leaves the position at the end, so reading back has to start with a rewind.
    t.PositionneAuDebut();
    for (std::uint64_t v : valeurs)
    {
        std::uint64_t lu = 0;
        SerialiseurVarElias::Lis(t, &lu);
        EXPECT_EQ(lu, v);
    }
    // Reading must consume exactly what was written; a wrong length anywhere would shift the
    // values after it.
    EXPECT_TRUE(t.EstALaFin());
}

} // namespace
