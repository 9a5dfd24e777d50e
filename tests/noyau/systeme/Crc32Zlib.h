#pragma once

// zlib's crc32, reached from a unit that does not see the core CRC header.
unsigned long Crc32SelonZlib(unsigned long crc, unsigned char const* octets, unsigned int n);
