#pragma once

#include "core/texte/UniChaine.h"
#include "core/texte/UniChemin.h"
#include "core/vqz/ChaineN.h"
#include "core/vqz/Flux.h"
#include "core/vqz/TamponMemoire.h"

#include <cstdint>
#include <fstream>
#include <iomanip>
#include <ios>
#include <ostream>

namespace vqz
{

// The core library's file stream: a byte input and output stream over a standard file stream,
// with a remembered text encoding, the byte-order mark detected when a file is opened for
// reading, line and whole-file readers. The static helpers ask the file system about a path
// (used in its native form) without opening anything.
//
// Opening modes (bits): kEcriture 0x1, kLecture 0x2, kAjout 0x4 (with kEcriture only). A read
// bit opens for reading whatever the others; write and append extend the file; write alone
// creates or truncates; anything else opens nothing. Only regular files are opened for reading.
class Fichier : public FluxEntree, public FluxSortie
{
public:
    enum Mode
    {
        kEcriture = 0x1,
        kLecture = 0x2,
        kAjout = 0x4
    };

    Fichier();
    Fichier(UniChemin const& chemin, int mode, UniChaine::Codage codage, bool sansBOM);
    Fichier(UniChemin const& chemin, int mode, ChaineN::Codage codage, bool sansBOM);
    ~Fichier() override;
    Fichier(Fichier const&) = delete;
    Fichier& operator=(Fichier const&) = delete;

    // Stream interfaces. Without an open file the readers read nothing, the writers write
    // nothing, EstALaFin is true and the position 0.
    // No byte left to read (for a reading stream, also before a read has met the end).
    bool EstALaFin() override;
    // In mode kLecture exactly the reading position, in every other mode the writing position.
    std::uint64_t DonnePosition() override;
    // The next byte; at the end of the file 0xFF, and the stream leaves the good state.
    unsigned char Donne() override;
    // Up to count bytes; the number read.
    unsigned long Donne(unsigned long count, unsigned char* tampon) override;
    void PositionneAuDebut() override;
    void Positionne(unsigned long position) override;
    void PositionneALaFin() override;

    // Opens the file (closing the one open before). A mark found when reading is skipped
    // (unless sansBOM) but does not change the encoding. True when the stream is good.
    virtual bool Init(bool sansBOM, bool codageDepuisBOM);
    virtual bool Ouvre(UniChemin const& chemin, int mode, UniChaine::Codage codage, bool sansBOM);
    virtual bool Ouvre(UniChemin const& chemin, int mode, ChaineN::Codage codage, bool sansBOM);
    // For reading, in UTF-8 unless the byte-order mark found says otherwise.
    virtual bool OuvreEnLectureSeule(UniChemin const& chemin);
    virtual void Ferme();
    // A stream exists and none of its error or end flags is set.
    virtual bool EstEnBonEtat();

    // One read of at most count bytes, never past the size measured when the file was opened.
    virtual unsigned long DonneLePlus(unsigned long count, unsigned char* tampon);
    // Puts the last byte read back.
    virtual void RetireDonne();
    // Text line, split on CR, LF or CR LF, decoded in the file's encoding (single-byte encodings
    // and UTF-8). False at the end of the file.
    virtual bool DonneLigne(UniChaine& ligne);
    virtual bool DonneLigne(ChaineN& ligne);
    // Byte line up to LF (a CR stays in it) into a zero-terminated buffer of taille bytes. False
    // at the end of the file; a stream in error otherwise (a line longer than the buffer left it
    // so) throws std::runtime_error.
    virtual bool DonneLigne(char* tampon, long taille);

    void Mets(unsigned char octet) override;
    unsigned long Mets(unsigned char const* octets, unsigned long count) override;
    virtual void Ecris(char const* octets, long n);

    // The whole file (no terminating zero, delete[] by the caller) and its size; null when the
    // size cannot be measured.
    char* DonneToutLeFichier(long* taille);
    // The whole file followed by a zero byte (delete[] by the caller); count receives the number
    // of bytes read. A mark at the start is part of the bytes.
    char* DonneToutLeTexte(long* count);
    // The whole file decoded in the file's encoding (a leading mark dropped).
    UniChaine DonneToutLeTexte();
    // As DonneToutLeTexte(long*), from the current position to the end.
    char* DonneToutLeResteDuTexte(long* count);

    // The text in the file's encoding up to its first zero byte (UTF-16: zero unit), without
    // terminator nor mark.
    Fichier& operator<<(UniChaine const& texte);
    Fichier& operator<<(ChaineN const& texte);
    // Manipulators: those of this class, and the standard ones (std::endl, std::flush,
    // std::fixed, std::setprecision...) applied to the underlying stream.
    Fichier& operator<<(Fichier& (*manipulateur)(Fichier&));
    Fichier& operator<<(std::ostream& (*manipulateur)(std::ostream&));
    Fichier& operator<<(std::ios_base& (*manipulateur)(std::ios_base&));
    Fichier& operator<<(decltype(std::setprecision(0)) precision);

    UniChemin DonneChemin() { return chemin; }
    UniChemin const& DonneChemin() const { return chemin; }
    int DonneMode() const { return mode; }
    UniChaine::Codage DonneCodage() const { return codage; }
    ChaineN::Codage DonneCodageN() const { return codageN; }
    // Size measured when the file was opened for reading; -1 when unknown.
    std::int64_t DonneTailleFichier() const { return tailleFichier; }

    // Size in bytes; 0 when nothing exists at the path.
    static int64_t TailleFichier(UniChemin const& chemin);
    // Year, month and day of the last modification; 0, 0, 0 for a missing file.
    static void DonneDate(UniChemin const& chemin, int* annee, int* mois, int* jour);
    // Last modification in seconds since 1970-01-01 UTC; 0xFFFFFFFF for a missing file (or a date
    // that 32 unsigned bits cannot hold).
    static uint32_t DonneDate(UniChemin const& chemin);
    // Something exists at the path; when it does and estDossier is given, whether it is a folder.
    static bool FichierExiste(UniChemin const& chemin, bool* estDossier = nullptr);
    // Removes the file.
    static bool SupprimeFichier(UniChemin const& chemin);
    // A new array EF BB BF 00 (released with delete[]); longueur = 3.
    static unsigned char* DonneBOMUTF8(int& longueur);

private:
    void LisBOM(bool codageDepuisBOM);
    // Clears the end and error flags of an open stream, so that it can be positioned again.
    void RepartSiOuvert();
    // Moves the reading position in mode kLecture, the writing position otherwise.
    void Place(std::streamoff decalage, std::ios_base::seekdir depuis);
    // The bytes of one text line into tamponLigne, zero-terminated: octets and the length before
    // their first zero byte. False at the end.
    bool LisLigneOctets(const char** octets, std::size_t* longueur);
    // From the current position to the end into a new zero-terminated array.
    char* LisJusquALaFin(std::int64_t depuis, long* count);
    bool EnLecture() const { return mode == kLecture; }

    std::int64_t tailleFichier;
    std::fstream* flux;
    UniChemin chemin;
    int mode;
    UniChaine::Codage codage;
    ChaineN::Codage codageN;
    TamponMemoire tamponLigne;
};

} // namespace vqz
