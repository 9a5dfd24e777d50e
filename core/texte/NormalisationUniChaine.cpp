/*
 * Stands between composed text and its users: the pointer form answers null itself, asks the hook,
 * and keeps the original when the hook declines.
 */
#include "core/texte/NormalisationUniChaine.h"

namespace RoutinesGeneralesQt
{

UniChaine NormaliseUniChaine(UniChaine const* texte)
{
    if (texte == nullptr)
        return UniChaine();
    UniChaine resultat;
    if (NormaliseUniChaineAvecICU(*texte, resultat))
        return resultat;
    return *texte;
}

bool NormaliseUniChaineAvecICU(UniChaine const& texte, UniChaine& resultat)
{
    resultat = texte;
    return true;
}

} // namespace RoutinesGeneralesQt
