#pragma once

// Registers the dialog library's resource bundle (its catalogs and the default window icon).
// A static library drops the bundle's own static registration when nothing references it, so the
// library's set-up calls this; a second registration changes nothing.
void InitRessourcesLibOutilsGui();
