// The font modulator on a screen whose dpi the test fixed with QT_FONT_DPI. Argument: the
// modulator as the settings give it ("-1": computed from the screen), or none to leave it alone.
// Prints one "key=value" line per measure.
#include "gui/style/ModulateurFont.h"

#include <QApplication>
#include <QFontInfo>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace
{
void Ecris(char const* cle, double valeur)
{
    // %g drops trailing zeros, so a size of 16 prints as "16" and one of 10.5 as "10.5".
    std::printf("%s=%g\n", cle, valeur);
}
} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    using RoutinesGeneralesQt::ModulateurFont;
    // The setting goes into the shared instance before the first measure, since every later line
    // is printed under it.
    if (argc > 1)
        ModulateurFont::Instance()->modulateur = std::strtod(argv[1], nullptr);
    Ecris("modulateur", ModulateurFont::Instance()->modulateur);
    Ecris("calcule", ModulateurFont::DonneModulateurCalculee());

    QFont douze(QStringLiteral("DejaVu Sans"));
    douze.setPointSize(12);
    Ecris("qt12", QFontInfo(douze).pixelSize());
    Ecris("pixels12", ModulateurFont::DonneFontPointVersPixels(12, douze).pixelSize());
    Ecris("famille12",
          ModulateurFont::DonneFontPointVersPixels(12, QStringLiteral("DejaVu Sans")).pixelSize());
    // The same font is measured with the flag on, then off, so the two lines show what the flag
    // alone changes.
    Ecris("pixelsize12", ModulateurFont::DonnePixelSizeDeFont(douze, true));
    Ecris("pixelsize12sans", ModulateurFont::DonnePixelSizeDeFont(douze, false));
    Ecris("diff2", ModulateurFont::DonneFontPointVersPixelsAvecDiff(douze, 2).pixelSize());

    QFont demi(douze);
    // The fractional setter is needed here: setPointSize takes an int and would lose the half
    // point.
    demi.setPointSizeF(10.5);
    Ecris("points10_5", ModulateurFont::DonnePointSizeFDeFont(demi, true));

    QFont seize(douze);
    // A font sized in pixels reports a point size of -1 in Qt, so the two lines below need a size
    // worked out from the pixels.
    seize.setPixelSize(16);
    Ecris("points16px", ModulateurFont::DonnePointSizeFDeFont(seize, true));
    Ecris("points16pxsans", ModulateurFont::DonnePointSizeFDeFont(seize, false));

    QWidget widget;
    widget.setFont(douze);
    // 12 points are 16 pixels at 96 dpi, so a change of -20 is larger than the whole starting
    // size: this is the lower limit case.
    RoutinesGeneralesQt::AjusteTaillePoliceWidget(&widget, -20);
    Ecris("ajusteMoins20", widget.font().pixelSize());
    // The font is set again so that the next change starts from 12 points and not from the result
    // of the previous one.
    widget.setFont(douze);
    RoutinesGeneralesQt::AjusteTaillePoliceWidget(&widget, 2);
    Ecris("ajustePlus2", widget.font().pixelSize());
    RoutinesGeneralesQt::MetsTaillePoliceWidget(&widget, 12);
    Ecris("mets12", widget.font().pixelSize());

    QFont un(douze);
    un.setPointSize(1);
    Ecris("qt1", QFontInfo(un).pixelSize());
    return 0;
}
