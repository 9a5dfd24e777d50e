// Prints, one "name=value" line each, what the product's document helpers answer in this process
// (HOME, LANG and PATH decide). Commands:
//   chemins                 the derived places and the documentation files of every kind
//   ouvre <chemin> <type>   opens a document with LanceDocumentExterne
//   styles                  every style sheet, in Base64 (the fixture resources are compiled in)
//   jours <a> <m> <j>       the day count to that date
//   enregistre <code> <etat>  records the last error and the launch state
//   panorel                 the folder named by the system settings file

#include "product/documents/RoutinesScribaneQt.h"

#include <QApplication>
#include <QByteArray>
#include <QColor>
#include <QPalette>
#include <QString>

#include <cstdio>

namespace
{
void Affiche(const char* nom, const QString& valeur)
{
    std::printf("%s=%s\n", nom, valeur.toUtf8().constData());
}

QString Argument(int argc, char** argv, int i)
{
    return i < argc ? QString::fromUtf8(argv[i]) : QString();
}

void AfficheChemins()
{
    using namespace RoutinesScribaneQt;
    Affiche("base", DonneDossierDeBase());
    Affiche("texteurs", DonneDossierTexteurs());
    Affiche("configuration", DonneDossierConfiguration());
    Affiche("dictionnaires", DonneDossierDictionnaires());
    Affiche("affichageDictionnaires", DonneDossierAffichageDictionnaires());
    Affiche("moduleTex", DonneCheminModuleDossierTex());
    Affiche("documentation", RoutinesScribane::DonneCheminDocumentation());
    Affiche("mentionsLegales", DonneCheminMentionsLegales());
    Affiche("cheminAffichageDictionnaires", RoutinesScribane::DonneCheminAffichageDictionnaires());
    Affiche("panneauxDetails", RoutinesScribane::DonneCheminAffichagePanneauxDetails());
    for (int fichier = 0; fichier <= 3; ++fichier)
    {
        for (eLangue langue : {kLangueFrancais, kLangueAnglais})
        {
            eTypeDocumentExterne type = static_cast<eTypeDocumentExterne>(-1);
            const UniChaine chemin = DonneNomFichierDocumentationSelonLangue(
                static_cast<eFichierDocumentation>(fichier), langue, &type);
            const QByteArray nom = QByteArray("document") + QByteArray::number(fichier) +
                                   (langue == kLangueAnglais ? "en" : "fr");
            Affiche(nom.constData(), chemin);
            Affiche((nom + "Type").constData(), QString::number(int(type)));
        }
    }
}
} // namespace

int main(int argc, char** argv)
{
    const QString commande = Argument(argc, argv, 1);
    if (commande == QLatin1String("chemins"))
        AfficheChemins();
    else if (commande == QLatin1String("ouvre"))
        RoutinesScribaneQt::LanceDocumentExterne(
            Argument(argc, argv, 2),
            static_cast<RoutinesScribaneQt::eTypeDocumentExterne>(Argument(argc, argv, 3).toInt()));
    else if (commande == QLatin1String("styles"))
    {
        QApplication application(argc, argv);
        // A known button colour, so that the derived colours can be checked.
        QApplication::setPalette(QPalette(QColor(100, 200, 0)));
        for (int feuille = -1; feuille <= 18; ++feuille)
        {
            const QByteArray nom = QByteArray("feuille") + QByteArray::number(feuille);
            Affiche(nom.constData(),
                    QString::fromLatin1(RoutinesScribaneQt::FeuilleDeStyle(
                                            static_cast<RoutinesScribaneQt::eFeuilleDeStyleQt>(feuille))
                                            .toUtf8()
                                            .toBase64()));
        }
    }
    else if (commande == QLatin1String("jours"))
        Affiche("jours", QString::number(RoutinesScribaneQt::DonneNombreDeJoursAvantDate(
                             Argument(argc, argv, 2).toInt(), Argument(argc, argv, 3).toInt(),
                             Argument(argc, argv, 4).toInt())));
    else if (commande == QLatin1String("enregistre"))
    {
        RoutinesScribaneQt::EnregistreErreur(Argument(argc, argv, 2).toInt(), UniChaine("ignoré"));
        RoutinesScribane::EnregistreEtatLorsAppelScribane(Argument(argc, argv, 3).toInt());
    }
    else if (commande == QLatin1String("panorel"))
        Affiche("panorel", RoutinesScribaneQt::DonneDossierPanorel());
    else
    {
        std::fputs("usage: pilote_produit_documents chemins|ouvre|styles|jours|enregistre|panorel ...\n",
                   stderr);
        return 2;
    }
    return 0;
}
