#pragma once

#include "core/vqz/Objet.h"

#include <QChar>
#include <QRegularExpression>
#include <QString>

#include <cstdarg>
#include <cstdint>
#include <iosfwd>
#include <list>
#include <string>
#include <utility>
#include <vector>

namespace vqz
{
class ChaineN;
}

// Interface language, defined in traduction/Langues.h; the number forms take one.
enum eLangue : std::int32_t;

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
        kCodageUTF16 = 4, // host byte order
        kCodageDOS = 5    // code page 850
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
    // The toolkit string's units; its null string gives the empty text.
    explicit UniChaine(vqz::ChaineN const& chaine);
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
    static UniChaine DepuisNombre(unsigned valeur, int base = 10, int largeur = 0, bool zeros = false,
                                  bool aGauche = false);
    // Fixed notation, "." as decimal point, no grouping.
    static UniChaine DepuisNombre(double valeur, int decimales);
    // A double without its decimals would silently pick the int form.
    static UniChaine DepuisNombre(double valeur) = delete;
    // The hexadecimal digits of the text, every other unit skipped ("0x1F" gives 31).
    std::uint32_t DonneEntierHex() const;
    // The number as the language writes it ("fr_CA", "en_CA": decimal separator and digit
    // grouping). With 'elaguer' and decimals, trailing zeros go, then a bare separator.
    static UniChaine DonneNombreFormatay(double valeur, int decimales, bool elaguer, eLangue langue);
    static UniChaine DonneNombreFormatay(int valeur, eLangue langue);
    static UniChaine DonneNombreFormatay(unsigned valeur, eLangue langue);
    // fraction x 100 in the core catalog's percentage pattern: "12,5" no-break space "%" in
    // French, "12.5%" in English.
    static UniChaine DonnePourcentageFormatay(double fraction, int decimales, bool elaguer, eLangue langue);

    // Exact comparison by UTF-16 code units: -1, 0 or 1.
    int Compare(UniChaine const& autre) const;
    bool operator<(UniChaine const& autre) const { return Compare(autre) < 0; }
    bool Egal(UniChaine const& autre) const;
    bool operator==(UniChaine const& autre) const { return Egal(autre); }
    bool operator!=(UniChaine const& autre) const { return !Egal(autre); }
    // Without these, a QString on the right would be as near to Qt's own operators.
    bool operator<(QString const& autre) const { return texte < autre; }
    bool operator==(QString const& autre) const { return texte == autre; }
    bool operator!=(QString const& autre) const { return texte != autre; }
    // Equality of the whole texts under the tolerances (kMalgrayAucun: exact).
    bool Egal(UniChaine const& autre, Malgray malgray) const;
    friend constexpr Malgray operator|(Malgray a, Malgray b)
    {
        return static_cast<Malgray>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
    }

    bool CommencePar(UniChaine const& prefixe) const;
    bool TerminePar(UniChaine const& suffixe) const;
    // The prefix against as many units of this text from 'debut'; under the ligature tolerance
    // the pattern is walked until used up, since a ligature stands for two letters (the suffix
    // test walks back from the end the same way).
    bool CommencePar(UniChaine const& prefixe, Malgray malgray, unsigned debut = 0) const;
    bool TerminePar(UniChaine const& suffixe, Malgray malgray) const;

    // Two units under the tolerances (the ligature bit plays no part here).
    static bool UniCarEgalOption(char16_t a, char16_t b, Malgray malgray);
    // Two stretches under the tolerances; a stretch outside its text throws IndexHorsBorne.
    static bool UniCarPtrEgalOption(UniChaine const& a, int debutA, int longueurA, UniChaine const& b,
                                    int debutB, int longueurB, Malgray malgray);
    // The same, a ligature (oe, OE, ae, AE) on one side matching its two letters on the other.
    static bool ContientMalgrayLigature(UniChaine const& a, int debutA, int longueurA, UniChaine const& b,
                                        int debutB, int longueurB, Malgray malgray);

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

    // Search, editing, typography and tokens (UniChaineRecherche.cpp, UniChaineEdition.cpp,
    // UniChaineTypographie.cpp)
    // Positions are code-unit indexes; a search begins at 'debut'. Changing operations return
    // this string; their const twins return a changed copy.

    // Search. The exact forms write -1 into the position when nothing is found; the tolerant
    // forms and ContientUnCarDe write it only when found.
    bool Contient(char16_t unite, unsigned* position = nullptr, unsigned debut = 0) const;
    bool Contient(UniChaine const& motif, unsigned* position = nullptr, unsigned debut = 0) const;
    bool Contient(UniChaine const& motif, unsigned* position, unsigned debut, Malgray malgray) const;
    // Backwards from 'debut' (-1: the last unit).
    bool TrouveDernier(char16_t unite, int* position = nullptr, int debut = -1) const;
    bool TrouveDernier(UniChaine const& motif, int* position = nullptr, int debut = -1) const;
    bool ContientUnCarDe(UniChaine const& ensemble, unsigned* position = nullptr, unsigned debut = 0) const;
    // Whole words: the match is bounded by the text's ends or word separators (or the word
    // itself begins or ends with one). An empty word is not found by the exact form; the
    // tolerant form reports it found without writing the position.
    bool ContientMotEntier(UniChaine const& mot, unsigned* position = nullptr, unsigned debut = 0) const;
    bool ContientMotEntier(UniChaine const& mot, unsigned* position, unsigned debut, Malgray malgray) const;
    // Unit tests at an index; false at or past the end.
    bool AUnSeparateurDeMot(unsigned const& index) const;
    bool AUnSeparateurDePhrase(unsigned const& index) const;
    bool AUnRetourDeChariot(unsigned const& index) const;
    // Word separators from the end: at most 'maximum' indexes go to 'positions', last first;
    // true once a further one is met, else whether any was found.
    bool ContientUnSeparateurDeMot(int* positions, unsigned maximum) const;
    // The first of "0"-"9", "A"-"Z" absent from the upper-case text goes to 'manquant' (true);
    // with all 36 present, 'manquant' is 'Z' (false).
    bool PossedeCaractereAlphaNumeriqueAbsent(char& manquant) const;

    // Editing.
    UniChaine& Vide();
    UniChaine Vide() const;
    // A negative position counts as 0; a negative length, or one past the end, runs to the end.
    UniChaine SousChaine(int position, int longueur) const;
    UniChaine& Remplace(char16_t ancienne, char16_t nouvelle);
    UniChaine Remplace(char16_t ancienne, char16_t nouvelle) const;
    UniChaine& Remplace(UniChaine const& ancien, UniChaine const& nouveau);
    UniChaine Remplace(UniChaine const& ancien, UniChaine const& nouveau) const;
    UniChaine& Remplace(int position, int longueur, UniChaine const& nouveau);
    UniChaine Remplace(int position, int longueur, UniChaine const& nouveau) const;
    // An empty word replaces nothing.
    UniChaine& RemplaceMotEntier(UniChaine const& mot, UniChaine const& par);
    UniChaine RemplaceMotEntier(UniChaine const& mot, UniChaine const& par) const;
    UniChaine& EnleveFin(unsigned n);
    UniChaine EnleveFin(unsigned n) const;
    UniChaine& EnleveDebut(unsigned n);
    UniChaine EnleveDebut(unsigned n) const;
    UniChaine& EnleveIntervalle(unsigned position, unsigned n);
    UniChaine EnleveIntervalle(unsigned position, unsigned n) const;
    // What comes before the first line break; after the last one (no line break: unchanged).
    UniChaine& CoupeAuPremierRC();
    UniChaine CoupeAuPremierRC() const;
    UniChaine& CoupeAuDernierRC();
    UniChaine CoupeAuDernierRC() const;
    UniChaine& NettoieBlancs();
    UniChaine NettoieBlancs() const;
    // Inner white-space runs become one space; a blank at either end is kept as one unit.
    UniChaine& ConsolideBlancs();
    UniChaine ConsolideBlancs() const;
    // Removes every "<...>" stretch; an unclosed "<" and what follows stay.
    UniChaine& NettoieHTML();
    UniChaine NettoieHTML() const;

    // Case, accents and typography.
    UniChaine& Minusculise();
    UniChaine Minusculise() const;
    UniChaine& Majusculise();
    UniChaine Majusculise() const;
    UniChaine& MajusculisePremiereLettre();
    UniChaine DonneChaineMajusculiseePremiereLettre() const;
    UniChaine& MinusculisePremiereLettre();
    UniChaine MinusculisePremiereLettre() const;
    UniChaine DonneChaineSansAccents() const;
    UniChaine DonneChaineMinusculiseSansAccents() const;
    // œ Œ æ Æ become oe OE ae AE.
    UniChaine& Deligature();
    UniChaine Deligature() const;
    // Narrow no-break spaces: a no-break space inside guillemets, none before ! ? ;
    UniChaine& AjusteTypographieSansEspaceFine();
    UniChaine AjusteTypographieSansEspaceFine() const;
    // Every apostrophe becomes 'apostrophe'; texts under two units are left alone.
    UniChaine& NormaliseApostrophe(char16_t apostrophe);
    UniChaine NormaliseApostrophe(char16_t apostrophe) const;
    // Folds the typographic sets to their canonical characters, except for UTF-8 and UTF-16.
    UniChaine& ConvertisCarsTypographiques(UniChaine::Codage codage);
    UniChaine ConvertisCarsTypographiques(UniChaine::Codage codage) const;
    // Every line end (CR LF, CR, LF) becomes CR (Mac OS Roman), LF (ISO 8859-15) or CR LF
    // (Windows-1252); other encodings: unchanged.
    UniChaine& ConvertisRetoursDeCharriot(UniChaine::Codage codage);
    UniChaine ConvertisRetoursDeCharriot(UniChaine::Codage codage) const;
    // ROT13 on ASCII letters, ROT5 on digits.
    UniChaine& CrypterRot13();
    UniChaine CrypterRot13() const;

    // Backslash escaping of the backslash and the extra characters.
    static UniChaine ListeCaracteresTraitementBackslashAvecCaracteresSupplementaires(UniChaine const& extra);
    UniChaine& EncodeBackslash(UniChaine const& extra);
    UniChaine EncodeBackslash(UniChaine const& extra) const;
    UniChaine& DecodeBackslash(UniChaine const& extra);
    UniChaine DecodeBackslash(UniChaine const& extra) const;

    // Tokens: this string is the separator of Joindre (escaping each part when it is one unit
    // long and 'echappe' is set).
    UniChaine Joindre(std::vector<UniChaine> const& parties, bool echappe) const;
    std::vector<UniChaine> Jetonise(char16_t separateur, bool garderVides, bool echappements) const;
    std::list<UniChaine> JetoniseEnListe(char16_t separateur, bool garderVides) const;

    // Percent-encoding of the UTF-8 bytes (Windows-1252 bytes for kCodageWinLatin1); ":" "/"
    // and the Latin-1 bytes of 'garder' stay, those of 'toujours' are always encoded.
    UniChaine DonneChaineEchappayPourcent(UniChaine const& garder, UniChaine const& toujours,
                                          UniChaine::Codage codage) const;
    // The UTF-8 bytes of the text percent-decoded; the argument is not used.
    UniChaine DonneChaineDesechappeePourcent(UniChaine const& inutilise) const;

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
