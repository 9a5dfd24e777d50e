#include "gui/init/TraductionGui.h"

#include "gui/init/RessourcesGui.h"

typLocaleTraduction gLocalePourGUI = nullptr;

void InitLocaleLibGui()
{
    if (gLocalePourGUI)
        return;
    InitRessourcesLibOutilsGui();
    InitLocaleAvecQRC(&gLocalePourGUI, UniChaine(":/fichiers/GUIEn.mo"), kLangueAnglais, false);
    InitLocaleAvecQRC(&gLocalePourGUI, UniChaine(":/fichiers/GUIFr.mo"), kLangueFrancais, false);
}

bool AjouterAuDomaineDeTraduction()
{
    AjouterAuxDomainesDeTraduction(&InitLocaleLibGui);
    return true;
}

namespace
{
// Both before main, in this order. This file defines gLocalePourGUI, so every program that
// translates a text of the dialog library links it, and these initialisers with it: the message
// boxes find the default icon even in a program that loads no catalog.
bool const estRessourceEnregistree = (InitRessourcesLibOutilsGui(), true);
bool const estAjoutayAuDomaineDeTraduction = AjouterAuDomaineDeTraduction();
} // namespace
