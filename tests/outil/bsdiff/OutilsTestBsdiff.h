#pragma once

// Shared helpers of the differ and patcher tests: files, in-process runs, crafted patches.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

class ApplicateurMiseAJourThreadTraitement;

namespace TestBsdiff
{

void Ecris(const QString& chemin, const QByteArray& contenu);
bool Existe(const QString& chemin);

// A folder made below 'base' whose path is more than 400 bytes long.
QString DossierProfond(const QString& base);

// Runs the differ in-process (it returns only on success).
void Differe(const QString& ancien, const QString& nouveau, const QString& patch);

// Runs the patcher of the given worker, or of a fresh one.
int Applique(ApplicateurMiseAJourThreadTraitement& travailleur, const QString& ancien, const QString& nouveau,
             const QString& patch);
int Applique(const QString& ancien, const QString& nouveau, const QString& patch);

// 8-byte number of the patch format.
QByteArray Nombre(int64_t valeur);

// Decompresses one whole bzip2 stream; false when it is not one.
bool Decompresse(const QByteArray& flux, QByteArray& sortie);
QByteArray Compresse(const QByteArray& donnees);

struct Triple
{
    int64_t diff;
    int64_t extra;
    int64_t ajustement;
};

// A patch assembled from its parts; the header lengths match the compressed blocks.
QByteArray ConstruisPatch(const std::vector<Triple>& triples, const QByteArray& diff, const QByteArray& extra,
                          int64_t tailleNouveau);

// The parts of a patch, read back.
struct Decoupage
{
    bool valide = false;
    int64_t lgControle = 0, lgDiff = 0, tailleNouveau = 0;
    std::vector<Triple> triples;
    QByteArray diff, extra;
};
Decoupage Decoupe(const QByteArray& patch);

// Data that looks like machine code: short repeated opcodes, addresses, zero padding, strings.
QByteArray DonneesExecutable(std::mt19937_64& alea, int64_t taille);

// Small scattered edits (changed bytes, shifted addresses) and a few inserted blocks.
QByteArray Modifie(std::mt19937_64& alea, const QByteArray& ancien, int nbEdits, int nbInsertions);

} // namespace TestBsdiff
