#pragma once

#include <QString>

// The tool's start-up before any application object exists: screen scale from the user's
// settings, environment snapshot, resource bundles, catalogs, interface language and the file of
// the remembered answers.
namespace InitialisationsCommunes
{

// 'graphique' is false on the console road: the screen is then neither measured (that needs a
// GUI application object, which aborts without a display) nor scaled.
void InitLePlusTotPossible(bool graphique);

// Offered to programs of the family; the tool calls none of them.
void InitApresQApp();
QString DonneEtatDPICourant();
void AvantDeQuitter();

// The user's settings file of the product, under the home folder.
QString DonneCheminReglages();

} // namespace InitialisationsCommunes

// The tool's catalog loader: fills gLocalePourScribane with the catalog of the interface language.
void InitLib();

// Registers the resource bundles of the program (core, dialog, product libraries, the tool) once.
void _VelborInterneChargerRessources();
