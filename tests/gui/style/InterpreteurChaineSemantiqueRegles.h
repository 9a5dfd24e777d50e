#pragma once

// Rules of the tests of the semantic markup engine and of the rich-text style.

#include "gui/style/InterpreteurChaineSemantique.h"

#include <QString>

// Replaces the element's tags by `ouvrante` and `fermante` and answers the element's new length.
inline InterpreteurChaineSemantiqueT<UniChaine>::Regle RegleRemplaceBalises(QString ouvrante,
                                                                            QString fermante)
{
    using Paire = InterpreteurChaineSemantiqueT<UniChaine>::Paire;
    return [=](UniChaine* texte, Paire& o, Paire& f)
    {
        const int longueur = int(f.first + f.second - o.first);
        texte->Remplace(int(f.first), int(f.second), UniChaine(fermante));
        texte->Remplace(int(o.first), int(o.second), UniChaine(ouvrante));
        return longueur - int(o.second) - int(f.second) + ouvrante.size() + fermante.size();
    };
}
