#pragma once

// The standard CRC-32 (reflected, polynomial 0xEDB88320), identical to zlib's and PNG's.
//
// The buffer form has zlib's parameter list with C++ linkage: a unit that includes this header
// must not include <zlib.h>, whose extern "C" crc32 would conflict with it.

#include "core/texte/UniChaine.h"

// CRC-32 of n bytes continuing from crc (0 to start); 0 when octets is null. Only the low 32 bits
// of crc take part.
unsigned long crc32(unsigned long crc, unsigned char const* octets, unsigned int n);

// CRC-32 of the whole file at chemin, continuing from crc. A missing or empty file gives 0, and
// so does a file that cannot be read to its end.
unsigned long crc32(unsigned long crc, UniChaine chemin);
