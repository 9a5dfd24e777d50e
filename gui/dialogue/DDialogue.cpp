/*
 * Funnels every alert into DAlerteInterne, which refuses what cannot be shown and then picks a
 * presentation from the record's type. The passing notice and the progress window are shown and
 * answer 0 at once. Any other type gets a remembered-answer store and a DDialogueAbs controller,
 * whose ExecuteDialogue supplies the result. The global overloads only fill in what their caller
 * left out: a lone Ok button, null button texts, or the default store without an identifier.
 */
#include "gui/dialogue/DDialogue.h"

#include "gui/bureau/RoutinesGeneralesGuiLinux.h"
#include "gui/dialogue/DDialogueAbs.h"
#include "gui/dialogue/StockageReponse.h"
#include "gui/fenetres/RoutinesFenetre.h"
#include "gui/notices/DAlerteEphemere.h"
#include "gui/notices/DDialogueProgressionInfinie.h"

#include <QApplication>
#include <QPixmap>

namespace DDialogue
{
DAlerteReceveur::~DAlerteReceveur() = default;

int DAlerteReceveur::TraiteDAlerte(DAlerteInfo const&)
{
    // Neither 0 nor a button bit, so it cannot pass for an answer.
    return -1;
}

int DAlerteReceveur::TraiteDAlerteRappel(DAlerteInfo const&, UniChaine const&)
{
    return -1;
}

int DAlerteInterne(QWidget* parent, DAlerteReceveur const* receveur, DAlerteInfo const& info,
                   eTypStockeur type, UniChaine const* guid, int boutons, eBoutons defaut, eBoutons echap,
                   UniChaine const& texte1, UniChaine const& texte2, UniChaine const& texte3,
                   UniChaine const& texte4, UniChaine const& texte5)
{
    if (info.DonneMessage().EstVide())
        return 0;
    // Widgets live on the main thread of a graphical application only; every presentation is
    // refused elsewhere.
    if (!RoutinesGeneralesGuiLinux::EstThreadGraphique() ||
        !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return 0;

    // The two types handled here ignore the buttons, the receiver and the identifier.
    switch (info.DonneTypeDialogue())
    {
    case DAlerteInfo::kDialogueEphemere:
        DAlerteEphemere::Affiche(parent, info, QPixmap(QStringLiteral(":/Images/fiole_32")));
        return 0;
    case DAlerteInfo::kDialogueProgression:
    {
        auto* dialogue =
            new DDialogueProgressionInfinie(parent, info.DonneMessage(), info.DonneExplication(),
                                            Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        // Placed before show, so that the window does not appear elsewhere and then jump.
        RoutinesFenetre::CentrageWidgetDansParentOuEcran(dialogue, false);
        dialogue->show();
        return 0;
    }
    default:
        break;
    }

    // Without an identifier the store is asked for with the null string, as for all the DAlerte
    // overloads.
    StockageReponse* stockage = StockageReponse::Instance(type, guid ? *guid : kUniChaineNulle);
    // The box takes the controller and deletes it when it goes.
    auto* controleur = new DDialogueAbs(parent, receveur, info, stockage, static_cast<unsigned int>(boutons),
                                        defaut, echap, texte1, texte2, texte3, texte4, texte5);
    // Nothing may touch the controller after this call: a modal run can delete it along with its
    // box.
    return controleur->ExecuteDialogue();
}
} // namespace DDialogue

int DAlerte(QWidget* parent, DAlerteInfo const& info)
{
    // Ok is the only button and also the default and the escape one, so Enter and Escape both lead
    // to it.
    return DDialogue::DAlerteInterne(parent, nullptr, info, DDialogue::kStockeurParDefaut, nullptr,
                                     DDialogue::kBoutonOk, DDialogue::kBoutonOk, DDialogue::kBoutonOk,
                                     kUniChaineNulle, kUniChaineNulle, kUniChaineNulle, kUniChaineNulle,
                                     kUniChaineNulle);
}

int DAlerte(QWidget* parent, DAlerteInfo const& info, int boutons, DDialogue::eBoutons defaut,
            DDialogue::eBoutons echap, UniChaine const& texte1, UniChaine const& texte2,
            UniChaine const& texte3, UniChaine const& texte4, UniChaine const& texte5,
            DDialogue::DAlerteReceveur const* receveur)
{
    return DDialogue::DAlerteInterne(parent, receveur, info, DDialogue::kStockeurParDefaut, nullptr, boutons,
                                     defaut, echap, texte1, texte2, texte3, texte4, texte5);
}

int DAlerte(QWidget* parent, DAlerteInfo const& info, int boutons, DDialogue::eBoutons defaut,
            DDialogue::eBoutons echap, DDialogue::DAlerteReceveur const* receveur)
{
    return DAlerte(parent, info, boutons, defaut, echap, kUniChaineNulle, kUniChaineNulle, kUniChaineNulle,
                   kUniChaineNulle, kUniChaineNulle, receveur);
}

int DAlerteRappel(QWidget* parent, DAlerteInfo const& info, DDialogue::eTypStockeur type, UniChaine guid,
                  int boutons, DDialogue::eBoutons defaut, DDialogue::eBoutons echap, UniChaine const& texte1,
                  UniChaine const& texte2, UniChaine const& texte3, UniChaine const& texte4,
                  UniChaine const& texte5, DDialogue::DAlerteReceveur const* receveur)
{
    // guid is this function's own copy, so its address stays valid for the whole call, a modal
    // wait included.
    return DDialogue::DAlerteInterne(parent, receveur, info, type, &guid, boutons, defaut, echap, texte1,
                                     texte2, texte3, texte4, texte5);
}

int DAlerteErreur(QWidget* parent, DAlerteInfoErreur const& info)
{
    // The record's own type still chooses the presentation; being an error adds no button.
    return DAlerte(parent, info);
}

void DAlerteOublieToutesLesReponses(DDialogue::eTypStockeur type)
{
    StockageReponse::ReinitialiseToutLeStockeur(type);
}

void DAlerteCentrageNatif(unsigned long long, DAlerteInfo const& info)
{
    // The cast marks the value as deliberately unused.
    static_cast<void>(info.DonneMessage());
}
