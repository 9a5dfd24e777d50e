#include "app/application/ApplicateurMiseAJourThreadTraitement.h"

ApplicateurMiseAJourThreadTraitement::ApplicateurMiseAJourThreadTraitement(ControleurMiseAJour* modele,
                                                                           QObject* parent)
    : QThread(parent), minuterie(nullptr), modele(modele), tailleTraitee(0), annulationDemandee(false),
      codeSortie(0)
{
}

ApplicateurMiseAJourThreadTraitement::~ApplicateurMiseAJourThreadTraitement() = default;

void ApplicateurMiseAJourThreadTraitement::PriseAnnuleMiseAJour()
{
    annulationDemandee.store(true);
}
