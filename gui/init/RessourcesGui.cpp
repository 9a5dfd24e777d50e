/*
 * Wraps Q_INIT_RESOURCE in a global function, because the macro cannot be used inside a namespace.
 */
#include "gui/init/RessourcesGui.h"

#include <QtGlobal>

void InitRessourcesLibOutilsGui()
{
    Q_INIT_RESOURCE(ressourceLibOutilsGui);
}
