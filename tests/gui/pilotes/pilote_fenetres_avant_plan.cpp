// Under a real window manager (the DISPLAY of the environment, platform xcb): two windows, the
// second one in front; brings the first to the front through the native-handle form, then the
// second one through the widget form, and checks through Xlib that its frame lies above the other's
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
#include <string>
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

// Empty when `haut`'s frame lies above `bas`'s frame and `haut` has the focus; else what is seen.
std::string Ecart(Window haut, Window bas)
{
    Display* connexion = XOpenDisplay(nullptr);
    if (!connexion)
        return "no display";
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
    if (rangHaut > rangBas && rangBas >= 0 && focus == haut)
        return std::string();
    return "frames at " + std::to_string(rangHaut) + " and " + std::to_string(rangBas) + ", focus " +
           std::to_string(focus) + " instead of " + std::to_string(haut);
}

// Waits until `haut` is in front; prints what was seen last when it never is.
bool AttendsEnAvant(Window haut, Window bas, const char* etape)
{
    std::string ecart;
    if (Attends([&] { return (ecart = Ecart(haut, bas)).empty(); }))
        return true;
    std::printf("%s: %s\n", etape, ecart.c_str());
    return false;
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

    // The manager focuses a new window: the second one, shown last, comes first.
    if (!AttendsEnAvant(idSeconde, idPremiere, "new second window"))
        return 1;
    // The handle form alone: only the X11 routines act.
    RoutinesFenetre::MetsFenetreEnAvantPlanEtActive(static_cast<unsigned long long>(idPremiere));
    if (!AttendsEnAvant(idPremiere, idSeconde, "handle form, first window"))
        return 1;
    // The widget form last: Qt's own activation request may reach the manager after the X11
    // routines have acted, which is harmless only while no later step names another window.
    RoutinesFenetre::MetsFenetreEnAvantPlanEtActive(&seconde);
    if (!AttendsEnAvant(idSeconde, idPremiere, "widget form, second window"))
        return 1;
    std::printf("ok\n");
    return 0;
}
