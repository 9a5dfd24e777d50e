// General routines over Qt: the sleep (also under stray wake-ups), file readers, names, language,
// HTML helpers, versions, random text, shared memory and dates.

#include "tests/commun/OutilsTests.h"

#include "core/systeme/RoutinesGeneralesNoyauLinux.h"
#include "core/systeme/RoutinesGeneralesQt.h"
#include "core/systeme/RoutinesGeneralesQt_p.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QWaitCondition>

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <thread>

using namespace RoutinesGeneralesQt;

TEST(RoutinesGeneralesQt, FaisDodoAttendAuMoinsLeTempsDemande)
{
    QElapsedTimer minuterie;
    minuterie.start();
    // The clock starts before the call, so the measured time can be longer than the sleep but not
    // shorter unless the sleep ended early.
    FaisDodo(120);
    EXPECT_GE(minuterie.elapsed(), 120);
    FaisDodo(0);
    // A negative duration must return at once. Taken as an unsigned 32-bit number, -3 would be
    // 4294967293 ms, a sleep of nearly 50 days.
    FaisDodo(-3);
}

// A second thread wakes the condition about every millisecond. A single wait would end at the
// first of these wake-ups, so the routine has to go back to waiting for the remaining time until
// 150 ms have passed.
TEST(RoutinesGeneralesQt, AttenteJusquALEcheanceMalgreLesReveils)
{
    QMutex verrou;
    QWaitCondition condition;
    // Written by this thread while the other one reads it, hence atomic.
    std::atomic<bool> fini(false);
    std::thread reveilleur(
        [&]
        {
            while (!fini)
            {
                condition.wakeAll();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    QElapsedTimer minuterie;
    verrou.lock();
    minuterie.start();
    // The mutex must be locked at the call: QWaitCondition releases it while waiting and takes it
    // again before returning, which is why it is unlocked only afterwards.
    AttendsJusquAEcheance(condition, verrou, 150);
    const qint64 ecoule = minuterie.elapsed();
    verrou.unlock();
    // The flag ends the loop and join waits for the thread, which uses condition and fini by
    // reference. Destroying a thread that was not joined would end the program.
    fini = true;
    reveilleur.join();
    EXPECT_GE(ecoule, 150);
}

TEST(RoutinesGeneralesQt, ContenusDeFichiers)
{
    QTemporaryDir travail;
    QFile fichier(travail.filePath("f"));
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.write(QByteArray("abc\0def", 7));
    fichier.close();
    // The file holds 7 bytes with a NUL in the middle. The two text readers stop at the NUL, while
    // the Base64 one keeps everything: "abc" gives YWJj, NUL "de" gives AGRl and "f" gives Zg==.
    EXPECT_EQ(ContenuFichierUtf8(travail.filePath("f")), QStringLiteral("abc"));
    EXPECT_EQ(ContenuFichier(travail.filePath("f")), QStringLiteral("abc"));
    EXPECT_EQ(ContenuFichierBase64(travail.filePath("f")), QStringLiteral("YWJjAGRlZg=="));
    // A missing file reads as empty text, with no separate sign of failure.
    EXPECT_TRUE(ContenuFichierUtf8(travail.filePath("absent")).isEmpty());
    EXPECT_TRUE(ContenuFichierBase64(travail.filePath("absent")).isEmpty());

    QFile utf8(travail.filePath("u"));
    ASSERT_TRUE(utf8.open(QIODevice::WriteOnly));
    // Three characters of two bytes each. Read as UTF-8 they give three characters again; read one
    // byte at a time they would give six.
    utf8.write("«\xC3\xA9»");
    utf8.close();
    EXPECT_EQ(ContenuFichierUtf8(travail.filePath("u")), QStringLiteral("«é»"));
}

TEST(RoutinesGeneralesQt, NomDeLApplication)
{
    const QString nom = DonneNomApplication();
    // The expected name is worked out from the path of the running binary, so the test executable
    // can be renamed freely. baseName cuts at the first dot.
    EXPECT_EQ(nom, QFileInfo(QString(RoutinesGeneralesNoyauLinux::DonneNomBinaire(0))).baseName());
    EXPECT_FALSE(nom.isEmpty());
    // An empty title leaves the space in front of the parenthesis.
    EXPECT_EQ(QString(DonneNomApplicationDecoray(UniChaine())), " (" + nom + ")");
    EXPECT_EQ(QString(DonneNomApplicationDecoray(UniChaine(QStringLiteral("Titre")))), "Titre (" + nom + ")");
    EXPECT_EQ(QString(DonneDossierApplicationCourant()),
              QFileInfo(QString(RoutinesGeneralesNoyauLinux::DonneNomBinaire(0))).absolutePath());
}

TEST(RoutinesGeneralesQt, DossierDuModuleDeLangue)
{
    // The test executable's folder stands for /opt/P/Application/Bin64, which gives /opt/P.
    const QString dossier =
        QFileInfo(QString(RoutinesGeneralesNoyauLinux::DonneNomBinaire(0))).absolutePath();
    // Two steps up from the executable's folder: /opt/P/Application/Bin64 gives
    // /opt/P/Application, then /opt/P.
    const QString grandParent = QFileInfo(QFileInfo(dossier).absolutePath()).absolutePath();
    // The folder follows the pointer size of the running build: 8 bytes means Bin64.
    const QString bin = sizeof(void*) == 8 ? QStringLiteral("Bin64") : QStringLiteral("Bin32");
    EXPECT_EQ(QString(DonneDossierPluginLangue(kLangueFrancais)), grandParent + "/LingFR/" + bin);
    EXPECT_EQ(QString(DonneDossierPluginLangue(kLangueAnglais)), grandParent + "/LingEN/" + bin);
    // A language without a module drops the Ling folder but keeps the rest of the path.
    EXPECT_EQ(QString(DonneDossierPluginLangue(kLangueInvalide)), grandParent + "/" + bin);
}

TEST(RoutinesGeneralesQt, LangueDuSysteme)
{
    struct Cas
    {
        QByteArray lang;
        const char* attendu;
    };
    // Only the language is kept: "fr_CA.UTF-8" loses its country and encoding. A value without
    // these parts comes back as it is, and the last case gives empty text, not a default language.
    const Cas cas[] = {{"fr_CA.UTF-8", "fr"}, {"C", "C"}, {"en", "en"}, {QByteArray(), ""}};
    for (const Cas& c : cas)
    {
        SCOPED_TRACE(c.lang.constData());
        VariableTemporaire lang("LANG", c.lang);
        EXPECT_EQ(QString(DonneLangueDAffichageDuSysteme()), QString::fromUtf8(c.attendu));
    }
}

TEST(RoutinesGeneralesQt, HTML)
{
    // The text holds the three kinds of line end. "\r\n" must give a single <br>, so the pair has
    // to be recognised before its two characters are treated separately. Likewise "&" has to be
    // escaped before the other signs, or "&lt;" would become "&amp;lt;".
    QString texte = QStringLiteral("a<b & \"c\"\r\nd\re\nf");
    HTMLiser(texte);
    EXPECT_EQ(texte, QStringLiteral("<html>a&lt;b &amp; &quot;c&quot;<br>d<br>e<br>f</html>"));
    // Text that already opens with <qt> or <html>, in either case, is not escaped or wrapped
    // again, and empty text stays empty.
    for (const char* garde : {"<qt>deja</qt>", "<HTML>x", ""})
    {
        QString inchange = QString::fromUtf8(garde);
        HTMLiser(inchange);
        EXPECT_EQ(inchange, QString::fromUtf8(garde));
    }
    // Only a few lower-case tags are removed (b, i, u and font with its attributes). <br> becomes
    // a line feed and &nbsp; a space, while <p> and the capital <B> stay.
    EXPECT_EQ(EnleveBalisesHTML(QStringLiteral("<b>gras</b><i>i</i><u>u</u><font color=\"red\">f</font>"
                                               "<p>p</p><B>B</B>a<br>b&nbsp;c")),
              QStringLiteral("grasiuf<p>p</p><B>B</B>a\nb c"));
}

TEST(RoutinesGeneralesQt, VersionsDeQt)
{
    int majeur = -1, mineur = -1, correctif = -1;
    const QString version = DonneVersionQt(&majeur, &mineur, &correctif);
    EXPECT_EQ(version, QString::fromLatin1(qVersion()));
    EXPECT_EQ(QStringLiteral("%1.%2.%3").arg(majeur).arg(mineur).arg(correctif), version);
    // Each output pointer may be null.
    DonneVersionQt(nullptr, nullptr, nullptr);

    // The result tells where the running Qt stands against the given version: -1 older, 0 equal, 1
    // newer. A patch number of -1 leaves the patch out of the comparison.
    EXPECT_EQ(CompareVersionQt(majeur, mineur, -1), 0);
    EXPECT_EQ(CompareVersionQt(majeur, mineur, correctif), 0);
    EXPECT_EQ(CompareVersionQt(majeur, mineur, correctif + 1), -1);
    // The parts are weighed in order, so a patch of 99 does not make up for a lower minor number.
    EXPECT_EQ(CompareVersionQt(majeur, mineur - 1, 99), 1);
    EXPECT_EQ(CompareVersionQt(majeur + 1, 0, 0), -1);
    EXPECT_EQ(CompareVersionQt(majeur - 1, 99, 99), 1);
}

TEST(RoutinesGeneralesQt, ChaineAleatoire)
{
    // The text is one character longer than the number asked for: 0 gives 1, 8 gives 9 and 199
    // gives 200. A negative number gives empty text.
    EXPECT_EQ(DonneChaineAleatoire(0).size(), 1);
    EXPECT_EQ(DonneChaineAleatoire(8).size(), 9);
    EXPECT_TRUE(DonneChaineAleatoire(-2).isEmpty());
    EXPECT_TRUE(QRegularExpression("^[0-9A-Za-z]{200}$").match(DonneChaineAleatoire(199)).hasMatch());
}

TEST(RoutinesGeneralesQt, MemoirePartagee)
{
    // The segments' key files go to the temporary folder.
    QTemporaryDir temporaire;
    // Declared before the shared memory objects, the folder and the variable outlive them, since
    // locals are destroyed in reverse order.
    VariableTemporaire varTmp("TMPDIR", QFile::encodeName(temporaire.path()));
    // The random number keeps apart two runs at the same time, and a segment left by a run that
    // crashed.
    const QString cle = "RavaudeurEssai" + QString::number(QRandomGenerator::global()->generate());
    QSharedMemory memoire;
    const QString texte = QStringLiteral("texte partagé \u00ab\u00a0x\u00a0\u00bb");
    // The segment lives as long as something is attached to it, so memoire must stay in scope
    // while the text is read back by key.
    ASSERT_TRUE(MettreChaineDansMemoirePartagee(memoire, cle, texte));
    EXPECT_TRUE(memoire.isAttached());
    EXPECT_EQ(RecupererChaineDepuisMemoirePartagee(cle), texte);
    // The key is taken.
    QSharedMemory autre;
    EXPECT_FALSE(MettreChaineDansMemoirePartagee(autre, cle, QStringLiteral("x")));
    EXPECT_TRUE(RecupererChaineDepuisMemoirePartagee(cle + "absente").isEmpty());

    // A segment without a zero unit is read to its end, never past it.
    const QString cle2 = cle + "b";
    QSharedMemory plein(cle2);
    // 8 bytes hold four UTF-16 units, all filled with "z" below, so only the size of the segment
    // can end the read.
    ASSERT_TRUE(plein.create(8));
    plein.lock();
    std::fill_n(static_cast<char16_t*>(plein.data()), 4, u'z');
    plein.unlock();
    EXPECT_EQ(RecupererChaineDepuisMemoirePartagee(cle2), QStringLiteral("zzzz"));
}

TEST(RoutinesGeneralesQt, DatesPassees)
{
    // Today is read once, so the other two days are consistent with it.
    const QDate aujourdhui = QDate::currentDate();
    const QDate hier = aujourdhui.addDays(-1);
    const QDate demain = aujourdhui.addDays(1);
    EXPECT_TRUE(PassayDate(hier.year(), hier.month(), hier.day()));
    EXPECT_FALSE(PassayDate(aujourdhui.year(), aujourdhui.month(), aujourdhui.day()));
    EXPECT_FALSE(PassayDate(demain.year(), demain.month(), demain.day()));
    // 30 February does not exist, yet such a date in an earlier year counts as past.
    EXPECT_TRUE(PassayDate(2015, 2, 30));
}

TEST(RoutinesGeneralesQt, FichiersTemoinsDansLeDossierPersonnel)
{
    QTemporaryDir home;
    // The home folder is replaced by an empty one, so marker files on the developer's own machine
    // cannot change the answers.
    VariableTemporaire varHome("HOME", QFile::encodeName(home.path()));
    EXPECT_FALSE(DonneEstMachineDeTest());
    QFile temoin(home.filePath("testVelborMachineTest"));
    ASSERT_TRUE(temoin.open(QIODevice::WriteOnly));
    temoin.close();
    // The same question was answered false just before, so the answer is not remembered from one
    // call to the next. The marker is an empty file: its presence is enough, and it does not
    // affect the other two questions.
    EXPECT_TRUE(DonneEstMachineDeTest());
    EXPECT_FALSE(DonneEstMachineDeveloppement());
    EXPECT_FALSE(DonneEstMachineQuickBuild());
    EXPECT_TRUE(DonneFichierExiste(UniChaine(QStringLiteral("testVelborMachineTest"))));
    EXPECT_EQ(DonneIdentifiantUtilisateur(), QString::number(getuid()));
}

TEST(RoutinesGeneralesQt, NomDecoreDeScribane)
{
    QTemporaryDir travail;
    // The decorated name depends on the name of the executable, so the helper program is copied
    // under the name to test. "Scribane9.bin" must lose its suffix and gain a space before the
    // digit.
    const QString programme = travail.filePath("Scribane9.bin");
    ASSERT_TRUE(QFile::copy(PILOTE_ROUTINES_APPLICATION, programme));
    QProcess pilote;
    pilote.start(programme, {"nom"});
    ASSERT_TRUE(pilote.waitForFinished(30000));
    EXPECT_EQ(pilote.readAllStandardOutput().trimmed(), QByteArray("T (Scribane 9)"));
}

TEST(RoutinesGeneralesQt, RedemarrageDeLApplication)
{
    QTemporaryDir travail;
    const QString journal = travail.filePath("fils.txt");
    QProcess pilote;
    pilote.start(PILOTE_ROUTINES_APPLICATION, {"redemarre", journal});
    ASSERT_TRUE(pilote.waitForFinished(30000)); // it quits once the copy is started
    EXPECT_EQ(pilote.exitCode(), 0);
    QElapsedTimer minuterie;
    minuterie.start();
    // The restarted copy is not a process that this test started, so QProcess cannot wait for it.
    // The file it writes is the only sign of life, looked for every 10 ms for at most 10 seconds.
    while (!QFile::exists(journal) && minuterie.elapsed() < 10000)
        QThread::msleep(10);
    const QStringList arguments = ContenuFichierUtf8(journal).split('\n');
    // One line for the program path, then one for each of the two arguments. "fils" instead of
    // "redemarre" shows that the copy received its own arguments; had it kept the first ones, it
    // would restart in turn.
    ASSERT_EQ(arguments.size(), 3);
    EXPECT_EQ(QFileInfo(arguments.at(0)).canonicalFilePath(),
              QFileInfo(PILOTE_ROUTINES_APPLICATION).canonicalFilePath());
    EXPECT_EQ(arguments.mid(1), (QStringList{"fils", journal}));
}
