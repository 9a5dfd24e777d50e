/*
 * Displays the worker's progress and keeps a modal loop open until its thread has ended. The
 * worker object belongs to the GUI thread but emits from its own, so its signals arrive here
 * queued and the widgets are touched only by the GUI thread. The cancel request goes the other way
 * as a direct call that sets a flag. The window is built, shown, started with Demarrer and then
 * executed; the thread's finished signal closes it.
 */
#include "app/application/ApplicateurMiseAJourFenetreProgression.h"

#include "app/application/ApplicateurMiseAJourThreadTraitement.h"
#include "app/application/FondBlanc_p.h"
#include "app/paquet/ControleurMiseAJour.h"
#include "core/traduction/Traduction.h"
#include "gui/fenetres/RoutinesFenetre.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

ApplicateurMiseAJourFenetreProgression::ApplicateurMiseAJourFenetreProgression(
    ControleurMiseAJour* modele, QWidget* parent, ApplicateurMiseAJourThreadTraitement* traitement)
    : QDialog(parent), modele(modele), traitement(traitement)
{
    QString const description = modele->description;
    setWindowTitle(description);
    // Equal minimum and maximum sizes fix the window at 800 by 300, so a long file name cannot
    // resize it during the run.
    setMinimumSize(800, 300);
    setMaximumSize(800, 300);
    MetsFondBlanc(this);

    auto* const layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(_Tr(gLocalePourScribane, "Application de :"), this));
    etiquetteDescription = new QLabel(description, this);
    layout->addWidget(etiquetteDescription);
    layout->addSpacing(10);

    auto* const ligneFichier = new QHBoxLayout;
    etiquetteFichier = new QLabel(_Tr(gLocalePourScribane, "Fichier :"), this);
    // Hidden during preparation, when the label beside it carries the waiting message instead of a
    // file name.
    etiquetteFichier->hide();
    etiquetteEtat =
        new QLabel(_Tr(gLocalePourScribane,
                       "<qt><b>Préparation de la mise à jour, veuillez patienter</b> (ceci pourrait "
                       "durer jusqu'à 5 minutes)...</qt>"),
                   this);
    ligneFichier->addWidget(etiquetteFichier);
    ligneFichier->addWidget(etiquetteEtat);
    ligneFichier->addStretch(1);
    layout->addLayout(ligneFichier);

    barreFichier = new QProgressBar(this);
    // Ignored makes the bar take whatever width the layout has, regardless of its own size hint.
    barreFichier->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    layout->addWidget(barreFichier);
    layout->addSpacing(25);
    layout->addWidget(new QLabel(_Tr(gLocalePourScribane, "Progression totale"), this));
    barreTotale = new QProgressBar(this);
    barreTotale->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    layout->addWidget(barreTotale);

    auto* const ligneBoutons = new QHBoxLayout;
    ligneBoutons->addStretch(1);
    boutonAnnuler = new QPushButton(_Tr(gLocalePourScribane, "Annuler"), this);
    ligneBoutons->addWidget(boutonAnnuler);
    layout->addLayout(ligneBoutons);

    auto const unique = Qt::ConnectionType(Qt::AutoConnection | Qt::UniqueConnection);
    connect(boutonAnnuler, &QPushButton::clicked, this, &ApplicateurMiseAJourFenetreProgression::PriseAnnuler,
            unique);

    // The parameter hides the member of the same name, hence this->. Reparenting requires the
    // given worker to live in the same thread as the window.
    if (this->traitement)
        this->traitement->setParent(this);
    else
        this->traitement = new ApplicateurMiseAJourThreadTraitement(modele, this);
    auto* const t = this->traitement;
    using Fenetre = ApplicateurMiseAJourFenetreProgression;
    using Traitement = ApplicateurMiseAJourThreadTraitement;
    connect(t, &Traitement::SignalDebuteTraitementMiseAJour, this, &Fenetre::PriseDebuteTraitementMiseAJour,
            unique);
    connect(t, &Traitement::SignalDebuteTraitementFichier, this, &Fenetre::PriseDebuteTraitementFichier,
            unique);
    connect(t, &Traitement::SignalEnvoieProgression, this, &Fenetre::PriseRecoisProgression, unique);
    connect(t, &QThread::finished, this, &Fenetre::PriseThreadTraitementTerminay, unique);
    // Emitter and receiver both live in the GUI thread, so the slot runs at once. A queued call
    // would serve no purpose, as the worker's own loop is busy for the whole run.
    connect(this, &Fenetre::SignalAnnuleMiseAJour, t, &Traitement::PriseAnnuleMiseAJour, unique);
}

ApplicateurMiseAJourFenetreProgression::~ApplicateurMiseAJourFenetreProgression()
{
    // A running thread must never be destroyed: ask it to stop and wait for it.
    if (traitement && traitement->isRunning())
    {
        // The flag is read between actions and after a patch, so the wait can last as long as the
        // step in progress. It happens before QObject deletes the worker as a child.
        traitement->PriseAnnuleMiseAJour();
        traitement->wait();
    }
}

void ApplicateurMiseAJourFenetreProgression::Demarrer()
{
    RoutinesFenetre::MetsFenetreEnAvantPlanEtActive(this);
    traitement->start(QThread::LowestPriority);
}

// Returning false lets every event go on to its target.
bool ApplicateurMiseAJourFenetreProgression::eventFilter(QObject*, QEvent*)
{
    return false;
}

void ApplicateurMiseAJourFenetreProgression::reject()
{
    // Escape and the close button would end the modal loop while the worker still changes files.
    if (traitement->isRunning())
        return;
    QDialog::reject();
}

// The window stays open after the click; it closes when the worker has noticed the request and its
// thread has ended.
void ApplicateurMiseAJourFenetreProgression::PriseAnnuler()
{
    emit SignalAnnuleMiseAJour();
}

// Marks the end of preparation: the file label appears and the waiting message goes. A maximum of
// 0 would turn the total bar into a busy indicator, as QProgressBar does when minimum and maximum
// are both 0.
void ApplicateurMiseAJourFenetreProgression::PriseDebuteTraitementMiseAJour(int valeurMax)
{
    etiquetteFichier->show();
    barreTotale->setMaximum(valeurMax);
    etiquetteEtat->setText(QString());
}

void ApplicateurMiseAJourFenetreProgression::PriseDebuteTraitementFichier(QString nomFichier, int valeurMax)
{
    etiquetteEtat->setText(nomFichier);
    barreFichier->setMaximum(valeurMax);
}

// Both values are absolute positions, not steps to add: bytes done in the current file, and bytes
// done in the whole update including that file.
void ApplicateurMiseAJourFenetreProgression::PriseRecoisProgression(int valeurFichier, int valeurTotal)
{
    barreFichier->setValue(valeurFichier);
    barreTotale->setValue(valeurTotal);
}

// Accepts for success, failure and cancel alike, so the dialog result says nothing about the
// outcome; the worker's codeSortie does.
void ApplicateurMiseAJourFenetreProgression::PriseThreadTraitementTerminay()
{
    accept();
}
