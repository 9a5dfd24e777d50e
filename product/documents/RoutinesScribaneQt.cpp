#include "product/documents/RoutinesScribaneQt.h"

#include "product/dossiers/RoutinesConnexionScribane.h"
#include "core/systeme/RoutinesRepertoire.h"
#include "core/texte/UniChemin.h"

namespace RoutinesScribaneQt
{
// The product's folders own the computation from the program folder; these are its forms without
// the final "/".
UniChaine DonneDossierDeBase()
{
    return UniChemin(DonneDossierTexteurs()).DonneChaineEnEnlevantDernierComposantChemin();
}

UniChaine DonneDossierTexteurs()
{
    UniChaine dossier = RoutinesConnexionScribane::DonneDossierTexteurs();
    RoutinesRepertoire::EnleveBackslashFinRepertoire(dossier);
    return dossier;
}
} // namespace RoutinesScribaneQt
