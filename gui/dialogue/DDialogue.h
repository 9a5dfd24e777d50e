#pragma once

// The alert entry points of the dialog library: every question, warning and notice of the program is
// shown through them. They answer the bit of the chosen button (DDialogue::eBoutons), 0 when no
// answer is available (empty message, not the main thread, notice, progress dialog, box shown
// without waiting), or a link number plus 0x400000.

#include "core/alerte/DAlerteDeleguay.h"
#include "core/alerte/DAlerteInfo.h"
#include "core/alerte/DAlerteInfoErreur.h"
#include "core/texte/UniChaine.h"
#include "gui/dialogue/DDialogueTypes.h"

#include <cstdint>

class DDialogueAbs;
class QWidget;

namespace DDialogue
{
// Told every answer of the boxes it is handed to. A derived receiver sets the fields it needs.
class DAlerteReceveur : public DAlerteDeleguay
{
public:
    ~DAlerteReceveur() override;
    // A receiver presents nothing by itself.
    int TraiteDAlerte(DAlerteInfo const& alerte) override;
    int TraiteDAlerteRappel(DAlerteInfo const& alerte, UniChaine const& identifiant) override;
    virtual void TraiteReponseDAlerte(int const& idMessage, DDialogue::eBoutons reponse) = 0;

    int DonneIdMessage() const { return idMessage; }

protected:
    std::int32_t idMessage = -1;
    bool fenetreModale = true;
    bool applicationModale = false;
    bool nonBloquant = false;

    friend class ::DDialogueAbs;
};

// Chooses the presentation from the record's type and answers as described above.
int DAlerteInterne(QWidget* parent, DAlerteReceveur const* receveur, DAlerteInfo const& info,
                   eTypStockeur type, UniChaine const* guid, int boutons, eBoutons defaut, eBoutons echap,
                   UniChaine const& texte1, UniChaine const& texte2, UniChaine const& texte3,
                   UniChaine const& texte4, UniChaine const& texte5);
} // namespace DDialogue

// One Ok button.
int DAlerte(QWidget* parent, DAlerteInfo const& info);
int DAlerte(QWidget* parent, DAlerteInfo const& info, int boutons, DDialogue::eBoutons defaut,
            DDialogue::eBoutons echap, UniChaine const& texte1, UniChaine const& texte2,
            UniChaine const& texte3, UniChaine const& texte4, UniChaine const& texte5,
            DDialogue::DAlerteReceveur const* receveur);
int DAlerte(QWidget* parent, DAlerteInfo const& info, int boutons, DDialogue::eBoutons defaut,
            DDialogue::eBoutons echap, DDialogue::DAlerteReceveur const* receveur = nullptr);
// With a remembered answer under `guid` in the store of `type`.
int DAlerteRappel(QWidget* parent, DAlerteInfo const& info, DDialogue::eTypStockeur type, UniChaine guid,
                  int boutons, DDialogue::eBoutons defaut, DDialogue::eBoutons echap, UniChaine const& texte1,
                  UniChaine const& texte2, UniChaine const& texte3, UniChaine const& texte4,
                  UniChaine const& texte5, DDialogue::DAlerteReceveur const* receveur);
int DAlerteErreur(QWidget* parent, DAlerteInfoErreur const& info);
void DAlerteOublieToutesLesReponses(DDialogue::eTypStockeur type);
// Has no effect on this platform.
void DAlerteCentrageNatif(unsigned long long idFenetre, DAlerteInfo const& info);
