#include "gui/style/ModulateurFont.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace RoutinesGeneralesQt
{

ModulateurFont* ModulateurFont::singletonModulateur = nullptr;

namespace
{
double Facteur(bool avecModulateur)
{
    return avecModulateur ? ModulateurFont::Instance()->modulateur : 1.0;
}
} // namespace

ModulateurFont* ModulateurFont::Instance()
{
    if (!singletonModulateur)
        singletonModulateur = new ModulateurFont;
    if (singletonModulateur->modulateur == -1.0)
        singletonModulateur->modulateur = DonneModulateurCalculee();
    return singletonModulateur;
}

double ModulateurFont::DonneModulateurCalculee()
{
    QScreen const* ecran = QGuiApplication::primaryScreen();
    if (!ecran)
        return 1.0;
    return ecran->logicalDotsPerInchX() / 96.0;
}

double ModulateurFont::DonnePointSizeFDeFont(QFont const& font, bool avecModulateur)
{
    if (font.pointSize() != -1)
        return font.pointSize();
    QFont copie(font);
    copie.setPixelSize(static_cast<int>(std::trunc(Facteur(avecModulateur) * font.pixelSize())));
    return QFontInfo(copie).pointSizeF();
}

int ModulateurFont::DonnePixelSizeDeFont(QFont const& font, bool avecModulateur)
{
    return static_cast<int>(std::trunc(Facteur(avecModulateur) * QFontInfo(font).pixelSize()));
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
    int const taille = static_cast<int>(std::trunc(pixels / Instance()->modulateur));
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
    return DonneFontPointVersPixels(DonnePointSizeFDeFont(font, true) + difference, font);
}

void AjusteTaillePoliceWidget(QWidget* widget, int difference)
{
    if (!widget)
        return;
    QFont const actuelle = widget->font();
    int points =
        static_cast<int>(std::trunc(ModulateurFont::DonnePointSizeFDeFont(actuelle, true) + difference));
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
