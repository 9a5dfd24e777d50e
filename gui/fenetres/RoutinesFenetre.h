#pragma once

// Where a window is placed and how it comes to the front. Several entries are the Linux forms of
// a cross-platform interface and answer false, 0 or nothing. Main (GUI) thread only.

#include "core/texte/UniChaine.h"

#include <QSet>

class QWidget;

namespace RoutinesFenetre
{
// Centres the widget, by its size hint, on its parent widget (kept on the screen), or, without
// one, on the screen under the pointer; `versLeHaut` lifts it above the middle.
void CentrageWidgetDansParentOuEcran(QWidget* widget, bool versLeHaut);

// Shows, raises and activates the widget through Qt, then through X11 by its native handle.
void MetsFenetreEnAvantPlanEtActive(QWidget* widget);
// Raises the X11 window and gives it the focus (when it is a managed window); 0 does nothing.
void MetsFenetreEnAvantPlanEtActive(unsigned long long handle);
// Shows a minimised widget normal, then raises it (Qt only).
void MetsFenetreEnAvantPlan(QWidget* widget);
// The same for the application's widget that already has this native window; nothing when none.
void MetsFenetreEnAvantPlan(unsigned long long handle);
void MinimiserFenetre(QWidget* widget);
unsigned long long DonneHandleFenetre(QWidget* widget);

// Only logs its call; `handle` is left untouched.
void DonneTexteurCourant(unsigned long long& handle);
// The window described for the input focus (the nearest ancestor with a process id); 0 without
// a display or a focus window.
void DonneFenetreAvantPlan(unsigned long long& handle);

void SingletonApplicationDetruitFenetre(UniChaine const& nom);
bool SingletonApplicationCreeFenetre(UniChaine const& nom, UniChaine const& nomFenetre);
bool SingletonApplicationFenetreExiste(UniChaine const& nom, unsigned long long& handle);
bool TrouveSecondeFenActive(unsigned long long* handle, QSet<unsigned long long> const& handles, int n);
unsigned long long DonneControleEnFocusClavier(unsigned long long handle);
bool FenetreEstGelee(unsigned long long handle);
} // namespace RoutinesFenetre
