#pragma once

#include <cstdint>

namespace vqz
{

// A stretch of a text: where it starts and how many units it covers.
struct Paire
{
    std::int64_t debut = 0;
    std::int64_t longueur = 0;
};

} // namespace vqz
