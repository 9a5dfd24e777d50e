// Differ and patcher on a pair of about 32 MB of executable-like data, and the suffix sort on
// runs of one byte and on periodic data (2, 4 and 8 MB, to show how it grows).
//
// Counters: Mo, the new file's MiB per second; pic_Mio, the peak resident memory of the step
// (the high-water mark is reset before each step); for the differ that peak over
// 17 x old + 2 x new; for the suffix sort the wall time per byte.
// BENCH_BSDIFF_MO sets the size of the pair in MiB (32 by default).

#include "app/application/ApplicateurMiseAJourThreadTraitement.h"
#include "app/bsdiff/RoutinesBsdiff.h"

#include "tests/outil/DonneesEssai.h"
#include "bench/PicMemoire.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace
{

void EcrisFichier(const std::string& chemin, const std::vector<unsigned char>& d)
{
    FILE* f = std::fopen(chemin.c_str(), "wb");
    if (!f || std::fwrite(d.data(), 1, d.size(), f) != d.size() || std::fclose(f) != 0)
    {
        std::perror(chemin.c_str());
        std::exit(1);
    }
}

struct Paire
{
    std::string dossier, ancien, nouveau, patch, resultat;
    int64_t tailleAncien = 0, tailleNouveau = 0;

    Paire()
    {
        char modele[] = "/tmp/bench_bsdiff_XXXXXX";
        if (!mkdtemp(modele))
        {
            std::perror("mkdtemp");
            std::exit(1);
        }
        dossier = modele;
        ancien = dossier + "/ancien";
        nouveau = dossier + "/nouveau";
        patch = dossier + "/patch";
        resultat = dossier + "/resultat";

        const char* mo = std::getenv("BENCH_BSDIFF_MO");
        const size_t taille = static_cast<size_t>(mo ? std::atoi(mo) : 32) << 20;
        std::mt19937_64 alea(2026);
        std::vector<unsigned char> a = DonneesEssai::Executable(alea, taille);
        std::vector<unsigned char> n = a;
        // Scattered small edits (changed constants and call targets), a few inserted blocks.
        for (size_t i = 0; i < taille / 4096; ++i)
        {
            const size_t p = alea() % n.size();
            for (size_t k = p; k < p + 1 + alea() % 4 && k < n.size(); ++k)
                n[k] = static_cast<unsigned char>(n[k] + 1 + alea() % 200);
        }
        for (int i = 0; i < 8; ++i)
        {
            const std::vector<unsigned char> bloc = DonneesEssai::Executable(alea, 4096 + alea() % 65536);
            n.insert(n.begin() + static_cast<std::ptrdiff_t>(alea() % n.size()), bloc.begin(), bloc.end());
        }
        tailleAncien = static_cast<int64_t>(a.size());
        tailleNouveau = static_cast<int64_t>(n.size());
        EcrisFichier(ancien, a);
        EcrisFichier(nouveau, n);
    }

    ~Paire()
    {
        for (const std::string* f : {&ancien, &nouveau, &patch, &resultat})
            ::unlink(f->c_str());
        ::rmdir(dossier.c_str());
    }
};

Paire& LaPaire()
{
    static Paire p;
    return p;
}

// The argument vector of one call, over texts that it owns.
struct Arguments
{
    std::vector<std::string> textes;
    std::vector<char*> argv;

    explicit Arguments(std::vector<std::string> liste) : textes(std::move(liste))
    {
        for (std::string& texte : textes)
            argv.push_back(&texte[0]);
    }
};

// The new file's MiB per second and the step's peak memory; returns the peak in bytes.
double CompteDebitEtPic(benchmark::State& etat, const Paire& p)
{
    const double pic = static_cast<double>(PicMemoire::Octets());
    etat.counters["Mo"] = benchmark::Counter(static_cast<double>(p.tailleNouveau) / (1 << 20),
                                             benchmark::Counter::kIsIterationInvariantRate);
    etat.counters["pic_Mio"] = pic / (1 << 20);
    return pic;
}

void Differ(benchmark::State& etat)
{
    Paire& p = LaPaire();
    Arguments args({"bsdiff", p.ancien, p.nouveau, p.patch});
    PicMemoire::RemetAZero();
    for (auto _ : etat)
        benchmark::DoNotOptimize(RoutinesBsdiff::bsdiff_main(4, args.argv.data()));
    const double pic = CompteDebitEtPic(etat, p);
    etat.counters["pic/(17a+2n)"] = pic / (17.0 * p.tailleAncien + 2.0 * p.tailleNouveau);
    std::FILE* f = std::fopen(p.patch.c_str(), "rb");
    if (f)
    {
        std::fseek(f, 0, SEEK_END);
        etat.counters["patch_Kio"] = static_cast<double>(std::ftell(f)) / 1024;
        std::fclose(f);
    }
    etat.counters["ancien_Mio"] = static_cast<double>(p.tailleAncien) / (1 << 20);
    etat.counters["nouveau_Mio"] = static_cast<double>(p.tailleNouveau) / (1 << 20);
}

void Patcher(benchmark::State& etat)
{
    Paire& p = LaPaire();
    if (::access(p.patch.c_str(), F_OK) != 0) // run on its own: the differ has not made the patch
    {
        Arguments differ({"bsdiff", p.ancien, p.nouveau, p.patch});
        RoutinesBsdiff::bsdiff_main(4, differ.argv.data());
    }
    Arguments args({"bspatch", p.ancien, p.resultat, p.patch});
    ApplicateurMiseAJourThreadTraitement travailleur(nullptr, nullptr);
    PicMemoire::RemetAZero();
    int code = 0;
    for (auto _ : etat)
        code = travailleur.bspatch_main(4, args.argv.data());
    if (code != 0)
        etat.SkipWithError("the patcher failed");
    CompteDebitEtPic(etat, p);
}

void TriDesSuffixes(benchmark::State& etat, int genre)
{
    const int64_t n = etat.range(0) << 20;
    std::vector<unsigned char> d(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i)
        d[static_cast<size_t>(i)] = genre == 0 ? 0 : static_cast<unsigned char>("Scribane9"[i % 9]);
    std::vector<int64_t> I(static_cast<size_t>(n) + 1), V(static_cast<size_t>(n) + 1);
    double secondes = 0;
    for (auto _ : etat)
    {
        const auto debut = std::chrono::steady_clock::now();
        RoutinesBsdiff::qsufsort(I.data(), V.data(), d.data(), n);
        secondes += std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
    }
    // Per byte, so that O(n log n) shows as a slowly growing value.
    etat.counters["ns/octet"] =
        secondes * 1e9 / static_cast<double>(etat.iterations()) / static_cast<double>(n);
}

} // namespace

BENCHMARK(Differ)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(Patcher)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(TriDesSuffixes, zeros, 0)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(TriDesSuffixes, periodique, 1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// "--differ old new patch": one plain differ run, for timing from outside beside another differ.
int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--differ") == 0)
    {
        char nom[] = "bsdiff";
        argv[1] = nom;
        return RoutinesBsdiff::bsdiff_main(4, argv + 1);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
