#pragma once

#include "vqz/Objet.h"

#include <QChar>
#include <QPair>
#include <QRegularExpression>
#include <QString>

#include <cstdarg>
#include <cstdint>
#include <iosfwd>
#include <list>
#include <string>
#include <utility>
#include <vector>

// The program-wide text type: UTF-16 text in a shared QString, plus a byte buffer owned by the
// object in which it lends its encoded forms (UTF-8, UTF-16 or a code page) to byte interfaces.
//
// The lent buffer and the combining-mark cache change inside const operations: one object is
// used by one thread at a time; copies (which share the text, never the buffer) may go to
// other threads.
class UniChaine : public vqz::Objet
{
public:
    // Byte encodings. The values are stored in files and settings: never renumber.
    enum Codage
    {
        kCodageMacRoman = 0,  // Mac OS Roman
        kCodageLatin9 = 1,    // ISO 8859-15
        kCodageWinLatin1 = 2, // Windows-1252
        kCodageUTF8 = 3,
        kCodageUTF16 = 4,     // host byte order
        kCodageDOS = 5        // code page 850
    };

    // Comparison tolerances, a bit set.
    enum Malgray
    {
        kMalgrayAucun = 0,
        kMalgrayLigatures = 0x1,
        kMalgrayAccents = 0x2,
        kMalgrayCasse = 0x4,
        kMalgrayTypographie = 0x8,
        kMalgrayEspaces = 0x10
    };

    // Canonical characters of the six typographic sets folded before a code-page encoding:
    // line feed, space, no-break space, hyphen-minus, em dash, en dash.
    static const char16_t sCarsCanoniques[6];

    // Construction -----------------------------------------------------------------------------
    UniChaine();
    UniChaine(UniChaine const& autre);
    UniChaine(QString const& texte);
    // Bytes in an encoding; longueur -1 reads up to the first zero byte (for UTF-16, a count of
    // code units, negative up to the first zero unit). A null pointer gives the empty text.
    explicit UniChaine(char const* octets, Codage codage = kCodageUTF8, int longueur = -1);
    // All size() bytes, zero bytes included.
    explicit UniChaine(std::string const& octets, Codage codage = kCodageUTF8);
    // UTF-16 code units taken as they are; a negative count reads up to the first zero unit.
    UniChaine(char16_t const* unites, int nombre = -1);
    // 32-bit characters ending with a zero one.
    UniChaine(wchar_t const* caracteres);
    explicit UniChaine(char16_t unite);
    // The format, decoded in that encoding, goes through vFormat with the following arguments.
    UniChaine(Codage codage, char const* format, ...);
    ~UniChaine() override;

    // Assignment and appending ------------------------------------------------------------------
    UniChaine& operator=(UniChaine const& autre);
    UniChaine& operator=(QString const& texte);
    UniChaine& Mets(UniChaine const& autre);
    UniChaine& Mets(char const* octets, Codage codage = kCodageUTF8, int longueur = -1);
    UniChaine& Mets(std::string const& octets, Codage codage = kCodageUTF8);

    UniChaine& operator+=(UniChaine const& autre);
    UniChaine& AjouteFin(UniChaine const& autre);
    UniChaine AjouteFin(UniChaine const& autre) const;
    UniChaine& AjouteFin(char const* octets, Codage codage = kCodageUTF8, int longueur = -1);
    UniChaine AjouteFin(char const* octets, Codage codage = kCodageUTF8, int longueur = -1) const;
    UniChaine& AjouteFin(char16_t unite);
    UniChaine AjouteFin(char16_t unite) const;
    UniChaine& AjouteDebut(UniChaine const& autre);
    UniChaine AjouteDebut(UniChaine const& autre) const;
    UniChaine& AjouteDebut(char const* octets, Codage codage = kCodageUTF8, int longueur = -1);
    UniChaine AjouteDebut(char const* octets, Codage codage = kCodageUTF8, int longueur = -1) const;
    UniChaine& AjouteDebut(char16_t unite);
    UniChaine AjouteDebut(char16_t unite) const;

    // Conversions out ---------------------------------------------------------------------------
    operator QString() const { return texte; }

    // The text encoded and zero-terminated. Without a caller buffer the bytes are lent from this
    // object's buffer: valid until the next lending call on this object or its destruction
    // (operator<<, CreeCString and the operations that read through PreteUniCString lend too).
    // With a caller buffer at most 'maximum' bytes are written, terminator included (for UTF-16
    // an even count, the last two bytes zero); a maximum too small for the terminator writes
    // nothing. Code pages: characters the page lacks become 0x07.
    char const* PreteCString(Codage codage, int maximum = 0, char* tamponAppelant = nullptr) const;
    char const* PreteUTF8() const;
    // The UTF-16 units followed by one zero unit, lent as above.
    char16_t const* PreteUniCString() const;
    // A new array (released by the caller with delete[]) holding the encoding up to its first
    // zero byte (UTF-16: zero unit), then the terminator.
    char* CreeCString(Codage codage) const;
    // Bytes of the encoding before its first zero byte (UTF-16: zero unit); lends nothing.
    int Longueur(Codage codage) const;

    friend std::ostream& operator<<(std::ostream& flux, UniChaine const& chaine);

    // Length, index and hash --------------------------------------------------------------------
    int Longueur() const { return texte.size(); }
    bool EstVide() const { return texte.isEmpty(); }
    // An index at or past the end throws vqz::exceptions::IndexHorsBorne.
    char16_t operator[](unsigned index) const;
    // A negative index gives the unit 0.
    char16_t operator[](int index) const;
    // Past the end, the text is first extended with spaces.
    UniChaine& MetsCarAIndex(char16_t unite, unsigned index);
    std::uint64_t hash() const override;

    bool ContientUnCaractereAccentuayNonBaseUniCode() const;
    UniChaine DonneCompositionCanonique() const;

    // The (expression, replacement) pairs of the typographic folding, one per set, in folding
    // order; built once for the process.
    std::vector<std::pair<QRegularExpression, QString>> DonneTableCarTypographiques() const;

    // Formatting, numbers and comparison (UniChaineFormat.cpp, UniChaineComparaison.cpp)
    // ---- begin: formatting section ----
    // A small printf whose "%s" takes a UniChaine const*: flags "-" (left) and "0" (zeros), a
    // width, no precision. "%d" int; "%u", "%x", "%X" unsigned; "%f" double with the width as
    // its decimals (0 with "0" alone, else 10); "%p" "0x" and the pointer's low 32 bits; "%c"
    // one code unit. Other letters print nothing and take no argument. A format ending inside
    // a directive throws vqz::exceptions::IndexHorsBorne; the text built so far stays.
    UniChaine& vFormat(UniChaine format, va_list arguments);
    UniChaine vFormat(UniChaine format, va_list arguments) const;
    UniChaine& Format(UniChaine format, ...);
    UniChaine Format(UniChaine format, ...) const;
    // Qt's printf (QString::vasprintf) on a UTF-8 format, or on one decoded from 'codage'.
    UniChaine& sprintf(char const* format, ...);
    UniChaine sprintf(char const* format, ...) const;
    UniChaine& vsprintf(char const* format, va_list arguments);
    UniChaine vsprintf(char const* format, va_list arguments) const;
    UniChaine& sprintf(Codage codage, char const* format, ...);
    UniChaine sprintf(Codage codage, char const* format, ...) const;
    UniChaine& vsprintf(Codage codage, char const* format, va_list arguments);
    UniChaine vsprintf(Codage codage, char const* format, va_list arguments) const;

    // Digits in a base (0 means 10; a base Qt cannot write means 10). The int form pads to a
    // width through QString::arg (zeros or spaces, on the right when aGauche); the unsigned
    // form ignores width and flags.
    static UniChaine DepuisNombre(int valeur, int base = 10, int largeur = 0, bool zeros = false,
                                  bool aGauche = false);
    static UniChaine DepuisNombre(unsigned valeur, int base = 10, int largeur = 0,
                                  bool zeros = false, bool aGauche = false);
    // Fixed notation, "." as decimal point, no grouping.
    static UniChaine DepuisNombre(double valeur, int decimales);
    // A double without its decimals would silently pick the int form.
    static UniChaine DepuisNombre(double valeur) = delete;
    // The hexadecimal digits of the text, every other unit skipped ("0x1F" gives 31).
    std::uint32_t DonneEntierHex() const;

    // Exact comparison by UTF-16 code units: -1, 0 or 1.
    int Compare(UniChaine const& autre) const;
    bool operator<(UniChaine const& autre) const { return Compare(autre) < 0; }
    bool Egal(UniChaine const& autre) const;
    bool operator==(UniChaine const& autre) const { return Egal(autre); }
    bool operator!=(UniChaine const& autre) const { return !Egal(autre); }
    // Equality of the whole texts under the tolerances (kMalgrayAucun: exact).
    bool Egal(UniChaine const& autre, Malgray malgray) const;
    friend constexpr Malgray operator|(Malgray a, Malgray b)
    {
        return static_cast<Malgray>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
    }

    bool CommencePar(UniChaine const& prefixe) const;
    bool TerminePar(UniChaine const& suffixe) const;
    // The prefix against as many units of this text from 'debut'.
    bool CommencePar(UniChaine const& prefixe, Malgray malgray, unsigned debut = 0) const;
    bool TerminePar(UniChaine const& suffixe, Malgray malgray) const;

    // Two units under the tolerances (the ligature bit plays no part here).
    static bool UniCarEgalOption(char16_t a, char16_t b, Malgray malgray);
    // Two stretches under the tolerances; a stretch outside its text throws IndexHorsBorne.
    static bool UniCarPtrEgalOption(UniChaine const& a, int debutA, int longueurA,
                                    UniChaine const& b, int debutB, int longueurB,
                                    Malgray malgray);
    // The same, a ligature (oe, OE, ae, AE) on one side matching its two letters on the other.
    static bool ContientMalgrayLigature(UniChaine const& a, int debutA, int longueurA,
                                        UniChaine const& b, int debutB, int longueurB,
                                        Malgray malgray);

    // Equal code units at the start, at the end of both texts.
    int LongueurPrefixeCommun(UniChaine const& autre) const;
    int LongueurSuffixeCommun(UniChaine const& autre) const;

    bool EstToutEnMinuscules() const;
    bool EstToutEnMajuscules() const;
    bool ContientMajuscule() const;
    bool CommenceParMajuscule() const;

    // Locale collation (secondary strength, punctuation and spaces shifted) with the collator
    // that InitialiseLocale opened for the interface language; before that, Compare.
    int CompareLocale(UniChaine const& autre) const;
    // Opens the collator for a locale name ("fr_CA", "en_CA") and keeps it for the process;
    // throws vqz::exceptions::OuvertureEchouee when ICU cannot open or set it up. Called once
    // at start-up, before other threads compare.
    static void InitialiseLocale(UniChaine const& nomLocale);
    // Never closed; null until InitialiseLocale.
    static struct UCollator* monCollatorLocale;
    // ---- end: formatting section ----

    // Search, editing, typography and tokens (UniChaineRecherche.cpp)
    // ---- begin: search section ----
    // Folds the typographic sets to their canonical characters, except for UTF-8 and UTF-16.
    UniChaine& ConvertisCarsTypographiques(UniChaine::Codage codage);
    UniChaine ConvertisCarsTypographiques(UniChaine::Codage codage) const;
    // Qt's lower-case and upper-case forms of the whole text.
    UniChaine& Minusculise();
    UniChaine Minusculise() const;
    UniChaine& Majusculise();
    UniChaine Majusculise() const;
    // ---- end: search section ----

protected:
    void Init(bool viderTexte);

    QString texte;
    // Lent buffer (array new/delete), null until the first lending call; only grows.
    mutable char* tampon;
    mutable std::uint32_t capacite;
    // Combining-mark cache: 255 unknown, 0 none, 1 at least one.
    mutable std::uint8_t etatAccent;

};

// Concatenation.
UniChaine operator+(UniChaine gauche, UniChaine const& droite);
UniChaine operator+(UniChaine const& gauche, QString const& droite);
UniChaine operator+(UniChaine const& gauche, QChar const& droite);

// The global empty text: a default argument and the answer of operations with nothing to give.
extern const UniChaine kUniChaineNulle;
