/*
 * Passes its arguments straight to zlib, giving the tests an independent reference.
 */
#include "tests/noyau/systeme/Crc32Zlib.h"

#include <zlib.h>

unsigned long Crc32SelonZlib(unsigned long crc, unsigned char const* octets, unsigned int n)
{
    return ::crc32(crc, octets, n);
}
