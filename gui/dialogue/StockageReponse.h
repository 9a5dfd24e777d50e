#pragma once

// Remembered answers of the dialogs: in the settings file registered for a store type, group
// "messageMemoire", one integer per question GUID. One shared store per type; each dialog
// controller works on its own copy.

#include "core/texte/UniChaine.h"
#include "gui/dialogue/DDialogueTypes.h"

#include <QSettings>

#include <map>
#include <utility>

class StockageReponse
{
public:
    // Records the settings file of a type, replacing an earlier registration. A shared store
    // already opened for the type keeps its file.
    static void Initialise(DDialogue::eTypStockeur type, UniChaine const& chemin, QSettings::Format format);
    // The shared store of the type, created on first use; its GUID becomes `guid`.
    static StockageReponse* Instance(DDialogue::eTypStockeur type, UniChaine const& guid);
    // Deletes every shared store; the registrations stay.
    static void LibereSingletons();
    // Forgets every remembered answer of the type (the shared store's GUID is empty afterwards).
    static void ReinitialiseToutLeStockeur(DDialogue::eTypStockeur type);

    // An own settings object on the model's file, format and parent.
    StockageReponse(DDialogue::eTypStockeur type, QSettings const* modele);
    StockageReponse(StockageReponse const& autre);
    StockageReponse& operator=(StockageReponse const&) = delete;
    virtual ~StockageReponse();

    // Removes the answer of `cle`; an empty key removes every answer of the store's file.
    void Reinitialise(UniChaine const& cle);
    void ReinitialiseSelonGuid();
    // Stores the answer for the current GUID (nothing for an empty GUID).
    void ActualiseReponse(int reponse);
    // The stored answer of the current GUID; 0 for none (and for an empty GUID).
    int DonneReponseEnregistree() const;
    // A stored 0 counts as no answer.
    bool UtilisateurADejaRepondu() const;
    // The store's part of the dialog log line.
    UniChaine DonneMessagePourJournalisation() const;

    bool DonneNePlusMAviser() const { return nePlusMAviser; }
    DDialogue::eTypStockeur DonneType() const { return type; }
    UniChaine const& DonneGuid() const { return guid; }
    void MetsGuid(UniChaine const& nouveau) { guid = nouveau; }
    QSettings* DonneSettings() const { return settings; }

private:
    using typAssociation = std::map<DDialogue::eTypStockeur, std::pair<UniChaine, QSettings::Format>>;
    using typListeStockeurs = std::map<DDialogue::eTypStockeur, StockageReponse*>;
    // Function-local statics: ready whatever the order of static initialisation.
    static typAssociation& assocTypQSettings();
    static typListeStockeurs& laListeStockeurDefaut();

    bool nePlusMAviser;
    UniChaine guid;
    DDialogue::eTypStockeur type;
    QSettings* settings;
};
