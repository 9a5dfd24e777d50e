// Makes an update package with the tool's own generator: one job file, one process (the
// generator and its package model are process-wide). Status 0 when both files are written.

#include "app/generation/GenerateurMiseAJour.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    QCoreApplication application(argc, argv);
    GenerateurMiseAJour* const generateur =
        GenerateurMiseAJour::CreeGenerateurMiseAJour(QString::fromLocal8Bit(argv[1]), nullptr);
    if (!generateur->EstPret())
        return 1;
    generateur->LanceGeneration();
    const int statut = application.exec();
    delete generateur;
    return statut;
}
