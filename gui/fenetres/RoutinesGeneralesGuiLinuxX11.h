#pragma once

// Window routines over Xlib, below Qt: finding a window by title or containment, its process
// id, the focus window, the managed-window test, raising a window with its ancestors and
// describing a window. Every public routine opens its own connection to the DISPLAY of the
// environment and closes it before returning; with no display each gives its empty answer. An X
// error on a window that went away in the middle of a call fails that request only.

#include "core/texte/UniChaine.h"

#include <cstdint>

// Xlib's own declaration, so that this header does not drag <X11/Xlib.h> and its macros along.
typedef struct _XDisplay Display;

namespace RoutinesGeneralesGuiLinux
{
namespace X11
{
struct InfoFenetre
{
    uint64_t fenetre = 0;
    int32_t pid = 0;  // 0 when none was found
    UniChaine nom;    // WM_NAME, empty when it has none
    UniChaine classe; // WM_CLASS as "instance:class", empty when it has none
    int32_t x = 0;    // origin in root-window coordinates
    int32_t y = 0;
    int32_t largeur = -1;
    int32_t hauteur = -1;
};

// Depth-first from `depart`, children from the top of the stacking order down: the first window
// whose WM_NAME begins with `nomVoulu` (UTF-8) or whose _NET_WM_NAME equals it. `trouvee` is
// written only on success. Uses the caller's connection.
bool ChercheFenetreNommeeRecursivement(Display* connexion, const char* nomVoulu, unsigned long depart,
                                       unsigned long& trouvee);
// `voulue` lies anywhere below `sous`. Uses the caller's connection.
bool ChercheFenetreRecursivement(Display* connexion, unsigned long voulue, unsigned long sous);

// ChercheFenetreNommeeRecursivement from the root window.
bool TrouvePremiereFenetreAvecNom(UniChaine const& nom, unsigned long& trouvee);
// The window's _NET_WM_PID; -1 when it cannot be read.
int TrouvePidPourFenetre(unsigned long fenetre);
// The focus window as the server gives it (None and PointerRoot included); false, `fenetre`
// untouched, when no display can be opened.
bool TrouveFenetreActive(unsigned long& fenetre);
bool TrouveFenetreEnAvantPlan(unsigned long& fenetre);
// The window lies below the root window and carries WM_STATE (a window the manager handles).
bool FenetreExiste(unsigned long fenetre);
// Nothing to do on this platform; always true.
bool ReordonneFenetres(unsigned long* fenetres, int nombre);
// For a window that FenetreExiste accepts: raises it and each ancestor up to its top-level
// window, in that order, then, with `activer`, gives it the input focus.
void SouleveFenetre(unsigned long fenetre, bool activer);
// The nearest window from `fenetre` up (the root excluded) that has a process id; `fenetre`
// itself with pid 0 when none has. Width and height -1 when no display can be opened.
InfoFenetre DonneInfoFenetre(unsigned long long fenetre);
} // namespace X11
} // namespace RoutinesGeneralesGuiLinux
