#pragma once

// The process-wide font modulator and the font setters built on it. Point sizes become pixel sizes
// divided by the modulator, so that with the modulator equal to the screen's logical dpi / 96 a
// 12-point text gets 16 pixels on any screen.

#include <QFont>
#include <QString>

class QWidget;

namespace RoutinesGeneralesQt
{

class ModulateurFont
{
public:
    // The singleton, created with 1.0; a factor of exactly -1.0 stored by somebody is replaced by
    // DonneModulateurCalculee() here.
    static ModulateurFont* Instance();
    // The primary screen's logical horizontal dpi / 96; 1.0 without a screen.
    static double DonneModulateurCalculee();

    // The font's size in points: its integer point size, or for a font sized in pixels the point
    // size Qt matches for trunc(f x pixel size), f the modulator (with the flag) or 1.0.
    static double DonnePointSizeFDeFont(QFont const& font, bool avecModulateur);
    // trunc(f x the pixel size Qt matches for the font).
    static int DonnePixelSizeDeFont(QFont const& font, bool avecModulateur);
    static int DonnePixelSizeDeFontSansMod(QFont const& font);
    // A copy of the font sized trunc(p / modulator) pixels (at least 1), p the pixel size Qt
    // matches for `points`.
    static QFont DonneFontPointVersPixels(double points, QFont const& font);
    static QFont DonneFontPointVersPixels(double points, QString const& famille);
    static QFont DonneFontPointVersPixelsAvecDiff(QFont const& font, double difference);

    // The modulator as the sizes use it: 1.0 when it is not a positive finite number, so that a
    // broken setting never makes a size out of an infinite or undefined value.
    static double DonneFacteurUtilisable();
    // trunc(valeur) as an int, saturated at the int range (NaN gives 0).
    static int Tronque(double valeur);

    // Written directly by the start-up.
    double modulateur = 1.0;

private:
    ModulateurFont() = default;
    static ModulateurFont* singletonModulateur;
};

// The widget's font resized by `difference` points (at least 1 point).
void AjusteTaillePoliceWidget(QWidget* widget, int difference);
// The widget's font at `points` points.
void MetsTaillePoliceWidget(QWidget* widget, unsigned int points);
// The font on every descendant widget (depth-first), then on the widget itself.
void AjusterFontRecursivement(QFont const& font, QWidget* widget);
// Always 1.0: the scale is Qt's.
double DonneRatioDPI(int ignore);

} // namespace RoutinesGeneralesQt
