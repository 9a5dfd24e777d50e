#include "app/demarrage/FermeScribane.h"

#include "core/systeme/RoutinesGeneralesNoyauLinux.h"
#include "core/systeme/RoutinesGeneralesQt.h"

#include <cstdio>

bool FermeScribane()
{
    for (int avertissement = 1; avertissement <= 3; ++avertissement)
    {
        if (RoutinesGeneralesNoyauLinux::DonneNoProcessus(UniChaine("Scribane9.bin")) == -1)
            return true;
        // Said on the error stream: the generation road has no window to show a message box in.
        std::fputs("Mise à jour : Veuillez fermer Scribane. Scribane doit être fermé pour effectuer la mise "
                   "à jour.\n",
                   stderr);
        std::fflush(stderr);
        if (avertissement < 3)
            RoutinesGeneralesQt::FaisDodo(5000);
    }
    return false;
}
