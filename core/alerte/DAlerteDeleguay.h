#pragma once

#include "core/alerte/DAlerteInfo.h"

// Lets core code show an alert without depending on the dialog library: a higher layer registers
// one presenter, which must outlive its registration. Without one, the answer is 0.
class DAlerteDeleguay
{
public:
    virtual ~DAlerteDeleguay();
    virtual int TraiteDAlerte(DAlerteInfo const& alerte) = 0;
    // 'identifiant' names the stored remembered answer.
    virtual int TraiteDAlerteRappel(DAlerteInfo const& alerte, UniChaine const& identifiant) = 0;

    // Null unregisters; the presenter is not owned.
    static void MetsDAlerteDeleguay(DAlerteDeleguay* presentateur);
    static int DAlerteParDeleguay(DAlerteInfo const& alerte);
    static int DAlerteRappelParDeleguay(DAlerteInfo const& alerte, UniChaine const& identifiant);

private:
    static DAlerteDeleguay* sDAlerteDeleguay;
};
