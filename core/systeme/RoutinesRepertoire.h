#pragma once

// Folder services of the core library: existence tests, trailing-separator handling, parent and
// last-component edits, the user's well-known folders, temporary names, recursive listings and
// sizes, and the recursive copy and erase of whole trees through "cp" and "rm" (each path one
// argument of its own, after "--", never through a shell). Nothing here throws.

#include "core/texte/UniChaine.h"

#include <QList>
#include <QStringList>

#include <cstdint>

namespace RoutinesRepertoire
{
// Something (file or folder) exists at the path.
bool RepertoireExiste(UniChaine chemin);
// The folder can be listed.
bool RepertoireLisible(UniChaine chemin);
// A non-empty path becomes the absolute path of its parent.
void EnleveNomFichierDuRepertoire(UniChaine& chemin);
// Removes the last component: /a/b/c/ gives /a/b, /a and abc give an empty text.
void EnleveDernierDossierRepertoire(UniChaine& chemin);
// nom = the last component.
void DonneNomDuFichier(UniChaine const& chemin, UniChaine& nom);
// Appends "/" unless already there (an empty path becomes "/").
void AjouteBackslashFinRepertoire(UniChaine& chemin);
// Removes one final "/".
void EnleveBackslashFinRepertoire(UniChaine& chemin);
// Duplicate separators, "." and ".." resolved, one final "/"; an empty path stays empty.
void NettoieRepertoire(UniChaine& chemin);
// Creates the folder and its missing parents (relative paths from the current folder); true only
// when a folder is there afterwards.
bool CreeRepertoire(UniChaine chemin);
// Removes the folder when empty; true when nothing exists at the path afterwards.
bool DetruisRepertoire(UniChaine chemin);
// "cp -R -H -- source destination"; true when it exits with 0. `details` is left unchanged.
bool CopieRecursivement(UniChaine source, UniChaine destination, UniChaine& details);
// "rm -rf -- dossier" when the folder exists, is not the root and its path ends with nomAttendu;
// true when nothing was to be erased or rm exits with 0.
bool EffaceRecursivement(UniChaine dossier, UniChaine nomAttendu);
// Total size in bytes of the files of the tree (links neither counted nor followed).
int64_t DonneTailleRepertoire(UniChaine dossier);
// Recursive listing, relative to the folder, with depth and count limits.
QList<UniChaine> ListeTousLesFichiers(UniChaine dossier, bool avecDossiers, int profondeur, int maximum,
                                      bool racinePermise, QStringList filtres);
QList<UniChaine> ListeTousLesFichiers(UniChaine dossier, bool avecDossiers, int profondeur, int maximum,
                                      bool racinePermise, UniChaine filtre);
// Recursive listing without limits; with avecLiens, linked folders are walked, each folder at most
// once along one walk path (a link cycle ends there).
QList<UniChaine> ListeTousLesFichiers(UniChaine dossier, bool avecDossiers, bool avecLiens, bool recursif,
                                      UniChaine filtre);

// The user's well-known folders ---------------------------------------------------------------------
UniChaine DonneDossierMesDocuments();
// Always empty on this platform.
UniChaine DonneDossierProgrammes(bool);
void DonneDossierInstallationOS(UniChaine& dossier);
UniChaine DonneDossierInstallationOS();
UniChaine DonneDossierTelechargement();
UniChaine DonneDossierBureauUtilisateur();
void DonneDossierUserAppData(UniChaine& dossier);
UniChaine DonneDossierUserAppDataVelborique();
void DonneDossierTemporaire(UniChaine& dossier);
// A new unique path in the temporary folder: prefixe, 32 hexadecimal digits, suffixe. No file is
// created.
void DonneNomFichierTemporaire(UniChaine& chemin, UniChaine const& prefixe, UniChaine const& suffixe);
// Appends the decimal digits of an unpredictable 32-bit number (no separator). Callers create the
// folder exclusively and try another name when it exists.
void DonneDossierAvecNomAleatoire(UniChaine& chemin);
} // namespace RoutinesRepertoire
