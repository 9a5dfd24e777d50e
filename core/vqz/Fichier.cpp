#include "core/vqz/Fichier.h"

#include "core/systeme/RoutinesFichier.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>

namespace vqz
{
int64_t Fichier::TailleFichier(UniChemin const& chemin)
{
    const QFileInfo info(chemin);
    return info.exists() ? int64_t(info.size()) : 0;
}

void Fichier::DonneDate(UniChemin const& chemin, int* annee, int* mois, int* jour)
{
    if (annee)
        *annee = 0;
    if (mois)
        *mois = 0;
    if (jour)
        *jour = 0;
    const QFileInfo info(chemin);
    if (!info.exists())
        return;
    const QDate date = info.lastModified().date();
    if (!date.isValid())
        return;
    if (annee)
        *annee = date.year();
    if (mois)
        *mois = date.month();
    if (jour)
        *jour = date.day();
}

uint32_t Fichier::DonneDate(UniChemin const& chemin)
{
    const QFileInfo info(chemin);
    if (!info.exists())
        return 0xFFFFFFFFu;
    const QDateTime modification = info.lastModified();
    if (!modification.isValid())
        return 0xFFFFFFFFu;
    const qint64 secondes = modification.toSecsSinceEpoch();
    if (secondes < 0 || secondes >= qint64(0xFFFFFFFFu))
        return 0xFFFFFFFFu;
    return uint32_t(secondes);
}

bool Fichier::FichierExiste(UniChemin const& chemin, bool* estDossier)
{
    if (!RoutinesFichier::FichierExiste(chemin))
        return false;
    if (estDossier)
        *estDossier = QFileInfo(chemin).isDir();
    return true;
}

bool Fichier::SupprimeFichier(UniChemin const& chemin)
{
    return RoutinesFichier::DetruisFichier(chemin, 3);
}

unsigned char* Fichier::DonneBOMUTF8(int& longueur)
{
    longueur = 3;
    return new unsigned char[4]{0xEF, 0xBB, 0xBF, 0x00};
}
} // namespace vqz
