#pragma once

// Peak resident memory of the benchmark process, for the steps it measures.

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace PicMemoire
{

// Peak resident size since the last reset, in bytes; -1 when it cannot be read.
inline int64_t Octets()
{
    std::ifstream f("/proc/self/status");
    std::string ligne;
    while (std::getline(f, ligne))
        if (ligne.rfind("VmHWM:", 0) == 0)
            return std::atoll(ligne.c_str() + 6) * 1024;
    return -1;
}

// Starts a new peak from the current resident size.
inline void RemetAZero()
{
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
}

} // namespace PicMemoire
