/*
 * Forwards both kinds of alert to the dialog library and returns its answer unchanged.
 */
#include "app/demarrage/PresentateurAlertes.h"

#include "gui/dialogue/DDialogue.h"

int PresentateurAlertes::TraiteDAlerte(DAlerteInfo const& alerte)
{
    return DAlerte(nullptr, alerte);
}

int PresentateurAlertes::TraiteDAlerteRappel(DAlerteInfo const& alerte, UniChaine const& identifiant)
{
    // Ok fills all three button arguments, so no other button is named.
    return DAlerteRappel(nullptr, alerte, DDialogue::kStockeurParDefaut, identifiant, DDialogue::kBoutonOk,
                         DDialogue::kBoutonOk, DDialogue::kBoutonOk, UniChaine(), UniChaine(), UniChaine(),
                         UniChaine(), UniChaine(), nullptr);
}
