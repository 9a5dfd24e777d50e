#include "core/systeme/Crc32.h"

#include <QFile>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace
{

// Eight tables, each the previous one advanced by one zero byte: the main loop folds eight bytes
// per step (slicing by 8), several times faster than one table look-up per byte. Table 0 is the
// classic reflected table of polynomial 0xEDB88320.
using Tables = std::array<std::array<std::uint32_t, 256>, 8>;

constexpr Tables CreeTables()
{
    Tables t{};
    for (std::uint32_t n = 0; n < 256; ++n)
    {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1u) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
        t[0][n] = c;
    }
    for (std::uint32_t n = 0; n < 256; ++n)
        for (int k = 1; k < 8; ++k)
            t[k][n] = t[0][t[k - 1][n] & 0xFFu] ^ (t[k - 1][n] >> 8);
    return t;
}

constexpr Tables kTables = CreeTables();

// The register is kept complemented by the caller. Bytes are assembled explicitly, so the result
// does not depend on the host's byte order or on alignment.
inline std::uint32_t Ajoute(std::uint32_t c, unsigned char const* octets, std::uint64_t n)
{
    while (n >= 8)
    {
        std::uint32_t const bas = c ^ (std::uint32_t(octets[0]) | std::uint32_t(octets[1]) << 8 |
                                       std::uint32_t(octets[2]) << 16 | std::uint32_t(octets[3]) << 24);
        c = kTables[7][bas & 0xFFu] ^ kTables[6][(bas >> 8) & 0xFFu] ^ kTables[5][(bas >> 16) & 0xFFu] ^
            kTables[4][bas >> 24] ^ kTables[3][octets[4]] ^ kTables[2][octets[5]] ^ kTables[1][octets[6]] ^
            kTables[0][octets[7]];
        octets += 8;
        n -= 8;
    }
    while (n-- > 0)
        c = kTables[0][(c ^ *octets++) & 0xFFu] ^ (c >> 8);
    return c;
}

constexpr qint64 kTailleMorceau = 0x200000; // large files are never held in memory at once

} // namespace

unsigned long crc32(unsigned long crc, unsigned char const* octets, unsigned int n)
{
    if (octets == nullptr)
        return 0;
    const std::uint32_t c = ~static_cast<std::uint32_t>(crc);
    return ~Ajoute(c, octets, n);
}

unsigned long crc32(unsigned long crc, UniChaine chemin)
{
    QFile fichier(static_cast<QString>(chemin));
    if (!fichier.open(QIODevice::ReadOnly))
        return 0;
    // 64-bit size: files of 2 GiB and more are summed whole.
    const qint64 taille = fichier.size();
    if (taille <= 0)
        return 0;
    std::vector<unsigned char> tampon(static_cast<std::size_t>(qMin(taille, kTailleMorceau)));
    std::uint32_t c = ~static_cast<std::uint32_t>(crc);
    qint64 position = 0;
    while (position < taille)
    {
        if (!fichier.seek(position))
            return 0;
        const qint64 lus =
            fichier.read(reinterpret_cast<char*>(tampon.data()), qMin(taille - position, kTailleMorceau));
        // A file that stops giving bytes before its size has no sound CRC.
        if (lus <= 0)
            return 0;
        c = Ajoute(c, tampon.data(), static_cast<std::uint64_t>(lus));
        position += lus;
    }
    return ~c;
}
