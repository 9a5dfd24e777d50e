/*
 * Manages the one process-wide log: it is created on demand, replaced by
 * InitBoiteNoireViaRegistres and deleted by DetruitBoiteNoire. The other set-up routines return a
 * value without touching the log. Nothing here locks the pointer, so callers must not create or
 * replace the log concurrently.
 */
#include "core/journal/BoiteNoire.h"

JournalAbs* gJournal = nullptr;

JournalAbs* PreteBoiteNoire()
{
    if (!gJournal)
        gJournal = JournalAbs::CreeJournal(UniChaine(), false);
    return gJournal;
}

void DetruitBoiteNoire()
{
    delete gJournal;
    gJournal = nullptr;
}

bool InitBoiteNoireViaRegistres(UniChemin const& cheminJournal, UniChaine const& fichierPreferences,
                                UniChaine const& cle, bool const& indicateur)
{
    // The old log goes first, so its file is closed before the new one opens, which matters when
    // both use the same path. A failed creation therefore does not bring the old log back.
    DetruitBoiteNoire();
    try
    {
        gJournal = JournalAbs::CreeJournalAvecPreference(cheminJournal, fichierPreferences, cle, indicateur);
    }
    catch (...)
    {
        gJournal = nullptr;
        return false;
    }
    return true;
}

bool InitBoiteNoireViaRegistresSurBureau(UniChaine const&, UniChaine const&, UniChaine const&, bool const&)
{
    return true;
}

bool InitBoiteNoireAvecContournement(UniChemin const&, UniChaine const&)
{
    return false;
}

bool InitBoiteNoireAvecContournementSurBureau(UniChaine const&, UniChaine const&)
{
    return false;
}

bool InitBoiteNoireEnForcant(UniChemin const&, bool)
{
    return false;
}

bool InitBoiteNoireEnForcant(UniChemin const& cheminJournal)
{
    return InitBoiteNoireEnForcant(cheminJournal, true);
}

bool InitBoiteNoireAvecChemin(UniChaine const&, UniChaine const&, bool valeur)
{
    return valeur;
}
