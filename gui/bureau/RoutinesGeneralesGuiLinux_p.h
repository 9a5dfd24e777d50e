#pragma once

// The parts of the elevation routines that do not depend on what is installed, so that every
// requester can be exercised: the order of the requesters, the credential reset of each, the
// argument of the line form, and the launchers with a requester given by the caller.

#include "gui/bureau/RoutinesGeneralesGuiLinux.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace RoutinesGeneralesGuiLinux
{
namespace Interne
{
// The command name of a requester ("gksudo"...); null for kDemandeurReserve and kDemandeurAucun.
const char* NomDemandeur(eDemandeurRoot code);

// The requesters tried for a desktop, first preferred first.
QList<eDemandeurRoot> OrdreDemandeurs(eEnvironnementBureau bureau);

// What drops cached credentials before an elevation through `code`: a program (a full path, or
// a bare name to look up on PATH) and its arguments; an empty program for none.
struct Reinitialisation
{
    QString programme;
    QStringList arguments;
};
Reinitialisation DonneReinitialisation(eDemandeurRoot code, QString const& cheminDemandeur);

// The single argument of the line form: the line between double quotes, "-c " in front for
// kdesu and kdesudo.
QString ArgumentLigneDeCommande(eDemandeurRoot code, QString const& ligne);

// The list form and the line form with the requester already chosen (`chemin` empty: none).
int ExecuteCommandeEnRootAvec(eDemandeurRoot code, QString const& chemin, QString const& commande,
                              QStringList const& arguments);
int ReexecuteCommandeEnRootAvec(eDemandeurRoot code, QString const& chemin, QString const& commande,
                                QStringList const& arguments);
int ExecuteLigneEnRootAvec(eDemandeurRoot code, QString const& chemin, QString const& ligne);
} // namespace Interne
} // namespace RoutinesGeneralesGuiLinux
