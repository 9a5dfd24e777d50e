// The apply worker on a product of about 200 MB (a few large changed executables, many small
// files, some new and deleted ones), beside the same work done the plain way: "cp -R" of the
// product, then Debian's bspatch on each changed or new file, in the same run.
//
// The third line adds to the plain way what the worker does besides: the flush of the copy and
// the removal of the old product (which, on a disk that has just written it, is mostly I/O wait).
//
// Counters: pic_Mio, the peak resident memory of the step (the worker: this process's high-water
// mark, reset before the step; the baseline: the largest bspatch child); grand_Mio, the largest
// changed file. BENCH_APPLICATION_MO sets the size of each large executable in MiB (24 by
// default). The patches are made once with Debian's bsdiff. Everything lives in one temporary
// folder, removed at the end; the scratch folder and the menus' commands are kept inside it.

#include "app/application/ApplicateurMiseAJourThreadTraitement.h"
#include "app/application/ApplicateurMiseAJourThreadTraitement_p.h"
#include "app/application/TraitementsCommun.h"
#include "app/paquet/ControleurMiseAJour.h"
#include "core/systeme/Crc32.h"

#include "bench/PicMemoire.h"
#include "tests/outil/DonneesEssai.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

using Action = ControleurMiseAJour::Action;

void Ecris(QString const& chemin, QByteArray const& octets)
{
    QDir().mkpath(QFileInfo(chemin).absolutePath());
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly) || f.write(octets) != octets.size())
    {
        std::perror(qPrintable(chemin));
        std::exit(1);
    }
}

QByteArray Lis(QString const& chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

uint32_t Crc(QByteArray const& o)
{
    return uint32_t(crc32(0, reinterpret_cast<unsigned char const*>(o.constData()), unsigned(o.size())));
}

// Runs a program and waits; its own peak resident size (bytes) through wait4.
int Execute(std::vector<std::string> arguments, long* picOctets = nullptr)
{
    std::vector<char*> argv;
    for (std::string& a : arguments)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0)
    {
        execv(argv[0], argv.data());
        _exit(127);
    }
    int statut = -1;
    rusage usage{};
    wait4(pid, &statut, 0, &usage);
    if (picOctets)
        *picOctets = usage.ru_maxrss * 1024;
    return statut;
}

struct Banc
{
    QTemporaryDir base;
    QString ancien, fauxOutils;
    ControleurMiseAJour modele;
    std::vector<std::pair<QString, QString>> patches; // relative path, patch file (baseline)
    int64_t plusGrand = 0;

    Banc()
    {
        ancien = base.path() + "/ancien/Scribane9";
        const QString nouveau = base.path() + "/nouveau/Scribane9";
        const QString dossierPatches = base.path() + "/patches";
        QDir().mkpath(dossierPatches);
        const char* mo = std::getenv("BENCH_APPLICATION_MO");
        const int64_t grand = int64_t(mo ? std::atoi(mo) : 24) << 20;
        std::mt19937_64 alea(42);

        struct Paire
        {
            QString chemin;
            QByteArray avant, apres;
            bool nouveau;
        };
        std::vector<Paire> changes;
        // Three large executables, each with scattered edits and an inserted block.
        for (int i = 0; i < 3; ++i)
        {
            const std::vector<unsigned char> e = DonneesEssai::Executable(alea, size_t(grand));
            QByteArray avant(reinterpret_cast<const char*>(e.data()), int(e.size()));
            QByteArray apres = avant;
            for (int k = 0; k < 200; ++k)
            {
                const int pos = int(alea() % uint64_t(apres.size() - 64));
                apres.replace(pos, 16, DonneesEssai::Octets(16, unsigned(alea())));
            }
            apres.insert(apres.size() / 3, DonneesEssai::Octets(100000, 7));
            const QString chemin = QStringLiteral("Application/Bin64/module%1").arg(i);
            Ecris(ancien + "/" + chemin, avant);
            Ecris(nouveau + "/" + chemin, apres);
            changes.push_back({chemin, avant, apres, false});
            plusGrand = std::max<int64_t>(plusGrand, apres.size());
        }
        // Many small files, about 130 MB: most unchanged, some changed, some new, some deleted.
        for (int i = 0; i < 4000; ++i)
        {
            const QString chemin = QStringLiteral("Donnees/D%1/f%2.dat").arg(i % 40).arg(i);
            const QByteArray contenu = DonneesEssai::Octets(16000 + int(alea() % 32000), unsigned(i));
            Ecris(ancien + "/" + chemin, contenu);
            if (i % 200 == 0)
                continue; // deleted
            if (i % 40 == 1)
            {
                QByteArray apres = contenu;
                apres.replace(100, 50, DonneesEssai::Octets(50, unsigned(i + 1)));
                Ecris(nouveau + "/" + chemin, apres);
                changes.push_back({chemin, contenu, apres, false});
            }
            else
                Ecris(nouveau + "/" + chemin, contenu);
        }
        for (int i = 0; i < 50; ++i)
        {
            const QString chemin = QStringLiteral("Nouveau/n%1.dat").arg(i);
            const QByteArray contenu = DonneesEssai::Octets(20000, unsigned(9000 + i));
            Ecris(nouveau + "/" + chemin, contenu);
            changes.push_back({chemin, QByteArray(), contenu, true});
        }
        // Debian's bsdiff cannot start from an empty file: one zero byte adds nothing to any byte,
        // so its patches rebuild the same new files from "/dev/null".
        Ecris(dossierPatches + "/vide", QByteArray(1, '\0'));

        // Patches from Debian's bsdiff, a few at a time.
        std::vector<QProcess*> enCours;
        for (size_t i = 0; i < changes.size(); ++i)
        {
            Paire const& p = changes[i];
            const QString patch = dossierPatches + QStringLiteral("/p%1").arg(i);
            auto* processus = new QProcess;
            processus->start("/usr/bin/bsdiff",
                             {p.nouveau ? dossierPatches + "/vide" : ancien + "/" + p.chemin,
                              nouveau + "/" + p.chemin, patch});
            enCours.push_back(processus);
            if (enCours.size() == 8 || i + 1 == changes.size())
            {
                for (QProcess* q : enCours)
                {
                    q->waitForFinished(-1);
                    delete q;
                }
                enCours.clear();
            }
        }
        QByteArray donnees;
        for (int i = 0; i < 4000; i += 200)
        {
            Action a;
            a.type = Action::kDetruitFichier;
            a.chemin = QStringLiteral("Donnees/D%1/f%2.dat").arg(i % 40).arg(i);
            modele.listeActions.push_back(a);
        }
        for (size_t i = 0; i < changes.size(); ++i)
        {
            Paire const& p = changes[i];
            const QString patch = dossierPatches + QStringLiteral("/p%1").arg(i);
            const QByteArray octets = Lis(patch);
            Action a;
            a.type = p.nouveau ? Action::kCreeFichier : Action::kDifference;
            a.chemin = p.chemin;
            a.permissions = p.nouveau ? 0x6644 : 0;
            a.position = donnees.size();
            a.longueur = octets.size();
            a.tailleAvant = p.avant.size();
            a.crcAvant = Crc(p.avant);
            a.tailleApres = p.apres.size();
            a.crcApres = Crc(p.apres);
            donnees += octets;
            modele.listeActions.push_back(a);
            patches.emplace_back(p.chemin, patch);
        }
        modele.tamponDonnees.reset(new char[size_t(donnees.size())]);
        std::memcpy(modele.tamponDonnees.get(), donnees.constData(), size_t(donnees.size()));

        // Harmless stand-ins for the desktop commands the menu step looks for.
        fauxOutils = base.path() + "/outils";
        for (const char* nom : {"xdg-icon-resource", "xdg-desktop-menu"})
        {
            Ecris(fauxOutils + "/" + nom, "#!/bin/sh\nexit 0\n");
            QFile::setPermissions(fauxOutils + "/" + nom,
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", QFile::encodeName(fauxOutils) + ":" + qgetenv("PATH"));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(base.path() + "/xdg"));
        QDir().mkpath(base.path() + "/vartmp");
        ApplicateurPrive::RacineVarTmp() = QFile::encodeName(base.path() + "/vartmp/");
    }

    // A fresh installed product (not timed).
    QString Installe(QString const& ou)
    {
        Execute({"/bin/rm", "-rf", ou.toStdString()});
        QDir().mkpath(QFileInfo(ou).absolutePath());
        Execute({"/bin/cp", "-R", ancien.toStdString(), ou.toStdString()});
        Execute({"/bin/sync"});
        return ou;
    }
};

Banc& LeBanc()
{
    static int argc = 1;
    static char nom[] = "bench_application";
    static char* argv[] = {nom, nullptr};
    static QCoreApplication application(argc, argv);
    static Banc banc;
    return banc;
}

void Travailleur(benchmark::State& etat)
{
    Banc& banc = LeBanc();
    long pic = 0;
    for (auto _ : etat)
    {
        const QString produit = banc.Installe(banc.base.path() + "/opt/Velbor/Scribane9");
        TraitementsCommun* const dossiers = TraitementsCommun::Instance();
        dossiers->repertoireScribane = produit;
        dossiers->CalculeLesRepertoires();
        PicMemoire::RemetAZero();
        const int64_t avant = PicMemoire::Octets();
        QElapsedTimer minuterie;
        minuterie.start();
        ApplicateurMiseAJourThreadTraitement travailleur(&banc.modele, nullptr);
        travailleur.start();
        travailleur.wait();
        etat.SetIterationTime(double(minuterie.nsecsElapsed()) / 1e9);
        pic = long(PicMemoire::Octets() - avant);
        if (travailleur.codeSortie != 0)
        {
            etat.SkipWithError(qPrintable(QString(travailleur.messageEchec)));
            break;
        }
    }
    etat.counters["pic_Mio"] = double(pic) / (1 << 20);
    etat.counters["grand_Mio"] = double(banc.plusGrand) / (1 << 20);
}

// The plain way; with `complet`, also what the worker does besides: the copy flushed to disk and
// the old product removed (the worker's backup).
void Reference(benchmark::State& etat, bool complet)
{
    Banc& banc = LeBanc();
    long pic = 0;
    for (auto _ : etat)
    {
        const QString source = banc.Installe(banc.base.path() + "/reference/Scribane9");
        const QString copie = banc.base.path() + "/reference/Copie";
        Execute({"/bin/rm", "-rf", copie.toStdString()});
        QElapsedTimer minuterie;
        minuterie.start();
        Execute({"/bin/cp", "-R", source.toStdString(), copie.toStdString()});
        for (auto const& [chemin, patch] : banc.patches)
        {
            const std::string fichier = (copie + "/" + chemin).toStdString();
            const std::string vieux = QFileInfo::exists(copie + "/" + chemin)
                                          ? fichier
                                          : (banc.base.path() + "/patches/vide").toStdString();
            QDir().mkpath(QFileInfo(copie + "/" + chemin).absolutePath());
            long picEtape = 0;
            Execute({"/usr/bin/bspatch", vieux, fichier, patch.toStdString()}, &picEtape);
            pic = std::max(pic, picEtape);
        }
        if (complet)
        {
            Execute({"/bin/sync", "-f", copie.toStdString()});
            Execute({"/bin/rm", "-rf", "--", source.toStdString()});
        }
        etat.SetIterationTime(double(minuterie.nsecsElapsed()) / 1e9);
    }
    etat.counters["pic_Mio"] = double(pic) / (1 << 20);
    etat.counters["grand_Mio"] = double(banc.plusGrand) / (1 << 20);
}

} // namespace

BENCHMARK(Travailleur)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Reference, CopiePuisBspatch, false)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Reference, AvecSynchroEtEffacement, true)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
