// Kept apart from the CRC-32 unit: zlib declares its own extern "C" crc32.
#include "core/systeme/RoutinesGenerales.h"

#include <zlib.h>

bool Decompresse(char* destination, unsigned long* tailleDestination, char const* source,
                 unsigned long tailleSource)
{
    if (destination == nullptr || tailleDestination == nullptr || source == nullptr)
        return false;
    uLongf taille = *tailleDestination;
    const int resultat = uncompress(reinterpret_cast<Bytef*>(destination), &taille,
                                    reinterpret_cast<Bytef const*>(source), tailleSource);
    *tailleDestination = taille;
    return resultat == Z_OK;
}
