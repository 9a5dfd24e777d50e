#pragma once

// A text with its own formatting runs. Drawing one is a facility of other platforms: on Linux it
// carries nothing and RoutinesGeneralesQt::DessineUniChaineFormatee draws nothing.
class UniChaineFormatee
{
};
