#pragma once

// The product drivers print one "name=value" line per routine; the tests read them back by name.

#include <QByteArray>
#include <QString>

#include <map>

using Sorties = std::map<QString, QString>;

inline Sorties Lis(const QByteArray& sortie)
{
    Sorties valeurs;
    for (const QByteArray& ligne : sortie.split('\n'))
    {
        const int egal = ligne.indexOf('=');
        if (egal > 0)
            valeurs[QString::fromUtf8(ligne.left(egal))] = QString::fromUtf8(ligne.mid(egal + 1));
    }
    return valeurs;
}
