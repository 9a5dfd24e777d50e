#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

#include <cstdint>

class ControleurMiseAJour;

// The six texts of the package container: the markers around the constants block and its keys.
extern const QString kDebutConstantes;
extern const QString kFinConstantes;
extern const QString kClePosDonnees;
extern const QString kCleLongDonnees;
extern const QString kCleMd5Donnees;
extern const QString kCleDecalage;

// Reader of the update package container: a text header whose constants block says where, past
// the next 1 KiB boundary, the payload (control file, then data file) lies.
namespace LecteurConteneur
{

// Where the blocks of a container lie, as offsets into its bytes.
struct Decoupage
{
    bool accepte = false;
    // Every constant of the block: texts for the keys beginning "MD5", integers otherwise.
    QMap<QString, QVariant> constantes;
    std::int64_t debutCharge = 0;      // the payload's offset in the file
    std::int32_t longueurCharge = 0;   // LONG_DONNEES
    std::int32_t longueurControle = 0; // C: the control file's length, its length field included
};

// Splits a container held in memory; never reads outside [octets, octets + taille). Refused:
// a missing key, a negative DECALAGE, POS_DONNEES or LONG_DONNEES, a payload that the bytes do
// not hold in full, a control length below 4 or above the payload.
Decoupage Decoupe(char const* octets, std::int64_t taille);

// Reads the container file at 'chemin' and hands its control and data blocks to the model.
// False when the path is not a regular file that can be read, when Decoupe refuses it or when the
// model refuses the blocks.
bool Lis(QString const& chemin, ControleurMiseAJour& modele);

} // namespace LecteurConteneur
