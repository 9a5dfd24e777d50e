/*
 * Checks the Journal class by comparing the bytes it leaves on disk, together with the result of
 * each call. Most tests share a fixture that gives each of them an empty temporary folder, and
 * they read the file back while the journal is still open, so an entry must have reached the file
 * when the call returns. They cover the line format, the filters, insertion at the start, inactive
 * journals and activation through a settings file. The scenarios that need a process of their own
 * are handed to a driver program, judged by its exit code.
 */
#include "core/journal/Journal.h"
#include "tests/commun/OutilsTests.h"
#include "core/journal/JournalActivationRegistres.h"
#include "core/reglages/PrefsGeneralesQt.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

namespace
{

// Google Test builds a new fixture for each test, so no file passes from one to the next;
// QTemporaryDir deletes its folder when destroyed.
class JournalFichier : public ::testing::Test
{
protected:
    QString Chemin(QString const& nom = QStringLiteral("journal.txt")) const { return dossier.filePath(nom); }
    QTemporaryDir dossier;
};

TEST_F(JournalFichier, FormatDUneLigneOctetPourOctet)
{
    std::unique_ptr<Journal> j(new Journal(UniChaine(Chemin()), true));
    // The times taken just before and after the call bracket the stamp, which is checked against
    // them further down.
    const QDateTime avant = QDateTime::currentDateTime();
    ASSERT_TRUE(j->AjouteEntree(UniChaine(QStringLiteral("Réponse « oui »")), true, true));
    const QDateTime apres = QDateTime::currentDateTime();

    const QByteArray octets = LisFichier(Chemin());
    // 10 date bytes, TAB, 12 time bytes, TAB, the UTF-8 text, CR LF.
    ASSERT_GE(octets.size(), 24);
    // Accented letters and quotation marks take two bytes each in UTF-8, so the comparison is made
    // on bytes and not on characters.
    const QByteArray attendu = QStringLiteral("Réponse « oui »").toUtf8() + "\r\n";
    EXPECT_EQ(octets.mid(24), attendu);
    EXPECT_EQ(octets.at(10), '\t');
    EXPECT_EQ(octets.at(23), '\t');
    // A colon, not a point, stands before the milliseconds, as in "2031/05/09", TAB,
    // "14:03:07:045", TAB: 10 + 1 + 12 + 1 = 24 bytes.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}/\\d{2}/\\d{2}\\t\\d{2}:\\d{2}:\\d{2}:\\d{3}\\t$"))
                    .match(QString::fromLatin1(octets.left(24)))
                    .hasMatch())
        << octets.left(24).constData();
    const QDateTime ecrit = QDateTime::fromString(QString::fromLatin1(octets.left(23)),
                                                  QStringLiteral("yyyy/MM/dd\thh:mm:ss:zzz"));
    ASSERT_TRUE(ecrit.isValid());
    // One millisecond of slack on each side absorbs rounding of the stamp.
    EXPECT_LE(avant.addMSecs(-1), ecrit);
    EXPECT_LE(ecrit, apres.addMSecs(1));
}

TEST_F(JournalFichier, DrapeauxDateEtFinDeLigne)
{
    Journal j(UniChaine(Chemin()), true);
    // The first flag asks for the date, the second for the line end. Without either, entries run
    // together: "a", "b" and "c" give "abc", closed by the line end of the third.
    ASSERT_TRUE(j.AjouteEntree(UniChaine("a"), false, false));
    ASSERT_TRUE(j.AjouteEntree(UniChaine("b"), false, false));
    ASSERT_TRUE(j.AjouteEntree(UniChaine("c"), false, true));
    // Text up to its first NUL only.
    ASSERT_TRUE(j.AjouteEntree(UniChaine(QString::fromUtf16(u"d\u0000e", 3)), false, false));
    EXPECT_EQ(LisFichier(Chemin()), QByteArray("abc\r\nd"));
    // Empties the file first, so that the comparison below sees only the blank page: 20 CR LF
    // pairs, 40 bytes.
    ASSERT_TRUE(j.VideJournal());
    j.AjouteUnPageDeBlanc();
    QByteArray blancs;
    for (int i = 0; i < 20; ++i)
        blancs += "\r\n";
    EXPECT_EQ(LisFichier(Chemin()), blancs);
    EXPECT_TRUE(QString(j.DonneCheminJournal()).isEmpty());
}

TEST_F(JournalFichier, Filtres)
{
    Journal j(UniChaine(Chemin()), true);
    j.AjouteFiltre(UniChaine("erreur"));
    // An invalid regular expression is accepted without error but filters nothing, not even a text
    // that contains it literally.
    j.AjouteFiltre(UniChaine("(invalide"));
    EXPECT_TRUE(j.TexteEstAFiltrer(UniChaine("Une ERREUR grave")));
    EXPECT_FALSE(j.TexteEstAFiltrer(UniChaine("tout va bien (invalide")));
    // The first argument turns filtering on. A matching text is then refused with false and not
    // written; with filtering off the same text goes through, as does a text that matches no
    // filter.
    EXPECT_FALSE(j.AjouteEntreeEtFiltre(true, UniChaine("Une ERREUR grave"), false, true));
    EXPECT_TRUE(j.AjouteEntreeEtFiltre(false, UniChaine("Une ERREUR grave"), false, true));
    EXPECT_TRUE(j.AjouteEntreeEtFiltre(true, UniChaine("rien"), false, true));
    EXPECT_EQ(LisFichier(Chemin()), QByteArray("Une ERREUR grave\r\nrien\r\n"));

    // Filters read from a file keep their line end, so a blank line matches every line break.
    const QString fichierFiltres = Chemin(QStringLiteral("filtres.txt"));
    {
        QFile f(fichierFiltres);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Gives three filters: "motif" with its line feed, a lone line feed, and "autre" without
        // one because the file ends there.
        f.write("motif\n\nautre");
    }
    Journal k(UniChaine(), true);
    k.LisFichierAjouteFiltre(UniChaine(fichierFiltres));
    // The word is there, but no line break follows it, so the first filter does not match.
    EXPECT_FALSE(k.TexteEstAFiltrer(UniChaine("un motif seul")));
    EXPECT_TRUE(k.TexteEstAFiltrer(UniChaine("un motif\nsuivi")));
    EXPECT_TRUE(k.TexteEstAFiltrer(UniChaine("deux\nlignes")));
    EXPECT_TRUE(k.TexteEstAFiltrer(UniChaine("AUTRE")));

    Journal v(UniChaine(), true);
    v.AjouteFiltre(std::vector<UniChaine>{UniChaine("x"), UniChaine("y")});
    EXPECT_TRUE(v.TexteEstAFiltrer(UniChaine("Y")));
}

TEST_F(JournalFichier, AjoutAuDebutPuisSuiteEnFin)
{
    Journal j(UniChaine(Chemin()), true);
    ASSERT_TRUE(j.AjouteEntree(UniChaine("deux"), false, true));
    // The text brings its own CR LF; nothing is added to it. The next append must go back to the
    // end of the file, or "trois" would not land after "deux".
    ASSERT_TRUE(j.AjouteEntreeAuDebut(UniChaine(QStringLiteral("un é\r\n"))));
    ASSERT_TRUE(j.AjouteEntree(UniChaine("trois"), false, true));
    EXPECT_EQ(LisFichier(Chemin()), QStringLiteral("un é\r\ndeux\r\ntrois\r\n").toUtf8());
}

TEST_F(JournalFichier, AjouteBufferDecoupeSurLePremierCaractere)
{
    Journal j(UniChaine(Chemin()), true);
    // The sequence ";," does not occur in the text, yet it is cut at each ";". The two in a row
    // give an empty piece between "a" and "b".
    EXPECT_TRUE(j.AjouteBuffer(UniChaine("a;;b"), UniChaine(";,"), false, false).EstVide());
    // Splitting on LF leaves the CR on each of the three lines and an empty fourth piece after the
    // last line end.
    const QList<QByteArray> lignes = LisFichier(Chemin()).split('\n');
    ASSERT_EQ(lignes.size(), 4);
    EXPECT_TRUE(lignes[0].endsWith("\ta\r"));
    // The empty piece still gets a line of its own: the date and time, then the TAB directly
    // followed by CR.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("\\d\t\r$")).match(QString::fromLatin1(lignes[1])).hasMatch())
        << lignes[1].constData();
    EXPECT_TRUE(lignes[2].endsWith("\tb\r"));
    EXPECT_TRUE(lignes[3].isEmpty());
}

TEST_F(JournalFichier, JournalInactifOuSansFichierNEcritRien)
{
    {
        // Lives in its own block so that its destructor has run before the check that no file
        // exists.
        Journal inactif(UniChaine(Chemin()), false);
        EXPECT_FALSE(inactif.AjouteEntree(UniChaine("x")));
        EXPECT_FALSE(inactif.AjouteEntreeEtFiltre(false, UniChaine("x")));
        EXPECT_FALSE(inactif.AjouteEntreeAuDebut(UniChaine("x")));
        EXPECT_TRUE(inactif.AjouteBuffer(UniChaine("x;y"), UniChaine(";")).EstVide());
        EXPECT_FALSE(inactif.VideJournal());
        inactif.AjouteUnPageDeBlanc();
        inactif.EcrisDateEtHeure();
    }
    // Created on a new path, destroyed with nothing written: no file is left.
    EXPECT_FALSE(QFile::exists(Chemin()));

    Journal sansFichier(UniChaine(), true);
    EXPECT_FALSE(sansFichier.AjouteEntree(UniChaine("x")));
    EXPECT_FALSE(sansFichier.AjouteEntreeEtFiltre(false, UniChaine("x")));
    EXPECT_FALSE(sansFichier.AjouteEntreeAuDebut(UniChaine("x")));

    // The parent folder does not exist; the journal does not create it, and the entry is refused.
    Journal dossierAbsent(UniChaine(Chemin(QStringLiteral("absent/journal.txt"))), true);
    EXPECT_FALSE(dossierAbsent.AjouteEntree(UniChaine("x")));
}

TEST_F(JournalFichier, ActivationParUnReglage)
{
    const QString reglages = Chemin(QStringLiteral("reglages.conf"));
    PrefsGeneralesQt prefs(UniChaine(reglages), PrefsGeneralesQt::kPrefsGenModeDirect,
                           PrefsGeneralesQt::kPrefsGenAccesLectureEcriture);
    // The journal reads its state from the same file that prefs writes, under the key
    // "Journal/actif". The key is not there yet, so the journal starts inactive.
    std::unique_ptr<JournalAbs> j(JournalAbs::CreeJournalAvecPreference(
        UniChaine(Chemin()), UniChaine(reglages), UniChaine("Journal/actif"), true));
    // The factory returns the abstract type, while DonneEstActif is asked of Journal. This pointer
    // owns nothing; j keeps the object alive.
    auto* journal = dynamic_cast<Journal*>(j.get());
    ASSERT_NE(journal, nullptr);
    EXPECT_FALSE(journal->DonneEstActif());
    EXPECT_FALSE(j->AjouteEntree(UniChaine("absent"), false, true));
    // The change must reach the existing journal, without building it again.
    ASSERT_TRUE(prefs.Mets(UniChaine("Journal/actif"), true));
    EXPECT_TRUE(journal->DonneEstActif());
    EXPECT_TRUE(j->AjouteEntree(UniChaine("present"), false, true));
    ASSERT_TRUE(prefs.Mets(UniChaine("Journal/actif"), false));
    EXPECT_FALSE(j->AjouteEntree(UniChaine("absent"), false, true));

    // The file changed behind the settings objects' back, as another process would change it.
    const auto ecrisBrut = [&](QByteArray const& octets)
    {
        QFile f(reglages);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(octets);
    };
    // The file no longer has the key, which again counts as inactive.
    ecrisBrut("[Autre]\nx=1\n");
    EXPECT_FALSE(journal->DonneEstActif());
    ecrisBrut("[Journal]\nactif=true\n");
    EXPECT_TRUE(journal->DonneEstActif());
    EXPECT_TRUE(j->AjouteEntree(UniChaine("encore"), false, true));
    // Both "absent" entries were tried while the setting was off and must have left no trace.
    EXPECT_EQ(LisFichier(Chemin()), QByteArray("present\r\nencore\r\n"));
}

class JournalProcessus : public ::testing::TestWithParam<const char*>
{
};

// Black-box and failing-write scenarios, each in a process of its own.
TEST_P(JournalProcessus, Scenario)
{
    QTemporaryDir dossier;
    QProcess pilote;
    pilote.start(QStringLiteral(PILOTE_SERVICES_JOURNAL), {QString::fromLatin1(GetParam()), dossier.path()});
    // False after 20 seconds, and also when the program could not be started.
    ASSERT_TRUE(pilote.waitForFinished(20000));
    // Checked apart from the exit code, which means nothing after a crash.
    EXPECT_EQ(pilote.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(pilote.exitCode(), 0) << pilote.readAllStandardError().constData();
}

INSTANTIATE_TEST_SUITE_P(Pilote, JournalProcessus,
                         ::testing::Values("boite", "boite-echec", "plein", "chiffres"),
                         [](const ::testing::TestParamInfo<const char*>& i)
                         {
                             // Google Test does not accept a hyphen in a test name, so
                             // "boite-echec" becomes "boite_echec"; the driver still receives the
                             // original text.
                             std::string n(i.param);
                             for (char& c : n)
                                 if (c == '-')
                                     c = '_';
                             return n;
                         });

} // namespace
