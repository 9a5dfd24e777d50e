/*
 * Builds a message box through a controller, adds a drop-down list to its layout and keeps the box
 * after the run so that the selection can be read. Runs go through the controller, which the box
 * owns, so neither can be used once the box is gone.
 */
#include "gui/dialogue/DDialogueAvecComboBox.h"

#include "gui/dialogue/DDialogueAbs.h"
#include "gui/dialogue/DMessageBox.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>

DDialogueAvecComboBox::DDialogueAvecComboBox(QList<QPair<UniChaine, QVariant>> liste, DAlerteInfo const& info,
                                             QWidget const* parent, unsigned int boutons,
                                             DDialogue::eBoutons defaut, DDialogue::eBoutons echap,
                                             UniChaine const& texte1, UniChaine const& texte2,
                                             UniChaine const& texte3, UniChaine const& texte4,
                                             UniChaine const& texte5)
    : controleur(new DDialogueAbs(const_cast<QWidget*>(parent), nullptr, info, nullptr, boutons, defaut,
                                  echap, texte1, texte2, texte3, texte4, texte5))
{
    DMessageBox* box = controleur->DonneBoite();
    boite = box;
    // setStyleSheet replaces the sheet set by the box's constructor, so the common one is built
    // again and the combo rule appended; that rule matches the object name given below.
    box->setStyleSheet(QString(DDialogueAbs::DonneStyleSheet(QApplication::font())) +
                       QStringLiteral("QWidget#combo{margin: 10px;}"));
    box->setWindowModality(Qt::WindowModal);
    box->setWindowFlags(box->windowFlags() & ~Qt::WindowContextHelpButtonHint);

    comboBox = new QComboBox(box);
    comboBox->setObjectName(QStringLiteral("combo"));
    // The values are kept under Qt::UserRole as int; a variant that does not convert becomes 0.
    for (auto const& paire : liste)
        comboBox->addItem(paire.first, paire.second.toInt());

    if (auto* grille = qobject_cast<QGridLayout*>(box->layout()))
    {
        grille->setVerticalSpacing(3);
        grille->addWidget(comboBox, 1, 2, 1, 1, Qt::AlignRight);
    }
    // The box outlives its run, so that the choice can still be read.
    box->setAttribute(Qt::WA_DeleteOnClose, false);
}

DDialogueAvecComboBox::~DDialogueAvecComboBox()
{
    // One owner: the box goes with this object and takes the controller with it.
    delete boite.data();
}

int DDialogueAvecComboBox::ExecuteDialogue()
{
    // boite turns null when the box is deleted, and controleur dangles from then on, so the test
    // must come first.
    return boite ? controleur->ExecuteDialogue() : 0;
}

QVariant DDialogueAvecComboBox::DonneIndiceCmbBox() const
{
    return comboBox ? comboBox->currentData(Qt::UserRole) : QVariant();
}
