/*
 * Carries one package from reading to the closing message, using the single ControleurMiseAJour
 * instance as the model at each stage. The constructor fills that model and records whether the
 * package was accepted; Planifie then queues the slot that does the rest, and does nothing for a
 * refused package. The slot prepares the folders, asks for confirmation, runs the progress window
 * and turns the worker's status into one alert. The event loop ends with 1 when preparation fails
 * or the user declines, and with 0 once the window has run, whatever status the worker gave.
 */
#include "app/application/ApplicateurMiseAJour.h"

#include "app/application/ApplicateurMiseAJourFenetreProgression.h"
#include "app/application/ApplicateurMiseAJourThreadTraitement.h"
#include "app/application/TraitementsCommun.h"
#include "app/paquet/ControleurMiseAJour.h"
#include "app/paquet/LecteurConteneur.h"
#include "core/alerte/DAlerteInfo.h"
#include "core/traduction/Traduction.h"
#include "gui/dialogue/DDialogue.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

namespace
{

// The last three arguments are message, explanation and title in that order; an empty UniChaine is
// passed for a text that is not wanted.
void Alerte(DAlerteInfo::eTypeDialogue type, UniChaine const& message, UniChaine const& explication,
            UniChaine const& titre)
{
    DAlerte(nullptr, DAlerteInfo(type, message, explication, titre));
}

} // namespace

ApplicateurMiseAJour::ApplicateurMiseAJour(QString const& chemin, QObject* parent) : QObject(parent)
{
    // Read during construction, so EstAccepte already has its final answer before any event loop
    // runs.
    accepte = LecteurConteneur::Lis(chemin, ControleurMiseAJour::Instance());
    if (!accepte)
    {
        std::fputs("Erreur 305\n", stderr);
        std::fflush(stderr);
    }
}

void ApplicateurMiseAJour::Planifie()
{
    // A zero delay fires on the next pass of an event loop. Because this object is the timer's
    // context, the call is dropped if the object is destroyed first.
    if (accepte)
        QTimer::singleShot(0, this, &ApplicateurMiseAJour::PriseExecuteGui);
}

ApplicateurMiseAJour::~ApplicateurMiseAJour() = default;

void ApplicateurMiseAJour::PriseExecuteGui()
{
    ControleurMiseAJour& modele = ControleurMiseAJour::Instance();
    UniChaine const description = modele.description;
    TraitementsCommun* const dossiers = TraitementsCommun::Instance();
    // Must come before the confirmation text is built, since the folder shown there is read from
    // dossiers afterwards. A failure ends the run before any question is asked.
    if (!dossiers->PreTraitements(0, modele.versionSource.PreteCString(UniChaine::kCodageWinLatin1),
                                  modele.versionDestination.PreteCString(UniChaine::kCodageWinLatin1),
                                  modele.reserveControle, &modele))
    {
        QCoreApplication::exit(1);
        return;
    }

    UniChaine explication = description;
    explication += _Tr(gLocalePourScribane, "\n\nsur le dossier suivant :\n\n");
    explication += dossiers->repertoireScribane;
    DAlerteInfo const confirmation(DAlerteInfo::kDialogueInformation,
                                   _Tr(gLocalePourScribane, "Ceci appliquera la mise à jour suivante :"),
                                   explication, UniChaine());
    int const reponse =
        DAlerte(nullptr, confirmation, DDialogue::kBoutonContinuer | DDialogue::kBoutonAnnuler,
                DDialogue::kBoutonContinuer, DDialogue::kBoutonAnnuler);
    // Tested against Continuer alone, so any other answer counts as a refusal and nothing has been
    // applied yet.
    if (reponse != DDialogue::kBoutonContinuer)
    {
        QCoreApplication::exit(1);
        return;
    }

    // No worker is passed, so the window creates one over the same model and becomes its parent.
    auto* const fenetre = new ApplicateurMiseAJourFenetreProgression(&modele, nullptr);
    fenetre->show();
    // The thread may end before exec is entered without blocking the window: its finished signal
    // is queued to this thread, so the accept it triggers runs inside the modal loop.
    fenetre->Demarrer();
    fenetre->exec();
    // The status is the worker's only once its thread has ended.
    fenetre->traitement->wait();
    // Both results are copied out here because they are members of the worker, which no longer
    // exists after the delete below.
    int const statut = fenetre->traitement->codeSortie;
    QString const messageEchec = fenetre->traitement->messageEchec;
    // The window takes the worker, and with it the worker's scratch folder.
    delete fenetre;
    AfficheMessageFinal(statut, modele.metsAJourScribane, messageEchec);
    QCoreApplication::exit(0);
}

void ApplicateurMiseAJour::AfficheMessageFinal(int statut, bool metsAJourScribane,
                                               QString const& messageEchec)
{
    UniChaine const titreMaj = _Tr(gLocalePourScribane, "Mise à jour d’Scribane");
    UniChaine const impossible = _Tr(gLocalePourScribane, "La mise à jour ne pourra pas être appliquée.");
    switch (statut)
    {
    // Statuses 0 and 1 both report success; the long reminder is added only when the package
    // updates the product itself.
    case 0:
    case 1:
        Alerte(DAlerteInfo::kDialogueInformation,
               _Tr(gLocalePourScribane, "La mise à jour a été appliquée avec succès"),
               metsAJourScribane ? _Tr(gLocalePourScribane, "Important :\n\nVeuillez effectuer de nouveau "
                                                            "les intégrations dans vos logiciels (Firefox, "
                                                            "Thunderbird...) en utilisant les documents "
                                                            "accessibles par le menu « Aide > Installation "
                                                            "dans vos logiciels » d’Scribane.")
                                 : UniChaine(),
               titreMaj);
        break;
    case 2:
        Alerte(DAlerteInfo::kDialogueAttention,
               _Tr(gLocalePourScribane, "L'application de la mise à jour a été annulée."), titreMaj,
               UniChaine());
        break;
    case 3:
        Alerte(DAlerteInfo::kDialogueAlerte, impossible,
               _Tr(gLocalePourScribane, "Un fichier installé ne correspond pas au fichier original."),
               titreMaj);
        break;
    case 4:
        Alerte(DAlerteInfo::kDialogueAlerte, impossible,
               _Tr(gLocalePourScribane, "Le contenu du fichier de mise à jour semble être corrompu."),
               titreMaj);
        break;
    case 5:
        Alerte(DAlerteInfo::kDialogueAlerte, impossible,
               _Tr(gLocalePourScribane, "Un fichier installé est manquant."), titreMaj);
        break;
    case 6:
        Alerte(DAlerteInfo::kDialogueAlerte, impossible,
               _Tr(gLocalePourScribane, "L'exécution d'un script nécessaire à la mise à jour a échoué."),
               titreMaj);
        break;
    // The only status whose text is not fixed: the worker composed it where the failure happened,
    // usually with the path concerned.
    case 7:
        TraitementsCommun::MessageEchec(messageEchec);
        break;
    default:
        break;
    }
}
