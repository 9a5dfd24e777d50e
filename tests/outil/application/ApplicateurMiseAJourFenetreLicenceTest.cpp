/*
 * Drives the licence window through its widgets: the language list and the text it selects, the
 * box that enables the continue button, and the result that exec() returns. Each test builds its
 * own window on the stack, after SetUp() has made sure that a graphical application exists. The
 * last test needs a click while exec() blocks, so it queues that click on the event loop
 * beforehand.
 */
#include "app/application/ApplicateurMiseAJourFenetreLicence.h"

#include "app/demarrage/InitialisationsCommunes.h"
#include "tests/outil/application/ApplicationGraphiqueEssai.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

namespace
{

class FenetreLicence : public testing::Test
{
protected:
    // The macro is an if around GTEST_SKIP(), which returns from SetUp(); a skipped test never
    // reaches its body, so no window is built without a QApplication.
    void SetUp() override { RAVAUDEUR_APPLICATION_GRAPHIQUE(application); }
    ApplicationGraphiqueEssai application;
};

// No interface language is fixed in this process: the French text is chosen. The English
// interface runs in a process of its own (the start-up scenarios).
TEST_F(FenetreLicence, FrancaisParDefautEtChoixDeLangue)
{
    _VelborInterneChargerRessources(); // the licence texts are in the tool's bundle
    ApplicateurMiseAJourFenetreLicence fenetre;
    EXPECT_EQ(fenetre.choixLangue->count(), 2);
    EXPECT_EQ(fenetre.choixLangue->currentText(), QStringLiteral("français"));
    EXPECT_TRUE(fenetre.texteLicence->toPlainText().contains(QStringLiteral("Contrat de licence")));
    fenetre.choixLangue->setCurrentIndex(0);
    EXPECT_TRUE(fenetre.texteLicence->toPlainText().contains(QStringLiteral("software licence agreement")));
    fenetre.choixLangue->setCurrentIndex(1);
    EXPECT_TRUE(fenetre.texteLicence->toPlainText().contains(QStringLiteral("Contrat de licence")));
    EXPECT_EQ(fenetre.size(), QSize(540, 527));
}

TEST_F(FenetreLicence, ContinuerSuitLaCase)
{
    ApplicateurMiseAJourFenetreLicence fenetre;
    EXPECT_FALSE(fenetre.boutonContinuer->isEnabled());
    fenetre.caseAccepte->setChecked(true);
    EXPECT_TRUE(fenetre.boutonContinuer->isEnabled());
    fenetre.caseAccepte->setChecked(false);
    EXPECT_FALSE(fenetre.boutonContinuer->isEnabled());
}

TEST_F(FenetreLicence, ContinuerAccepteAnnulerRejette)
{
    struct Cas
    {
        char const* nom;
        bool coche;
        bool parContinuer;
        int attendu;
    };
    for (Cas const& cas : {Cas{"Continuer", true, true, QDialog::Accepted},
                           Cas{"ContinuerSansCaseNeFermePas", false, true, -1},
                           Cas{"Annuler", true, false, QDialog::Rejected}})
    {
        SCOPED_TRACE(cas.nom);
        ApplicateurMiseAJourFenetreLicence fenetre;
        fenetre.caseAccepte->setChecked(cas.coche);
        bool resteOuverte = false;
        // Queued before exec(), which blocks: the timer fires inside the dialog's own loop, when
        // the window is already shown and can take the click.
        QTimer::singleShot(0, &fenetre,
                           [&]
                           {
                               QTest::mouseClick(cas.parContinuer ? fenetre.boutonContinuer
                                                                  : fenetre.boutonAnnuler,
                                                 Qt::LeftButton);
                               // With the box unticked the click closes nothing: resteOuverte
                               // becomes true and done(-1) ends exec(), which would otherwise
                               // block for ever. -1 cannot be confused with Rejected (0) or
                               // Accepted (1).
                               resteOuverte = fenetre.isVisible();
                               if (resteOuverte)
                                   fenetre.done(-1);
                           });
        EXPECT_EQ(fenetre.exec(), cas.attendu);
        EXPECT_EQ(resteOuverte, cas.attendu == -1);
    }
}

} // namespace
