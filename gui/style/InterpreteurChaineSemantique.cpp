/*
 * Finds the tags of a source text and lets rules edit a copy of it. DonneChaineFormatee indexes
 * the source once, and AppliquerRegles pairs opening with closing tags, removing matched entries
 * from the index. Positions in the index always refer to the source, so running shifts convert
 * them to positions in the edited copy. Those shifts depend on each rule returning the true new
 * length of its element.
 */
#include "gui/style/InterpreteurChaineSemantique.h"

#include <algorithm>
#include <limits>

namespace
{
// A position of the text being rewritten, from a source position and a shift; a rule that made
// the text shorter than its elements says can never make it negative or past 32 bits.
std::uint32_t Position(std::int64_t decalage, std::uint32_t position)
{
    const std::int64_t valeur = decalage + std::int64_t(position);
    return std::uint32_t(std::clamp<std::int64_t>(valeur, 0, std::numeric_limits<std::uint32_t>::max()));
}
} // namespace

// For "a<b>x</b>" the index is (1, 3) and (5, 4).
template <typename TChaine>
std::vector<typename InterpreteurChaineSemantiqueT<TChaine>::Paire>
InterpreteurChaineSemantiqueT<TChaine>::IndexBalises(TChaine const& texte)
{
    std::vector<Paire> index;
    const unsigned longueur = unsigned(texte.Longueur());
    unsigned debut = 0;
    while (debut < longueur)
    {
        unsigned ouvrant = 0;
        if (!texte.Contient(char16_t('<'), &ouvrant, debut) || ouvrant + 1 >= longueur)
            break;
        unsigned fermant = 0;
        if (!texte.Contient(char16_t('>'), &fermant, ouvrant + 1))
            break;
        int autre = -1;
        // In "a<b<c>" the search starts with the "<" at 1 and the ">" at 5, finds the later "<" at
        // 3 and starts again there, which gives (3, 3).
        if (texte.TrouveDernier(char16_t('<'), &autre, int(fermant) - 1) && autre > int(ouvrant))
        {
            // The earlier "<" was no tag.
            debut = unsigned(autre);
            continue;
        }
        index.emplace_back(ouvrant, fermant - ouvrant + 1);
        debut = fermant + 1;
    }
    return index;
}

template <typename TChaine>
TChaine InterpreteurChaineSemantiqueT<TChaine>::Nom(TChaine const& source, Paire const& balise)
{
    // Leaves out both angle brackets: the tag (1, 3) of "a<b>" gives the single character at 2. A
    // name of length 0 is what AppliquerRegles rejects.
    return source.SousChaine(int(balise.first) + 1, int(balise.second) - 2);
}

template <typename TChaine>
bool InterpreteurChaineSemantiqueT<TChaine>::DonneSiTextePossedeReglesApplicables(TChaine const& texte,
                                                                                  TableRegles const& regles)
{
    for (const Paire& balise : IndexBalises(texte))
    {
        const TChaine nom = Nom(texte, balise);
        if (!nom.CommencePar(TChaine(u"/")) && regles.count(nom) != 0)
            return true;
    }
    return false;
}

// The closing "/a" matches "a" and "a x=1" but not "abc", whose character after the name is no
// space.
template <typename TChaine>
bool InterpreteurChaineSemantiqueT<TChaine>::Ferme(TChaine const& ouvrante, TChaine const& fermante)
{
    const TChaine nom = fermante.SousChaine(1, -1);
    if (nom == ouvrante)
        return true;
    // An opening tag with attributes: its name, then a space.
    return ouvrante.CommencePar(nom) && ouvrante.Longueur() > nom.Longueur() &&
           ouvrante[unsigned(nom.Longueur())] == char16_t(' ');
}

// Adds the new length minus the old one, which runs from the opening tag to the end of the closing
// tag. With tags (0, 3) and (4, 4) the old length is 8, so a rule that returns 12 adds 4. The
// pairs are copies: what a rule writes in them goes no further.
template <typename TChaine>
void InterpreteurChaineSemantiqueT<TChaine>::Applique(Regle const& regle, TChaine* texte, Paire ouvrante,
                                                      Paire fermante, std::int64_t& decalageCumule)
{
    const int longueur = regle(texte, ouvrante, fermante);
    decalageCumule += std::int64_t(longueur) + std::int64_t(ouvrante.first) - std::int64_t(fermante.first) -
                      std::int64_t(fermante.second);
}

// The levels of nesting are kept on a list of their own rather than on the call stack, so that a
// text of many nested tags cannot exhaust it; each level is (its current entry, its base shift).
template <typename TChaine>
void InterpreteurChaineSemantiqueT<TChaine>::AppliquerRegles(TChaine const& source, TableRegles const& regles,
                                                             std::vector<Paire>& index, TChaine* texte,
                                                             std::int64_t decalageBase,
                                                             std::int64_t& decalageCumule, unsigned debut)
{
    const TChaine barre(u"/");
    const auto malforme = [] { return InterpreteurChaineSemantiqueT<TChaine>(); };
    struct Niveau
    {
        std::size_t k;
        std::int64_t b;
    };
    std::vector<Niveau> niveaux{{debut, decalageBase}};
    while (!niveaux.empty())
    {
        Niveau& niveau = niveaux.back();
        if (niveau.k >= index.size())
        {
            niveaux.pop_back();
            continue;
        }
        const Paire e = index[niveau.k];
        const TChaine n = Nom(source, e);
        if (n.EstVide())
            throw malforme();
        if (n.CommencePar(barre))
        {
            // This level ends; at the first level, the whole processing does.
            niveaux.pop_back();
            continue;
        }
        if (n.TerminePar(barre))
        {
            const auto regle = regles.find(n);
            if (regle != regles.end())
            {
                // An empty element has no closing tag, so the rule gets one of length 0 just after
                // it, and the old length is that of the tag alone.
                const std::uint32_t position = Position(niveau.b, e.first);
                Applique(regle->second, texte, Paire(position, e.second), Paire(position + e.second, 0),
                         decalageCumule);
            }
            // Erased with or without a rule, so that the same k now points to the next entry.
            index.erase(index.begin() + std::ptrdiff_t(niveau.k));
            niveau.b = decalageCumule;
            continue;
        }
        if (niveau.k + 1 >= index.size())
            throw malforme();
        const Paire f = index[niveau.k + 1];
        const TChaine m = Nom(source, f);
        if (m.EstVide())
            throw malforme();
        if (!m.CommencePar(barre))
        {
            // A nested element: its level runs first, then this one goes on at the same entry.
            const std::int64_t b = niveau.b;
            // No edit lies between two opening tags in a row, so the inner level starts with the
            // same shift. The push may move the levels in memory, so niveau must not be used after
            // it; the next turn fetches it again.
            niveaux.push_back({niveau.k + 1, b});
            continue;
        }
        if (!Ferme(n, m))
            throw malforme();
        const auto regle = regles.find(n);
        if (regle != regles.end())
            Applique(regle->second, texte, Paire(Position(niveau.b, e.first), e.second),
                     Paire(Position(decalageCumule, f.first), f.second), decalageCumule);
        index.erase(index.begin() + std::ptrdiff_t(niveau.k), index.begin() + std::ptrdiff_t(niveau.k) + 2);
        niveau.b = decalageCumule;
    }
}

template <typename TChaine>
TChaine InterpreteurChaineSemantiqueT<TChaine>::DonneChaineFormatee(TChaine const& source,
                                                                    TableRegles const& regles)
{
    TChaine resultat(source);
    const auto entier = regles.find(TChaine());
    if (entier != regles.end())
    {
        Paire debut(0, 0);
        // The index comes from the source and the shifts start at 0 whatever this rule did, so the
        // element positions hold only if it leaves the tags where they were.
        Paire fin(std::uint32_t(source.Longueur()), 0);
        entier->second(&resultat, debut, fin);
    }
    std::vector<Paire> index = IndexBalises(source);
    std::int64_t decalage = 0;
    AppliquerRegles(source, regles, index, &resultat, 0, decalage, 0);
    return resultat;
}

// The members are defined in this file only, so another string type needs its own instantiation
// here.
template class InterpreteurChaineSemantiqueT<UniChaine>;
