#pragma once

// Parsers of the texts that the Linux routines read under "/proc" and "/etc" and in the user's
// "user-dirs.dirs". They take the text, never the file, so that hostile or cut inputs are tested
// without touching the system. Every parser is bounded by the text it is given.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace RoutinesAnalyseTextesSysteme
{
// Leading decimal number of a "/proc" entry name; 0 when it has none or does not fit an int.
int NumeroEntreeProc(const char* nomEntree);

// Base name of the program a "/proc/<pid>/cmdline" text names: the bytes up to the first line feed,
// then before the first NUL (the program as started), then after the last "/".
QByteArray NomDeBaseLigneDeCommande(const QByteArray& ligneDeCommande);

// True when the base name of the program of that command line contains `nom` (exact bytes).
// An empty command line (kernel thread, ended process) never matches.
bool LigneDeCommandeCorrespond(const QByteArray& ligneDeCommande, const QByteArray& nom);

// Value in bytes of a field of "/proc/self/status" (the file gives kilobytes); -1 when absent.
// `champ` is the field name with its final ":".
int64_t ValeurChampStatus(const QByteArray& texte, const QByteArray& champ);

// User plus system clock ticks of a thread's "stat" text (fields 14 and 15); -1 when malformed.
int64_t TicksThreadDepuisStat(const QByteArray& texte);

// Reads the first 2,047 bytes at most of a release file into `*texte` (when not null); false when the
// file does not open.
using LecteurFichierRelease = std::function<bool(const char* chemin, QByteArray* texte)>;

// Distribution code (0 none, 1 Fedora, 2 SUSE Linux Enterprise Desktop, 3 other SUSE, 4 Ubuntu,
// 6 Mandriva) from the release files `lis` opens; `*version` (when not null) receives
// major << 16 + minor, and is left alone when no tested distribution is found.
uint32_t DistributionLinux(const LecteurFichierRelease& lis, uint32_t* version);

// One entry per line of a release file, the line cut into pieces of at most 1,023 bytes, each piece
// reduced to the text between its first "=" and the next one (or the end), without CR and LF.
QStringList ListeDepuisTexteRelease(const QByteArray& texte);

// The environment list with `extension` appended to the value of the entry named exactly PATH.
QStringList EnvironnementAvecCheminEtendu(QStringList environnement, const QString& extension);

// The desktop folder named by a "user-dirs.dirs" text ("$HOME" at its start replaced by `home`);
// a null text when the file names none.
QString DossierBureauDepuisUserDirs(const QString& texte, const QString& home);
} // namespace RoutinesAnalyseTextesSysteme
