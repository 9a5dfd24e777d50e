#include "app/application/AlertesApplication.h"

#include "core/alerte/DAlerteDeleguay.h"
#include "core/traduction/Traduction.h"

#include <QCoreApplication>
#include <QThread>

#include <boost/locale/format.hpp>

#include <sstream>

int AfficheAlerteApplication(DAlerteInfo const& alerte)
{
    QCoreApplication* const application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread())
        return 0;
    return DAlerteDeleguay::DAlerteParDeleguay(alerte);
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
