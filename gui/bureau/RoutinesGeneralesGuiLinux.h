#pragma once

// The desktop session rather than its windows: which desktop runs, which graphical root requester
// is installed, starting a command with administrator rights through it, a command in a terminal
// window, the main-thread test, Wayland, and the desktop's font family. Every routine reads the
// process environment anew; none keeps state. The X11 window routines are in
// gui/fenetres/RoutinesGeneralesGuiLinuxX11.h.

#include "core/texte/UniChaine.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace RoutinesGeneralesGuiLinux
{
enum eEnvironnementBureau : int32_t
{
    kBureauInconnu = 0, // a "default" session whose DESKTOP names neither KDE nor GNOME
    kBureauKde3 = 1,    // KDE, not recognised as version 4
    kBureauKde4 = 2,
    kBureauGnome = 3,
    kBureauUnity = 4,
    kBureauAutre = 5 // nothing recognised
};

enum eDemandeurRoot : int32_t
{
    kDemandeurAucun = -1,
    kDemandeurGksudo = 0,
    kDemandeurGksu = 1,
    kDemandeurGtksu = 2,
    kDemandeurGnomesu = 3,
    kDemandeurKdesu = 4,
    kDemandeurKdesudo = 5,
    kDemandeurReserve = 6, // never found by DonneDemandeurRoot
    kDemandeurBeesu = 7
};

// The calling thread is the process's main thread (its kernel thread id is the process id).
// Callable from any thread.
bool EstThreadGraphique();

eEnvironnementBureau DonneEnvironnementBureau();

// The first requester installed, in the order the desktop prefers; its full path goes to
// `chemin`, which is left as given when none is found.
eDemandeurRoot DonneDemandeurRoot(QString& chemin);

// Starts `commande` with `arguments` (each one an argument of its own, never seen by a shell)
// through the requester, after dropping cached credentials. The requester's process id; 0 when
// no requester is installed; -1 when the child cannot be created. The outcome is not awaited.
int ExecuteCommandeEnRoot(QString const& commande, QStringList const& arguments);
// The same, but the calling process becomes the requester: returns only (with 0) when no
// requester is installed; a failed exec ends the process with status 1.
int ReexecuteCommandeEnRoot(QString const& commande, QStringList const& arguments);
// A whole command line that the requester runs, given to it as one argument wrapped in double
// quotes ("-c " in front for kdesu and kdesudo). Results as the list form; with no requester
// installed nothing at all is started.
int ExecuteCommandeEnRoot(UniChaine const& ligneDeCommande);

// Runs "xterm -e <ligne>" (never under Unity). With `attendre`, true when it ended with status 0;
// otherwise true when it started.
bool ExecuteDansUneConsoleGraphique(UniChaine const& ligneDeCommande, bool attendre);

// XDG_SESSION_TYPE contains "wayland" (case-sensitive).
bool EstWayland();

// ENV_FONT_VELBOR when set (Cantarell is replaced), else the first installed family of a fixed
// list; empty when none is installed. Needs the application object.
QString DonnePoliceParDefaut();
} // namespace RoutinesGeneralesGuiLinux
