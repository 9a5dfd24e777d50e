// zlib declares its own extern "C" crc32: this unit stays apart from the CRC-32 header.
#include "core/vqz/CompressionChaine.h"

#include "core/vqz/Flux.h"
#include "core/vqz/SerialiseurVarElias.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

namespace vqz
{

namespace
{

// The compressed bytes are read by pieces: a hostile size ends at the end of the stream instead
// of allocating what it claims.
constexpr std::size_t kTailleMorceau = 64 * 1024;

[[noreturn]] void EchecEnregistrement()
{
    throw int(-1);
}

bool TientDans(std::uint64_t valeur)
{
    // Both limits are needed because uLong can be narrower than size_t, being 32 bits on some
    // 64-bit platforms; the casts to uLong rely on this test.
    return valeur <= std::uint64_t(std::numeric_limits<std::size_t>::max()) &&
           valeur <= std::uint64_t(std::numeric_limits<uLong>::max());
}

} // namespace

std::uint64_t CompresseOctets(FluxSortie& flux, const char* octets, std::size_t n)
{
    if (n > 0 && octets == nullptr)
        EchecEnregistrement();
    if (!TientDans(n))
        EchecEnregistrement();
    std::vector<Bytef> compresse;
    uLongf tailleCompressee = 0;
    try
    {
        tailleCompressee = compressBound(static_cast<uLong>(n));
        // At least one byte, so that data() gives zlib a real address.
        compresse.resize(std::max<std::size_t>(tailleCompressee, 1));
    }
    catch (const std::exception&)
    {
        EchecEnregistrement();
    }
    // An empty text may come with a null pointer; zlib is then given the address of this byte with
    // a length of 0.
    static const Bytef kRien = 0;
    const Bytef* source = n > 0 ? reinterpret_cast<const Bytef*>(octets) : &kRien;
    // tailleCompressee goes in as the room available and comes out as the size produced.
    if (compress(compresse.data(), &tailleCompressee, source, static_cast<uLong>(n)) != Z_OK)
        EchecEnregistrement();
    // Compression is finished before the first write, so a failure up to here leaves the stream as
    // it was.
    const std::uint64_t position = flux.DonnePosition();
    const std::uint64_t c = tailleCompressee;
    const std::uint64_t l = n;
    // DecompresseOctets reads the two sizes in this same order, C then L.
    SerialiseurVarElias::Ecris(flux, c);
    SerialiseurVarElias::Ecris(flux, l);
    flux.Mets(compresse.data(), static_cast<unsigned long>(tailleCompressee));
    return position;
}

std::string DecompresseOctets(FluxEntree& flux)
{
    std::uint64_t c = 0;
    std::uint64_t l = 0;
    SerialiseurVarElias::Lis(flux, &c);
    SerialiseurVarElias::Lis(flux, &l);
    // The sizes are checked before anything is allocated. A C of 8 allows an L of at most 1032 * 8
    // + 32 = 8288.
    if (!TientDans(c) || !TientDans(l) || l > LongueurMaximaleDecompressee(c))
        EchecEnregistrement();
    try
    {
        std::vector<Bytef> compresse;
        std::size_t lus = 0;
        while (lus < c)
        {
            const std::size_t morceau =
                std::min<std::size_t>(kTailleMorceau, static_cast<std::size_t>(c) - lus);
            // The buffer grows by one piece at a time, and the next piece is asked for after the
            // previous one has arrived whole.
            compresse.resize(lus + morceau);
            const unsigned long recus =
                flux.Donne(static_cast<unsigned long>(morceau), compresse.data() + lus);
            if (recus != morceau)
                EchecEnregistrement();
            lus += morceau;
        }
        std::string texte(static_cast<std::size_t>(l), '\0');
        // In: the room, L bytes. Out: the bytes produced. A stream holding more than L bytes makes
        // uncompress fail.
        uLongf produits = static_cast<uLongf>(l);
        static const Bytef kRien = 0;
        // zlib wants a valid destination even for an empty text.
        Bytef rebut = 0;
        Bytef* destination = l > 0 ? reinterpret_cast<Bytef*>(&texte[0]) : &rebut;
        const Bytef* source = c > 0 ? compresse.data() : &kRien;
        if (uncompress(destination, &produits, source, static_cast<uLong>(c)) != Z_OK)
            EchecEnregistrement();
        // A stream that yields fewer than L bytes is accepted, and the text is cut to what was
        // produced.
        texte.resize(static_cast<std::size_t>(produits));
        return texte;
    }
    catch (const std::bad_alloc&)
    {
        // Allocation failures become the same int as the other failures of the record. An int
        // thrown inside the try block matches neither handler and passes through.
        EchecEnregistrement();
    }
    catch (const std::length_error&)
    {
        EchecEnregistrement();
    }
}

} // namespace vqz
