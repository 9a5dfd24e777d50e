/*
 * Shows one alert and turns clicks, closing and numeric links into one recorded answer. A click
 * goes to PriseResultat, which gets the answer from the controller and hands it to Ferme; closing
 * the window takes the same path through reject, with the escape button. A numeric link closes the
 * box too, then replaces the recorded answer. These paths share dernierResultat, which exec
 * returns. A derived box adds a check box just before it is shown.
 */
#include "gui/dialogue/DMessageBox.h"

#include "core/alerte/DAlerteInfo.h"
#include "core/systeme/RoutinesGeneralesQt.h"
#include "core/traduction/Traduction.h"
#include "gui/dialogue/DAlerteInfoMaison.h"
#include "gui/dialogue/DDialogueAbs.h"
#include "gui/fenetres/RoutinesFenetre.h"
#include "gui/init/TraductionGui.h"
#include "gui/style/DStyleProxyPourCtrl.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QUrl>

namespace
{
// Link targets 0 to 0x3FFFFF are link numbers; the answer is the number with this bit added.
constexpr int kBitLien = 0x400000;

QMessageBox::Icon IconeSelonType(int type)
{
    switch (type)
    {
    case DAlerteInfo::kDialogueQuestion:
        return QMessageBox::Question;
    case DAlerteInfo::kDialogueInformation:
        return QMessageBox::Information;
    case DAlerteInfo::kDialogueAttention:
    case DAlerteInfo::kDialogueAvertissement:
        return QMessageBox::Warning;
    case DAlerteInfo::kDialogueAlerte:
        return QMessageBox::Critical;
    default:
        return QMessageBox::NoIcon;
    }
}
} // namespace

DMessageBox::DMessageBox(DDialogueAbs* controleur_, QWidget* parent_, DAlerteInfo const& info)
    : QMessageBox(parent_), controleur(controleur_), parent(parent_)
{
    // Closing this box as the last visible window must not end the application.
    setAttribute(Qt::WA_QuitOnClose, false);
    qRegisterMetaType<QAbstractButton*>();

    if (info.DonneTypeDialogue() == DAlerteInfo::kDialogueIconeMaison)
    {
        if (auto const* maison = dynamic_cast<DAlerteInfoMaison const*>(&info))
            setIconPixmap(maison->image.Prete(32, 32));
    }
    else
        setIcon(IconeSelonType(info.DonneTypeDialogue()));

    connect(this, &QMessageBox::buttonClicked, this, &DMessageBox::PriseResultat, Qt::UniqueConnection);

    QIcon icone(QPixmap(QStringLiteral(":/Images/IconeBarreTitre")));
    if (icone.isNull())
        icone = QIcon(QPixmap(QStringLiteral(":/Images/IconeBarreTitreDefautLibOutilGui")));
    setWindowIcon(icone);

    if (parent && info.DonneTitreParDefaut() && !DAlerteInfo::avecDecoration)
        PrendsTitre(parent->windowTitle());
    else
        PrendsTitre(info.DonneTitreFenetre());
    PrendsMessage(info.DonneMessage());
    PrendsExplication(info.DonneExplication());

    setFont(QApplication::font());
    // The sheet is built from font(), so the application font has to be in place first.
    setStyleSheet(DDialogueAbs::DonneStyleSheet(font()));

    // Comes after the texts, because QMessageBox creates the label of the explanation only when it
    // is given one.
    PrepareEtiquettes();
}

void DMessageBox::PrepareEtiquettes()
{
    for (QLabel* etiquette : findChildren<QLabel*>())
    {
        etiquette->setOpenExternalLinks(false);
        etiquette->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        // This method runs again at style changes; the unique connection keeps one activated link
        // from being handled twice.
        connect(etiquette, &QLabel::linkActivated, this, &DMessageBox::PriseHyperlien, Qt::UniqueConnection);
    }
}

void DMessageBox::changeEvent(QEvent* evenement)
{
    QMessageBox::changeEvent(evenement);
    // The base box gives its labels the style's interaction flags again at every style change.
    if (evenement->type() == QEvent::StyleChange)
        PrepareEtiquettes();
}

DMessageBox::~DMessageBox()
{
    delete controleur;
    controleur = nullptr;
}

void DMessageBox::Ferme(DDialogue::eBoutons reponse)
{
    // Recorded before done ends the modal loop, since exec reads it afterwards. The qualified call
    // below bypasses the empty override of done.
    dernierResultat = reponse;
    QDialog::done(reponse);
}

int DMessageBox::exec()
{
    // Delete-on-close is taken off for the run, or Qt would delete the box before dernierResultat
    // is read. The deletion is made up for below, so a box with this attribute must come from new.
    const bool detruire = testAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_DeleteOnClose, false);
    QPointer<DMessageBox> garde(this);
    QMessageBox::exec();
    // The box may be destroyed during its own run, for example with its parent; no member may be
    // read then.
    if (!garde)
        return 0;
    const int reponse = dernierResultat;
    if (detruire)
        delete this;
    return reponse;
}

void DMessageBox::PrendsTitre(QString const& titre)
{
    setWindowTitle(titre);
}

void DMessageBox::PrendsMessage(QString const& message)
{
    setText(message);
}

void DMessageBox::PrendsExplication(QString const& explication)
{
    setInformativeText(explication);
}

QAbstractButton* DMessageBox::DonneReponseSansAfficher()
{
    return defaultButton();
}

bool DMessageBox::DonneSiOnStockeReponse() const
{
    return false;
}

void DMessageBox::PriseHyperlien(QString const& lien)
{
    bool estNombre = false;
    const int numero = lien.toInt(&estNombre, 10);
    if (estNombre && numero >= 0 && numero < kBitLien)
    {
        // The close answers through the escape button; without one the box refuses it and stays.
        QPointer<DMessageBox> garde(this);
        if (close() && garde)
        {
            // Set after close, whose path through reject has just recorded the escape button's
            // answer. Link 5 gives 0x400000 | 5 = 0x400005; numero is below the bit, so the two
            // never overlap.
            dernierResultat = numero | kBitLien;
            setResult(dernierResultat);
        }
        return;
    }
    const QUrl url(lien, QUrl::TolerantMode);
    if (!lien.isEmpty() && url.isValid())
        RoutinesGeneralesQt::LanceFureteurExterne(lien);
}

void DMessageBox::PriseResultat(QAbstractButton* bouton)
{
    if (controleur)
        Ferme(controleur->ActualiseResultat(bouton));
}

void DMessageBox::reject()
{
    // Without an escape button the argument is null, which the controller answers with
    // kBoutonAnnuler.
    PriseResultat(escapeButton());
}

// Qt calls done with its own codes; ignoring them leaves it to Ferme to finish the dialog with the
// controller's answer.
void DMessageBox::done(int) {}

void DMessageBox::closeEvent(QCloseEvent* evenement)
{
    QMessageBox::closeEvent(evenement);
    // QMessageBox::closeEvent may store Qt's own code for the escape button; the recorded answer
    // is put back over it.
    setResult(dernierResultat);
}

void DMessageBox::showEvent(QShowEvent* evenement)
{
    RoutinesFenetre::CentrageWidgetDansParentOuEcran(this, parent == nullptr);
    RoutinesFenetre::MetsFenetreEnAvantPlanEtActive(this);
    QMessageBox::showEvent(evenement);
}

DMessageBoxAvecCaseACocher::DMessageBoxAvecCaseACocher(DDialogueAbs* controleur_, QWidget* parent_,
                                                       DAlerteInfo const& info)
    : DMessageBox(controleur_, parent_, info),
      caseACocher(new QCheckBox(_Tr(gLocalePourGUI, "Ne plus afficher ce dialogue"), this))
{
    caseACocher->setObjectName(QStringLiteral("NePlusMAviser"));
    // A fresh base style, owned by the proxy, the proxy owned by the check box: the application's
    // style is never adopted.
    caseACocher->setStyle(new DStyleProxyPourCtrl(caseACocher));
    const QString explication = info.DonneExplication();
    // The line break adds space below the explanation; an empty one stays empty, so that no blank
    // text is shown.
    PrendsExplication(explication.isEmpty() ? explication : explication + QLatin1Char('\n'));
}

DMessageBoxAvecCaseACocher::~DMessageBoxAvecCaseACocher() = default;

void DMessageBoxAvecCaseACocher::AjouterBoutonNePlusMAviser()
{
    // The base box lays the check box out below the texts, left and bottom aligned.
    setCheckBox(caseACocher);
}

bool DMessageBoxAvecCaseACocher::DonneSiOnStockeReponse() const
{
    return caseACocher->isChecked();
}

void DMessageBoxAvecCaseACocher::showEvent(QShowEvent* evenement)
{
    // The check box joins the layout before the base class centres the box, so that the size hint
    // used there includes it.
    AjouterBoutonNePlusMAviser();
    DMessageBox::showEvent(evenement);
}
