/*
 * Checks a dialogue that adds a combo box to a message box: the values its items carry, the choice
 * read after a run, and what is left once the box is gone. The dialogue lives on the stack and its
 * box dies with it, unless a parent widget deletes the box first. ExecuteDialogue blocks, so a
 * pilot created beforehand picks an item and clicks from a timer inside the run.
 */
#include "gui/dialogue/DDialogueAvecComboBox.h"
#include "core/alerte/DAlerteInfo.h"
#include "gui/dialogue/DDialogueAbs.h"
#include "gui/dialogue/DMessageBox.h"
#include "tests/gui/dialogue/OutilsBoites.h"

#include <QComboBox>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace DDialogue;

namespace
{
const UniChaine kVide;

class DDialogueAvecComboBoxTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ApplicationPourWidgets(); }
    void TearDown() override { VideSuppressionsDifferees(); }

    static QList<QPair<UniChaine, QVariant>> Liste()
    {
        // One value is an int and the other the string "2", so the tests can see that both end up
        // as ints in the list.
        return {{UniChaine("Premier"), QVariant(1)}, {UniChaine("Second"), QVariant(QStringLiteral("2"))}};
    }
    static DAlerteInfo Info()
    {
        return DAlerteInfo(DAlerteInfo::kDialogueQuestion, UniChaine("Choisir"), UniChaine(), UniChaine());
    }
};
} // namespace

TEST_F(DDialogueAvecComboBoxTest, LesElementsPortentLeurValeurEntiere)
{
    DDialogueAvecComboBox dialogue(Liste(), Info(), nullptr, kBoutonOk | kBoutonAnnuler, kBoutonOk,
                                   kBoutonAnnuler, kVide, kVide, kVide, kVide, kVide);
    auto* liste = dialogue.DonneBoite()->findChild<QComboBox*>(QStringLiteral("combo"));
    ASSERT_NE(liste, nullptr);
    ASSERT_EQ(liste->count(), 2);
    EXPECT_EQ(liste->itemText(1), QStringLiteral("Second"));
    EXPECT_EQ(liste->itemData(0).userType(), QMetaType::Int);
    EXPECT_EQ(liste->itemData(0).toInt(), 1);
    // The type is checked as well as the value, because toInt() on the string "2" would also give
    // 2.
    EXPECT_EQ(liste->itemData(1).userType(), QMetaType::Int);
    EXPECT_EQ(liste->itemData(1).toInt(), 2);
    EXPECT_EQ(dialogue.DonneBoite()->windowModality(), Qt::WindowModal);
    // The rule selects the list by its object name "combo", the name used to find it above, so
    // renaming the widget would lose both.
    EXPECT_TRUE(dialogue.DonneBoite()->styleSheet().endsWith(QStringLiteral("QWidget#combo{margin: 10px;}")));
}

// The choice is read after the run; destroying the dialog takes the box and its controller once
// (the sanitizer build sees any second deletion).
TEST_F(DDialogueAvecComboBoxTest, LeChoixSeLitApresLExecutionEtLaBoiteMeurtUneFois)
{
    // Declared outside the block so that it outlives the dialogue; a QPointer turns null when its
    // object is destroyed.
    QPointer<DMessageBox> boite;
    {
        DDialogueAvecComboBox dialogue(Liste(), Info(), nullptr, kBoutonOk | kBoutonAnnuler, kBoutonOk,
                                       kBoutonAnnuler, kVide, kVide, kVide, kVide, kVide);
        boite = dialogue.DonneBoite();
        PiloteBoite pilote(
            [](DMessageBox* b)
            {
                b->findChild<QComboBox*>(QStringLiteral("combo"))->setCurrentIndex(1);
                b->DonneControleur()->DonneBoutonSelonResultat(kBoutonOk)->click();
            });
        EXPECT_EQ(dialogue.ExecuteDialogue(), kBoutonOk);
        EXPECT_TRUE(pilote.AAgi());
        // The box must survive this flush after closing, since the choice is read afterwards.
        VideSuppressionsDifferees();
        ASSERT_FALSE(boite.isNull());
        // The result is the value of the chosen item, not its position: "Second" is at index 1 but
        // carries 2.
        EXPECT_EQ(dialogue.DonneIndiceCmbBox(), QVariant(2));
    }
    EXPECT_TRUE(boite.isNull());
    VideSuppressionsDifferees();
}

// A box destroyed with its parent leaves the dialog harmless.
TEST_F(DDialogueAvecComboBoxTest, UneBoiteDetruiteAvecSonParentLaisseLeDialogueSansEffet)
{
    auto* parent = new QWidget;
    DDialogueAvecComboBox dialogue(Liste(), Info(), parent, kBoutonOk, kBoutonOk, kBoutonOk, kVide, kVide,
                                   kVide, kVide, kVide);
    delete parent;
    EXPECT_EQ(dialogue.DonneBoite(), nullptr);
    // No pilot is needed: without a box the call returns 0 at once instead of blocking.
    EXPECT_EQ(dialogue.ExecuteDialogue(), 0);
    EXPECT_FALSE(dialogue.DonneIndiceCmbBox().isValid());
}
