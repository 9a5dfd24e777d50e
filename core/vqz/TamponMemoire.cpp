/*
 * Keeps a byte array with one position shared by reads and writes. Counted and line reads stop at
 * `taille`, while a write advances the position and then sets `taille` to it, so writing in the
 * middle drops what followed. Writers call `AssurePlusQue` before they form a pointer into
 * `donnees`, because growth replaces the array. Growth ends in `Agrandir(n)`, which also turns
 * borrowed bytes into an owned copy; `donneesPretees` decides whether the old array is deleted.
 * The compressed string functions are static and use no buffer state: they only convert between
 * text objects and UTF-8 bytes around the shared record routines.
 */
#include "core/vqz/TamponMemoire.h"

#include "core/texte/UniChaine.h"
#include "core/texte/UniChemin.h"
#include "core/vqz/ChaineN.h"
#include "core/vqz/CompressionChaine.h"
#include "core/vqz/Fichier.h"
#include "core/vqz/RoutinesCRapides.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>

namespace vqz
{

namespace
{
// The first capacity of a buffer that had none (an empty file, an empty wrapped block).
constexpr std::uint64_t kCapaciteInitiale = 16;
} // namespace

TamponMemoire::TamponMemoire(unsigned long n)
    : position(0), taille(0), capacite(n), donnees(new unsigned char[n]), donneesPretees(false)
{
}

// The copy owns its array even when the source only borrows. The whole capacity is copied, not
// just `taille` bytes, since the position may lie beyond `taille`.
TamponMemoire::TamponMemoire(TamponMemoire const& autre)
    : position(autre.position), taille(autre.taille), capacite(autre.capacite),
      donnees(new unsigned char[autre.capacite]), donneesPretees(false)
{
    if (capacite)
        std::memcpy(donnees, autre.donnees, capacite);
}

TamponMemoire::TamponMemoire(char* octets, long n, bool prendrePropriete)
    : position(0), taille(0), capacite(0), donnees(reinterpret_cast<unsigned char*>(octets)),
      donneesPretees(!prendrePropriete)
{
    // The capacity equals the size, so no byte is spare and the first write has to reallocate.
    // With a size of 0 or less the pointer is still kept, and still deleted if owned.
    if (n > 0 && octets)
        taille = capacite = static_cast<std::uint64_t>(n);
}

TamponMemoire::TamponMemoire(UniChemin const& chemin)
    : position(0), taille(0), capacite(0), donnees(nullptr), donneesPretees(false)
{
    Fichier fichier;
    fichier.Ouvre(chemin, Fichier::kLecture, UniChaine::kCodageUTF8, true);
    long n = 0;
    // Always an array, one zero byte after what was read.
    donnees = reinterpret_cast<unsigned char*>(fichier.DonneToutLeTexte(&n));
    // The trailing zero byte is not counted in the capacity.
    if (n > 0)
        taille = capacite = static_cast<std::uint64_t>(n);
}

TamponMemoire& TamponMemoire::operator=(TamponMemoire const& autre)
{
    if (this != &autre)
    {
        // Allocate first: a failure leaves this buffer as it was.
        auto* copie = new unsigned char[autre.capacite];
        if (autre.capacite)
            std::memcpy(copie, autre.donnees, autre.capacite);
        // Only now may the old array go; borrowed bytes are left to their owner.
        if (!donneesPretees)
            delete[] donnees;
        donnees = copie;
        donneesPretees = false;
        capacite = autre.capacite;
        position = autre.position;
        taille = autre.taille;
    }
    return *this;
}

TamponMemoire::~TamponMemoire()
{
    if (!donneesPretees)
        delete[] donnees;
}

// Gives fewer bytes than asked at the end, and 0 when the position is already beyond `taille`.
unsigned long TamponMemoire::Donne(unsigned long count, unsigned char* tampon)
{
    unsigned long n = 0;
    while (n < count && position < taille)
        tampon[n++] = donnees[position++];
    return n;
}

// The caller owns the reader, which starts at position 0 with the size as it is now. It shares the
// storage, so it must not be used once this buffer has grown, been assigned to or been destroyed.
TamponMemoire* TamponMemoire::TamponEnPretantDonnees()
{
    auto* lecteur = new TamponMemoire(0ul);
    // The empty array made by the constructor would leak once the pointer is replaced.
    delete[] lecteur->donnees;
    lecteur->donnees = donnees;
    lecteur->donneesPretees = true;
    lecteur->taille = taille;
    lecteur->capacite = capacite;
    return lecteur;
}

void TamponMemoire::Vide()
{
    position = 0;
    taille = 0;
}

char const* TamponMemoire::PreteOctets() const
{
    // May reallocate despite the const: when the position equals the capacity, or when the bytes
    // are borrowed, as the zero must not land in someone else's memory.
    AssurePlusQue(position);
    donnees[position] = 0;
    return reinterpret_cast<char const*>(donnees);
}

char* TamponMemoire::CopieOctets() const
{
    // Into the new array only: the zero needs no room in the storage.
    char* copie = new char[position + 1];
    if (position)
        std::memcpy(copie, donnees, position);
    copie[position] = 0;
    return copie;
}

template <class Ajoute> void TamponMemoire::LisLigne(Ajoute ajoute)
{
    // The CR or LF that ends the line is consumed, and the LF of a CR LF with it.
    while (position < taille)
    {
        unsigned char const c = donnees[position];
        if (c == '\r' || c == '\n')
        {
            ++position;
            if (c == '\r' && position < taille && donnees[position] == '\n')
                ++position;
            return;
        }
        // A refused byte is not consumed, so the next call resumes with it.
        if (!ajoute(c))
            return;
        ++position;
    }
}

bool TamponMemoire::DonneLigne(char* tampon, long n)
{
    // Without room for one byte nothing would be consumed and a reading loop would never end.
    if (n < 2 || EstALaFin())
        return false;
    long stockes = 0;
    LisLigne(
        [&](unsigned char c)
        {
            // Line ends are tested before this callback runs, so a line that fits exactly also
            // loses its end: with n = 4, "abc\n" is read whole in one call, while "abcd\n" gives
            // "abc" then "d".
            if (stockes == n - 1)
                return false;
            tampon[stockes++] = static_cast<char>(c);
            return true;
        });
    tampon[stockes] = 0;
    return true;
}

bool TamponMemoire::DonneLigne(TamponMemoire& ligne)
{
    // `ligne` must be another buffer, as this would empty the one being read. An empty line also
    // leaves it empty; only the result tells it from the end.
    ligne.Vide();
    if (EstALaFin())
        return false;
    LisLigne(
        [&ligne](unsigned char c)
        {
            ligne.Mets(c);
            return true;
        });
    return true;
}

void TamponMemoire::AssurePlusQue(std::uint64_t n) const
{
    if (n < capacite && !donneesPretees)
        return;
    std::uint64_t nouvelle = capacite ? capacite : kCapaciteInitiale;
    // Strict, so that n itself is a valid index: from 16, n = 40 gives 64. Borrowed bytes that are
    // already numerous enough keep their capacity and are just copied.
    while (nouvelle <= n)
        nouvelle *= 2;
    const_cast<TamponMemoire*>(this)->Agrandir(nouvelle);
}

void TamponMemoire::Mets(unsigned char octet)
{
    // One more than the byte needs, for the spare one: at position 15 of 16, the storage grows to
    // 32.
    AssurePlusQue(position + 1);
    donnees[position++] = octet;
    taille = position;
}

unsigned long TamponMemoire::Mets(unsigned char const* octets, unsigned long count)
{
    AssurePlusQue(position + count);
    if (count)
        std::memcpy(donnees + position, octets, count);
    position += count;
    taille = position;
    return count;
}

unsigned long TamponMemoire::Mets(char const* octets, unsigned long count)
{
    return Mets(reinterpret_cast<unsigned char const*>(octets), count);
}

TamponMemoire& TamponMemoire::operator<<(char const* texte)
{
    Mets(texte, static_cast<unsigned long>(std::strlen(texte)));
    return *this;
}

// `place` must match the size `ecris` works with: it builds the digits backwards from the end of
// that room before moving them to the start, so even a short number touches all of it.
template <class T>
TamponMemoire& TamponMemoire::EcrisNombre(T valeur, unsigned place, char* (*ecris)(char*, T))
{
    // Written in place: room for the longest text and its zero.
    if (donneesPretees || capacite < position + place)
        AssurePlusQue(position + place - 1);
    char* debut = reinterpret_cast<char*>(donnees + position);
    // Points at the terminating zero, which is not counted: -42 advances the position by 3.
    char* fin = ecris(debut, valeur);
    position += static_cast<std::uint64_t>(fin - debut);
    taille = position;
    return *this;
}

TamponMemoire& TamponMemoire::operator<<(int valeur)
{
    return EcrisNombre<int>(valeur, 12, mon_itoa);
}

TamponMemoire& TamponMemoire::operator<<(unsigned valeur)
{
    return EcrisNombre<unsigned>(valeur, 11, mon_itoa_ent4ss);
}

TamponMemoire& TamponMemoire::operator<<(long long valeur)
{
    return EcrisNombre<long long>(valeur, 22, mon_itoa_ent8);
}

TamponMemoire& TamponMemoire::operator<<(unsigned long long valeur)
{
    return EcrisNombre<unsigned long long>(valeur, 21, mon_itoa_ent8ss);
}

TamponMemoire& TamponMemoire::operator<<(double valeur)
{
    std::ostringstream flux;
    flux << valeur;
    return *this << flux.str().c_str();
}

TamponMemoire& TamponMemoire::operator<<(float valeur)
{
    std::ostringstream flux;
    flux << valeur;
    return *this << flux.str().c_str();
}

// Compares the readable bytes only; position, capacity and ownership play no part.
bool TamponMemoire::operator==(TamponMemoire const& autre) const
{
    return taille == autre.taille && (taille == 0 || std::memcmp(donnees, autre.donnees, taille) == 0);
}

void TamponMemoire::Reserve(std::uint64_t n)
{
    if (capacite < n)
        Agrandir(n);
}

// The position and `taille` are not adjusted, so n must not fall below what they need. Added bytes
// are uninitialised.
void TamponMemoire::Agrandir(std::uint64_t n)
{
    auto* nouvelles = new unsigned char[n];
    std::uint64_t const gardes = std::min(n, capacite);
    if (gardes)
        std::memcpy(nouvelles, donnees, gardes);
    if (!donneesPretees)
        delete[] donnees;
    donnees = nouvelles;
    donneesPretees = false;
    capacite = n;
}

void TamponMemoire::Agrandir()
{
    // Doubling alone would never leave a capacity of 0.
    Agrandir(capacite ? capacite * 2 : kCapaciteInitiale);
}

void TamponMemoire::MetsPosition(std::uint64_t n)
{
    if (n >= capacite)
    {
        // 1.3 times the position, but always beyond it so that the next write has its byte.
        std::uint64_t nouvelle = static_cast<std::uint64_t>(static_cast<double>(n) * 1.3);
        // For small positions the factor is lost in truncation: n = 2 gives 2.6, cut to 2, so n +
        // 1 = 3 is used.
        Agrandir(std::max(nouvelle, n + 1));
    }
    position = n;
}

namespace
{

// The `UniChaine` constructor takes its length as an int; a larger size throws the same -1 as a
// bad record instead of being narrowed.
int LongueurEnInt(std::size_t n)
{
    if (n > std::size_t(std::numeric_limits<int>::max()))
        throw int(-1);
    return static_cast<int>(n);
}

} // namespace

std::uint64_t TamponMemoire::CompresseChaine(FluxSortie& flux, UniChaine const& texte)
{
    const char* octets = texte.PreteUTF8();
    return CompresseOctets(flux, octets, octets ? std::strlen(octets) : 0);
}

std::uint64_t TamponMemoire::CompresseChaine(FluxSortie& flux, ChaineN const& texte)
{
    const char* octets = texte.PreteUTF8();
    return CompresseOctets(flux, octets, octets ? std::strlen(octets) : 0);
}

std::uint64_t TamponMemoire::CompresseUniChaine(FluxSortie& flux, UniChaine const& texte)
{
    return CompresseChaine(flux, texte);
}

std::uint64_t TamponMemoire::CompresseChaineN(FluxSortie& flux, ChaineN const& texte)
{
    return CompresseChaine(flux, texte);
}

void TamponMemoire::DecompresseChaine(FluxEntree& flux, UniChaine& texte)
{
    // Decompressing first means that a record that throws leaves `texte` unchanged.
    const std::string octets = DecompresseOctets(flux);
    texte = UniChaine(octets.data(), UniChaine::kCodageUTF8, LongueurEnInt(octets.size()));
}

void TamponMemoire::DecompresseChaine(FluxEntree& flux, ChaineN& texte)
{
    const std::string octets = DecompresseOctets(flux);
    texte = ChaineN(octets.data(), ChaineN::kCodageUTF8, octets.size());
}

UniChaine TamponMemoire::DecompresseUniChaine(FluxEntree& flux)
{
    UniChaine texte;
    DecompresseChaine(flux, texte);
    return texte;
}

ChaineN TamponMemoire::DecompresseChaineN(FluxEntree& flux)
{
    ChaineN texte;
    DecompresseChaine(flux, texte);
    return texte;
}

} // namespace vqz
