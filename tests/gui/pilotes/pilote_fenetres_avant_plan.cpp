// Under a real window manager (the DISPLAY of the environment, platform xcb): two windows, the
// second one in front; brings the first to the front, once through the widget form and once
// through the native-handle form, and checks through Xlib that its frame lies above the other's
// and that it has the input focus. Prints "ok" or what went wrong; exit status 0 only for "ok".

#include "gui/fenetres/RoutinesFenetre.h"
#include "gui/fenetres/RoutinesGeneralesGuiLinuxX11.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>

#include <X11/Xlib.h>

#include <cstdio>
#include <functional>
#include <vector>

namespace
{
bool Attends(const std::function<bool()>& condition)
{
    QElapsedTimer minuterie;
    minuterie.start();
    while (!condition())
    {
        if (minuterie.elapsed() > 20000)
            return false;
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    return true;
}

// The top-level ancestor (the manager's frame) of a window.
Window Cadre(Display* connexion, Window fenetre)
{
    for (;;)
    {
        Window racine = 0;
        Window parent = 0;
        Window* enfants = nullptr;
        unsigned int nombre = 0;
        if (!XQueryTree(connexion, fenetre, &racine, &parent, &enfants, &nombre))
            return 0;
        if (enfants)
            XFree(enfants);
        if (parent == racine || parent == 0)
            return fenetre;
        fenetre = parent;
    }
}

// `haut`'s frame lies above `bas`'s frame and `haut` has the focus.
bool EnAvant(Window haut, Window bas)
{
    Display* connexion = XOpenDisplay(nullptr);
    if (!connexion)
        return false;
    const Window cadreHaut = Cadre(connexion, haut);
    const Window cadreBas = Cadre(connexion, bas);
    Window racine = 0;
    Window parent = 0;
    Window* enfants = nullptr;
    unsigned int nombre = 0;
    int rangHaut = -1;
    int rangBas = -1;
    if (XQueryTree(connexion, DefaultRootWindow(connexion), &racine, &parent, &enfants, &nombre))
    {
        for (unsigned int i = 0; i < nombre; ++i)
        {
            if (enfants[i] == cadreHaut)
                rangHaut = int(i);
            if (enfants[i] == cadreBas)
                rangBas = int(i);
        }
    }
    if (enfants)
        XFree(enfants);
    Window focus = 0;
    int retour = 0;
    XGetInputFocus(connexion, &focus, &retour);
    XCloseDisplay(connexion);
    return rangHaut > rangBas && rangBas >= 0 && focus == haut;
}
} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget premiere;
    premiere.setWindowTitle(QStringLiteral("Première fenêtre"));
    premiere.setGeometry(50, 50, 300, 200);
    premiere.show();
    QWidget seconde;
    seconde.setWindowTitle(QStringLiteral("Seconde fenêtre"));
    seconde.setGeometry(100, 100, 300, 200);
    seconde.show();
    const Window idPremiere = premiere.winId();
    const Window idSeconde = seconde.winId();
    using RoutinesGeneralesGuiLinux::X11::FenetreExiste;
    if (!Attends([&] { return FenetreExiste(idPremiere) && FenetreExiste(idSeconde); }))
    {
        std::printf("the windows never got WM_STATE\n");
        return 1;
    }

    RoutinesFenetre::MetsFenetreEnAvantPlanEtActive(&seconde);
    if (!Attends([&] { return EnAvant(idSeconde, idPremiere); }))
    {
        std::printf("widget form: the second window is not in front\n");
        return 1;
    }
    RoutinesFenetre::MetsFenetreEnAvantPlanEtActive(&premiere);
    if (!Attends([&] { return EnAvant(idPremiere, idSeconde); }))
    {
        std::printf("widget form: the first window is not in front\n");
        return 1;
    }
    // The handle form alone: only the X11 routines act.
    RoutinesFenetre::MetsFenetreEnAvantPlanEtActive(static_cast<unsigned long long>(idSeconde));
    if (!Attends([&] { return EnAvant(idSeconde, idPremiere); }))
    {
        std::printf("handle form: the second window is not in front\n");
        return 1;
    }
    std::printf("ok\n");
    return 0;
}
