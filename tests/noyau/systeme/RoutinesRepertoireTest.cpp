// Folder routines: path edits, creation, listings with their limits, sizes, the user's folders,
// temporary names, and the recursive copy and erase of a tree with hidden files, links and odd
// names.

#include "tests/commun/OutilsTests.h"

#include "core/systeme/RoutinesRepertoire.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

using namespace RoutinesRepertoire;

namespace
{
// Keeps the order of the list, so the comparisons below check the sequence of a listing as well as
// its content.
QStringList Textes(const QList<UniChaine>& liste)
{
    QStringList textes;
    for (const UniChaine& element : liste)
        textes.append(element);
    return textes;
}

// A tree with hidden entries, links and names holding blanks, quotes and a leading "-".
void ConstruisArbreBizarre(const QString& racine)
{
    // The contents add up to 18 bytes, and the size and listing tests rely on that total and on
    // these names: a file added or resized here changes their expected values. Nothing here
    // creates the sub-folders, so EcrisFichier has to.
    EcrisFichier(racine + "/a.txt", "aaaa");
    EcrisFichier(racine + "/.cache", "hh");
    EcrisFichier(racine + "/-f", "-");
    EcrisFichier(racine + "/avec blanc \"guillemets\" 'simples'", "12345");
    EcrisFichier(racine + "/.cachee/dedans", "1");
    EcrisFichier(racine + "/sous/-z", "zz");
    EcrisFichier(racine + "/sous/b", "bbb");
    // The link targets are relative, so in a copied tree they lead to the copy's own "a.txt" and
    // "sous", not back to the source.
    QFile::link("a.txt", racine + "/lien-fichier");
    QFile::link("sous", racine + "/lien-dossier");
}
} // namespace

TEST(RoutinesRepertoire, EditionsDeChemins)
{
    // One row per call: the key of a routine in the map below, the path handed to it, and the path
    // it must leave in the same variable.
    struct Cas
    {
        const char* routine;
        QString avant;
        QString apres;
    };
    // These routines share one signature and edit their argument in place, which is what lets a
    // single loop run the whole table.
    const std::map<std::string, std::function<void(UniChaine&)>> routines = {
        {"AjouteBackslash", AjouteBackslashFinRepertoire},
        {"EnleveBackslash", EnleveBackslashFinRepertoire},
        {"EnleveDernierDossier", EnleveDernierDossierRepertoire},
        {"EnleveNomFichier", EnleveNomFichierDuRepertoire},
        {"Nettoie", NettoieRepertoire},
    };
    // The separator is "/" despite the routine names; in "a\\b/c" the backslash is an ordinary
    // character. EnleveBackslash removes one slash per call, so "/opt/x//" keeps one.
    // EnleveDernierDossier ignores a final slash before dropping the last component. Nettoie turns
    // "/a/./b//c/../d" into "/a/b/d/": "." goes, "//" merges, "c/.." cancels out and a final slash
    // is added, yet an empty path stays empty and does not become "/".
    const Cas cas[] = {
        {"AjouteBackslash", "", "/"},
        {"AjouteBackslash", "/opt/x/", "/opt/x/"},
        {"AjouteBackslash", "/opt/x", "/opt/x/"},
        {"EnleveBackslash", "/opt/x//", "/opt/x/"},
        {"EnleveBackslash", "/opt/x", "/opt/x"},
        {"EnleveBackslash", "", ""},
        {"EnleveDernierDossier", "/a/b/c/", "/a/b"},
        {"EnleveDernierDossier", "/a", ""},
        {"EnleveDernierDossier", "abc", ""},
        {"EnleveDernierDossier", "a\\b/c", "a\\b"},
        {"EnleveNomFichier", "/opt/x/y", "/opt/x"},
        {"EnleveNomFichier", "/opt/x/", "/opt/x"},
        {"EnleveNomFichier", "", ""},
        {"Nettoie", "/a/./b//c/../d", "/a/b/d/"},
        {"Nettoie", "/a/b/", "/a/b/"},
        {"Nettoie", "", ""},
    };
    for (const Cas& c : cas)
    {
        SCOPED_TRACE(std::string(c.routine) + " " + c.avant.toStdString());
        UniChaine chemin(c.avant);
        // at() throws for a key that is not in the map, so a misspelt routine name fails the test
        // instead of skipping the row.
        routines.at(c.routine)(chemin);
        EXPECT_EQ(QString(chemin), c.apres);
    }
    UniChaine nom;
    DonneNomDuFichier(UniChaine(QStringLiteral("/a/b.c")), nom);
    EXPECT_EQ(QString(nom), QStringLiteral("b.c"));
}

TEST(RoutinesRepertoire, CreationEtDestruction)
{
    QTemporaryDir travail;
    // Declared after the temporary folder and therefore destroyed before it, so the folder is not
    // removed while this object still depends on it.
    DossierCourantTemporaire ici(travail.path());
    // Relative paths start from the current folder.
    EXPECT_TRUE(CreeRepertoire(UniChaine(QStringLiteral("rel/a/b"))));
    EXPECT_TRUE(QFileInfo(travail.filePath("rel/a/b")).isDir());
    EXPECT_TRUE(CreeRepertoire(UniChaine(QStringLiteral("rel/a/b")))); // already there

    // A file in the way is no folder.
    EcrisFichier(travail.filePath("fichier"), "x");
    EXPECT_FALSE(CreeRepertoire(UniChaine(QStringLiteral("fichier"))));
    // RepertoireExiste also answers true for a plain file, so its answer alone does not tell that
    // a path can be used as a folder; CreeRepertoire refused the same path just above.
    EXPECT_TRUE(RepertoireExiste(UniChaine(QStringLiteral("fichier"))));
    EXPECT_FALSE(CreeRepertoire(UniChaine()));

    // Only an empty folder is removed: "rel/a" still holds "b". EffaceRecursivement is the routine
    // for a whole tree.
    EXPECT_FALSE(DetruisRepertoire(UniChaine(QStringLiteral("rel/a")))); // not empty
    EXPECT_TRUE(DetruisRepertoire(UniChaine(QStringLiteral("rel/a/b"))));
    EXPECT_FALSE(QFile::exists(travail.filePath("rel/a/b")));
    // A folder that is already absent counts as success, since the wanted state is reached.
    EXPECT_TRUE(DetruisRepertoire(UniChaine(QStringLiteral("rel/absent"))));

    EXPECT_TRUE(RepertoireLisible(UniChaine(travail.path())));
    EXPECT_FALSE(RepertoireLisible(UniChaine(travail.filePath("absent"))));
}

TEST(RoutinesRepertoire, ListeAvecLimites)
{
    QTemporaryDir travail;
    const QString racine = travail.path();
    ConstruisArbreBizarre(racine);
    const UniChaine dossier(racine);
    const UniChaine tout(QStringLiteral("*"));

    // Files first, case-insensitive names, hidden ones included, links left out; then the
    // sub-folders' listings in case-sensitive order.
    const QStringList attendu = {
        "-f",      ".cache", "a.txt", "avec blanc \"guillemets\" 'simples'", ".cachee/dedans",
        "sous/-z", "sous/b"};
    // After the folder come: whether folders are listed, the deepest level, the largest number of
    // entries, a flag for the root folder tested further down, and the name filter.
    EXPECT_EQ(Textes(ListeTousLesFichiers(dossier, false, 10, 1000, true, tout)), attendu);
    EXPECT_EQ(Textes(ListeTousLesFichiers(dossier, false, 10, 3, true, tout)), attendu.mid(0, 3));
    // The limit counts entries over the whole walk, not per folder: six entries are the four files
    // of the top folder, ".cachee/dedans" and "sous/-z", which cuts the listing of "sous" in the
    // middle.
    EXPECT_EQ(Textes(ListeTousLesFichiers(dossier, false, 10, 6, true, tout)), attendu.mid(0, 6));
    // Depth 0 is the folder itself, hence its four files only; a negative depth gives nothing at
    // all.
    EXPECT_EQ(Textes(ListeTousLesFichiers(dossier, false, 0, 1000, true, tout)), attendu.mid(0, 4));
    EXPECT_TRUE(ListeTousLesFichiers(dossier, false, -1, 1000, true, tout).isEmpty());
    EXPECT_TRUE(ListeTousLesFichiers(dossier, false, 10, 0, true, tout).isEmpty());
    // Patterns apply to file names, not to the folders on the way: "sous" matches neither pattern,
    // yet "sous/b" is found.
    EXPECT_EQ(Textes(ListeTousLesFichiers(dossier, false, 10, 1000, true, QStringList{"*.txt", "b"})),
              (QStringList{"a.txt", "sous/b"}));

    // With folders: a sub-folder is an entry of its parent and is walked.
    EXPECT_EQ(Textes(ListeTousLesFichiers(dossier, true, 10, 1000, true, tout)),
              (QStringList{"-f", ".cache", "a.txt", "avec blanc \"guillemets\" 'simples'", ".cachee", "sous",
                           ".cachee/dedans", "sous/-z", "sous/b"}));

    // With the fifth argument false, "/" gives an empty list, while an ordinary folder is still
    // listed, as the next line checks.
    EXPECT_TRUE(ListeTousLesFichiers(UniChaine(QStringLiteral("/")), false, 0, 1000, false, tout).isEmpty());
    EXPECT_FALSE(ListeTousLesFichiers(dossier, false, 0, 1000, false, tout).isEmpty());
    EXPECT_TRUE(ListeTousLesFichiers(UniChaine(racine + "/absent"), false, 10, 1000, true, tout).isEmpty());
}

TEST(RoutinesRepertoire, ListeSansLimitesAvecLiensEtCycle)
{
    QTemporaryDir travail;
    const QString racine = travail.path();
    EcrisFichier(racine + "/a/f", "1");
    EcrisFichier(racine + "/a/b/g", "2");
    QFile::link(racine + "/a", racine + "/a/b/retour"); // a cycle: a/b/retour -> a
    QFile::link("f", racine + "/a/lien");

    const UniChaine tout(QStringLiteral("*"));
    // The overload without limits takes three flags: list the folders, follow the links, go into
    // sub-folders. It differs from the limited one by its number of arguments.
    EXPECT_EQ(Textes(ListeTousLesFichiers(UniChaine(racine), false, false, true, tout)),
              (QStringList{"a/f", "a/b/g"}));
    // Without descent only the first level remains, here the single folder "a".
    EXPECT_EQ(Textes(ListeTousLesFichiers(UniChaine(racine), true, false, false, tout)), (QStringList{"a"}));

    // Following links: the cycle is walked once, then stops.
    const QStringList avecLiens = Textes(ListeTousLesFichiers(UniChaine(racine), false, true, true, tout));
    // A followed link to a file is listed under the link's own name. "a/b/retour" leads back to
    // "a", which has already been walked, so no file is listed a second time through it.
    EXPECT_EQ(avecLiens, (QStringList{"a/f", "a/lien", "a/b/g"}));
    const QStringList avecDossiers = Textes(ListeTousLesFichiers(UniChaine(racine), true, true, true, tout));
    // The link that closes the cycle is still an entry of its folder; it is just not entered.
    EXPECT_TRUE(avecDossiers.contains("a/b/retour"));
    EXPECT_FALSE(avecDossiers.contains("a/b/retour/f"));
}

TEST(RoutinesRepertoire, TailleTotale)
{
    QTemporaryDir travail;
    QTemporaryDir ailleurs;
    const QString racine = travail.path();
    ConstruisArbreBizarre(racine);
    // If the link to this file were followed, the total would be 100018 and not 18.
    EcrisFichier(ailleurs.filePath("grand"), QByteArray(100000, 'g'));
    QFile::link(ailleurs.filePath("grand"), racine + "/lien-grand");
    // 4 + 2 + 1 + 5 + 1 + 2 + 3: hidden files count, links add nothing.
    EXPECT_EQ(DonneTailleRepertoire(UniChaine(racine)), 18);
    EXPECT_EQ(DonneTailleRepertoire(UniChaine(racine + "/")), 18);
    // An absent folder gives 0, the same answer as an empty one, so the size cannot serve as a
    // test of existence.
    EXPECT_EQ(DonneTailleRepertoire(UniChaine(racine + "/absent")), 0);
}

TEST(RoutinesRepertoire, CopieEtEffacementRecursifsDUnArbreBizarre)
{
    QTemporaryDir travail;
    // The leading "-" could be taken for an option, and the quotes and blanks would split the name
    // if a command line were put together without care.
    const QString source = travail.filePath("-src \"a\" b");
    ConstruisArbreBizarre(source);
    const QString copie = travail.filePath("copie 'c'");
    UniChaine details;
    ASSERT_TRUE(CopieRecursivement(UniChaine(source), UniChaine(copie), details));

    const UniChaine tout(QStringLiteral("*"));
    // These listings leave the links out, which is why the two links of the copy are checked
    // separately below.
    EXPECT_EQ(Textes(ListeTousLesFichiers(UniChaine(copie), true, 10, 1000, true, tout)),
              Textes(ListeTousLesFichiers(UniChaine(source), true, 10, 1000, true, tout)));
    EXPECT_EQ(DonneTailleRepertoire(UniChaine(copie)), DonneTailleRepertoire(UniChaine(source)));
    EXPECT_TRUE(QFileInfo(copie + "/lien-fichier").isSymLink());
    EXPECT_TRUE(QFileInfo(copie + "/lien-dossier").isSymLink());

    // A source given as a link to a folder is copied as a real folder.
    QFile::link(source, travail.filePath("lien-vers-source"));
    const QString copieDuLien = travail.filePath("copie-du-lien");
    ASSERT_TRUE(
        CopieRecursivement(UniChaine(travail.filePath("lien-vers-source")), UniChaine(copieDuLien), details));
    EXPECT_FALSE(QFileInfo(copieDuLien).isSymLink());
    EXPECT_TRUE(QFileInfo(copieDuLien + "/sous/-z").isFile());

    // Into an existing folder, the copy goes under the source's last component.
    ASSERT_TRUE(QDir().mkpath(travail.filePath("existant")));
    // The destination decides the layout: a missing one becomes the copy itself, as above, while
    // an existing one receives the source as a sub-folder.
    ASSERT_TRUE(CopieRecursivement(UniChaine(source), UniChaine(travail.filePath("existant")), details));
    EXPECT_TRUE(QFile::exists(travail.filePath("existant/-src \"a\" b/a.txt")));

    // The second argument is a piece of the path to erase: "'c'" occurs in "copie 'c'", and the
    // call below gives the whole last component.
    ASSERT_TRUE(EffaceRecursivement(UniChaine(copie), UniChaine(QStringLiteral("'c'"))));
    EXPECT_FALSE(QFile::exists(copie));
    // The erase never follows the links into the source.
    ASSERT_TRUE(EffaceRecursivement(UniChaine(copieDuLien), UniChaine(QStringLiteral("copie-du-lien"))));
    EXPECT_EQ(DonneTailleRepertoire(UniChaine(source)), 18);
    EXPECT_TRUE(QFile::exists(source + "/.cachee/dedans"));
}

TEST(RoutinesRepertoire, DossiersDeLUtilisateur)
{
    QTemporaryDir home;
    QTemporaryDir configuration;
    QTemporaryDir temporaire;
    // The three variables are replaced so that the answers depend on these empty folders and not
    // on the account that runs the tests.
    VariableTemporaire varHome("HOME", QFile::encodeName(home.path()));
    VariableTemporaire varTmp("TMPDIR", QFile::encodeName(temporaire.path()));
    VariableTemporaire varConfig("XDG_CONFIG_HOME", QFile::encodeName(configuration.path() + "/é"));

    EXPECT_EQ(QString(DonneDossierMesDocuments()), home.path());
    EXPECT_TRUE(DonneDossierProgrammes(true).EstVide());
    EXPECT_EQ(QString(DonneDossierInstallationOS()), QStringLiteral("/usr/bin/"));

    // Neither folder exists yet, so the French name is the default. "Downloads" is preferred only
    // while it exists alone; once both exist, the French name wins again.
    EXPECT_EQ(QString(DonneDossierTelechargement()), home.path() + QStringLiteral("/Téléchargements"));
    QDir().mkpath(home.path() + "/Downloads");
    EXPECT_EQ(QString(DonneDossierTelechargement()), home.path() + "/Downloads");
    QDir().mkpath(home.path() + QStringLiteral("/Téléchargements"));
    EXPECT_EQ(QString(DonneDossierTelechargement()), home.path() + QStringLiteral("/Téléchargements"));

    // The configuration folder's name is decoded as a file name (UTF-8 here), not as Latin-1.
    EXPECT_EQ(QString(DonneDossierBureauUtilisateur()), home.path() + "/Desktop");
    EcrisFichier(configuration.path() + QStringLiteral("/é/user-dirs.dirs"),
                 "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n");
    // $HOME inside the file is expanded, and the folder named there does not have to exist:
    // "Bureau" is never created.
    EXPECT_EQ(QString(DonneDossierBureauUtilisateur()), home.path() + "/Bureau");
    {
        // Without XDG_CONFIG_HOME the file is looked for in ".config" under the home folder, and
        // an absolute path in it is used as it stands. The inner scope limits the change to this
        // case.
        VariableTemporaire sansConfig("XDG_CONFIG_HOME", QByteArray());
        EcrisFichier(home.path() + "/.config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"/ailleurs\"\n");
        EXPECT_EQ(QString(DonneDossierBureauUtilisateur()), QStringLiteral("/ailleurs"));
    }

    UniChaine dossier;
    DonneDossierUserAppData(dossier);
    // This folder and the temporary one end with a slash, the one checked on the next line does
    // not: code that appends a file name must take the difference into account.
    EXPECT_EQ(QString(dossier), home.path() + "/");
    EXPECT_EQ(QString(DonneDossierUserAppDataVelborique()), home.path() + "/.scribane/9.0");
    DonneDossierTemporaire(dossier);
    EXPECT_EQ(QString(dossier), temporaire.path() + "/");
}

TEST(RoutinesRepertoire, NomsTemporairesEtAleatoires)
{
    QTemporaryDir temporaire;
    VariableTemporaire varTmp("TMPDIR", QFile::encodeName(temporaire.path()));
    UniChaine chemin;
    // The name is built as prefix, 32 lowercase hexadecimal digits, suffix. The file is not
    // created, so the name is not reserved and the caller has to create it.
    DonneNomFichierTemporaire(chemin, UniChaine(QStringLiteral("a")), UniChaine(QStringLiteral(".tmp")));
    const QFileInfo info(chemin);
    EXPECT_EQ(info.absolutePath(), temporaire.path());
    EXPECT_TRUE(QRegularExpression("^a[0-9a-f]{32}\\.tmp$").match(info.fileName()).hasMatch())
        << info.fileName().toStdString();
    EXPECT_FALSE(info.exists());
    UniChaine autre;
    DonneNomFichierTemporaire(autre, UniChaine(QStringLiteral("a")), UniChaine(QStringLiteral(".tmp")));
    EXPECT_NE(QString(autre), QString(chemin));

    // Digits of a 32-bit number, appended without a separator; two draws differ (a clock reading
    // taken twice in a row would not).
    QStringList noms;
    for (int i = 0; i < 4; ++i)
    {
        // The same variable carries the prefix in and the full name out; the routine appends to it
        // and replaces nothing.
        UniChaine nom(QStringLiteral("/tmp/dossier_"));
        DonneDossierAvecNomAleatoire(nom);
        const QRegularExpressionMatch trouve = QRegularExpression("^/tmp/dossier_([0-9]+)$").match(nom);
        ASSERT_TRUE(trouve.hasMatch()) << QString(nom).toStdString();
        bool ok = false;
        trouve.captured(1).toULongLong(&ok);
        EXPECT_TRUE(ok);
        // The digits are read into 64 bits, so a number beyond 32 bits would show up here instead
        // of wrapping round.
        EXPECT_LE(trouve.captured(1).toULongLong(), 0xFFFFFFFFull);
        noms.append(nom);
    }
    noms.removeDuplicates();
    // Two equal draws among four are tolerated, since chance allows them; only four identical
    // names fail.
    EXPECT_GT(noms.size(), 1);
}
