#pragma once

#include "core/journal/JournalAbs.h"

// The process log, lent to every component; created on first use, inactive and without a file
// unless one of the set-up routines below gave it one. Callers never keep the pointer.
extern JournalAbs* gJournal;

JournalAbs* PreteBoiteNoire();
void DetruitBoiteNoire();
// Replaces the black box by a log active while the setting 'cle' of 'fichierPreferences' is
// true; false (and no black box until the next PreteBoiteNoire) when it could not be created.
bool InitBoiteNoireViaRegistres(UniChemin const& cheminJournal, UniChaine const& fichierPreferences,
                                UniChaine const& cle, bool const& indicateur);
bool InitBoiteNoireViaRegistresSurBureau(UniChaine const& cheminJournal, UniChaine const& fichierPreferences,
                                         UniChaine const& cle, bool const& indicateur);
bool InitBoiteNoireAvecContournement(UniChemin const& cheminJournal, UniChaine const& cle);
bool InitBoiteNoireAvecContournementSurBureau(UniChaine const& cheminJournal, UniChaine const& cle);
bool InitBoiteNoireEnForcant(UniChemin const& cheminJournal, bool forcer);
bool InitBoiteNoireEnForcant(UniChemin const& cheminJournal);
bool InitBoiteNoireAvecChemin(UniChaine const& cheminJournal, UniChaine const& cle, bool valeur);
