#pragma once

#include "core/texte/UniChaine.h"

#include <cstdint>

// One message for the user: the kind of dialog, the message, a longer explanation and the window
// title. The dialog library shows it; the core library builds, copies and formats it.
// Texts are normalised on construction: ' becomes U+2019, spaces inside « » become no-break
// spaces, CR LF and CR become LF.
class DAlerteInfo
{
public:
    enum eTypeDialogue : std::int32_t
    {
        kDialogueInconnu = 0,
        kDialogueQuestion = 1,
        kDialogueInformation = 2,
        kDialogueAttention = 3,
        kDialogueAlerte = 4,
        kDialogueEphemere = 5,
        kDialogueAvertissement = 6,
        kDialogueProgression = 7,
        kDialogueIconeMaison = 8
    };

    // When set, a defaulted title is the decorated application name instead of "Scribane 9".
    // Nothing in the system sets it.
    static bool avecDecoration;

    DAlerteInfo();
    DAlerteInfo(eTypeDialogue type, UniChaine const& message, UniChaine const& explication,
                UniChaine const& titre);
    // Takes the source's composed explanation (DonneExplication), so a copy of an error record
    // carries its codes; nothing is normalised again.
    DAlerteInfo(DAlerteInfo const& autre);
    DAlerteInfo& operator=(DAlerteInfo const& autre) = default;
    virtual ~DAlerteInfo();

    virtual UniChaine DonneExplication() const;

    eTypeDialogue DonneTypeDialogue() const { return typeDialogue; }
    UniChaine DonneMessage() const { return message; }
    UniChaine DonneTitreFenetre() const { return titre; }
    // True when the caller gave no title and the title is the default one.
    bool DonneTitreParDefaut() const { return titreParDefaut; }
    bool EstNULL() const;
    // Tag of the type, TAB, message, TAB, the stored explanation, TAB.
    UniChaine DonneMessagePourJournalisation() const;
    // The message, a space, then DonneExplication().
    UniChaine DonneChainePourStdException() const;

    // The log tag of a dialog type: "(Question)", "(Attention)"...; "(Autre)" for other values.
    static UniChaine DonneEtiquetteJournal(eTypeDialogue type);

protected:
    eTypeDialogue typeDialogue;
    UniChaine message;
    UniChaine explication;
    UniChaine titre;
    bool titreParDefaut;
};
