#pragma once

#include "app/generation/BudgetMemoire.h"
#include "app/generation/StructureDeFichiers.h"
#include "app/paquet/ControleurMiseAJour.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <list>
#include <memory>

// Makes an update package from a job file and two installed trees: the set-up (constructor)
// reads the job, makes the run's own work folder, reads and pairs the trees and drops unchanged
// pairs; LanceGeneration computes one action per remaining pair on Qt's global thread pool, the
// differs under a memory budget; the end writes the data and control files, prints the report
// and ends the event loop (with 1 and no package when any task failed). The work folder is
// removed with the generator.
class GenerateurMiseAJour : public QObject
{
    Q_OBJECT

public:
    // Deletes the previous generator, builds one for the job file (the whole set-up) and makes it
    // the current one.
    static GenerateurMiseAJour* CreeGenerateurMiseAJour(QString const& fichierTache, QObject* parent);
    static GenerateurMiseAJour* Instance();
    ~GenerateurMiseAJour() override;

    // False when the set-up failed (its messages are on the error stream): the run ends with 1.
    bool EstPret() const { return pret; }

    void LanceGeneration();

    static bool FiltreFichiersNonModifies(StructureDeFichiers::PaireDeFichiers const* paire);
    static ControleurMiseAJour::Action GenereDifference(StructureDeFichiers::PaireDeFichiers const* paire);
    static void AjouteAction(ControleurMiseAJour::Action& resultat,
                             ControleurMiseAJour::Action const& action);

    // The report table, one text per line, for actions in list order.
    static QStringList DonneRapport(std::list<ControleurMiseAJour::Action> const& actions);

    // The path of an entry inside its tree, for a root written as 'racine'.
    static QString DonneCheminRelatif(StructureDeFichiers::Fichier const* entree, QString const& racine);

    // Whether a relative path is excluded by a list ("d/" excludes d/ and everything below it).
    static bool EstExclu(QString const& cheminRelatif, QStringList const& exclusions);

public slots:
    void PriseProgression(int valeur);
    void PriseTermine();

private:
    GenerateurMiseAJour(QString const& fichierTache, QObject* parent);
    bool Prepare(QString const& fichierTache);
    bool CreeDossierTravail(QString const& versionSource, QString const& versionDestination);
    ControleurMiseAJour::Action Genere(StructureDeFichiers::PaireDeFichiers const* paire, QString& relatif);
    // Records a task's failure (any thread): the run ends with 1, the tasks not yet begun do
    // nothing.
    void SignaleEchec(QString const& message);

    QString racineSource;
    QString racineDestination;
    StructureDeFichiers::PaireDeRepertoires* paireRacine = nullptr;
    QList<StructureDeFichiers::PaireDeFichiers*> listePaires;
    QFuture<ControleurMiseAJour::Action> futur;
    QFutureWatcher<ControleurMiseAJour::Action> surveillant;

    bool pret = false;
    // Pairs made by the exclusions, in place of pairs that stay owned by paireRacine.
    QList<StructureDeFichiers::PaireDeFichiers*> pairesRemplacement;

    // The work folder this run made, empty before.
    QString dossierTravail;
    std::unique_ptr<BudgetMemoire> budget;
    std::atomic<bool> echoue{false};
    QMutex verrouEchecs;
    QStringList echecs;
};
