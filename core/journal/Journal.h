#pragma once

#include "core/journal/JournalAbs.h"

#include <QRegularExpression>
#include <QString>

#include <vector>

class QFile;

// A log written to one file as UTF-8, each entry flushed at once. Entry line:
// "yyyy/MM/dd" TAB "hh:mm:ss:zzz" TAB text CR LF (with the date and the line end asked for).
// Writers answer false when the log is inactive, the file is not open, or the write fails.
class Journal : public JournalAbs
{
public:
    Journal(UniChaine const& chemin, bool actif);
    ~Journal() override;
    Journal(Journal const&) = delete;
    Journal& operator=(Journal const&) = delete;

    void LisFichierAjouteFiltre(UniChaine const& chemin) override;
    void AjouteFiltre(UniChaine const& motif) override;
    void AjouteUnPageDeBlanc() override;
    void AjouteFiltre(std::vector<UniChaine> motifs) override;
    bool TexteEstAFiltrer(UniChaine const& texte) override;
    bool AjouteEntree(UniChaine const& texte, bool avecDate = true, bool finDeLigne = true) override;
    bool AjouteEntreeEtFiltre(bool filtrer, UniChaine const& texte, bool avecDate = true,
                              bool finDeLigne = true) override;
    bool AjouteEntreeAuDebut(UniChaine const& texte) override;
    UniChaine AjouteBuffer(UniChaine const& texte, UniChaine const& separateur, bool avecDate = true,
                           bool finDeLigne = true) override;
    void EcrisDateEtHeure() override;
    bool VideJournal() override;

    virtual bool DonneEstActif();

    // Read by the dialog library to decide whether to compose its log line.
    bool actif;

protected:
    QString chemin;
    std::vector<QRegularExpression> filtres;
    QFile* fichier;
    JournalAbs* journalFiltre;

private:
    bool Ecris(QByteArray const& octets);

    // Depth of nested AjouteEntree calls (the date is written by calls of its own): the file's
    // error is cleared by the outermost call only, which then answers for the whole entry.
    int profondeur = 0;
};
