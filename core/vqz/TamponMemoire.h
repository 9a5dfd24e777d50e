#pragma once

#include "core/vqz/Flux.h"

#include <cstdint>

class UniChaine;
class UniChemin;

namespace vqz
{

class ChaineN;

// A growable byte buffer that is both an input and an output stream.
//
// Writes keep one byte free at the position (position < capacite), for the zero that
// PreteOctets puts there. A buffer over borrowed bytes never writes into them: its first write
// or growth takes its own copy.
class TamponMemoire : public FluxEntreeMemoire, public FluxSortie
{
public:
    explicit TamponMemoire(unsigned long capacite);
    TamponMemoire(TamponMemoire const& autre);
    // Wraps taille bytes (a negative size gives an empty buffer); released only when
    // prendrePropriete is true (they must then come from new[]).
    TamponMemoire(char* octets, long taille, bool prendrePropriete);
    // The whole file, read as bytes through the file stream; empty when it cannot be read.
    explicit TamponMemoire(UniChemin const& chemin);
    TamponMemoire& operator=(TamponMemoire const& autre);
    ~TamponMemoire() override;

    // Reading ------------------------------------------------------------------------------------
    bool EstALaFin() override { return position >= taille; }
    std::uint64_t DonnePosition() override { return position; }
    unsigned char Donne() override { return donnees[position++]; }
    unsigned long Donne(unsigned long count, unsigned char* tampon) override;
    void PositionneAuDebut() override { MetsPosition(0); }
    void Positionne(unsigned long n) override { MetsPosition(n); }
    void PositionneALaFin() override { MetsPosition(taille); }
    unsigned char* PtrEtAvance(unsigned long n) override
    {
        unsigned char* p = donnees + position;
        position += n;
        return p;
    }
    unsigned char* Ptr() override { return donnees + position; }
    std::uint64_t Taille() const override { return taille; }
    TamponMemoire* TamponEnPretantDonnees() override;

    // Empties the buffer (position and size 0); the storage stays.
    virtual void Vide();
    // The bytes before the position, as a zero-terminated string (the zero is written at the
    // position). Valid until the next change of the buffer.
    virtual char const* PreteOctets() const;
    // The same in a new array (delete[] by the caller).
    virtual char* CopieOctets() const;
    virtual unsigned char const* PreteDonneesBrutes() const { return donnees; }
    // One line, without its CR, LF or CR LF, into a zero-terminated buffer of taille bytes; a
    // longer line comes in pieces. False at the end, and when taille leaves no room for a byte.
    virtual bool DonneLigne(char* tampon, long taille);
    // The same into another buffer, emptied first (no terminating zero).
    virtual bool DonneLigne(TamponMemoire& ligne);

    // Writing -------------------------------------------------------------------------------------
    void Mets(unsigned char octet) override;
    unsigned long Mets(unsigned char const* octets, unsigned long count) override;
    virtual unsigned long Mets(char const* octets, unsigned long count);

    TamponMemoire& operator<<(char const* texte);
    TamponMemoire& operator<<(int valeur);
    TamponMemoire& operator<<(unsigned valeur);
    TamponMemoire& operator<<(long long valeur);
    TamponMemoire& operator<<(unsigned long long valeur);
    // As a default standard stream writes them (six significant digits).
    TamponMemoire& operator<<(double valeur);
    TamponMemoire& operator<<(float valeur);

    bool operator==(TamponMemoire const& autre) const;
    bool operator!=(TamponMemoire const& autre) const { return !(*this == autre); }

    // The end of the readable bytes (not checked against the capacity).
    void MetsTaille(std::uint64_t n) { taille = n; }
    // Grows to exactly n bytes when smaller.
    void Reserve(std::uint64_t n);
    // New storage of n bytes holding the old ones; without argument, twice the capacity.
    void Agrandir(std::uint64_t n);
    void Agrandir();
    // Moves the position, growing the storage when it lies beyond; the size is unchanged.
    void MetsPosition(std::uint64_t n);

    // Compressed string records: the compressed size and the UTF-8 length as variable-length
    // integers, then the zlib stream of the text's UTF-8 form up to its first zero byte. The
    // writers return the stream position before the record. A record that cannot be written or
    // read back throws an int of value -1; a cut or invalid integer throws
    // vqz::exceptions::ErreurDeserialisation.
    static std::uint64_t CompresseChaine(FluxSortie& flux, UniChaine const& texte);
    static std::uint64_t CompresseChaine(FluxSortie& flux, ChaineN const& texte);
    static std::uint64_t CompresseUniChaine(FluxSortie& flux, UniChaine const& texte);
    static std::uint64_t CompresseChaineN(FluxSortie& flux, ChaineN const& texte);
    static void DecompresseChaine(FluxEntree& flux, UniChaine& texte);
    static void DecompresseChaine(FluxEntree& flux, ChaineN& texte);
    static UniChaine DecompresseUniChaine(FluxEntree& flux);
    static ChaineN DecompresseChaineN(FluxEntree& flux);

    std::uint64_t DonneCapacite() const { return capacite; }
    bool EstPrete() const { return donneesPretees; }

private:
    // Makes the storage writable and larger than n bytes (the capacity doubled as often as
    // needed); borrowed bytes are copied first.
    void AssurePlusQue(std::uint64_t n) const;
    // Hands the bytes of the line to ajoute (which answers false when it takes no more), then
    // consumes the line end.
    template <class Ajoute> void LisLigne(Ajoute ajoute);
    template <class T> TamponMemoire& EcrisNombre(T valeur, unsigned place, char* (*ecris)(char*, T));

    std::uint64_t position;
    std::uint64_t taille;
    // The storage may change inside the const lenders (copy of borrowed bytes, room for the zero).
    mutable std::uint64_t capacite;
    mutable unsigned char* donnees;
    mutable bool donneesPretees;
};

} // namespace vqz
