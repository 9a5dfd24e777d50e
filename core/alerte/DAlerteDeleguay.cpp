/*
 * Forwards alert requests from core code to the one registered presenter through a static pointer;
 * both static entry points test it on each call and return 0 when it is null.
 */
#include "core/alerte/DAlerteDeleguay.h"

DAlerteDeleguay* DAlerteDeleguay::sDAlerteDeleguay = nullptr;

DAlerteDeleguay::~DAlerteDeleguay() = default;

void DAlerteDeleguay::MetsDAlerteDeleguay(DAlerteDeleguay* presentateur)
{
    sDAlerteDeleguay = presentateur;
}

int DAlerteDeleguay::DAlerteParDeleguay(DAlerteInfo const& alerte)
{
    return sDAlerteDeleguay ? sDAlerteDeleguay->TraiteDAlerte(alerte) : 0;
}

int DAlerteDeleguay::DAlerteRappelParDeleguay(DAlerteInfo const& alerte, UniChaine const& identifiant)
{
    return sDAlerteDeleguay ? sDAlerteDeleguay->TraiteDAlerteRappel(alerte, identifiant) : 0;
}
