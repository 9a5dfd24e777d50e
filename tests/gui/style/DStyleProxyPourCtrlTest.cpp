/*
 * Checks the style proxy put on single controls: six indicator and spacing metrics are divided by
 * the shared font modulator, while the other metrics tried come through from the base style
 * unchanged. Each test sets the modulator through a scoped guard, builds a proxy, then compares it
 * with its own base style, so no pixel value is tied to one platform theme. The modulator is
 * global state, which is why the guard must restore it before another test runs. The last test
 * covers lifetime: a proxy dies with its control and leaves the application's style as it was.
 */
#include "gui/style/DStyleProxyPourCtrl.h"

#include "gui/style/ModulateurFont.h"

#include "tests/commun/ApplicationTests.h"

#include <QCheckBox>
#include <QPointer>
#include <QRadioButton>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

// Puts the modulator back after the test.
class StModulateur
{
public:
    // The old value is saved in the initialiser list, before the body overwrites it. Guards can be
    // nested, as each puts back what it found.
    explicit StModulateur(double valeur) : ancien(RoutinesGeneralesQt::ModulateurFont::Instance()->modulateur)
    {
        RoutinesGeneralesQt::ModulateurFont::Instance()->modulateur = valeur;
    }
    ~StModulateur() { RoutinesGeneralesQt::ModulateurFont::Instance()->modulateur = ancien; }

private:
    double ancien;
};

// The metrics expected to follow the modulator; the next table samples those that must not.
QStyle::PixelMetric const kMetriquesModulees[] = {
    QStyle::PM_IndicatorWidth,           QStyle::PM_IndicatorHeight,      QStyle::PM_ExclusiveIndicatorWidth,
    QStyle::PM_ExclusiveIndicatorHeight, QStyle::PM_CheckBoxLabelSpacing, QStyle::PM_RadioButtonLabelSpacing};
QStyle::PixelMetric const kAutresMetriques[] = {QStyle::PM_TitleBarHeight, QStyle::PM_ButtonMargin,
                                                QStyle::PM_DefaultFrameWidth, QStyle::PM_ScrollBarExtent,
                                                QStyle::PM_SmallIconSize};

TEST(DStyleProxyPourCtrlTest, SeulesLesSixMetriquesSuiventLeModulateur)
{
    ApplicationDeTest();
    for (double facteur : {1.0, 1.5, 0.8, 3.0})
    {
        SCOPED_TRACE(facteur);
        // Declared before the proxy and inside the loop, so the factor holds for all the measures
        // of one round and is undone before the next.
        StModulateur modulateur(facteur);
        DStyleProxyPourCtrl proxy;
        QStyle const* base = proxy.baseStyle();
        ASSERT_NE(base, nullptr);
        // QProxyStyle takes ownership of its base, so sharing the application's style would let
        // one control's proxy destroy it.
        EXPECT_NE(base, QApplication::style());
        for (QStyle::PixelMetric metrique : kMetriquesModulees)
        {
            SCOPED_TRACE(metrique);
            // The metric is divided, then cut towards zero: a base of 13 gives 8 for a factor of
            // 1.5 (8.67) and 16 for 0.8 (16.25).
            int const attendu = static_cast<int>(std::trunc(base->pixelMetric(metrique) / facteur));
            EXPECT_EQ(proxy.pixelMetric(metrique), attendu);
        }
        for (QStyle::PixelMetric metrique : kAutresMetriques)
        {
            SCOPED_TRACE(metrique);
            EXPECT_EQ(proxy.pixelMetric(metrique), base->pixelMetric(metrique));
        }
    }
}

// A broken setting (0, negative, not a number, infinite) sizes everything as the factor 1 would.
TEST(DStyleProxyPourCtrlTest, UnModulateurInutilisableCompteCommeUn)
{
    ApplicationDeTest();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(12);
    // The reference is taken in a scope of its own, so that the factor 1 is gone before the
    // unusable ones are set.
    int pixelsAUn = 0;
    {
        StModulateur un(1.0);
        pixelsAUn = RoutinesGeneralesQt::ModulateurFont::DonneFontPointVersPixels(12, font).pixelSize();
    }
    for (double facteur : {0.0, -2.0, std::nan(""), std::numeric_limits<double>::infinity()})
    {
        SCOPED_TRACE(facteur);
        StModulateur modulateur(facteur);
        DStyleProxyPourCtrl proxy;
        for (QStyle::PixelMetric metrique : kMetriquesModulees)
            EXPECT_EQ(proxy.pixelMetric(metrique), proxy.baseStyle()->pixelMetric(metrique));
        EXPECT_EQ(RoutinesGeneralesQt::ModulateurFont::DonneFontPointVersPixels(12, font).pixelSize(),
                  pixelsAUn);
        // With the factor counted as 1, applying it or not must give the same size.
        EXPECT_EQ(RoutinesGeneralesQt::ModulateurFont::DonnePixelSizeDeFont(font, true),
                  RoutinesGeneralesQt::ModulateurFont::DonnePixelSizeDeFont(font, false));
    }
}

TEST(DStyleProxyPourCtrlTest, LeStyleDeLApplicationResteLeMemeEtSurvitAuProxy)
{
    ApplicationDeTest();
    StModulateur modulateur(1.5);
    QStyle* application = QApplication::style();
    // A QPointer turns null when its object is destroyed, which lets the end of the test ask about
    // a style that may be gone.
    QPointer<QStyle> suivi(application);
    QStyle::PixelMetric const metrique = QStyle::PM_IndicatorWidth;
    int const avant = application->pixelMetric(metrique);

    auto* caseACocher = new QCheckBox(QStringLiteral("Ne plus afficher"));
    auto* radio = new QRadioButton(QStringLiteral("Choix"), caseACocher);
    // setStyle does not take ownership: the parent given here is what destroys the proxy along
    // with the check box.
    QPointer<DStyleProxyPourCtrl> proxy(new DStyleProxyPourCtrl(caseACocher));
    caseACocher->setStyle(proxy);
    radio->setStyle(new DStyleProxyPourCtrl(radio));
    caseACocher->show();

    EXPECT_EQ(caseACocher->style(), proxy.data());
    EXPECT_EQ(QApplication::style(), application);
    // A style used as the base of a QProxyStyle returns that proxy from proxy(); getting itself
    // back shows that no control's proxy has wrapped it.
    EXPECT_EQ(application->proxy(), application);
    EXPECT_EQ(application->pixelMetric(metrique), avant);
    EXPECT_EQ(
        caseACocher->style()->pixelMetric(metrique, nullptr, caseACocher),
        static_cast<int>(std::trunc(proxy->baseStyle()->pixelMetric(metrique, nullptr, caseACocher) / 1.5)));

    // The proxy goes with its control; the application's style stays and still answers.
    delete caseACocher;
    // The radio button is a child of the check box, so this one delete also removed the second
    // proxy.
    EXPECT_TRUE(proxy.isNull());
    ASSERT_FALSE(suivi.isNull());
    EXPECT_EQ(QApplication::style(), application);
    EXPECT_EQ(application->pixelMetric(metrique), avant);
    QCheckBox autre;
    EXPECT_EQ(autre.style(), application);
}

} // namespace
