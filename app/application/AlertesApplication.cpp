#include "app/application/AlertesApplication.h"

#include "core/traduction/Traduction.h"
#include "gui/dialogue/DDialogue.h"

#include <QApplication>

int AfficheAlerteApplication(DAlerteInfo const& alerte)
{
    // A box needs the graphical application object; the dialog library itself answers 0 off the
    // main thread.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return 0;
    return DAlerte(nullptr, alerte);
}

UniChaine FormateTexte(UniChaine const& motif, std::vector<std::string> const& valeurs)
{
    try
    {
        return FormateMotif(gLocalePourScribane, motif, valeurs);
    }
    catch (...)
    {
        // A pattern the formatter refuses (a translation gone wrong) still says something.
        return motif;
    }
}
