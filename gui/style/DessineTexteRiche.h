#pragma once

// A short text with a few inline tags drawn run by run on one line, or on at most two lines with
// an ellipsis where it is cut, then an optional attribution in italic at the right end.

#include "core/texte/UniChaine.h"

#include <QFont>
#include <QRect>

class QPainter;

namespace RoutinesGeneralesQt
{

// Tags: <b> bold, <i> italic, <s> small capitals, <m> small capitals one point larger (italic
// inside <pn>), <sub> and <sup> two points smaller, lowered or raised, <span class="surlignement">
// highlighted, <font color ="#rrggbb"> coloured, <pn> followed by a small diamond; other tags
// change nothing until their closing tag. Only the rectangle's size is used: positions are
// relative to the painter's origin. Two lines are used only when `deuxLignes` is set and the
// rectangle holds two lines of `font`. The painter's state is the same afterwards.
void DessineTexteRiche(QPainter& peintre, QRect const& rectangle, QFont font, UniChaine texte,
                       UniChaine attribution, bool deuxLignes);

} // namespace RoutinesGeneralesQt
