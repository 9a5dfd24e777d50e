#pragma once

// The toolkit's own UTF-16 string, independent of Qt.
//
// The text lives in reference-counted blocks that copies share until one of them changes
// (copy-on-write); a constant text can be borrowed without copy, its lender keeping it alive.
// Each object also owns a byte buffer in which it lends its encoded forms (PreteCString); that
// buffer is never shared between copies. Reference counts are atomic, so strings that share a
// block may live on different threads; one object is used by one thread at a time.
//
// Storage: ChaineN.cpp. Operations, by theme: ChaineNConstruction.cpp (building, appending,
// positional editing), ChaineNTransformation.cpp (case, blanks, ligatures), ChaineNRecherche.cpp
// (comparison, search, replacement), ChaineNNombres.cpp (numbers and formatting),
// ChaineNCodage.cpp (encoded forms, streams, escaping), ChaineNLocale.cpp (collation).
// Converters: ConvertisseurChaineN.cpp.

#include "core/vqz/ListeC.h"
#include "core/vqz/ListeT.h"
#include "core/vqz/Paire.h"

#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

struct typRangeCorrespondance;
struct UCollator;

namespace vqz
{

class FluxEntree;
class FluxSortie;
class ExpressionReguliere;
struct _StockageDyn;
struct _StockageStatique;
struct EtatStockageChaineN;
class ChaineN;
EtatStockageChaineN DonneEtatStockage(const ChaineN& chaine);

class ChaineN
{
public:
    // Byte encodings; any other value reads as Mac OS Roman.
    enum Codage : std::int32_t
    {
        kCodageMacRoman = 0,
        kCodageLatin9 = 1,    // ISO 8859-15
        kCodageWinLatin1 = 2, // Windows-1252
        kCodageDOS = 3,       // IBM code page 850
        kCodageUTF8 = 4,
        kCodageUTF16LE = 5,
        kCodageUTF16BE = 6
    };
    static constexpr Codage kCodageSystemeFichier = kCodageUTF8;
    static constexpr Codage kCodageDefautPlateforme = kCodageUTF8;

    // Comparison tolerances, with UniChaine's bit values; kMalgrayEspaces has no effect here.
    enum Malgray : unsigned
    {
        kMalgrayAucun = 0,
        kMalgrayLigatures = 0x1,
        kMalgrayAccents = 0x2,
        kMalgrayCasse = 0x4,
        kMalgrayTypographie = 0x8,
        kMalgrayEspaces = 0x10
    };
    friend constexpr Malgray operator|(Malgray a, Malgray b)
    {
        return static_cast<Malgray>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
    }

    // A backward search from this position starts at the last unit.
    static constexpr std::uint64_t kDerniereUnite = ~std::uint64_t(0);

    // Construction and lifetime (ChaineN.cpp) ----------------------------------------------------
    ChaineN() noexcept : stockage(0), tamponCString(nullptr) {}
    ChaineN(const ChaineN& autre) noexcept;
    ChaineN(ChaineN&& autre) noexcept;
    // copie false: borrows texte (not null; it must outlive every string sharing it), even an
    // empty one. copie true: a copy (the null string for a null pointer).
    ChaineN(const char16_t* texte, bool copie);
    // The same with a given length; a null texte may be borrowed with the length 0.
    ChaineN(const char16_t* texte, std::size_t longueur, bool copie);
    // Bytes in an encoding: up to the first zero byte (zero unit for UTF-16), n code units, or
    // the whole std::string (two bytes per unit for UTF-16).
    ChaineN(const char* octets, Codage codage);
    ChaineN(const char* octets, Codage codage, std::size_t n);
    ChaineN(const std::string& octets, Codage codage);
    explicit ChaineN(const char16_t& unite);
    // The format, decoded in that encoding, then vFormat with the following arguments.
    ChaineN(Codage codage, const char* format, ...);
    ~ChaineN();

    ChaineN& operator=(const ChaineN& autre) noexcept;
    ChaineN& operator=(ChaineN&& autre) noexcept;

    // Read access (ChaineN.cpp) -----------------------------------------------------------------
    std::uint64_t Longueur() const;
    bool EstVide() const;
    // The units; null for the null string. A block's own text is followed by a 0 unit; a
    // borrowed text is as its lender made it.
    const char16_t* PreteUniCString() const;
    // Throws IndexHorsBorne(i, 0, length) at or beyond the length.
    char16_t operator[](std::size_t i) const;

    // Room for capacite units (grown geometrically, made writable by the change that follows).
    void _Assure(std::uint64_t capacite);
    // Length 0, the capacity kept; a shared or borrowed text is left to its other owners.
    ChaineN& Vide();

    // Building and concatenating (ChaineNConstruction.cpp) ----------------------------------------
    ChaineN& AjouteFin(const char16_t* unites, std::size_t n);
    ChaineN AjouteFin(const char16_t* unites, std::size_t n) const;
    ChaineN& AjouteFin(const char16_t* unites);
    ChaineN AjouteFin(const char16_t* unites) const;
    ChaineN& AjouteFin(char16_t unite);
    ChaineN AjouteFin(char16_t unite) const;
    ChaineN& AjouteFin(char16_t unite, std::size_t n);
    ChaineN AjouteFin(char16_t unite, std::size_t n) const;
    ChaineN& AjouteFin(const char* octets, Codage codage);
    ChaineN AjouteFin(const char* octets, Codage codage) const;
    ChaineN& AjouteFin(const char* octets, Codage codage, std::size_t n);
    ChaineN AjouteFin(const char* octets, Codage codage, std::size_t n) const;
    ChaineN& AjouteFin(const ChaineN& autre);
    ChaineN AjouteFin(const ChaineN& autre) const;

    ChaineN& AjouteDebut(const char16_t* unites, std::size_t n);
    ChaineN AjouteDebut(const char16_t* unites, std::size_t n) const;
    ChaineN& AjouteDebut(const char16_t* unites);
    ChaineN AjouteDebut(const char16_t* unites) const;
    ChaineN& AjouteDebut(char16_t unite);
    ChaineN AjouteDebut(char16_t unite) const;
    ChaineN& AjouteDebut(const char* octets, Codage codage);
    ChaineN AjouteDebut(const char* octets, Codage codage) const;
    ChaineN& AjouteDebut(const char* octets, Codage codage, std::size_t n);
    ChaineN AjouteDebut(const char* octets, Codage codage, std::size_t n) const;
    ChaineN& AjouteDebut(const ChaineN& autre);
    ChaineN AjouteDebut(const ChaineN& autre) const;

    ChaineN& Mets(const char16_t* unites, std::size_t n);
    ChaineN& Mets(const char16_t* unites);
    ChaineN& Mets(const char* octets, Codage codage);
    ChaineN& Mets(const char* octets, Codage codage, std::size_t n);
    ChaineN& Mets(const ChaineN& autre);

    ChaineN& operator+=(const ChaineN& autre);

    ChaineN Joindre(const std::vector<ChaineN>& liste) const;
    ChaineN Joindre(const ListeC<ChaineN>& liste) const;
    ChaineN Joindre(const ListeT<ChaineN>& liste) const;

    // Editing by position; bounds throw IndexHorsBorne with 0 and the length.
    ChaineN& Remplace(std::uint64_t pos, std::uint64_t n, char16_t unite);
    ChaineN Remplace(std::uint64_t pos, std::uint64_t n, char16_t unite) const;
    ChaineN& Remplace(std::uint64_t pos, std::uint64_t n, const ChaineN& par);
    ChaineN Remplace(std::uint64_t pos, std::uint64_t n, const ChaineN& par) const;
    ChaineN& RemplaceDepuisFin(std::uint64_t depuisFin, std::uint64_t n, char16_t unite);
    ChaineN RemplaceDepuisFin(std::uint64_t depuisFin, std::uint64_t n, char16_t unite) const;
    ChaineN& RemplaceDepuisFin(std::uint64_t depuisFin, std::uint64_t n, const ChaineN& par);
    ChaineN RemplaceDepuisFin(std::uint64_t depuisFin, std::uint64_t n, const ChaineN& par) const;
    ChaineN& RemplaceFin(std::uint64_t n, char16_t unite);
    ChaineN RemplaceFin(std::uint64_t n, char16_t unite) const;
    ChaineN& RemplaceFin(std::uint64_t n, const ChaineN& par);
    ChaineN RemplaceFin(std::uint64_t n, const ChaineN& par) const;
    ChaineN& EnleveIntervalle(std::uint64_t pos, std::uint64_t n);
    ChaineN EnleveIntervalle(std::uint64_t pos, std::uint64_t n) const;
    ChaineN& EnleveDepuisFin(std::uint64_t depuisFin, std::uint64_t n);
    ChaineN EnleveDepuisFin(std::uint64_t depuisFin, std::uint64_t n) const;
    ChaineN& EnleveDebut(std::uint64_t n);
    ChaineN EnleveDebut(std::uint64_t n) const;
    ChaineN& EnleveFin(std::uint64_t n);
    ChaineN EnleveFin(std::uint64_t n) const;
    // Writes only when the unit differs.
    ChaineN& MetsCarAIndex(char16_t unite, std::uint64_t pos);
    ChaineN SousChaine(std::uint64_t pos, std::uint64_t n) const;
    ChaineN SousChaine(std::uint64_t pos) const;

    // Transformations through the character table (ChaineNTransformation.cpp) ---------------------
    ChaineN& Majusculise();
    ChaineN Majusculise() const;
    ChaineN& Minusculise();
    ChaineN Minusculise() const;
    ChaineN& Desaccentue();
    ChaineN Desaccentue() const;
    ChaineN& MinusculiseSansAccent();
    ChaineN MinusculiseSansAccent() const;
    ChaineN& MajusculisePremiereLettre();
    ChaineN MajusculisePremiereLettre() const;
    ChaineN& MinusculisePremiereLettre();
    ChaineN MinusculisePremiereLettre() const;
    ChaineN& MinusculiseDeuxiemeLettre();
    ChaineN MinusculiseDeuxiemeLettre() const;
    ChaineN& Deligature();
    ChaineN Deligature() const;
    ChaineN& Ligature();
    ChaineN Ligature() const;
    ChaineN& NettoieBlancs();
    ChaineN NettoieBlancs() const;
    ChaineN& EnleveCarNonAlpha();
    ChaineN EnleveCarNonAlpha() const;
    ChaineN& NormaliseApostrophe(char16_t apostrophe);
    ChaineN NormaliseApostrophe(char16_t apostrophe) const;
    ChaineN& Inverse();
    ChaineN Inverse() const;
    ChaineN& ConsolideBlancs();
    ChaineN ConsolideBlancs() const;
    ChaineN& ConsolideBlancsMemeTypes();
    ChaineN ConsolideBlancsMemeTypes() const;
    // Canonical composition (Normalisation Form C); with a list, the correspondence of the old
    // positions to the new ones is appended. Defined with the Unicode normalisation.
    ChaineN& NormaliseNFC(ListeT<typRangeCorrespondance>* correspondances = nullptr);
    ChaineN NormaliseNFC(ListeT<typRangeCorrespondance>* correspondances = nullptr) const;

    // Comparison and search (ChaineNRecherche.cpp) -------------------------------------------------
    // Positions written through pos (which may be null) only on success.
    // Ordinal: -1, 0 or 1; the null string orders before every other, an empty one too.
    int Compare(const ChaineN& autre) const;
    bool operator<(const ChaineN& autre) const { return Compare(autre) < 0; }
    bool operator<=(const ChaineN& autre) const { return Compare(autre) <= 0; }
    bool operator>(const ChaineN& autre) const { return Compare(autre) > 0; }
    bool operator>=(const ChaineN& autre) const { return Compare(autre) >= 0; }
    bool Egal(const ChaineN& autre, Malgray malgray = kMalgrayAucun) const;
    bool Egal(const char16_t* unites, std::size_t n, Malgray malgray = kMalgrayAucun) const;
    // The null string equals an empty one.
    bool operator==(const ChaineN& autre) const { return Egal(autre); }
    bool operator!=(const ChaineN& autre) const { return !Egal(autre); }
    std::uint64_t hash() const;

    bool ContientALaPos(const ChaineN& motif, std::uint64_t pos, Malgray malgray = kMalgrayAucun) const;
    bool CommencePar(const ChaineN& motif, Malgray malgray = kMalgrayAucun) const;
    bool TerminePar(const ChaineN& motif, Malgray malgray = kMalgrayAucun) const;
    bool Contient(const ChaineN& motif, std::uint64_t* pos = nullptr, std::uint64_t debut = 0,
                  Malgray malgray = kMalgrayAucun) const;
    bool TrouveDernier(const ChaineN& motif, std::uint64_t* pos = nullptr,
                       std::uint64_t depart = kDerniereUnite, Malgray malgray = kMalgrayAucun) const;
    bool Contient(char16_t unite, std::uint64_t* pos = nullptr, std::uint64_t debut = 0,
                  Malgray malgray = kMalgrayAucun) const;
    bool TrouveDernier(char16_t unite, std::uint64_t* pos = nullptr, std::uint64_t depart = kDerniereUnite,
                       Malgray malgray = kMalgrayAucun) const;
    bool ContientUnCarDe(const ChaineN& ensemble, std::uint64_t* pos = nullptr, std::uint64_t debut = 0,
                         Malgray malgray = kMalgrayAucun) const;
    bool TrouveUnCarDeVersLArriere(const ChaineN& ensemble, std::uint64_t* pos = nullptr,
                                   std::uint64_t depart = kDerniereUnite,
                                   Malgray malgray = kMalgrayAucun) const;
    // In a zero-terminated text or in n units; always from the first unit (debut is unused).
    static bool Contient(const char16_t* texte, char16_t unite, std::uint64_t* pos, std::uint64_t debut = 0,
                         Malgray malgray = kMalgrayAucun);
    static bool Contient(const char16_t* texte, std::size_t n, char16_t unite, std::uint64_t* pos,
                         std::uint64_t debut = 0, Malgray malgray = kMalgrayAucun);
    bool ContientMotEntier(const ChaineN& motif, std::uint64_t* pos = nullptr, std::uint64_t debut = 0,
                           Malgray malgray = kMalgrayAucun) const;
    std::uint64_t LongueurPrefixeCommun(const ChaineN& autre) const;
    std::uint64_t LongueurSuffixeCommun(const ChaineN& autre) const;
    bool EstToutEnMinuscules() const;
    bool EstToutEnMajuscules() const;
    bool EstToutEnMajusculesSaufDerniereLettre() const;
    bool ContientMajuscule() const;
    bool CommenceParMajuscule() const;
    // Matches from debut, appended to liste as (start, length) when it is given; false beyond
    // the text. Defined with the regular expressions.
    bool ContientRegex(const ExpressionReguliere& expression, ListeC<Paire>* liste = nullptr,
                       std::uint64_t debut = 0) const;
    bool ContientRegex(const ChaineN& motif, ListeC<Paire>* liste = nullptr, std::uint64_t debut = 0) const;

    // Replacing by content.
    ChaineN& Remplace(char16_t ancienne, char16_t nouvelle, Malgray malgray = kMalgrayAucun,
                      std::uint64_t debut = 0);
    ChaineN Remplace(char16_t ancienne, char16_t nouvelle, Malgray malgray = kMalgrayAucun,
                     std::uint64_t debut = 0) const;
    ChaineN& Remplace(const ChaineN& ancien, const ChaineN& nouveau, Malgray malgray = kMalgrayAucun,
                      std::uint64_t debut = 0);
    ChaineN Remplace(const ChaineN& ancien, const ChaineN& nouveau, Malgray malgray = kMalgrayAucun,
                     std::uint64_t debut = 0) const;
    ChaineN& RemplaceMotEntier(const ChaineN& ancien, const ChaineN& nouveau);
    ChaineN RemplaceMotEntier(const ChaineN& ancien, const ChaineN& nouveau) const;

    // Numbers and formatting (ChaineNNombres.cpp) ----------------------------------------------------
    // Digits in base 2 to 16 (else IndexHorsBorne(base, 2, 16)), padded to largeur with zeros
    // or spaces, on the left unless aGauche.
    static ChaineN DepuisNombre(int valeur, int base = 10, int largeur = 0, bool zeros = false,
                                bool aGauche = false);
    static ChaineN DepuisNombre(unsigned int valeur, int base = 10, int largeur = 0, bool zeros = false,
                                bool aGauche = false);
    static ChaineN DepuisNombre(long valeur, int base = 10, int largeur = 0, bool zeros = false,
                                bool aGauche = false);
    static ChaineN DepuisNombre(unsigned long valeur, int base = 10, int largeur = 0, bool zeros = false,
                                bool aGauche = false);
    static ChaineN DepuisNombre(long long valeur, int base = 10, int largeur = 0, bool zeros = false,
                                bool aGauche = false);
    static ChaineN DepuisNombre(unsigned long long valeur, int base = 10, int largeur = 0, bool zeros = false,
                                bool aGauche = false);
    // Fixed point with decimales decimals; the sign stands outside the width.
    static ChaineN DepuisNombre(double valeur, int decimales, int largeur = 0, bool zeros = false,
                                bool aGauche = false);
    // A small printf: "%s" takes a const ChaineN*, "%d" "%u" "%x" "%X" an int (64 bits with
    // "l"), "%f" a double, "%p" a pointer, "%c" an int. A format that ends inside a directive
    // throws IndexHorsBorne.
    ChaineN& vFormat(const ChaineN& format, va_list liste);
    ChaineN& Format(const char16_t* format, ...);
    // atoi / atof of the Mac OS Roman form.
    int DonneEntier() const;
    double DonneDouble() const;

    // Encoded forms and streams (ChaineNCodage.cpp) -----------------------------------------------
    // The text encoded and terminated: into tampon when given with a non-zero max (cut at a
    // character boundary), otherwise lent from this object's buffer until the next lending.
    const char* PreteCString(Codage codage, std::size_t max = 0, char* tampon = nullptr) const;
    const char* PreteUTF8(std::size_t max = 0, char* tampon = nullptr) const;
    const char* PreteMacRoman(std::size_t max = 0, char* tampon = nullptr) const;
    // A new array (delete[] by the caller) up to the first terminator, terminator included.
    char* CreeCString(Codage codage) const;
    // UTF-8 then one 0 byte, whatever the encoding; returns the position where the text starts.
    std::uint64_t Ecris(FluxSortie& flux) const;
    std::uint64_t Ecris(FluxSortie& flux, Codage codage) const;
    // Replaces the text by the units decoded up to a decoded 0 unit; OperationInvalide when the
    // stream ends first.
    ChaineN& Lis(FluxEntree& flux, Codage codage);
    ChaineN& Lis(FluxEntree& flux);
    friend std::ostream& operator<<(std::ostream& flux, const ChaineN& chaine);
    ChaineN DonneChaineEchappayPourcent(const ChaineN& permis, const ChaineN& aEchapper) const;
    ChaineN DonneChaineDesechappeePourcent() const;

    // Converters (ConvertisseurChaineN.cpp) -------------------------------------------------------
    static void LibereConvertisseurPourCodage();
    static char16_t DonneUniCarPourCarMacRoman(char octet);
    static char DonneCarMacRomanPourUniCar(char16_t unite);

private:
    friend class ConvertisseurChaineN;
    friend struct EtatStockageChaineN;
    friend struct AccesChaineN;
    friend EtatStockageChaineN DonneEtatStockage(const ChaineN& chaine);

    // The block made unique and dynamic (after _Assure); its units.
    _StockageDyn* Unique();
    // Replaces n units at pos by m units (bounds checked by the caller).
    void _Remplace(std::uint64_t pos, std::uint64_t n, const char16_t* unites, std::uint64_t m);
    void _AjouteOctets(const char* octets, Codage codage, std::size_t n, bool auDebut);
    void _FixeLongueur(std::uint64_t longueur);
    void _VidePourRemplacer();

    // Null, a _StockageDyn address, or a _StockageStatique address plus 1.
    std::uintptr_t stockage;
    mutable char* tamponCString;
};

ChaineN operator+(ChaineN gauche, const ChaineN& droite);

extern const ChaineN kChaineNNulle;
extern const ChaineN kChaineNZeroX;
// The characters percent-escaping leaves as they are.
extern const ChaineN kCaracteresRFC2396Acceptes;

// Length and units of any kind of block (0 and null for the null string).
void RecupereLgEtCh(std::uintptr_t stockage, std::uint64_t& longueur, const char16_t*& texte);

// Locale collation with a cached ICU collator (secondary strength, punctuation shifted).
class TriChaineNLocale
{
public:
    static const char* const kfr_CA;
    static const char* const ken_CA;
    // Null (the interface language), kfr_CA or ken_CA; any other value compares ordinally.
    // Throws OuvertureEchouee when ICU cannot open the collator.
    explicit TriChaineNLocale(const char* locale);
    int Compare(const ChaineN& a, const ChaineN& b) const;
    bool operator()(const ChaineN& a, const ChaineN& b) const { return Compare(a, b) < 0; }

private:
    UCollator* collator;
};

// Per-unit and per-stretch tolerant equality, shared with the normalisation.
bool UniCarEgalOption(char16_t a, char16_t b, unsigned malgray);
bool UniCarPtrEgalOption(const char16_t* texte1, std::uint64_t debut1, std::uint64_t longueur1,
                         const char16_t* texte2, std::uint64_t debut2, std::uint64_t longueur2,
                         unsigned malgray);
// Whether the letters of a ligature match the first units of motif (at most n) under the
// tolerances; *consommes receives the units of motif matched.
bool DeligatureEgalOption(char16_t ligature, const char16_t* motif, std::uint64_t n, unsigned malgray,
                          std::uint64_t* consommes);
// The same with jokers in motif: "?" and "_" any letter, "*" any letter then success, "#" a
// consonant, "&" a vowel.
bool DeligatureEgalOptionPourJoker(char16_t ligature, const char16_t* motif, std::uint64_t n,
                                   unsigned malgray, std::uint64_t* consommes, bool sauterPremiere);
int HexAEntier(char16_t unite);
// Digits of a magnitude in base 2 to 16 into the end of zone (100 units), with a "-" for a
// negative value; returns the first unit written.
char16_t* ConvertiNombre(unsigned long long magnitude, bool negatif, int base, char16_t* zone);

} // namespace vqz
