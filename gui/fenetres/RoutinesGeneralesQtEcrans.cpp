/*
 * Centres and clamps rectangles and widgets on the screens Qt reports. A public call takes a fresh
 * snapshot of the layout, picks a screen index from it, and hands that screen's available area to
 * pure arithmetic in Placement, which never touches Qt's screens. Screens are chosen by their full
 * geometry, while placement uses the area without panels. The widget overloads wrap the rectangle
 * ones: they read the frame, let the rectangle be changed, then move the widget if the result
 * differs. No state is kept between calls.
 */
#include "gui/fenetres/RoutinesGeneralesQtEcrans.h"
#include "gui/fenetres/RoutinesGeneralesQtEcrans_p.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace RoutinesGeneralesQt
{
namespace Placement
{
namespace
{
// The screen pickers fall back to the primary index even when the layout is empty, so callers test
// their answer here before indexing.
bool IndexValide(Disposition const& disposition, int ecran)
{
    return ecran >= 0 && ecran < disposition.ecrans.size();
}

double Distance(QPoint const& a, QPoint const& b)
{
    return std::hypot(double(a.x() - b.x()), double(a.y() - b.y()));
}

// The screen that holds the point, else the primary one (as Qt's desktop widget numbers it).
int EcranSousLePoint(Disposition const& disposition, QPoint const& point)
{
    // When geometries overlap, as with mirrored screens, the lowest index wins.
    for (int i = 0; i < disposition.ecrans.size(); ++i)
    {
        if (disposition.ecrans[i].geometrie.contains(point))
            return i;
    }
    return disposition.primaire;
}
} // namespace

Disposition DispositionCourante()
{
    Disposition disposition;
    const QList<QScreen*> ecrans = QGuiApplication::screens();
    for (QScreen* ecran : ecrans)
        disposition.ecrans.append({ecran->geometry(), ecran->availableGeometry()});
    // indexOf gives -1 when the primary screen is not in the list; it becomes 0, which IndexValide
    // still rejects if the list is empty.
    disposition.primaire = std::max(0, ecrans.indexOf(QGuiApplication::primaryScreen()));
    return disposition;
}

int AppliqueBiaisVersLeHaut(int y, int hauteurReference)
{
    // With y 400 and height 1000 the sum is 185.7, giving 185; with y 100 it is -114.3, giving
    // -114.
    return static_cast<int>(y + hauteurReference * (-3.0 / 14.0));
}

QRect CentreDansZone(QRect const& rect, QRect const& zone, bool versLeHaut)
{
    // An 800x600 rectangle in a 1920x1040 area at the origin lands at (560, 220).
    int haut = zone.top() + zone.height() / 2 - rect.height() / 2;
    if (versLeHaut)
        haut = AppliqueBiaisVersLeHaut(haut, zone.height());
    QRect centre = rect;
    centre.moveTo(zone.left() + zone.width() / 2 - rect.width() / 2, haut);
    return centre;
}

QPoint CentreSurParent(QPoint const& origineParent, QSize const& cadreParent, QSize const& taille,
                       bool versLeHaut)
{
    // The lift is taken from the parent's height, not the screen's. A 400x300 window on a 1000x800
    // parent at (100, 50) goes to (400, 300), or (400, 128) when lifted. Nothing here keeps the
    // result on a screen.
    int y = origineParent.y() + cadreParent.height() / 2 - taille.height() / 2;
    if (versLeHaut)
        y = AppliqueBiaisVersLeHaut(y, cadreParent.height());
    return QPoint(origineParent.x() + cadreParent.width() / 2 - taille.width() / 2, y);
}

int EcranLePlusProche(Disposition const& disposition, QPoint const& point)
{
    int reponse = disposition.primaire;
    // The primary's distance is the starting mark and only a strictly smaller one replaces it,
    // which is how ties stay with the primary. If the primary index is invalid, the mark stays at
    // -1, no distance can beat it, and that index is returned unless a screen contains the point.
    double meilleure = -1;
    if (IndexValide(disposition, disposition.primaire))
        meilleure = Distance(point, disposition.ecrans[disposition.primaire].geometrie.center());
    for (int i = 0; i < disposition.ecrans.size(); ++i)
    {
        const QRect& geometrie = disposition.ecrans[i].geometrie;
        if (geometrie.contains(point))
            return i;
        const double distance = Distance(point, geometrie.center());
        if (distance < meilleure)
        {
            reponse = i;
            meilleure = distance;
        }
    }
    return reponse;
}

QRect AjusteDansZone(QRect const& rect, QRect const& zone, bool marge, bool forcer, bool retrecir,
                     int hauteurTitre)
{
    const int m = marge ? 5 : 0;
    int margeHorizontale = 2 * m;
    int margeVerticale = 2 * m + hauteurTitre;
    QRect r = rect;
    // Without `forcer`, a rectangle whose top middle is inside stays put even if its sides or
    // bottom stick out.
    if (forcer || !zone.contains(QPoint(r.left() + r.width() / 2, r.top())))
    {
        // First left or up, never the other way. With the margin, an area ending at x 1919 and a
        // right edge at 2299 give 1914 - 2299, a shift of -385.
        r.translate(std::min(0, (zone.right() - m) - r.right()),
                    std::min(0, (zone.bottom() - m) - r.bottom()));
        // Then back right or down: when the rectangle is larger than the area, its left and top
        // edges are the ones kept inside.
        r.translate(-std::min(0, r.left() - zone.left() - m), -std::min(0, r.top() - zone.top() - m));
        // A rectangle that went through the shift keeps one more margin when shrunk: 15 pixels
        // plus the title bar vertically, against 10 plus the title bar otherwise.
        margeHorizontale += m;
        margeVerticale += m;
    }
    if (retrecir)
    {
        // setHeight and setWidth keep the top-left corner, so shrinking does not undo the shift.
        if (r.height() + margeVerticale > zone.height())
            r.setHeight(zone.height() - margeVerticale);
        if (r.width() + margeHorizontale > zone.width())
            r.setWidth(zone.width() - margeHorizontale);
    }
    return r;
}

int EcranDeLaFenetre(Disposition const& disposition, QRect const& rect)
{
    int reponse = disposition.primaire;
    qint64 meilleure = 0;
    for (int i = 0; i < disposition.ecrans.size(); ++i)
    {
        const QRect commun = disposition.ecrans[i].geometrie.intersected(rect);
        // Widened to 64 bits before multiplying, so a large overlap cannot overflow an int.
        const qint64 aire = commun.isEmpty() ? 0 : qint64(commun.width()) * commun.height();
        // Strictly larger, so between equal overlaps the lower index wins, whether or not it is
        // the primary.
        if (aire > meilleure)
        {
            reponse = i;
            meilleure = aire;
        }
    }
    return reponse;
}

int HauteurMaxDansZone(QRect const& rect, QRect const& zone, bool marge)
{
    const int m = marge ? 5 : 0;
    const int g = (zone.top() - rect.top()) + (zone.bottom() - rect.bottom()) - 2 * m;
    return g < 0 ? rect.bottom() + g : rect.height();
}
} // namespace Placement

namespace
{
// The widget's place with the size of its frame.
QRect RectangleDuWidget(QWidget const& widget)
{
    // For a window, pos() and move() both refer to the frame's corner, so the frame's size is
    // paired with it rather than the client area's.
    return QRect(widget.pos(), widget.frameGeometry().size());
}

void DeplaceSiChange(QWidget& widget, QRect const& avant, QRect const& apres)
{
    // Sizes are compared too, so callers pass two rectangles of equal size to have only a change
    // of place trigger the move.
    if (apres != avant)
        widget.move(apres.topLeft());
}
} // namespace

void CentreDansEcranActif(QRect& rect, bool versLeHaut)
{
    const Placement::Disposition disposition = Placement::DispositionCourante();
    const int ecran = Placement::EcranSousLePoint(disposition, QCursor::pos());
    if (!Placement::IndexValide(disposition, ecran))
        return;
    rect = Placement::CentreDansZone(rect, disposition.ecrans[ecran].disponible, versLeHaut);
}

void CentreDansEcranActif(QWidget& widget, bool versLeHaut)
{
    const QRect avant = RectangleDuWidget(widget);
    QRect rect = avant;
    CentreDansEcranActif(rect, versLeHaut);
    DeplaceSiChange(widget, avant, rect);
}

int EcranLePlusProche(QPoint const& point)
{
    return Placement::EcranLePlusProche(Placement::DispositionCourante(), point);
}

void AjusteDansEcran(QRect& rect, bool marge, bool forcer, bool retrecir)
{
    const Placement::Disposition disposition = Placement::DispositionCourante();
    // The screen comes from the rectangle's centre, whereas the test for shifting looks at its top
    // middle. Without any screen the rectangle is left unchanged.
    const int ecran = Placement::EcranLePlusProche(disposition, rect.center());
    if (!Placement::IndexValide(disposition, ecran))
        return;
    const int hauteurTitre = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    rect = Placement::AjusteDansZone(rect, disposition.ecrans[ecran].disponible, marge, forcer, retrecir,
                                     hauteurTitre);
}

void AjusteDansEcran(QWidget& widget, bool marge, bool forcer, bool retrecir)
{
    const QRect avant = RectangleDuWidget(widget);
    QRect rect = avant;
    AjusteDansEcran(rect, marge, forcer, retrecir);
    // Only the place is taken over; a shrunk size is left to the caller.
    rect.setSize(avant.size());
    DeplaceSiChange(widget, avant, rect);
}

QSize DonneResolutionEcran(int ecran)
{
    const QList<QScreen*> ecrans = QGuiApplication::screens();
    if (ecran < 0 || ecran >= ecrans.size())
        return QSize(-1, -1);
    return ecrans[ecran]->size();
}

double DonneScalingFactorQt(int ecran)
{
    const QList<QScreen*> ecrans = QGuiApplication::screens();
    if (ecran < 0 || ecran >= ecrans.size())
        return 1.0;
    return ecrans[ecran]->devicePixelRatio();
}

int TrouveHauteurMaxSelonPositionDansEcran(QRect rect, bool marge)
{
    const Placement::Disposition disposition = Placement::DispositionCourante();
    // Chosen by largest overlap, not by nearest centre as in AjusteDansEcran; without any screen
    // the rectangle's own height is returned.
    const int ecran = Placement::EcranDeLaFenetre(disposition, rect);
    if (!Placement::IndexValide(disposition, ecran))
        return rect.height();
    return Placement::HauteurMaxDansZone(rect, disposition.ecrans[ecran].disponible, marge);
}
} // namespace RoutinesGeneralesQt
