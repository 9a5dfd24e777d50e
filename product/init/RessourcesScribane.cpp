/*
 * Makes the library's embedded resources visible to Qt; Q_INIT_RESOURCE must be used outside any
 * namespace.
 */
#include "product/init/RessourcesScribane.h"

#include <QtGlobal>

void InitRessourcesLibOutilsScribane()
{
    Q_INIT_RESOURCE(ressourcesLibOutilsScribane);
}
