#pragma once

// Single-file services of the core library: existence, type and permission tests, removal,
// renaming and copying, folder contents, binary and RTF detection, and this platform's answers for
// file locks. Every routine answers through its result; nothing throws, and no routine loses a
// file it was not asked to remove.
//
// The free DetruisFichier and PeutLire have twins of the same signature in RoutinesFichier: never
// bring both into one scope.

#include "core/texte/UniChaine.h"

#include <list>

class UniChemin;

// File locks: this platform locks nothing.
bool EstVerrouillayFichier(UniChaine const& chemin);
void VerrouilleFichier(UniChaine const& chemin);
void DeverrouilleFichier(UniChaine const& chemin);
// Always true on this platform.
bool EstEnUtilisation(UniChaine const& chemin);
// Does nothing on this platform.
void DetruisFichierJoker(UniChaine const& dossier, UniChaine const& motif);
// Removes the file; `options` is not used on this platform.
bool DetruisFichier(UniChaine const& chemin, unsigned int options = 0);
// Something exists at dossier + "/" + nom (at nom alone when dossier is empty).
bool FichierExiste(UniChaine const& nom, UniChaine const& dossier);
// Both paths name the same folder once cleaned (exact comparison).
bool CompareNomsRepertoires(UniChaine const& a, UniChaine const& b);
// The file opens read-only.
bool PeutLire(UniChaine const& chemin);
// The file holds at least one NUL byte.
bool EstBinaire(UniChaine const& chemin);
// The file begins with "{\rtf1".
bool EstRTF(UniChaine const& chemin);
// No default editor can be launched on this platform: always false. With `avertir`, an alert
// naming the file's extension is passed to the registered presenter.
bool LancerFichierEditeurParDefautDuSysteme(UniChaine const& chemin, bool avertir);

namespace RoutinesFichier
{
// Kinds of DonneContenuDossier, a bit set.
enum eGenresContenu
{
    kGenreDossiers = 1,
    kGenreFichiers = 2,
    kGenreAvecLiens = 4
};

bool DetruisFichier(UniChaine const& chemin, unsigned int options = 0);
// Something (file or folder) exists at the path.
bool FichierExiste(UniChaine const& chemin);
// The path is a file (links followed; with sansLiens a link answers false).
bool EstFichier(UniChaine const& chemin, bool sansLiens = false);
// The path is a folder (links followed; with sansLiens a link answers false).
bool EstDossier(UniChaine const& chemin, bool sansLiens = false);
// The process's user may run the file: "other" execute, or owner execute when the file belongs to
// the effective user. Group bits are not consulted.
bool PeutExecuter(UniChaine const& chemin);
// The same for writing the path, or creating it: the first existing ancestor answers.
bool PeutEcrire(UniChaine const& chemin);
bool PeutLire(UniChaine const& chemin);
bool RenommeFichier(UniChaine const& ancien, UniChaine const& nouveau);
// Copies one file. The copy is written beside the destination and put in its place in one rename,
// so a failure leaves the old destination as it was; a file is never copied onto itself.
bool CopieFichier(UniChemin const& source, UniChemin const& destination);
// Entries of the folder matching the ";"-separated patterns, of the kinds asked for ("." and ".."
// included with folders; hidden entries left out), as absolute paths or names.
std::list<UniChaine> DonneContenuDossier(UniChaine const& dossier, UniChaine const& filtres, int genres,
                                         bool cheminsAbsolus);
} // namespace RoutinesFichier
