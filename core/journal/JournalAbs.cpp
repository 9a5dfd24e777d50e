/*
 * Holds the factories that choose the concrete log class, so users of the interface need not
 * include either one. The first takes a fixed activity flag, the second a setting to follow; both
 * return a heap object.
 */
#include "core/journal/JournalAbs.h"

#include "core/journal/Journal.h"
#include "core/journal/JournalActivationRegistres.h"

JournalAbs::~JournalAbs() = default;

UniChemin JournalAbs::DonneCheminJournal() const
{
    return UniChemin();
}

JournalAbs* JournalAbs::CreeJournal(UniChaine const& chemin, bool actif)
{
    return new Journal(chemin, actif);
}

JournalAbs* JournalAbs::CreeJournalAvecPreference(UniChaine const& cheminJournal,
                                                  UniChaine const& fichierPreferences, UniChaine const& cle,
                                                  bool const& indicateur)
{
    return new JournalActivationRegistres(cheminJournal, fichierPreferences, cle, indicateur);
}
