/*
 * Tests a notice window that fades out and destroys itself, first through its static opacity and
 * text functions, then as a live window. Affiche, or DAlerte with the kDialogueEphemere kind,
 * creates the one kept notice that DonneSingleton returns, while a notice built by a constructor
 * stays outside that slot. The tests hold notices in QPointer, which turns null on destruction,
 * and so can tell a destroyed window from a hidden one. Since destruction may be deferred, they
 * run the event loop or flush the deferred deletions before looking, and the fixture does the same
 * after each test so that no notice reaches the next one.
 */
#include "gui/notices/DAlerteEphemere.h"
#include "core/alerte/DAlerteInfo.h"
#include "gui/dialogue/DDialogue.h"
#include "tests/gui/dialogue/OutilsBoites.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
class DAlerteEphemereTest : public ::testing::Test
{
protected:
    // Widgets cannot exist without a QApplication, so it is set up once before the first test of
    // this fixture. The plain TESTs below only call static functions and do without the fixture.
    static void SetUpTestSuite() { ApplicationPourWidgets(); }
    void TearDown() override
    {
        // Release first, flush second: the flush then also carries out a deletion that the release
        // may have queued.
        DAlerteEphemere::LibereSingleton();
        VideSuppressionsDifferees();
    }

    // Runs the event loop until `condition` holds or `delai` ms have passed.
    static bool Attends(std::function<bool()> const& condition, int delai)
    {
        // The condition is tested before the clock, so one that already holds returns at once
        // without running any event. It is evaluated again at the end, so a change made by the
        // last pass still counts.
        QElapsedTimer chrono;
        chrono.start();
        while (!condition() && chrono.elapsed() < delai)
        {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            // processEvents leaves deferred deletions pending, so without this flush a notice
            // closed through deleteLater would never turn its QPointer null here.
            VideSuppressionsDifferees();
        }
        return condition();
    }
};
} // namespace

TEST(DAlerteEphemereOpacite, DecroitDe09AZeroEn800ms)
{
    struct Cas
    {
        unsigned d;
        double opacite;
    };
    // A straight line from 0.9 to 0 over 800 ms: 0.9 * (1 - d / 800). For d = 200 that is 0.9 *
    // 0.75 = 0.675.
    for (Cas const& c : {Cas{0, 0.9}, Cas{200, 0.675}, Cas{400, 0.45}, Cas{600, 0.225}, Cas{800, 0.0}})
    {
        SCOPED_TRACE(c.d);
        EXPECT_NEAR(DAlerteEphemere::DonneOpacite(c.d), c.opacite, 1e-6);
    }
}

TEST(DAlerteEphemereTexte, TitreGrasEtDetailSurUneLigneAPart)
{
    // With a detail, two line breaks separate it from the title. Without one, both the breaks and
    // the second font tag are left out, so no blank lines trail the title.
    EXPECT_EQ(DAlerteEphemere::DonneTexte(QStringLiteral("T"), QStringLiteral("D")),
              QStringLiteral("<html><font size=+1><b>T</b></font><br><br><font size=+1>D</font></html>"));
    EXPECT_EQ(DAlerteEphemere::DonneTexte(QStringLiteral("T"), QString()),
              QStringLiteral("<html><font size=+1><b>T</b></font></html>"));
}

TEST_F(DAlerteEphemereTest, UneSeuleNoticeALaFois)
{
    const DAlerteInfo premiere(DAlerteInfo::kDialogueEphemere, UniChaine("Un"), UniChaine(), UniChaine());
    const DAlerteInfo seconde(DAlerteInfo::kDialogueEphemere, UniChaine("Deux"), UniChaine("Détail"),
                              UniChaine());
    // Goes through the general alert entry point, which must return 0 and leave its notice in the
    // same slot that Affiche fills.
    EXPECT_EQ(DAlerte(nullptr, premiere), 0);
    QPointer<DAlerteEphemere> avant = DAlerteEphemere::DonneSingleton();
    ASSERT_FALSE(avant.isNull());
    EXPECT_TRUE(avant->isVisible());
    DAlerteEphemere::Affiche(nullptr, seconde, QPixmap());
    // No event has been processed since Affiche, so the first notice must already be destroyed
    // when that call returns, not merely scheduled for deletion.
    EXPECT_TRUE(avant.isNull());
    DAlerteEphemere* apres = DAlerteEphemere::DonneSingleton();
    ASSERT_NE(apres, nullptr);
    EXPECT_TRUE(apres->findChildren<QLabel*>().size() >= 1);
    // Title and detail must be found together in one label; two labels holding one each would not
    // pass.
    bool texteTrouve = false;
    for (QLabel* etiquette : apres->findChildren<QLabel*>())
        texteTrouve |= etiquette->text().contains(QStringLiteral("<b>Deux</b>")) &&
                       etiquette->text().contains(QStringLiteral("Détail"));
    EXPECT_TRUE(texteTrouve);
}

// Shown fully for 1.1 s, then fading for 0.8 s: gone well within 10 s.
TEST_F(DAlerteEphemereTest, SEfface)
{
    // Gives the application an active window beforehand, so that the checks below can show that
    // the notice does not take its place.
    QWidget active;
    active.show();
    active.activateWindow();
    QApplication::setActiveWindow(&active);
    DAlerteEphemere::Affiche(
        nullptr, DAlerteInfo(DAlerteInfo::kDialogueEphemere, UniChaine("Un"), UniChaine(), UniChaine()),
        QPixmap());
    QPointer<DAlerteEphemere> notice = DAlerteEphemere::DonneSingleton();
    ASSERT_FALSE(notice.isNull());
    EXPECT_TRUE(notice->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(notice->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_NEAR(notice->windowOpacity(), 0.9, 0.01);
    EXPECT_NE(QApplication::activeWindow(), notice.data());
    // Two stages: the fade must first be under way, then the notice must be gone. By the opacity
    // formula, 0.85 is passed about 45 ms into the fade. The null test comes first in the lambda
    // because the notice may vanish between two polls.
    EXPECT_TRUE(Attends([&] { return notice.isNull() || notice->windowOpacity() < 0.85; }, 10000));
    EXPECT_TRUE(Attends([&] { return notice.isNull(); }, 10000));
    EXPECT_EQ(DAlerteEphemere::DonneSingleton(), nullptr);
    // The pointer is null by now, so this asks that some window of the application is still active
    // after the notice has gone.
    EXPECT_NE(QApplication::activeWindow(), notice.data());
}

// A notice made by a constructor is not the kept one, and still goes by itself.
TEST_F(DAlerteEphemereTest, UneNoticeConstruiteSEffaceAussi)
{
    QPixmap image(16, 16);
    image.fill(Qt::blue);
    QPointer<DAlerteEphemere> gardee;
    DAlerteEphemere::Affiche(
        nullptr, DAlerteInfo(DAlerteInfo::kDialogueEphemere, UniChaine("Un"), UniChaine(), UniChaine()),
        QPixmap());
    gardee = DAlerteEphemere::DonneSingleton();
    // Built over a native window number instead of a parent widget. It must be on the heap, since
    // it destroys itself when its fade ends.
    QPointer<DAlerteEphemere> construite =
        new DAlerteEphemere(0x1234ULL, UniChaine("T"), UniChaine("D"), image);
    EXPECT_EQ(construite->DonneIdFenetre(), 0x1234ULL);
    // Building a second notice must neither replace nor destroy the kept one.
    EXPECT_EQ(DAlerteEphemere::DonneSingleton(), gardee.data());
    EXPECT_TRUE(Attends([&] { return construite.isNull() && gardee.isNull(); }, 10000));
    EXPECT_EQ(DAlerteEphemere::DonneSingleton(), nullptr);
}

TEST_F(DAlerteEphemereTest, FermerNeDetruitQueCetteNotice)
{
    DAlerteEphemere::Affiche(
        nullptr, DAlerteInfo(DAlerteInfo::kDialogueEphemere, UniChaine("Un"), UniChaine(), UniChaine()),
        QPixmap());
    QPointer<DAlerteEphemere> gardee = DAlerteEphemere::DonneSingleton();
    QPointer<DAlerteEphemere> autre = new DAlerteEphemere(nullptr, UniChaine("T"), UniChaine(), QPixmap());
    // Closing the notice that is not kept must leave the slot alone; closing the kept one, further
    // down, must empty it. The flush after each call lets a deferred deletion happen before the
    // pointers are read.
    autre->PriseFermerDialogue();
    VideSuppressionsDifferees();
    EXPECT_TRUE(autre.isNull());
    EXPECT_FALSE(gardee.isNull());
    EXPECT_EQ(DAlerteEphemere::DonneSingleton(), gardee.data());
    gardee->PriseFermerDialogue();
    VideSuppressionsDifferees();
    EXPECT_TRUE(gardee.isNull());
    EXPECT_EQ(DAlerteEphemere::DonneSingleton(), nullptr);
}
