#pragma once

#include "core/texte/UniChaine.h"

class ControleurMiseAJour;

// The folder handler of the apply road, one per process: it finds the installed product, puts
// the work copy and the backup beside it, makes the work copy and finally swaps it into place.
// The folders are set on the main thread before the worker starts and only read afterwards.
// Operations that return an int give 0, or 7 with the failure text in `texte`.
class TraitementsCommun
{
public:
    // Made on first use (a TraitementsLinux); destroyed only through Detruis.
    static TraitementsCommun* Instance();
    static void Detruis();

    // Finds the product, computes the folders and removes the leftovers of an earlier run.
    virtual bool PreTraitements(int, const char*, const char*, long long, ControleurMiseAJour*) = 0;
    virtual bool PostTraitements(bool) = 0;
    virtual UniChaine DonneVersionScribane(const UniChaine& cheminExecutable) const = 0;
    // Called once the product folder is known.
    virtual void VerifieRepertoireScribaneNomLong();

    // Sets repertoireScribane and cheminExecutableScribane, asking the user when the product is
    // not where it is expected; closing the file dialog ends the process with 0.
    void TrouverOuDemanderRepertoireScribane();
    void CalculeLesRepertoires();
    // Removes a left-over work or backup folder; false after the code 10 or 20 alert.
    bool PrepareLesRepertoires(const char*, const char*, ControleurMiseAJour*);
    // A backup left by an interrupted swap, with no product folder, is moved back.
    void RestaureCopieDeSecuriteOrpheline();
    // Worker thread.
    int PrepareCopiePourTravail(UniChaine& texte);
    int TermineCorrectement(UniChaine& texte);
    int TermineCorrectementAide(UniChaine& texte);

    // Shows a failure alert; nothing when the text is empty or off the main thread.
    static void MessageEchec(UniChaine texte);

    UniChaine cheminExecutableScribane;
    UniChaine repertoireScribane;
    UniChaine repertoireTemporaire;
    UniChaine repertoireCopieDeSecurite;

protected:
    TraitementsCommun() = default;
    virtual ~TraitementsCommun();
    TraitementsCommun(TraitementsCommun const&) = delete;
    TraitementsCommun& operator=(TraitementsCommun const&) = delete;

private:
    static TraitementsCommun* monInstance;
};
