// The alert entry points run real boxes on the offscreen platform; each modal run is answered by a
// pilot from the event loop that the run spins.

#include "core/alerte/DAlerteInfo.h"
#include "core/alerte/DAlerteInfoErreur.h"
#include "gui/dialogue/DDialogue.h"
#include "gui/dialogue/DDialogueAbs.h"
#include "gui/dialogue/DMessageBox.h"
#include "gui/dialogue/StockageReponse.h"
#include "gui/notices/DAlerteEphemere.h"
#include "tests/commun/OutilsTests.h"
#include "tests/gui/dialogue/OutilsBoites.h"

#include <QCheckBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <thread>

using namespace DDialogue;

namespace
{
// Serves both as the message that must not open a box and as the captions left unset in the calls
// to DAlerteRappel.
const UniChaine kVide;

DAlerteInfo Info(UniChaine const& message = UniChaine("Bonjour"),
                 DAlerteInfo::eTypeDialogue type = DAlerteInfo::kDialogueInformation)
{
    return DAlerteInfo(type, message, UniChaine("Détail"), UniChaine());
}

// Clicks the button that the box's controller paired with `bit`.
std::function<void(DMessageBox*)> Clique(int bit)
{
    // The bit is captured by value because the function runs later, when the box is shown. A
    // failed ASSERT leaves only this lambda, which is enough to avoid a click on a null button.
    return [bit](DMessageBox* boite)
    {
        QPushButton* bouton = boite->DonneControleur()->DonneBoutonSelonResultat(static_cast<eBoutons>(bit));
        ASSERT_NE(bouton, nullptr) << "no button for bit " << bit;
        bouton->click();
    };
}

class DAlerteTest : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite, as Qt needs an application object before any
    // widget is created.
    static void SetUpTestSuite() { ApplicationPourWidgets(); }
    void TearDown() override
    {
        // Closed boxes may still wait for their deferred deletion, so these are flushed first. The
        // check then blames a box left open on the test that left it, not on the next one.
        VideSuppressionsDifferees();
        EXPECT_EQ(BoiteVisible(), nullptr);
    }
};

struct BoutonNomme
{
    char const* nom;
    int bit;
};

// DAlerteTest already derives from ::testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class DAlerteBoutonTest : public DAlerteTest, public ::testing::WithParamInterface<BoutonNomme>
{
};

// Used twice: each row is one test, and all the rows together make the mask of buttons shown in
// each of those tests.
const BoutonNomme kBoutonsNommes[] = {
    {"Ok", kBoutonOk},
    {"Annuler", kBoutonAnnuler},
    {"Appliquer", kBoutonAppliquer},
    {"Fermer", kBoutonFermer},
    {"Enregistrer", kBoutonEnregistrer},
    {"ToutEnregistrer", kBoutonToutEnregistrer},
    {"Aide", kBoutonAide},
    {"Oui", kBoutonOui},
    {"OuiPourTous", kBoutonOuiPourTous},
    {"Non", kBoutonNon},
    {"NonPourTous", kBoutonNonPourTous},
    {"Reessayer", kBoutonReessayer},
    {"Ignorer", kBoutonIgnorer},
    {"Continuer", kBoutonContinuer},
    {"Essayer", kBoutonEssayer},
    {"Texte1", kBoutonTexte1},
    {"Texte2", kBoutonTexte2},
    {"Texte3", kBoutonTexte3},
    {"Texte4", kBoutonTexte4},
    {"Texte5", kBoutonTexte5},
};
} // namespace

// Every button of the table in one box; the clicked one gives its bit.
TEST_P(DAlerteBoutonTest, LeBoutonCliqueDonneSonBit)
{
    // All cases show the same box and differ only in the button clicked, so a reply paired with
    // the wrong button shows up as a wrong bit.
    int tous = 0;
    for (BoutonNomme const& bouton : kBoutonsNommes)
        tous |= bouton.bit;
    // Has to exist before the call to DAlerte, which does not return until the box has been
    // answered.
    PiloteBoite pilote(Clique(GetParam().bit));
    const int reponse =
        DAlerte(nullptr, Info(), tous, kBoutonOk, kBoutonAnnuler, UniChaine("Un"), UniChaine("Deux"),
                UniChaine("Trois"), UniChaine("Quatre"), UniChaine("Cinq"), nullptr);
    EXPECT_TRUE(pilote.AAgi());
    EXPECT_FALSE(pilote.AExpire());
    EXPECT_EQ(reponse, GetParam().bit);
}

INSTANTIATE_TEST_SUITE_P(Boutons, DAlerteBoutonTest, ::testing::ValuesIn(kBoutonsNommes),
                         [](::testing::TestParamInfo<BoutonNomme> const& info) { return info.param.nom; });

// The apply road's confirmation: Continuer | Annuler, Continuer by default, Annuler on Escape.
TEST_F(DAlerteTest, LaConfirmationRepondContinuerOuAnnuler)
{
    struct Cas
    {
        char const* nom;
        std::function<void(DMessageBox*)> action;
        // Written as plain numbers, 0x4000 and 2, so that a change of the values behind
        // kBoutonContinuer or kBoutonAnnuler fails here. The enumerators themselves would follow
        // such a change unnoticed.
        int attendu;
    };
    // Return takes the default button, while Escape and closing the window both take the escape
    // button, so leaving the box in either way never counts as a confirmation.
    const Cas cas[] = {
        {"Continuer", Clique(kBoutonContinuer), 0x4000},
        {"Annuler", Clique(kBoutonAnnuler), 2},
        {"Echap", [](DMessageBox* boite) { QTest::keyClick(boite, Qt::Key_Escape); }, 2},
        {"Entree", [](DMessageBox* boite) { QTest::keyClick(boite, Qt::Key_Return); }, 0x4000},
        {"Fermeture par le cadre", [](DMessageBox* boite) { boite->close(); }, 2},
    };
    for (Cas const& c : cas)
    {
        SCOPED_TRACE(c.nom);
        PiloteBoite pilote(c.action);
        EXPECT_EQ(
            DAlerte(nullptr, Info(), kBoutonContinuer | kBoutonAnnuler, kBoutonContinuer, kBoutonAnnuler),
            c.attendu);
        EXPECT_TRUE(pilote.AAgi());
        // Deletes the box of this case before the next pilot starts to look for one.
        VideSuppressionsDifferees();
    }
}

TEST_F(DAlerteTest, EchapDonneLaReponseDuBoutonDEchappement)
{
    PiloteBoite pilote([](DMessageBox* boite) { QTest::keyClick(boite, Qt::Key_Escape); });
    // Reessayer is the escape button although the box also has Non. The reply therefore has to
    // come from the argument and not from the usual role of a button.
    EXPECT_EQ(
        DAlerte(nullptr, Info(), kBoutonOui | kBoutonNon | kBoutonReessayer, kBoutonOui, kBoutonReessayer),
        kBoutonReessayer);
}

TEST_F(DAlerteTest, UnMessageVideRepondZeroSansRienMontrerNiJournaliser)
{
    // The log is active, so an empty content proves that nothing was written and not merely that
    // logging was off.
    JournalActifTemporaire journal;
    // Would close any box that appeared, so a regression fails on AAgi() below instead of blocking
    // the test.
    PiloteBoite pilote([](DMessageBox* boite) { boite->Ferme(kBoutonOk); });
    EXPECT_EQ(DAlerte(nullptr, Info(kVide)), 0);
    EXPECT_EQ(DAlerte(nullptr, Info(kVide, DAlerteInfo::kDialogueEphemere)), 0);
    EXPECT_EQ(DAlerte(nullptr, Info(kVide, DAlerteInfo::kDialogueProgression)), 0);
    // Lets anything that was only queued show itself before the checks that nothing did.
    QCoreApplication::processEvents();
    EXPECT_FALSE(pilote.AAgi());
    EXPECT_EQ(DAlerteEphemere::DonneSingleton(), nullptr);
    // topLevelWidgets() also lists hidden widgets, so this catches a box that was created but
    // never shown.
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
    EXPECT_TRUE(journal.Contenu().isEmpty());
}

TEST_F(DAlerteTest, HorsDuFilPrincipalRienNEstMontreEtLaReponseEstZero)
{
    JournalActifTemporaire journal;
    // Filled by the worker thread alone and read only after join(), so it needs no lock.
    std::vector<int> reponses;
    std::thread fil(
        [&reponses]
        {
            // Four types with the default buttons, then one call with two buttons, give the five
            // zeros expected below.
            for (auto type : {DAlerteInfo::kDialogueInformation, DAlerteInfo::kDialogueEphemere,
                              DAlerteInfo::kDialogueProgression, DAlerteInfo::kDialogueQuestion})
                reponses.push_back(DAlerte(nullptr, Info(UniChaine("Message"), type)));
            reponses.push_back(DAlerte(nullptr, Info(), kBoutonContinuer | kBoutonAnnuler, kBoutonContinuer,
                                       kBoutonAnnuler));
        });
    fil.join();
    EXPECT_EQ(reponses, std::vector<int>(5, 0));
    // Runs in the main thread whatever the worker may have posted to it; a box shown late would
    // appear here.
    QCoreApplication::processEvents();
    EXPECT_EQ(DAlerteEphemere::DonneSingleton(), nullptr);
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
    EXPECT_TRUE(journal.Contenu().isEmpty());
}

// A box logged byte for byte: date, TAB, time, TAB, note and line, CR LF, in UTF-8.
TEST_F(DAlerteTest, UneBoiteReponduePasseAuJournalOctetPourOctet)
{
    JournalActifTemporaire journal;
    PiloteBoite pilote(Clique(kBoutonOk));
    // The newline in the message must come out as a TAB, so that the entry stays on a single line
    // of the log.
    const DAlerteInfo info(DAlerteInfo::kDialogueInformation, UniChaine("Ligne 1\nLigne 2"),
                           UniChaine("Détail"), UniChaine());
    ASSERT_EQ(DAlerte(nullptr, info), kBoutonOk);
    const QByteArray contenu = journal.Contenu();
    // The bytes c3 a9 are "é" in UTF-8. The two TABs after the detail enclose an empty field, and
    // the empty identifier leaves "GUID: " with nothing after it.
    const QByteArray attendu =
        QByteArrayLiteral("Dialogue modal.R\xc3\xa9ponse=Ok\t(Information)\tLigne 1\tLigne 2\t"
                          "D\xc3\xa9tail\t\tGUID: \t\r\n");
    ASSERT_TRUE(contenu.endsWith(attendu)) << contenu.toStdString();
    // The date and time change with each run, so only their shape is checked. The pattern has to
    // cover all that precedes the entry, which also proves that the log holds this one entry only.
    const QByteArray prefixe = contenu.left(contenu.size() - attendu.size());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}/\\d{2}/\\d{2}\t\\d{2}:\\d{2}:\\d{2}:\\d{3}\t$"))
                    .match(QString::fromLatin1(prefixe))
                    .hasMatch())
        << prefixe.toStdString();
}

TEST_F(DAlerteTest, UnJournalInactifNeRecoitRien)
{
    JournalActifTemporaire journal(false);
    PiloteBoite pilote(Clique(kBoutonOk));
    ASSERT_EQ(DAlerte(nullptr, Info()), kBoutonOk);
    EXPECT_TRUE(journal.Contenu().isEmpty());
}

// Without waiting: the call answers 0, the receiver gets the click once, the box goes.
TEST_F(DAlerteTest, UneBoiteNonModaleRepondAuReceveurUneSeuleFois)
{
    JournalActifTemporaire journal;
    // 41 is the identifier that comes back with the reply. The three flags are window modal,
    // application modal and non-blocking, all off here.
    ReceveurTest receveur(41, false, false, false);
    EXPECT_EQ(DAlerte(nullptr, Info(), kBoutonOui | kBoutonNon, kBoutonOui, kBoutonNon, &receveur), 0);
    // QPointer turns null when the box is destroyed, which is how the test sees later that the box
    // has gone.
    QPointer<DMessageBox> boite = BoiteVisible();
    ASSERT_FALSE(boite.isNull());
    EXPECT_EQ(boite->windowModality(), Qt::NonModal);
    EXPECT_TRUE(receveur.recus.empty());
    Clique(kBoutonNon)(boite);
    // The reply is checked only after pending events have run and deferred deletions are done, so
    // a second delivery would be seen as well.
    QCoreApplication::processEvents();
    VideSuppressionsDifferees();
    EXPECT_TRUE(boite.isNull());
    EXPECT_EQ(receveur.recus, (std::vector<std::pair<int, int>>{{41, kBoutonNon}}));
    const auto entrees = TextesDesEntrees(journal.Contenu());
    // The single entry carries the reply 0 that the call returned; the later click on Non adds no
    // entry of its own.
    ASSERT_EQ(entrees.size(), 1u);
    EXPECT_TRUE(entrees[0].startsWith(QStringLiteral("Dialogue non modal.Réponse=0\t")))
        << entrees[0].toStdString();
}

// Modality: a receiver's flags, or without one the parent; a non-blocking receiver never waits.
TEST_F(DAlerteTest, LaModaliteSuitLeReceveurOuLeParent)
{
    QWidget parent;
    parent.setWindowTitle(QStringLiteral("Parent"));
    parent.show();
    struct Cas
    {
        char const* nom;
        bool avecReceveur, fenetre, application, nonBloquant, avecParent;
        Qt::WindowModality attendue;
        bool attend;
    };
    // A receiver's flags win over the parent: with both flags set and a parent given, the box is
    // application modal, and with the window flag alone it is window modal even without a parent.
    // The last row shows that modality and waiting are separate: the box is application modal, yet
    // the call returns at once.
    const Cas cas[] = {
        {"sans receveur ni parent", false, false, false, false, false, Qt::ApplicationModal, true},
        {"sans receveur avec parent", false, false, false, false, true, Qt::WindowModal, true},
        {"receveur modal application", true, true, true, false, true, Qt::ApplicationModal, true},
        {"receveur modal fenetre", true, true, false, false, false, Qt::WindowModal, true},
        {"receveur non bloquant", true, false, true, true, false, Qt::ApplicationModal, false},
    };
    for (Cas const& c : cas)
    {
        SCOPED_TRACE(c.nom);
        ReceveurTest receveur(7, c.fenetre, c.application, c.nonBloquant);
        // No row expects NonModal, so a case in which the box was never seen fails on the
        // comparison below.
        Qt::WindowModality vue = Qt::NonModal;
        PiloteBoite pilote(
            [&vue](DMessageBox* boite)
            {
                vue = boite->windowModality();
                Clique(kBoutonOk)(boite);
            });
        const int reponse = DAlerte(c.avecParent ? &parent : nullptr, Info(), kBoutonOk, kBoutonOk, kBoutonOk,
                                    c.avecReceveur ? &receveur : nullptr);
        // The call came back without spinning an event loop, so the pilot has had no chance to
        // act. The test reads the modality and clicks the button itself.
        if (!c.attend)
        {
            EXPECT_EQ(reponse, 0);
            QPointer<DMessageBox> boite = BoiteVisible();
            ASSERT_FALSE(boite.isNull());
            vue = boite->windowModality();
            Clique(kBoutonOk)(boite);
        }
        else
            EXPECT_EQ(reponse, kBoutonOk);
        EXPECT_EQ(vue, c.attendue);
        if (c.avecReceveur)
        {
            // The receiver is told exactly once, whether or not the call also returned the reply.
            EXPECT_EQ(receveur.recus, (std::vector<std::pair<int, int>>{{7, kBoutonOk}}));
        }
        VideSuppressionsDifferees();
    }
}

class DAlerteRappelTest : public DAlerteTest
{
protected:
    void SetUp() override
    {
        // Each test has its own settings file in a temporary folder, so answers stored by one
        // test, or by a real installation, cannot reach another.
        fichier = dossier.filePath(QStringLiteral("scribane.conf"));
        StockageReponse::Initialise(kStockeurNePlusMAviser, UniChaine(fichier), QSettings::IniFormat);
    }
    void TearDown() override
    {
        // Done while the folder still exists, since the members of the fixture are destroyed only
        // after TearDown. The base version is called by hand because this override replaces it.
        StockageReponse::LibereSingletons();
        DAlerteTest::TearDown();
    }
    int Demande(UniChaine const& guid = UniChaine("{G-1}"))
    {
        return DAlerteRappel(nullptr, Info(), kStockeurNePlusMAviser, guid,
                             kBoutonOui | kBoutonNon | kBoutonAnnuler, kBoutonOui, kBoutonAnnuler, kVide,
                             kVide, kVide, kVide, kVide, nullptr);
    }
    QVariant Stockee(QString const& guid = QStringLiteral("{G-1}"))
    {
        // Reads the value through a QSettings of its own, so the check does not depend on the
        // storage class that wrote it.
        QSettings reglages(fichier, QSettings::IniFormat);
        return reglages.value(QStringLiteral("messageMemoire/") + guid);
    }
    static std::function<void(DMessageBox*)> CocheEtClique(int bit)
    {
        return [bit](DMessageBox* boite)
        {
            auto* caseACocher = boite->findChild<QCheckBox*>(QStringLiteral("NePlusMAviser"));
            ASSERT_NE(caseACocher, nullptr);
            EXPECT_TRUE(caseACocher->isVisible());
            // The box has to be ticked before the click, because the click ends the dialogue.
            caseACocher->setChecked(true);
            Clique(bit)(boite);
        };
    }

    QTemporaryDir dossier;
    QString fichier;
};

TEST_F(DAlerteRappelTest, UneReponseCocheeEstRenduesSansBoiteLaFoisSuivante)
{
    JournalActifTemporaire journal;
    {
        // The inner scope ends this pilot before the second one is made, so only the second could
        // answer a box shown later.
        PiloteBoite pilote(CocheEtClique(kBoutonOui));
        EXPECT_EQ(Demande(), kBoutonOui);
        EXPECT_TRUE(pilote.AAgi());
    }
    EXPECT_EQ(Stockee().toInt(), kBoutonOui);
    VideSuppressionsDifferees();

    // Would click Non if a box appeared. The reply Oui can therefore only come from the stored
    // answer.
    PiloteBoite pilote(Clique(kBoutonNon));
    ReceveurTest receveur(9, true, false, false);
    EXPECT_EQ(DAlerteRappel(nullptr, Info(), kStockeurNePlusMAviser, UniChaine("{G-1}"),
                            kBoutonOui | kBoutonNon, kBoutonOui, kBoutonNon, kVide, kVide, kVide, kVide,
                            kVide, &receveur),
              kBoutonOui);
    QCoreApplication::processEvents();
    EXPECT_FALSE(pilote.AAgi());
    // The receiver is told of a recalled answer just as it is of a click.
    EXPECT_EQ(receveur.recus, (std::vector<std::pair<int, int>>{{9, kBoutonOui}}));
    const auto entrees = TextesDesEntrees(journal.Contenu());
    // One entry for the box that was shown and one for the answer given without a box.
    ASSERT_EQ(entrees.size(), 2u);
    EXPECT_TRUE(entrees[1].startsWith(QStringLiteral("Dialogue déjà répondu.Réponse=Oui\t")))
        << entrees[1].toStdString();
    EXPECT_TRUE(entrees[1].endsWith(QStringLiteral("TypeDeStockeur: StockeurNePlusMAviser\tGUID: {G-1}\t")))
        << entrees[1].toStdString();
}

TEST_F(DAlerteRappelTest, SansCaseCocheeOuSurAnnulerRienNEstStocke)
{
    {
        PiloteBoite pilote(Clique(kBoutonOui));
        EXPECT_EQ(Demande(), kBoutonOui);
    }
    {
        // Here the tick is set, but cancelling is not an answer to remember, so nothing may be
        // stored.
        PiloteBoite pilote(CocheEtClique(kBoutonAnnuler));
        EXPECT_EQ(Demande(), kBoutonAnnuler);
    }
    EXPECT_FALSE(Stockee().isValid());
}

TEST_F(DAlerteRappelTest, UneReponseStockeeAZeroMontreLaBoiteDeNouveau)
{
    {
        // The inner scope matters: QSettings writes its pending changes when it is destroyed,
        // before Demande() looks the answer up.
        QSettings reglages(fichier, QSettings::IniFormat);
        // 0 is also what DAlerte returns when nobody answered, so a stored 0 counts as no answer
        // and the box must show.
        reglages.setValue(QStringLiteral("messageMemoire/{G-1}"), 0);
    }
    PiloteBoite pilote(Clique(kBoutonNon));
    EXPECT_EQ(Demande(), kBoutonNon);
    EXPECT_TRUE(pilote.AAgi());
}

TEST_F(DAlerteRappelTest, OublierToutesLesReponsesRemontreLaBoite)
{
    {
        PiloteBoite pilote(CocheEtClique(kBoutonNon));
        EXPECT_EQ(Demande(), kBoutonNon);
    }
    // Has to clear the stored value and also make the next request show its box again; the two
    // checks that follow cover both.
    DAlerteOublieToutesLesReponses(kStockeurNePlusMAviser);
    EXPECT_FALSE(Stockee().isValid());
    PiloteBoite pilote(Clique(kBoutonOui));
    EXPECT_EQ(Demande(), kBoutonOui);
    EXPECT_TRUE(pilote.AAgi());
}

// Hostile or odd requests still give a box that shows and answers.
TEST_F(DAlerteTest, LesDemandesEtrangesMontrentUneBoiteQuiRepond)
{
    struct Cas
    {
        char const* nom;
        DAlerteInfo info;
        int boutons;
        int attendu;
    };
    // The rows cover a message of 100000 characters, unbalanced markup, a type outside the
    // enumeration and an error built with its own class. What they share is that the box must open
    // and take a click.
    const Cas cas[] = {
        {"texte tres long", Info(UniChaine(QString(100000, QLatin1Char('x')))), kBoutonOk, kBoutonOk},
        {"balises", Info(UniChaine("<b>gras <a href='x'>& </i></table><script>")), kBoutonOk, kBoutonOk},
        {"type inconnu", Info(UniChaine("Message"), static_cast<DAlerteInfo::eTypeDialogue>(42)), kBoutonOk,
         kBoutonOk},
        // Bits that name no button: the base box adds its own Ok, which answers 0.
        {"bits inconnus", Info(), 0x2000 | 0x20000 | 0x800000, 0},
        {"erreur",
         DAlerteInfoErreur(DAlerteInfo::kDialogueAlerte, UniChaine("Echec"), UniChaine(), 12, UniChaine()),
         kBoutonOk, kBoutonOk},
    };
    for (Cas const& c : cas)
    {
        SCOPED_TRACE(c.nom);
        PiloteBoite pilote(
            [](DMessageBox* boite)
            {
                ASSERT_FALSE(boite->buttons().isEmpty());
                // Clicks whatever button comes first instead of searching by bit, since the row
                // with unknown bits has no button that Clique could find.
                boite->buttons().first()->click();
            });
        EXPECT_EQ(DAlerte(nullptr, c.info, c.boutons, kBoutonOk, kBoutonOk), c.attendu);
        EXPECT_TRUE(pilote.AAgi());
        VideSuppressionsDifferees();
    }
}

TEST(DAlerteSansApplication, UneApplicationConsoleRecoitZeroSansRienMontrer)
{
    // Needs a process of its own, because the other suites create a widgets application in this
    // one.
    QProcess pilote;
    pilote.start(QString::fromLocal8Bit(PILOTE_ALERTE_SANS_APPLICATION), QStringList());
    ASSERT_TRUE(pilote.waitForFinished(30000));
    // Exit code 0 means something only once a crash has been ruled out.
    EXPECT_EQ(pilote.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(pilote.exitCode(), 0);
    // The exact comparison also fails if the program prints anything besides the reply 0.
    EXPECT_EQ(pilote.readAllStandardOutput(), QByteArray("0\n"));
}
