#pragma once

// The character-set converters of vqz::ChaineN: one stateless object per encoding, created on
// first use (ConvertisseurPourCodage) and released by ChaineN::LibereConvertisseurPourCodage.
//
// A character outside the Basic Multilingual Plane is two UTF-16 units. Whole-text conversions
// (Conv, both DeConv, TailleChaineDeConvertie) keep such pairs together: UTF-8 gives them as one
// four-byte sequence. The one-unit operations see a unit alone, so a lone surrogate encodes as
// three bytes.

#include "core/vqz/ChaineN.h"

#include <cstddef>

namespace vqz
{

class FluxEntree;
class FluxSortie;

class ConvertisseurChaineN
{
public:
    virtual ~ConvertisseurChaineN() = default;

    virtual std::size_t TailleUniCarConverti(char16_t unite) = 0;
    virtual std::size_t ConvertiUniCar(char16_t unite, char* octets) = 0;
    virtual void ConvertiUniCar(char16_t unite, FluxSortie& flux) = 0;
    // Number of UTF-16 units that n code units of input give (bytes, or 16-bit units for the
    // UTF-16 encodings).
    virtual std::size_t TailleChaineDeConvertie(const char* octets, std::size_t n) = 0;
    // One unit from the bytes (reste of them left, never read beyond); the bytes consumed.
    virtual std::size_t DeConvertiUniCar(char16_t* unite, const char* octets, std::size_t reste) = 0;
    // One unit from the stream; OperationInvalide when the stream ends inside it.
    virtual void DeConvertiUniCar(char16_t* unite, FluxEntree& flux) = 0;

    // A surrogate pair as one character (by default, its two units one after the other).
    virtual std::size_t TaillePaireConvertie(char16_t haut, char16_t bas);
    virtual std::size_t ConvertiPaire(char16_t haut, char16_t bas, char* octets);
    // One character: one unit, or two for a pair; *nombre receives 1 or 2 and unites must have
    // room for two. The bytes consumed.
    virtual std::size_t DeConvertiCaractere(char16_t* unites, unsigned* nombre, const char* octets,
                                            std::size_t reste);
    virtual void DeConvertiCaractere(char16_t* unites, unsigned* nombre, FluxEntree& flux);
    // Bytes per code unit of the input: 1, or 2 for UTF-16.
    virtual std::size_t OctetsParUnite() const { return 1; }

    // Encodes the whole text: into octets when it is given with a non-zero max (cut at a
    // character boundary, always terminated; a max below the terminator writes one zero byte
    // when max is 1), otherwise into a new buffer stored in *tampon (the old one freed). The
    // output area; *taille (optional) receives the bytes before the terminator.
    char* Conv(const ChaineN& texte, char** tampon, std::size_t max, char* octets,
               std::size_t* taille = nullptr);
    // Room that DeConvTout needs for n code units of input: the exact count by default, an
    // upper bound where measuring would cost a pass of its own.
    virtual std::size_t PlaceAvantDeConv(const char* octets, std::size_t n)
    {
        return TailleChaineDeConvertie(octets, n);
    }
    // Decodes all n code units into unites (PlaceAvantDeConv units of room); the units written.
    virtual std::size_t DeConvTout(char16_t* unites, const char* octets, std::size_t n);
    // Decodes exactly nombre units from n code units of input into unites.
    void DeConv(char16_t* unites, std::size_t nombre, const char* octets, std::size_t n);
    // Appends the units decoded from the stream up to a decoded 0 unit (not kept); throws
    // OperationInvalide, the length unchanged, when the stream ends first.
    void DeConv(ChaineN& texte, FluxEntree& flux);
};

class ConvertisseurChaineNUTF8 : public ConvertisseurChaineN
{
public:
    std::size_t TailleUniCarConverti(char16_t unite) override;
    std::size_t ConvertiUniCar(char16_t unite, char* octets) override;
    void ConvertiUniCar(char16_t unite, FluxSortie& flux) override;
    std::size_t TailleChaineDeConvertie(const char* octets, std::size_t n) override;
    // A four-byte sequence alone gives U+FFFD: it needs two units (DeConvertiCaractere).
    std::size_t DeConvertiUniCar(char16_t* unite, const char* octets, std::size_t reste) override;
    void DeConvertiUniCar(char16_t* unite, FluxEntree& flux) override;
    std::size_t TaillePaireConvertie(char16_t haut, char16_t bas) override;
    std::size_t ConvertiPaire(char16_t haut, char16_t bas, char* octets) override;
    std::size_t DeConvertiCaractere(char16_t* unites, unsigned* nombre, const char* octets,
                                    std::size_t reste) override;
    void DeConvertiCaractere(char16_t* unites, unsigned* nombre, FluxEntree& flux) override;
    // No measuring pass: a byte never gives more than one unit.
    std::size_t PlaceAvantDeConv(const char*, std::size_t n) override { return n; }
    std::size_t DeConvTout(char16_t* unites, const char* octets, std::size_t n) override;
};

class ConvertisseurChaineNUTF16 : public ConvertisseurChaineN
{
public:
    explicit ConvertisseurChaineNUTF16(bool grosBoutiste) : grosBoutiste(grosBoutiste) {}
    std::size_t TailleUniCarConverti(char16_t) override { return 2; }
    std::size_t ConvertiUniCar(char16_t unite, char* octets) override;
    void ConvertiUniCar(char16_t unite, FluxSortie& flux) override;
    std::size_t TailleChaineDeConvertie(const char*, std::size_t n) override { return n; }
    std::size_t DeConvertiUniCar(char16_t* unite, const char* octets, std::size_t reste) override;
    void DeConvertiUniCar(char16_t* unite, FluxEntree& flux) override;
    std::size_t OctetsParUnite() const override { return 2; }

private:
    bool grosBoutiste;
};

class ConvertisseurChaineNUTF16LE : public ConvertisseurChaineNUTF16
{
public:
    ConvertisseurChaineNUTF16LE() : ConvertisseurChaineNUTF16(false) {}
};

class ConvertisseurChaineNUTF16BE : public ConvertisseurChaineNUTF16
{
public:
    ConvertisseurChaineNUTF16BE() : ConvertisseurChaineNUTF16(true) {}
};

class ConvertisseurChaineNCodageUnOctet : public ConvertisseurChaineN
{
public:
    std::size_t TailleUniCarConverti(char16_t) override { return 1; }
    // The first byte whose unit is this one; "?" when none is.
    std::size_t ConvertiUniCar(char16_t unite, char* octets) override;
    void ConvertiUniCar(char16_t unite, FluxSortie& flux) override;
    std::size_t TailleChaineDeConvertie(const char*, std::size_t n) override { return n; }
    std::size_t DeConvertiUniCar(char16_t* unite, const char* octets, std::size_t reste) override;
    void DeConvertiUniCar(char16_t* unite, FluxEntree& flux) override;

    char Encode(char16_t unite) const;
    char16_t Decode(char octet) const { return table[static_cast<unsigned char>(octet)]; }

protected:
    explicit ConvertisseurChaineNCodageUnOctet(const char16_t* table) : table(table) {}

private:
    const char16_t* table;
};

class ConvertisseurChaineNMacRoman : public ConvertisseurChaineNCodageUnOctet
{
public:
    ConvertisseurChaineNMacRoman();
};

class ConvertisseurChaineNWinLatin1 : public ConvertisseurChaineNCodageUnOctet
{
public:
    ConvertisseurChaineNWinLatin1();
};

class ConvertisseurChaineNLatin9 : public ConvertisseurChaineNCodageUnOctet
{
public:
    ConvertisseurChaineNLatin9();
};

class ConvertisseurChaineNDOS : public ConvertisseurChaineNCodageUnOctet
{
public:
    ConvertisseurChaineNDOS();
};

// The converter of the encoding, created on its first request; any value outside 0 to 6 gives
// Mac OS Roman. Not locked: the first use of an encoding must not race with another thread.
ConvertisseurChaineN* ConvertisseurPourCodage(ChaineN::Codage codage);

} // namespace vqz
