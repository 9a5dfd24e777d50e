#pragma once

#include <cstdint>

namespace vqz
{

// Root of the library's value classes. No fields: only the virtual operations that
// every value class shares, in this order.
class Objet
{
public:
    Objet() = default;
    Objet(Objet const&) = default;
    Objet& operator=(Objet const&) = default;
    virtual ~Objet() {}

    // Releases the objects a container owns; nothing to release here.
    virtual void VideEtTueObjets() {}

    // Identity hash: the object's own address.
    virtual std::uint64_t hash() const
    {
        return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(this));
    }
};

} // namespace vqz
