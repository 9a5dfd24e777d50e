// Scenarios of the process log that need a process of their own:
//   pilote_services_journal boite <folder>        the black box's life cycle
//   pilote_services_journal boite-echec <folder>  creating the settings-driven black box fails
//   pilote_services_journal plein <folder>        every write fails (file-size limit of 0 bytes,
//                                                 which binds root too)
//   pilote_services_journal chiffres <folder>     the date and time of an entry under a system
//                                                 locale with digits of its own
// Exit 0 when every check held; each failed check is named on standard error.
#include "core/journal/BoiteNoire.h"
#include "tests/commun/OutilsTests.h"
#include "core/journal/Journal.h"
#include "core/reglages/PrefsGeneralesQt.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <sys/resource.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace
{

// When set, the next allocation of the program fails.
std::atomic<bool> gProchaineAllocationEchoue{false};

// Raised by Verifie; anything but zero becomes exit code 1 at the end of main.
int gEchecs = 0;

// Records a failure and carries on, so one run names every check that failed instead of stopping
// at the first.
void Verifie(bool condition, const char* quoi)
{
    if (!condition)
    {
        std::fprintf(stderr, "echec: %s\n", quoi);
        ++gEchecs;
    }
}

// Takes the shared box through two lives on demand, then a third driven by a setting. The same
// pointer must come back until DetruitBoiteNoire, which has to leave gJournal null so that the
// next PreteBoiteNoire makes a new, inactive box.
void Boite(QDir const& dossier)
{
    JournalAbs* premier = PreteBoiteNoire();
    Verifie(premier != nullptr, "boite pretee");
    Verifie(PreteBoiteNoire() == premier, "meme boite a chaque appel");
    auto* journal = dynamic_cast<Journal*>(premier);
    Verifie(journal && !journal->DonneEstActif(), "boite inactive");
    Verifie(!premier->AjouteEntree(UniChaine("rien")), "boite inactive: rien d'ecrit");
    DetruitBoiteNoire();
    Verifie(gJournal == nullptr, "boite detruite");
    JournalAbs* second = PreteBoiteNoire();
    Verifie(second != nullptr && dynamic_cast<Journal*>(second) &&
                !dynamic_cast<Journal*>(second)->DonneEstActif(),
            "nouvelle boite inactive");

    // The inactive box made just above still exists at this point, so InitBoiteNoireViaRegistres
    // has to put its own in that place: the next PreteBoiteNoire must hand out a box that writes.
    const QString reglages = dossier.filePath(QStringLiteral("reglages.conf"));
    const QString fichier = dossier.filePath(QStringLiteral("boite.txt"));
    PrefsGeneralesQt prefs(UniChaine(reglages), PrefsGeneralesQt::kPrefsGenModeDirect,
                           PrefsGeneralesQt::kPrefsGenAccesLectureEcriture);
    // Written before the box is created, so that the key is already in the settings file named in
    // the call below.
    Verifie(prefs.Mets(UniChaine("Journal/actif"), true), "reglage ecrit");
    Verifie(
        InitBoiteNoireViaRegistres(UniChemin(fichier), UniChaine(reglages), UniChaine("Journal/actif"), true),
        "boite par reglage creee");
    // With false as second argument the entry carries no date, which makes the expected content
    // exact: 5 letters plus CR LF, 7 bytes. It is read back while the box is still alive, so the
    // entry may not wait for its destruction.
    Verifie(PreteBoiteNoire()->AjouteEntree(UniChaine("ligne"), false, true), "boite ecrit");
    Verifie(LisFichier(fichier) == "ligne\r\n", "contenu de la boite");
    DetruitBoiteNoire();
}

void BoiteEchec(QDir const& dossier)
{
    const QString reglages = dossier.filePath(QStringLiteral("reglages.conf"));
    const QString fichier = dossier.filePath(QStringLiteral("boite.txt"));
    // Makes the ordinary box before the failure is armed; otherwise this call could use up the
    // failing allocation meant for InitBoiteNoireViaRegistres.
    PreteBoiteNoire();
    gProchaineAllocationEchoue = true;
    const bool cree =
        InitBoiteNoireViaRegistres(UniChemin(fichier), UniChaine(reglages), UniChaine("Journal/actif"), true);
    // Disarms the flag in case nothing allocated through operator new, so that the replacement box
    // below cannot be the one to fail.
    gProchaineAllocationEchoue = false;
    Verifie(!cree, "echec de creation signale");
    Verifie(gJournal == nullptr, "pas de boite apres l'echec");
    JournalAbs* remplacante = PreteBoiteNoire();
    Verifie(remplacante != nullptr && !dynamic_cast<Journal*>(remplacante)->DonneEstActif(),
            "boite inactive ensuite");
    Verifie(!QFile::exists(fichier), "aucun fichier");
}

void Plein(QDir const& dossier)
{
    const QString fichier = dossier.filePath(QStringLiteral("journal.txt"));
    {
        // The inner block closes the file, and so flushes its 8 bytes, before the limit is set; a
        // later flush would fail and leave nothing to compare with.
        QFile f(fichier);
        f.open(QIODevice::WriteOnly);
        f.write("ancien\r\n");
    }
    // The default action of SIGXFSZ ends the process. Once it is ignored, a write past the limit
    // returns an error that the journal can report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limite{};
    getrlimit(RLIMIT_FSIZE, &limite);
    // Lowers the soft limit and keeps the hard one as read. The limit concerns regular files, so
    // messages sent to a terminal or a pipe still get out.
    limite.rlim_cur = 0;
    Verifie(setrlimit(RLIMIT_FSIZE, &limite) == 0, "limite posee");

    Journal j(UniChaine(fichier), true);
    Verifie(!j.AjouteEntree(UniChaine("a"), false, true), "AjouteEntree sans date");
    Verifie(!j.AjouteEntree(UniChaine("b"), true, true), "AjouteEntree avec date");
    Verifie(!j.AjouteEntreeEtFiltre(false, UniChaine("c")), "AjouteEntreeEtFiltre");
    Verifie(!j.AjouteEntreeAuDebut(UniChaine("d")), "AjouteEntreeAuDebut");
    Verifie(LisFichier(fichier) == "ancien\r\n", "ancien contenu intact");
    // Hidden files are listed too, since a temporary file may have a name starting with a dot. The
    // folder given must be empty at the start for this comparison to hold.
    const QStringList restes = dossier.entryList(QDir::Files | QDir::Hidden);
    Verifie(restes == QStringList{QStringLiteral("journal.txt")}, "aucun fichier temporaire laisse");
}

void Chiffres(QDir const& dossier)
{
    // Read by Qt when the system locale is first needed, which is not yet.
    setenv("LC_ALL", "ar_EG.UTF-8", 1);
    const QString fichier = dossier.filePath(QStringLiteral("journal.txt"));
    {
        // The journal is destroyed at the end of this block, before its file is read.
        Journal j(UniChaine(fichier), true);
        Verifie(j.AjouteEntree(UniChaine("x"), true, true), "entree ecrite");
    }
    const QByteArray octets = LisFichier(fichier);
    // Latin-1 decoding gives one character per byte, so a digit that takes several bytes in UTF-8
    // cannot match [0-9]. The whole entry is 27 bytes: 10 for the date, 12 for the time with
    // milliseconds, two tabs, the "x" and CR LF.
    Verifie(QRegularExpression(
                QStringLiteral("^[0-9]{4}/[0-9]{2}/[0-9]{2}\\t[0-9]{2}:[0-9]{2}:[0-9]{2}:[0-9]{3}\\tx\r\n$"))
                .match(QString::fromLatin1(octets))
                .hasMatch(),
            "date et heure en chiffres ASCII");
}

} // namespace

// Replaces the global allocator of the whole program, which lets BoiteEchec make one allocation
// fail inside the code it calls. The default array form goes through this one as well.
void* operator new(std::size_t n)
{
    // Reads and clears the flag in one atomic step, so exactly one allocation fails even if
    // several threads allocate.
    if (gProchaineAllocationEchoue.exchange(false))
        throw std::bad_alloc();
    // malloc(0) may return null, which would look like exhausted memory; asking for 1 byte avoids
    // that.
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}

// Must stay paired with the operator new above: memory taken from malloc has to go back through
// free.
void operator delete(void* p) noexcept
{
    std::free(p);
}

// The compiler may call this sized form instead; free does not need the size.
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: %s boite|boite-echec|plein|chiffres <folder>\n", argv[0]);
        return 2;
    }
    const QDir dossier(QString::fromLocal8Bit(argv[2]));
    if (std::strcmp(argv[1], "boite") == 0)
        Boite(dossier);
    else if (std::strcmp(argv[1], "boite-echec") == 0)
        BoiteEchec(dossier);
    else if (std::strcmp(argv[1], "plein") == 0)
        Plein(dossier);
    else if (std::strcmp(argv[1], "chiffres") == 0)
        Chiffres(dossier);
    else
        return 2;
    return gEchecs == 0 ? 0 : 1;
}
