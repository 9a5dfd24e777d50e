// vqz::ChaineN: building from units and bytes, appending, and editing by position.

#include "core/vqz/ChaineN.h"

#include "core/vqz/ChaineN_p.h"
#include "core/vqz/ConvertisseurChaineN.h"
#include "core/vqz/Exceptions.h"

#include <cstring>
#include <vector>

namespace vqz
{

namespace
{

// Units of a zero-terminated input: up to the first 0 byte, or the first 0 16-bit unit for the
// UTF-16 encodings.
std::size_t MesureOctets(const char* octets, ChaineN::Codage codage)
{
    // The result counts units, not bytes, for UTF-16, as _AjouteOctets expects. The bytes 41 00 42
    // 00 00 00 measure 2.
    if (codage == ChaineN::kCodageUTF16LE || codage == ChaineN::kCodageUTF16BE)
    {
        std::size_t n = 0;
        while (octets[2 * n] != 0 || octets[2 * n + 1] != 0)
            ++n;
        return n;
    }
    return std::strlen(octets);
}

// pos and pos + n within the length; written so that a huge n cannot wrap around.
void VerifieIntervalle(std::uint64_t pos, std::uint64_t n, std::uint64_t longueur)
{
    // This test must come first: it guarantees that longueur - pos below cannot go under zero.
    // With length 5 and pos 3, n may be at most 2. pos equal to the length is accepted with n = 0,
    // which makes an insertion at the end.
    if (pos > longueur)
        exceptions::LanceIndexHorsBorne(pos, 0, longueur);
    if (n > longueur - pos)
        exceptions::LanceIndexHorsBorne(pos + n, 0, longueur);
}

// The bounds of a removal or an extract: nothing to check for n = 0 within the text; otherwise
// pos below the length and pos + n not beyond it.
bool VerifieRetrait(std::uint64_t pos, std::uint64_t n, std::uint64_t longueur)
{
    // False tells the caller that there is nothing to do, while bad bounds throw. An empty range
    // at pos equal to the length is still valid, but one beyond it falls through to the next test
    // and throws.
    if (n == 0 && pos <= longueur)
        return false;
    if (pos >= longueur)
        exceptions::LanceIndexHorsBorne(pos, 0, longueur);
    if (n > longueur - pos)
        exceptions::LanceIndexHorsBorne(pos + n, 0, longueur);
    return true;
}

// Turns a distance from the end into an index from the start: with length 10, a distance of 3
// gives 7, and 0 gives the end itself. A distance above the length throws instead of wrapping.
std::uint64_t DepuisLaFin(std::uint64_t depuisFin, std::uint64_t longueur)
{
    if (depuisFin > longueur)
        exceptions::LanceIndexHorsBorne(depuisFin, 0, longueur);
    return longueur - depuisFin;
}

} // namespace

// Construction from bytes and units ------------------------------------------------------------------

ChaineN::ChaineN(const char* octets, Codage codage) : stockage(0), tamponCString(nullptr)
{
    // stockage must already be 0 at this point, because appending starts by reading the current
    // length from it.
    AjouteFin(octets, codage);
}

// For the UTF-16 encodings n counts units, so 2 * n bytes are read from octets.
ChaineN::ChaineN(const char* octets, Codage codage, std::size_t n) : stockage(0), tamponCString(nullptr)
{
    AjouteFin(octets, codage, n);
}

ChaineN::ChaineN(const std::string& octets, Codage codage) : stockage(0), tamponCString(nullptr)
{
    // The size comes from the string object and not from a scan, so zero bytes inside octets do
    // not shorten the input.
    bool const utf16 = codage == kCodageUTF16LE || codage == kCodageUTF16BE;
    // Two bytes per unit for UTF-16; an odd last byte is ignored.
    _AjouteOctets(octets.data(), codage, utf16 ? octets.size() / 2 : octets.size(), false);
}

ChaineN::ChaineN(const char16_t& unite) : stockage(0), tamponCString(nullptr)
{
    AjouteFin(unite);
}

// The splice behind the edits by position and the unit-based appends: n units at pos give way to m
// new ones. n = 0 inserts and m = 0 removes. The range is not checked here, so callers must ensure
// pos + n <= length; otherwise the unsigned subtractions below wrap.
void ChaineN::_Remplace(std::uint64_t pos, std::uint64_t n, const char16_t* unites, std::uint64_t m)
{
    std::uint64_t longueur;
    const char16_t* texte;
    RecupereLgEtCh(stockage, longueur, texte);
    std::uint64_t const place = PlacePour(longueur - n, m);
    // Units taken from this very text would move or vanish under the change: copy them first.
    std::vector<char16_t> copie;
    // This is what lets a text be appended to itself or inserted into itself. The m test also
    // keeps a removal, which passes a null pointer, out of the comparison.
    if (m && texte && unites >= texte && unites < texte + longueur)
    {
        copie.assign(unites, unites + m);
        unites = copie.data();
    }
    std::uint64_t const nouvelle = longueur - n + m;
    _Assure(place);
    // From here on, work goes through this block's units. texte was read before _Assure and
    // Unique, which may have changed the storage, so it must not be used again.
    _StockageDyn* bloc = Unique();
    char16_t* u = bloc->Unites();
    // Units after the replaced range. Replacing 2 units at 1 in "abcdef" by 3 leaves a tail of 3,
    // which moves from index 3 to 4, for a new length of 7.
    std::uint64_t const queue = longueur - pos - n;
    if (m < n)
    {
        // When shrinking, the new units fit inside the removed range, so they can be written
        // before the tail moves left.
        _Copie(u, pos, unites, m, false);
        _Copie(u, pos + m, u + pos + n, queue, false);
    }
    else
    {
        // When growing, the tail must move right first, or the new units would overwrite its
        // beginning. With m equal to n it is already in place.
        if (m > n)
            _Copie(u, pos + m, u + pos + n, queue, false);
        _Copie(u, pos, unites, m, false);
    }
    // The length is set last, once the units it covers are in position.
    _FixeLongueur(nouvelle);
}

// Common path for byte input. n counts bytes, or units for UTF-16, and a null or empty input
// leaves the text untouched. Only little-endian UTF-16 is assembled here; the other encodings,
// big-endian included, go through their converter.
void ChaineN::_AjouteOctets(const char* octets, Codage codage, std::size_t n, bool auDebut)
{
    if (!octets || n == 0)
        return;
    std::uint64_t const longueur = Longueur();
    if (codage == kCodageUTF16LE)
    {
        // Little-endian units as they are (the bytes may sit at any address).
        _Assure(PlacePour(longueur, n));
        char16_t* u = Unique()->Unites();
        // The old units make room before the new ones are written at the front, otherwise they
        // would be lost.
        if (auDebut)
            _Copie(u, n, u, longueur, false);
        char16_t* cible = u + (auDebut ? 0 : longueur);
        // Each unit is built from two unsigned bytes, low byte first: 41 00 gives 0x0041. Without
        // the casts, a low byte from 0x80 up could sign-extend and spoil the high half.
        for (std::size_t i = 0; i < n; ++i)
            cible[i] = static_cast<char16_t>(static_cast<unsigned char>(octets[2 * i]) |
                                             (static_cast<unsigned char>(octets[2 * i + 1]) << 8));
        _FixeLongueur(longueur + n);
        return;
    }
    ConvertisseurChaineN* convertisseur = ConvertisseurPourCodage(codage);
    if (auDebut)
    {
        // The old text moves right by the exact number of new units.
        std::size_t const k = convertisseur->TailleChaineDeConvertie(octets, n);
        _Assure(PlacePour(longueur, k));
        char16_t* u = Unique()->Unites();
        _Copie(u, k, u, longueur, false);
        convertisseur->DeConv(u, k, octets, n);
        _FixeLongueur(longueur + k);
        return;
    }
    // Unlike prepending, appending does not need the exact size beforehand, since nothing has to
    // be shifted. Room is reserved from PlaceAvantDeConv, and the count returned by DeConvTout
    // then sets the real length.
    _Assure(PlacePour(longueur, convertisseur->PlaceAvantDeConv(octets, n)));
    char16_t* u = Unique()->Unites();
    std::size_t const k = convertisseur->DeConvTout(u + longueur, octets, n);
    _FixeLongueur(longueur + k);
}

// Appending and prepending ------------------------------------------------------------------------------

ChaineN& ChaineN::AjouteFin(const char16_t* unites, std::size_t n)
{
    // Null or empty input returns before _Remplace, so the storage is not touched.
    if (unites && n)
        _Remplace(Longueur(), 0, unites, n);
    return *this;
}

ChaineN& ChaineN::AjouteFin(const char16_t* unites)
{
    // The length is measured by _Lg, so this form is for terminated input; use the overload with n
    // for anything else.
    if (unites)
        AjouteFin(unites, static_cast<std::size_t>(_Lg(unites)));
    return *this;
}

ChaineN& ChaineN::AjouteFin(char16_t unite)
{
    return AjouteFin(&unite, 1);
}

// Fills the new places directly instead of building a temporary run of n units for _Remplace.
ChaineN& ChaineN::AjouteFin(char16_t unite, std::size_t n)
{
    if (n == 0)
        return *this;
    std::uint64_t const longueur = Longueur();
    _Assure(PlacePour(longueur, n));
    char16_t* u = Unique()->Unites();
    for (std::size_t i = 0; i < n; ++i)
        u[longueur + i] = unite;
    _FixeLongueur(longueur + n);
    return *this;
}

ChaineN& ChaineN::AjouteFin(const char* octets, Codage codage)
{
    if (octets)
        _AjouteOctets(octets, codage, MesureOctets(octets, codage), false);
    return *this;
}

// octets needs no terminator here. For UTF-16, n is a number of units, as in the matching
// constructor.
ChaineN& ChaineN::AjouteFin(const char* octets, Codage codage, std::size_t n)
{
    _AjouteOctets(octets, codage, n, false);
    return *this;
}

ChaineN& ChaineN::AjouteFin(const ChaineN& autre)
{
    // An empty receiver takes the other text by plain assignment, with no splice. Otherwise autre
    // may be this same object: its units then lie inside the current text, and _Remplace copies
    // them before changing anything.
    if (EstVide())
        return *this = autre;
    if (!autre.EstVide())
        _Remplace(Longueur(), 0, autre.PreteUniCString(), autre.Longueur());
    return *this;
}

ChaineN& ChaineN::AjouteDebut(const char16_t* unites, std::size_t n)
{
    // Inserting at 0 makes the whole old text the tail, so each prepend to a non-empty text shifts
    // all of it.
    if (unites && n)
        _Remplace(0, 0, unites, n);
    return *this;
}

ChaineN& ChaineN::AjouteDebut(const char16_t* unites)
{
    if (unites)
        AjouteDebut(unites, static_cast<std::size_t>(_Lg(unites)));
    return *this;
}

ChaineN& ChaineN::AjouteDebut(char16_t unite)
{
    return AjouteDebut(&unite, 1);
}

ChaineN& ChaineN::AjouteDebut(const char* octets, Codage codage)
{
    if (octets)
        _AjouteOctets(octets, codage, MesureOctets(octets, codage), true);
    return *this;
}

ChaineN& ChaineN::AjouteDebut(const char* octets, Codage codage, std::size_t n)
{
    _AjouteOctets(octets, codage, n, true);
    return *this;
}

ChaineN& ChaineN::AjouteDebut(const ChaineN& autre)
{
    // Same shortcut as in AjouteFin: there is nothing to shift, so assignment is enough.
    if (EstVide())
        return *this = autre;
    if (!autre.EstVide())
        _Remplace(0, 0, autre.PreteUniCString(), autre.Longueur());
    return *this;
}

// The const overloads run the modifying version on a temporary copy and return the result, so the
// receiver keeps its text. Errors thrown by the modifying version reach the caller unchanged.
ChaineN ChaineN::AjouteFin(const char16_t* unites, std::size_t n) const
{
    return ChaineN(*this).AjouteFin(unites, n);
}
ChaineN ChaineN::AjouteFin(const char16_t* unites) const
{
    return ChaineN(*this).AjouteFin(unites);
}
ChaineN ChaineN::AjouteFin(char16_t unite) const
{
    return ChaineN(*this).AjouteFin(unite);
}
ChaineN ChaineN::AjouteFin(char16_t unite, std::size_t n) const
{
    return ChaineN(*this).AjouteFin(unite, n);
}
ChaineN ChaineN::AjouteFin(const char* octets, Codage codage) const
{
    return ChaineN(*this).AjouteFin(octets, codage);
}
ChaineN ChaineN::AjouteFin(const char* octets, Codage codage, std::size_t n) const
{
    return ChaineN(*this).AjouteFin(octets, codage, n);
}
ChaineN ChaineN::AjouteFin(const ChaineN& autre) const
{
    return ChaineN(*this).AjouteFin(autre);
}
ChaineN ChaineN::AjouteDebut(const char16_t* unites, std::size_t n) const
{
    return ChaineN(*this).AjouteDebut(unites, n);
}
ChaineN ChaineN::AjouteDebut(const char16_t* unites) const
{
    return ChaineN(*this).AjouteDebut(unites);
}
ChaineN ChaineN::AjouteDebut(char16_t unite) const
{
    return ChaineN(*this).AjouteDebut(unite);
}
ChaineN ChaineN::AjouteDebut(const char* octets, Codage codage) const
{
    return ChaineN(*this).AjouteDebut(octets, codage);
}
ChaineN ChaineN::AjouteDebut(const char* octets, Codage codage, std::size_t n) const
{
    return ChaineN(*this).AjouteDebut(octets, codage, n);
}
ChaineN ChaineN::AjouteDebut(const ChaineN& autre) const
{
    return ChaineN(*this).AjouteDebut(autre);
}

// Replacing the whole text ---------------------------------------------------------------------------------

ChaineN& ChaineN::Mets(const char16_t* unites, std::size_t n)
{
    // A null pointer empties the text, whatever n says. The source may be part of the current
    // text, since _Remplace copies it aside first.
    if (!unites)
        n = 0;
    _Remplace(0, Longueur(), unites, n);
    return *this;
}

ChaineN& ChaineN::Mets(const char16_t* unites)
{
    return Mets(unites, unites ? static_cast<std::size_t>(_Lg(unites)) : 0);
}

// A shared or borrowed text is not copied only to be replaced.
void ChaineN::_VidePourRemplacer()
{
    // The order of the tests matters: a zero stockage has no block, and a static one must be
    // excluded before BlocDyn reads a reference count. Only a block with no other holder is
    // emptied in place.
    if (stockage && (EstStatique(stockage) || BlocDyn(stockage)->nbReferences.load() > 1))
        *this = ChaineN();
    else
        Vide();
}

ChaineN& ChaineN::Mets(const char* octets, Codage codage)
{
    // The old text goes before octets is looked at, so a null octets leaves an empty text, not the
    // previous one.
    _VidePourRemplacer();
    return AjouteFin(octets, codage);
}

ChaineN& ChaineN::Mets(const char* octets, Codage codage, std::size_t n)
{
    _VidePourRemplacer();
    return AjouteFin(octets, codage, n);
}

ChaineN& ChaineN::Mets(const ChaineN& autre)
{
    return *this = autre;
}

ChaineN& ChaineN::operator+=(const ChaineN& autre)
{
    return AjouteFin(autre);
}

// gauche is taken by value, so the append works on a private copy and neither operand of the
// caller changes.
ChaineN operator+(ChaineN gauche, const ChaineN& droite)
{
    gauche.AjouteFin(droite);
    return gauche;
}

// Joining --------------------------------------------------------------------------------------------------

namespace
{
template <class Iterateur, class Liste> ChaineN JoindrePar(const ChaineN& separateur, const Liste& liste)
{
    ChaineN resultat;
    Iterateur it(liste);
    // A flag is used instead of testing whether resultat is empty, because an empty first element
    // still needs its separator: joining "" and "a" with "," must give ",a".
    bool premier = true;
    while (it.Avance())
    {
        if (!premier)
            resultat.AjouteFin(separateur);
        resultat.AjouteFin(it.Objet());
        premier = false;
    }
    return resultat;
}
} // namespace

// This text is the separator, placed between elements only. An empty list gives an empty text, and
// a single element comes back without any separator.
ChaineN ChaineN::Joindre(const std::vector<ChaineN>& liste) const
{
    ChaineN resultat;
    for (std::size_t i = 0; i < liste.size(); ++i)
    {
        if (i)
            resultat.AjouteFin(*this);
        resultat.AjouteFin(liste[i]);
    }
    return resultat;
}

ChaineN ChaineN::Joindre(const ListeC<ChaineN>& liste) const
{
    return JoindrePar<ListeC<ChaineN>::Iterateur>(*this, liste);
}

ChaineN ChaineN::Joindre(const ListeT<ChaineN>& liste) const
{
    return JoindrePar<ListeT<ChaineN>::IterateurConst>(*this, liste);
}

// Editing by position ---------------------------------------------------------------------------------------

ChaineN& ChaineN::Remplace(std::uint64_t pos, std::uint64_t n, char16_t unite)
{
    // The check precedes _Remplace, so an invalid range throws before the text is altered. n = 0
    // is a pure insertion, allowed from 0 up to the length.
    VerifieIntervalle(pos, n, Longueur());
    _Remplace(pos, n, &unite, 1);
    return *this;
}

// par may be this same text; _Remplace then works from a copy of its units.
ChaineN& ChaineN::Remplace(std::uint64_t pos, std::uint64_t n, const ChaineN& par)
{
    VerifieIntervalle(pos, n, Longueur());
    _Remplace(pos, n, par.PreteUniCString(), par.Longueur());
    return *this;
}

// depuisFin locates the start of the range, which then runs forward for n units. With length 10,
// depuisFin = 4 and n = 2 replace indexes 6 and 7. n larger than depuisFin goes past the end and
// throws.
ChaineN& ChaineN::RemplaceDepuisFin(std::uint64_t depuisFin, std::uint64_t n, char16_t unite)
{
    return Remplace(DepuisLaFin(depuisFin, Longueur()), n, unite);
}

ChaineN& ChaineN::RemplaceDepuisFin(std::uint64_t depuisFin, std::uint64_t n, const ChaineN& par)
{
    return Remplace(DepuisLaFin(depuisFin, Longueur()), n, par);
}

// n is both the distance from the end and the count, so the range ends exactly at the end of the
// text. n = 0 appends, and n above the length throws.
ChaineN& ChaineN::RemplaceFin(std::uint64_t n, char16_t unite)
{
    return Remplace(DepuisLaFin(n, Longueur()), n, unite);
}

ChaineN& ChaineN::RemplaceFin(std::uint64_t n, const ChaineN& par)
{
    return Remplace(DepuisLaFin(n, Longueur()), n, par);
}

ChaineN& ChaineN::EnleveIntervalle(std::uint64_t pos, std::uint64_t n)
{
    // An empty range inside the text stops here, so a removal of nothing does not detach shared
    // storage.
    if (VerifieRetrait(pos, n, Longueur()))
        _Remplace(pos, n, nullptr, 0);
    return *this;
}

ChaineN& ChaineN::EnleveDepuisFin(std::uint64_t depuisFin, std::uint64_t n)
{
    return EnleveIntervalle(DepuisLaFin(depuisFin, Longueur()), n);
}

// n = 0 does nothing, even on an empty text, while n above the length throws instead of removing
// what is there.
ChaineN& ChaineN::EnleveDebut(std::uint64_t n)
{
    return EnleveIntervalle(0, n);
}

ChaineN& ChaineN::EnleveFin(std::uint64_t n)
{
    return EnleveIntervalle(DepuisLaFin(n, Longueur()), n);
}

ChaineN& ChaineN::MetsCarAIndex(char16_t unite, std::uint64_t pos)
{
    // Compared first so that writing the unit already there does not call Unique, which would give
    // this object its own block for no change.
    if (DonneUniCar(stockage, pos) != unite)
        MetsUniCar(Unique(), pos, unite);
    return *this;
}

// Follows the bounds of a removal: n = 0 gives an empty text, even at pos equal to the length, and
// a range beyond the end throws instead of being shortened.
ChaineN ChaineN::SousChaine(std::uint64_t pos, std::uint64_t n) const
{
    std::uint64_t const longueur = Longueur();
    if (!VerifieRetrait(pos, n, longueur))
        return ChaineN();
    // The whole range returns a copy of this object instead of building a new text from its units.
    if (pos == 0 && n == longueur)
        return *this;
    return ChaineN(PreteUniCString() + pos, static_cast<std::size_t>(n), true);
}

ChaineN ChaineN::SousChaine(std::uint64_t pos) const
{
    std::uint64_t const longueur = Longueur();
    // Checked before the subtraction below, which would wrap for a larger pos. pos equal to the
    // length passes and gives an empty text.
    if (pos > longueur)
        exceptions::LanceIndexHorsBorne(pos, 0, longueur);
    return SousChaine(pos, longueur - pos);
}

// As with the appends, the const edits work on a temporary copy, and that copy does the range
// checks.
ChaineN ChaineN::Remplace(std::uint64_t pos, std::uint64_t n, char16_t unite) const
{
    return ChaineN(*this).Remplace(pos, n, unite);
}
ChaineN ChaineN::Remplace(std::uint64_t pos, std::uint64_t n, const ChaineN& par) const
{
    return ChaineN(*this).Remplace(pos, n, par);
}
ChaineN ChaineN::RemplaceDepuisFin(std::uint64_t depuisFin, std::uint64_t n, char16_t unite) const
{
    return ChaineN(*this).RemplaceDepuisFin(depuisFin, n, unite);
}
ChaineN ChaineN::RemplaceDepuisFin(std::uint64_t depuisFin, std::uint64_t n, const ChaineN& par) const
{
    return ChaineN(*this).RemplaceDepuisFin(depuisFin, n, par);
}
ChaineN ChaineN::RemplaceFin(std::uint64_t n, char16_t unite) const
{
    return ChaineN(*this).RemplaceFin(n, unite);
}
ChaineN ChaineN::RemplaceFin(std::uint64_t n, const ChaineN& par) const
{
    return ChaineN(*this).RemplaceFin(n, par);
}
ChaineN ChaineN::EnleveIntervalle(std::uint64_t pos, std::uint64_t n) const
{
    return ChaineN(*this).EnleveIntervalle(pos, n);
}
ChaineN ChaineN::EnleveDepuisFin(std::uint64_t depuisFin, std::uint64_t n) const
{
    return ChaineN(*this).EnleveDepuisFin(depuisFin, n);
}
ChaineN ChaineN::EnleveDebut(std::uint64_t n) const
{
    return ChaineN(*this).EnleveDebut(n);
}
ChaineN ChaineN::EnleveFin(std::uint64_t n) const
{
    return ChaineN(*this).EnleveFin(n);
}

} // namespace vqz
