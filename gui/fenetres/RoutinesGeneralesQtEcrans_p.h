#pragma once

// The placement arithmetic over a given screen layout, free of Qt's screens, so that layouts of
// several screens can be tested in a process that has one.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QVector>

namespace RoutinesGeneralesQt
{
namespace Placement
{
struct Ecran
{
    QRect geometrie;  // the whole screen
    QRect disponible; // without the panels
};

struct Disposition
{
    QVector<Ecran> ecrans;
    int primaire = 0;
};

// The layout of Qt's screens now.
Disposition DispositionCourante();

// The vertical position `y` lifted by 3/14 of `hauteurReference`, truncated toward zero.
int AppliqueBiaisVersLeHaut(int y, int hauteurReference);
// `rect` moved to the centre of `zone`, keeping its size.
QRect CentreDansZone(QRect const& rect, QRect const& zone, bool versLeHaut);
// The top-left corner that centres a window of size `taille` on a parent whose origin is
// `origineParent` (global) and whose frame has the size `cadreParent`.
QPoint CentreSurParent(QPoint const& origineParent, QSize const& cadreParent, QSize const& taille,
                       bool versLeHaut);
int EcranLePlusProche(Disposition const& disposition, QPoint const& point);
// AjusteDansEcran inside the available area `zone`; `hauteurTitre` is the style's title bar.
QRect AjusteDansZone(QRect const& rect, QRect const& zone, bool marge, bool forcer, bool retrecir,
                     int hauteurTitre);
// The screen a top-level window of that geometry is put on: the one its frame overlaps most,
// the primary when it overlaps none.
int EcranDeLaFenetre(Disposition const& disposition, QRect const& rect);
int HauteurMaxDansZone(QRect const& rect, QRect const& zone, bool marge);
} // namespace Placement
} // namespace RoutinesGeneralesQt
