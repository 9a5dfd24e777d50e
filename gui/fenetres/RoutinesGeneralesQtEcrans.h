#pragma once

// The screen half of RoutinesGeneralesQt: centring on the screen under the pointer, the nearest
// screen, keeping a rectangle inside a screen's available area, and screen sizes and scales.
// Screen numbers are indexes into QGuiApplication::screens(). Main (GUI) thread only.

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace RoutinesGeneralesQt
{
// Moves the rectangle to the centre of the available area of the screen under the pointer;
// `versLeHaut` lifts it by 3/14 of that area's height.
void CentreDansEcranActif(QRect& rect, bool versLeHaut);
// The same for the widget's frame, moving the widget when the place changed.
void CentreDansEcranActif(QWidget& widget, bool versLeHaut);
// The screen that holds the point, else the one whose centre is nearest (ties: the primary).
int EcranLePlusProche(QPoint const& point);
// Shifts the rectangle into the available area of the nearest screen (`marge`: 5 pixels off the
// edges), when its top edge's middle lies outside or with `forcer`; `retrecir` also cuts its
// bottom and right edges so that it fits with the title bar.
void AjusteDansEcran(QRect& rect, bool marge, bool forcer, bool retrecir);
// The same for the widget's frame; the widget is moved, never resized.
void AjusteDansEcran(QWidget& widget, bool marge, bool forcer, bool retrecir);
// (-1, -1) for an index outside the list of screens.
QSize DonneResolutionEcran(int ecran);
// The screen's device pixel ratio; 1.0 for an index outside the list.
double DonneScalingFactorQt(int ecran);
// A height for the rectangle at its place so that it ends inside its screen's available area.
int TrouveHauteurMaxSelonPositionDansEcran(QRect rect, bool marge);
} // namespace RoutinesGeneralesQt
