#pragma once

// Registers the core library's resource bundle (its catalogs and Qt's French translations).
// A static library drops the bundle's own static registration when nothing references it, so
// the library's set-up calls this; a second registration changes nothing.
void InitRessourcesLibOutilsNoyau();
