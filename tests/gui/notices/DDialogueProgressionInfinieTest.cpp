/*
 * Tests a progress dialog without a known end, shown over a parent window and closed either by a
 * signal of that parent or by close(). One test goes through DAlerte and then looks the dialog up
 * among the parent's children, as DAlerte returns only a number; the others construct it directly.
 * Closing must destroy the dialog, which the tests see through a QPointer after flushing the
 * deferred deletions. The .moc include at the end supplies the meta-object code that a Q_OBJECT
 * class defined in a source file needs.
 */
#include "gui/notices/DDialogueProgressionInfinie.h"
#include "core/alerte/DAlerteInfo.h"
#include "gui/dialogue/DDialogue.h"
#include "tests/gui/dialogue/OutilsBoites.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

// A parent window that tells its progress dialogs to close.
class FenetreAvecSignal : public QWidget
{
    Q_OBJECT
signals:
    // The dialog's own code does not know this class, so it can only find the signal by name at
    // run time. Renaming it here would cut the link without a compile error.
    void SignalFermerDialogue();
};

namespace
{
class DDialogueProgressionInfinieTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ApplicationPourWidgets(); }
    void TearDown() override { VideSuppressionsDifferees(); }

    // Returns the first match in the parent's whole subtree, or null when there is none; the loop
    // never reaches a second pass.
    static DDialogueProgressionInfinie* Dialogue(QWidget* fenetre)
    {
        for (auto* dialogue : fenetre->findChildren<DDialogueProgressionInfinie*>())
            return dialogue;
        return nullptr;
    }
};
} // namespace

TEST_F(DDialogueProgressionInfinieTest, MontreSesTextesEtSeFermeSurLeSignalDuParent)
{
    FenetreAvecSignal fenetre;
    fenetre.show();
    const DAlerteInfo info(DAlerteInfo::kDialogueProgression, UniChaine("Patientez"),
                           UniChaine("Copie en cours"), UniChaine());
    EXPECT_EQ(DAlerte(&fenetre, info), 0);
    QPointer<DDialogueProgressionInfinie> dialogue = Dialogue(&fenetre);
    ASSERT_FALSE(dialogue.isNull());
    EXPECT_TRUE(dialogue->isVisible());
    EXPECT_FALSE(dialogue->isModal());
    EXPECT_EQ(dialogue->objectName(), QStringLiteral("DialoguePatience"));
    EXPECT_TRUE(dialogue->windowFlags() & Qt::FramelessWindowHint);
    QStringList textes;
    for (QLabel* etiquette : dialogue->findChildren<QLabel*>())
        textes << etiquette->text();
    EXPECT_TRUE(textes.contains(QStringLiteral("Patientez")));
    EXPECT_TRUE(textes.contains(QStringLiteral("Copie en cours")));
    auto* barre = dialogue->findChild<QProgressBar*>();
    ASSERT_NE(barre, nullptr);
    // A minimum and maximum both at 0 put a QProgressBar in its busy state, which shows movement
    // without a percentage.
    EXPECT_EQ(barre->minimum(), 0);
    EXPECT_EQ(barre->maximum(), 0);
    EXPECT_FALSE(barre->isTextVisible());
    EXPECT_GE(dialogue->width(), 200);

    // The emission itself may only queue the deletion; the flush carries it out before the pointer
    // is tested.
    emit fenetre.SignalFermerDialogue();
    VideSuppressionsDifferees();
    EXPECT_TRUE(dialogue.isNull());
}

TEST_F(DDialogueProgressionInfinieTest, SansSignalChezLeParentIlResteJusquALaFermeture)
{
    // A plain QWidget has no such signal, and the dialog must accept that parent all the same.
    QWidget fenetre;
    QPointer<DDialogueProgressionInfinie> dialogue =
        new DDialogueProgressionInfinie(&fenetre, QStringLiteral("M"), QStringLiteral("E"), Qt::Tool);
    dialogue->show();
    // Shows that no deletion was queued by construction or display: the dialog is still there
    // until close().
    VideSuppressionsDifferees();
    ASSERT_FALSE(dialogue.isNull());
    dialogue->close();
    VideSuppressionsDifferees();
    EXPECT_TRUE(dialogue.isNull());
}

TEST_F(DDialogueProgressionInfinieTest, UnBoutonAjouteSeRangeADroite)
{
    auto* dialogue =
        new DDialogueProgressionInfinie(nullptr, QStringLiteral("M"), QStringLiteral("E"), Qt::Tool);
    // Created without a parent; AjouterBouton must place it in a widget, which parentWidget()
    // returns below.
    auto* bouton = new QPushButton(QStringLiteral("Arrêter"));
    dialogue->AjouterBouton(bouton);
    // Widened to 400 so that there can be spare room beside the button, without which left and
    // right placement would look alike.
    dialogue->resize(400, dialogue->sizeHint().height());
    dialogue->show();
    // Lets the layout apply the new size before the geometry is read.
    QCoreApplication::processEvents();
    QWidget* cadre = bouton->parentWidget();
    ASSERT_NE(cadre, nullptr);
    // right() is the last column inside the button, so the frame's own last column is width - 1,
    // and 2 more pixels are tolerated: in a frame 400 wide, 397 or more passes. The next check
    // rejects a button stretched across the row.
    EXPECT_GE(bouton->geometry().right(), cadre->width() - 1 - 2);
    EXPECT_GT(bouton->geometry().left(), cadre->width() / 2);
    dialogue->close();
}

#include "DDialogueProgressionInfinieTest.moc"
