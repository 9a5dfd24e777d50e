// Differ then patcher, byte for byte, over a table of file pairs.

#include "tests/outil/bsdiff/OutilsTestBsdiff.h"
#include "tests/commun/OutilsTests.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace TestBsdiff;

namespace
{

// Each table row names a factory that builds an old and a new content. The parameterized test
// writes them to a fresh folder, runs the differ twice, checks that both patches are identical and
// well formed, then applies one and compares the result with the new content. Random content
// starts from fixed seeds, so a failing row can be replayed. Two further tests stand outside the
// table: one bounds the patch for a one-byte edit, the other passes long paths through the differ
// and the patcher.
struct Paire
{
    QByteArray ancien; // ignored when ancienVide
    QByteArray nouveau;
    bool ancienVide = false;  // "/dev/null" as old file
    bool dansLuiMeme = false; // old path = new path
};

struct Cas
{
    const char* nom;
    // Called inside the test body: kCas is built at static initialisation, and ready-made contents
    // would be generated there even when a filter runs none of these rows.
    std::function<Paire()> fabrique;
};

// A failing row shows as its name, not as raw bytes.
void PrintTo(const Cas& c, std::ostream* os)
{
    *os << c.nom;
}

// A new engine for each call, so a content depends on its own seed and size and not on which rows
// ran before.
QByteArray Aleatoire(uint64_t graine, int taille)
{
    std::mt19937_64 alea(graine);
    return DonneesExecutable(alea, taille);
}

Paire Identiques()
{
    const QByteArray d = Aleatoire(1, 20000);
    return {d, d};
}

Paire AncienVide()
{
    Paire p;
    p.nouveau = Aleatoire(2, 7000);
    p.ancienVide = true;
    return p;
}

Paire NouveauVide()
{
    return {Aleatoire(3, 5000), QByteArray()};
}

Paire DeuxVides()
{
    return {QByteArray(), QByteArray()};
}

Paire DernierOctet()
{
    QByteArray a = Aleatoire(4, 9000), n = a;
    // XOR with a nonzero value always changes the byte, so the files differ at their very last
    // position and nowhere else.
    n[n.size() - 1] = static_cast<char>(n[n.size() - 1] ^ 0x5A);
    return {a, n};
}

Paire AucunOctetCommun()
{
    QByteArray a = Aleatoire(5, 6000), n = Aleatoire(6, 6500);
    // The old bytes end up in 0..127 and the new ones in 128..255: no value is common to both, so
    // not even a one-byte match exists.
    for (char& c : a)
        c = static_cast<char>(c & 0x7F);
    for (char& c : n)
        c = static_cast<char>(c | 0x80);
    return {a, n};
}

Paire BlocsInseres()
{
    const QByteArray a = Aleatoire(7, 30000);
    QByteArray n = a;
    // Highest offset first, so that 25000 and 10000 still count in a's positions; inserting at the
    // front first would shift both.
    n.insert(25000, Aleatoire(8, 3000));
    n.insert(10000, Aleatoire(9, 500));
    n.insert(0, Aleatoire(10, 100));
    n.append(Aleatoire(11, 2000));
    return {a, n};
}

Paire BlocsSupprimes()
{
    const QByteArray a = Aleatoire(12, 30000);
    QByteArray n = a;
    // From the end towards the start for the same reason: each offset is still one of a's.
    n.remove(26000, 3000);
    n.remove(12000, 700);
    n.remove(0, 50);
    return {a, n};
}

Paire BlocsDeplaces()
{
    const QByteArray a = Aleatoire(13, 30000);
    // The size stays 30000 and the first and third blocks change places. Read in the new order,
    // the old position goes back from 25000 to 5000, back from 20000 to 0, then forward from 5000
    // to 25000.
    const QByteArray n = a.mid(20000, 5000) + a.mid(5000, 15000) + a.mid(0, 5000) + a.mid(25000);
    return {a, n};
}

Paire UnMegaOctet()
{
    std::mt19937_64 alea(14);
    const QByteArray a = DonneesExecutable(alea, 1 << 20);
    // Modifie carries on with the engine that produced a, so swapping the two steps would change
    // both contents.
    return {a, Modifie(alea, a, 300, 4)};
}

Paire Zeros()
{
    QByteArray a(65536, '\0'), n(70000, '\0');
    // Outside these three bytes everything is zero, so nearly every position matches nearly every
    // other one, at many lengths.
    a[40000] = 7;
    n[100] = 1;
    n[65000] = 2;
    return {a, n};
}

Paire Periodique()
{
    QByteArray a, n;
    for (int i = 0; i < 40000; ++i)
        a.append(static_cast<char>("abcab"[i % 5]));
    n = a;
    n[17] = 'z';
    // Three bytes in a period of five shift the phase: after them, new position p matches old p -
    // 3, but also p + 2, so several alignments compete.
    n.insert(30000, "xyz");
    return {a, n};
}

// Text in UTF-16 with long stretches of spaces: period 2.
Paire Utf16()
{
    QByteArray a;
    // The explicit length 2 keeps the zero byte, at which the constructor from a plain C string
    // would stop. Each cycle of 997 units has 900 spaces, then 97 letters.
    for (int i = 0; i < 30000; ++i)
        a.append(i % 997 < 900 ? QByteArray(" \0", 2) : QByteArray("a\0", 2));
    QByteArray n = a;
    // An odd offset is the second byte of a unit, a zero until now. The insertion and the removal
    // below cover whole units, so the pairs stay aligned.
    n[20001] = 'x';
    n.insert(40000, QByteArray("m\0o\0t\0", 6));
    n.remove(100, 2);
    return {a, n};
}

Paire DansLuiMeme()
{
    std::mt19937_64 alea(15);
    Paire p;
    p.ancien = DonneesExecutable(alea, 40000);
    p.nouveau = Modifie(alea, p.ancien, 20, 2);
    p.dansLuiMeme = true;
    return p;
}

const Cas kCas[] = {
    {"Identiques", Identiques},
    {"AncienVide", AncienVide},
    {"NouveauVide", NouveauVide},
    {"DeuxVides", DeuxVides},
    {"DernierOctet", DernierOctet},
    {"AucunOctetCommun", AucunOctetCommun},
    {"BlocsInseres", BlocsInseres},
    {"BlocsSupprimes", BlocsSupprimes},
    {"BlocsDeplaces", BlocsDeplaces},
    {"UnMegaOctetEditionsEparses", UnMegaOctet},
    {"Zeros", Zeros},
    {"Periodique", Periodique},
    {"Utf16", Utf16},
    {"DansLuiMeme", DansLuiMeme},
};

class BsdiffAllerRetour : public testing::TestWithParam<Cas>
{
};

TEST_P(BsdiffAllerRetour, LePatchRedonneLeNouveauFichier)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const Paire p = GetParam().fabrique();
    const QString ancien = p.ancienVide ? QStringLiteral("/dev/null") : dossier.filePath("ancien");
    const QString nouveau = dossier.filePath("nouveau");
    // /dev/null must not be written to: it stands for an empty old file.
    if (!p.ancienVide)
        Ecris(ancien, p.ancien);
    Ecris(nouveau, p.nouveau);

    Differe(ancien, nouveau, dossier.filePath("patch"));
    Differe(ancien, nouveau, dossier.filePath("patch2"));
    const QByteArray patch = LisFichier(dossier.filePath("patch"));
    EXPECT_EQ(patch, LisFichier(dossier.filePath("patch2"))) << "same inputs, same patch";
    EXPECT_TRUE(Decoupe(patch).valide);

    // With dansLuiMeme the output replaces the input, so the result is right only if the patcher
    // no longer needs the old bytes once it overwrites them.
    const QString cible = p.dansLuiMeme ? ancien : dossier.filePath("resultat");
    ASSERT_EQ(Applique(ancien, cible, dossier.filePath("patch")), 0);
    // Comparing inside EXPECT_TRUE keeps up to a megabyte of raw bytes out of the failure message.
    EXPECT_TRUE(LisFichier(cible) == p.nouveau) << "the rebuilt file differs";
    if (!p.ancienVide && !p.dansLuiMeme)
    {
        EXPECT_TRUE(LisFichier(ancien) == p.ancien) << "the old file must stay as it was";
    }
}

// gtest needs parameter names that are unique and made of letters, digits or underscores, so each
// nom in kCas must keep to that.
INSTANTIATE_TEST_SUITE_P(Bsdiff, BsdiffAllerRetour, testing::ValuesIn(kCas),
                         [](const testing::TestParamInfo<Cas>& info) { return std::string(info.param.nom); });

// One changed byte makes a patch much smaller than the new file, and its diff block holds that
// one byte: the scan finds the matches, across long runs and periodic stretches too.
TEST(BsdiffAllerRetourTaille, UneEditionDonneUnPetitPatch)
{
    std::mt19937_64 alea(16);
    const std::pair<const char*, QByteArray> donnees[] = {
        {"executable", DonneesExecutable(alea, 200000)},
        {"zeros", QByteArray(200000, '\0')},
        {"periode 2", QByteArray(" \0").repeated(100000)},
        {"periode 7", QByteArray("Scriban").repeated(30000)},
        {"periode 8 et bruit",
         QByteArray("\xcc\x90\xcc\x90\0\0\0\1").repeated(20000) + DonneesExecutable(alea, 5000)},
    };
    for (const auto& [nom, a] : donnees)
    {
        SCOPED_TRACE(nom);
        QTemporaryDir dossier;
        QByteArray n = a;
        // Adding 1 always changes the byte, even 0xFF, which becomes 0, and leaves the size as it
        // was.
        n[a.size() / 2] = static_cast<char>(n[a.size() / 2] + 1);
        Ecris(dossier.filePath("a"), a);
        Ecris(dossier.filePath("n"), n);
        Differe(dossier.filePath("a"), dossier.filePath("n"), dossier.filePath("p"));
        const QByteArray patch = LisFichier(dossier.filePath("p"));
        EXPECT_LT(patch.size(), 1000);
        const Decoupage d = Decoupe(patch);
        ASSERT_TRUE(d.valide);
        // The diff block holds new byte minus old byte, so a zero is an unchanged byte and the
        // nonzero ones count the edits.
        EXPECT_EQ(d.diff.size() - d.diff.count('\0'), 1) << "one changed byte";
        EXPECT_EQ(d.diff.size(), n.size()) << "everything else is matched";
    }
}

} // namespace

namespace
{

// The differ takes its three paths whole, however long (the generator hands over tree paths).
TEST(BsdiffAllerRetourChemins, CheminsLongs)
{
    QTemporaryDir dossier;
    const QString long1 = DossierProfond(dossier.path());
    // Measured in UTF-8 bytes, the form handed to the system; the assertion stops the test from
    // passing on a short path.
    ASSERT_GT((long1 + "/patch").toUtf8().size(), 400);
    std::mt19937_64 alea(7);
    const QByteArray a = DonneesExecutable(alea, 3000);
    const QByteArray n = Modifie(alea, a, 5, 1);
    Ecris(long1 + "/ancien", a);
    Ecris(long1 + "/nouveau", n);
    Differe(long1 + "/ancien", long1 + "/nouveau", long1 + "/patch");
    ASSERT_EQ(Applique(long1 + "/ancien", long1 + "/resultat", long1 + "/patch"), 0);
    EXPECT_TRUE(LisFichier(long1 + "/resultat") == n);
}

} // namespace
