#pragma once

// Registers the product library's resource bundle (the tool's two catalogs, which nothing here
// loads). A static library drops the bundle's own static registration when nothing references it,
// so the program's start-up calls this; a second registration changes nothing.
void InitRessourcesLibOutilsScribane();
