#pragma once

// Helpers of the toolkit string's tests: a text's units as a standard string, for readable
// comparisons, and a string made from units.

#include "core/vqz/ChaineN.h"

#include <string>

inline std::u16string Texte(const vqz::ChaineN& c)
{
    return c.PreteUniCString() ? std::u16string(c.PreteUniCString(), c.Longueur()) : std::u16string();
}

inline vqz::ChaineN N(const std::u16string& t)
{
    return vqz::ChaineN(t.data(), t.size(), true);
}
