#pragma once

// The blocks behind vqz::ChaineN and the routines on which its operations are built.

#include "core/vqz/ChaineN.h"
#include "core/vqz/OperationUnique.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace vqz
{

// A text owned by its block; the units follow the header.
struct _StockageDyn
{
    std::uint64_t longueur;
    std::uint64_t capacite; // units, terminator included; always even
    std::atomic<std::int64_t> nbReferences;

    char16_t* Unites() { return reinterpret_cast<char16_t*>(this + 1); }
    const char16_t* Unites() const { return reinterpret_cast<const char16_t*>(this + 1); }
    // True when this was the last reference.
    bool EnleveReference() { return nbReferences.fetch_sub(1, std::memory_order_acq_rel) == 1; }
};

// A borrowed text, never written nor freed by the string.
struct _StockageStatique
{
    std::uint64_t longueur;
    std::atomic<std::int64_t> nbReferences;
    const char16_t* texte;

    bool EnleveReference() { return nbReferences.fetch_sub(1, std::memory_order_acq_rel) == 1; }
};

// The most units a block may hold: its allocation (header, units and two spare units) stays
// within what an object can measure. Even, as every capacity is.
constexpr std::uint64_t kCapaciteMaximale =
    ((static_cast<std::uint64_t>(PTRDIFF_MAX) - sizeof(_StockageDyn)) / sizeof(char16_t) - 4) &
    ~std::uint64_t(1);
// Room for longueur + ajout units and a terminator; MemoireInsuffisante beyond the maximum (a
// sum that would wrap around included).
std::uint64_t PlacePour(std::uint64_t longueur, std::uint64_t ajout);

inline bool EstStatique(std::uintptr_t s)
{
    return (s & 1u) != 0;
}
inline _StockageDyn* BlocDyn(std::uintptr_t s)
{
    return reinterpret_cast<_StockageDyn*>(s);
}
inline _StockageStatique* BlocStatique(std::uintptr_t s)
{
    return reinterpret_cast<_StockageStatique*>(s - 1);
}

// Number of units before the first 0 unit.
std::uint64_t _Lg(const char16_t* texte);
// Copies n units to destination + position, right also when the ranges overlap; then a 0 unit
// when terminer.
void _Copie(char16_t* destination, std::uint64_t position, const char16_t* source, std::uint64_t n,
            bool terminer);
void AlloueStockage(std::uintptr_t& stockage, std::uint64_t capacite);
void DesalloueStockage(std::uintptr_t& stockage);
_StockageDyn* Duplique(_StockageDyn* bloc);
_StockageDyn* Duplique(_StockageDyn* bloc, std::uint64_t capacite);
_StockageDyn* Duplique(_StockageStatique* bloc);
_StockageDyn* Duplique(_StockageStatique* bloc, std::uint64_t capacite);
// Throws IndexHorsBorne(index, 0, length) unless index < length + marge.
void VerifieDebordement(std::uintptr_t stockage, std::uint64_t index, std::uint64_t marge);
char16_t DonneUniCar(std::uintptr_t stockage, std::uint64_t index);
void MetsUniCar(_StockageDyn* bloc, std::uint64_t index, char16_t unite);

// The storage routines that the operations of other source files need.
struct AccesChaineN
{
    // The block made unique and dynamic.
    static _StockageDyn* Unique(ChaineN& chaine) { return chaine.Unique(); }
    static std::uintptr_t Stockage(const ChaineN& chaine) { return chaine.stockage; }
};

// What a test may see of a string's block.
struct EtatStockageChaineN
{
    enum Type
    {
        kNulle,
        kEmpruntee,
        kDynamique
    } type = kNulle;
    std::uint64_t longueur = 0;
    std::uint64_t capacite = 0; // dynamic blocks only
    std::int64_t references = 0;
    const void* bloc = nullptr;
};
EtatStockageChaineN DonneEtatStockage(const ChaineN& chaine);

// The collators of the locale comparisons, opened once each, never closed.
struct EntreeCacheCollator
{
    const char* cle;
    OperationUnique ouverture;
    UCollator* collator;
};
extern EntreeCacheCollator gCacheCollator[3];
// The opened collator of the entry whose key is this very pointer; null for any other key.
UCollator* CollatorDansCache(const char* cle);

} // namespace vqz
