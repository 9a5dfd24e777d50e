#pragma once

#include "core/alerte/DAlerteDeleguay.h"

// Shows the alerts that code below the dialog library asks for (the folder handler's, the core
// library's) as the dialog library's message boxes, with a single Ok button and no parent.
class PresentateurAlertes : public DAlerteDeleguay
{
public:
    int TraiteDAlerte(DAlerteInfo const& alerte) override;
    int TraiteDAlerteRappel(DAlerteInfo const& alerte, UniChaine const& identifiant) override;
};
