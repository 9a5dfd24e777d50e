#include "documents/RoutinesScribaneQt.h"

#include "dossiers/RoutinesConnexionScribane.h"
#include "systeme/RoutinesRepertoire.h"
#include "texte/UniChemin.h"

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
