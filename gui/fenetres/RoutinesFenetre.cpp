/*
 * Positions, raises, minimises and identifies windows, working on Qt widgets and turning to X11 to
 * activate a window by handle or to find the focused one. The raising functions come in two forms,
 * for a widget and for a native handle; a null widget or a handle of 0 is ignored. Several
 * functions at the end do no window work and give a fixed answer.
 */
#include "gui/fenetres/RoutinesFenetre.h"

#include "core/journal/BoiteNoire.h"
#include "gui/fenetres/RoutinesGeneralesGuiLinuxX11.h"
#include "gui/fenetres/RoutinesGeneralesQtEcrans.h"
#include "gui/fenetres/RoutinesGeneralesQtEcrans_p.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>

namespace RoutinesFenetre
{
namespace
{
// Native handles are X11 window ids only on the xcb platform; elsewhere (offscreen) they are
// Qt's own counters, which must never reach an X server.
bool HandlesSontX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}
} // namespace

void CentrageWidgetDansParentOuEcran(QWidget* widget, bool versLeHaut)
{
    if (!widget)
        return;
    QWidget* parent = qobject_cast<QWidget*>(widget->parent());
    if (!parent)
    {
        RoutinesGeneralesQt::CentreDansEcranActif(*widget, versLeHaut);
        return;
    }
    // mapToGlobal gives screen coordinates even when the parent is itself a child widget. The size
    // hint is used because the widget may not have its final size before it is shown.
    const QPoint coin = RoutinesGeneralesQt::Placement::CentreSurParent(
        parent->mapToGlobal(QPoint(0, 0)), parent->frameGeometry().size(), widget->sizeHint(), versLeHaut);
    widget->move(coin);
    // Follows the move, because centring on a parent near a screen edge can put the widget partly
    // outside.
    RoutinesGeneralesQt::AjusteDansEcran(*widget, false, false, false);
}

void MetsFenetreEnAvantPlanEtActive(QWidget* widget)
{
    if (!widget)
        return;
    // Shown first: a hidden window can be neither raised nor activated.
    widget->show();
    widget->raise();
    widget->activateWindow();
    // winId() creates the native window if there is none yet; the cast selects the overload for
    // handles.
    if (HandlesSontX11())
        MetsFenetreEnAvantPlanEtActive(static_cast<unsigned long long>(widget->winId()));
}

void MetsFenetreEnAvantPlanEtActive(unsigned long long handle)
{
    if (handle == 0)
        return;
    // The platform is not tested here, so a non-zero handle must be an X11 window id.
    RoutinesGeneralesGuiLinux::X11::SouleveFenetre(static_cast<unsigned long>(handle), true);
}

void MetsFenetreEnAvantPlan(QWidget* widget)
{
    if (!widget)
        return;
    // raise alone would leave a minimised window minimised.
    if (widget->isMinimized())
        widget->showNormal();
    widget->raise();
}

void MetsFenetreEnAvantPlan(unsigned long long handle)
{
    // internalWinId: asking winId() of every widget would make each one native.
    if (handle == 0)
        return;
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget* widget : widgets)
    {
        // internalWinId is 0 for a widget without a native window, so a handle of 0 would match
        // the first such widget; the early return above prevents that.
        if (static_cast<unsigned long long>(widget->internalWinId()) == handle)
        {
            MetsFenetreEnAvantPlan(widget);
            return;
        }
    }
}

void MinimiserFenetre(QWidget* widget)
{
    if (widget)
        widget->showMinimized();
}

unsigned long long DonneHandleFenetre(QWidget* widget)
{
    // Asking has a side effect: winId() makes the widget native if it was not.
    return widget ? static_cast<unsigned long long>(widget->winId()) : 0;
}

void DonneTexteurCourant(unsigned long long&)
{
    if (JournalAbs* journal = PreteBoiteNoire())
        journal->AjouteEntree(UniChaine(QStringLiteral("PaletteCtrlQt::DonneTexteurCourant()")), true, true);
}

void DonneFenetreAvantPlan(unsigned long long& handle)
{
    unsigned long focus = 0;
    // None (0) and PointerRoot (1) name no window.
    if (!RoutinesGeneralesGuiLinux::X11::TrouveFenetreEnAvantPlan(focus) || focus <= 1)
    {
        handle = 0;
        return;
    }
    // The handle is taken from the information on the focus window, so it need not equal the focus
    // id itself.
    handle = RoutinesGeneralesGuiLinux::X11::DonneInfoFenetre(focus).fenetre;
}

void SingletonApplicationDetruitFenetre(UniChaine const&) {}

bool SingletonApplicationCreeFenetre(UniChaine const&, UniChaine const&)
{
    return false;
}

bool SingletonApplicationFenetreExiste(UniChaine const&, unsigned long long& handle)
{
    // Cleared so that the caller does not go on with an old handle.
    handle = 0;
    return false;
}

bool TrouveSecondeFenActive(unsigned long long*, QSet<unsigned long long> const&, int)
{
    return false;
}

unsigned long long DonneControleEnFocusClavier(unsigned long long)
{
    return 0;
}

bool FenetreEstGelee(unsigned long long)
{
    return false;
}
} // namespace RoutinesFenetre
