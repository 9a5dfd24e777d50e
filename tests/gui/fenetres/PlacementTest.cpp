// Placement arithmetic as tables over several screen layouts, then the Qt forms on the one
// offscreen screen (its geometry read, never assumed).

#include "gui/fenetres/RoutinesFenetre.h"
#include "gui/fenetres/RoutinesGeneralesQtEcrans.h"
#include "gui/fenetres/RoutinesGeneralesQtEcrans_p.h"

#include "tests/commun/OutilsTests.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace RoutinesGeneralesQt;
using namespace RoutinesGeneralesQt::Placement;

namespace
{
// Right and bottom are the last pixels inside, as QRect counts them: QRect(0, 0, 100, 50) prints
// as (0,0)-(99,49).
std::string Texte(QRect const& r)
{
    return "(" + std::to_string(r.left()) + "," + std::to_string(r.top()) + ")-(" +
           std::to_string(r.right()) + "," + std::to_string(r.bottom()) + ")";
}

// One row of the centring table. Only the size of rect matters for the result; versLeHaut raises
// it by 3/14 of the zone's height.
struct CasCentrage
{
    const char* nom;
    QRect rect;
    QRect zone;
    bool versLeHaut;
    QPoint attendu;
};

// A failing row shows as its name, not as raw bytes.
void PrintTo(const CasCentrage& c, std::ostream* os)
{
    *os << c.nom;
}

// Halves are whole numbers: 1920 / 2 - 100 / 2 = 910 and 1050 / 2 - 50 / 2 = 500. Raised, 500 -
// 1050 * 3 / 14 = 500 - 225 = 275. The fraction is cut toward zero at the end, not rounded down: 5
// - 21.43 = -16.43 gives -16. A rect wider than the zone is not clamped: 960 - 1000 = -40.
const CasCentrage kCasCentrage[] = {
    {"EcranHd", QRect(0, 0, 100, 50), QRect(0, 0, 1920, 1050), false, QPoint(910, 500)},
    {"EcranHdVersLeHaut", QRect(0, 0, 100, 50), QRect(0, 0, 1920, 1050), true, QPoint(910, 275)},
    {"BiaisTronqueVersZero", QRect(0, 0, 10, 90), QRect(0, 0, 100, 100), true, QPoint(45, -16)},
    {"SecondEcranADroite", QRect(5, 5, 200, 100), QRect(1920, 30, 1280, 994), false, QPoint(2460, 477)},
    {"EcranAGaucheImpair", QRect(0, 0, 101, 51), QRect(-1280, -1, 1281, 1025), false, QPoint(-690, 486)},
    {"PlusLargeQueLaZone", QRect(0, 0, 2000, 50), QRect(0, 0, 1920, 1050), false, QPoint(-40, 500)},
    {"ZoneAuDessusVersLeHaut", QRect(0, 0, 100, 50), QRect(0, -1080, 1920, 1080), true, QPoint(910, -796)},
};

class Centrage : public ::testing::TestWithParam<CasCentrage>
{
};

TEST_P(Centrage, AuMilieuDeLaZone)
{
    const CasCentrage& cas = GetParam();
    const QRect centre = CentreDansZone(cas.rect, cas.zone, cas.versLeHaut);
    EXPECT_EQ(centre.topLeft(), cas.attendu) << Texte(centre);
    EXPECT_EQ(centre.size(), cas.rect.size());
}

// Row names become test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cas, Centrage, ::testing::ValuesIn(kCasCentrage),
                         [](const ::testing::TestParamInfo<CasCentrage>& info)
                         { return std::string(info.param.nom); });

TEST(CentrageSurParent, ParLaTailleDonneeEtLeBiais)
{
    // The upward shift uses the parent's frame height, not a screen's: 200 - 300 * 3 / 14 =
    // 135.71, cut to 135. At negative positions the cut goes up instead: -285 - 10.93 = -295.93
    // gives -295.
    const struct
    {
        QPoint origine;
        QSize cadre;
        QSize taille;
        bool versLeHaut;
        QPoint attendu;
    } cas[] = {
        {QPoint(100, 100), QSize(400, 300), QSize(200, 100), false, QPoint(200, 200)},
        {QPoint(100, 100), QSize(400, 300), QSize(200, 100), true, QPoint(200, 135)},
        {QPoint(-500, -300), QSize(101, 51), QSize(50, 20), false, QPoint(-475, -285)},
        {QPoint(-500, -300), QSize(101, 51), QSize(50, 20), true, QPoint(-475, -295)},
        {QPoint(0, 0), QSize(100, 100), QSize(300, 300), false, QPoint(-100, -100)},
    };
    for (const auto& c : cas)
    {
        SCOPED_TRACE(std::to_string(c.origine.x()) + " " + std::to_string(c.versLeHaut));
        EXPECT_EQ(CentreSurParent(c.origine, c.cadre, c.taille, c.versLeHaut), c.attendu);
    }
}

// Builds a layout of screens whose work area is the geometry less 30 pixels at the bottom, as with
// a task bar. primaire is an index into the list.
Disposition Ecrans(std::initializer_list<QRect> geometries, int primaire)
{
    Disposition disposition;
    for (const QRect& geometrie : geometries)
        disposition.ecrans.append({geometrie, geometrie.adjusted(0, 0, 0, -30)});
    disposition.primaire = primaire;
    return disposition;
}

TEST(EcranLePlusProche, ContenantPuisCentreLePlusProche)
{
    const Disposition cote = Ecrans({QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)}, 0);
    // The centres are (499, 499) and (2499, 499), so the point (1499, 499) in the gap is exactly
    // 1000 from both. Only the choice of primary screen differs between this layout and the next.
    const Disposition trou = Ecrans({QRect(0, 0, 1000, 1000), QRect(2000, 0, 1000, 1000)}, 1);
    const Disposition trouPrimaireZero = Ecrans({QRect(0, 0, 1000, 1000), QRect(2000, 0, 1000, 1000)}, 0);
    // Here the primary is further from that point than the two tied screens, so the tie has to be
    // settled by the lower index.
    const Disposition trois =
        Ecrans({QRect(0, 0, 1000, 1000), QRect(2000, 0, 1000, 1000), QRect(0, 2000, 1000, 1000)}, 2);
    const Disposition dessus = Ecrans({QRect(0, 0, 1920, 1080), QRect(0, -1080, 1920, 1080)}, 0);
    const Disposition vide = Ecrans({}, 0);
    // A screen that contains the point wins at once; otherwise the nearest centre does, then the
    // primary on a tie, then the lowest index. An empty layout also gives 0, so the result alone
    // does not prove that a screen exists.
    const struct
    {
        const char* nom;
        // A reference, so the layouts above must stay named variables that outlive the table.
        Disposition const& disposition;
        QPoint point;
        int attendu;
    } cas[] = {
        {"DansLePrimaire", cote, QPoint(100, 100), 0},
        {"DansLeSecond", cote, QPoint(2000, 100), 1},
        {"BordDuSecond", cote, QPoint(3199, 1023), 1},
        {"CoinDuPrimaire", cote, QPoint(1919, 1079), 0},
        {"SousLeSecond", cote, QPoint(2500, 1050), 1},
        {"TrouEgaliteAuPrimaire", trou, QPoint(1499, 499), 1},
        {"TrouEgaliteAuPrimaireZero", trouPrimaireZero, QPoint(1499, 499), 0},
        {"TrouEgaliteAuPlusPetitNumero", trois, QPoint(1499, 499), 0},
        {"PlusProcheDuTroisieme", trois, QPoint(1200, 2600), 2},
        {"EcranAuDessus", dessus, QPoint(100, -5), 1},
        {"AucunEcran", vide, QPoint(5, 5), 0},
    };
    for (const auto& c : cas)
    {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(EcranLePlusProche(c.disposition, c.point), c.attendu);
    }
}

// One row of the fitting table. marge keeps 5 pixels from the edges, forcer also brings in a rect
// whose bottom hangs out, and retrecir allows a smaller size.
struct CasAjustement
{
    const char* nom;
    QRect rect;
    QRect zone;
    bool marge;
    bool forcer;
    bool retrecir;
    QRect attendu;
};

// A failing row shows as its name, not as raw bytes.
void PrintTo(const CasAjustement& c, std::ostream* os)
{
    *os << c.nom;
}

const QRect kHd(0, 0, 1920, 1050);
// Height of a title bar, taken off the available height when a rect is shrunk.
const int kTitre = 20;

// With the margin, the last column allowed is 1919 - 5 = 1914, so a rect 300 wide starts at 1615.
// Forced up, the bottom is 1049 - 5 = 1044 and the top 1044 - 399 = 645. Shrinking takes 10 more
// than the start offset: 1920 - 5 - 10 = 1905 from x = 5, but 1910 from x = 0. In height the title
// bar goes too: 1050 - 5 - 10 - 20 = 1015, or 1030 without a margin.
const CasAjustement kCasAjustement[] = {
    {"DebordeADroite", QRect(QPoint(1800, 100), QPoint(2099, 399)), kHd, true, false, false,
     QRect(QPoint(1615, 100), QPoint(1914, 399))},
    {"HautDansEcranBasDehorsLaisse", QRect(100, 900, 300, 400), kHd, true, false, false,
     QRect(100, 900, 300, 400)},
    {"HautDansEcranBasDehorsForce", QRect(100, 900, 300, 400), kHd, true, true, false,
     QRect(100, 645, 300, 400)},
    {"PlusLargeForceEtRetreci", QRect(-50, 100, 2500, 300), kHd, true, true, true, QRect(5, 100, 1905, 300)},
    {"PlusLargeForce", QRect(-50, 100, 2500, 300), kHd, true, true, false, QRect(5, 100, 2500, 300)},
    {"PlusLargeLaisseEtRetreci", QRect(0, 100, 2500, 300), kHd, true, false, true, QRect(0, 100, 1910, 300)},
    {"PlusHautForceEtRetreci", QRect(100, 100, 300, 1200), kHd, true, true, true, QRect(100, 5, 300, 1015)},
    {"RetreciSansMarge", QRect(0, 0, 300, 1200), kHd, false, false, true, QRect(0, 0, 300, 1030)},
    {"AGaucheSansMarge", QRect(-400, 50, 300, 200), kHd, false, false, false, QRect(0, 50, 300, 200)},
    {"AuDessusAvecMarge", QRect(500, -300, 300, 200), kHd, true, false, false, QRect(500, 5, 300, 200)},
    {"SecondEcranForce", QRect(3100, 900, 200, 200), QRect(1920, 0, 1280, 1024), true, true, false,
     QRect(2995, 819, 200, 200)},
    {"DedansForceRienNeBouge", QRect(100, 100, 300, 200), kHd, true, true, false, QRect(100, 100, 300, 200)},
};

class Ajustement : public ::testing::TestWithParam<CasAjustement>
{
};

TEST_P(Ajustement, DansLaZoneDisponible)
{
    const CasAjustement& cas = GetParam();
    const QRect ajuste = AjusteDansZone(cas.rect, cas.zone, cas.marge, cas.forcer, cas.retrecir, kTitre);
    EXPECT_EQ(ajuste, cas.attendu) << Texte(ajuste) << " instead of " << Texte(cas.attendu);
}

INSTANTIATE_TEST_SUITE_P(Cas, Ajustement, ::testing::ValuesIn(kCasAjustement),
                         [](const ::testing::TestParamInfo<CasAjustement>& info)
                         { return std::string(info.param.nom); });

TEST(HauteurMax, SelonLaPlaceDansLEcran)
{
    // 349 is the distance from the rect's top to the last row, 1049 - 700, although the rect is
    // only 101 high. 201 is the second rect's own height, rows 100 to 300 included. The margin
    // takes off 10: 349 - 10 = 339 and 1049 - 10 = 1039.
    const struct
    {
        QRect rect;
        bool marge;
        int attendu;
    } cas[] = {
        {QRect(QPoint(0, 700), QPoint(100, 800)), false, 349},
        {QRect(QPoint(0, 100), QPoint(100, 300)), false, 201},
        {QRect(QPoint(0, 700), QPoint(100, 800)), true, 339},
        {QRect(QPoint(0, 0), QPoint(100, 1049)), true, 1039},
    };
    for (const auto& c : cas)
    {
        SCOPED_TRACE(Texte(c.rect));
        EXPECT_EQ(HauteurMaxDansZone(c.rect, QRect(0, 0, 1920, 1050), c.marge), c.attendu);
    }
    const Disposition deux = Ecrans({QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)}, 0);
    // Columns 1800 to 2199: 120 on the first screen and 280 on the second. Started at 1700 the
    // split is 220 to 180, and the first screen wins.
    EXPECT_EQ(EcranDeLaFenetre(deux, QRect(1800, 0, 400, 100)), 1);
    EXPECT_EQ(EcranDeLaFenetre(deux, QRect(1700, 0, 400, 100)), 0);
    // A window on no screen gets the primary, here 0, even though the second screen lies nearer.
    EXPECT_EQ(EcranDeLaFenetre(deux, QRect(5000, 5000, 10, 10)), 0);
}

// The Qt forms on the offscreen screen.
class PlacementQt : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // QApplication keeps references to argc and argv for as long as it lives, so they must be
        // static.
        static int argc = 1;
        static char nom[] = "test_gui";
        static char* argv[] = {nom, nullptr};
        // Offscreen, away from any X server, with Qt's run-time folder in a folder of our own.
        static QTemporaryDir execution;
        // Qt reads the platform name when the application is constructed, so the variables are set
        // before that.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qunsetenv("DISPLAY");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(execution.path()));
        // Qt allows one application object per process. An existing one is reused, and the one
        // made here is never deleted, so it serves later suites as well.
        if (!QCoreApplication::instance())
            new QApplication(argc, argv);
    }
    QRect Disponible() const { return QGuiApplication::primaryScreen()->availableGeometry(); }
};

TEST_F(PlacementQt, CentreSurLEcranDuPointeur)
{
    // The active screen is the one under the pointer, so the pointer is put in a known place
    // first.
    QCursor::setPos(Disponible().center());
    const QRect s = Disponible();
    QRect rect(0, 0, 100, 50);
    CentreDansEcranActif(rect, false);
    EXPECT_EQ(rect, QRect(s.left() + s.width() / 2 - 50, s.top() + s.height() / 2 - 25, 100, 50));
    rect = QRect(0, 0, 100, 50);
    CentreDansEcranActif(rect, true);
    // The cast covers the whole sum, so the fraction is cut after the subtraction, as in the
    // tables above.
    EXPECT_EQ(rect.top(), int(s.top() + s.height() / 2 - 25 - s.height() * 3.0 / 14.0));

    // The offscreen platform puts the first placement of a window inside its 1-pixel frame.
    QWidget fenetre;
    fenetre.resize(200, 100);
    CentreDansEcranActif(fenetre, false);
    const QPoint attendu(s.left() + s.width() / 2 - 100, s.top() + s.height() / 2 - 50);
    // A frame of one pixel on each axis adds up to a Manhattan distance of 2.
    EXPECT_LE((fenetre.pos() - attendu).manhattanLength(), 2) << fenetre.x() << "," << fenetre.y();
}

TEST_F(PlacementQt, CentrageSurLeParentParLaTailleSouhaitee)
{
    QWidget parent;
    parent.setGeometry(100, 80, 400, 300);
    QDialog dialogue(&parent);
    auto* disposition = new QVBoxLayout(&dialogue);
    auto* contenu = new QWidget;
    // The fixed content makes the size hint small, well apart from the 300 x 250 given to the
    // dialogue below.
    contenu->setFixedSize(120, 60);
    disposition->addWidget(contenu);
    dialogue.resize(300, 250); // its size differs from its size hint
    const QSize souhaitee = dialogue.sizeHint();
    ASSERT_NE(souhaitee, dialogue.size());

    RoutinesFenetre::CentrageWidgetDansParentOuEcran(&dialogue, false);
    const QPoint origine = parent.mapToGlobal(QPoint(0, 0));
    const QSize cadre = parent.frameGeometry().size();
    // The offset is half the parent's frame less half the size hint; using the dialogue's current
    // size would give another position.
    EXPECT_EQ(dialogue.pos(), QPoint(origine.x() + cadre.width() / 2 - souhaitee.width() / 2,
                                     origine.y() + cadre.height() / 2 - souhaitee.height() / 2));
    RoutinesFenetre::CentrageWidgetDansParentOuEcran(&dialogue, true);
    // The upward shift is 3/14 of the parent's frame height, not of the screen's.
    EXPECT_EQ(dialogue.y(),
              int(origine.y() + cadre.height() / 2 - souhaitee.height() / 2 - cadre.height() * 3.0 / 14.0));

    // A parent past the right edge: the centred window is brought back onto the screen.
    const QRect s = Disponible();
    // Centred on a parent this far out, the dialogue would lie wholly off the screen.
    parent.move(s.right() + 400, 80);
    RoutinesFenetre::CentrageWidgetDansParentOuEcran(&dialogue, false);
    EXPECT_TRUE(s.contains(QPoint(dialogue.x() + dialogue.frameGeometry().width() / 2, dialogue.y())));
    // It is brought back flush with the last column, without the 5-pixel margin.
    EXPECT_EQ(dialogue.x() + dialogue.frameGeometry().width() - 1, s.right());

    // A null widget is accepted and does nothing.
    RoutinesFenetre::CentrageWidgetDansParentOuEcran(nullptr, true);
}

TEST_F(PlacementQt, AjusteDeplaceSansRedimensionner)
{
    const QRect s = Disponible();
    QWidget fenetre;
    // Off the right edge and taller than the screen, so both moving and shrinking would apply.
    fenetre.setGeometry(s.right() - 50, s.top() + 10, 300, s.height() + 100);
    const QSize taille = fenetre.size();
    // Shrinking is asked for, but the widget form only moves the window: its size stays, and its
    // right edge ends 5 pixels inside.
    AjusteDansEcran(fenetre, true, true, true);
    EXPECT_EQ(fenetre.size(), taille);
    EXPECT_EQ(fenetre.x() + fenetre.frameGeometry().width() - 1, s.right() - 5);

    QRect rect(s.right() - 50, s.top() + 10, 300, s.height() + 100);
    // The rect form does shrink the same geometry: the height loses 5 for the top offset, 10 more
    // for the margin, and the title bar.
    AjusteDansEcran(rect, true, true, true);
    const int titre = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    EXPECT_EQ(rect.height(), s.height() - 15 - titre);
    EXPECT_EQ(rect.top(), s.top() + 5);
}

TEST_F(PlacementQt, EcransDeQt)
{
    const int nombre = QGuiApplication::screens().size();
    ASSERT_GE(nombre, 1);
    EXPECT_EQ(DonneResolutionEcran(0), QGuiApplication::screens().first()->size());
    // An index outside the list, negative or equal to the count, gives an invalid size here and a
    // factor of 1.0 below.
    EXPECT_EQ(DonneResolutionEcran(-1), QSize(-1, -1));
    EXPECT_EQ(DonneResolutionEcran(nombre), QSize(-1, -1));
    EXPECT_EQ(DonneScalingFactorQt(0), QGuiApplication::screens().first()->devicePixelRatio());
    EXPECT_EQ(DonneScalingFactorQt(-3), 1.0);
    EXPECT_EQ(DonneScalingFactorQt(nombre), 1.0);
    EXPECT_EQ(RoutinesGeneralesQt::EcranLePlusProche(QPoint(-100000, -100000)), 0);
    const QRect s = Disponible();
    // Running off the bottom: the height that ends as far inside as the top lies from the top.
    EXPECT_EQ(TrouveHauteurMaxSelonPositionDansEcran(QRect(s.left(), s.bottom() - 10, 50, 100), false),
              s.top() + 10);
    // A rect that starts at the top and fits keeps its own height.
    EXPECT_EQ(TrouveHauteurMaxSelonPositionDansEcran(QRect(s.left(), s.top(), 50, 100), false), 100);
}

TEST_F(PlacementQt, AvantPlanParHandleSansRendreLesWidgetsNatifs)
{
    QWidget fenetre;
    auto* enfant = new QWidget(&fenetre);
    fenetre.show();
    fenetre.showMinimized();
    ASSERT_TRUE(fenetre.isMinimized());

    // A handle that belongs to no window, or 0, must change nothing.
    RoutinesFenetre::MetsFenetreEnAvantPlan(0xABCDEFull);
    RoutinesFenetre::MetsFenetreEnAvantPlan(0ull);
    EXPECT_FALSE(enfant->testAttribute(Qt::WA_NativeWindow));
    // internalWinId() only reads the handle, whereas winId() would create one and make the child
    // native, which is just what is being ruled out.
    EXPECT_EQ(enfant->internalWinId(), WId(0));
    EXPECT_TRUE(fenetre.isMinimized());

    // A real handle restores the minimised window, still without giving its child a native window.
    RoutinesFenetre::MetsFenetreEnAvantPlan(static_cast<unsigned long long>(fenetre.winId()));
    EXPECT_FALSE(fenetre.isMinimized());
    EXPECT_FALSE(enfant->testAttribute(Qt::WA_NativeWindow));

    // The casts select between the widget and the handle overloads; a null of either kind is
    // accepted.
    RoutinesFenetre::MetsFenetreEnAvantPlanEtActive(static_cast<QWidget*>(nullptr));
    RoutinesFenetre::MetsFenetreEnAvantPlanEtActive(0ull);
    RoutinesFenetre::MetsFenetreEnAvantPlan(static_cast<QWidget*>(nullptr));
    // 77 is an arbitrary start value: it shows that the first call leaves the handle untouched and
    // that the second sets it to 0 when no window is found.
    unsigned long long handle = 77;
    RoutinesFenetre::DonneTexteurCourant(handle);
    EXPECT_EQ(handle, 77u);
    EXPECT_FALSE(RoutinesFenetre::SingletonApplicationFenetreExiste(UniChaine(QStringLiteral("x")), handle));
    EXPECT_EQ(handle, 0u);
}

TEST_F(PlacementQt, FenetreAvantPlanSansAffichageDonneZero)
{
    const VariableTemporaire affichage("DISPLAY", QByteArray());
    // Starting from 77 proves that the function itself writes the zero when there is no display to
    // ask.
    unsigned long long handle = 77;
    RoutinesFenetre::DonneFenetreAvantPlan(handle);
    EXPECT_EQ(handle, 0u);
}
} // namespace
