/*
 * Converts font sizes between points and pixels, with one process-wide factor read through a
 * lazily created singleton. Setting a size divides the pixels Qt finds by the factor, and reading
 * a pixel-sized font back in points multiplies by it, so the two directions must use the same
 * factor. The widget functions read a widget's font, convert it and set the result.
 */
#include "gui/style/ModulateurFont.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>
#include <limits>

namespace RoutinesGeneralesQt
{

ModulateurFont* ModulateurFont::singletonModulateur = nullptr;

namespace
{
double Facteur(bool avecModulateur)
{
    return avecModulateur ? ModulateurFont::DonneFacteurUtilisable() : 1.0;
}
} // namespace

ModulateurFont* ModulateurFont::Instance()
{
    if (!singletonModulateur)
        singletonModulateur = new ModulateurFont;
    // Tested on each call, so storing -1.0 at any time has the factor computed again at the next
    // use.
    if (singletonModulateur->modulateur == -1.0)
        singletonModulateur->modulateur = DonneModulateurCalculee();
    return singletonModulateur;
}

double ModulateurFont::DonneModulateurCalculee()
{
    QScreen const* ecran = QGuiApplication::primaryScreen();
    if (!ecran)
        return 1.0;
    // A screen of 144 dpi gives 1.5.
    return ecran->logicalDotsPerInchX() / 96.0;
}

double ModulateurFont::DonneFacteurUtilisable()
{
    double const modulateur = Instance()->modulateur;
    // NaN fails the first comparison and infinity the second, so the divisions that use this
    // factor never meet 0.
    return modulateur > 0.0 && std::isfinite(modulateur) ? modulateur : 1.0;
}

int ModulateurFont::Tronque(double valeur)
{
    // Converting a double outside the int range is undefined in C++, so these cases are settled
    // before the cast. Inside the range, -2.7 gives -2.
    if (std::isnan(valeur))
        return 0;
    if (valeur >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (valeur <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(std::trunc(valeur));
}

double ModulateurFont::DonnePointSizeFDeFont(QFont const& font, bool avecModulateur)
{
    // Qt answers -1 for a font sized in pixels, which has to be converted below.
    if (font.pointSize() != -1)
        return font.pointSize();
    QFont copie(font);
    // Undoes the division made when the size was set: with a factor of 1.5, 24 pixels were stored
    // as 16, and 16 x 1.5 gives 24 again.
    copie.setPixelSize(Tronque(Facteur(avecModulateur) * font.pixelSize()));
    return QFontInfo(copie).pointSizeF();
}

int ModulateurFont::DonnePixelSizeDeFont(QFont const& font, bool avecModulateur)
{
    return Tronque(Facteur(avecModulateur) * QFontInfo(font).pixelSize());
}

int ModulateurFont::DonnePixelSizeDeFontSansMod(QFont const& font)
{
    return DonnePixelSizeDeFont(font, true);
}

QFont ModulateurFont::DonneFontPointVersPixels(double points, QFont const& font)
{
    QFont essai(font);
    essai.setPointSizeF(points);
    int const pixels = QFontInfo(essai).pixelSize();
    // Qt refuses a pixel size below 1 and would leave the copy at its old size: a tiny size on a
    // large modulator gets the smallest font instead.
    int const taille = Tronque(pixels / DonneFacteurUtilisable());
    QFont resultat(font);
    resultat.setPixelSize(taille < 1 ? 1 : taille);
    return resultat;
}

QFont ModulateurFont::DonneFontPointVersPixels(double points, QString const& famille)
{
    return DonneFontPointVersPixels(points, QFont(famille));
}

QFont ModulateurFont::DonneFontPointVersPixelsAvecDiff(QFont const& font, double difference)
{
    // Goes through points so that the difference means the same at any factor.
    return DonneFontPointVersPixels(DonnePointSizeFDeFont(font, true) + difference, font);
}

void AjusteTaillePoliceWidget(QWidget* widget, int difference)
{
    if (!widget)
        return;
    QFont const actuelle = widget->font();
    // Truncated to whole points, then held at 1 or more because Qt refuses a point size of 0 or
    // less.
    int points = ModulateurFont::Tronque(ModulateurFont::DonnePointSizeFDeFont(actuelle, true) + difference);
    if (points < 1)
        points = 1;
    widget->setFont(ModulateurFont::DonneFontPointVersPixels(points, actuelle));
}

void MetsTaillePoliceWidget(QWidget* widget, unsigned int points)
{
    if (!widget)
        return;
    widget->setFont(ModulateurFont::DonneFontPointVersPixels(points, widget->font()));
}

void AjusterFontRecursivement(QFont const& font, QWidget* widget)
{
    if (!widget)
        return;
    for (QObject* enfant : widget->children())
    {
        // Children can also be layouts or other objects that are no widgets; the cast gives null
        // for them.
        if (QWidget* sousWidget = qobject_cast<QWidget*>(enfant))
            AjusterFontRecursivement(font, sousWidget);
    }
    widget->setFont(font);
}

double DonneRatioDPI(int)
{
    return 1.0;
}

} // namespace RoutinesGeneralesQt
