/*
 * Keeps text as UTF-16 in a QString and converts it at the edges: incoming bytes are decoded once,
 * outgoing ones are encoded on demand into a buffer the object owns. Code-page output takes the
 * longest path: composition, typographic folding, then the Qt codec. Two cached values sit beside
 * the text: the lent buffer, which a later lending call may overwrite or replace, and the
 * combining-mark state, which must go back to 255 when the text changes. The const editing forms
 * copy the object and run the changing form on that copy.
 */
#include "core/texte/UniChaine.h"

#include "core/texte/NormalisationUniChaine.h"
#include "core/unicode/UniCaractere.h"
#include "core/vqz/ChaineN.h"
#include "core/vqz/Exceptions.h"

#include <QByteArray>
#include <QTextCodec>

#include <algorithm>
#include <bitset>
#include <climits>
#include <cstring>
#include <ostream>
#include <string>

// Entry i is the replacement for list i of UniCaractere in DonneTableCarTypographiques, so the
// order here and there must agree.
const char16_t UniChaine::sCarsCanoniques[6] = {0x000A, 0x0020, 0x00A0, 0x002D, 0x2014, 0x2013};

// Built before the ordinary static objects of the other units, which may use it as a default
// argument during their own initialisation.
#if defined(__GNUC__)
__attribute__((init_priority(1000)))
#endif
const UniChaine kUniChaineNulle;

namespace
{

// The wchar_t constructor passes its pointer to QString::fromUcs4 as 32-bit units, which depends
// on this width.
static_assert(sizeof(wchar_t) == 4, "wide characters are UCS-4 on Linux");

// What an empty text lends: shared by every empty object and never written, so lending from
// kUniChaineNulle is safe from any number of threads.
alignas(char16_t) const char kTerminateurVide[2] = {0, 0};

// The Qt codec of a code page, or null for UTF-8, UTF-16 and values outside the table.
QTextCodec* QTDonneCodage(UniChaine::Codage codage)
{
    // Looked up once: the registry takes a lock at every call, and codecs live until exit.
    static QTextCodec* const codecs[6] = {QTextCodec::codecForName("Macintosh"),
                                          QTextCodec::codecForName("ISO 8859-15"),
                                          QTextCodec::codecForName("windows-1252"),
                                          nullptr,
                                          nullptr,
                                          QTextCodec::codecForName("CP850")};
    // The table above is indexed by the enumerator's value, so its entries must follow the
    // numbering of Codage; other values stop at the default case and never reach the index.
    switch (codage)
    {
    case UniChaine::kCodageMacRoman:
    case UniChaine::kCodageLatin9:
    case UniChaine::kCodageWinLatin1:
    case UniChaine::kCodageDOS:
        return codecs[codage];
    default:
        return nullptr;
    }
}

// Number of units before the first zero unit.
int UnitesAvantZero(QString const& texte)
{
    const QChar* debut = texte.constData();
    const int taille = texte.size();
    int i = 0;
    while (i < taille && debut[i].unicode() != 0)
        ++i;
    return i;
}

// A zero unit counts as ASCII, so a true answer does not tell where a zero-terminated reader would
// stop.
bool EstAscii(QString const& texte)
{
    const QChar* p = texte.constData();
    const QChar* fin = p + texte.size();
    for (; p != fin; ++p)
        if (p->unicode() >= 0x80)
            return false;
    return true;
}

// QString::fromUtf16 interprets a leading byte-order mark and drops it, unlike the char16_t
// constructor, which keeps it.
QString DecodeUTF16(char const* octets, int longueur)
{
    // The bytes may be unaligned: units are read with memcpy, never through a char16_t pointer.
    if (longueur < 0)
    {
        longueur = 0;
        for (;;)
        {
            char16_t unite;
            std::memcpy(&unite, octets + 2 * longueur, sizeof unite);
            if (unite == 0)
                break;
            ++longueur;
        }
    }
    // Aligned bytes are read where they lie; others first go through a u16string, whose storage is
    // aligned for the cast.
    if (reinterpret_cast<std::uintptr_t>(octets) % alignof(char16_t) == 0)
        return QString::fromUtf16(reinterpret_cast<const ushort*>(octets), longueur);
    std::u16string copie(static_cast<std::size_t>(longueur), u'\0');
    std::memcpy(&copie[0], octets, 2 * static_cast<std::size_t>(longueur));
    return QString::fromUtf16(reinterpret_cast<const ushort*>(copie.data()), longueur);
}

QString Decode(char const* octets, UniChaine::Codage codage, int longueur)
{
    if (octets == nullptr)
        return QString();
    if (codage == UniChaine::kCodageUTF8)
        return QString::fromUtf8(octets, longueur < 0 ? -1 : longueur);
    if (codage == UniChaine::kCodageUTF16)
        return DecodeUTF16(octets, longueur);
    QTextCodec* codec = QTDonneCodage(codage);
    // Without a length both calls run to a zero byte, so the caller's bytes must be terminated.
    if (longueur < 0)
        return codec ? codec->toUnicode(octets) : QString::fromUtf8(octets);
    if (codec)
        return codec->toUnicode(octets, longueur);
    // Unknown encoding: UTF-8 up to the first zero byte, but never past the given length.
    return QString::fromUtf8(octets, static_cast<int>(qstrnlen(octets, static_cast<uint>(longueur))));
}

// The characters of the typographic sets, for a quick "nothing to fold" answer.
bool ContientCarARemplacer(QString const& texte)
{
    // One bit for each possible UTF-16 unit (8 KiB), filled on the first call; a test is then a
    // single lookup instead of a walk through the lists.
    static const std::bitset<65536> membres = []
    {
        std::bitset<65536> b;
        for (int liste = 0; liste < UniCaractere::sNbListesARemplacer; ++liste)
            for (int i = 0; i < UniCaractere::sNbCarsARemplacer[liste]; ++i)
                b.set(UniCaractere::sCarsARemplacer[liste][i]);
        return b;
    }();
    const QChar* p = texte.constData();
    const QChar* fin = p + texte.size();
    // Units below 0x80 skip the lookup, so ASCII characters alone never trigger the folding.
    for (; p != fin; ++p)
        if (p->unicode() >= 0x80 && membres.test(p->unicode()))
            return true;
    return false;
}

// Code-page bytes (no terminator) of the composed and typographically folded text; each
// character the page lacks gives 0x07.
QByteArray EncodePageDeCode(UniChaine const& source, UniChaine::Codage codage)
{
    // Composition comes first because code pages hold accented letters as single characters. As
    // long as the hook returns its text unchanged, a separate combining mark still reaches the
    // codec on its own.
    UniChaine compose = source.DonneCompositionCanonique();
    if (ContientCarARemplacer(compose))
        compose.ConvertisCarsTypographiques(codage);
    const QString texte = compose;
    QTextCodec* codec = QTDonneCodage(codage);
    // Latin-1 is the fallback when there is no codec, without the 0x07 substitution below.
    if (codec == nullptr)
        return texte.toLatin1();
    // Unmappable characters come out as zero bytes, which would end the text early for a
    // terminated reader, hence the replacement below. A zero unit of the text takes the same
    // route: "a", 0, "b" gives 3 bytes here, while its UTF-8 length stops at 1.
    QTextCodec::ConverterState etat(QTextCodec::ConvertInvalidToNull);
    QByteArray octets = codec->fromUnicode(texte.constData(), texte.size(), &etat);
    octets.replace('\0', '\x07');
    return octets;
}

} // namespace

// Construction ---------------------------------------------------------------------------------

void UniChaine::Init(bool viderTexte)
{
    // The pointer is overwritten without being released, so this belongs in construction, before
    // any lending call. Constructors that fill texte in their initialiser list must pass false to
    // keep it.
    tampon = nullptr;
    capacite = 0;
    etatAccent = 255;
    if (viderTexte)
        texte.clear();
}

UniChaine::UniChaine()
{
    Init(false);
}

// The cached mark state stays true for the shared text, but the buffer is not taken over: two
// owners would delete it twice.
UniChaine::UniChaine(UniChaine const& autre)
    : vqz::Objet(autre), texte(autre.texte), tampon(nullptr), capacite(0), etatAccent(autre.etatAccent)
{
}

// The explicit length keeps zero units inside the text, and QString copies the units, so the lent
// pointer is not needed afterwards.
UniChaine::UniChaine(vqz::ChaineN const& chaine)
    : texte(reinterpret_cast<const QChar*>(chaine.PreteUniCString()), static_cast<int>(chaine.Longueur()))
{
    Init(false);
}

UniChaine::UniChaine(QString const& texteQt) : texte(texteQt)
{
    Init(false);
}

UniChaine::UniChaine(char const* octets, Codage codage, int longueur)
{
    Init(false);
    texte = Decode(octets, codage, longueur);
}

UniChaine::UniChaine(std::string const& octets, Codage codage)
{
    Init(false);
    Mets(octets, codage);
}

UniChaine::UniChaine(char16_t const* unites, int nombre)
{
    Init(false);
    if (unites == nullptr)
        return;
    if (nombre < 0)
        nombre = static_cast<int>(std::char_traits<char16_t>::length(unites));
    // Taken as they are: byte-order marks stay.
    texte = QString(reinterpret_cast<const QChar*>(unites), nombre);
}

UniChaine::UniChaine(wchar_t const* caracteres)
{
    Init(false);
    // A character above U+FFFF becomes a surrogate pair, so one 32-bit input such as U+1F600 gives
    // a Longueur() of 2.
    if (caracteres != nullptr)
        texte = QString::fromUcs4(reinterpret_cast<const uint*>(caracteres), -1);
}

UniChaine::UniChaine(char16_t unite) : texte(QChar(unite))
{
    Init(false);
}

UniChaine::UniChaine(Codage codage, char const* format, ...)
{
    Init(false);
    va_list arguments;
    va_start(arguments, format);
    // vFormat can throw on a format that ends inside a directive, and va_end must run in the
    // function that called va_start: the list is closed on both ways out.
    try
    {
        vFormat(UniChaine(format, codage, -1), arguments);
    }
    catch (...)
    {
        va_end(arguments);
        throw;
    }
    va_end(arguments);
}

UniChaine::~UniChaine()
{
    delete[] tampon;
}

// Assignment and appending ---------------------------------------------------------------------

UniChaine& UniChaine::operator=(UniChaine const& autre)
{
    return Mets(autre);
}

UniChaine& UniChaine::operator=(QString const& texteQt)
{
    texte = texteQt;
    etatAccent = 255;
    return *this;
}

// The buffer is left alone, so bytes lent earlier still show the former text until the next
// lending call.
UniChaine& UniChaine::Mets(UniChaine const& autre)
{
    if (this != &autre)
    {
        texte = autre.texte;
        etatAccent = autre.etatAccent;
    }
    return *this;
}

UniChaine& UniChaine::Mets(char const* octets, Codage codage, int longueur)
{
    // Clearing the text does not touch the lent buffer, so octets may be this object's own lent
    // bytes. A null pointer leaves the text empty.
    texte.clear();
    return AjouteFin(octets, codage, longueur);
}

UniChaine& UniChaine::Mets(std::string const& octets, Codage codage)
{
    texte.clear();
    // Lengths are int from here on, so larger input is cut at INT_MAX bytes. Five bytes of UTF-16
    // then count as 2 units.
    const std::size_t taille = std::min<std::size_t>(octets.size(), INT_MAX);
    // For UTF-16 the length counts units: a trailing odd byte is no unit.
    const int longueur = static_cast<int>(codage == kCodageUTF16 ? taille / 2 : taille);
    return AjouteFin(octets.data(), codage, longueur);
}

UniChaine& UniChaine::operator+=(UniChaine const& autre)
{
    return AjouteFin(autre);
}

UniChaine& UniChaine::AjouteFin(UniChaine const& autre)
{
    texte.append(autre.texte);
    // The old answer described the former text; keeping it could make DonneCompositionCanonique
    // pass over a mark that has just been added.
    etatAccent = 255;
    return *this;
}

UniChaine UniChaine::AjouteFin(UniChaine const& autre) const
{
    // The temporary is not const, so the changing overload is chosen; the same call on *this would
    // come straight back here. The returned reference is copied into the result before the
    // temporary dies.
    return UniChaine(*this).AjouteFin(autre);
}

UniChaine& UniChaine::AjouteFin(char const* octets, Codage codage, int longueur)
{
    if (octets != nullptr)
        texte.append(Decode(octets, codage, longueur));
    etatAccent = 255;
    return *this;
}

UniChaine UniChaine::AjouteFin(char const* octets, Codage codage, int longueur) const
{
    return UniChaine(*this).AjouteFin(octets, codage, longueur);
}

UniChaine& UniChaine::AjouteFin(char16_t unite)
{
    texte.append(QChar(unite));
    etatAccent = 255;
    return *this;
}

UniChaine UniChaine::AjouteFin(char16_t unite) const
{
    return UniChaine(*this).AjouteFin(unite);
}

UniChaine& UniChaine::AjouteDebut(UniChaine const& autre)
{
    texte.prepend(autre.texte);
    etatAccent = 255;
    return *this;
}

UniChaine UniChaine::AjouteDebut(UniChaine const& autre) const
{
    return UniChaine(*this).AjouteDebut(autre);
}

UniChaine& UniChaine::AjouteDebut(char const* octets, Codage codage, int longueur)
{
    // Null needs no test: Decode turns it into an empty text, and prepending that changes nothing.
    texte.prepend(Decode(octets, codage, longueur));
    etatAccent = 255;
    return *this;
}

UniChaine UniChaine::AjouteDebut(char const* octets, Codage codage, int longueur) const
{
    return UniChaine(*this).AjouteDebut(octets, codage, longueur);
}

UniChaine& UniChaine::AjouteDebut(char16_t unite)
{
    // This adds one unit, not one character: a surrogate pair needs two calls, the low half first
    // at this end.
    texte.prepend(QChar(unite));
    etatAccent = 255;
    return *this;
}

UniChaine UniChaine::AjouteDebut(char16_t unite) const
{
    return UniChaine(*this).AjouteDebut(unite);
}

UniChaine operator+(UniChaine gauche, UniChaine const& droite)
{
    gauche.AjouteFin(droite);
    return gauche;
}

UniChaine operator+(UniChaine const& gauche, QString const& droite)
{
    // The explicit conversion selects the overload above; adding the QString itself would call
    // this function again without end.
    return gauche + UniChaine(droite);
}

UniChaine operator+(UniChaine const& gauche, QChar const& droite)
{
    return gauche + UniChaine(QString(droite));
}

// Conversions out ------------------------------------------------------------------------------

char const* UniChaine::PreteCString(Codage codage, int maximum, char* tamponAppelant) const
{
    if (tamponAppelant == nullptr && texte.isEmpty())
        return kTerminateurVide;

    const int largeurZero = codage == kCodageUTF16 ? 2 : 1;
    QByteArray stockage;
    char const* source = nullptr;
    bool ascii = false;
    // Size in bytes, terminator included: "ab" gives 6 in UTF-16 and 3 in the other encodings.
    int n;
    if (codage == kCodageUTF16)
    {
        n = 2 * UnitesAvantZero(texte) + 2;
        source = reinterpret_cast<char const*>(texte.utf16());
    }
    else if (codage == kCodageUTF8)
    {
        // Plain ASCII, the usual case of paths and keys, is narrowed in place: no temporary.
        ascii = EstAscii(texte);
        // The whole text is counted, zero units included; a terminated reader simply stops at the
        // first one.
        if (ascii)
        {
            n = texte.size() + 1;
        }
        else
        {
            stockage = texte.toUtf8();
            n = stockage.size() + 1;
            source = stockage.constData();
        }
    }
    else
    {
        stockage = EncodePageDeCode(*this, codage);
        n = static_cast<int>(qstrlen(stockage.constData())) + 1;
        source = stockage.constData();
    }

    char* cible;
    if (tamponAppelant != nullptr)
    {
        // UTF-16 is cut on whole units; a buffer without room for the terminator gets nothing.
        const int place = codage == kCodageUTF16 ? (maximum & ~1) : maximum;
        // For UTF-16 a maximum of 5 gives a place of 4: one unit and its terminator.
        if (place < largeurZero)
            return tamponAppelant;
        if (n > place)
            n = place;
        cible = tamponAppelant;
    }
    else
    {
        if (capacite < static_cast<std::uint32_t>(n))
        {
            // The source never lies in the old buffer, so that can go first. Pointer and capacity
            // are reset before new[] so that a failed allocation leaves nothing for the destructor
            // to delete twice.
            delete[] tampon;
            tampon = nullptr;
            capacite = 0;
            tampon = new char[static_cast<std::size_t>(n)];
            capacite = static_cast<std::uint32_t>(n);
        }
        cible = tampon;
    }

    if (ascii)
    {
        const QChar* unites = texte.constData();
        for (int i = 0; i < n - 1; ++i)
            cible[i] = static_cast<char>(unites[i].unicode());
    }
    else
    {
        std::memcpy(cible, source, static_cast<std::size_t>(n));
    }
    // A cut copy ends before the source's own terminator and the ASCII loop writes none, so it is
    // set here, on both bytes of the last unit for UTF-16.
    cible[n - 1] = 0;
    if (largeurZero == 2)
        cible[n - 2] = 0;
    return cible;
}

char const* UniChaine::PreteUTF8() const
{
    return PreteCString(kCodageUTF8);
}

char16_t const* UniChaine::PreteUniCString() const
{
    // The cast relies on alignment, which both new char[] storage and the alignas of
    // kTerminateurVide provide.
    return reinterpret_cast<char16_t const*>(PreteCString(kCodageUTF16));
}

char* UniChaine::CreeCString(Codage codage) const
{
    char const* encodage = PreteCString(codage);
    std::size_t octets;
    std::size_t largeurZero;
    // The lending call returns no length, so it is measured again: "été" in composed letters has 5
    // bytes in UTF-8, but 3 units, hence 6 bytes, in UTF-16.
    if (codage == kCodageUTF16)
    {
        octets = 2 * std::char_traits<char16_t>::length(reinterpret_cast<char16_t const*>(encodage));
        largeurZero = 2;
    }
    else
    {
        octets = std::strlen(encodage);
        largeurZero = 1;
    }
    char* copie = new char[octets + largeurZero];
    std::memcpy(copie, encodage, octets);
    std::memset(copie + octets, 0, largeurZero);
    return copie;
}

int UniChaine::Longueur(Codage codage) const
{
    if (codage == kCodageUTF16)
        return 2 * UnitesAvantZero(texte);
    if (codage == kCodageUTF8)
    {
        if (EstAscii(texte))
            return UnitesAvantZero(texte);
        const QByteArray octets = texte.toUtf8();
        return static_cast<int>(qstrlen(octets.constData()));
    }
    if (texte.isEmpty())
        return 0;
    // This is the same path as in PreteCString, folding and 0x07 included, so a caller's buffer
    // needs this value plus one byte.
    const QByteArray octets = EncodePageDeCode(*this, codage);
    return static_cast<int>(qstrlen(octets.constData()));
}

std::ostream& operator<<(std::ostream& flux, UniChaine const& chaine)
{
    return flux << chaine.PreteUTF8();
}

// Length, index and hash -----------------------------------------------------------------------

char16_t UniChaine::operator[](unsigned index) const
{
    // An index equal to the length is already out of range: the terminating zero cannot be read
    // this way.
    if (index >= static_cast<unsigned>(texte.size()))
        vqz::exceptions::LanceIndexHorsBorne(index, 0, static_cast<std::uint64_t>(texte.size()));
    return texte.at(static_cast<int>(index)).unicode();
}

char16_t UniChaine::operator[](int index) const
{
    // Looking one unit before the start therefore gives 0 instead of an exception; the upper bound
    // is still checked by the unsigned form.
    if (index < 0)
        return 0;
    return (*this)[static_cast<unsigned>(index)];
}

UniChaine& UniChaine::MetsCarAIndex(char16_t unite, unsigned index)
{
    // A QString cannot hold INT_MAX units: such an index is reported, never wrapped around.
    if (index >= static_cast<unsigned>(INT_MAX))
        vqz::exceptions::LanceIndexHorsBorne(index, 0, static_cast<std::uint64_t>(texte.size()));
    const int position = static_cast<int>(index);
    // On "ab", index 4 extends the text to 5 units: positions 2 and 3 stay spaces and 4 receives
    // the unit.
    if (position >= texte.size())
        texte.resize(position + 1, QLatin1Char(' '));
    // Writing through the non-const operator detaches the QString, so copies that shared the text
    // keep theirs.
    texte[position] = QChar(unite);
    etatAccent = 255;
    return *this;
}

std::uint64_t UniChaine::hash() const
{
    // The explicit seed keeps Qt's per-process random seed out of the value.
    return static_cast<std::uint64_t>(qHash(texte, 0));
}

bool UniChaine::ContientUnCaractereAccentuayNonBaseUniCode() const
{
    if (etatAccent == 0 || etatAccent == 1)
        return etatAccent == 1;
    // An empty text is never written to, so that the shared empty string stays untouched.
    if (texte.isEmpty())
        return false;
    const QChar* p = texte.constData();
    const QChar* fin = p + texte.size();
    // Units are tested one by one up to the first zero unit, so a mark after it, or one written as
    // a surrogate pair, does not count.
    for (; p != fin && p->unicode() != 0; ++p)
    {
        // No combining mark lies below U+0300.
        if (p->unicode() >= 0x0300 && p->isMark())
        {
            etatAccent = 1;
            return true;
        }
    }
    etatAccent = 0;
    return false;
}

UniChaine UniChaine::DonneCompositionCanonique() const
{
    // Testing for marks first means that a text without any costs only a copy, and the scan itself
    // is cached for the next call.
    if (ContientUnCaractereAccentuayNonBaseUniCode())
        return RoutinesGeneralesQt::NormaliseUniChaine(this);
    return *this;
}

std::vector<std::pair<QRegularExpression, QString>> UniChaine::DonneTableCarTypographiques() const
{
    // Built once for the process, under the run-time's thread-safe initialisation of statics.
    static const std::vector<std::pair<QRegularExpression, QString>> table = []
    {
        std::vector<std::pair<QRegularExpression, QString>> paires;
        // Each set becomes one alternation, such as "(a|b|c)" for three characters. They enter the
        // pattern unescaped, so a list must not hold characters that are special in a regular
        // expression.
        for (int liste = 0; liste < UniCaractere::sNbListesARemplacer; ++liste)
        {
            QString motif = QStringLiteral("(");
            for (int i = 0; i < UniCaractere::sNbCarsARemplacer[liste]; ++i)
            {
                if (i > 0)
                    motif += QLatin1Char('|');
                motif += QChar(UniCaractere::sCarsARemplacer[liste][i]);
            }
            motif += QLatin1Char(')');
            paires.emplace_back(QRegularExpression(motif), QString(QChar(sCarsCanoniques[liste])));
        }
        return paires;
    }();
    // Callers get a copy of the vector, so nothing they do to it reaches the shared table.
    return table;
}
