/*
 * Reads and writes files by byte, by line or whole through one heap-allocated std::fstream, and
 * asks the file system about paths. The Ouvre functions store the path, mode and encodings, then
 * Init closes the previous stream, opens and measures the new one and lets LisBOM step over a
 * byte-order mark. Text readers first gather raw bytes (LisLigneOctets for a line, LisJusquALaFin
 * for the rest of the file), then decode them with codage for a UniChaine or codageN for a
 * ChaineN. The stream's flags are shared state: meeting the end sets them, and RepartSiOuvert
 * clears them before a new position is set.
 */
#include "core/vqz/Fichier.h"

#include "core/systeme/RoutinesFichier.h"
#include "core/vqz/ChaineNUniChaine.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>

namespace vqz
{

namespace
{

// Standard reads take a signed count: large requests go in pieces.
constexpr std::uint64_t kMorceauMaximal = 0x7FFFFFFF;

// The order of the tests decides mixed modes: 0x3 and 0x7 open for reading, 0x5 appends, and 0x4
// alone is refused through valide. Binary mode keeps line ends and encoded bytes unchanged.
std::ios_base::openmode ModeStandard(int mode, bool* valide)
{
    *valide = true;
    if (mode & Fichier::kLecture)
        return std::ios_base::in | std::ios_base::binary;
    if ((mode & Fichier::kEcriture) && (mode & Fichier::kAjout))
        return std::ios_base::out | std::ios_base::app | std::ios_base::binary;
    if (mode & Fichier::kEcriture)
        return std::ios_base::out | std::ios_base::binary;
    *valide = false;
    return std::ios_base::openmode();
}

// A folder or a device in place of a file would give a size that means nothing or an endless
// stream: only regular files (or what does not exist yet) are opened.
bool EstFichierOrdinaireOuAbsent(char const* chemin)
{
    struct stat etat;
    // When stat fails the answer is true, so that the opening itself reports the failure. stat
    // follows symbolic links: a link to a regular file passes.
    if (::stat(chemin, &etat) != 0)
        return true;
    return S_ISREG(etat.st_mode);
}

} // namespace

Fichier::Fichier()
    : tailleFichier(-1), flux(nullptr), mode(0), codage(UniChaine::kCodageUTF8),
      codageN(ChaineN::kCodageUTF8), tamponLigne(256)
{
}

// Delegating to the default constructor sets flux to null first, which Ferme, called by Init,
// relies on. The result of Ouvre is dropped here: the caller learns of a failure from
// EstEnBonEtat.
Fichier::Fichier(UniChemin const& chemin_, int mode_, UniChaine::Codage codage_, bool sansBOM) : Fichier()
{
    Ouvre(chemin_, mode_, codage_, sansBOM);
}

Fichier::Fichier(UniChemin const& chemin_, int mode_, ChaineN::Codage codage_, bool sansBOM) : Fichier()
{
    Ouvre(chemin_, mode_, codage_, sansBOM);
}

Fichier::~Fichier()
{
    Ferme();
}

bool Fichier::Ouvre(UniChemin const& chemin_, int mode_, UniChaine::Codage codage_, bool sansBOM)
{
    chemin = chemin_;
    mode = mode_;
    codage = codage_;
    // Both encodings are set whichever overload opened the file, because UniChaine texts go
    // through codage and ChaineN texts through codageN.
    codageN = T(codage_);
    return Init(sansBOM, false);
}

bool Fichier::Ouvre(UniChemin const& chemin_, int mode_, ChaineN::Codage codage_, bool sansBOM)
{
    chemin = chemin_;
    mode = mode_;
    codageN = codage_;
    codage = T(codage_);
    return Init(sansBOM, false);
}

bool Fichier::OuvreEnLectureSeule(UniChemin const& chemin_)
{
    // The UTF-8 values are only a start: Init is told to take the encodings from the mark. Without
    // a mark, LisBOM leaves codage at UTF-8 but sets codageN to the platform default.
    chemin = chemin_;
    mode = kLecture;
    codage = UniChaine::kCodageUTF8;
    codageN = ChaineN::kCodageUTF8;
    return Init(false, true);
}

bool Fichier::Init(bool sansBOM, bool codageDepuisBOM)
{
    // Opening again must not leak the stream already open (nor lose its buffered output).
    Ferme();
    // Forgets the size of the previous file, so that a failed opening does not report it.
    tailleFichier = -1;
    bool modeValide = false;
    const std::ios_base::openmode om = ModeStandard(mode, &modeValide);
    // A stream object exists even when the opening is refused. Its fail flag then lasts, since
    // RepartSiOuvert clears open streams only.
    flux = new std::fstream;
    const char* nom = chemin.PreteUTF8();
    if (!modeValide || ((om & std::ios_base::in) && !EstFichierOrdinaireOuAbsent(nom)))
        flux->setstate(std::ios_base::failbit);
    else
        flux->open(nom, om);
    if (EnLecture() && flux->good())
    {
        // The size is the position reached at the end of the file. The return to the start must
        // come before LisBOM, which reads from the current position.
        flux->seekg(0, std::ios_base::end);
        const std::streamoff fin = flux->tellg();
        tailleFichier = fin < 0 ? -1 : std::int64_t(fin);
        flux->seekg(0, std::ios_base::beg);
    }
    if (flux->good() && !sansBOM && EnLecture())
        LisBOM(codageDepuisBOM);
    return EstEnBonEtat();
}

// Leaves the reading position just after a recognised mark, or at the first byte when there is
// none. For example FF FE 41 00 is UTF-16LE with the position at 2, whereas a file holding only FF
// FE has no mark.
void Fichier::LisBOM(bool codageDepuisBOM)
{
    UniChaine::Codage trouve = UniChaine::kCodageUTF8;
    ChaineN::Codage trouveN = ChaineN::kCodageUTF8;
    bool marque = false;
    const int premier = flux->get();
    if (premier == 0xEF)
    {
        // The tests stop at the first byte that differs. The bytes already consumed are recovered
        // by the return to the start below.
        marque = flux->get() == 0xBB && flux->get() == 0xBF;
    }
    else if (premier == 0xFE)
    {
        marque = flux->get() == 0xFF;
        trouve = UniChaine::kCodageUTF16;
        trouveN = ChaineN::kCodageUTF16BE;
    }
    else if (premier == 0xFF && flux->get() == 0xFE)
    {
        // FF FE 00 starts the UTF-32 mark: no mark then.
        const int troisieme = flux->get();
        // The third byte was read only to rule out UTF-32; it belongs to the text and is put back.
        if (troisieme != std::char_traits<char>::eof() && troisieme != 0)
        {
            flux->unget();
            marque = true;
            trouve = UniChaine::kCodageUTF16;
            trouveN = ChaineN::kCodageUTF16LE;
        }
    }
    if (!marque)
    {
        // A file shorter than the mark has set the end and fail flags, and seekg does nothing on a
        // failed stream. Clearing first also lets an empty file open in a good state.
        flux->clear();
        flux->seekg(0, std::ios_base::beg);
        trouve = UniChaine::kCodageUTF8;
        trouveN = ChaineN::kCodageDefautPlateforme;
    }
    if (codageDepuisBOM)
    {
        codage = trouve;
        codageN = trouveN;
    }
}

void Fichier::RepartSiOuvert()
{
    // A stream that never opened stays failed.
    if (flux && flux->is_open())
        flux->clear();
}

// May be called repeatedly, as flux becomes null. Closing writes out the buffered output. The
// path, mode and encodings stay, and Init uses them to open again.
void Fichier::Ferme()
{
    if (!flux)
        return;
    flux->close();
    delete flux;
    flux = nullptr;
}

bool Fichier::EstEnBonEtat()
{
    return flux && flux->good();
}

bool Fichier::EstALaFin()
{
    if (!flux)
        return true;
    // Readers of any stream ask before each byte: a file read to its last byte must say so
    // before a read fails (the end flag alone comes one byte late). A writing stream is not
    // asked its input.
    if ((mode & kLecture) && !flux->eof() && flux->good())
        return flux->peek() == std::char_traits<char>::eof();
    return flux->eof();
}

std::uint64_t Fichier::DonnePosition()
{
    if (!flux)
        return 0;
    // A failed stream gives -1 here, which becomes 0.
    const std::streamoff p = EnLecture() ? std::streamoff(flux->tellg()) : std::streamoff(flux->tellp());
    return p < 0 ? 0 : std::uint64_t(p);
}

unsigned char Fichier::Donne()
{
    if (!flux)
        return 0xFF;
    const int c = flux->get();
    // A real FF byte gives the same value as the end of the file; only the stream's state tells
    // them apart.
    return c == std::char_traits<char>::eof() ? 0xFF : static_cast<unsigned char>(c);
}

unsigned long Fichier::Donne(unsigned long count, unsigned char* tampon)
{
    if (!flux || !tampon)
        return 0;
    std::uint64_t lus = 0;
    while (lus < count)
    {
        // A request for 3,000,000,000 bytes is read as 2,147,483,647 and then 852,516,353. A piece
        // that comes back short ends the loop.
        const std::uint64_t morceau = std::min<std::uint64_t>(count - lus, kMorceauMaximal);
        flux->read(reinterpret_cast<char*>(tampon + lus), static_cast<std::streamsize>(morceau));
        const std::streamsize n = flux->gcount();
        lus += std::uint64_t(n);
        if (std::uint64_t(n) < morceau)
            break;
    }
    return static_cast<unsigned long>(lus);
}

unsigned long Fichier::DonneLePlus(unsigned long count, unsigned char* tampon)
{
    if (!flux || !tampon || tailleFichier < 0)
        return 0;
    const std::streamoff position = flux->tellg();
    if (position < 0 || position >= tailleFichier)
        return 0;
    // Limiting the request to what remains keeps the read from running into the end and setting
    // the fail flag. With a size of 10, a position of 8 and a count of 5, it asks for 2 bytes.
    const std::uint64_t reste = std::uint64_t(tailleFichier - position);
    const std::uint64_t n = std::min<std::uint64_t>({count, reste, kMorceauMaximal});
    flux->read(reinterpret_cast<char*>(tampon), static_cast<std::streamsize>(n));
    return static_cast<unsigned long>(flux->gcount());
}

void Fichier::RetireDonne()
{
    if (flux)
        flux->unget();
}

void Fichier::Place(std::streamoff decalage, std::ios_base::seekdir depuis)
{
    if (!flux)
        return;
    // Reading to the end leaves the stream failed: a new position starts afresh.
    RepartSiOuvert();
    if (EnLecture())
        flux->seekg(decalage, depuis);
    else
        flux->seekp(decalage, depuis);
}

void Fichier::PositionneAuDebut()
{
    // Position 0 is the file's first byte, so a mark skipped at opening will be read again.
    Place(0, std::ios_base::beg);
}

void Fichier::Positionne(unsigned long position)
{
    Place(std::streamoff(position), std::ios_base::beg);
}

void Fichier::PositionneALaFin()
{
    Place(0, std::ios_base::end);
}

bool Fichier::DonneLigne(char* tampon, long taille)
{
    if (!flux || !tampon || taille < 1)
        return false;
    if (!flux->good())
    {
        // Tested before throwing, because a read that meets the end usually sets the fail flag as
        // well.
        if (flux->eof())
            return false;
        throw std::runtime_error("### Erreur dans vqz::Fichier::DonneLigne()");
    }
    flux->getline(tampon, static_cast<std::streamsize>(taille));
    // gcount includes the LF taken from the stream, so an empty line gives 1 and counts as a line.
    // With taille 4, the line "abcdef" stores "abc" and returns true, but leaves the fail flag for
    // the next call to throw on.
    return flux->gcount() > 0;
}

bool Fichier::LisLigneOctets(const char** octets, std::size_t* longueur)
{
    tamponLigne.Vide();
    if (!flux || !flux->good())
        return false;
    // The first byte is read apart to tell the end of the file from an empty line: "a", LF, LF,
    // "b" gives three lines, the second empty, while "a", LF gives only one.
    int c = flux->get();
    if (!flux->good())
        return false;
    while (flux->good())
    {
        if (c == '\n')
            break;
        if (c == '\r')
        {
            // Looks one byte ahead so that CR LF counts as one line end. After a lone CR, the byte
            // read belongs to the next line and goes back.
            const int suivant = flux->get();
            if (flux->good() && suivant != '\n')
                flux->unget();
            break;
        }
        tamponLigne.Mets(static_cast<unsigned char>(c));
        c = flux->get();
    }
    // Decoded up to the first zero byte.
    *octets = tamponLigne.PreteOctets();
    *longueur = std::strlen(*octets);
    return true;
}

bool Fichier::DonneLigne(UniChaine& ligne)
{
    const char* octets = nullptr;
    std::size_t n = 0;
    if (!LisLigneOctets(&octets, &n))
        return false;
    // The length is given in units of the encoding: 10 bytes of UTF-16 make 5.
    ligne = UniChaine(octets, codage, static_cast<int>(codage == UniChaine::kCodageUTF16 ? n / 2 : n));
    return true;
}

bool Fichier::DonneLigne(ChaineN& ligne)
{
    const char* octets = nullptr;
    std::size_t n = 0;
    if (!LisLigneOctets(&octets, &n))
        return false;
    const bool utf16 = codageN == ChaineN::kCodageUTF16LE || codageN == ChaineN::kCodageUTF16BE;
    ligne = ChaineN(octets, codageN, utf16 ? n / 2 : n);
    return true;
}

void Fichier::Mets(unsigned char octet)
{
    if (flux && flux->good())
        flux->put(static_cast<char>(octet));
}

// Counts the bytes the stream accepted, which may still be in its buffer, and stops at the first
// failure.
unsigned long Fichier::Mets(unsigned char const* octets, unsigned long count)
{
    if (!octets)
        return 0;
    unsigned long n = 0;
    while (n < count && flux && flux->good())
    {
        flux->put(static_cast<char>(octets[n]));
        if (!flux->good())
            break;
        ++n;
    }
    return n;
}

void Fichier::Ecris(char const* octets, long n)
{
    if (flux && octets && n > 0)
        flux->write(octets, static_cast<std::streamsize>(n));
}

char* Fichier::DonneToutLeFichier(long* taille)
{
    if (!flux)
        return nullptr;
    RepartSiOuvert();
    flux->seekg(0, std::ios_base::end);
    const std::streamoff fin = flux->tellg();
    // Holds the measured size for now; the number of bytes really read replaces it after a
    // successful allocation.
    if (taille)
        *taille = fin < 0 ? -1 : static_cast<long>(fin);
    if (fin < 0 || std::uint64_t(fin) > std::uint64_t(std::numeric_limits<long>::max()) ||
        std::uint64_t(fin) >= std::uint64_t(std::numeric_limits<std::size_t>::max()))
        return nullptr;
    // An empty file still gets a one-byte array, so that null keeps meaning failure.
    char* octets =
        new (std::nothrow) char[static_cast<std::size_t>(fin) > 0 ? static_cast<std::size_t>(fin) : 1];
    if (!octets)
        return nullptr;
    flux->seekg(0, std::ios_base::beg);
    const unsigned long lus =
        Donne(static_cast<unsigned long>(fin), reinterpret_cast<unsigned char*>(octets));
    if (taille)
        *taille = static_cast<long>(lus);
    return octets;
}

// Returns an array even without a stream or with nothing left: it then holds just the zero byte.
// From position 4 of a 10-byte file, it allocates 7 bytes, reads 6 and puts the zero at index 6.
char* Fichier::LisJusquALaFin(std::int64_t depuis, long* count)
{
    if (count)
        *count = 0;
    std::int64_t n = 0;
    if (flux)
    {
        // A stream that failed before is tolerated: it is read again from its position.
        RepartSiOuvert();
        flux->seekg(0, std::ios_base::end);
        const std::streamoff fin = flux->tellg();
        if (fin > depuis)
            n = fin - depuis;
        // Keeps room for the terminating zero within a long; a larger remainder is treated as
        // empty.
        if (std::uint64_t(n) > std::uint64_t(std::numeric_limits<long>::max()) - 1)
            n = 0;
        // Cleared a second time because the move to the end may itself have failed, which would
        // block the move back.
        RepartSiOuvert();
        flux->seekg(std::streamoff(depuis), std::ios_base::beg);
    }
    char* octets = new char[static_cast<std::size_t>(n) + 1];
    unsigned long lus = 0;
    if (n > 0)
        lus = Donne(static_cast<unsigned long>(n), reinterpret_cast<unsigned char*>(octets));
    // The zero follows the bytes actually read, which may be fewer than measured.
    octets[lus] = 0;
    if (count)
        *count = static_cast<long>(lus);
    return octets;
}

char* Fichier::DonneToutLeTexte(long* count)
{
    return LisJusquALaFin(0, count);
}

char* Fichier::DonneToutLeResteDuTexte(long* count)
{
    std::int64_t depuis = 0;
    if (flux)
    {
        // After a read that met the end, tellg would give -1 and the whole file would be read
        // again from 0. With the flags cleared it gives the true position, and the rest is empty.
        RepartSiOuvert();
        const std::streamoff p = flux->tellg();
        depuis = p < 0 ? 0 : std::int64_t(p);
    }
    return LisJusquALaFin(depuis, count);
}

UniChaine Fichier::DonneToutLeTexte()
{
    long n = 0;
    std::unique_ptr<char[]> octets(DonneToutLeTexte(&n));
    // The length passed on is an int: beyond 2,147,483,647 bytes, the text is cut there.
    if (n > long(std::numeric_limits<int>::max()))
        n = std::numeric_limits<int>::max();
    const int unites = static_cast<int>(codage == UniChaine::kCodageUTF16 ? n / 2 : n);
    return UniChaine(octets.get(), codage, unites);
}

Fichier& Fichier::operator<<(UniChaine const& texte)
{
    if (!flux)
        return *this;
    const char* octets = texte.PreteCString(codage);
    Ecris(octets, texte.Longueur(codage));
    return *this;
}

Fichier& Fichier::operator<<(ChaineN const& texte)
{
    if (!flux)
        return *this;
    const char* octets = texte.PreteCString(codageN);
    if (!octets)
        return *this;
    // In UTF-16LE "A" is 41 00, so strlen would stop after one byte. The loop steps by whole units
    // and stops at 00 00, giving 2.
    std::size_t n = 0;
    if (codageN == ChaineN::kCodageUTF16LE || codageN == ChaineN::kCodageUTF16BE)
    {
        // Up to the first zero unit: the bytes of a unit may be zero on their own.
        while (octets[n] != 0 || octets[n + 1] != 0)
            n += 2;
    }
    else
    {
        n = std::strlen(octets);
    }
    Ecris(octets, static_cast<long>(n));
    return *this;
}

Fichier& Fichier::operator<<(Fichier& (*manipulateur)(Fichier&))
{
    return manipulateur ? manipulateur(*this) : *this;
}

// Returns this object rather than the standard stream, so that texts further along the chain are
// still written in the file's encoding.
Fichier& Fichier::operator<<(std::ostream& (*manipulateur)(std::ostream&))
{
    if (flux && manipulateur)
        manipulateur(*flux);
    return *this;
}

Fichier& Fichier::operator<<(std::ios_base& (*manipulateur)(std::ios_base&))
{
    if (flux && manipulateur)
        manipulateur(*flux);
    return *this;
}

// The standard leaves the type returned by std::setprecision unnamed, hence decltype.
Fichier& Fichier::operator<<(decltype(std::setprecision(0)) precision)
{
    if (flux)
        *flux << precision;
    return *this;
}

int64_t Fichier::TailleFichier(UniChemin const& chemin)
{
    const QFileInfo info(chemin);
    // An empty file gives 0 too, so 0 does not prove that the path is missing.
    return info.exists() ? int64_t(info.size()) : 0;
}

void Fichier::DonneDate(UniChemin const& chemin, int* annee, int* mois, int* jour)
{
    // The results are zeroed first, so that the early returns below leave 0, 0, 0. A null pointer
    // skips that part of the date.
    if (annee)
        *annee = 0;
    if (mois)
        *mois = 0;
    if (jour)
        *jour = 0;
    const QFileInfo info(chemin);
    if (!info.exists())
        return;
    // Qt gives this time in local time, so the day may differ from the UTC day of the other
    // overload.
    const QDate date = info.lastModified().date();
    if (!date.isValid())
        return;
    if (annee)
        *annee = date.year();
    if (mois)
        *mois = date.month();
    if (jour)
        *jour = date.day();
}

uint32_t Fichier::DonneDate(UniChemin const& chemin)
{
    const QFileInfo info(chemin);
    if (!info.exists())
        return 0xFFFFFFFFu;
    const QDateTime modification = info.lastModified();
    if (!modification.isValid())
        return 0xFFFFFFFFu;
    const qint64 secondes = modification.toSecsSinceEpoch();
    // 0xFFFFFFFF itself is refused because it means no date; the largest value returned is
    // 4,294,967,294. Dates before 1970 are refused as well.
    if (secondes < 0 || secondes >= qint64(0xFFFFFFFFu))
        return 0xFFFFFFFFu;
    return uint32_t(secondes);
}

bool Fichier::FichierExiste(UniChemin const& chemin, bool* estDossier)
{
    if (!RoutinesFichier::FichierExiste(chemin))
        return false;
    // estDossier is left untouched when nothing exists at the path.
    if (estDossier)
        *estDossier = QFileInfo(chemin).isDir();
    return true;
}

bool Fichier::SupprimeFichier(UniChemin const& chemin)
{
    return RoutinesFichier::DetruisFichier(chemin, 3);
}

unsigned char* Fichier::DonneBOMUTF8(int& longueur)
{
    longueur = 3;
    // The fourth byte is a terminating zero, not counted in longueur, so the array can also be
    // read as a C string.
    return new unsigned char[4]{0xEF, 0xBB, 0xBF, 0x00};
}
} // namespace vqz
