#pragma once

#include "core/alerte/DAlerteInfo.h"
#include "core/texte/UniChaine.h"
#include "gui/dialogue/DDialogueTypes.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QVariant>

class DDialogueAbs;
class DMessageBox;
class QComboBox;
class QWidget;

// A window-modal message box with a drop-down list of choices; the box stays after its run so that
// the choice can be read. Destroying this object destroys the box, which destroys the controller.
class DDialogueAvecComboBox
{
public:
    DDialogueAvecComboBox(QList<QPair<UniChaine, QVariant>> liste, DAlerteInfo const& info,
                          QWidget const* parent, unsigned int boutons, DDialogue::eBoutons defaut,
                          DDialogue::eBoutons echap, UniChaine const& texte1, UniChaine const& texte2,
                          UniChaine const& texte3, UniChaine const& texte4, UniChaine const& texte5);
    ~DDialogueAvecComboBox();
    DDialogueAvecComboBox(DDialogueAvecComboBox const&) = delete;
    DDialogueAvecComboBox& operator=(DDialogueAvecComboBox const&) = delete;

    int ExecuteDialogue();
    // The value of the chosen item; a null QVariant once the box is gone.
    QVariant DonneIndiceCmbBox() const;

    DMessageBox* DonneBoite() const { return boite.data(); }

private:
    QPointer<QComboBox> comboBox;
    DDialogueAbs* controleur;
    QPointer<DMessageBox> boite;
};
