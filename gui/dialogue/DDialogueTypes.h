#pragma once

// The dialog framework's enumerations, on their own so that the answer stores, the controller and
// the message boxes can share them without including one another. DDialogue is a namespace: the
// alert entry points and the answer receiver join it in gui/dialogue/DDialogue.h.

namespace DDialogue
{

// Buttons of a dialog, one bit each; a single bit is also an answer (0: no answer available;
// a link number plus kDecalageLien: an activated link of the box text). 0x2000 and 0x20000 name
// no button.
enum eBoutons : int
{
    kBoutonOk = 0x1,
    kBoutonAnnuler = 0x2,
    kBoutonAppliquer = 0x4,
    kBoutonFermer = 0x8,
    kBoutonEnregistrer = 0x10,
    kBoutonToutEnregistrer = 0x20,
    kBoutonAide = 0x40,
    kBoutonOui = 0x80,
    kBoutonOuiPourTous = 0x100,
    kBoutonNon = 0x200,
    kBoutonNonPourTous = 0x400,
    kBoutonReessayer = 0x800,
    kBoutonIgnorer = 0x1000,
    kBoutonContinuer = 0x4000,
    kBoutonEssayer = 0x8000,
    kBoutonTexte1 = 0x10000,
    kBoutonTexte2 = 0x40000,
    kBoutonTexte3 = 0x80000,
    kBoutonTexte4 = 0x100000,
    kBoutonTexte5 = 0x200000
};

// Remembered-answer stores: the default one, and the one whose box carries the
// do-not-show-again check box.
enum eTypStockeur : int
{
    kStockeurParDefaut = 0,
    kStockeurNePlusMAviser = 1
};

} // namespace DDialogue
