/*
 * Checks the store that remembers answers to dialogues in a settings file, one number per GUID.
 * Initialise ties a store type to a file and must come before Instance, which hands out one shared
 * object per type and sets its current GUID; reads and writes then apply to that GUID.
 * LibereSingletons drops the shared objects but keeps the registered file. A helper program works
 * on the same file, to show that answers pass between processes.
 */
#include "gui/dialogue/StockageReponse.h"

#include "tests/commun/OutilsTests.h"

#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using DDialogue::kStockeurNePlusMAviser;
using DDialogue::kStockeurParDefaut;

namespace
{

class StockageReponseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dossier.isValid());
        fichier = dossier.filePath(QStringLiteral("scribane.conf"));
        // Each test registers its own new file, replacing the one the previous test left
        // registered.
        StockageReponse::Initialise(kStockeurNePlusMAviser, fichier, QSettings::NativeFormat);
    }
    // The stores are shared by the whole process; without this the next test could get one still
    // bound to a removed folder.
    void TearDown() override { StockageReponse::LibereSingletons(); }

    // Runs the other process on the same file; its standard output.
    QByteArray Pilote(QStringList const& arguments)
    {
        QProcess pilote;
        // The program's path is a macro set by the build. The file always comes first, then the
        // verb and its arguments.
        pilote.start(QStringLiteral(PILOTE_STOCKAGE_REPONSE), QStringList{fichier} + arguments);
        EXPECT_TRUE(pilote.waitForFinished(30000));
        EXPECT_EQ(pilote.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(pilote.exitCode(), 0) << pilote.readAllStandardError().toStdString();
        // Trimmed so that a test can compare bare digits without the line end.
        return pilote.readAllStandardOutput().trimmed();
    }

    QTemporaryDir dossier;
    QString fichier;
};

TEST_F(StockageReponseTest, UneReponseEcriteEstLueParUnAutreProcessus)
{
    StockageReponse::Instance(kStockeurNePlusMAviser, UniChaine(QStringLiteral("{guid-ici}")))
        ->ActualiseReponse(0x4000);
    // The store is still alive here, so the value must already be in the file and not wait for its
    // release. 0x4000 reads back as 16384.
    EXPECT_EQ(Pilote({QStringLiteral("lis"), QStringLiteral("{guid-ici}")}), QByteArray("16384"));
    // A GUID with no record reads as 0, the same as "no answer".
    EXPECT_EQ(Pilote({QStringLiteral("lis"), QStringLiteral("autre")}), QByteArray("0"));

    // ... and the other way round, in the group of the file that other programs read too.
    Pilote({QStringLiteral("ecris"), QStringLiteral("là-bas"), QStringLiteral("512")});
    // The next Instance has to build a new store, which finds the other process's value in the
    // file.
    StockageReponse::LibereSingletons();
    StockageReponse const* store =
        StockageReponse::Instance(kStockeurNePlusMAviser, UniChaine(QStringLiteral("là-bas")));
    EXPECT_EQ(store->DonneReponseEnregistree(), 512);
    EXPECT_TRUE(store->UtilisateurADejaRepondu());
    QSettings lecteur(fichier, QSettings::NativeFormat);
    // The layout of the file is part of the contract: group "messageMemoire", the GUID as key,
    // accents included.
    EXPECT_EQ(lecteur.value(QStringLiteral("messageMemoire/là-bas")).toInt(), 512);
    EXPECT_EQ(lecteur.value(QStringLiteral("messageMemoire/{guid-ici}")).toInt(), 0x4000);
}

TEST_F(StockageReponseTest, UnZeroEnregistreNeComptePasCommeUneReponse)
{
    StockageReponse* store =
        StockageReponse::Instance(kStockeurNePlusMAviser, UniChaine(QStringLiteral("g")));
    // A stored 0 cannot be told from a missing record, so it does not count as an answer.
    store->ActualiseReponse(0);
    EXPECT_EQ(store->DonneReponseEnregistree(), 0);
    EXPECT_FALSE(store->UtilisateurADejaRepondu());
    // Without an answer the log text leaves out the store type; after the 2 below it names it.
    EXPECT_EQ(QString(store->DonneMessagePourJournalisation()), QStringLiteral("GUID: g\t"));

    store->ActualiseReponse(2);
    EXPECT_TRUE(store->UtilisateurADejaRepondu());
    EXPECT_EQ(QString(store->DonneMessagePourJournalisation()),
              QStringLiteral("TypeDeStockeur: StockeurNePlusMAviser\tGUID: g\t"));
}

TEST_F(StockageReponseTest, SansGuidRienNEstEcritNiLu)
{
    StockageReponse* store = StockageReponse::Instance(kStockeurNePlusMAviser, UniChaine());
    // With no GUID there is no key to write under, so the call is dropped and the group stays
    // empty.
    store->ActualiseReponse(1);
    EXPECT_EQ(store->DonneReponseEnregistree(), 0);
    QSettings lecteur(fichier, QSettings::NativeFormat);
    lecteur.beginGroup(QStringLiteral("messageMemoire"));
    EXPECT_TRUE(lecteur.allKeys().isEmpty());
}

TEST_F(StockageReponseTest, ToutOublierNEnleveQueLeGroupeDesReponses)
{
    {
        // The inner block matters: the QSettings destructor writes these values to the file before
        // the store and the other process use it.
        QSettings reglages(fichier, QSettings::NativeFormat);
        reglages.setValue(QStringLiteral("Adaptateurs2/preferences/langue"), 1);
        // This group's name starts with the name of the erased one, so a removal by mere prefix
        // would take it too.
        reglages.setValue(QStringLiteral("messageMemoireVoisin/cle"), 3);
        reglages.setValue(QStringLiteral("cleRacine"), QStringLiteral("garde"));
    }
    StockageReponse* store =
        StockageReponse::Instance(kStockeurNePlusMAviser, UniChaine(QStringLiteral("a")));
    store->ActualiseReponse(1);
    // The same store moves to another GUID; the answer under "a" stays in the file.
    store->MetsGuid(UniChaine(QStringLiteral("b")));
    store->ActualiseReponse(2);

    // One answer first, then all of them, from another process.
    store->Reinitialise(UniChaine(QStringLiteral("a")));
    EXPECT_EQ(Pilote({QStringLiteral("lis"), QStringLiteral("a")}), QByteArray("0"));
    EXPECT_EQ(Pilote({QStringLiteral("lis"), QStringLiteral("b")}), QByteArray("2"));
    Pilote({QStringLiteral("oublie")});

    // Opened only after the other process has wiped the group, so it reads the final state.
    QSettings lecteur(fichier, QSettings::NativeFormat);
    EXPECT_FALSE(lecteur.childGroups().contains(QStringLiteral("messageMemoire")));
    EXPECT_EQ(lecteur.value(QStringLiteral("Adaptateurs2/preferences/langue")).toInt(), 1);
    EXPECT_EQ(lecteur.value(QStringLiteral("messageMemoireVoisin/cle")).toInt(), 3);
    EXPECT_EQ(lecteur.value(QStringLiteral("cleRacine")).toString(), QStringLiteral("garde"));

    // In this process too, and the shared store's GUID is empty afterwards.
    StockageReponse::ReinitialiseToutLeStockeur(kStockeurNePlusMAviser);
    // A later write through this store would have no key until a GUID is set again.
    EXPECT_TRUE(store->DonneGuid().EstVide());
}

TEST_F(StockageReponseTest, UnSeulStockPartageParType)
{
    StockageReponse* premier =
        StockageReponse::Instance(kStockeurNePlusMAviser, UniChaine(QStringLiteral("un")));
    premier->ActualiseReponse(0x80);
    // Copied before the next Instance call, which changes the GUID seen by everyone holding the
    // shared pointer.
    StockageReponse const copie(*premier);
    StockageReponse* second =
        StockageReponse::Instance(kStockeurNePlusMAviser, UniChaine(QStringLiteral("deux")));

    EXPECT_EQ(premier, second);
    EXPECT_EQ(QString(premier->DonneGuid()), QStringLiteral("deux"));
    EXPECT_TRUE(premier->DonneNePlusMAviser());
    // A controller's copy keeps its question and its own settings object on the same file.
    EXPECT_EQ(QString(copie.DonneGuid()), QStringLiteral("un"));
    // The copy shares the file but not the settings object, so the two can be destroyed
    // independently.
    EXPECT_NE(copie.DonneSettings(), premier->DonneSettings());
    EXPECT_EQ(copie.DonneSettings()->fileName(), premier->DonneSettings()->fileName());
    EXPECT_EQ(copie.DonneReponseEnregistree(), 0x80);

    StockageReponse* parDefaut =
        StockageReponse::Instance(kStockeurParDefaut, UniChaine(QStringLiteral("un")));
    EXPECT_NE(parDefaut, premier);
    EXPECT_FALSE(parDefaut->DonneNePlusMAviser());

    // Released, then made again on the file that is still registered.
    StockageReponse::LibereSingletons();
    StockageReponse const* nouveau =
        StockageReponse::Instance(kStockeurNePlusMAviser, UniChaine(QStringLiteral("un")));
    EXPECT_EQ(nouveau->DonneSettings()->fileName(), fichier);
    EXPECT_EQ(nouveau->DonneReponseEnregistree(), 0x80);
}

TEST_F(StockageReponseTest, UnTypeJamaisEnregistreNeTrouveNiNEcritRien)
{
    QTemporaryDir courant;
    // The working folder becomes an empty one, so a file created by mistake under a relative name
    // would show up there. Being declared second, this object is destroyed before the folder is.
    DossierCourantTemporaire ici(courant.path());
    StockageReponse* store =
        StockageReponse::Instance(static_cast<DDialogue::eTypStockeur>(7), UniChaine(QStringLiteral("x")));
    store->ActualiseReponse(1);
    StockageReponse::ReinitialiseToutLeStockeur(static_cast<DDialogue::eTypStockeur>(7));
    // Hidden entries are listed too, so a file whose name starts with a dot would also be noticed.
    EXPECT_TRUE(
        QDir(courant.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    // The log text names no store type it does not know.
    store->MetsGuid(UniChaine(QStringLiteral("x")));
    QString const journal = store->DonneMessagePourJournalisation();
    EXPECT_FALSE(journal.contains(QStringLiteral("StockeurParDefaut")));
    EXPECT_FALSE(journal.contains(QStringLiteral("StockeurNePlusMAviser")));
    EXPECT_TRUE(journal.endsWith(QStringLiteral("GUID: x\t")));
}

} // namespace
