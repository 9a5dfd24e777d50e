#pragma once

// The core library's byte streams: interfaces only. The memory buffer (TamponMemoire) and the
// file stream (Fichier) implement them; the string converters and the variable-length records
// read and write through them without knowing which is behind.

#include <cstdint>

namespace vqz
{

class TamponMemoire;

class Flux
{
public:
    virtual ~Flux() = default;
    // No byte is left to read.
    virtual bool EstALaFin() = 0;
    virtual std::uint64_t DonnePosition() = 0;
};

class FluxEntree : public virtual Flux
{
public:
    ~FluxEntree() override = default;
    bool EstALaFin() override = 0;
    std::uint64_t DonnePosition() override = 0;
    // The next byte; only when EstALaFin() is false.
    virtual unsigned char Donne() = 0;
    // Up to count bytes into buffer; the number read.
    virtual unsigned long Donne(unsigned long count, unsigned char* buffer) = 0;
    virtual void PositionneAuDebut() = 0;
    virtual void Positionne(unsigned long position) = 0;
    virtual void PositionneALaFin() = 0;
};

class FluxSortie : public virtual Flux
{
public:
    ~FluxSortie() override = default;
    bool EstALaFin() override = 0;
    std::uint64_t DonnePosition() override = 0;
    virtual void Mets(unsigned char octet) = 0;
    // Writes count bytes; the number written.
    virtual unsigned long Mets(unsigned char const* octets, unsigned long count) = 0;
};

// An input whose bytes all sit in memory, so that readers may look at them in place.
class FluxEntreeMemoire : public virtual FluxEntree
{
public:
    ~FluxEntreeMemoire() override = default;
    // The bytes at the position, then the position moves on by n (not checked).
    virtual unsigned char* PtrEtAvance(unsigned long n) = 0;
    virtual unsigned char* Ptr() = 0;
    virtual std::uint64_t Taille() const = 0;
    // A new reader over the same bytes, which it does not own (the caller deletes it).
    virtual TamponMemoire* TamponEnPretantDonnees() = 0;
};

} // namespace vqz
