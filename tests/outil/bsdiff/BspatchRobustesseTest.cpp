// Thousands of deterministic corruptions of valid patches: a code from 0 to 25 every time, the new
// path untouched on every failure, nothing read or written outside the buffers (sanitizer build).

#include "tests/outil/bsdiff/OutilsTestBsdiff.h"
#include "tests/commun/OutilsTests.h"

#include "app/application/ApplicateurMiseAJourThreadTraitement.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace TestBsdiff;

namespace
{

struct Base
{
    QByteArray ancien; // empty with ancienVide
    bool ancienVide;
    QByteArray patch;
};

// Replacements for the header numbers. New sizes that malloc may grant (between a few MiB and
// the reach of the address space) are left out: they cost time, not coverage.
const int64_t kValeurs[] = {0,
                            1,
                            -1,
                            7,
                            31,
                            32,
                            33,
                            1000,
                            -1000,
                            1 << 24,
                            -0x7FFFFFFF,
                            INT64_MAX,
                            -INT64_MAX,
                            int64_t(1) << 62,
                            int64_t(1) << 20,
                            (int64_t(1) << 62) + 1};

TEST(BspatchRobustesse, CorruptionsAleatoires)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    std::mt19937_64 alea(31);

    std::vector<Base> bases;
    {
        const QByteArray a = DonneesExecutable(alea, 6000);
        const QByteArray n = Modifie(alea, a, 12, 2);
        Ecris(dossier.filePath("a"), a);
        Ecris(dossier.filePath("n"), n);
        Differe(dossier.filePath("a"), dossier.filePath("n"), dossier.filePath("p"));
        const QByteArray pa = LisFichier(dossier.filePath("p"));
        Differe("/dev/null", dossier.filePath("n"), dossier.filePath("p"));
        const QByteArray pv = LisFichier(dossier.filePath("p"));
        // The same patches with 100 000-byte bzip2 blocks: the decoder then reserves a ninth of
        // the memory, which keeps thousands of runs fast under the sanitizer.
        auto petitsBlocs = [](const QByteArray& patch)
        {
            const Decoupage d = Decoupe(patch);
            EXPECT_TRUE(d.valide);
            return ConstruisPatch(d.triples, d.diff, d.extra, d.tailleNouveau);
        };
        bases.push_back({a, false, pa});
        bases.push_back({a, false, petitsBlocs(pa)});
        bases.push_back({QByteArray(), true, petitsBlocs(pv)});
        // Many small triples, with old positions going back and forth.
        std::vector<Triple> triples;
        for (int i = 0; i < 60; ++i)
            triples.push_back({40, 10, (i % 3 == 0) ? -300 : 150});
        bases.push_back(
            {a, false, ConstruisPatch(triples, QByteArray(2400, '\x11'), QByteArray(600, 'e'), 3000)});
        bases.push_back({QByteArray(), true, pv});
    }

    const QString cheminAncien = dossier.filePath("ancien");
    Ecris(cheminAncien, bases[0].ancien);

    const QString cheminNouveau = dossier.filePath("nouveau");
    const QString cheminPatch = dossier.filePath("patch");
    ApplicateurMiseAJourThreadTraitement t(nullptr, nullptr);

    int codes[26] = {};
    const int kEssais = 2000;
    for (int essai = 0; essai < kEssais; ++essai)
    {
        // Mostly the small-block bases; the differ's own patches every eighth run.
        const size_t k = static_cast<size_t>(essai) % 8;
        const Base& b = bases[k == 0 ? 0 : k == 4 ? 4 : 1 + k % 3];
        QByteArray p = b.patch;
        const int genre = static_cast<int>(alea() % 5);
        switch (genre)
        {
        case 0: // flipped bits in the magic or the blocks
        case 1:
        {
            const int n = 1 + static_cast<int>(alea() % 4);
            for (int i = 0; i < n; ++i)
            {
                int pos = static_cast<int>(alea() % static_cast<uint64_t>(p.size()));
                if (pos >= 8 && pos < 32)
                    pos = 32 + static_cast<int>(alea() % static_cast<uint64_t>(p.size() - 32));
                p[pos] = static_cast<char>(p[pos] ^ (1 << (alea() % 8)));
            }
            break;
        }
        case 2: // a header number replaced
        {
            const int champ = 8 + 8 * static_cast<int>(alea() % 3);
            int64_t v = kValeurs[alea() % (sizeof kValeurs / sizeof kValeurs[0])];
            if (alea() % 4 == 0)
                v = ApplicateurMiseAJourThreadTraitement::offtin(
                        reinterpret_cast<unsigned char*>(p.data() + champ)) +
                    static_cast<int64_t>(alea() % 5) - 2;
            p.replace(champ, 8, Nombre(v));
            break;
        }
        case 3: // cut
            p.truncate(static_cast<int>(alea() % static_cast<uint64_t>(p.size())));
            break;
        default: // a run of random bytes over a block, and maybe a flipped length bit
        {
            const int debut = 32 + static_cast<int>(alea() % static_cast<uint64_t>(p.size() - 32));
            const int n = 1 + static_cast<int>(alea() % 32);
            for (int i = debut; i < debut + n && i < p.size(); ++i)
                p[i] = static_cast<char>(alea());
            if (alea() % 2)
            {
                const int champ = 8 + static_cast<int>(alea() % 16);
                p[champ] = static_cast<char>(p[champ] ^ (1 << (alea() % 8)));
            }
        }
        }
        Ecris(cheminPatch, p);
        // The new path starts absent: a failing run must not create it (a truncated file
        // would show as well, but rewriting one on each run costs a disk flush).
        QFile::remove(cheminNouveau);
        const int r = Applique(t, b.ancienVide ? QStringLiteral("/dev/null") : cheminAncien, cheminNouveau,
                               cheminPatch);
        ASSERT_GE(r, 0) << "case " << essai;
        ASSERT_LE(r, 25) << "case " << essai;
        ++codes[r];
        if (r != 0)
        {
            ASSERT_FALSE(Existe(cheminNouveau)) << "case " << essai << ", code " << r;
        }
    }
    EXPECT_EQ(LisFichier(cheminAncien), bases[0].ancien);
    // The corruptions reach the header checks, the allocation and every block reader.
    for (int code : {0, 3, 5, 6, 18, 19, 21, 23})
        EXPECT_GT(codes[code], 0) << "code " << code;
}

} // namespace
