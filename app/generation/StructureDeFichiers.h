#pragma once

#include "core/texte/UniChaine.h"

#include <QList>
#include <QStringList>

#include <cstdint>

// Folder trees read into memory (size, permissions and CRC-32 of every file) and an old tree
// paired with a new one, entry by entry, by exact name.
namespace StructureDeFichiers
{

// One entry of a tree: a file, or the base of a folder.
class Fichier
{
public:
    Fichier() = default;
    Fichier(Fichier const&) = default;
    Fichier& operator=(Fichier const&) = delete;
    virtual ~Fichier() = default;

    // The folder that holds the entry, "/" separators, with a trailing "/".
    UniChaine repertoire;
    // A folder's name ends with "/"; a file's never does.
    UniChaine nom;
    // Qt's QFileDevice::Permission flags; unused for a folder.
    std::uint16_t permissions = 0;
    std::uint32_t crc = 0;
    std::int32_t taille = 0;
    std::uint64_t reserve = 0;

    UniChaine DonneChemin() const { return repertoire + nom; }
};

class Repertoire : public Fichier
{
public:
    Repertoire() = default;
    // Copies the whole subtree.
    Repertoire(Repertoire const& autre);
    ~Repertoire() override;

    // Files and folders, in listing order; owned.
    QList<Fichier*> contenu;
};

// An old entry and the new entry of the same name; either may be missing. Owns both.
class PaireDeFichiers
{
public:
    PaireDeFichiers(Fichier* ancien = nullptr, Fichier* nouveau = nullptr) : ancien(ancien), nouveau(nouveau)
    {
    }
    PaireDeFichiers(PaireDeFichiers const&) = delete;
    PaireDeFichiers& operator=(PaireDeFichiers const&) = delete;
    virtual ~PaireDeFichiers();

    Fichier* ancien;
    Fichier* nouveau;
};

// A pair of folders; owns its child pairs, in pairing order.
class PaireDeRepertoires : public PaireDeFichiers
{
public:
    using PaireDeFichiers::PaireDeFichiers;
    ~PaireDeRepertoires() override;

    QList<PaireDeFichiers*> paires;
};

// The tree at 'chemin', owned by the caller; none when the folder does not exist. A file that
// cannot be read, or of 2 GiB or more, still gets an entry (CRC-32 0), and a line in 'erreurs'.
Repertoire* CreeStructure(UniChaine const& chemin, QStringList* erreurs = nullptr);

// Reads both trees and pairs them; a tree that does not exist gives a missing side.
PaireDeRepertoires* CreePaireDeRepertoires(UniChaine const& ancien, UniChaine const& nouveau,
                                           QStringList* erreurs = nullptr);

// Pairs two folders (either may be none), by name; the result owns the two given folders as
// its sides and copies of their entries in its child pairs (a folder copied there without its
// contents: they are in its own child pairs).
PaireDeRepertoires* CreePaireDeRepertoires(Repertoire const* ancien, Repertoire const* nouveau);

// Every pair below the root, contents before their folder, each folder's pairs in pairing
// order. The pairs stay owned by the root.
QList<PaireDeFichiers*> DonneListeAplatie(PaireDeRepertoires const* racine);

} // namespace StructureDeFichiers
