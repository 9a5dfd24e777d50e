/*
 * Checks conversions between points and pixels against Qt's own rounding, for several screen
 * resolutions and modulators. Each case runs a separate driver process, because the resolution
 * comes from environment variables that Qt reads at startup. The driver prints name=value lines,
 * Mesures collects them into a map, and the test compares them with values computed from the
 * case's dpi and factor. A last test, run in this process, applies a font to a tree of widgets.
 */
#include "gui/style/ModulateurFont.h"

#include "tests/commun/ApplicationTests.h"

#include <QLabel>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// The pixel size Qt matches for a point size on a screen of `dpi`.
int PixelsQt(double points, int dpi)
{
    // 12 points give 16 pixels at 96 dpi, 20 at 120 and 24 at 144.
    return static_cast<int>(std::lround(points * dpi / 72.0));
}

struct CasModulateur
{
    char const* nom;
    int dpi;
    // "-1" asks for the factor to be computed from the screen, as dpi / 96: 120 gives 1.25 and 72
    // gives 0.75.
    char const* reglage; // the modulator as the settings give it; null: never set
    double facteur;      // what the modulator must then be
};

class ModulateurFontTest : public ::testing::TestWithParam<CasModulateur>
{
protected:
    // The driver's measures on a screen of the case's dpi.
    QMap<QString, double> Mesures()
    {
        CasModulateur const& cas = GetParam();
        // Declared before the process so that the directory outlives it.
        QTemporaryDir execution;
        QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
        environnement.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Forces the logical resolution, so the result does not depend on the machine's screen.
        // The display and scale variables are removed below for the same reason.
        environnement.insert(QStringLiteral("QT_FONT_DPI"), QString::number(cas.dpi));
        environnement.insert(QStringLiteral("XDG_RUNTIME_DIR"), execution.path());
        environnement.remove(QStringLiteral("DISPLAY"));
        environnement.remove(QStringLiteral("QT_SCALE_FACTOR"));
        QProcess pilote;
        pilote.setProcessEnvironment(environnement);
        QStringList arguments;
        // No argument at all is passed for a null setting, which differs from passing "1" even
        // though both expect a factor of 1.
        if (cas.reglage)
            arguments << QString::fromLatin1(cas.reglage);
        pilote.start(QStringLiteral(PILOTE_MODULATEUR_FONT), arguments);
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(pilote.waitForFinished(30000));
        EXPECT_EQ(pilote.exitCode(), 0);
        // The smallest size must never be refused by Qt.
        EXPECT_FALSE(pilote.readAllStandardError().contains("Pixel size <= 0"));
        QMap<QString, double> mesures;
        for (QByteArray const& ligne : pilote.readAllStandardOutput().split('\n'))
        {
            // Lines that are not exactly one name and one value are skipped. A name that is absent
            // later reads as 0, which matches none of the expected values.
            QList<QByteArray> const morceaux = ligne.split('=');
            if (morceaux.size() == 2)
                mesures.insert(QString::fromLatin1(morceaux.at(0)), morceaux.at(1).toDouble());
        }
        return mesures;
    }
};

TEST_P(ModulateurFontTest, ConversionsPointsPixels)
{
    CasModulateur const& cas = GetParam();
    QMap<QString, double> const m = Mesures();
    double const f = cas.facteur;
    // Truncates, then keeps at least 1 pixel: 16 / 1.25 = 12.8 becomes 12.
    auto const parFacteur = [f](int pixels) { return std::max(1, static_cast<int>(std::trunc(pixels / f))); };

    EXPECT_DOUBLE_EQ(m.value(QStringLiteral("modulateur")), f);
    // The factor computed from the screen depends on the dpi alone, whichever modulator is in
    // force.
    EXPECT_NEAR(m.value(QStringLiteral("calcule")), cas.dpi / 96.0, 1e-4);
    int const qt12 = PixelsQt(12, cas.dpi);
    EXPECT_EQ(m.value(QStringLiteral("qt12")), qt12);
    // 12 points: Qt's pixels divided by the modulator, for a font or a family.
    EXPECT_EQ(m.value(QStringLiteral("pixels12")), parFacteur(qt12));
    EXPECT_EQ(m.value(QStringLiteral("famille12")), parFacteur(qt12));
    EXPECT_EQ(m.value(QStringLiteral("mets12")), parFacteur(qt12));
    // Here the modulator multiplies instead of dividing: 20 pixels at 1.25 give 25.
    EXPECT_EQ(m.value(QStringLiteral("pixelsize12")), static_cast<int>(std::trunc(f * qt12)));
    EXPECT_EQ(m.value(QStringLiteral("pixelsize12sans")), qt12);
    // 12 + 2 points.
    EXPECT_EQ(m.value(QStringLiteral("diff2")), parFacteur(PixelsQt(14, cas.dpi)));
    EXPECT_EQ(m.value(QStringLiteral("ajustePlus2")), parFacteur(PixelsQt(14, cas.dpi)));
    // Brought below 1 point: a 1-point font, in pixels.
    EXPECT_EQ(m.value(QStringLiteral("ajusteMoins20")),
              parFacteur(static_cast<int>(m.value(QStringLiteral("qt1")))));
    // A point size with a fraction: Qt's integer point size.
    EXPECT_EQ(m.value(QStringLiteral("points10_5")), std::lround(10.5));
    // 16 pixels: asked at trunc(16 f) pixels with the modulator, 16 without.
    EXPECT_NEAR(m.value(QStringLiteral("points16px")), std::trunc(16 * f) * 72.0 / cas.dpi, 0.01);
    EXPECT_NEAR(m.value(QStringLiteral("points16pxsans")), 16 * 72.0 / cas.dpi, 0.01);
}

// Some cases pair a factor with a dpi that would not produce it, such as 1.25 at 96, so that the
// setting and the screen cannot be confused.
INSTANTIATE_TEST_SUITE_P(Ecrans, ModulateurFontTest,
                         ::testing::Values(CasModulateur{"JamaisRegle96", 96, nullptr, 1.0},
                                           CasModulateur{"JamaisRegle120", 120, nullptr, 1.0},
                                           CasModulateur{"Facteur1a96", 96, "1", 1.0},
                                           CasModulateur{"Facteur1_25a120", 120, "1.25", 1.25},
                                           CasModulateur{"Facteur1_25a96", 96, "1.25", 1.25},
                                           CasModulateur{"Facteur2a120", 120, "2", 2.0},
                                           CasModulateur{"Facteur1_5a144", 144, "1.5", 1.5},
                                           CasModulateur{"CalculeDepuisLEcran120", 120, "-1", 1.25},
                                           CasModulateur{"CalculeDepuisLEcran144", 144, "-1", 1.5},
                                           CasModulateur{"CalculeDepuisLEcran72", 72, "-1", 0.75}),
                         [](::testing::TestParamInfo<CasModulateur> const& info)
                         { return std::string(info.param.nom); });

} // namespace

namespace
{

TEST(AjusterFontRecursivementTest, TousLesWidgetsDescendantsEtLeWidget)
{
    ApplicationDeTest();
    QWidget racine;
    // Owned by racine, like the label and the object below, and deleted with it.
    auto* cadre = new QWidget(&racine);
    auto* etiquette = new QLabel(QStringLiteral("texte"), cadre);
    auto* objet = new QObject(&racine); // no widget: left alone
    auto* layout = new QVBoxLayout(&racine);
    layout->addWidget(cadre);
    QWidget voisin; // outside the tree
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(23);

    RoutinesGeneralesQt::AjusterFontRecursivement(font, &racine);
    for (QWidget const* widget : {&racine, cadre, static_cast<QWidget*>(etiquette)})
        EXPECT_EQ(widget->font().pixelSize(), 23);
    // The attribute tells a font set on the widget itself from one merely inherited from its
    // parent, which the pixel size alone would not show.
    EXPECT_TRUE(racine.testAttribute(Qt::WA_SetFont));
    EXPECT_TRUE(etiquette->testAttribute(Qt::WA_SetFont));
    EXPECT_FALSE(voisin.testAttribute(Qt::WA_SetFont));
    EXPECT_EQ(objet->parent(), &racine);
    // A null root must be accepted without effect.
    RoutinesGeneralesQt::AjusterFontRecursivement(font, nullptr);
    EXPECT_EQ(RoutinesGeneralesQt::DonneRatioDPI(144), 1.0);
}

} // namespace
