// Compressed string records: exact layout, round trips and hostile records. zlib is included
// here for its stream of a known text; this unit stays apart from the CRC-32 header.

#include "core/vqz/CompressionChaine.h"

#include "core/texte/UniChaine.h"
#include "core/vqz/ChaineN.h"
#include "core/vqz/Exceptions.h"
#include "core/vqz/Fichier.h"
#include "core/vqz/SerialiseurVarElias.h"
#include "core/vqz/TamponMemoire.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <zlib.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace
{

using vqz::TamponMemoire;
using Octets = std::vector<unsigned char>;

// Pins down the compressed text record: the compressed size and the text length as variable-length
// integers, then a zlib stream. Records come from the real writer or are assembled byte by byte,
// and a helper turns the outcome of reading them, text or exception, into one string that tables
// can compare. The same format is then checked through UniChaine, ChaineN and a file stream.
// Writing leaves a memory buffer at its end, so tests that read back what they wrote go to the
// start first.
Octets Contenu(const TamponMemoire& t)
{
    return Octets(t.PreteDonneesBrutes(), t.PreteDonneesBrutes() + t.Taille());
}

// Encodes v as the record's own header does, so hand-made records can declare sizes that do not
// fit their data.
Octets VarInt(std::uint64_t v)
{
    TamponMemoire t(16);
    vqz::SerialiseurVarElias::Ecris(t, v);
    return Contenu(t);
}

Octets Enregistrement(const std::string& texte)
{
    TamponMemoire t(16);
    vqz::CompresseOctets(t, texte.data(), texte.size());
    return Contenu(t);
}

// What reading the bytes as one record gives: the text, "int -1", "ErreurDeserialisation".
std::string Relis(const Octets& octets)
{
    // The buffer takes a non-const char pointer, hence this copy. It is declared before t and so
    // outlives it.
    std::vector<char> copie(octets.begin(), octets.end());
    // data() of an empty vector may return any pointer, so the empty case passes null explicitly.
    TamponMemoire t(copie.empty() ? nullptr : copie.data(), static_cast<long>(copie.size()), false);
    try
    {
        return "texte:" + vqz::DecompresseOctets(t);
    }
    catch (int e)
    {
        // An int is thrown when both header integers were read but the sizes or the stream are
        // refused; the other exception means that a header integer could not be read.
        return "int " + std::to_string(e);
    }
    catch (const vqz::exceptions::ErreurDeserialisation&)
    {
        return "ErreurDeserialisation";
    }
}

Octets Concatene(std::initializer_list<Octets> morceaux)
{
    Octets r;
    for (const Octets& m : morceaux)
        r.insert(r.end(), m.begin(), m.end());
    return r;
}

TEST(CompressionChaine, DispositionExacteDUnPetitEnregistrement)
{
    // zlib's stream of "abc" at the default level.
    const Octets zabc = {0x78, 0x9C, 0x4B, 0x4C, 0x4A, 0x06, 0x00, 0x02, 0x4D, 0x01, 0x27};
    // The header takes one byte per integer here: 0x8B is 0x80 + 11 for the eleven stream bytes
    // and 0x83 is 0x80 + 3 for the text length.
    EXPECT_EQ(Enregistrement("abc"), Concatene({{0x8B, 0x83}, zabc}));
    // The empty text: length 0 and zlib's stream of no bytes.
    const Octets zvide = {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01};
    // Even an empty text has a stream, of eight bytes, so its record is 0x88, 0x80 and those eight
    // bytes.
    EXPECT_EQ(Enregistrement(""), Concatene({{0x88, 0x80}, zvide}));
    EXPECT_EQ(Relis(Enregistrement("")), "texte:");
}

TEST(CompressionChaine, AllerRetour)
{
    // Mostly repeated 'x' with a changing letter at each seventh position, so the text shrinks a
    // lot and the reader has to produce far more bytes than it takes in.
    std::string long_(100000, 'x');
    for (std::size_t i = 0; i < long_.size(); i += 7)
        long_[i] = char('a' + i % 26);
    for (const std::string& texte :
         {std::string("abc"), std::string("\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80"), long_})
    {
        SCOPED_TRACE(texte.size());
        EXPECT_EQ(Relis(Enregistrement(texte)), "texte:" + texte);
    }

    // Two records one after the other, each returning the position before it.
    TamponMemoire t(4);
    EXPECT_EQ(vqz::CompresseOctets(t, "un", 2), 0u);
    const std::uint64_t second = vqz::CompresseOctets(t, "deux", 4);
    EXPECT_GT(second, 0u);
    t.PositionneAuDebut();
    EXPECT_EQ(vqz::DecompresseOctets(t), "un");
    // Reading has to stop exactly at the end of the first stream, since nothing but the stored
    // size separates two records.
    EXPECT_EQ(t.DonnePosition(), second);
    EXPECT_EQ(vqz::DecompresseOctets(t), "deux");
    EXPECT_TRUE(t.EstALaFin());
}

// The stored length bounds the allocation: at most 1032 bytes per compressed byte plus 32.
TEST(CompressionChaine, LongueurStockeeAuxBornes)
{
    const Octets zabc = {0x78, 0x9C, 0x4B, 0x4C, 0x4A, 0x06, 0x00, 0x02, 0x4D, 0x01, 0x27};
    const std::uint64_t c = zabc.size();
    // For the eleven bytes of "abc" this is 1032 * 11 + 32 = 11384.
    const std::uint64_t borne = 1032 * c + 32;
    EXPECT_EQ(vqz::LongueurMaximaleDecompressee(c), borne);
    // The stored length is an upper limit, not the exact size: 11384 is declared, yet the result
    // has the three bytes that zlib produced.
    EXPECT_EQ(Relis(Concatene({VarInt(c), VarInt(borne), zabc})), "texte:abc");
    // One more than the bound is refused although the stream itself is valid.
    EXPECT_EQ(Relis(Concatene({VarInt(c), VarInt(borne + 1), zabc})), "int -1");
    EXPECT_EQ(Relis(Concatene({VarInt(c), VarInt(3), zabc})), "texte:abc");
    // Shorter than the text: zlib cannot fit it.
    EXPECT_EQ(Relis(Concatene({VarInt(c), VarInt(2), zabc})), "int -1");
    EXPECT_EQ(vqz::LongueurMaximaleDecompressee(0), 32u);
}

// One damaged record: a label for the failure trace, the raw bytes, and the string that Relis must
// return.
struct CasHostile
{
    const char* nom;
    Octets octets;
    const char* attendu;
};

TEST(CompressionChaine, EnregistrementsHostiles)
{
    const Octets zabc = {0x78, 0x9C, 0x4B, 0x4C, 0x4A, 0x06, 0x00, 0x02, 0x4D, 0x01, 0x27};
    // Written by the real serialiser, so the integer itself is well formed and the refusal must
    // come from checking its value.
    const Octets maxi = VarInt(vqz::lesBases[8] - 1);
    Octets abime = zabc;
    // Turns 0x4A into 0x1F inside the compressed data. The header stays valid, so only
    // decompression can notice.
    abime[4] ^= 0x55;
    // The first four rows fail while reading the two integers. The others have a complete header,
    // then a size larger than the data left, a length over the bound, or a stream that zlib
    // rejects.
    const CasHostile kCas[] = {
        {"flux vide", {}, "ErreurDeserialisation"},
        {"taille compressee coupee", {0x40}, "ErreurDeserialisation"},
        {"longueur absente", {0x8B}, "ErreurDeserialisation"},
        {"premier octet nul", {0x00}, "ErreurDeserialisation"},
        {"taille compressee enorme sans donnees", Concatene({maxi, {0x83}}), "int -1"},
        {"taille compressee enorme, quelques donnees", Concatene({maxi, {0x83}, zabc}), "int -1"},
        {"longueur enorme", Concatene({{0x8B}, maxi, zabc}), "int -1"},
        {"deux enormes", Concatene({maxi, maxi}), "int -1"},
        {"donnees tronquees", Concatene({{0x8B, 0x83}, Octets(zabc.begin(), zabc.end() - 3)}), "int -1"},
        {"donnees abimees", Concatene({{0x8B, 0x83}, abime}), "int -1"},
        {"pas du zlib", {0x83, 0x83, 'a', 'b', 'c'}, "int -1"},
        {"aucune donnee compressee", {0x80, 0x80}, "int -1"},
    };
    for (const CasHostile& cas : kCas)
    {
        SCOPED_TRACE(cas.nom);
        EXPECT_EQ(Relis(cas.octets), cas.attendu);
    }
}

// Random and mutated records: each ends in a text, int -1 or ErreurDeserialisation, never in a
// crash, a huge allocation or a read outside the data (run under the sanitizer build).
TEST(CompressionChaine, FluxAleatoires)
{
    // The seed is fixed and std::mt19937 gives the same sequence on each platform, so a failure
    // can be reproduced.
    std::mt19937 alea(20261226);
    const Octets valide = Enregistrement("Le petit chat est mort. \xC3\x89t\xC3\xA9");
    for (int i = 0; i < 3000; ++i)
    {
        Octets octets;
        // Even rounds use 0 to 39 random bytes, which mostly test the header; odd rounds damage a
        // valid record, to get further into the stream.
        if (i % 2 == 0)
        {
            octets.resize(alea() % 40);
            for (auto& o : octets)
                o = static_cast<unsigned char>(alea());
        }
        else
        {
            octets = valide;
            // One to four bytes are overwritten, possibly the same one twice or with its old
            // value, so a round may still give a text.
            const int changements = 1 + int(alea() % 4);
            for (int k = 0; k < changements; ++k)
                octets[alea() % octets.size()] = static_cast<unsigned char>(alea());
            // About one round in three also cuts the record, at times down to nothing.
            if (alea() % 3 == 0)
                octets.resize(alea() % octets.size());
        }
        const std::string r = Relis(octets);
        // rfind with position 0 only looks at the start of the string, so this is a prefix test.
        EXPECT_TRUE(r.rfind("texte:", 0) == 0 || r == "int -1" || r == "ErreurDeserialisation") << r;
    }
}

TEST(CompressionChaine, EnregistrementsDUniChaine)
{
    // The first text is a null QString. Qt's == takes null and empty as equal, so this row only
    // requires an empty result.
    const QString kTextes[] = {QString(), QStringLiteral("abc"),
                               QString::fromUtf8("\xC5\x93uvre \xC3\xA9t\xC3\xA9"),
                               QString::fromUtf8("hors plan \xF0\x9F\x98\x80 \xF0\x9D\x84\x9E")};
    TamponMemoire t(8);
    std::vector<std::uint64_t> positions;
    for (const QString& texte : kTextes)
        positions.push_back(TamponMemoire::CompresseUniChaine(t, UniChaine(texte)));
    EXPECT_EQ(positions[0], 0u);
    t.PositionneAuDebut();
    for (std::size_t i = 0; i < std::size(kTextes); ++i)
    {
        SCOPED_TRACE(i);
        // Each read must end where the next record was written; a byte too many or too few shows
        // here before the text is compared.
        EXPECT_EQ(t.DonnePosition(), positions[i]);
        EXPECT_EQ(QString(TamponMemoire::DecompresseUniChaine(t)), kTextes[i]);
    }
    EXPECT_TRUE(t.EstALaFin());

    // The record holds the UTF-8 bytes: the same as the byte form.
    TamponMemoire parTexte(8);
    TamponMemoire::CompresseChaine(parTexte, UniChaine(QString::fromUtf8("\xC3\xA9")));
    EXPECT_EQ(Contenu(parTexte), Enregistrement("\xC3\xA9"));

    // A text is stored up to its first U+0000.
    TamponMemoire nul(8);
    // The explicit 5 brings the units after U+0000 into the QString, so the cut is seen in the
    // record and not in the literal.
    TamponMemoire::CompresseChaine(nul, UniChaine(QString::fromUtf16(u"ab\0cd", 5)));
    nul.PositionneAuDebut();
    UniChaine lu;
    TamponMemoire::DecompresseChaine(nul, lu);
    EXPECT_EQ(QString(lu), QStringLiteral("ab"));
}

// Uses the length and not the terminator, so a U+0000 inside the text would show up in the
// comparison.
std::u16string Unites(const vqz::ChaineN& c)
{
    return c.PreteUniCString() ? std::u16string(c.PreteUniCString(), c.Longueur()) : std::u16string();
}

TEST(CompressionChaine, EnregistrementsDeChaineN)
{
    // The last text has characters outside the basic plane, each a surrogate pair in UTF-16 that
    // must become one four-byte UTF-8 sequence and return as the same pair.
    const std::u16string kTextes[] = {u"", u"abc", u"\u0153uvre \u00E9t\u00E9",
                                      u"hors plan \U0001F600 \U0001D11E"};
    TamponMemoire t(8);
    std::vector<std::uint64_t> positions;
    for (const std::u16string& texte : kTextes)
        positions.push_back(TamponMemoire::CompresseChaineN(t, vqz::ChaineN(texte.c_str(), true)));
    t.PositionneAuDebut();
    for (std::size_t i = 0; i < std::size(kTextes); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(t.DonnePosition(), positions[i]);
        EXPECT_EQ(Unites(TamponMemoire::DecompresseChaineN(t)), kTextes[i]);
    }
    EXPECT_TRUE(t.EstALaFin());

    // Both string types write the same record for the same text, and read each other's.
    TamponMemoire n(8);
    TamponMemoire::CompresseChaine(n, vqz::ChaineN(u"\u00E9\U0001F600", true));
    TamponMemoire u(8);
    TamponMemoire::CompresseChaine(u, UniChaine(QString::fromUtf8("\xC3\xA9\xF0\x9F\x98\x80")));
    // U+00E9 and U+1F600 take three UTF-16 units but six UTF-8 bytes. Equal records show that both
    // classes convert before compressing.
    EXPECT_EQ(Contenu(n), Contenu(u));
    n.PositionneAuDebut();
    EXPECT_EQ(QString(TamponMemoire::DecompresseUniChaine(n)), QString::fromUtf8("\xC3\xA9\xF0\x9F\x98\x80"));

    // Stored up to the first U+0000.
    const char16_t avecNul[] = {u'a', 0, u'b'};
    TamponMemoire nul(8);
    TamponMemoire::CompresseChaine(nul, vqz::ChaineN(avecNul, 3, true));
    nul.PositionneAuDebut();
    vqz::ChaineN lu;
    TamponMemoire::DecompresseChaine(nul, lu);
    EXPECT_EQ(Unites(lu), u"a");

    // A hostile record read into the toolkit string.
    const Octets hostile = Concatene({{0x8B}, VarInt(vqz::lesBases[8] - 1)});
    std::vector<char> copie(hostile.begin(), hostile.end());
    TamponMemoire h(copie.data(), long(copie.size()), false);
    EXPECT_THROW(TamponMemoire::DecompresseChaineN(h), int);
}

// Records written to a file and read back through the file stream, whole and cut at every byte.
TEST(CompressionChaine, FichiersDEnregistrements)
{
    QTemporaryDir dossier;
    const UniChemin chemin(dossier.filePath(QStringLiteral("enregistrements")));
    {
        // The inner block destroys the writer before the same path is opened for reading.
        vqz::Fichier f(chemin, vqz::Fichier::kEcriture, UniChaine::kCodageUTF8, false);
        TamponMemoire::CompresseUniChaine(f, UniChaine(QStringLiteral("premier")));
        TamponMemoire::CompresseChaineN(f, vqz::ChaineN(u"second \U0001F600", true));
    }
    {
        vqz::Fichier f(chemin, vqz::Fichier::kLecture, UniChaine::kCodageUTF8, true);
        EXPECT_EQ(QString(TamponMemoire::DecompresseUniChaine(f)), QStringLiteral("premier"));
        EXPECT_EQ(TamponMemoire::DecompresseChaineN(f), vqz::ChaineN(u"second \U0001F600", true));
        EXPECT_TRUE(f.EstALaFin());
    }
    // Braces are needed: with parentheses, QFile complet(QString(chemin)) would declare a
    // function.
    QFile complet{QString(chemin)};
    ASSERT_TRUE(complet.open(QIODevice::ReadOnly));
    const QByteArray octets = complet.readAll();
    complet.close();
    const UniChemin coupe(dossier.filePath(QStringLiteral("coupe")));
    // n stops one short of the full size, so at least the last byte is missing and the two reads
    // can never both succeed.
    for (int n = 0; n < octets.size(); ++n)
    {
        SCOPED_TRACE(n);
        {
            // This block closes the file, and so flushes it, before the reader opens it.
            QFile f{QString(coupe)};
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(octets.left(n));
        }
        vqz::Fichier f(coupe, vqz::Fichier::kLecture, UniChaine::kCodageUTF8, true);
        std::string r;
        try
        {
            TamponMemoire::DecompresseUniChaine(f);
            TamponMemoire::DecompresseChaineN(f);
            // Reached only if both records were read, which the check below refuses for any cut.
            r = "lu";
        }
        catch (int e)
        {
            r = "int " + std::to_string(e);
        }
        catch (const vqz::exceptions::ErreurDeserialisation&)
        {
            r = "ErreurDeserialisation";
        }
        EXPECT_TRUE(r == "int -1" || r == "ErreurDeserialisation") << r;
    }
}

} // namespace
