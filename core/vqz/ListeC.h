#pragma once

#include "core/vqz/Exceptions.h"

#include <cstdint>

namespace vqz
{

// Singly linked list of the toolkit: appended at the tail, or used as a stack at the head.
template <class T> class ListeC
{
    struct Noeud
    {
        T valeur;
        Noeud* suivant;
    };

public:
    // Walks the list from its head, with the protocol of the growable array's iterator:
    // `Avance()` steps to the next node and tells whether it exists, `Objet()` gives its value.
    class Iterateur
    {
    public:
        explicit Iterateur(const ListeC& l) : liste(&l), courant(nullptr), debut(true) {}

        bool Avance()
        {
            if (debut)
            {
                debut = false;
                courant = liste->head;
            }
            else if (courant)
            {
                courant = courant->suivant;
            }
            return courant != nullptr;
        }

        const T& Objet() const
        {
            if (!courant)
                throw exceptions::ValeurIndefinieIterateur();
            return courant->valeur;
        }

    private:
        const ListeC* liste;
        const Noeud* courant;
        bool debut;
    };

    ListeC() : head(nullptr), tail(nullptr), count(0) {}
    ListeC(const ListeC&) = delete;
    ListeC& operator=(const ListeC&) = delete;

    ~ListeC() { Vide(); }

    void Ajoute(const T& x)
    {
        Noeud* n = new Noeud{x, nullptr};
        if (tail)
            tail->suivant = n;
        else
            head = n;
        tail = n;
        ++count;
    }

    void AjouteAuDebut(const T& x)
    {
        head = new Noeud{x, head};
        if (!tail)
            tail = head;
        ++count;
    }

    // Removes the head node and gives its value; an empty list throws.
    T EnleveAuDebut()
    {
        if (!head)
            throw exceptions::OperationInvalide();
        Noeud* n = head;
        T valeur = n->valeur;
        head = n->suivant;
        if (!head)
            tail = nullptr;
        delete n;
        --count;
        return valeur;
    }

    const T& DonneTete() const
    {
        if (!head)
            throw exceptions::OperationInvalide();
        return head->valeur;
    }

    void Vide()
    {
        while (head)
        {
            Noeud* n = head;
            head = head->suivant;
            delete n;
        }
        tail = nullptr;
        count = 0;
    }

    std::uint64_t DonneNombre() const { return count; }
    bool EstVide() const { return count == 0; }

private:
    Noeud* head;
    Noeud* tail;
    std::uint64_t count;
};

} // namespace vqz
