// Throughput of UniChaine's comparisons and searches on a few megabytes of French-like text.

#include "core/texte/UniChaine.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace
{

// Deterministic French-like prose: accented words, ligatures, typographic apostrophes, dashes,
// no-break and thin spaces before punctuation, as the product's documents hold them.
QString TexteFrancais(int unitesVoulues)
{
    static QStringList const mots =
        QString::fromUtf8("le la les un une des été été hiver cœur sœur œuvre nœud Æsope curriculum vitæ "
                          "l’eau d’abord aujourd’hui qu’il où déjà très après être naïf Noël français "
                          "château forêt île hôpital garçon leçon élève élan côte coté cote — – « » "
                          "Montréal Québec MAJUSCULE Éléphant œil Œdipe ex æquo, texte; phrase: fin! ")
            .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    static QString const blancs = QString::fromUtf8(" \u00A0\u202F \u2009  ");
    QString texte;
    texte.reserve(unitesVoulues + 32);
    std::uint32_t graine = 12345;
    while (texte.size() < unitesVoulues)
    {
        graine = graine * 1103515245u + 12345u;
        texte += mots[static_cast<int>((graine >> 8) % static_cast<std::uint32_t>(mots.size()))];
        texte += blancs[static_cast<int>((graine >> 20) % static_cast<std::uint32_t>(blancs.size()))];
    }
    texte.truncate(unitesVoulues);
    return texte;
}

constexpr int kTailleTexte = 2 * 1024 * 1024; // units: 4 MB of UTF-16

QString const& Texte()
{
    static QString const texte = TexteFrancais(kTailleTexte);
    return texte;
}

// A variant of the text that the tolerances see as equal: same length, no accents, upper case,
// plain apostrophes, dashes and spaces (ligatures kept: they change the length).
QString const& Variante()
{
    static QString const variante = []
    {
        QString v = Texte();
        for (QChar& c : v)
        {
            switch (c.unicode())
            {
            case 0x2019:
                c = QLatin1Char('\'');
                break;
            case 0x2013:
            case 0x2014:
                c = QLatin1Char('-');
                break;
            case 0x00A0:
            case 0x202F:
            case 0x2009:
                c = QLatin1Char(' ');
                break;
            case 0x00E9:
                c = QLatin1Char('E');
                break;
            case 0x00E8:
                c = QLatin1Char('E');
                break;
            case 0x00E0:
                c = QLatin1Char('A');
                break;
            default:
                c = c.toUpper();
                break;
            }
        }
        return v;
    }();
    return variante;
}

// The text with its ligatures written as two letters.
QString const& SansLigatures()
{
    static QString const texte = QString(Texte())
                                     .replace(QChar(0x0153), QLatin1String("oe"))
                                     .replace(QChar(0x0152), QLatin1String("OE"))
                                     .replace(QChar(0x00E6), QLatin1String("ae"))
                                     .replace(QChar(0x00C6), QLatin1String("AE"));
    return texte;
}

void Octets(benchmark::State& etat, int unites)
{
    etat.SetBytesProcessed(static_cast<std::int64_t>(etat.iterations()) * unites * 2);
}

void BM_EgalExact(benchmark::State& etat)
{
    // Two texts with separate storage, so the comparison reads both.
    UniChaine const a(Texte());
    UniChaine const b(QString(Texte().constData(), Texte().size()));
    for (auto _ : etat)
        benchmark::DoNotOptimize(a.Egal(b));
    Octets(etat, a.Longueur());
}
BENCHMARK(BM_EgalExact);

void BM_EgalTolerant(benchmark::State& etat)
{
    auto const malgray = static_cast<UniChaine::Malgray>(etat.range(0));
    UniChaine const a(Texte());
    UniChaine const b(Variante());
    if (!a.Egal(b, malgray | UniChaine::kMalgrayCasse))
        etat.SkipWithError("the variant should match");
    for (auto _ : etat)
        benchmark::DoNotOptimize(a.Egal(b, malgray));
    Octets(etat, a.Longueur());
}
// Accents and case, then every tolerance but the ligatures (the texts are equal under them:
// the whole text is walked).
BENCHMARK(BM_EgalTolerant)
    ->Arg(UniChaine::kMalgrayAccents | UniChaine::kMalgrayCasse | UniChaine::kMalgrayTypographie)
    ->Arg(UniChaine::kMalgrayAccents | UniChaine::kMalgrayCasse | UniChaine::kMalgrayTypographie |
          UniChaine::kMalgrayEspaces);

void BM_EgalLigatures(benchmark::State& etat)
{
    UniChaine const a(Texte());
    UniChaine const b(SansLigatures());
    auto const malgray = UniChaine::kMalgrayLigatures | UniChaine::kMalgrayCasse;
    if (!a.Egal(b, malgray))
        etat.SkipWithError("the texts should match");
    for (auto _ : etat)
        benchmark::DoNotOptimize(a.Egal(b, malgray));
    Octets(etat, a.Longueur());
}
BENCHMARK(BM_EgalLigatures);

// Many short comparisons, as a sort or a word list makes them.
std::vector<UniChaine> const& Mots()
{
    static std::vector<UniChaine> const mots = []
    {
        std::vector<UniChaine> v;
        for (QString const& m : Texte().left(200000).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            v.emplace_back(m);
        return v;
    }();
    return mots;
}

void BM_MotsTolerants(benchmark::State& etat)
{
    auto const& mots = Mots();
    UniChaine const cherche(QString::fromUtf8("COEUR"));
    auto const malgray = UniChaine::kMalgrayLigatures | UniChaine::kMalgrayAccents | UniChaine::kMalgrayCasse;
    for (auto _ : etat)
    {
        int trouves = 0;
        for (UniChaine const& m : mots)
            trouves += m.Egal(cherche, malgray) ? 1 : 0;
        benchmark::DoNotOptimize(trouves);
    }
    etat.SetItemsProcessed(static_cast<std::int64_t>(etat.iterations()) *
                           static_cast<std::int64_t>(mots.size()));
}
BENCHMARK(BM_MotsTolerants);

void BM_MotsLocale(benchmark::State& etat)
{
    static bool const ouvert = []
    {
        UniChaine::InitialiseLocale(UniChaine(QStringLiteral("fr_CA")));
        return true;
    }();
    benchmark::DoNotOptimize(ouvert);
    auto const& mots = Mots();
    for (auto _ : etat)
    {
        int avant = 0;
        for (std::size_t i = 1; i < mots.size(); ++i)
            avant += mots[i - 1].CompareLocale(mots[i]) < 0 ? 1 : 0;
        benchmark::DoNotOptimize(avant);
    }
    etat.SetItemsProcessed(static_cast<std::int64_t>(etat.iterations()) *
                           static_cast<std::int64_t>(mots.size()));
}
BENCHMARK(BM_MotsLocale);

// Searches ------------------------------------------------------------------------------------

// The prose above with the sought words once, at its very end: every search reads it all.
UniChaine const& TexteDeRecherche()
{
    static UniChaine const texte(Texte() + QString::fromUtf8(" zéphyrs on"));
    return texte;
}

void BM_RechercheContientExact(benchmark::State& etat)
{
    UniChaine const& texte = TexteDeRecherche();
    UniChaine const motif("zéphyrs");
    for (auto _ : etat)
    {
        unsigned position = 0;
        benchmark::DoNotOptimize(texte.Contient(motif, &position, 0));
        benchmark::DoNotOptimize(position);
    }
    Octets(etat, texte.Longueur());
}
BENCHMARK(BM_RechercheContientExact);

void BM_RechercheContientTolerant(benchmark::State& etat)
{
    UniChaine const& texte = TexteDeRecherche();
    UniChaine const motif("ZEPHYRS");
    auto const malgray = static_cast<UniChaine::Malgray>(etat.range(0));
    for (auto _ : etat)
    {
        unsigned position = 0;
        benchmark::DoNotOptimize(texte.Contient(motif, &position, 0, malgray));
        benchmark::DoNotOptimize(position);
    }
    Octets(etat, texte.Longueur());
}
// Case alone (Qt's search), accents and case, every tolerance but the ligatures, then with them.
BENCHMARK(BM_RechercheContientTolerant)
    ->Arg(UniChaine::kMalgrayCasse)
    ->Arg(UniChaine::kMalgrayAccents | UniChaine::kMalgrayCasse)
    ->Arg(UniChaine::kMalgrayAccents | UniChaine::kMalgrayCasse | UniChaine::kMalgrayTypographie |
          UniChaine::kMalgrayEspaces)
    ->Arg(UniChaine::kMalgrayLigatures | UniChaine::kMalgrayAccents | UniChaine::kMalgrayCasse);

void BM_RechercheContientMotEntier(benchmark::State& etat)
{
    UniChaine const& texte = TexteDeRecherche();
    // Often inside longer words ("leçon", "garçon"), whole only at the end.
    UniChaine const mot("on");
    for (auto _ : etat)
    {
        unsigned position = 0;
        benchmark::DoNotOptimize(texte.ContientMotEntier(mot, &position, 0));
        benchmark::DoNotOptimize(position);
    }
    Octets(etat, texte.Longueur());
}
BENCHMARK(BM_RechercheContientMotEntier);

} // namespace

BENCHMARK_MAIN();
