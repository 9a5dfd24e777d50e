/*
 * Passes an empty title to the base constructor, which makes it choose the default title and leave
 * titreParDefaut true.
 */
#include "core/alerte/DAlerteInfoAssertionQt.h"

DAlerteInfoAssertionQt::DAlerteInfoAssertionQt(eTypeDialogue type, UniChaine const& message,
                                               UniChaine const& explication)
    : DAlerteInfo(type, message, explication, UniChaine())
{
}

DAlerteInfoAssertionQt::~DAlerteInfoAssertionQt() = default;
