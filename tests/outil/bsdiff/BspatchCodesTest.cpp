// Every result code that a malformed patch or a bad path can reach, and the new path left as it was.

#include "tests/outil/bsdiff/OutilsTestBsdiff.h"
#include "tests/commun/OutilsTests.h"

#include "app/application/ApplicateurMiseAJourThreadTraitement.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace TestBsdiff;

namespace
{

// Feeds the patcher damaged patches and bad paths, and checks the exact result code of each. Table
// rows either alter one spot of PatchValide or build a patch whose triples lie about their lengths
// or moves; the rest of the patch stays consistent, so that the intended check is the one that
// fails. After a failure the target must hold its former content, or still not exist. Separate
// tests cover the argument count, an unreadable patch, old positions outside the old file, sizes
// beyond memory and long paths.
const QByteArray kAncien = "0123456789abcdefghijklmnopqrstuvwxyz";
// Unlike any result of the patches here, so even a partial write to the target would show.
const QByteArray kIntact = "le fichier cible, intact";

// A valid patch of a 10-byte new file over kAncien: 4 diff bytes, 3 extra bytes, 3 diff bytes.
QByteArray PatchValide(int64_t tailleNouveau = 10)
{
    // 4 + 3 + 3 make the 10 bytes. Each diff byte adds 1 to an old byte, and the move of 6 takes
    // the old position from 4 to 10, so the result is "1234XYZbcd". Another tailleNouveau makes
    // the header disagree with the triples.
    return ConstruisPatch({{4, 3, 6}, {3, 0, 0}}, QByteArray(7, '\1'), "XYZ", tailleNouveau);
}

QByteArray AvecNombre(QByteArray patch, int decalage, int64_t valeur)
{
    // The header's numbers sit at 8 (control block length), 16 (diff block length) and 24 (new
    // size). Eight bytes replace eight, so the blocks do not move.
    patch.replace(decalage, 8, Nombre(valeur));
    return patch;
}

struct Cas
{
    const char* nom;
    // 0 stands for a patch that was applied; any other value also requires the target to be
    // untouched.
    int attendu;
    std::function<QByteArray()> patch;
    // Paths by role; empty = the usual file of the test folder.
    const char* ancien = nullptr;
    const char* nouveau = nullptr;
};

// A failing row shows as its name, not as raw bytes.
void PrintTo(const Cas& c, std::ostream* os)
{
    *os << c.nom;
}

// In DebutExtraHorsLimites, 32 + X + INT64_MAX - 40 leaves the signed range once the control
// length X exceeds 8, which any bzip2 stream does. The start of the diff block alone is still
// valid there, so it is the second sum that fails.
const Cas kCas[] = {
    {"Valide", 0, [] { return PatchValide(); }},
    {"PatchDe31Octets", 3, [] { return PatchValide().left(31); }},
    {"PatchVide", 3, [] { return QByteArray(); }},
    {"MauvaiseSignature", 5, [] { return QByteArray("BSDIFF41") + PatchValide().mid(8); }},
    {"LongueurControleNegative", 6, [] { return AvecNombre(PatchValide(), 8, -1); }},
    {"LongueurDiffNegative", 6, [] { return AvecNombre(PatchValide(), 16, -5); }},
    {"TailleNouveauNegative", 6, [] { return AvecNombre(PatchValide(), 24, -10); }},
    // 32 + X past the signed 64-bit range, then 32 + X + Y.
    {"DebutDiffHorsLimites", 12, [] { return AvecNombre(PatchValide(), 8, INT64_MAX); }},
    {"DebutExtraHorsLimites", 15, [] { return AvecNombre(PatchValide(), 16, INT64_MAX - 40); }},
    {"PatchCoupeApresLEntete", 19, [] { return PatchValide().left(32); }},
    {"TailleNouveauEnorme", 18, [] { return AvecNombre(PatchValide(), 24, int64_t(1) << 62); }},
    {"TailleNouveauMaximale", 18, [] { return AvecNombre(PatchValide(), 24, INT64_MAX); }},
    {"ControleTropCourt", 19, [] { return PatchValide(11); }},
    {"ControleCoupeAuMilieuDUnNombre", 19,
     []
     {
         // 29 bytes: a whole triple covering 10 bytes, then 5 of the 8 bytes of the next number.
         // The announced size of 20 forces the patcher to ask for that second triple.
         QByteArray c = Nombre(10) + Nombre(0) + Nombre(0) + Nombre(3).left(5);
         const QByteArray cc = Compresse(c), d = Compresse(QByteArray(10, '\0')), e = Compresse("");
         return QByteArray("BSDIFF40") + Nombre(cc.size()) + Nombre(d.size()) + Nombre(20) + cc + d + e;
     }},
    {"ControleCorrompu", 19,
     []
     {
         QByteArray p = PatchValide();
         // Offset 40 is byte 8 of the control stream, inside bzip2's block magic; the lengths in
         // the header remain right.
         p[40] = static_cast<char>(p[40] ^ 0x40);
         return p;
     }},
    {"DiffAuDelaDeLaTaille", 20,
     [] {
         // The diff block really holds 11 bytes, so it is the length check that fails (20) and not
         // a short read (21).
         return ConstruisPatch({{11, 0, 0}}, QByteArray(11, '\0'), "", 10);
     }},
    {"DiffNegatif", 20,
     [] {
         return ConstruisPatch({{-1, 0, 0}}, "", "", 10);
     }},
    {"DiffDebordant", 20,
     [] {
         // The first triple brings the new position to 3, so adding INT64_MAX would overflow; a
         // check on the wrapped sum would see a negative number and let it pass.
         return ConstruisPatch({{3, 0, 0}, {INT64_MAX, 0, 0}}, "abc", "", 10);
     }},
    {"PositionAncienneDebordeApresDiff", 20,
     [] {
         // The first move puts the old position at INT64_MAX, which still fits; the single diff
         // byte after it would go past.
         return ConstruisPatch({{0, 0, INT64_MAX}, {1, 0, 0}}, "a", "", 10);
     }},
    {"DiffTropCourt", 21,
     [] {
         // The first triple takes 4 of the 6 bytes, and the second finds 2 where it needs 3.
         return ConstruisPatch({{4, 3, 6}, {3, 0, 0}}, QByteArray(6, '\1'), "XYZ", 10);
     }},
    {"ExtraAuDelaDeLaTaille", 22,
     [] {
         return ConstruisPatch({{4, 7, 0}}, "abcd", "XYZXYZX", 10);
     }},
    {"ExtraNegatif", 22,
     [] {
         return ConstruisPatch({{4, -2, 0}}, "abcd", "", 10);
     }},
    {"ExtraDebordant", 22,
     [] {
         return ConstruisPatch({{4, INT64_MAX, 0}}, "abcd", "", 10);
     }},
    {"PositionAncienneDebordeParAjustement", 22,
     [] {
         // This time the second move itself overflows, hence 22. The last triple would complete
         // the file if that move were accepted.
         return ConstruisPatch({{0, 0, INT64_MAX}, {0, 0, 1}, {10, 0, 0}}, QByteArray(10, 'a'), "", 10);
     }},
    {"PositionAncienneDebordeVersLeBas", 22,
     [] {
         // One move to -INT64_MAX still fits in 64 bits; the second goes below INT64_MIN.
         return ConstruisPatch({{0, 0, -INT64_MAX}, {0, 0, -INT64_MAX}}, "", "", 10);
     }},
    {"ExtraTropCourt", 23,
     [] {
         return ConstruisPatch({{4, 3, 6}, {3, 0, 0}}, QByteArray(7, '\1'), "XY", 10);
     }},
    {"ExtraCoupeEnFinDeFichier", 23,
     []
     {
         // Keep the stream's signature, first block magic and part of its checksum.
         const QByteArray p = PatchValide();
         // The extra block comes last, so this cuts only its stream, to 12 bytes: 4 of signature,
         // 6 of block magic and 2 of the 4 checksum bytes.
         return p.left(p.size() - Compresse("XYZ").size() + 12);
     }},
    {"AncienAbsent", 17, [] { return PatchValide(); }, "absent/ancien"},
    {"AncienEstUnDossier", 17, [] { return PatchValide(); }, "."},
    {"NouveauDansUnDossierAbsent", 25, [] { return PatchValide(); }, nullptr, "absent/nouveau"},
    {"NouveauEstUnDossier", 25, [] { return PatchValide(); }, nullptr, "."},
};

class BspatchCodes : public testing::TestWithParam<Cas>
{
};

TEST_P(BspatchCodes, CodeEtCibleInchangee)
{
    const Cas& c = GetParam();
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QString ancien = c.ancien ? dossier.filePath(c.ancien) : dossier.filePath("ancien");
    const QString nouveau = c.nouveau ? dossier.filePath(c.nouveau) : dossier.filePath("nouveau");
    // A path set by the row is not created: "absent/..." lacks its parent folder and "." is the
    // test folder itself.
    if (!c.ancien)
        Ecris(ancien, kAncien);
    if (!c.nouveau)
        Ecris(nouveau, kIntact);
    Ecris(dossier.filePath("patch"), c.patch());

    ASSERT_EQ(Applique(ancien, nouveau, dossier.filePath("patch")), c.attendu);
    if (c.attendu == 0)
    {
        QByteArray attendu(10, '\0');
        for (int i = 0; i < 4; ++i)
            attendu[i] = static_cast<char>(kAncien[i] + 1);
        attendu.replace(4, 3, "XYZ");
        for (int i = 7; i < 10; ++i)
            attendu[i] = static_cast<char>(kAncien[i + 3] + 1); // old position 4 + 6 = 10 at new position 7
        EXPECT_EQ(LisFichier(nouveau), attendu);
    }
    else if (!c.nouveau)
    {
        EXPECT_EQ(LisFichier(nouveau), kIntact);
    }
    else if (QString(c.nouveau) != ".")
    {
        // Only the path in a missing folder gets here; "." is left out because the test folder
        // does exist.
        EXPECT_FALSE(Existe(nouveau));
    }
}

INSTANTIATE_TEST_SUITE_P(Bspatch, BspatchCodes, testing::ValuesIn(kCas),
                         [](const testing::TestParamInfo<Cas>& info) { return std::string(info.param.nom); });

TEST(BspatchCodesAppel, MauvaisNombreDArguments)
{
    ApplicateurMiseAJourThreadTraitement t(nullptr, nullptr);
    char programme[] = "bspatch";
    char* argv[] = {programme, programme, programme, nullptr};
    // One path short: argc is 3 where the program name and three paths make 4.
    EXPECT_EQ(t.bspatch_main(3, argv), 1);
}

TEST(BspatchCodesAppel, PatchAbsentOuIllisible)
{
    QTemporaryDir dossier;
    Ecris(dossier.filePath("ancien"), kAncien);
    EXPECT_EQ(Applique(dossier.filePath("ancien"), dossier.filePath("n"), dossier.filePath("absent")), 2);
    // A folder opens for reading but cannot be read: the header read fails before any end.
    EXPECT_EQ(Applique(dossier.filePath("ancien"), dossier.filePath("n"), dossier.path()), 4);
    EXPECT_FALSE(Existe(dossier.filePath("n")));
}

// Old positions moved below 0 or past the old file's end add nothing; the result is written.
TEST(BspatchCodesAppel, PositionAncienneHorsDuFichier)
{
    QTemporaryDir dossier;
    const QByteArray ancien = "ABCDEFGH";
    Ecris(dossier.filePath("ancien"), ancien);
    // A different value for each triple, so that every byte of the result shows which triple made
    // it.
    const QByteArray diff = QByteArray(4, '\1') + QByteArray(4, '\2') + QByteArray(3, '\3');
    // positions: 0..3, then 4 - 6 = -2 .. 1, then 2 + 100 = 102 .. 104
    Ecris(dossier.filePath("patch"), ConstruisPatch({{4, 0, -6}, {4, 0, 100}, {3, 0, 0}}, diff, "", 11));
    ASSERT_EQ(Applique(dossier.filePath("ancien"), dossier.filePath("nouveau"), dossier.filePath("patch")),
              0);
    QByteArray attendu;
    for (int i = 0; i < 4; ++i)
        attendu.append(static_cast<char>(ancien[i] + 1));
    // Old positions -2 and -1 do not exist, so the diff bytes stand alone; the same triple then
    // reaches 0 and 1, where 'A' and 'B' are added again.
    attendu.append("\2\2");
    attendu.append(static_cast<char>(ancien[0] + 2));
    attendu.append(static_cast<char>(ancien[1] + 2));
    attendu.append("\3\3\3");
    EXPECT_EQ(LisFichier(dossier.filePath("nouveau")), attendu);
}

// A new size that no allocation can hold fails with 18, without wrapping the size computations:
// on the 32-bit build that already holds from 2 GiB on, beyond the reach of a buffer offset.
TEST(BspatchCodesAppel, TailleNouveauHorsDeLEspaceAdressable)
{
    QTemporaryDir dossier;
    Ecris(dossier.filePath("ancien"), kAncien);
    // Adding one to INT64_MAX overflows and adding one to INT64_MAX - 1 does not, so both sides of
    // that edge are tried.
    std::vector<int64_t> tailles = {int64_t(1) << 62, INT64_MAX, INT64_MAX - 1};
    // Cut to 32 bits, 2^32 + 10 would become 10, the true size, and the patch would seem valid.
    // With a 64-bit size_t, int64_t(SIZE_MAX) would be -1, a negative size and not a huge one,
    // hence the condition.
    if (sizeof(size_t) == 4)
        tailles.insert(tailles.end(), {int64_t(1) << 31, int64_t(SIZE_MAX), int64_t(SIZE_MAX) - 1,
                                       int64_t(1) << 32, (int64_t(1) << 32) + 10});
    for (int64_t taille : tailles)
    {
        SCOPED_TRACE(taille);
        Ecris(dossier.filePath("patch"), AvecNombre(PatchValide(), 24, taille));
        EXPECT_EQ(Applique(dossier.filePath("ancien"), dossier.filePath("n"), dossier.filePath("patch")), 18);
        EXPECT_FALSE(Existe(dossier.filePath("n")));
    }
}

// Paths are handed to the system whole, however long.
TEST(BspatchCodesAppel, CheminsLongs)
{
    QTemporaryDir dossier;
    const QString long1 = DossierProfond(dossier.path());
    ASSERT_GT(long1.toUtf8().size(), 400);
    Ecris(long1 + "/ancien", kAncien);
    Ecris(long1 + "/patch", PatchValide());
    ASSERT_EQ(Applique(long1 + "/ancien", long1 + "/nouveau", long1 + "/patch"), 0);
    // The size is enough here, since the row Valide already compares the bytes this patch gives.
    EXPECT_EQ(LisFichier(long1 + "/nouveau").size(), 10);
}

} // namespace
