#pragma once

#include "core/vqz/Exceptions.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>

namespace vqz
{

// Growable array of the toolkit.
//
// T                  element type; it needs a default constructor and copy assignment.
// kFacteurCroissance growth factor: a full array is replaced by one this many times larger.
// kPasMinimal        a capacity below this value grows by this value instead of being multiplied
//                    (so with 2 and 1 a capacity of 0 becomes 1, then 2, 4, 8...).
// Index              type of the indexes taken by the accessors.
//
// Every slot of the array holds a value: default-constructed (value-initialised for plain types)
// beyond `count`, so that an insertion past the end never exposes indeterminate bytes.
template <class T, int kFacteurCroissance = 2, int kPasMinimal = 1, class Index = unsigned long> class ListeT
{
    static_assert(kFacteurCroissance >= 2, "the array must grow");
    static_assert(kPasMinimal >= 1, "an empty capacity must grow");

public:
    // Walks a list from its first element: each `Avance()` steps to the next element and tells
    // whether it exists; `Objet()` gives the element reached. `position` counts the steps taken
    // (0 before the first one), so the element reached is at index position - 1.
    // L is the list type walked (const for IterateurConst), E the element type it gives.
    template <class L, class E> class IterateurDe
    {
    public:
        explicit IterateurDe(L& l) : position(0), liste(&l) {}

        bool Avance()
        {
            ++position;
            return position <= liste->count;
        }

        E& Objet() const
        {
            if (position == 0 || position > liste->count)
                exceptions::LanceIndexHorsBorne(position - 1, 0, liste->count);
            return liste->items[position - 1];
        }

    private:
        std::uint64_t position;
        L* liste;
    };

    using Iterateur = IterateurDe<ListeT, T>;
    // The same walk over a list that stays unchanged.
    using IterateurConst = IterateurDe<const ListeT, const T>;
    using __Iterateur = Iterateur;

    ListeT() : items(nullptr), count(0), capacity(16) {}

    ListeT(const ListeT& autre)
        : items(Copie(autre.items, autre.count, autre.capacity)), count(autre.count), capacity(autre.capacity)
    {
    }

    ~ListeT() { delete[] items; }

    // The new array is complete before the old one goes, so a failed copy leaves the list as it was.
    ListeT& operator=(const ListeT& autre)
    {
        if (this == &autre)
            return *this;
        T* copie = autre.items ? Copie(autre.items, autre.count, autre.capacity) : nullptr;
        delete[] items;
        items = copie;
        count = autre.count;
        capacity = autre.capacity;
        return *this;
    }

    ListeT& operator=(ListeT&& autre) noexcept
    {
        if (this == &autre)
            return *this;
        delete[] items;
        items = autre.items;
        count = autre.count;
        capacity = autre.capacity;
        autre.items = nullptr;
        autre.count = 0;
        autre.capacity = 0;
        return *this;
    }

    void Init(unsigned long n) { InitCapacite(n); }

    void Agrandir()
    {
        const std::uint64_t nouvelle = capacity < static_cast<std::uint64_t>(kPasMinimal)
                                           ? capacity + kPasMinimal
                                           : CapaciteMultipliee();
        T* neuf = Copie(items, count, nouvelle);
        delete[] items;
        items = neuf;
        capacity = nouvelle;
    }

    void Ajoute(const T& x)
    {
        // x may live in this very array, which growing would free: work on a copy then.
        if (EstDansLeTableau(&x))
        {
            const T copie(x);
            Ajoute(copie);
            return;
        }
        if (!items)
            InitCapacite(capacity);
        while (count >= capacity)
            Agrandir();
        items[count] = x;
        ++count;
    }

    // Appends the elements of another list in order. The count is taken first, so a list
    // appended to itself gets each of its elements once.
    void Ajoute(const ListeT& autre)
    {
        const std::uint64_t n = autre.count;
        for (std::uint64_t i = 0; i < n; ++i)
            Ajoute(autre.items[i]);
    }

    void Insere(std::uint64_t index, const T& x)
    {
        if (EstDansLeTableau(&x))
        {
            const T copie(x);
            Insere(index, copie);
            return;
        }
        if (!items)
            InitCapacite(capacity);
        while (!(index < capacity && count + 1 < capacity))
            Agrandir();
        if (index > count)
            count = index;
        for (std::uint64_t i = count; i > index; --i)
            items[i] = items[i - 1];
        items[index] = x;
        ++count;
    }

    void Enleve(unsigned long index)
    {
        if (index >= count)
            exceptions::LanceIndexHorsBorne(index, 0, count - 1);
        --count;
        for (std::uint64_t i = index; i < count; ++i)
            items[i] = items[i + 1];
        // The freed slot goes back to a default value, like every slot beyond the count.
        items[count] = T();
    }

    T& operator[](Index i)
    {
        if (static_cast<std::uint64_t>(i) >= count)
            exceptions::LanceIndexHorsBorne(static_cast<std::uint64_t>(i), 0, count - 1);
        return items[i];
    }

    const T& operator[](Index i) const
    {
        if (static_cast<std::uint64_t>(i) >= count)
            exceptions::LanceIndexHorsBorne(static_cast<std::uint64_t>(i), 0, count - 1);
        return items[i];
    }

    std::uint64_t DonneNombre() const { return count; }
    std::uint64_t DonneCapacite() const { return capacity; }
    bool EstVide() const { return count == 0; }

private:
    void InitCapacite(std::uint64_t n)
    {
        T* neuf = Alloue(n);
        delete[] items;
        items = neuf;
        capacity = n;
        count = 0;
    }

    std::uint64_t CapaciteMultipliee() const
    {
        if (capacity > std::numeric_limits<std::uint64_t>::max() / kFacteurCroissance)
            throw std::bad_array_new_length();
        return capacity * kFacteurCroissance;
    }

    // Array new of n value-initialised elements; a size that array new cannot take throws
    // the standard bad-array-length exception also where size_t is narrower than the count.
    static T* Alloue(std::uint64_t n)
    {
        if (n > std::numeric_limits<std::size_t>::max() / sizeof(T))
            throw std::bad_array_new_length();
        return new T[static_cast<std::size_t>(n)]();
    }

    // A new array of 'capacite' slots holding copies of the first n elements of 'source'; when a
    // copy throws, the new array goes and nothing else has changed.
    static T* Copie(const T* source, std::uint64_t n, std::uint64_t capacite)
    {
        T* destination = Alloue(capacite);
        if (n == 0)
            return destination;
        if constexpr (std::is_trivially_copyable<T>::value)
        {
            std::memcpy(static_cast<void*>(destination), static_cast<const void*>(source),
                        static_cast<std::size_t>(n) * sizeof(T));
        }
        else
        {
            try
            {
                for (std::uint64_t i = 0; i < n; ++i)
                    destination[i] = source[i];
            }
            catch (...)
            {
                delete[] destination;
                throw;
            }
        }
        return destination;
    }

    bool EstDansLeTableau(const T* p) const
    {
        if (!items)
            return false;
        std::less<const T*> avant;
        return !avant(p, items) && avant(p, items + capacity);
    }

    T* items;
    std::uint64_t count;
    std::uint64_t capacity;
};

} // namespace vqz
