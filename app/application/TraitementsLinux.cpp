/*
 * Runs the preparation steps in their required order and gives fixed answers for the other hooks.
 */
#include "app/application/TraitementsLinux.h"

bool TraitementsLinux::PreTraitements(int, const char* versionSource, const char* versionDestination,
                                      long long, ControleurMiseAJour* modele)
{
    // Must come first, so that the search below finds a restored product.
    RestaureCopieDeSecuriteOrpheline();
    TrouverOuDemanderRepertoireScribane();
    CalculeLesRepertoires();
    return PrepareLesRepertoires(versionSource, versionDestination, modele);
}

bool TraitementsLinux::PostTraitements(bool)
{
    return true;
}

UniChaine TraitementsLinux::DonneVersionScribane(const UniChaine&) const
{
    return UniChaine(QStringLiteral("0"));
}
