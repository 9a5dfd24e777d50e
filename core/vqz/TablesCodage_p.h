#pragma once

// The UTF-16 unit of each byte value of the four code pages (TablesCodage.cpp, generated).

namespace vqz
{
extern const char16_t kCorrMacRomanAUnicode[256];
extern const char16_t kCorrWinLatin1AUnicode[256];
extern const char16_t kCorrLatin9AUnicode[256];
extern const char16_t kCorrDOSAUnicode[256];
} // namespace vqz
