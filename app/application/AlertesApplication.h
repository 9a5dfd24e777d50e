#pragma once

#include "core/alerte/DAlerteInfo.h"
#include "core/texte/UniChaine.h"

#include <string>
#include <vector>

// The one door of the apply road's alerts: DAlerte with a single Ok and no parent window. Only
// the main thread of a graphical application shows anything; elsewhere, or for an empty
// message, the answer is 0.
int AfficheAlerteApplication(DAlerteInfo const& alerte);

// A translated pattern with its "{1}", "{2}"... filled in order with UTF-8 values.
UniChaine FormateTexte(UniChaine const& motif, std::vector<std::string> const& valeurs);
