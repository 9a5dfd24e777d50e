#pragma once

#include <QDialog>
#include <QString>

class QAbstractButton;
class QFrame;
class QLabel;
class QProgressBar;
class QShowEvent;
class QTimer;

// A small non-modal window with a message, a busy bar and an explanation; it stays until its parent
// emits SignalFermerDialogue() (or something else closes it), then deletes itself.
class DDialogueProgressionInfinie : public QDialog
{
    Q_OBJECT

public:
    DDialogueProgressionInfinie(QWidget* parent, QString message, QString explication,
                                Qt::WindowFlags drapeaux);
    ~DDialogueProgressionInfinie() override;

    // Appends a button at the right of the button area.
    void AjouterBouton(QAbstractButton* bouton);

protected slots:
    void PriseFermerDialogue();
    void PriseRafraichir();

protected:
    void showEvent(QShowEvent* evenement) override;

private:
    void init(QWidget* parent, QString const& message, QString const& explication);

    QFrame* cadreBoutons = nullptr;
    QTimer* minuterie = nullptr;
    QLabel* etiquetteMessage = nullptr;
    QLabel* etiquetteExplication = nullptr;
    QProgressBar* barre = nullptr;
};
