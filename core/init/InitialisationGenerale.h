#pragma once

#include "core/traduction/Langues.h"

#include <functional>

// The core library's two set-up calls, in this order:
// InitLePlusTotPossible before any text is translated, InitApresQApp once the application
// object exists (or to have one created).
namespace InitialisationGenerale
{

// Fixes the interface language and runs every queued catalog loader.
void InitLePlusTotPossible(eLangue langue);
// Installs Qt's own French translations when the language is French, then runs the calls
// registered with AjouterAuxAppelsApresQApp, each once.
void InitApresQApp();
void AjouterAuxAppelsApresQApp(std::function<void()> appel);

} // namespace InitialisationGenerale
