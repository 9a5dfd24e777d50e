#pragma once

// Deterministic data shared by the tool's tests and its benchmarks (header only: the benchmarks
// are built apart from the test executables).

#include <QByteArray>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace DonneesEssai
{

// Pseudo-random bytes from a small linear congruential generator: one seed, one content.
inline QByteArray Octets(int taille, unsigned graine)
{
    QByteArray octets(taille, '\0');
    for (int i = 0; i < taille; ++i)
    {
        graine = graine * 1103515245u + 12345u;
        octets[i] = char(graine >> 16);
    }
    return octets;
}

// Data that looks like machine code: short repeated opcodes, addresses, zero padding, strings.
inline std::vector<unsigned char> Executable(std::mt19937_64& alea, size_t taille)
{
    static const unsigned char opcodes[][4] = {{0x55, 0x48, 0x89, 0xe5}, {0x48, 0x83, 0xec, 0x10},
                                               {0xc3, 0x90, 0x90, 0x90}, {0xe8, 0, 0, 0},
                                               {0x8b, 0x45, 0xfc, 0x89}, {0x0f, 0x1f, 0x44, 0x00}};
    static const char* const mots[] = {"Scribane", "Ravaudeur", "fichier", "dossier", "erreur", "%s: %d\n"};
    std::vector<unsigned char> d;
    d.reserve(taille + 64);
    while (d.size() < taille)
    {
        const uint64_t r = alea();
        switch (r % 8)
        {
        case 0:
        case 1:
        case 2:
            d.insert(d.end(), opcodes[(r >> 8) % 6], opcodes[(r >> 8) % 6] + 4);
            break;
        case 3:
        {
            const uint32_t adresse = 0x401000u + static_cast<uint32_t>((r >> 8) % 0x10000) * 16;
            const unsigned char* p = reinterpret_cast<const unsigned char*>(&adresse);
            d.insert(d.end(), p, p + 4);
            break;
        }
        case 4:
            d.insert(d.end(), (r >> 8) % 24, 0);
            break;
        case 5:
        {
            const char* m = mots[(r >> 8) % 6];
            d.insert(d.end(), m, m + std::strlen(m));
            break;
        }
        default:
            for (int i = 0; i < 4; ++i)
                d.push_back(static_cast<unsigned char>(r >> (8 * (i + 2))));
        }
    }
    d.resize(taille);
    return d;
}

} // namespace DonneesEssai
