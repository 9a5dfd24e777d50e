#pragma once

#include "app/application/TraitementsCommun.h"

// The folder handler of this platform, the only one that is made.
class TraitementsLinux : public TraitementsCommun
{
public:
    TraitementsLinux() = default;

    bool PreTraitements(int, const char*, const char*, long long, ControleurMiseAJour*) override;
    bool PostTraitements(bool) override;
    // "0": the installed version is not read on this platform.
    UniChaine DonneVersionScribane(const UniChaine&) const override;
};
