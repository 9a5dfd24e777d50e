#pragma once

// Helpers shared by the differ and the patcher.

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace RoutinesBsdiff
{
namespace detail
{

struct LibereMalloc
{
    void operator()(void* p) const { std::free(p); }
};
using Octets = std::unique_ptr<unsigned char[], LibereMalloc>;

// Reads the whole file (size taken from its end) into a buffer of size + 1 bytes.
// On failure returns false with errno set (ENOMEM when the size cannot be held in memory).
bool LisFichierEntier(const char* chemin, Octets& donnees, int64_t& taille);

// Reserves n + 1 bytes; none (errno ENOMEM) when n is at least PTRDIFF_MAX or malloc fails.
Octets Reserve(int64_t n);

} // namespace detail
} // namespace RoutinesBsdiff
