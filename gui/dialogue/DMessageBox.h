#pragma once

#include "gui/dialogue/DDialogueTypes.h"

#include <QMessageBox>

#include <cstdint>

class DAlerteInfo;
class DDialogueAbs;
class QCheckBox;
class QCloseEvent;
class QShowEvent;

// The box of one alert: its icon, title, message and explanation in the library's style. Every click
// goes to its controller, and the box closes with the answer the controller recorded. It owns the
// controller.
class DMessageBox : public QMessageBox
{
    Q_OBJECT

public:
    DMessageBox(DDialogueAbs* controleur, QWidget* parent, DAlerteInfo const& info);
    ~DMessageBox() override;

    // Finishes the dialog with this answer (hidden, modal run ended, deleted when delete-on-close).
    void Ferme(DDialogue::eBoutons reponse);
    // Runs the box modally and answers what Ferme or a link recorded; Qt's own result code is not
    // the answer.
    int exec() override;

    void PrendsTitre(QString const& titre);
    void PrendsMessage(QString const& message);
    void PrendsExplication(QString const& explication);
    QAbstractButton* DonneReponseSansAfficher();
    virtual bool DonneSiOnStockeReponse() const;
    DDialogueAbs* DonneControleur() const { return controleur; }

public slots:
    void PriseHyperlien(QString const& lien);
    void PriseResultat(QAbstractButton* bouton);
    void reject() override;
    void done(int r) override;

protected:
    void changeEvent(QEvent* evenement) override;
    void closeEvent(QCloseEvent* evenement) override;
    void showEvent(QShowEvent* evenement) override;

    DDialogueAbs* controleur;
    QWidget* parent;
    std::int32_t dernierResultat = 0;

private:
    // Labels: links only, reported to PriseHyperlien, never opened by the label itself.
    void PrepareEtiquettes();
};

// The same box with the "Ne plus afficher ce dialogue" check box of remembered answers.
class DMessageBoxAvecCaseACocher : public DMessageBox
{
    Q_OBJECT

public:
    DMessageBoxAvecCaseACocher(DDialogueAbs* controleur, QWidget* parent, DAlerteInfo const& info);
    ~DMessageBoxAvecCaseACocher() override;

    void AjouterBoutonNePlusMAviser();
    bool DonneSiOnStockeReponse() const override;

protected:
    void showEvent(QShowEvent* evenement) override;

private:
    QCheckBox* caseACocher;
};
