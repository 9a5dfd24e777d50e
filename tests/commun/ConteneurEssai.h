#pragma once

// Wraps a control file and a data file into an update package container, as the packaging
// outside the tool does: a short shell header, the constants block, padding up to the 1 KiB
// boundary after the header's lines, then the payload.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace ConteneurEssai
{

// The container's bytes; 'position' is POS_DONNEES (payload offset from the boundary).
inline QByteArray Emballe(QByteArray const& controle, QByteArray const& donnees, int position = 0)
{
    QByteArray const charge = controle + donnees;
    QByteArray entete = "#!/bin/sh\n"
                        "# Scribane 9 update package: run Ravaudeur on this file.\n"
                        "exit 1\n"
                        "__DEBUT_CONSTANTES__\n";
    entete += "POS_DONNEES=" + QByteArray::number(position) + "\n";
    entete += "LONG_DONNEES=" + QByteArray::number(charge.size()) + "\n";
    entete += "MD5_DONNEES=00000000000000000000000000000000\n";
    // The header counts its own lines, this one and the closing marker included.
    int const lignes = entete.count('\n') + 2;
    entete += "DECALAGE=" + QByteArray::number(lignes) + "\n";
    entete += "__FIN_CONSTANTES__\n";
    int const frontiere = entete.size() + 1024 - entete.size() % 1024;
    entete.append(QByteArray(frontiere - entete.size() + position, '\0'));
    return entete + charge;
}

inline bool EcrisConteneur(QString const& chemin, QByteArray const& controle, QByteArray const& donnees)
{
    QFile fichier(chemin);
    QByteArray const octets = Emballe(controle, donnees);
    return fichier.open(QIODevice::WriteOnly) && fichier.write(octets) == octets.size();
}

} // namespace ConteneurEssai
