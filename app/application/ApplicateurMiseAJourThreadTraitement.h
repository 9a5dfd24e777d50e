#pragma once

#include "core/texte/UniChaine.h"

#include <QString>
#include <QThread>

#include <atomic>
#include <cstdint>

class QTimer;
class ControleurMiseAJour;
struct ActionEnCours;

// The thread that applies an update package: it copies the product to the work folder, runs the
// pre-script, applies every action to the work copy (changed files checked by size and CRC-32
// before and after), runs the post-script, installs the desktop menus and swaps the work copy
// into place. Its event loop ends with 0 (done), 2 (cancelled), 6 (a script failed) or 7
// (messageEchec says why). The progress window creates it, starts it and destroys it; its
// signals reach the window through queued connections.
class ApplicateurMiseAJourThreadTraitement : public QThread
{
    Q_OBJECT

public:
    // Makes the scratch folder, a new folder under "/var/tmp" that the destructor removes.
    ApplicateurMiseAJourThreadTraitement(ControleurMiseAJour* modele, QObject* parent);
    ~ApplicateurMiseAJourThreadTraitement() override;

    // BSDIFF40 patcher. argv: program name (ignored), old file ("/dev/null" for an empty old
    // file), new file, patch file. Returns 0 when the new file is written, or when the run is
    // cancelled before anything is written; otherwise a result code from 1 to 25. The new file
    // is written only once the whole patch is applied in memory, so old and new may be one file.
    int bspatch_main(int argc, char** argv);

    // Signed 64-bit value of an 8-byte sign-magnitude number of the patch format.
    static int64_t offtin(unsigned char* buf);

    QTimer* minuterie;
    UniChaine messageEchec;
    ControleurMiseAJour* modele;
    UniChaine repertoireVarTmp;
    int32_t tailleTraitee;
    std::atomic<bool> annulationDemandee;
    int32_t codeSortie;

signals:
    void SignalDebuteTraitementMiseAJour(int);
    void SignalDebuteTraitementFichier(QString, int);
    void SignalEnvoieProgression(int, int);
    void SignalErreurMiseAJour(int);

public slots:
    void PriseAnnuleMiseAJour();

protected slots:
    // The whole apply, run once in the worker thread.
    void PriseCommenceTraitement();

protected:
    void run() override;

private:
    // 0 to go on, or the status that ends the run (messageEchec set for 7).
    int AppliqueAction(ActionEnCours const& action);
    int AppliqueDifference(ActionEnCours const& action);
    int AppliqueCreeFichier(ActionEnCours const& action);
    // The patcher on the action's file, from `ancien`; its result code (18: the header lies
    // about the new size, 999: it threw).
    int Patche(ActionEnCours const& action, QByteArray const& ancien);
    void Termine(int code);
};
