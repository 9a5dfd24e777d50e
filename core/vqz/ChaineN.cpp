// vqz::ChaineN: blocks, sharing, copy-on-write, growth, the constants and the collator cache.

#include "core/vqz/ChaineN.h"

#include "core/vqz/ChaineN_p.h"
#include "core/vqz/Exceptions.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace vqz
{

namespace
{

constexpr char16_t kTexteZeroX[] = u"0x";
constexpr char16_t kTexteRFC2396[] =
    u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789;/?:@&=+$,[]-_.!~*'()";

// A null string has no block to count. Relaxed order is enough because the caller already holds a
// reference that keeps the block alive.
void AjouteReference(std::uintptr_t s)
{
    if (!s)
        return;
    if (EstStatique(s))
        BlocStatique(s)->nbReferences.fetch_add(1, std::memory_order_relaxed);
    else
        BlocDyn(s)->nbReferences.fetch_add(1, std::memory_order_relaxed);
}

// Drops one reference and frees the block with the last one; the pointer becomes null.
void EnleveReference(std::uintptr_t& s)
{
    if (!s)
        return;
    bool const dernier = EstStatique(s) ? BlocStatique(s)->EnleveReference() : BlocDyn(s)->EnleveReference();
    if (dernier)
        DesalloueStockage(s);
    s = 0;
}

// The block comes from malloc, so its address is even and adding 1 can mark it as borrowed. Only
// the pointer to the text is kept; the first reference belongs to the caller.
std::uintptr_t NouveauStatique(const char16_t* texte, std::uint64_t longueur)
{
    auto* bloc = static_cast<_StockageStatique*>(std::malloc(sizeof(_StockageStatique)));
    if (!bloc)
        throw std::bad_alloc();
    bloc->longueur = longueur;
    new (&bloc->nbReferences) std::atomic<std::int64_t>(1);
    bloc->texte = texte;
    return reinterpret_cast<std::uintptr_t>(bloc) + 1;
}

std::uint64_t Arrondi(std::uint64_t capacite)
{
    // Capacity 0 would leave no room for the terminator.
    if (capacite == 0)
        return 2;
    return (capacite + 1) & ~std::uint64_t(1);
}

} // namespace

// Internal routines ------------------------------------------------------------------------------

std::uint64_t _Lg(const char16_t* texte)
{
    std::uint64_t n = 0;
    while (texte[n])
        ++n;
    return n;
}

// Uses memmove, so source may overlap the destination. With n at 0 the source is not read and may
// be null. When terminer is set, destination needs room for position + n + 1 units.
void _Copie(char16_t* destination, std::uint64_t position, const char16_t* source, std::uint64_t n,
            bool terminer)
{
    if (n)
        std::memmove(destination + position, source, n * sizeof(char16_t));
    if (terminer)
        destination[position + n] = 0;
}

std::uint64_t PlacePour(std::uint64_t longueur, std::uint64_t ajout)
{
    if (longueur > kCapaciteMaximale || ajout > kCapaciteMaximale - longueur - 1)
        throw exceptions::MemoireInsuffisante();
    return longueur + ajout + 1;
}

// Overwrites stockage without releasing what it held, so callers pass a null one. The new block
// has length 0 and one reference. A capacity of 5 is rounded to 6 and gets 8 units behind the
// header.
void AlloueStockage(std::uintptr_t& stockage, std::uint64_t capacite)
{
    if (capacite > kCapaciteMaximale)
        throw exceptions::MemoireInsuffisante();
    capacite = Arrondi(capacite);
    // Two units more than the capacity: the first four units are always there to be zeroed.
    std::size_t const octets =
        sizeof(_StockageDyn) + static_cast<std::size_t>(capacite + 2) * sizeof(char16_t);
    auto* bloc = static_cast<_StockageDyn*>(std::malloc(octets));
    if (!bloc)
        throw std::bad_alloc();
    bloc->longueur = 0;
    bloc->capacite = capacite;
    new (&bloc->nbReferences) std::atomic<std::int64_t>(1);
    std::memset(bloc->Unites(), 0, 4 * sizeof(char16_t));
    stockage = reinterpret_cast<std::uintptr_t>(bloc);
}

void DesalloueStockage(std::uintptr_t& stockage)
{
    if (!stockage)
        return;
    if (EstStatique(stockage))
        std::free(BlocStatique(stockage));
    else
        std::free(BlocDyn(stockage));
    stockage = 0;
}

// Gives the caller a block it may write to. A count of 1 means the caller is the sole owner and
// the block comes back as is; otherwise the caller's reference to the old block is given up, so
// the old pointer must be replaced by the result.
_StockageDyn* Duplique(_StockageDyn* bloc)
{
    if (bloc->nbReferences.load(std::memory_order_acquire) == 1)
        return bloc;
    return Duplique(bloc, bloc->capacite);
}

_StockageDyn* Duplique(_StockageDyn* bloc, std::uint64_t capacite)
{
    if (capacite < bloc->longueur + 1)
        capacite = bloc->longueur + 1;
    std::uintptr_t nouveau = 0;
    // Allocation comes before the old reference is dropped, so a failure leaves the caller's block
    // and count untouched.
    AlloueStockage(nouveau, capacite);
    _StockageDyn* copie = BlocDyn(nouveau);
    _Copie(copie->Unites(), 0, bloc->Unites(), bloc->longueur, true);
    copie->longueur = bloc->longueur;
    // The other sharers may have gone meanwhile: the last reference frees the block.
    std::uintptr_t ancien = reinterpret_cast<std::uintptr_t>(bloc);
    EnleveReference(ancien);
    return copie;
}

_StockageDyn* Duplique(_StockageStatique* bloc)
{
    return Duplique(bloc, bloc->longueur + 1);
}

// Copies even for a sole owner, because a borrowed text belongs to its lender and must not be
// written. The copy gains a terminator that the borrowed text may lack.
_StockageDyn* Duplique(_StockageStatique* bloc, std::uint64_t capacite)
{
    if (capacite < bloc->longueur + 1)
        capacite = bloc->longueur + 1;
    std::uintptr_t nouveau = 0;
    AlloueStockage(nouveau, capacite);
    _StockageDyn* copie = BlocDyn(nouveau);
    _Copie(copie->Unites(), 0, bloc->texte, bloc->longueur, true);
    copie->longueur = bloc->longueur;
    std::uintptr_t ancien = reinterpret_cast<std::uintptr_t>(bloc) + 1;
    EnleveReference(ancien);
    return copie;
}

void RecupereLgEtCh(std::uintptr_t stockage, std::uint64_t& longueur, const char16_t*& texte)
{
    if (!stockage)
    {
        longueur = 0;
        texte = nullptr;
    }
    else if (EstStatique(stockage))
    {
        longueur = BlocStatique(stockage)->longueur;
        texte = BlocStatique(stockage)->texte;
    }
    else
    {
        longueur = BlocDyn(stockage)->longueur;
        texte = BlocDyn(stockage)->Unites();
    }
}

// marge widens the accepted range: with length 5, index 5 fails at marge 0 and passes at marge 1.
// The exception still reports the real length.
void VerifieDebordement(std::uintptr_t stockage, std::uint64_t index, std::uint64_t marge)
{
    std::uint64_t longueur;
    const char16_t* texte;
    RecupereLgEtCh(stockage, longueur, texte);
    if (index >= longueur + marge)
        exceptions::LanceIndexHorsBorne(index, 0, longueur);
}

char16_t DonneUniCar(std::uintptr_t stockage, std::uint64_t index)
{
    std::uint64_t longueur;
    const char16_t* texte;
    RecupereLgEtCh(stockage, longueur, texte);
    if (index >= longueur)
        exceptions::LanceIndexHorsBorne(index, 0, longueur);
    return texte[index];
}

// Writes straight into the block without looking at the count, so the caller must have made it
// unique. At the length itself only a 0 is accepted, which rewrites the terminator; a null block
// rejects every index.
void MetsUniCar(_StockageDyn* bloc, std::uint64_t index, char16_t unite)
{
    std::uint64_t const longueur = bloc ? bloc->longueur : 0;
    if (!bloc || !(index < longueur || (index == longueur && unite == 0)))
        exceptions::LanceIndexHorsBorne(index, 0, longueur);
    bloc->Unites()[index] = unite;
}

EtatStockageChaineN DonneEtatStockage(const ChaineN& chaine)
{
    EtatStockageChaineN etat;
    std::uintptr_t const s = chaine.stockage;
    if (!s)
        return etat;
    if (EstStatique(s))
    {
        etat.type = EtatStockageChaineN::kEmpruntee;
        etat.longueur = BlocStatique(s)->longueur;
        etat.references = BlocStatique(s)->nbReferences.load();
        etat.bloc = BlocStatique(s);
    }
    else
    {
        etat.type = EtatStockageChaineN::kDynamique;
        etat.longueur = BlocDyn(s)->longueur;
        etat.capacite = BlocDyn(s)->capacite;
        etat.references = BlocDyn(s)->nbReferences.load();
        etat.bloc = BlocDyn(s);
    }
    return etat;
}

// Construction and lifetime ----------------------------------------------------------------------

ChaineN::ChaineN(const ChaineN& autre) noexcept : stockage(autre.stockage), tamponCString(nullptr)
{
    // The copy starts without a byte buffer: both destructors would free a shared one.
    AjouteReference(stockage);
}

ChaineN::ChaineN(ChaineN&& autre) noexcept : stockage(autre.stockage), tamponCString(nullptr)
{
    autre.stockage = 0;
}

// stockage is null before the body runs because AjouteFin builds on it. Borrowing creates a block
// even for a null text, which gets length 0 instead of being scanned.
ChaineN::ChaineN(const char16_t* texte, bool copie) : stockage(0), tamponCString(nullptr)
{
    if (!copie)
        stockage = NouveauStatique(texte, texte ? _Lg(texte) : 0);
    else if (texte)
        AjouteFin(texte);
}

ChaineN::ChaineN(const char16_t* texte, std::size_t longueur, bool copie)
    : stockage(0), tamponCString(nullptr)
{
    if (!copie)
        stockage = NouveauStatique(texte, texte ? longueur : 0);
    else if (texte)
        AjouteFin(texte, longueur);
}

ChaineN::~ChaineN()
{
    EnleveReference(stockage);
    std::free(tamponCString);
}

ChaineN& ChaineN::operator=(const ChaineN& autre) noexcept
{
    // Same block, or both null: this also covers self-assignment and spares the counter updates.
    // tamponCString stays as it is, since each object keeps its own buffer.
    if (stockage == autre.stockage)
        return *this;
    AjouteReference(autre.stockage);
    EnleveReference(stockage);
    stockage = autre.stockage;
    return *this;
}

ChaineN& ChaineN::operator=(ChaineN&& autre) noexcept
{
    // Moving onto itself must stop here, or the next branch would drop the string's own reference
    // and leave it null.
    if (this == &autre)
        return *this;
    if (stockage == autre.stockage)
    {
        // Both hold a reference to the same block: the other's goes.
        EnleveReference(autre.stockage);
        return *this;
    }
    EnleveReference(stockage);
    stockage = autre.stockage;
    autre.stockage = 0;
    return *this;
}

// Read access -----------------------------------------------------------------------------------

std::uint64_t ChaineN::Longueur() const
{
    if (!stockage)
        return 0;
    return EstStatique(stockage) ? BlocStatique(stockage)->longueur : BlocDyn(stockage)->longueur;
}

bool ChaineN::EstVide() const
{
    return Longueur() == 0;
}

const char16_t* ChaineN::PreteUniCString() const
{
    if (!stockage)
        return nullptr;
    return EstStatique(stockage) ? BlocStatique(stockage)->texte : BlocDyn(stockage)->Unites();
}

char16_t ChaineN::operator[](std::size_t i) const
{
    return DonneUniCar(stockage, i);
}

// Growth and emptying ---------------------------------------------------------------------------

void ChaineN::_Assure(std::uint64_t n)
{
    if (n == 0)
        return;
    std::uint64_t place = 0;
    // A borrowed text counts its length as room, so one that is long enough stays borrowed here;
    // Unique copies it before a write.
    if (stockage)
        place = EstStatique(stockage) ? BlocStatique(stockage)->longueur : BlocDyn(stockage)->capacite;
    if (place >= n)
        return;
    if (n > kCapaciteMaximale)
        throw exceptions::MemoireInsuffisante();
    // Doubling keeps repeated appends cheap. From 15 with n at 20 it gives 31, which the
    // allocation rounds to 32. Past half the maximum it jumps to the maximum, which ends the loop
    // because n was checked against it.
    while (place < n)
        place = place > kCapaciteMaximale / 2 ? kCapaciteMaximale : place * 2 + 1;
    if (!stockage)
    {
        AlloueStockage(stockage, place);
        return;
    }
    if (EstStatique(stockage))
    {
        // Duplique copies the borrowed text and frees the block with its last reference.
        stockage = reinterpret_cast<std::uintptr_t>(Duplique(BlocStatique(stockage), place));
        return;
    }
    _StockageDyn* bloc = BlocDyn(stockage);
    // Only a sole owner may let realloc move the block, as other sharers would keep the old
    // address. If realloc fails, the old block is still valid and stockage still points to it.
    if (bloc->nbReferences.load(std::memory_order_acquire) == 1)
    {
        std::uint64_t const capacite = Arrondi(place);
        std::size_t const octets =
            sizeof(_StockageDyn) + static_cast<std::size_t>(capacite + 2) * sizeof(char16_t);
        auto* agrandi = static_cast<_StockageDyn*>(std::realloc(bloc, octets));
        if (!agrandi)
            throw std::bad_alloc();
        agrandi->capacite = capacite;
        stockage = reinterpret_cast<std::uintptr_t>(agrandi);
    }
    else
        stockage = reinterpret_cast<std::uintptr_t>(Duplique(bloc, place));
}

// Duplique consumes the reference held in stockage, so its result must overwrite it. A sole owner
// of a dynamic block keeps that block; a null string gets an empty one of capacity 2.
_StockageDyn* ChaineN::Unique()
{
    if (!stockage)
        AlloueStockage(stockage, 2);
    else if (EstStatique(stockage))
        stockage = reinterpret_cast<std::uintptr_t>(Duplique(BlocStatique(stockage)));
    else
        stockage = reinterpret_cast<std::uintptr_t>(Duplique(BlocDyn(stockage)));
    return BlocDyn(stockage);
}

// Works on a dynamic block only and checks nothing: the block must be unique and have capacity
// beyond longueur for the terminator.
void ChaineN::_FixeLongueur(std::uint64_t longueur)
{
    _StockageDyn* bloc = BlocDyn(stockage);
    bloc->longueur = longueur;
    bloc->Unites()[longueur] = 0;
}

ChaineN& ChaineN::Vide()
{
    // Returning early keeps a null string null and an empty borrowed text borrowed, without
    // allocating.
    if (Longueur() == 0)
        return *this;
    _StockageDyn* bloc = Unique();
    bloc->longueur = 0;
    bloc->Unites()[0] = 0;
    return *this;
}

// Constants and collators -------------------------------------------------------------------------

const ChaineN kChaineNNulle;
// These borrow the static arrays above, so only the small counter block is allocated; a string
// that copies one and then changes gets its own block.
const ChaineN kChaineNZeroX(kTexteZeroX, false);
const ChaineN kCaracteresRFC2396Acceptes(kTexteRFC2396, false);

} // namespace vqz
