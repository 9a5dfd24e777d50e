#include "gui/style/DStyleProxyPourCtrl.h"

#include "gui/style/ModulateurFont.h"

#include <QApplication>
#include <QStyleFactory>
#include <QWidget>

namespace
{
// A new style of the application style's kind, for the proxy to own; null (the proxy then makes
// its own default base) when the factory knows no such style.
QStyle* CreeStyleDeBase()
{
    QStyle const* application = QApplication::style();
    if (!application)
        return nullptr;
    return QStyleFactory::create(application->objectName());
}
} // namespace

DStyleProxyPourCtrl::DStyleProxyPourCtrl(QWidget* controle) : QProxyStyle(CreeStyleDeBase())
{
    if (controle)
        setParent(controle);
}

DStyleProxyPourCtrl::~DStyleProxyPourCtrl() = default;

int DStyleProxyPourCtrl::pixelMetric(PixelMetric metrique, QStyleOption const* option,
                                     QWidget const* widget) const
{
    int const valeur = QProxyStyle::pixelMetric(metrique, option, widget);
    switch (metrique)
    {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
    case PM_CheckBoxLabelSpacing:
    case PM_RadioButtonLabelSpacing:
        return RoutinesGeneralesQt::ModulateurFont::Tronque(
            valeur / RoutinesGeneralesQt::ModulateurFont::DonneFacteurUtilisable());
    default:
        return valeur;
    }
}
