#pragma once

#include <QByteArray>

namespace ApplicateurPrive
{
// Where the scratch folders are made: "/var/tmp/". Tests point it at a folder of their own.
QByteArray& RacineVarTmp();
} // namespace ApplicateurPrive
