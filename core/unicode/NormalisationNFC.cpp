#include "core/unicode/NormalisationNFC.h"

#include "core/unicode/TablesUnicode.h"

#include <limits>
#include <vector>

namespace vqz
{

namespace
{

// Canonical decompositions nest a few levels at most; the bound only guards the recursion.
constexpr int kProfondeurMaximale = 16;

struct Element
{
    char16_t unite;
    std::uint8_t classe;       // canonical combining class
    std::uint32_t debutSource; // first and last source positions of what the unit stands for
    std::uint32_t finSource;
};

std::uint8_t ClasseCombinatoire(char16_t unite)
{
    const int i = TrouvePositionDecomposition(unite);
    return i < 0 ? 0 : static_cast<std::uint8_t>(gTableauDecomposition[i].classeCombinatoire);
}

// Calls emet for each unit of the full canonical decomposition of the unit, in order.
template <class F> void Decompose(char16_t unite, F& emet, int profondeur)
{
    const int i = TrouvePositionDecomposition(unite);
    if (i < 0 || profondeur > kProfondeurMaximale)
    {
        emet(unite);
        return;
    }
    const char16_t premier = gTableauDecomposition[i].decomposition[0];
    const char16_t second = gTableauDecomposition[i].decomposition[1];
    if (premier == unite && second == unite)
    {
        emet(unite);
        return;
    }
    Decompose(premier, emet, profondeur + 1);
    if (second != premier) // a singleton repeats its target
        Decompose(second, emet, profondeur + 1);
}

// Index of the composition of the pair in gTableauComposition, or -1.
int TrouveComposition(char16_t premier, char16_t second)
{
    int bas = 0;
    int haut = gTailleTableauComposition - 1;
    while (bas <= haut)
    {
        const int milieu = bas + (haut - bas) / 2;
        const typCompositionUniCaractere& e = gTableauComposition[milieu];
        if (e.premier == premier && e.second == second)
            return milieu;
        if (e.premier < premier || (e.premier == premier && e.second < second))
            bas = milieu + 1;
        else
            haut = milieu - 1;
    }
    return -1;
}

// Units without an entry (unassigned code points, the inside of the database's ranges such as
// ideographs and Hangul syllables, surrogates) neither decompose nor compose: they count as
// starters that are already composed, so they do not force the slow path.
bool EstDejaCompose(const char16_t* unites, std::uint64_t n)
{
    std::int32_t classePrecedente = 0;
    for (std::uint64_t j = 0; j < n; ++j)
    {
        const int i = TrouvePositionDecomposition(unites[j]);
        if (i < 0)
        {
            classePrecedente = 0;
            continue;
        }
        const typDecompositionUniCaractere& e = gTableauDecomposition[i];
        if (e.verificationRapide != 'Y')
            return false;
        if (e.classeCombinatoire != 0 && e.classeCombinatoire < classePrecedente)
            return false;
        classePrecedente = e.classeCombinatoire;
    }
    return true;
}

// Groups the composed units into correspondence entries: a unit whose sources start before the
// end of the current entry's sources (a mark left between a starter and what composed with it,
// or a second unit of one decomposed source) joins that entry.
void AjouteCorrespondances(const std::vector<Element>& elements, ListeT<typRangeCorrespondance>& liste)
{
    bool ouvert = false;
    typRangeCorrespondance courant{0, 0, 0, 0};
    for (std::size_t t = 0; t < elements.size(); ++t)
    {
        const Element& e = elements[t];
        const auto cible = static_cast<std::uint32_t>(t);
        if (ouvert && e.debutSource <= courant.finAvant)
        {
            if (e.debutSource < courant.debutAvant)
                courant.debutAvant = e.debutSource;
            if (e.finSource > courant.finAvant)
                courant.finAvant = e.finSource;
            courant.finApres = cible;
            continue;
        }
        if (ouvert)
            liste.Ajoute(courant);
        courant = typRangeCorrespondance{e.debutSource, e.finSource, cible, cible};
        ouvert = true;
    }
    if (ouvert)
        liste.Ajoute(courant);
}

} // namespace

int TrouvePositionDecomposition(char16_t unite)
{
    int bas = 0;
    int haut = gTailleTableauDecomposition - 1;
    while (bas <= haut)
    {
        const int milieu = bas + (haut - bas) / 2;
        const char16_t code = gTableauDecomposition[milieu].code;
        if (code == unite)
            return milieu;
        if (code < unite)
            bas = milieu + 1;
        else
            haut = milieu - 1;
    }
    return -1;
}

void RetourneListeEquivalentsFinaux(char16_t unite, ListeC<char16_t>* liste)
{
    if (!liste)
        return;
    auto emet = [liste](char16_t u) { liste->Ajoute(u); };
    Decompose(unite, emet, 0);
}

bool ComposeNFC(const char16_t* unites, std::uint64_t n, ListeT<typCodeEtPosition>& resultat,
                ListeT<typRangeCorrespondance>* correspondances)
{
    // Positions are kept in 32 bits: a longer text cannot be described.
    if (correspondances && n > std::uint64_t(std::numeric_limits<std::uint32_t>::max()) + 1)
        exceptions::LanceIndexHorsBorne(n, 0, std::numeric_limits<std::uint32_t>::max());
    if (n == 0 || unites == nullptr || EstDejaCompose(unites, n))
    {
        if (correspondances)
            for (std::uint64_t j = 0; j < n; ++j)
            {
                const auto p = static_cast<std::uint32_t>(j);
                correspondances->Ajoute(typRangeCorrespondance{p, p, p, p});
            }
        return false;
    }

    // Full canonical decomposition, each unit keeping its source position.
    std::vector<Element> elements;
    elements.reserve(static_cast<std::size_t>(n + n / 2));
    std::uint32_t source = 0;
    auto emet = [&elements, &source](char16_t u) {
        elements.push_back(Element{u, ClasseCombinatoire(u), source, source});
    };
    for (std::uint64_t j = 0; j < n; ++j)
    {
        source = static_cast<std::uint32_t>(j);
        Decompose(unites[j], emet, 0);
    }

    // Canonical ordering: each run of non-starters sorted by class, stably.
    for (std::size_t k = 1; k < elements.size(); ++k)
    {
        const Element e = elements[k];
        if (e.classe == 0)
            continue;
        std::size_t i = k;
        while (i > 0 && elements[i - 1].classe > e.classe)
        {
            elements[i] = elements[i - 1];
            --i;
        }
        elements[i] = e;
    }

    // Composition in place: each unit is tried against the last starter, unless a unit between
    // them is a starter or has a class not below its own (the units between are in canonical
    // order, so the last one has the highest class).
    std::size_t ecrits = 0;
    std::size_t dernierDebut = 0;
    bool debutTrouve = false;
    std::uint8_t derniereClasse = 0;
    for (std::size_t k = 0; k < elements.size(); ++k)
    {
        const Element e = elements[k];
        if (debutTrouve)
        {
            const bool adjacent = ecrits == dernierDebut + 1;
            if (adjacent || derniereClasse < e.classe)
            {
                const int c = TrouveComposition(elements[dernierDebut].unite, e.unite);
                if (c >= 0 && gTableauComposition[c].exclu == 0)
                {
                    Element& debut = elements[dernierDebut];
                    debut.unite = gTableauComposition[c].compose;
                    if (e.debutSource < debut.debutSource)
                        debut.debutSource = e.debutSource;
                    if (e.finSource > debut.finSource)
                        debut.finSource = e.finSource;
                    continue;
                }
            }
        }
        elements[ecrits] = e;
        if (e.classe == 0)
        {
            dernierDebut = ecrits;
            debutTrouve = true;
            derniereClasse = 0;
        }
        else
        {
            derniereClasse = e.classe;
        }
        ++ecrits;
    }
    elements.resize(ecrits);

    ListeT<typCodeEtPosition> composes;
    composes.Init(ecrits > 0 ? ecrits : 1);
    for (const Element& e : elements)
        composes.Ajoute(typCodeEtPosition{e.unite, e.debutSource});
    resultat = std::move(composes);
    if (correspondances)
        AjouteCorrespondances(elements, *correspondances);
    return true;
}

// The lists that canonical composition and the equivalence helpers work with.
template class ListeT<typCodeEtPosition>;
template class ListeT<typRangeCorrespondance>;
template class ListeT<char16_t>;
template class ListeC<char16_t>;

} // namespace vqz
