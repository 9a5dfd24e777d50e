#pragma once

// The compressed string record: the compressed size C and the text length L as variable-length
// integers, then C bytes of zlib stream holding the L bytes of the text's UTF-8 form. Failures of
// the record itself throw an int of value -1; a variable-length integer that is cut or invalid
// throws vqz::exceptions::ErreurDeserialisation.

#include <cstddef>
#include <cstdint>
#include <string>

namespace vqz
{

class FluxEntree;
class FluxSortie;

// Largest text length accepted for a compressed size: zlib's best ratio with room to spare, so
// that a hostile length cannot drive a huge allocation.
constexpr std::uint64_t LongueurMaximaleDecompressee(std::uint64_t tailleCompressee)
{
    return tailleCompressee > (UINT64_MAX - 32) / 1032 ? UINT64_MAX : 1032 * tailleCompressee + 32;
}

// Writes one record of the n bytes and returns the stream position before it.
std::uint64_t CompresseOctets(FluxSortie& flux, const char* octets, std::size_t n);

// Reads one record and returns its bytes (L at most).
std::string DecompresseOctets(FluxEntree& flux);

} // namespace vqz
