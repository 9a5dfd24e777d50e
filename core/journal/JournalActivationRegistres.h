#pragma once

#include "core/journal/Journal.h"

class PrefsGeneralesQt;

// A log that writes only while a boolean setting is true; the setting is read again at every
// write, so the log follows it while the program runs.
class JournalActivationRegistres : public Journal
{
public:
    JournalActivationRegistres(UniChaine const& cheminJournal, UniChaine const& fichierPreferences,
                               UniChaine const& cle, bool const& indicateur);
    ~JournalActivationRegistres() override;

    bool DonneEstActif() override;

private:
    UniChaine fichierPreferences;
    UniChaine cle;
    bool indicateur;
    PrefsGeneralesQt* preferences;
};
