// An alert asked for by a console program (no graphical application object): it must answer 0 and
// show nothing. Prints the answer.

#include "core/alerte/DAlerteInfo.h"
#include "gui/dialogue/DDialogue.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const DAlerteInfo info(DAlerteInfo::kDialogueQuestion, UniChaine("Continuer ?"), UniChaine(),
                           UniChaine());
    const int reponse = DAlerte(nullptr, info, DDialogue::kBoutonContinuer | DDialogue::kBoutonAnnuler,
                                DDialogue::kBoutonContinuer, DDialogue::kBoutonAnnuler);
    std::printf("%d\n", reponse);
    return 0;
}
