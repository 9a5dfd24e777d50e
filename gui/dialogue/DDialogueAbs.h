#pragma once

#include "core/alerte/DAlerteInfo.h"
#include "core/texte/UniChaine.h"
#include "gui/dialogue/DDialogue.h"

#include <QPointer>

#include <cstdint>
#include <utility>
#include <vector>

class DMessageBox;
class QAbstractButton;
class QFont;
class QPushButton;
class QWidget;
class StockageReponse;

// Drives one message box: its buttons from a bit set, the remembered answer, the modal or
// non-modal run, the receiver and the log entry. The box owns the controller.
class DDialogueAbs
{
public:
    DDialogueAbs(QWidget* parent, DDialogue::DAlerteReceveur const* receveur, DAlerteInfo const& info,
                 StockageReponse* stockage, unsigned int boutons, DDialogue::eBoutons defaut,
                 DDialogue::eBoutons echap, UniChaine const& texte1, UniChaine const& texte2,
                 UniChaine const& texte3, UniChaine const& texte4, UniChaine const& texte5);
    ~DDialogueAbs();
    DDialogueAbs(DDialogueAbs const&) = delete;
    DDialogueAbs& operator=(DDialogueAbs const&) = delete;

    // After a modal run the box and this controller are gone when it returns.
    int ExecuteDialogue();

    DDialogue::eBoutons ActualiseResultat(DDialogue::eBoutons reponse);
    // A null button answers kBoutonAnnuler.
    DDialogue::eBoutons ActualiseResultat(QAbstractButton* bouton);
    DDialogue::eBoutons DonneResultatSelonBouton(QAbstractButton* bouton) const;
    QPushButton* DonneBoutonSelonResultat(DDialogue::eBoutons reponse) const;

    UniChaine DonneChaineMessagePourJournalisation(int reponse, DAlerteInfo const& info,
                                                   UniChaine const& texteStockage) const;
    UniChaine DonneChaineMessagePourJournalisation(int reponse) const;

    static UniChaine DonneStyleSheet(QFont const& police);
    // The log line from the given record and store text only: usable once the controller is gone.
    static UniChaine DonneChaineMessagePourJournalisationStatique(int reponse, DAlerteInfo const& info,
                                                                  UniChaine const& texteStockage);

    DMessageBox* DonneBoite() const { return boite; }

private:
    QWidget* parent;
    DDialogue::DAlerteReceveur const* receveur;
    std::int32_t idMessage = -1;
    DAlerteInfo info;
    StockageReponse* stockage = nullptr;
    std::vector<std::pair<std::int32_t, QPushButton*>> boutons;
    DMessageBox* boite = nullptr;
};
