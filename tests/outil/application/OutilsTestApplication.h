#pragma once

// Helpers of the apply road's tests: fixture trees written and read back whole, packages made by
// the tool's own generator, and the process-wide folders pointed into a test's temporary folder.

#include "app/paquet/ControleurMiseAJour.h"

#include <QByteArray>
#include <QFileDevice>
#include <QMap>
#include <QString>

#include <memory>

namespace OutilsTestApplication
{

// One entry of a tree: a file (its bytes and permissions), a folder (ending with "/" in its
// path), or a symbolic link (its target).
struct Entree
{
    enum Genre
    {
        kFichier,
        kDossier,
        kLien
    } genre = kFichier;
    QByteArray contenu; // a file's bytes, a link's target
    QFileDevice::Permissions permissions =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    bool operator==(Entree const& autre) const
    {
        return genre == autre.genre && contenu == autre.contenu &&
               (genre == kLien || permissions == autre.permissions);
    }
};
using Arbre = QMap<QString, Entree>;

Entree Fichier(QByteArray contenu, QFileDevice::Permissions permissions = {});
Entree Dossier();
Entree Lien(QByteArray cible);

// Writes the tree under `racine` (made when missing).
void EcrisArbre(QString const& racine, Arbre const& arbre);
// The tree under `racine`, links not followed.
Arbre LisArbre(QString const& racine);
// Differences as text, for a readable failure (empty when equal).
QString CompareArbres(Arbre const& attendu, Arbre const& obtenu);

// Runs the generator on the two trees (scripts: file paths, may be empty) and loads the package
// into `modele` as the container reader does. False with a message on failure.
bool GenerePaquet(QString const& dossierTravail, QString const& ancien, QString const& nouveau,
                  ControleurMiseAJour& modele, QString* message, QString const& scriptPre = QString(),
                  QString const& scriptPost = QString());

// The installed layout of a product under `base`: base/Scribane9/Application/Bin64/Scribane9
// (Bin32 as the build expects it) with the given tree beside it.
QString CheminExecutable(QString const& produit);

} // namespace OutilsTestApplication
