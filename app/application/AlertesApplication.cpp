#include "app/application/AlertesApplication.h"

#include "core/traduction/Traduction.h"
#include "gui/dialogue/DDialogue.h"

#include <QApplication>

#include <boost/locale/format.hpp>

#include <sstream>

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
        std::ostringstream flux;
        if (gLocalePourScribane && gLocalePourScribane->first)
            flux.imbue(*gLocalePourScribane->first);
        boost::locale::format format{std::string(motif.PreteUTF8())};
        for (std::string const& valeur : valeurs)
            format % valeur;
        flux << format;
        return UniChaine(flux.str(), UniChaine::kCodageUTF8);
    }
    catch (...)
    {
        // A pattern the formatter refuses (a translation gone wrong) still says something.
        return motif;
    }
}
