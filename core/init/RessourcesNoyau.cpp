/*
 * Wraps Q_INIT_RESOURCE in a global function, because the macro cannot be used inside a namespace.
 */
#include "core/init/RessourcesNoyau.h"

#include <QtGlobal>

void InitRessourcesLibOutilsNoyau()
{
    Q_INIT_RESOURCE(ressourcesLibOutilsNoyau);
}
