#pragma once

// The dialog library's catalog and its loader, queued with the core library's translation domains
// when the program starts.

#include "core/traduction/Traduction.h"

// Null until the catalog of the interface language is loaded; _Tr then gives the French ids.
extern typLocaleTraduction gLocalePourGUI;

// Loads the catalog of the current interface language into gLocalePourGUI, once.
void InitLocaleLibGui();
// Hands InitLocaleLibGui to the core library: run at once when its catalog is loaded, else queued.
bool AjouterAuDomaineDeTraduction();
