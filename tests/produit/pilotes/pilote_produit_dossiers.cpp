// Prints, one "name=value" line each, where the product's folders are for this process (its
// executable's place, HOME and the settings files decide). With an argument, also the launcher
// link's target for that name.

#include "product/documents/RoutinesScribaneQt.h"
#include "product/dossiers/RoutinesConnexionScribane.h"

#include <QString>

#include <cstdio>

namespace
{
void Affiche(const char* nom, const QString& valeur)
{
    std::printf("%s=%s\n", nom, valeur.toUtf8().constData());
}
} // namespace

int main(int argc, char** argv)
{
    using namespace RoutinesConnexionScribane;
    Affiche("installation", DonneDossierInstallationScribane());
    Affiche("programmes64", DonneDossierScribane(false));
    Affiche("programmes32", DonneDossierScribane(true));
    Affiche("executable64", DonneDossierEtNomScribane(false));
    Affiche("base", RoutinesScribaneQt::DonneDossierDeBase());
    Affiche("texteurs", DonneDossierTexteurs());
    const QList<UniChaine> extensions = DonneDossiersExtensions();
    for (int i = 0; i < extensions.size(); ++i)
        Affiche(i == 0 ? "extensions0" : "extensions1", extensions.at(i));
    Affiche("affichage", DonneDossierAffichageDictionnaires());
    Affiche("lancement", DonneFichierLancementScribane(UniChaine()));
    if (argc > 1)
        Affiche("lancementNomme", DonneFichierLancementScribane(UniChaine(argv[1])));
    return 0;
}
