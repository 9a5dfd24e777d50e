#include "core/vqz/SerialiseurVarElias.h"

#include "core/vqz/Exceptions.h"
#include "core/vqz/Flux.h"

namespace vqz
{

const std::uint64_t lesBases[9] = {0x0,         0x80,          0x4080,          0x204080,         0x10204080,
                                   0x810204080, 0x40810204080, 0x2040810204080, 0x102040810204080};

namespace
{

// The counted read tells the end of every kind of stream: a file stream only knows it is at the
// end once a read has failed, and its Donne() then answers 0xFF.
unsigned char OctetSuivant(FluxEntree& flux)
{
    unsigned char octet = 0;
    if (flux.Donne(1, &octet) != 1)
        throw exceptions::ErreurDeserialisation(UniChaine("VarElias : fin du flux"));
    return octet;
}

} // namespace

std::uint64_t SerialiseurVarElias::Ecris(FluxSortie& flux, std::uint64_t const& valeur)
{
    const std::uint64_t v = valeur;
    if (v >= lesBases[8])
        throw exceptions::ErreurDeserialisation(UniChaine("VarElias : valeur hors format"));
    int n = 1;
    while (v >= lesBases[n])
        ++n;
    const std::uint64_t reste = v - lesBases[n - 1];
    unsigned char octets[8];
    octets[0] = static_cast<unsigned char>((1u << (8 - n)) | (reste >> (8 * (n - 1))));
    for (int j = 1; j < n; ++j)
        octets[j] = static_cast<unsigned char>(reste >> (8 * (n - 1 - j)));
    const std::uint64_t position = flux.DonnePosition();
    flux.Mets(octets, static_cast<unsigned long>(n));
    return position;
}

void SerialiseurVarElias::Lis(FluxEntree& flux, std::uint64_t* valeur)
{
    const unsigned char premier = OctetSuivant(flux);
    if (premier == 0)
        throw exceptions::ErreurDeserialisation(UniChaine("VarElias : valeur 0"));
    int n = 1;
    while ((premier & (0x80u >> (n - 1))) == 0)
        ++n;
    std::uint64_t v = premier & ((0x80u >> (n - 1)) - 1);
    for (int j = 1; j < n; ++j)
        v = (v << 8) | OctetSuivant(flux);
    v += lesBases[n - 1];
    if (valeur)
        *valeur = v;
}

} // namespace vqz
