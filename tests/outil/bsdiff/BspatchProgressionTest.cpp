// Progress signals in fiftieths of the new file, and the cancel request.

#include "tests/outil/bsdiff/OutilsTestBsdiff.h"
#include "tests/commun/OutilsTests.h"

#include "app/application/ApplicateurMiseAJourThreadTraitement.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace TestBsdiff;

namespace
{

// A patch from "/dev/null" of `taille` bytes, made of `nbTriples` triples of (almost) equal size.
QByteArray PatchEnTriples(int taille, int nbTriples)
{
    // The bounds are computed from i, not accumulated, so one triple's end is the next one's start
    // and the sizes add up to taille. With 20000 bytes in 7 triples the ends fall at 2857, 5714,
    // 8571, 11428, 14285, 17142 and 20000, so the last triple has 2858 bytes and the others 2857.
    // With nbTriples 0 the loop is skipped, so nothing is divided by zero.
    std::vector<Triple> triples;
    for (int i = 0; i < nbTriples; ++i)
    {
        const int debut = static_cast<int>(int64_t(taille) * i / nbTriples);
        const int fin = static_cast<int>(int64_t(taille) * (i + 1) / nbTriples);
        triples.push_back({fin - debut, 0, 0});
    }
    // The old file is empty, so the diff bytes must come out unchanged: the expected new file is
    // taille times 'p'.
    return ConstruisPatch(triples, QByteArray(taille, 'p'), "", taille);
}

struct CasProgression
{
    const char* nom;
    int taille;
    int nbTriples;
    int attendus; // number of signals
};

// A failing row shows as its name, not as raw bytes.
void PrintTo(const CasProgression& c, std::ostream* os)
{
    *os << c.nom;
}

// At most one signal is expected per triple, sent at its start. A single triple therefore gives
// only position 0, and 7 triples give 7 signals because each starts in a different fiftieth (0, 7,
// 14, 21, 28, 35, 42). The 10000 and 10001 rows sit on both sides of the size from which more than
// one signal is expected.
const CasProgression kCas[] = {
    {"Vide", 0, 0, 0},
    {"DixMilleEnUnTriple", 10000, 1, 1},
    {"DixMilleEnDixMilleTriples", 10000, 10000, 1},
    {"DixMilleEtUnEnDixMilleEtUnTriples", 10001, 10001, 50},
    {"VingtMilleEnUnTriple", 20000, 1, 1},
    {"VingtMilleEnVingtMilleTriples", 20000, 20000, 50},
    {"VingtMilleEnCentTriples", 20000, 100, 50},
    {"VingtMilleEnSeptTriples", 20000, 7, 7},
};

class BspatchProgression : public testing::TestWithParam<CasProgression>
{
};

TEST_P(BspatchProgression, SignauxEnCinquantiemes)
{
    const CasProgression& c = GetParam();
    QTemporaryDir dossier;
    Ecris(dossier.filePath("patch"), PatchEnTriples(c.taille, c.nbTriples));
    ApplicateurMiseAJourThreadTraitement t(nullptr, nullptr);
    // A non-zero amount already handled makes the two signal arguments differ: the second must be
    // the position plus this 1000.
    t.tailleTraitee = 1000;
    QSignalSpy espion(&t, &ApplicateurMiseAJourThreadTraitement::SignalEnvoieProgression);
    ASSERT_EQ(Applique(t, "/dev/null", dossier.filePath("n"), dossier.filePath("patch")), 0);
    EXPECT_EQ(LisFichier(dossier.filePath("n")), QByteArray(c.taille, 'p'));
    ASSERT_EQ(espion.count(), c.attendus);
    // Starting at -1 lets the first position, 0, pass the strict comparison below.
    int precedent = -1;
    for (int i = 0; i < espion.count(); ++i)
    {
        const int position = espion.at(i).at(0).toInt();
        EXPECT_EQ(espion.at(i).at(1).toInt(), position + 1000) << "overall position";
        EXPECT_GT(position, precedent);
        EXPECT_LT(position, c.taille);
        // Up to 10000 bytes at most one signal is expected, so there is no pair to compare. Above
        // that, two signals may not share a fiftieth: with 10001 one-byte triples, position 200 is
        // still in fiftieth 0 and 201 opens fiftieth 1.
        if (i > 0 && c.taille > 10000)
        {
            EXPECT_GT(int64_t(position) * 50 / c.taille, int64_t(precedent) * 50 / c.taille)
                << "one per fiftieth";
        }
        precedent = position;
    }
    // The empty case has no signal, so reading the first one would go past the end of the spy's
    // list.
    if (c.attendus > 0)
    {
        EXPECT_EQ(espion.at(0).at(0).toInt(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Bspatch, BspatchProgression, testing::ValuesIn(kCas),
                         [](const testing::TestParamInfo<CasProgression>& info)
                         { return std::string(info.param.nom); });

TEST(BspatchAnnulation, AnnulationAvantLAppel)
{
    QTemporaryDir dossier;
    Ecris(dossier.filePath("patch"), PatchEnTriples(5000, 3));
    Ecris(dossier.filePath("existant"), "avant");
    ApplicateurMiseAJourThreadTraitement t(nullptr, nullptr);
    t.PriseAnnuleMiseAJour();
    EXPECT_TRUE(t.annulationDemandee.load());
    EXPECT_EQ(Applique(t, "/dev/null", dossier.filePath("n"), dossier.filePath("patch")), 0);
    EXPECT_FALSE(Existe(dossier.filePath("n")));
    // No new cancel is requested here, so the request must outlast the first run. The code is 0
    // for a cancelled run too, which is why the file contents are checked as well.
    EXPECT_EQ(Applique(t, "/dev/null", dossier.filePath("existant"), dossier.filePath("patch")), 0);
    EXPECT_EQ(LisFichier(dossier.filePath("existant")), QByteArray("avant"));
}

// A cancel that arrives during the patch takes effect at the next control triple.
TEST(BspatchAnnulation, AnnulationPendantLePatch)
{
    QTemporaryDir dossier;
    Ecris(dossier.filePath("patch"), PatchEnTriples(40000, 400));
    ApplicateurMiseAJourThreadTraitement t(nullptr, nullptr);
    int signaux = 0;
    // A direct connection runs the lambda inside the emit, so the cancel is set before the patcher
    // goes on. Triples are 100 bytes and a fiftieth is 800: the signal at 20000 is the 26th, and
    // the cancel is seen at 20100, before 20800 could give another.
    QObject::connect(
        &t, &ApplicateurMiseAJourThreadTraitement::SignalEnvoieProgression, &t,
        [&](int position, int)
        {
            ++signaux;
            if (position >= 20000)
                t.PriseAnnuleMiseAJour();
        },
        Qt::DirectConnection);
    EXPECT_EQ(Applique(t, "/dev/null", dossier.filePath("n"), dossier.filePath("patch")), 0);
    EXPECT_EQ(signaux, 26); // fiftieths 0 to 25, then the cancel is seen
    EXPECT_FALSE(Existe(dossier.filePath("n")));
}

} // namespace
