#pragma once

// Prefix-coded unsigned integers of 1 to 8 bytes: the number of leading zero bits of the first
// byte, plus one, is the length; the rest is the value less the count of values that have a
// shorter encoding, big-endian.

#include <cstdint>

namespace vqz
{

class FluxEntree;
class FluxSortie;

// Entry k: the number of values whose encoding is shorter than k + 1 bytes; entry 8 is the first
// value outside the format.
extern const std::uint64_t lesBases[9];

class SerialiseurVarElias
{
public:
    // Writes the encoding of the value in one call and returns the stream position taken before
    // it. A value of lesBases[8] or more writes nothing and throws
    // vqz::exceptions::ErreurDeserialisation.
    static std::uint64_t Ecris(FluxSortie& flux, std::uint64_t const& valeur);

    // Reads one encoding byte by byte. A first byte 0x00, or a stream that ends inside the
    // encoding, throws vqz::exceptions::ErreurDeserialisation.
    static void Lis(FluxEntree& flux, std::uint64_t* valeur);
};

} // namespace vqz
