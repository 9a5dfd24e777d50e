#include "product/documents/RoutinesScribaneQt.h"

#include "product/dossiers/RoutinesConnexionScribane.h"
#include "core/systeme/RoutinesRepertoire.h"
#include "core/texte/UniChemin.h"

namespace RoutinesScribaneQt
{
UniChaine DonneDossierDeBase()
{
    UniChaine programmes = RoutinesConnexionScribane::DonneDossierScribane(false);
    RoutinesRepertoire::EnleveBackslashFinRepertoire(programmes);
    return UniChemin(programmes)
        .DonneChaineEnEnlevantDernierComposantChemin()
        .DonneChaineEnEnlevantDernierComposantChemin();
}

UniChaine DonneDossierTexteurs()
{
    return UniChemin(DonneDossierDeBase())
        .DonneChaineEnAjoutantComposantChemin(UniChemin(QStringLiteral("Connect")));
}
} // namespace RoutinesScribaneQt
