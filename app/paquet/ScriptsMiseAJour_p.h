#pragma once

#include <QByteArray>

namespace ScriptsMiseAJour
{
// The folder where the scripts are written and run: "/tmp". Tests point it at a folder of
// their own before the first script runs.
QByteArray& DossierScripts();
} // namespace ScriptsMiseAJour
