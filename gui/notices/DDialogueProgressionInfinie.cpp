/*
 * Shows a waiting window whose busy bar is repainted by a timer. The constructor hands over to
 * init, which creates the labels, the bar and the button frame and connects the parent's closing
 * signal when the parent has one. The first showEvent starts the timer, and PriseFermerDialogue
 * closes the window.
 */
#include "gui/notices/DDialogueProgressionInfinie.h"

#include "gui/outils/RoutinesGeneralesQtGui.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

DDialogueProgressionInfinie::DDialogueProgressionInfinie(QWidget* parent, QString message,
                                                         QString explication, Qt::WindowFlags drapeaux)
    : QDialog(parent, drapeaux)
{
    init(parent, message, explication);
}

DDialogueProgressionInfinie::~DDialogueProgressionInfinie() = default;

void DDialogueProgressionInfinie::init(QWidget* parent, QString const& message, QString const& explication)
{
    minuterie = new QTimer(this);
    minuterie->setInterval(25);
    connect(minuterie, &QTimer::timeout, this, &DDialogueProgressionInfinie::PriseRafraichir,
            Qt::UniqueConnection);

    setModal(false);
    // Closing deletes the dialog, so it must be created with new, and a pointer kept by the caller
    // dangles afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("DialoguePatience"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);

    auto* disposition = new QVBoxLayout(this);
    etiquetteMessage = new QLabel(message, this);
    barre = new QProgressBar(this);
    etiquetteExplication = new QLabel(this);
    cadreBoutons = new QFrame(this);
    disposition->addWidget(etiquetteMessage);
    disposition->addWidget(barre);
    disposition->addWidget(etiquetteExplication);
    disposition->addWidget(cadreBoutons);
    // In a vertical layout the strut sets a minimum width of 200 pixels; the bar, whose own width
    // hint is ignored, fills whatever the layout gives.
    disposition->addStrut(200);

    barre->setSizePolicy(QSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed, QSizePolicy::DefaultType));
    barre->setTextVisible(false);
    // An equal minimum and maximum of 0 put the bar in busy mode, without a percentage.
    barre->setRange(0, 0);

    auto* dispositionBoutons = new QHBoxLayout(cadreBoutons);
    RoutinesGeneralesQt::EnleveMargesDuLayout(dispositionBoutons);
    // The stretch comes first, so buttons appended later are pushed to the right.
    dispositionBoutons->addStretch(1);

    // A parent without the signal simply leaves the dialog to whoever closes it.
    if (parent && parent->metaObject()->indexOfSignal("SignalFermerDialogue()") >= 0)
        connect(parent, SIGNAL(SignalFermerDialogue()), this, SLOT(PriseFermerDialogue()),
                Qt::UniqueConnection);

    etiquetteExplication->setText(explication);
}

void DDialogueProgressionInfinie::AjouterBouton(QAbstractButton* bouton)
{
    if (bouton)
        cadreBoutons->layout()->addWidget(bouton);
}

void DDialogueProgressionInfinie::PriseFermerDialogue()
{
    close();
}

void DDialogueProgressionInfinie::PriseRafraichir()
{
    // repaint() draws at once, where update() would only queue a paint event.
    barre->repaint();
}

void DDialogueProgressionInfinie::showEvent(QShowEvent* evenement)
{
    QDialog::showEvent(evenement);
    minuterie->start();
}
