/*
 * Checks up to three times whether the product's process is running, warning the user after each
 * check that finds it and returning true at the first that does not.
 */
#include "app/demarrage/FermeScribane.h"

#include "core/alerte/DAlerteInfo.h"
#include "core/systeme/RoutinesGeneralesNoyauLinux.h"
#include "core/systeme/RoutinesGeneralesQt.h"
#include "core/traduction/Traduction.h"
#include "gui/dialogue/DDialogue.h"

#include <QApplication>

#include <cstdio>

bool FermeScribane()
{
    bool const graphique = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    for (int avertissement = 1; avertissement <= 3; ++avertissement)
    {
        // -1 means no process of that name was found; checking before the warning keeps a closed
        // program from raising one.
        if (RoutinesGeneralesNoyauLinux::DonneNoProcessus(UniChaine("Scribane9.bin")) == -1)
            return true;
        UniChaine const titre = _Tr(gLocalePourScribane, "Mise à jour");
        UniChaine const message = _Tr(gLocalePourScribane, "Veuillez fermer Scribane");
        UniChaine const explication =
            _Tr(gLocalePourScribane, "Scribane doit être fermé pour effectuer la mise à jour.");
        if (graphique)
        {
            DAlerte(nullptr, DAlerteInfo(DAlerteInfo::kDialogueAttention, message, explication, titre));
            continue;
        }
        // The console road has no window to show a message box in.
        std::fprintf(stderr, "%s : %s. %s\n", titre.PreteUTF8(), message.PreteUTF8(),
                     explication.PreteUTF8());
        std::fflush(stderr);
        // No wait after the third warning, since no check follows it: the console road sleeps ten
        // seconds at most.
        if (avertissement < 3)
            RoutinesGeneralesQt::FaisDodo(5000);
    }
    return false;
}
