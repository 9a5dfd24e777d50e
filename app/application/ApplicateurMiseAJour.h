#pragma once

#include <QObject>
#include <QString>

// The apply road's front end: its constructor reads the package container into the package
// model; its slot, run once the event loop starts, prepares the folders, asks for confirmation,
// runs the progress window with the worker and ends with one message and the loop's status.
class ApplicateurMiseAJour : public QObject
{
    Q_OBJECT

public:
    // A refused package writes "Erreur 305" on the error stream.
    ApplicateurMiseAJour(QString const& chemin, QObject* parent);
    ~ApplicateurMiseAJour() override;

    bool EstAccepte() const { return accepte; }
    // Schedules the apply dialogs for the start of the event loop. Called once the product is
    // known not to run: a timer set earlier would fire inside the close-the-product warnings'
    // own modal loops and start the apply while the product still runs.
    void Planifie();

    // The alert that ends a run whose worker ended with 'statut'; 'metsAJourScribane' adds the
    // reminder to integrate the product again. Nothing for a status the worker never gives.
    static void AfficheMessageFinal(int statut, bool metsAJourScribane, QString const& messageEchec);

protected slots:
    void PriseExecuteGui();

private:
    bool accepte = false;
};
