/*
 * Shows the licence in one of two languages and ties the right to continue to a tick box. The
 * language list drives the text alone: a change reloads the document but leaves the tick as it
 * was. The box drives the Continuer button alone, and the two buttons end the dialog with the
 * usual accepted or rejected result. The constructor sets the starting language first, connects
 * the signals next and loads the first text last.
 */
#include "app/application/ApplicateurMiseAJourFenetreLicence.h"

#include "app/application/FondBlanc_p.h"
#include "core/systeme/RoutinesGeneralesQt.h"
#include "core/traduction/Langues.h"
#include "core/traduction/Traduction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextBrowser>
#include <QVBoxLayout>

ApplicateurMiseAJourFenetreLicence::ApplicateurMiseAJourFenetreLicence() : QDialog(nullptr)
{
    resize(540, 527);
    setWindowTitle(_Tr(gLocalePourScribane, "Licence d'utilisation du logiciel"));
    MetsFondBlanc(this);

    boutonAnnuler = new QPushButton(_Tr(gLocalePourScribane, "Annuler"), this);
    boutonContinuer = new QPushButton(_Tr(gLocalePourScribane, "Continuer"), this);
    // Matches the box, which starts unticked. The toggled signal comes only on a change, so
    // nothing else would disable the button at the start.
    boutonContinuer->setEnabled(false);
    layoutPrincipal = new QVBoxLayout(this);
    etiquetteEntete =
        new QLabel(_Tr(gLocalePourScribane,
                       "L'installation et l'utilisation d'Scribane sont soumises à la licence suivante :"),
                   this);
    texteLicence = new QTextBrowser(this);
    caseAccepte = new QCheckBox(_Tr(gLocalePourScribane, "J'accepte la licence mentionnée ci-haut."), this);
    choixLangue = new QComboBox(this);
    // The order matters: the starting choice below uses index 0 for English and 1 for French.
    choixLangue->addItem(_Tr(gLocalePourScribane, "anglais"));
    choixLangue->addItem(_Tr(gLocalePourScribane, "français"));

    layoutPrincipal->addWidget(etiquetteEntete);
    layoutPrincipal->addWidget(texteLicence);
    layoutPrincipal->addItem(new QSpacerItem(0, 5, QSizePolicy::Minimum, QSizePolicy::Minimum));
    auto* const ligneLangue = new QHBoxLayout;
    ligneLangue->addWidget(choixLangue);
    ligneLangue->addStretch(0);
    layoutPrincipal->addLayout(ligneLangue);
    layoutPrincipal->addItem(new QSpacerItem(0, 5, QSizePolicy::Minimum, QSizePolicy::Minimum));
    layoutPrincipal->addWidget(caseAccepte);
    layoutBoutons = new QHBoxLayout;
    layoutBoutons->addStretch(10);
    layoutBoutons->addWidget(boutonAnnuler);
    layoutBoutons->addWidget(boutonContinuer);
    layoutPrincipal->addLayout(layoutBoutons);

    // Any language other than English starts on French. No slot is connected yet, so this
    // selection does not load a text by itself.
    choixLangue->setCurrentIndex(Traductions::DonneLanguePourApplicationCourante() == kLangueAnglais ? 0 : 1);

    auto const unique = Qt::ConnectionType(Qt::AutoConnection | Qt::UniqueConnection);
    using Fenetre = ApplicateurMiseAJourFenetreLicence;
    // QOverload names the int form of the signal, which exists in several forms in some Qt
    // versions; the slot takes no argument, so the index is dropped.
    connect(choixLangue, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &Fenetre::PriseChargeLicence, unique);
    connect(caseAccepte, &QCheckBox::toggled, this, &Fenetre::PriseCheckBoxAccepteLicence, unique);
    connect(boutonContinuer, &QPushButton::clicked, this, &Fenetre::Continuer, unique);
    connect(boutonAnnuler, &QPushButton::clicked, this, &Fenetre::Annuler, unique);
    // Called by hand because the list may already have been at the right index: with English,
    // index 0 was current since the first addItem and no change would be signalled.
    PriseChargeLicence();
}

ApplicateurMiseAJourFenetreLicence::~ApplicateurMiseAJourFenetreLicence() = default;

void ApplicateurMiseAJourFenetreLicence::PriseCheckBoxAccepteLicence(bool accepte)
{
    boutonContinuer->setEnabled(accepte);
}

void ApplicateurMiseAJourFenetreLicence::PriseChargeLicence()
{
    // Compares displayed text, not the index, so the entry and this translation must come from the
    // same interface language; without a match the English text is loaded.
    bool const francais = choixLangue->currentText() == _Tr(gLocalePourScribane, "français");
    texteLicence->setHtml(
        RoutinesGeneralesQt::ContenuFichierUtf8(francais ? QStringLiteral(":/fichiers/LICENCE_SCRIBANE_FR")
                                                         : QStringLiteral(":/fichiers/LICENCE_SCRIBANE_EN")));
}

void ApplicateurMiseAJourFenetreLicence::Continuer()
{
    accept();
}

void ApplicateurMiseAJourFenetreLicence::Annuler()
{
    reject();
}
