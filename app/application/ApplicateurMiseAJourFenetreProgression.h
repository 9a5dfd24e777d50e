#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class ControleurMiseAJour;
class ApplicateurMiseAJourThreadTraitement;

// The modal window shown while a package is applied: it owns the worker, starts it, shows its
// progress on two bars (current file, whole update), forwards the cancel request and closes when
// the worker's thread has finished. Escape and the close button do nothing while the worker runs.
class ApplicateurMiseAJourFenetreProgression : public QDialog
{
    Q_OBJECT

public:
    // 'traitement' null: the window makes its own worker over 'modele'; otherwise it takes that
    // one (not started) as its child.
    ApplicateurMiseAJourFenetreProgression(ControleurMiseAJour* modele, QWidget* parent,
                                           ApplicateurMiseAJourThreadTraitement* traitement = nullptr);
    ~ApplicateurMiseAJourFenetreProgression() override;

    // Brings the window to the front, then starts the worker at the lowest priority above idle.
    void Demarrer();

    bool eventFilter(QObject* objet, QEvent* evenement) override;

    QLabel* etiquetteDescription;
    QLabel* etiquetteFichier;
    QLabel* etiquetteEtat;
    QProgressBar* barreFichier;
    QProgressBar* barreTotale;
    QPushButton* boutonAnnuler;
    ControleurMiseAJour* modele;
    ApplicateurMiseAJourThreadTraitement* traitement;

public slots:
    // Ends the modal loop only once the worker's thread has finished.
    void reject() override;

signals:
    void SignalAnnuleMiseAJour();

protected slots:
    void PriseAnnuler();
    void PriseDebuteTraitementMiseAJour(int valeurMax);
    void PriseDebuteTraitementFichier(QString nomFichier, int valeurMax);
    void PriseRecoisProgression(int valeurFichier, int valeurTotal);
    void PriseThreadTraitementTerminay();
};
