#pragma once

// Texts that carry tags of their own vocabulary, rewritten element by element by rules chosen by
// tag name (typically into Qt rich text). Inner elements are rewritten before the element that
// holds them, and elements from left to right.

#include "core/texte/UniChaine.h"

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

template <typename TChaine> class InterpreteurChaineSemantiqueT
{
public:
    // A tag: the position of its "<" and its length up to its ">" included.
    using Paire = std::pair<std::uint32_t, std::uint32_t>;
    // Called with the text being rewritten and the element's opening and closing tags as they are
    // in it; may rewrite the text and the pairs, and returns the element's new length.
    using Regle = std::function<int(TChaine*, Paire&, Paire&)>;
    // By tag name: an opening tag's whole name (attributes included), an empty element's name with
    // its final "/"; the empty name is the rule of the whole text.
    using TableRegles = std::map<TChaine, Regle>;

    // Thrown, with an empty table, on malformed markup.
    TableRegles regles;

    // The tags of the text in order. A "<" that meets another "<" before its ">" is no tag; an
    // unclosed "<" ends the index.
    static std::vector<Paire> IndexBalises(TChaine const& texte);
    // Some opening tag or empty element of the text names a rule (the whole-text rule alone does
    // not count).
    static bool DonneSiTextePossedeReglesApplicables(TChaine const& texte, TableRegles const& regles);
    // Applies the rules of the elements of `index` from `debut` (positions of `source`) to
    // `texte`, removing each element from the index once matched. `decalageBase` is what the edits
    // have added before the current element, `decalageCumule` before the current position. Ends
    // at a closing tag of its level. Throws an interpreter with an empty table on malformed markup
    // (an opening tag with no tag after it, a closing tag of another element, an empty tag "<>");
    // the edits made before stay.
    static void AppliquerRegles(TChaine const& source, TableRegles const& regles, std::vector<Paire>& index,
                                TChaine* texte, std::int64_t decalageBase, std::int64_t& decalageCumule,
                                unsigned debut);
    // The source rewritten: the whole-text rule first (its answer ignored), then every element.
    static TChaine DonneChaineFormatee(TChaine const& source, TableRegles const& regles);

private:
    static TChaine Nom(TChaine const& source, Paire const& balise);
    static bool Ferme(TChaine const& ouvrante, TChaine const& fermante);
    static void Applique(Regle const& regle, TChaine* texte, Paire ouvrante, Paire fermante,
                         std::int64_t& decalageCumule);
};

extern template class InterpreteurChaineSemantiqueT<UniChaine>;
