#pragma once

#include "core/texte/UniChemin.h"

#include <cstdint>

namespace vqz
{
// The core library's file stream. The static helpers ask the file system about a path (used in
// its native form) without opening anything.
class Fichier
{
public:
    // Size in bytes; 0 when nothing exists at the path.
    static int64_t TailleFichier(UniChemin const& chemin);
    // Year, month and day of the last modification; 0, 0, 0 for a missing file.
    static void DonneDate(UniChemin const& chemin, int* annee, int* mois, int* jour);
    // Last modification in seconds since 1970-01-01 UTC; 0xFFFFFFFF for a missing file (or a date
    // that 32 unsigned bits cannot hold).
    static uint32_t DonneDate(UniChemin const& chemin);
    // Something exists at the path; when it does and estDossier is given, whether it is a folder.
    static bool FichierExiste(UniChemin const& chemin, bool* estDossier = nullptr);
    // Removes the file.
    static bool SupprimeFichier(UniChemin const& chemin);
    // A new array EF BB BF 00 (released with delete[]); longueur = 3.
    static unsigned char* DonneBOMUTF8(int& longueur);
};
} // namespace vqz
