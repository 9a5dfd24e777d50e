// vqz::ChaineN against UniChaine on the same French text (search exact, tolerant and whole
// word, tolerant comparison, UTF-8 decoding), and RoutinesCRapides against the C library.

#include "core/texte/UniChaine.h"
#include "core/vqz/ChaineN.h"
#include "core/vqz/RoutinesCRapides.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// Deterministic French-like prose: accented words, ligatures, typographic apostrophes.
QString TexteFrancais(int unitesVoulues)
{
    // Split once, on plain spaces only: a typographic apostrophe is no separator, so "l’eau" stays
    // a single entry. SkipEmptyParts drops the empty piece left by a trailing space.
    static QStringList const mots =
        QString::fromUtf8("le la les un une des été hiver cœur sœur œuvre nœud curriculum vitæ l’eau d’abord "
                          "aujourd’hui qu’il où déjà très après être naïf Noël français château forêt île "
                          "hôpital garçon leçon élève élan côte coté cote — « » Montréal Québec Éléphant œil")
            .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString texte;
    // The loop may overrun the target by its last word and space. The longest entry has 11 units,
    // so a margin of 32 spares any reallocation.
    texte.reserve(unitesVoulues + 32);
    std::uint32_t graine = 12345;
    while (texte.size() < unitesVoulues)
    {
        // Unsigned arithmetic wraps modulo 2^32 by definition, so the sequence is the same on any
        // platform.
        graine = graine * 1103515245u + 12345u;
        // The low bits of such a generator repeat with short periods, hence the shift. First
        // round: the state becomes 3554416254, shifted 13884438, and modulo the 44 words that
        // gives 18, "où". The unsigned modulo keeps the index in range.
        texte += mots[static_cast<int>((graine >> 8) % static_cast<std::uint32_t>(mots.size()))];
        texte += QLatin1Char(' ');
    }
    // Cuts to the exact length, possibly in the middle of the last word.
    texte.truncate(unitesVoulues);
    return texte;
}

// Counted in UTF-16 units, so 2 MiB of text.
constexpr int kTailleTexte = 1024 * 1024;

QString const& Texte()
{
    // Added after the truncation so that it can't be cut. The leading space makes it a whole word,
    // and no entry of the word list matches it, even without accents or case: the first hit is the
    // last 8 of 1048585 units.
    static QString const texte = TexteFrancais(kTailleTexte) + QStringLiteral(" Zéphyrin");
    return texte;
}

vqz::ChaineN TexteN()
{
    // QString::utf16() points to 16-bit units, the width of char16_t. The pointer stays valid
    // because Texte() keeps its string in a static.
    return vqz::ChaineN(reinterpret_cast<const char16_t*>(Texte().utf16()),
                        static_cast<std::size_t>(Texte().size()), true);
}

vqz::ChaineN N(const char16_t* t)
{
    return vqz::ChaineN(t, true);
}

void Unites(benchmark::State& etat, std::int64_t unites)
{
    // Two bytes per UTF-16 unit. The product is made in 64 bits, as iterations times text size
    // soon exceeds 32.
    etat.SetBytesProcessed(static_cast<std::int64_t>(etat.iterations()) * unites * 2);
}

// The searched word stands at the very end: each search walks the whole text.
void BM_ChaineN_Recherche(benchmark::State& etat)
{
    vqz::ChaineN const texte = TexteN();
    // The argument is both the flag set and the choice of word: with 0 the exact spelling is
    // sought, otherwise an unaccented upper-case one that can match only through the tolerances.
    vqz::ChaineN const motif = N(etat.range(0) ? u"ZEPHYRIN" : u"Zéphyrin");
    auto const malgray = static_cast<vqz::ChaineN::Malgray>(etat.range(0));
    for (auto _ : etat)
    {
        std::uint64_t pos = 0;
        benchmark::DoNotOptimize(texte.Contient(motif, &pos, 0, malgray));
    }
    Unites(etat, static_cast<std::int64_t>(texte.Longueur()));
}
BENCHMARK(BM_ChaineN_Recherche)->Arg(0)->Arg(vqz::ChaineN::kMalgrayAccents | vqz::ChaineN::kMalgrayCasse);

void BM_UniChaine_Recherche(benchmark::State& etat)
{
    UniChaine const texte(Texte());
    // Same pairing of word and flags as in BM_ChaineN_Recherche, so that the two results compare
    // like with like.
    UniChaine const motif(QString::fromUtf8(etat.range(0) ? "ZEPHYRIN" : "Zéphyrin"));
    auto const malgray = static_cast<UniChaine::Malgray>(etat.range(0));
    for (auto _ : etat)
    {
        unsigned pos = 0;
        benchmark::DoNotOptimize(texte.Contient(motif, &pos, 0, malgray));
    }
    Unites(etat, texte.Longueur());
}
BENCHMARK(BM_UniChaine_Recherche)->Arg(0)->Arg(UniChaine::kMalgrayAccents | UniChaine::kMalgrayCasse);

void BM_ChaineN_MotEntier(benchmark::State& etat)
{
    vqz::ChaineN const texte = TexteN();
    vqz::ChaineN const motif = N(u"Zéphyrin");
    for (auto _ : etat)
    {
        std::uint64_t pos = 0;
        benchmark::DoNotOptimize(texte.ContientMotEntier(motif, &pos));
    }
    Unites(etat, static_cast<std::int64_t>(texte.Longueur()));
}
BENCHMARK(BM_ChaineN_MotEntier);

void BM_UniChaine_MotEntier(benchmark::State& etat)
{
    UniChaine const texte(Texte());
    UniChaine const motif(QString::fromUtf8("Zéphyrin"));
    for (auto _ : etat)
    {
        unsigned pos = 0;
        benchmark::DoNotOptimize(texte.ContientMotEntier(motif, &pos));
    }
    Unites(etat, texte.Longueur());
}
BENCHMARK(BM_UniChaine_MotEntier);

// Equal under the tolerances: the whole text is walked.
void BM_ChaineN_EgalTolerant(benchmark::State& etat)
{
    vqz::ChaineN const a = TexteN();
    // Folded before the timed loop, so only the comparison is measured. One side keeps its accents
    // and case, which makes the tolerances do real work.
    vqz::ChaineN const b = a.Majusculise().Desaccentue();
    auto const malgray = vqz::ChaineN::kMalgrayAccents | vqz::ChaineN::kMalgrayCasse;
    // A mismatch would let the comparison stop early and report a flattering rate. After
    // SkipWithError the timed loop doesn't run.
    if (!a.Egal(b, malgray))
        etat.SkipWithError("the texts should match");
    for (auto _ : etat)
        benchmark::DoNotOptimize(a.Egal(b, malgray));
    Unites(etat, static_cast<std::int64_t>(a.Longueur()));
}
BENCHMARK(BM_ChaineN_EgalTolerant);

void BM_UniChaine_EgalTolerant(benchmark::State& etat)
{
    // The folding is done by ChaineN here too, so both classes compare the same pair of texts.
    vqz::ChaineN const n = TexteN().Majusculise().Desaccentue();
    UniChaine const a(Texte());
    UniChaine const b(n);
    auto const malgray =
        static_cast<UniChaine::Malgray>(UniChaine::kMalgrayAccents | UniChaine::kMalgrayCasse);
    if (!a.Egal(b, malgray))
        etat.SkipWithError("the texts should match");
    for (auto _ : etat)
        benchmark::DoNotOptimize(a.Egal(b, malgray));
    Unites(etat, a.Longueur());
}
BENCHMARK(BM_UniChaine_EgalTolerant);

std::string const& OctetsUTF8()
{
    // Encoded once and shared by the two decoding benchmarks, which fetch it before their loops:
    // the encoding is never timed.
    static std::string const octets = Texte().toUtf8().toStdString();
    return octets;
}

void BM_ChaineN_DecodageUTF8(benchmark::State& etat)
{
    std::string const& o = OctetsUTF8();
    for (auto _ : etat)
    {
        // Built and destroyed in each round, so the time covers the object's whole life, not just
        // the decoding.
        vqz::ChaineN const t(o.data(), vqz::ChaineN::kCodageUTF8, o.size());
        benchmark::DoNotOptimize(t.Longueur());
    }
    // Counts the UTF-8 bytes read, not two bytes per unit as Unites does, so this rate isn't on
    // the same scale as those of the searches.
    etat.SetBytesProcessed(static_cast<std::int64_t>(etat.iterations()) *
                           static_cast<std::int64_t>(o.size()));
}
BENCHMARK(BM_ChaineN_DecodageUTF8);

void BM_UniChaine_DecodageUTF8(benchmark::State& etat)
{
    std::string const& o = OctetsUTF8();
    for (auto _ : etat)
    {
        UniChaine const t(o.data(), UniChaine::kCodageUTF8, static_cast<int>(o.size()));
        benchmark::DoNotOptimize(t.Longueur());
    }
    etat.SetBytesProcessed(static_cast<std::int64_t>(etat.iterations()) *
                           static_cast<std::int64_t>(o.size()));
}
BENCHMARK(BM_UniChaine_DecodageUTF8);

// RoutinesCRapides against the C library -----------------------------------------------------------

std::vector<int> const& Valeurs()
{
    static std::vector<int> const v = []
    {
        std::vector<int> r;
        std::uint32_t g = 7;
        // The 4096 is repeated in the SetItemsProcessed calls below; change them together or the
        // item rates become wrong.
        for (int i = 0; i < 4096; ++i)
        {
            g = g * 1103515245u + 12345u;
            // States of 2^31 and above become negative ints, so the conversions meet both signs
            // and mostly long numbers.
            r.push_back(static_cast<int>(g));
        }
        return r;
    }();
    return v;
}

void BM_mon_itoa(benchmark::State& etat)
{
    // The longest int, "-2147483648", takes 11 characters plus the terminating zero: exactly 12.
    char tampon[12];
    for (auto _ : etat)
        for (int v : Valeurs())
            benchmark::DoNotOptimize(vqz::mon_itoa(tampon, v));
    etat.SetItemsProcessed(static_cast<std::int64_t>(etat.iterations()) * 4096);
}
BENCHMARK(BM_mon_itoa);

void BM_snprintf_d(benchmark::State& etat)
{
    char tampon[12];
    for (auto _ : etat)
        for (int v : Valeurs())
            benchmark::DoNotOptimize(std::snprintf(tampon, sizeof tampon, "%d", v));
    etat.SetItemsProcessed(static_cast<std::int64_t>(etat.iterations()) * 4096);
}
BENCHMARK(BM_snprintf_d);

std::vector<std::string> const& Textes()
{
    static std::vector<std::string> const t = []
    {
        std::vector<std::string> r;
        // Written from ints, so parsing never meets a value out of range, for which std::atoi has
        // no defined result.
        for (int v : Valeurs())
            r.push_back(std::to_string(v));
        return r;
    }();
    return t;
}

void BM_mon_atoi(benchmark::State& etat)
{
    for (auto _ : etat)
        for (auto const& s : Textes())
            benchmark::DoNotOptimize(vqz::mon_atoi(s.c_str()));
    etat.SetItemsProcessed(static_cast<std::int64_t>(etat.iterations()) * 4096);
}
BENCHMARK(BM_mon_atoi);

void BM_atoi(benchmark::State& etat)
{
    for (auto _ : etat)
        for (auto const& s : Textes())
            benchmark::DoNotOptimize(std::atoi(s.c_str()));
    etat.SetItemsProcessed(static_cast<std::int64_t>(etat.iterations()) * 4096);
}
BENCHMARK(BM_atoi);

void BM_mon_strchr(benchmark::State& etat)
{
    // '#' occurs nowhere in the text, so the search runs to the zero that std::string keeps after
    // its last character. The cut at 65536 bytes may split a multi-byte character, which doesn't
    // matter to a byte search.
    std::string texte = OctetsUTF8().substr(0, 65536);
    for (auto _ : etat)
        benchmark::DoNotOptimize(vqz::mon_strchr(&texte[0], '#'));
    etat.SetBytesProcessed(static_cast<std::int64_t>(etat.iterations()) * 65536);
}
BENCHMARK(BM_mon_strchr);

void BM_strchr(benchmark::State& etat)
{
    std::string texte = OctetsUTF8().substr(0, 65536);
    // Same 65536 bytes and same absent character as for mon_strchr, so both walk to the
    // terminator.
    for (auto _ : etat)
        benchmark::DoNotOptimize(std::strchr(&texte[0], '#'));
    etat.SetBytesProcessed(static_cast<std::int64_t>(etat.iterations()) * 65536);
}
BENCHMARK(BM_strchr);

} // namespace

BENCHMARK_MAIN();
