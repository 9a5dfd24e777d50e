// Generation of a package from two trees of a few hundred files (a few large changed binaries,
// many small changed and unchanged files), with Qt's global pool limited to 1 thread and then
// to the machine's core count. Reports wall time, process CPU time and the peak resident size
// of each run (the peak is reset before every run).
//
// With a few large binaries the wall time of the parallel run cannot fall below the patch of the
// largest one; a second pair of trees whose changed files all cost about the same shows how the
// pool itself scales.

#include "app/generation/GenerateurMiseAJour.h"
#include "app/paquet/ControleurMiseAJour.h"

#include "tests/outil/DonneesEssai.h"
#include "bench/PicMemoire.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

namespace
{

using DonneesEssai::Octets;

void Ecris(QString const& chemin, QByteArray const& octets)
{
    QDir().mkpath(QFileInfo(chemin).absolutePath());
    QFile fichier(chemin);
    if (fichier.open(QIODevice::WriteOnly))
        fichier.write(octets);
}

// Both trees and the job file, made once for the whole run.
struct Banc
{
    QTemporaryDir dossier;
    QString tache;
    int modifies = 0;

    explicit Banc(bool equilibre)
    {
        QString const base = dossier.path();
        qputenv("TMPDIR", base.toUtf8()); // the work folder goes here
        if (equilibre)
            RemplisEquilibre(base);
        else
            RemplisMelange(base);
        tache = base + "/tache.ini";
        Ecris(tache, QStringLiteral(
                         "[Source]\nRepertoire=%1/ancien\nVersion=9.0\n"
                         "[Destination]\nRepertoire=%1/nouveau\nVersion=9.1\n"
                         "[MAJ]\nDescription=banc\nDonnees=%1/paquet.donnees\nControle=%1/paquet.controle\n")
                         .arg(base)
                         .toUtf8());
    }

    // Changed files of one size, four per core: every task costs about the same.
    void RemplisEquilibre(QString const& base)
    {
        int const nombre = 4 * QThread::idealThreadCount();
        for (int i = 0; i < nombre; ++i)
        {
            QByteArray const ancien = Octets(128 << 10, 300 + unsigned(i));
            QByteArray nouveau = ancien;
            for (int j = 0; j < 10; ++j)
                nouveau.replace(j * 12000, 100, Octets(100, 3000 + unsigned(i * 100 + j)));
            QString const chemin = QStringLiteral("/Bin/f%1.bin").arg(i);
            Ecris(base + "/ancien" + chemin, ancien);
            Ecris(base + "/nouveau" + chemin, nouveau);
            ++modifies;
        }
    }

    void RemplisMelange(QString const& base)
    {
        for (int i = 0; i < 6; ++i)
        {
            QByteArray const ancien = Octets(1 << 20, 100 + unsigned(i));
            QByteArray nouveau = ancien;
            for (int j = 0; j < 40; ++j)
                nouveau.replace(j * 25000, 200, Octets(200, 1000 + unsigned(i * 100 + j)));
            nouveau.append(Octets(50000, 2000 + unsigned(i)));
            Ecris(base + QStringLiteral("/ancien/Bin64/gros%1.bin").arg(i), ancien);
            Ecris(base + QStringLiteral("/nouveau/Bin64/gros%1.bin").arg(i), nouveau);
            ++modifies;
        }
        for (int i = 0; i < 400; ++i)
        {
            QString const chemin = QStringLiteral("/Donnees/d%1/f%2.txt").arg(i % 10).arg(i);
            QByteArray const ancien = Octets(4000 + i * 10, unsigned(i));
            QByteArray nouveau = ancien;
            if (i % 3 == 0)
            {
                nouveau.replace(100, 50, Octets(50, unsigned(5000 + i)));
                ++modifies;
            }
            Ecris(base + "/ancien" + chemin, ancien);
            Ecris(base + "/nouveau" + chemin, nouveau);
        }
    }
};

Banc& DonneBanc(bool equilibre = false)
{
    static Banc melange(false);
    static Banc equilibreBanc(true);
    return equilibre ? equilibreBanc : melange;
}

// The report and the progress lines would flood the benchmark's own output.
struct SortiesMuettes
{
    int sortie = ::dup(1), erreurs = ::dup(2);
    SortiesMuettes()
    {
        std::fflush(stdout);
        std::fflush(stderr);
        int const nul = ::open("/dev/null", O_WRONLY);
        ::dup2(nul, 1);
        ::dup2(nul, 2);
        ::close(nul);
    }
    ~SortiesMuettes()
    {
        std::fflush(stdout);
        std::fflush(stderr);
        ::dup2(sortie, 1);
        ::dup2(erreurs, 2);
        ::close(sortie);
        ::close(erreurs);
    }
};

void BM_Generation(benchmark::State& etat)
{
    Banc& banc = DonneBanc(etat.range(1) != 0);
    int const fils = int(etat.range(0)) > 0 ? int(etat.range(0)) : QThread::idealThreadCount();
    QThreadPool::globalInstance()->setMaxThreadCount(fils);
    int64_t pic = 0;
    int statut = 0;
    for (auto _ : etat)
    {
        ControleurMiseAJour::Instance().listeActions.clear();
        PicMemoire::RemetAZero();
        {
            SortiesMuettes muettes;
            GenerateurMiseAJour* generateur =
                GenerateurMiseAJour::CreeGenerateurMiseAJour(banc.tache, nullptr);
            generateur->LanceGeneration();
            statut |= QCoreApplication::exec();
        }
        pic = std::max(pic, PicMemoire::Octets());
    }
    if (statut != 0)
        etat.SkipWithError("generation failed");
    etat.counters["threads"] = fils;
    etat.counters["changed_files"] = banc.modifies;
    etat.counters["actions"] = double(ControleurMiseAJour::Instance().listeActions.size());
    etat.counters["peak_rss_MiB"] = double(pic) / (1 << 20);
}

// The set-up alone (job, work folder, both trees read with their CRC-32, pairing, filter): the
// share of a run that the pool's size does not change much.
void BM_MiseEnPlace(benchmark::State& etat)
{
    Banc& banc = DonneBanc(etat.range(0) != 0);
    QThreadPool::globalInstance()->setMaxThreadCount(QThread::idealThreadCount());
    for (auto _ : etat)
    {
        ControleurMiseAJour::Instance().listeActions.clear();
        SortiesMuettes muettes;
        benchmark::DoNotOptimize(GenerateurMiseAJour::CreeGenerateurMiseAJour(banc.tache, nullptr));
    }
}

// Pairing alone, on trees already in memory: one folder of 'range(0)' files on each side (every
// name found on both sides), the case where a search per name would cost the most; and the
// same files spread over folders 3 levels deep, where copying subtrees per level would.
void BM_Appariement(benchmark::State& etat)
{
    using namespace StructureDeFichiers;
    int const nombre = int(etat.range(0));
    bool const profond = etat.range(1) != 0;
    auto arbre = [&](char const* racine)
    {
        auto dossier = new Repertoire;
        dossier->repertoire = QStringLiteral("/");
        dossier->nom = QString::fromLatin1(racine) + "/";
        for (int i = 0; i < nombre; ++i)
        {
            Repertoire* parent = dossier;
            if (profond)
            {
                for (int niveau = 0; niveau < 3; ++niveau)
                {
                    QString const nom = QStringLiteral("d%1/").arg((i >> (4 * (2 - niveau))) % 16);
                    Repertoire* sous = nullptr;
                    for (Fichier* e : parent->contenu)
                        if (QString(e->nom) == nom)
                            sous = static_cast<Repertoire*>(e);
                    if (!sous)
                    {
                        sous = new Repertoire;
                        sous->repertoire = parent->DonneChemin();
                        sous->nom = nom;
                        parent->contenu.prepend(sous);
                    }
                    parent = sous;
                }
            }
            auto fichier = new Fichier;
            fichier->repertoire = parent->DonneChemin();
            fichier->nom = QStringLiteral("fichier-%1.dat").arg(i, 6, 10, QLatin1Char('0'));
            fichier->taille = i;
            parent->contenu.append(fichier);
        }
        return dossier;
    };
    Repertoire const* ancien = arbre("ancien");
    Repertoire const* nouveau = arbre("nouveau");
    std::size_t paires = 0;
    for (auto _ : etat)
    {
        // The pair owns its sides: pair copies, so that the trees stay for the next round.
        std::unique_ptr<PaireDeRepertoires> paire(
            CreePaireDeRepertoires(new Repertoire(*ancien), new Repertoire(*nouveau)));
        paires = std::size_t(DonneListeAplatie(paire.get()).size());
    }
    etat.counters["pairs"] = double(paires);
    delete ancien;
    delete nouveau;
}

BENCHMARK(BM_Appariement)
    ->ArgsProduct({{20000}, {0, 1}})
    ->ArgNames({"files", "deep"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

BENCHMARK(BM_MiseEnPlace)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("balanced")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Iterations(3);

BENCHMARK(BM_Generation)
    ->ArgsProduct({{1, 0}, {0, 1}})
    ->ArgNames({"threads(0=cores)", "balanced"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
