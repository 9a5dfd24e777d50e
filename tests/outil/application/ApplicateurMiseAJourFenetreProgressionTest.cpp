/*
 * Checks the progress window against a scripted worker that sends one fixed set of signals and
 * then blocks on a semaphore. The window owns the worker it is given, starts it with Demarrer()
 * and closes when its thread ends, so a test decides through Libere() how long the treatment
 * lasts. Some tests never start the thread and call the window's slots or buttons directly; the
 * others let the signals cross from the worker's thread through the event loop.
 */
#include "app/application/ApplicateurMiseAJourFenetreProgression.h"

#include "app/application/ApplicateurMiseAJourThreadTraitement.h"
#include "app/application/ApplicateurMiseAJourThreadTraitement_p.h"
#include "app/paquet/ControleurMiseAJour.h"
#include "tests/outil/application/ApplicationGraphiqueEssai.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace
{

// A worker driven by the test: it says where it is, then waits until the test lets it end.
class TraitementPilote : public ApplicateurMiseAJourThreadTraitement
{
public:
    explicit TraitementPilote(ControleurMiseAJour* modele)
        : ApplicateurMiseAJourThreadTraitement(modele, nullptr)
    {
    }
    // Gives a run() still blocked in acquire() a permit to leave with; if the thread was never
    // started, the permit is simply not used.
    ~TraitementPilote() override { Libere(); }

    // Permits are kept: a release made before the thread starts lets the later acquire() pass at
    // once, and extra releases do no harm.
    void Libere() { fin.release(); }

    QSemaphore fin;
    QThread::Priority prioriteVue = QThread::InheritPriority;

protected:
    void run() override
    {
        // Read from inside the thread, because QThread::priority() gives InheritPriority once the
        // thread is no longer running.
        prioriteVue = priority();
        emit SignalDebuteTraitementMiseAJour(1000);
        emit SignalDebuteTraitementFichier(QStringLiteral("Application/Bin64/Scribane9.bin"), 400);
        emit SignalEnvoieProgression(100, 250);
        // The cancel flag is read only after this wait, so a request made before Libere() is still
        // seen and gives exit code 2 instead of 0.
        fin.acquire();
        codeSortie = annulationDemandee ? 2 : 0;
    }
};

// Polls the condition while handling events, so signals queued from the worker's thread can arrive
// in the meantime. The condition is tested before the deadline: one that already holds succeeds
// without any event being handled. False means that ms milliseconds went by; the caller must check
// it.
bool Attends(std::function<bool()> const& condition, int ms = 10000)
{
    QDeadlineTimer const limite(ms);
    while (!condition())
    {
        if (limite.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

class FenetreProgression : public testing::Test
{
protected:
    void SetUp() override
    {
        RAVAUDEUR_APPLICATION_GRAPHIQUE(application);
        // Set before any worker is built, since the worker's scratch folder goes under this root.
        // The final slash is part of the value.
        ApplicateurPrive::RacineVarTmp() = QFile::encodeName(temporaire.path() + QLatin1Char('/'));
        modele.description = QStringLiteral("Scribane 9.0.1 vers 9.0.2");
    }

    ApplicationGraphiqueEssai application;
    QTemporaryDir temporaire;
    ControleurMiseAJour modele;
};

TEST_F(FenetreProgression, AttendAvantLePremierSignal)
{
    ApplicateurMiseAJourFenetreProgression fenetre(&modele, nullptr, new TraitementPilote(&modele));
    EXPECT_EQ(fenetre.windowTitle(), QStringLiteral("Scribane 9.0.1 vers 9.0.2"));
    EXPECT_EQ(fenetre.etiquetteDescription->text(), fenetre.windowTitle());
    EXPECT_TRUE(fenetre.etiquetteFichier->isHidden());
    EXPECT_TRUE(fenetre.etiquetteEtat->text().contains(QStringLiteral("Préparation de la mise à jour")));
    EXPECT_EQ(fenetre.minimumSize(), QSize(800, 300));
    EXPECT_EQ(fenetre.maximumSize(), QSize(800, 300));
    EXPECT_EQ(fenetre.palette().brush(QPalette::Inactive, QPalette::Window).color(), QColor(Qt::white));
    EXPECT_EQ(fenetre.barreFichier->maximum(), 100);
    // The worker is built without a parent and must become the window's child: Qt then deletes it
    // with the window, which is why no test deletes it.
    EXPECT_EQ(fenetre.traitement->parent(), &fenetre);
}

TEST_F(FenetreProgression, LesCreneauxMenentLesBarresEtLesEtiquettes)
{
    ApplicateurMiseAJourFenetreProgression fenetre(&modele, nullptr, new TraitementPilote(&modele));
    // The slots are called by name, so a wrong name or argument type shows only at run time, as a
    // false result. The ASSERT leaves this lambda alone: the test goes on after a failed call.
    auto appelle = [&](char const* creneau, auto... arguments) {
        ASSERT_TRUE(QMetaObject::invokeMethod(&fenetre, creneau, Qt::DirectConnection, arguments...))
            << creneau;
    };
    appelle("PriseDebuteTraitementMiseAJour", Q_ARG(int, 5000));
    EXPECT_FALSE(fenetre.etiquetteFichier->isHidden());
    EXPECT_EQ(fenetre.etiquetteEtat->text(), QString());
    EXPECT_EQ(fenetre.barreTotale->maximum(), 5000);

    appelle("PriseDebuteTraitementFichier", Q_ARG(QString, QStringLiteral("Donnees/dico.bin")),
            Q_ARG(int, 2000));
    EXPECT_EQ(fenetre.etiquetteEtat->text(), QStringLiteral("Donnees/dico.bin"));
    EXPECT_EQ(fenetre.barreFichier->maximum(), 2000);

    appelle("PriseRecoisProgression", Q_ARG(int, 1500), Q_ARG(int, 3500));
    EXPECT_EQ(fenetre.barreFichier->value(), 1500);
    EXPECT_EQ(fenetre.barreTotale->value(), 3500);
    // Outside a bar's range: the bar stays as it was.
    appelle("PriseRecoisProgression", Q_ARG(int, 2001), Q_ARG(int, 3600));
    // 2001 is one more than the maximum of 2000, so the file bar keeps 1500, while 3600 fits in
    // the total's 5000 and is taken. Each bar is judged on its own.
    EXPECT_EQ(fenetre.barreFichier->value(), 1500);
    EXPECT_EQ(fenetre.barreTotale->value(), 3600);

    // Nothing but deletions and folders: the total bar becomes a busy indicator.
    appelle("PriseDebuteTraitementMiseAJour", Q_ARG(int, 0));
    EXPECT_EQ(fenetre.barreTotale->maximum(), 0);
}

TEST_F(FenetreProgression, AnnulerEnvoieLaDemandeAChaqueClic)
{
    auto* const traitement = new TraitementPilote(&modele);
    ApplicateurMiseAJourFenetreProgression fenetre(&modele, nullptr, traitement);
    QSignalSpy demandes(&fenetre, &ApplicateurMiseAJourFenetreProgression::SignalAnnuleMiseAJour);
    QTest::mouseClick(fenetre.boutonAnnuler, Qt::LeftButton);
    QTest::mouseClick(fenetre.boutonAnnuler, Qt::LeftButton);
    EXPECT_EQ(demandes.count(), 2);
    // The thread was never started: the request reaches the worker object itself and does not
    // depend on run().
    EXPECT_TRUE(traitement->annulationDemandee.load());
}

TEST_F(FenetreProgression, EchapEtFermetureNeFontRienPendantLeTraitement)
{
    auto* const traitement = new TraitementPilote(&modele);
    ApplicateurMiseAJourFenetreProgression fenetre(&modele, nullptr, traitement);
    bool visibleApresEchap = false;
    bool visibleApresFermeture = false;
    bool etatVu = false;
    QTimer::singleShot(0, &fenetre,
                       [&]
                       {
                           // The worker's first signals, queued from its thread, reach the window.
                           etatVu = Attends([&] { return fenetre.barreTotale->value() == 250; });
                           // Both closing attempts come while run() is held in acquire().
                           // Releasing the worker earlier would let the end of its thread close
                           // the window, and the two visibility checks would prove nothing.
                           QTest::keyClick(&fenetre, Qt::Key_Escape);
                           visibleApresEchap = fenetre.isVisible();
                           fenetre.close();
                           visibleApresFermeture = fenetre.isVisible();
                           traitement->Libere();
                       });
    fenetre.show();
    fenetre.Demarrer();
    int const resultat = fenetre.exec();
    EXPECT_TRUE(etatVu);
    EXPECT_TRUE(visibleApresEchap);
    EXPECT_TRUE(visibleApresFermeture);
    EXPECT_EQ(resultat, QDialog::Accepted); // closed by the end of the worker's thread
    EXPECT_TRUE(traitement->isFinished());
    EXPECT_EQ(traitement->prioriteVue, QThread::LowestPriority);
    EXPECT_EQ(fenetre.etiquetteEtat->text(), QStringLiteral("Application/Bin64/Scribane9.bin"));
    EXPECT_EQ(fenetre.barreFichier->value(), 100);
}

TEST_F(FenetreProgression, EchapFermeUneFoisLeTraitementFini)
{
    auto* const traitement = new TraitementPilote(&modele);
    ApplicateurMiseAJourFenetreProgression fenetre(&modele, nullptr, traitement);
    // Released before the start, so run() goes through without blocking and wait() can succeed.
    traitement->Libere();
    fenetre.Demarrer();
    // The thread must have ended before the key is pressed, since Escape is ignored while it runs.
    ASSERT_TRUE(traitement->wait(10000));
    fenetre.show();
    QTest::keyClick(&fenetre, Qt::Key_Escape);
    EXPECT_FALSE(fenetre.isVisible());
}

TEST_F(FenetreProgression, DetruiteEnCoursElleArreteLeTraitement)
{
    auto* const traitement = new TraitementPilote(&modele);
    {
        ApplicateurMiseAJourFenetreProgression fenetre(&modele, nullptr, traitement);
        fenetre.Demarrer();
        ASSERT_TRUE(Attends([&] { return traitement->isRunning(); }));
        QTimer::singleShot(0, [traitement] { traitement->Libere(); });
        traitement->Libere(); // the destructor waits for the thread, which must be able to end
    }
    // Getting here is the whole check: a destructor that could not end the thread would block or
    // abort before this line.
    SUCCEED();
}

} // namespace
