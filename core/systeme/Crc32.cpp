#include "systeme/Crc32.h"

#include <QFile>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace {

constexpr std::array<std::uint32_t, 256> CreeTable()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n)
    {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1u) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
        table[n] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kTable = CreeTable();

// The register is kept complemented by the caller.
inline std::uint32_t Ajoute(std::uint32_t c, unsigned char const* octets, std::uint64_t n)
{
    while (n >= 8)
    {
        c = kTable[(c ^ octets[0]) & 0xFFu] ^ (c >> 8);
        c = kTable[(c ^ octets[1]) & 0xFFu] ^ (c >> 8);
        c = kTable[(c ^ octets[2]) & 0xFFu] ^ (c >> 8);
        c = kTable[(c ^ octets[3]) & 0xFFu] ^ (c >> 8);
        c = kTable[(c ^ octets[4]) & 0xFFu] ^ (c >> 8);
        c = kTable[(c ^ octets[5]) & 0xFFu] ^ (c >> 8);
        c = kTable[(c ^ octets[6]) & 0xFFu] ^ (c >> 8);
        c = kTable[(c ^ octets[7]) & 0xFFu] ^ (c >> 8);
        octets += 8;
        n -= 8;
    }
    while (n-- > 0)
        c = kTable[(c ^ *octets++) & 0xFFu] ^ (c >> 8);
    return c;
}

constexpr qint64 kTailleMorceau = 0x200000;   // large files are never held in memory at once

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
        const qint64 lus = fichier.read(reinterpret_cast<char*>(tampon.data()),
                                        qMin(taille - position, kTailleMorceau));
        // A file that stops giving bytes before its size has no sound CRC.
        if (lus <= 0)
            return 0;
        c = Ajoute(c, tampon.data(), static_cast<std::uint64_t>(lus));
        position += lus;
    }
    return ~c;
}
