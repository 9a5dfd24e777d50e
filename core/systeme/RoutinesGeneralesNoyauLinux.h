#pragma once

// Linux services of the core library: clocks, facts about processes read under "/proc", external
// commands run as child processes (always with an argument list, never through a shell), the
// snapshot of the environment, command, browser and PDF viewer look-up, the distribution, and the
// memory figures of the running process. No routine throws: failures come back as false, an empty
// text or -1.

#include "core/texte/UniChaine.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <cstdint>

class UniChemin;

// Clocks -------------------------------------------------------------------------------------------

// Time since the first call, in units of 1/n second; counted from the start of the second in which
// the first call happened. n must be in 1..1,000,000; n <= 0 gives 0.
uint64_t DonneTempsAbsolu(int n);
// Time since its own first call, in units of ten seconds.
double DonneTempsAbsoluEnSec();
// User CPU time of the process in units of 1/n second.
int64_t DonneTempsProcessus(int n);
// User plus system CPU time of the calling thread in units of 1/n second (ticks counted as
// hundredths); -1 when the thread's "stat" file cannot be read.
int DonneTempsThread(int n);

// Process facts ------------------------------------------------------------------------------------

// The process runs with administrator rights (effective user id 0).
bool DonneEstAdministrateur();

// A field of "/proc/self/status" in bytes (the final ":" may be left out); -1 when not found.
int64_t DonneValeurFichierProcStatus(UniChaine nom);
int64_t DonneMemCentrale();    // "VmSize:"
int64_t DonneMemCentraleMax(); // "VmPeak:"

namespace RoutinesGeneralesNoyauLinux
{
// The environment as EnregistreEnv last recorded it (empty before).
extern QProcessEnvironment env;

// Processes ----------------------------------------------------------------------------------------

// Path of the executable of process `pid` (0: the calling process); empty when unreadable.
UniChaine DonneNomBinaire(int pid);
// The whole target of the symbolic link `lien`, as stored (a relative target stays relative);
// empty when `lien` is no readable link.
QByteArray LisLienSymbolique(QByteArray const& lien);
// Folder of the running executable.
UniChaine DonneDossierApplication();
// Id of the first process (in "/proc" order) whose program base name contains `nom`; -1 when none.
int DonneNoProcessus(UniChaine nom);
// The child `pid` has not changed state (a child that has ended is reaped by this call).
bool ProcessusFilsExisteToujours(int pid);
// The executable path of `pid` cannot be read.
bool ProcessusEstZombie(int pid);
// Prints the calling thread's call stack on standard output.
void AfficheTaPileDExecution();

// Commands and environment ------------------------------------------------------------------------

// Keeps a snapshot of the process environment in `env`.
void EnregistreEnv();
// Starts `programme` detached; with `restaurerEchelle`, first puts back the scale variables that
// start-up changed, from `env` (the change stays in this process).
bool ExecuteCommande(QString const& programme, QStringList const& arguments, bool restaurerEchelle);
// The program's standard output (UTF-8): a non-null text when it finished within `delaiMs`
// (-1: no limit), a null text when it could not start or did not finish in time (it is killed then).
QString ExecuteCommandeEtRetourneStdOut(QString const& programme, QStringList const& arguments, int delaiMs);
// "which" found the command, looked up with the search path extended by the system and KDE folders;
// its path goes to `*chemin` when given and found.
bool CommandeExiste(QString const& commande, QString* chemin = nullptr);
// One of the graphical root requesters is installed.
bool PossedeApplicationPourElever();
// A web browser, looked up once per process; empty when none.
QString DonneCheminFureteur();
// A PDF viewer; empty when none.
QString DonneCheminApplicationPDF();
// Starts "chmod ogu+w -- chemin" without waiting; the child's id, -1 when none was started.
int ajouteDroitEcriture(UniChaine chemin);
// "/bin/ping -c 3 -- hote" exited normally with status 0.
bool Ping(UniChaine hote);
// Puts the calling process into the idle input/output class (through "ionice").
void ReduirePrioriteIO(int);
// Size of the file in bytes (low 32 bits); -1 when it cannot be examined.
int32_t ObtenirTailleFichier(UniChemin chemin);

// System facts -------------------------------------------------------------------------------------

// Distribution code: 0 none of the tested ones, 1 Fedora, 2 SUSE Linux Enterprise Desktop,
// 3 other SUSE, 4 Ubuntu, 6 Mandriva. `version` (may be null): major << 16 + minor.
unsigned int DonneDistributionLinux(unsigned int* version);
// Text of the first release file that exists (UTF-8 up to the first NUL; at most 1 MiB is read).
QString DonneContenuFichierEtcRelease();
// One entry per line of the first release file that exists (at most 1 MiB is read).
QStringList DonneContenuFichierEtcReleaseEnListe();
} // namespace RoutinesGeneralesNoyauLinux
