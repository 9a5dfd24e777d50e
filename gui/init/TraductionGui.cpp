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
// Queued before main. This file defines gLocalePourGUI, so every program that translates a text of
// the dialog library links it, and this initialiser with it.
bool const estAjoutayAuDomaineDeTraduction = AjouterAuDomaineDeTraduction();
} // namespace
