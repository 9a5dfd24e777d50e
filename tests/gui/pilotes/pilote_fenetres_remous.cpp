// Makes windows named "Remous" (with children, a process id and WM_STATE) come and go, above one
// that stays, on the display of the environment until it is killed; prints one line once the
// first ones exist.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <cstdio>
#include <vector>

int main()
{
    Display* connexion = XOpenDisplay(nullptr);
    if (!connexion)
        return 2;
    const Window racine = DefaultRootWindow(connexion);

    const Atom etat = XInternAtom(connexion, "WM_STATE", False);
    const Atom pid = XInternAtom(connexion, "_NET_WM_PID", False);
    const long valeurPid = long(getpid());
    // One window stays, under all the others, so that a search always ends on a "Remous".
    const Window stable = XCreateSimpleWindow(connexion, racine, 0, 0, 40, 30, 0, 0, 0);
    XStoreName(connexion, stable, "Remous stable");
    XMapWindow(connexion, stable);
    bool annonce = false;
    for (;;)
    {
        std::vector<Window> fenetres;
        for (int i = 0; i < 20; ++i)
        {
            const Window fenetre = XCreateSimpleWindow(connexion, racine, i, i, 40, 30, 0, 0, 0);
            XStoreName(connexion, fenetre, "Remous");
            const long valeurs[2] = {NormalState, None};
            XChangeProperty(connexion, fenetre, etat, etat, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(valeurs), 2);
            XChangeProperty(connexion, fenetre, pid, XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&valeurPid), 1);
            XCreateSimpleWindow(connexion, fenetre, 0, 0, 10, 10, 0, 0, 0);
            XMapSubwindows(connexion, fenetre);
            XMapWindow(connexion, fenetre);
            fenetres.push_back(fenetre);
        }
        XSync(connexion, False);
        if (!annonce)
        {
            std::printf("pret\n");
            std::fflush(stdout);
            annonce = true;
        }
        for (Window fenetre : fenetres)
            XDestroyWindow(connexion, fenetre);
        XSync(connexion, False);
    }
}
