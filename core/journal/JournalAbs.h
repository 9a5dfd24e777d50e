/*
 * Separates the users of a log from the class that writes it: they obtain an object from a factory
 * and work through the virtual functions.
 */
#pragma once

#include "core/texte/UniChaine.h"
#include "core/texte/UniChemin.h"

#include <vector>

// What the rest of the program sees of a text log.
class JournalAbs
{
public:
    // Virtual because owners delete the log through this type, as DetruitBoiteNoire does.
    virtual ~JournalAbs();

    virtual void LisFichierAjouteFiltre(UniChaine const& chemin) = 0;
    virtual void AjouteFiltre(UniChaine const& motif) = 0;
    virtual void AjouteUnPageDeBlanc() = 0;
    virtual void AjouteFiltre(std::vector<UniChaine> motifs) = 0;
    virtual UniChemin DonneCheminJournal() const;
    virtual bool TexteEstAFiltrer(UniChaine const& texte) = 0;
    // Default arguments follow the type of the pointer, not of the object, so an override must
    // repeat the same values to behave alike in both cases.
    virtual bool AjouteEntree(UniChaine const& texte, bool avecDate = true, bool finDeLigne = true) = 0;
    virtual bool AjouteEntreeEtFiltre(bool filtrer, UniChaine const& texte, bool avecDate = true,
                                      bool finDeLigne = true) = 0;
    virtual bool AjouteEntreeAuDebut(UniChaine const& texte) = 0;
    // Journal writes the pieces at once and returns an empty text.
    virtual UniChaine AjouteBuffer(UniChaine const& texte, UniChaine const& separateur, bool avecDate = true,
                                   bool finDeLigne = true) = 0;
    // Journal ends this with the time, adding neither a tab nor a line end after it.
    virtual void EcrisDateEtHeure() = 0;
    virtual bool VideJournal() = 0;

    // The caller owns the new log.
    static JournalAbs* CreeJournal(UniChaine const& chemin, bool actif);
    static JournalAbs* CreeJournalAvecPreference(UniChaine const& cheminJournal,
                                                 UniChaine const& fichierPreferences, UniChaine const& cle,
                                                 bool const& indicateur);
};
