/*
 * Builds a message box from a button mask, runs it and turns the chosen button into an answer bit.
 * The constructor fills boutons, the table that links bits to buttons and that the later lookups
 * rely on. ExecuteDialogue then takes one of three paths: an answer without display (remembered or
 * silent installation), a modal wait, or a plain show that returns 0. ActualiseResultat is where
 * an answer reaches the store and the receiver. The log entry comes last and uses only locals,
 * because the box and its controller may no longer exist.
 */
#include "gui/dialogue/DDialogueAbs.h"

#include "core/init/InstallationSilencieuse.h"
#include "core/journal/BoiteNoire.h"
#include "core/journal/Journal.h"
#include "core/traduction/Traduction.h"
#include "gui/dialogue/DMessageBox.h"
#include "gui/dialogue/StockageReponse.h"
#include "gui/init/TraductionGui.h"
#include "gui/style/ModulateurFont.h"

#include <QAbstractButton>
#include <QFont>
#include <QPushButton>

namespace
{
using namespace DDialogue;

// The buttons in the order they are added (lowest bit first).
struct BoutonStandard
{
    eBoutons bit;
    QMessageBox::StandardButton standard;
};

// Only buttons that QMessageBox provides itself; the constructor adds Continuer, Essayer and the
// five free texts separately, with a text and a role.
constexpr BoutonStandard kBoutonsStandard[] = {
    {kBoutonOk, QMessageBox::Ok},
    {kBoutonAnnuler, QMessageBox::Cancel},
    {kBoutonAppliquer, QMessageBox::Apply},
    {kBoutonFermer, QMessageBox::Close},
    {kBoutonEnregistrer, QMessageBox::Save},
    {kBoutonToutEnregistrer, QMessageBox::SaveAll},
    {kBoutonAide, QMessageBox::Help},
    {kBoutonOui, QMessageBox::Yes},
    {kBoutonOuiPourTous, QMessageBox::YesToAll},
    {kBoutonNon, QMessageBox::No},
    {kBoutonNonPourTous, QMessageBox::NoToAll},
    {kBoutonReessayer, QMessageBox::Retry},
    {kBoutonIgnorer, QMessageBox::Ignore},
};

// Answers that a remembered-answer store never keeps.
constexpr int kReponsesNonStockees = kBoutonAnnuler | kBoutonFermer | kBoutonAide;

bool EstJournalActif(JournalAbs* journal)
{
    // A null journal or one of another type gives null here and counts as inactive, which spares
    // building the entry.
    auto* texte = dynamic_cast<Journal*>(journal);
    return texte && texte->DonneEstActif();
}
} // namespace

DDialogueAbs::DDialogueAbs(QWidget* parent_, DDialogue::DAlerteReceveur const* receveur_,
                           DAlerteInfo const& info_, StockageReponse* stockage_, unsigned int bits,
                           DDialogue::eBoutons defaut, DDialogue::eBoutons echap, UniChaine const& texte1,
                           UniChaine const& texte2, UniChaine const& texte3, UniChaine const& texte4,
                           UniChaine const& texte5)
    : parent(parent_), receveur(receveur_), info(info_)
{
    if (receveur)
        idMessage = receveur->DonneIdMessage();
    // A private copy, so the destructor can delete it without touching the caller's store.
    if (stockage_)
        stockage = new StockageReponse(*stockage_);
    if (stockage_ && stockage_->DonneNePlusMAviser())
        boite = new DMessageBoxAvecCaseACocher(this, parent, info_);
    else
        boite = new DMessageBox(this, parent, info_);
    // Closing the box destroys it and, through it, this controller, which is why ExecuteDialogue
    // takes copies first.
    boite->setAttribute(Qt::WA_DeleteOnClose);

    if (receveur)
    {
        // Application modality wins over window modality. A receiver that leaves its fields alone
        // gets a window-modal box, even without a parent.
        if (receveur->applicationModale)
            boite->setWindowModality(Qt::ApplicationModal);
        else if (receveur->fenetreModale)
            boite->setWindowModality(Qt::WindowModal);
        else
            boite->setWindowModality(Qt::NonModal);
    }
    else
        boite->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    boite->setWindowFlags(boite->windowFlags() & ~Qt::WindowContextHelpButtonHint);

    // A mask of kBoutonOui and kBoutonNon adds two buttons and two table entries. Bits unknown to
    // this table are passed over.
    for (BoutonStandard const& bouton : kBoutonsStandard)
        if (bits & static_cast<unsigned int>(bouton.bit))
            boutons.emplace_back(bouton.bit, boite->addButton(bouton.standard));

    // Both the bit and a text are needed: kBoutonTexte1 requested with an empty text adds no
    // button, and so can never be the answer.
    auto ajoutePerso = [&](eBoutons bit, UniChaine const& texte, QMessageBox::ButtonRole role)
    {
        if ((bits & static_cast<unsigned int>(bit)) && !texte.EstVide())
            boutons.emplace_back(bit, boite->addButton(texte, role));
    };
    ajoutePerso(kBoutonContinuer, _Tr(gLocalePourGUI, "Continuer"), QMessageBox::AcceptRole);
    ajoutePerso(kBoutonEssayer, _Tr(gLocalePourGUI, "Essayer"), QMessageBox::ActionRole);
    ajoutePerso(kBoutonTexte1, texte1, QMessageBox::ActionRole);
    ajoutePerso(kBoutonTexte2, texte2, QMessageBox::ActionRole);
    ajoutePerso(kBoutonTexte3, texte3, QMessageBox::ActionRole);
    ajoutePerso(kBoutonTexte4, texte4, QMessageBox::ActionRole);
    ajoutePerso(kBoutonTexte5, texte5, QMessageBox::ActionRole);

    // Runs after all the additions, as it searches the table. A default or escape bit without a
    // button changes nothing, and one button may serve as both.
    for (auto const& paire : boutons)
    {
        if (paire.first == defaut)
            boite->setDefaultButton(paire.second);
        if (paire.first == echap)
            boite->setEscapeButton(paire.second);
    }
}

DDialogueAbs::~DDialogueAbs()
{
    // The box is not deleted here: it owns this controller, not the reverse.
    delete stockage;
    stockage = nullptr;
}

int DDialogueAbs::ExecuteDialogue()
{
    // Read while the box surely exists. A receiver with nonBloquant set makes even a modal box
    // return without waiting.
    const Qt::WindowModality modalite = boite->windowModality();
    const bool modal = modalite == Qt::WindowModal || modalite == Qt::ApplicationModal;
    const bool nonBloquant = receveur && receveur->nonBloquant;

    // A modal run deletes the box and this controller: the log entry is built from copies.
    const DAlerteInfo copieInfo(info);
    const UniChaine texteStockage = stockage ? stockage->DonneMessagePourJournalisation() : UniChaine();

    InstallationSilencieuse* silence = InstallationSilencieuse::Instance();
    const bool silencieux = silence && silence->EstSilencieux();

    // A remembered answer has priority over the silent one, so a silent installation respects an
    // earlier choice.
    const bool dejaRepondu = stockage && stockage->UtilisateurADejaRepondu();
    int reponse = 0;
    UniChaine note;
    if (dejaRepondu || silencieux)
    {
        // The silent answer comes from a button the box designates; one absent from the table
        // gives 0.
        reponse = dejaRepondu ? stockage->DonneReponseEnregistree()
                              : DonneResultatSelonBouton(boite->DonneReponseSansAfficher());
        // Done before the box is closed, since ActualiseResultat asks it whether the answer is to
        // be stored.
        ActualiseResultat(static_cast<eBoutons>(reponse));
        boite->Ferme(static_cast<eBoutons>(reponse));
        // Depends on the instance alone, so a remembered answer is reported here outside silent
        // mode as well.
        if (silence)
            silence->JournaliseDialogueSilencieux(DonneChaineMessagePourJournalisation(reponse));
        note = dejaRepondu ? UniChaine(QStringLiteral("Dialogue déjà répondu."))
                           : UniChaine(QStringLiteral("Dialogue silencieux."));
    }
    else if (modal && !nonBloquant)
    {
        note = UniChaine(QStringLiteral("Dialogue modal."));
        reponse = boite->exec();
        // From here on the box and this controller may be gone.
    }
    else
    {
        // No answer exists yet: reponse stays 0 and the log will read "Réponse=0".
        note = UniChaine(QStringLiteral("Dialogue non modal."));
        boite->show();
    }

    JournalAbs* journal = PreteBoiteNoire();
    if (EstJournalActif(journal))
    {
        // The static form is required here, as the object may be gone after exec.
        note += DonneChaineMessagePourJournalisationStatique(reponse, copieInfo, texteStockage);
        journal->AjouteEntree(note, true, true);
    }
    return reponse;
}

DDialogue::eBoutons DDialogueAbs::ActualiseResultat(DDialogue::eBoutons reponse)
{
    // Cancelling, closing or asking for help is never remembered: the next identical question
    // would otherwise be answered by a mere dismissal.
    if (stockage && boite && boite->DonneSiOnStockeReponse() && !(reponse & kReponsesNonStockees))
        stockage->ActualiseReponse(reponse);
    // Told of every answer, stored or not. The cast is needed because the receiver is held as
    // const while its callback is not.
    if (receveur)
        const_cast<DDialogue::DAlerteReceveur*>(receveur)->TraiteReponseDAlerte(idMessage, reponse);
    return reponse;
}

DDialogue::eBoutons DDialogueAbs::ActualiseResultat(QAbstractButton* bouton)
{
    // No button means the box was dismissed, hence Annuler; DonneResultatSelonBouton would give 0
    // for the same null.
    if (!bouton)
        return ActualiseResultat(kBoutonAnnuler);
    return ActualiseResultat(DonneResultatSelonBouton(bouton));
}

DDialogue::eBoutons DDialogueAbs::DonneResultatSelonBouton(QAbstractButton* bouton) const
{
    // Stays 0 for a null button or one that was not added by the constructor.
    int reponse = 0;
    if (bouton)
        for (auto const& paire : boutons)
            if (paire.second == bouton)
                reponse = paire.first;
    return static_cast<eBoutons>(reponse);
}

QPushButton* DDialogueAbs::DonneBoutonSelonResultat(DDialogue::eBoutons reponse) const
{
    // Needs the exact bit: a combination of bits, or a button that was not added, gives null.
    QPushButton* bouton = nullptr;
    for (auto const& paire : boutons)
        if (paire.first == reponse)
            bouton = paire.second;
    return bouton;
}

UniChaine DDialogueAbs::DonneChaineMessagePourJournalisationStatique(int reponse, DAlerteInfo const& info,
                                                                     UniChaine const& texteStockage)
{
    QString mot;
    // Five answers have a word; the others are logged as a number. Link 3, for example, is
    // 0x400000 + 3 and appears as 4194307.
    switch (reponse)
    {
    case kBoutonOk:
        mot = QStringLiteral("Ok");
        break;
    case kBoutonAnnuler:
        mot = QStringLiteral("Annuler");
        break;
    case kBoutonOui:
        mot = QStringLiteral("Oui");
        break;
    case kBoutonNon:
        mot = QStringLiteral("Non");
        break;
    case kBoutonReessayer:
        mot = QStringLiteral("Réessayer");
        break;
    default:
        mot = QString::number(reponse);
        break;
    }
    QString ligne = QStringLiteral("Réponse=") + mot + QLatin1Char('\t') +
                    QString(info.DonneMessagePourJournalisation()) + QLatin1Char('\t') +
                    QString(texteStockage);
    // Keeps the entry on one line whatever the message holds; a carriage return and line feed pair
    // becomes two tabs.
    ligne.replace(QLatin1Char('\n'), QLatin1Char('\t'));
    ligne.replace(QLatin1Char('\r'), QLatin1Char('\t'));
    return UniChaine(ligne);
}

UniChaine DDialogueAbs::DonneChaineMessagePourJournalisation(int reponse, DAlerteInfo const& info_,
                                                             UniChaine const& texteStockage) const
{
    return DonneChaineMessagePourJournalisationStatique(reponse, info_, texteStockage);
}

UniChaine DDialogueAbs::DonneChaineMessagePourJournalisation(int reponse) const
{
    // Reads the members, so it may be called only while the controller exists; ExecuteDialogue
    // uses it before any modal wait.
    return DonneChaineMessagePourJournalisationStatique(
        reponse, info, stockage ? stockage->DonneMessagePourJournalisation() : UniChaine());
}

UniChaine DDialogueAbs::DonneStyleSheet(QFont const& police)
{
    using RoutinesGeneralesQt::ModulateurFont;
    // The main text is computed with a difference of 2.0 and the rest with none, both in pixels
    // because the sheet writes px. The sizes fill %1 and %2, the family %3. The label selectors
    // are the object names QMessageBox gives its own labels, so they must stay exactly as written.
    const int grand = ModulateurFont::DonneFontPointVersPixelsAvecDiff(police, 2.0).pixelSize();
    const int normal = ModulateurFont::DonneFontPointVersPixelsAvecDiff(police, 0.0).pixelSize();
    // One multi-argument arg: a family name holding "%2" must stay as it is.
    return UniChaine(QStringLiteral("QLabel#qt_msgbox_label{\n"
                                    "\tcolor: #003399;\n"
                                    "\tfont-family: \"%3\";\n"
                                    "\tfont-size: %1px;\n"
                                    "}\n"
                                    "QLabel#qt_msgbox_informativelabel{\n"
                                    "\tfont-family: \"%3\";\n"
                                    "\tfont-size: %2px;\n"
                                    "}\n"
                                    "QCheckBox#NePlusMAviser{\n"
                                    "\tfont-family: \"%3\";\n"
                                    "\tfont-size: %2px;\n"
                                    "}\n")
                         .arg(QString::number(grand), QString::number(normal), police.family()));
}
