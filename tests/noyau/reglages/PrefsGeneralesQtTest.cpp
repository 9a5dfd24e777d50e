/*
 * Checks the settings store in its three modes, through its own answers and through what it leaves
 * in an INI file. The fixture gives each test a fresh temporary folder; Ecris plants a starting
 * file there, and LisFichier or a raw QSettings reads the result without the store. Direct mode
 * needs neither Lis nor Ecris, while the two adapter modes work on a cache that Lis fills and
 * Ecris saves under a group of its own. Two tests start a separate program, to read values across
 * processes and to keep a file-size limit away from the test runner.
 */
#include "core/reglages/PrefsGeneralesQt.h"
#include "tests/commun/OutilsTests.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

namespace
{

using P = PrefsGeneralesQt;

// Replaces the whole file, which is closed and flushed on return. A failed ASSERT leaves this
// helper but not the test that called it.
void Ecris(QString const& chemin, QByteArray const& octets)
{
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(octets);
}

// The folder and its content are deleted with the fixture, so no test sees another's settings.
class Reglages : public ::testing::Test
{
protected:
    QString Fichier(QString const& nom = QStringLiteral("reglages.conf")) const
    {
        return dossier.filePath(nom);
    }
    QTemporaryDir dossier;
};

// The QVariant carries the expected type as well as the value; both are compared.
struct Attendu
{
    const char* cle;
    QVariant valeur;
};

// What another process reads back, the same in both modes. INI text keeps no type: scalars come
// back as strings, a one-element list as a plain string, an empty list as no value.
std::vector<Attendu> ValeursRelues()
{
    // Must match what the separate program writes. It writes "Groupe\entier" with a backslash, and
    // the key is found here with a slash. In "Listes/videEtA" it writes a null string, which comes
    // back as an empty one.
    return {
        {"Groupe/vrai", QStringLiteral("true")},
        {"Groupe/faux", QStringLiteral("false")},
        {"Groupe/entier", QStringLiteral("42")},
        {"Groupe/negatif", QStringLiteral("-7")},
        {"Groupe/reel", QStringLiteral("2.5")},
        {"Groupe/texte", QStringLiteral("été à Montréal")},
        {"Listes/deux", QStringList{QStringLiteral("a"), QStringLiteral("b")}},
        {"Listes/videEtA", QStringList{QString(QLatin1String("")), QStringLiteral("a")}},
        {"Listes/seulementVide", QString(QLatin1String(""))},
        {"Listes/vide", QVariant()},
        {"Listes/Profonde/un", QStringLiteral("x")},
    };
}

// The parameter is the mode number, handed to the writing process as text and cast to the enum for
// the reader.
class ReglagesEntreProcessus : public Reglages, public ::testing::WithParamInterface<int>
{
};

TEST_P(ReglagesEntreProcessus, MemesValeursEtTypesRelus)
{
    const auto mode = static_cast<P::ePrefsGenMode>(GetParam());
    QProcess pilote;
    // The writer must have finished before the store is opened here, and its exit code 0 says that
    // it had every write accepted.
    pilote.start(QStringLiteral(PILOTE_SERVICES_REGLAGES), {Fichier(), QString::number(GetParam())});
    ASSERT_TRUE(pilote.waitForFinished(20000));
    ASSERT_EQ(pilote.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(pilote.exitCode(), 0) << pilote.readAllStandardError().constData();

    P prefs(UniChaine(Fichier()), mode, P::kPrefsGenAccesLecture);
    // The adapter modes answer from their cache, which is empty until Lis; direct mode needs no
    // such step.
    if (mode != P::kPrefsGenModeDirect)
    {
        ASSERT_TRUE(prefs.Lis());
    }
    for (Attendu const& a : ValeursRelues())
    {
        SCOPED_TRACE(a.cle);
        const QVariant lu = prefs.Donne(UniChaine(a.cle), QVariant());
        // The type is compared on its own because QVariant equality may convert, and could then
        // accept the number 42 for the text "42".
        EXPECT_EQ(lu.userType(), a.valeur.userType());
        EXPECT_EQ(lu, a.valeur);
    }
    // The values are texts, yet callers can still convert them: QVariant reads "false" as false,
    // although the text is not empty.
    const QVariant vrai = prefs.Donne(UniChaine("Groupe/vrai"), QVariant());
    EXPECT_TRUE(vrai.toBool());
    EXPECT_FALSE(prefs.Donne(UniChaine("Groupe/faux"), QVariant()).toBool());
    EXPECT_EQ(prefs.Donne(UniChaine("Groupe/entier"), QVariant()).toInt(), 42);
    EXPECT_DOUBLE_EQ(prefs.Donne(UniChaine("Groupe/reel"), QVariant()).toDouble(), 2.5);
    EXPECT_TRUE(prefs.Donne(UniChaine("Listes/vide"), QVariant()).toStringList().isEmpty());

    // The adapter groups hold the sentinel for every empty element; direct mode does not.
    QSettings brut(Fichier(), QSettings::IniFormat);
    if (mode == P::kPrefsGenModeDirect)
    {
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(brut.value(QStringLiteral("Listes/videEtA")).toStringList(),
                  (QStringList{QString(), QStringLiteral("a")}));
    }
    else
    {
        const QString groupe = mode == P::kPrefsGenModeAdaptateur ? QStringLiteral("Adaptateurs")
                                                                  : QStringLiteral("Adaptateurs2");
        EXPECT_EQ(brut.value(groupe + QStringLiteral("/Listes/videEtA")).toStringList(),
                  (QStringList{QStringLiteral("ZZZVelborChaineVideZZZ"), QStringLiteral("a")}));
        EXPECT_EQ(brut.value(groupe + QStringLiteral("/Listes/seulementVide")).toString(),
                  QStringLiteral("ZZZVelborChaineVideZZZ"));
        // No key may land at the root of the file, outside the mode's group.
        EXPECT_TRUE(brut.childKeys().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, ReglagesEntreProcessus, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& i) {
                             // Gives each mode a readable test name; GoogleTest needs names that
                             // are unique and made of letters and digits.
                             return std::string(i.param == 0   ? "Direct"
                                                : i.param == 1 ? "Adaptateurs"
                                                               : "Adaptateurs2");
                         });

// Even the folder of this file is missing. Reading must give back the default with its own type,
// the integer 7 and not a text, and must not create the file.
TEST_F(Reglages, FichierAbsentDonneLesDefauts)
{
    const QString absent = Fichier(QStringLiteral("absent/rien.conf"));
    P direct(UniChaine(absent), P::kPrefsGenModeDirect, P::kPrefsGenAccesLecture);
    EXPECT_EQ(direct.Donne(UniChaine("A/b"), 7, true), QVariant(7));
    EXPECT_EQ(direct.Donne(UniChaine("A/b"), 7, false), QVariant(7));
    EXPECT_FALSE(direct.Existe(UniChaine("A")));
    EXPECT_TRUE(direct.DonneSousCles(UniChaine("A")).isEmpty());

    P adaptateur(UniChaine(absent), P::kPrefsGenModeAdaptateur, P::kPrefsGenAccesLecture);
    // A missing file is no failure for Lis: the cache simply gains nothing.
    EXPECT_TRUE(adaptateur.Lis());
    EXPECT_EQ(adaptateur.Donne(UniChaine("A/b"), QStringLiteral("d")), QVariant(QStringLiteral("d")));
    // A default that was read is learnt by the cache.
    EXPECT_TRUE(adaptateur.Existe(UniChaine("A/b")));
    EXPECT_FALSE(QFile::exists(absent));
}

// Shows where each mode reports a store that cannot be written: direct mode at once in Mets,
// adapter mode later.
TEST_F(Reglages, MagasinNonInscriptibleRepondEchec)
{
    // Root writes through read-only modes, so the unwritable file is a folder, or lies under /proc.
    const QString dossierALaPlace = Fichier(QStringLiteral("dossier.conf"));
    ASSERT_TRUE(QDir().mkpath(dossierALaPlace));
    const QString sousProc = QStringLiteral("/proc/self/ravaudeur-absent/reglages.conf");
    for (QString const& chemin : {dossierALaPlace, sousProc})
    {
        SCOPED_TRACE(chemin.toStdString());
        P direct(UniChaine(chemin), P::kPrefsGenModeDirect, P::kPrefsGenAccesLectureEcriture);
        EXPECT_FALSE(direct.Mets(UniChaine("A/b"), 1));
        EXPECT_FALSE(direct.Detruit(UniChaine("A/b")));
        P adaptateur(UniChaine(chemin), P::kPrefsGenModeAdaptateur2, P::kPrefsGenAccesLectureEcriture);
        // Succeeds because the value goes to the cache; the failure appears when Ecris, or the
        // write of a single value, reaches the file.
        EXPECT_TRUE(adaptateur.Mets(UniChaine("A/b"), 1));
        EXPECT_FALSE(adaptateur.Ecris());
        EXPECT_FALSE(adaptateur.EcrisUneValeurEnModeAdaptateur(UniChaine("A/c"), 2));
    }
    // The failed writes must not have replaced the folder with a file.
    EXPECT_TRUE(QFileInfo(dossierALaPlace).isDir());
}

// Exit code 3 from the program would mean that a write was reported as done, 2 that the scenario
// could not be set up. The file must keep its content byte for byte.
TEST_F(Reglages, EcritureQuiEchoueAuMomentDEcrireRepondEchec)
{
    Ecris(Fichier(), "[A]\nb=0\n");
    QProcess pilote;
    pilote.start(QStringLiteral(PILOTE_SERVICES_REGLAGES), {Fichier(), QStringLiteral("plein")});
    ASSERT_TRUE(pilote.waitForFinished(20000));
    EXPECT_EQ(pilote.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(pilote.exitCode(), 0);
    EXPECT_EQ(LisFichier(Fichier()), QByteArray("[A]\nb=0\n"));
}

// Read-only access blocks every change in direct mode. In adapter mode it blocks the save but not
// the cache.
TEST_F(Reglages, LectureSeuleNeToucheRien)
{
    Ecris(Fichier(), "[A]\nb=1\n");
    P prefs(UniChaine(Fichier()), P::kPrefsGenModeDirect, P::kPrefsGenAccesLecture);
    EXPECT_FALSE(prefs.PeutEcrire());
    EXPECT_FALSE(prefs.Mets(UniChaine("A/b"), 2));
    EXPECT_FALSE(prefs.Detruit(UniChaine("A/b")));
    EXPECT_FALSE(prefs.DetruitEtElimineCleVides(UniChaine("A")));
    EXPECT_EQ(LisFichier(Fichier()), QByteArray("[A]\nb=1\n"));

    P adaptateur(UniChaine(Fichier()), P::kPrefsGenModeAdaptateur, P::kPrefsGenAccesLecture);
    EXPECT_TRUE(adaptateur.Mets(UniChaine("A/b"), 2));
    // Still the integer 2, since the value never went through INI text, and "A\b" finds what was
    // stored as "A/b".
    EXPECT_EQ(adaptateur.Donne(UniChaine("A\\b")), QVariant(2));
    EXPECT_FALSE(adaptateur.Ecris());
    EXPECT_EQ(LisFichier(Fichier()), QByteArray("[A]\nb=1\n"));
}

TEST_F(Reglages, ModeDirectClesEtGroupes)
{
    // QSettings writes deeper groups with backslashes inside the key: "Bas\Feuille\x" in section
    // Haut is the key Haut/Bas/Feuille/x.
    Ecris(Fichier(), "[Haut]\nvide=\nBas\\Feuille\\x=1\n[Seul]\nv=2\n");
    P prefs(UniChaine(Fichier()), P::kPrefsGenModeDirect, P::kPrefsGenAccesLectureEcriture);

    // Backslashes count as slashes.
    EXPECT_EQ(prefs.Donne(UniChaine("Haut\\Bas\\Feuille\\x")), QVariant(QStringLiteral("1")));
    // key= reads as an empty text, not as a missing value.
    const QVariant vide = prefs.Donne(UniChaine("Haut/vide"), QStringLiteral("defaut"), false);
    EXPECT_EQ(vide.userType(), QMetaType::QString);
    EXPECT_TRUE(vide.toString().isEmpty());
    EXPECT_EQ(prefs.Donne(UniChaine("Haut/absente"), 5, true), QVariant(5));

    // A group holding only groups exists; its own name (the last piece) may differ in case.
    EXPECT_TRUE(prefs.Existe(UniChaine("Haut/BAS")));
    EXPECT_TRUE(prefs.Existe(UniChaine("HAUT")));
    EXPECT_FALSE(prefs.Existe(UniChaine("haut/Bas")));
    EXPECT_TRUE(prefs.Existe(UniChaine("Haut/vide")));
    // An empty key names nothing, not the root.
    EXPECT_FALSE(prefs.Existe(UniChaine("")));
    // Direct children only: "Feuille" lies one level lower and is not listed, and neither is its
    // value "x" among the values of "Haut".
    EXPECT_EQ(prefs.DonneSousCles(UniChaine("Haut")), QStringList{QStringLiteral("Bas")});
    EXPECT_EQ(prefs.DonneSousValeurs(UniChaine("Haut")), QStringList{QStringLiteral("vide")});

    EXPECT_TRUE(prefs.Mets(UniChaine("Nouveau\\cle"), 3));
    // Written as the number 3 and read back as text, even through the same direct store.
    EXPECT_EQ(prefs.Donne(UniChaine("Nouveau/cle")), QVariant(QStringLiteral("3")));

    // A group that still holds a value is not pruned.
    EXPECT_FALSE(prefs.DetruitEtElimineCleVides(UniChaine("Seul")));
    EXPECT_TRUE(prefs.Existe(UniChaine("Seul/v")));

    // Removing the last value and pruning removes every ancestor left empty.
    EXPECT_TRUE(prefs.Detruit(UniChaine("Haut/Bas/Feuille/x")));
    // The walk up stops at "Haut", which still holds a value, and answers for it.
    EXPECT_FALSE(prefs.DetruitEtElimineCleVides(UniChaine("Haut/Bas/Feuille")));
    EXPECT_FALSE(prefs.Existe(UniChaine("Haut/Bas")));
    EXPECT_TRUE(prefs.Existe(UniChaine("Haut")));
    EXPECT_TRUE(prefs.Detruit(UniChaine("Haut/vide")));
    // Pushes the changes to the file before a separate QSettings looks at it.
    prefs.Sync();
    QSettings brut(Fichier(), QSettings::IniFormat);
    EXPECT_FALSE(brut.childGroups().contains(QStringLiteral("Haut")));
    EXPECT_TRUE(brut.contains(QStringLiteral("Seul/v")));
}

TEST_F(Reglages, LisPrendLeFichierDuMomentDeLaLecture)
{
    P prefs(UniChaine(Fichier()), P::kPrefsGenModeAdaptateur, P::kPrefsGenAccesLecture);
    // Nothing is in the cache yet. The section name "Adaptateurs" is not part of the key, so "a=1"
    // under it is later found as "a".
    EXPECT_FALSE(prefs.Existe(UniChaine("a")));
    // Written after the store was opened, as another process would write it.
    Ecris(Fichier(), "[Adaptateurs]\na=1\n");
    ASSERT_TRUE(prefs.Lis());
    EXPECT_EQ(prefs.Donne(UniChaine("a")), QVariant(QStringLiteral("1")));
}

// Follows one cache through loading, merging, saving and copying, and checks that the two adapter
// groups stay apart in the shared file.
TEST_F(Reglages, ModesAdaptateurs)
{
    Ecris(Fichier(), "[Adaptateurs]\nG\\a=1\nautre=x\n[Adaptateurs2]\nb=2\n");
    P un(UniChaine(Fichier()), P::kPrefsGenModeAdaptateur, P::kPrefsGenAccesLectureEcriture);
    // Set before Lis to show how it merges: a key also in the file takes the file's value ("autre"
    // becomes "x"), and a key missing from the file stays ("avant").
    un.Mets(UniChaine("avant"), QStringLiteral("gardee"));
    un.Mets(UniChaine("autre"), QStringLiteral("remplacee"));
    ASSERT_TRUE(un.Lis());
    EXPECT_EQ(un.Donne(UniChaine("G/a")), QVariant(QStringLiteral("1")));
    EXPECT_EQ(un.Donne(UniChaine("autre")), QVariant(QStringLiteral("x")));
    EXPECT_EQ(un.Donne(UniChaine("avant")), QVariant(QStringLiteral("gardee")));
    EXPECT_FALSE(un.Existe(UniChaine("b")));
    // Adapter mode has no notion of groups here: "G/a" exists, yet "G" lists no subgroup and
    // cannot be pruned.
    EXPECT_TRUE(un.DonneSousCles(UniChaine("G")).isEmpty());
    EXPECT_FALSE(un.DetruitEtElimineCleVides(UniChaine("G")));

    P deux(UniChaine(Fichier()), P::kPrefsGenModeAdaptateur2, P::kPrefsGenAccesLectureEcriture);
    ASSERT_TRUE(deux.Lis());
    // Copies the other cache's entries under a prefix: "b" arrives once as "b" and once as
    // "Sous/b".
    un.Insere(deux, UniChaine());
    un.Insere(deux, UniChaine("Sous"));
    EXPECT_EQ(un.Donne(UniChaine("b")), QVariant(QStringLiteral("2")));
    EXPECT_EQ(un.Donne(UniChaine("Sous/b")), QVariant(QStringLiteral("2")));

    // A direct store neither gives nor takes cache entries.
    P direct(UniChaine(Fichier()), P::kPrefsGenModeDirect, P::kPrefsGenAccesLectureEcriture);
    un.Insere(direct, UniChaine("D"));
    EXPECT_FALSE(direct.Lis());
    EXPECT_FALSE(direct.Ecris());

    ASSERT_TRUE(un.Ecris());
    QSettings brut(Fichier(), QSettings::IniFormat);
    EXPECT_EQ(brut.value(QStringLiteral("Adaptateurs/Sous/b")).toString(), QStringLiteral("2"));
    EXPECT_EQ(brut.value(QStringLiteral("Adaptateurs/avant")).toString(), QStringLiteral("gardee"));
    // Saving the first group must leave the second one as it was.
    EXPECT_EQ(brut.value(QStringLiteral("Adaptateurs2/b")).toString(), QStringLiteral("2"));

    // Goes straight to the file and bypasses the cache, which is why Existe does not find the key
    // afterwards. The sentinel for empty elements is applied on this path too.
    EXPECT_TRUE(un.EcrisUneValeurEnModeAdaptateur(UniChaine("Seule\\valeur"),
                                                  QStringList{QString(), QStringLiteral("a")}));
    QSettings relu(Fichier(), QSettings::IniFormat);
    EXPECT_EQ(relu.value(QStringLiteral("Adaptateurs/Seule/valeur")).toStringList(),
              (QStringList{QStringLiteral("ZZZVelborChaineVideZZZ"), QStringLiteral("a")}));
    EXPECT_FALSE(un.Existe(UniChaine("Seule/valeur")));

    // A store without a file works on its cache alone.
    P sansFichier(UniChaine(), P::kPrefsGenModeAdaptateur, P::kPrefsGenAccesLectureEcriture);
    EXPECT_TRUE(sansFichier.Mets(UniChaine("k"), 1));
    EXPECT_EQ(sansFichier.Donne(UniChaine("k")), QVariant(1));
    EXPECT_FALSE(sansFichier.PeutEcrire());
    EXPECT_FALSE(sansFichier.Lis());
    EXPECT_FALSE(sansFichier.Ecris());
    EXPECT_TRUE(QString(sansFichier.DonneChemin()).isEmpty());
    // The static form accepts a null store and gives an empty path.
    EXPECT_TRUE(QString(P::DonneChemin(nullptr)).isEmpty());
    sansFichier.Sync();

    // A copy takes the cached entries and the path with it.
    P copie(un);
    EXPECT_EQ(copie.Donne(UniChaine("avant")), QVariant(QStringLiteral("gardee")));
    EXPECT_EQ(QString(copie.DonneChemin()), QString(un.DonneChemin()));
}

} // namespace
