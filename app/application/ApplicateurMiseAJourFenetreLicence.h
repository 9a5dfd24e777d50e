#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTextBrowser;
class QVBoxLayout;

// The product's licence agreement in French or English; "Continuer" (accept) is enabled only
// while the acceptance box is ticked, "Annuler" rejects.
class ApplicateurMiseAJourFenetreLicence : public QDialog
{
    Q_OBJECT

public:
    ApplicateurMiseAJourFenetreLicence();
    ~ApplicateurMiseAJourFenetreLicence() override;

    QPushButton* boutonAnnuler;
    QPushButton* boutonContinuer;
    QVBoxLayout* layoutPrincipal;
    QHBoxLayout* layoutBoutons;
    QLabel* etiquetteEntete;
    QTextBrowser* texteLicence;
    QCheckBox* caseAccepte;
    QComboBox* choixLangue;

protected slots:
    void PriseCheckBoxAccepteLicence(bool accepte);
    void PriseChargeLicence();
    void Continuer();
    void Annuler();
};
