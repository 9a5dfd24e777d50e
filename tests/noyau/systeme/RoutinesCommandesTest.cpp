// What the external commands receive: logging fakes first on PATH record their arguments and
// environment. Paths that begin with "-" must reach them after "--".

#include "tests/commun/EspaceDeMontage.h"
#include "tests/commun/OutilsTests.h"

#include "core/systeme/RoutinesGeneralesNoyauLinux.h"
#include "core/systeme/RoutinesGeneralesNoyauLinux_p.h"
#include "core/systeme/RoutinesGeneralesQt.h"
#include "core/systeme/RoutinesRepertoire.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <QProcess>

#include <sys/wait.h>
#include <unistd.h>

using namespace RoutinesGeneralesNoyauLinux;

TEST(RoutinesCommandes, WhichRecoitLaCommandeApresDeuxTirets)
{
    CommandesFactices factices;
    factices.Ajoute("which", true);
    factices.Active();

    // The marker text shows whether CommandeExiste wrote to its output: it is replaced when the
    // command is found and must survive a failed look-up.
    QString chemin = QStringLiteral("intact");
    EXPECT_TRUE(CommandeExiste("sh", &chemin));
    EXPECT_EQ(QFileInfo(chemin).fileName(), QStringLiteral("sh"));
    EXPECT_EQ(factices.Arguments("which"), (QStringList{"--", "sh"}));

    // Without "--" which would take "-x" for an option and print its usage line, as if found.
    chemin = QStringLiteral("intact");
    EXPECT_FALSE(CommandeExiste("-x", &chemin));
    EXPECT_EQ(chemin, QStringLiteral("intact"));
    // The record grows from call to call, so the arguments of the first look-up still come before
    // those of the second.
    EXPECT_EQ(factices.Arguments("which"), (QStringList{"--", "sh", "--", "-x"}));

    // The output pointer may be null, whether the command is found or not.
    EXPECT_FALSE(CommandeExiste("commande-introuvable-de-ravaudeur", nullptr));
    EXPECT_TRUE(CommandeExiste("sh", nullptr));
}

TEST(RoutinesCommandes, SeuleLaVariablePATHEstEtendue)
{
    // Decoys that the pattern "path=" would catch, placed before PATH in the environment.
    VariableTemporaire leurre("CLASSPATH", "/leurre");
    VariableTemporaire leurre2("RAVAUDEUR_LEURRE", "path=/valeur");
    CommandesFactices factices;
    factices.Ajoute("which", true);
    factices.Active();

    EXPECT_TRUE(CommandeExiste("sh"));
    const std::map<QString, QString> vu = factices.EnvironnementDe("which");
    ASSERT_EQ(vu.count("PATH"), 1u);
    // The extension goes after the existing search path, so the fakes placed at its head still win
    // over the system's commands.
    EXPECT_EQ(vu.at("PATH"), QString::fromLocal8Bit(factices.CheminActif()) +
                                 QString::fromLatin1(kExtensionCheminCommandes));
    EXPECT_EQ(vu.at("CLASSPATH"), QStringLiteral("/leurre"));
    EXPECT_EQ(vu.at("RAVAUDEUR_LEURRE"), QStringLiteral("path=/valeur"));
    // This process's own search path is unchanged.
    EXPECT_EQ(qgetenv("PATH"), factices.CheminActif());
}

TEST(RoutinesCommandes, CopieEtEffacementRecoiventChaqueCheminSeul)
{
    QTemporaryDir travail;
    // The name starts with a dash and holds a space and quotes: it would be split or altered if a
    // shell parsed it, and taken for options without "--".
    ASSERT_TRUE(QDir(travail.path()).mkpath("-source \"q\"/sous"));
    EcrisFichier(travail.filePath("-source \"q\"/sous/f"), "x");
    CommandesFactices factices;
    factices.Ajoute("cp", true);
    factices.Ajoute("rm", true);
    factices.Active();
    // The paths must be relative for this test, since an absolute one begins with "/" and could
    // never look like an option.
    DossierCourantTemporaire ici(travail.path());

    UniChaine details(QStringLiteral("inchangé"));
    EXPECT_TRUE(RoutinesRepertoire::CopieRecursivement(UniChaine(QStringLiteral("-source \"q\"")),
                                                       UniChaine(QStringLiteral("-copie")), details));
    // -R copies the tree, and -H follows a symbolic link given as the source itself but not the
    // links met inside it. The target must not exist yet, or cp would place the source folder
    // inside it and "-copie/sous/f" would be missing.
    EXPECT_EQ(factices.Arguments("cp"), (QStringList{"-R", "-H", "--", "-source \"q\"", "-copie"}));
    // A successful copy leaves details as the caller set it.
    EXPECT_EQ(QString(details), QStringLiteral("inchangé"));
    EXPECT_TRUE(QFile::exists(travail.filePath("-copie/sous/f")));

    // The second argument guards the deletion: the path has to end with it. Here "-copie/" loses
    // its final slash, ends with "copie" and is accepted, and rm receives "-copie".
    EXPECT_TRUE(RoutinesRepertoire::EffaceRecursivement(UniChaine(QStringLiteral("-copie/")),
                                                        UniChaine(QStringLiteral("copie"))));
    EXPECT_EQ(factices.Arguments("rm"), (QStringList{"-rf", "--", "-copie"}));
    EXPECT_FALSE(QFile::exists(travail.filePath("-copie")));
    EXPECT_TRUE(QFile::exists(travail.filePath("-source \"q\"/sous/f")));
}

TEST(RoutinesCommandes, EffacementGardeParLeNomAttendu)
{
    QTemporaryDir travail;
    const QString dossier = travail.filePath("Scribane9.MiseAJour_CopieDeSecurite");
    ASSERT_TRUE(QDir().mkpath(dossier + "/a"));
    EcrisFichier(travail.filePath("fichier_CopieDeSecurite"), "x");
    CommandesFactices factices;
    factices.Ajoute("rm", true);
    factices.Active();
    // With this working folder, the relative name in the "le nom entier" case points to a folder
    // that exists, so its refusal comes from the name check and not from a missing folder.
    DossierCourantTemporaire ici(travail.path());

    struct Cas
    {
        const char* nom;
        QString dossier;
        const char* attendu;
        bool resultat;
    };
    // A path is refused when the expected text is empty, does not match its end, or is the whole
    // path with nothing before it, which also protects "/". A plain file is refused even though
    // its name ends as expected. An absent folder counts as success, since nothing is left to
    // delete.
    const Cas cas[] = {
        {"autre nom", dossier + "/", "Autre", false},
        {"nom vide", dossier, "", false},
        {"le nom entier", QStringLiteral("Scribane9.MiseAJour_CopieDeSecurite"),
         "Scribane9.MiseAJour_CopieDeSecurite", false},
        {"un fichier", travail.filePath("fichier_CopieDeSecurite"), "_CopieDeSecurite", false},
        {"la racine", QStringLiteral("/"), "/", false},
        {"absent", travail.filePath("absent"), "absent", true},
    };
    for (const Cas& c : cas)
    {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(RoutinesRepertoire::EffaceRecursivement(UniChaine(c.dossier),
                                                          UniChaine(QString::fromUtf8(c.attendu))),
                  c.resultat);
    }
    EXPECT_TRUE(factices.Arguments("rm").isEmpty()); // none of these ran rm
    EXPECT_TRUE(QFile::exists(dossier + "/a"));
    EXPECT_TRUE(QFile::exists(travail.filePath("fichier_CopieDeSecurite")));

    // A final slash on the path, on the expected name or on both makes no difference to the match,
    // and rm gets the path without it.
    EXPECT_TRUE(RoutinesRepertoire::EffaceRecursivement(
        UniChaine(dossier + "/"), UniChaine(QStringLiteral("Scribane9.MiseAJour_CopieDeSecurite/"))));
    EXPECT_EQ(factices.Arguments("rm"), (QStringList{"-rf", "--", dossier}));
    EXPECT_FALSE(QFile::exists(dossier));
}

TEST(RoutinesCommandes, EchecDeCpOuDeRm)
{
    QTemporaryDir travail;
    UniChaine details;
    // Here cp itself fails, because its source does not exist; below, the command cannot even be
    // started.
    EXPECT_FALSE(RoutinesRepertoire::CopieRecursivement(UniChaine(travail.filePath("absent")),
                                                        UniChaine(travail.filePath("copie")), details));
    // Without any "cp" on the search path.
    VariableTemporaire chemin("PATH", QFile::encodeName(travail.path()));
    // The folder has to exist, because deleting an absent one succeeds without rm and would hide
    // the missing command. mkpath needs no outside program, so the changed PATH does not affect
    // it.
    ASSERT_TRUE(QDir().mkpath(travail.filePath("d")));
    EXPECT_FALSE(RoutinesRepertoire::CopieRecursivement(UniChaine(travail.filePath("d")),
                                                        UniChaine(travail.filePath("e")), details));
    EXPECT_FALSE(RoutinesRepertoire::EffaceRecursivement(UniChaine(travail.filePath("d")),
                                                         UniChaine(QStringLiteral("d"))));
    EXPECT_TRUE(QFile::exists(travail.filePath("d")));
}

TEST(RoutinesCommandes, ChmodRecoitLeCheminApresDeuxTirets)
{
    QTemporaryDir travail;
    EcrisFichier(travail.filePath("-f"), "x");
    // Starting from read permission for the owner alone, the write permission for others checked
    // at the end must come from chmod.
    QFile::setPermissions(travail.filePath("-f"), QFile::ReadOwner);
    CommandesFactices factices;
    factices.Ajoute("chmod", true);
    factices.Active();
    DossierCourantTemporaire ici(travail.path());

    // The call returns the child's process id without collecting it. The caller has to do so with
    // waitpid, and the record and the new permissions can be relied on only after that.
    const int pid = ajouteDroitEcriture(UniChaine(QStringLiteral("-f")));
    ASSERT_GT(pid, 0);
    int etat = 0;
    ASSERT_EQ(waitpid(pid, &etat, 0), pid);
    EXPECT_TRUE(WIFEXITED(etat) && WEXITSTATUS(etat) == 0);
    EXPECT_EQ(factices.Arguments("chmod"), (QStringList{"ogu+w", "--", "-f"}));
    EXPECT_TRUE(QFileInfo(travail.filePath("-f")).permissions() & QFile::WriteOther);
}

TEST(RoutinesCommandes, ChmodIntrouvable)
{
    QTemporaryDir vide;
    VariableTemporaire chemin("PATH", QFile::encodeName(vide.path()));
    EcrisFichier(vide.filePath("f"), "x");
    // Callers must test for -1 before waiting: waitpid would take that value as "any child" and
    // could collect an unrelated process.
    EXPECT_EQ(ajouteDroitEcriture(UniChaine(vide.filePath("f"))), -1);
}

TEST(RoutinesCommandes, FureteurExterneParXdgOpen)
{
    CommandesFactices factices;
    factices.Ajoute("which", true);
    factices.Ajoute("xdg-open", false);
    factices.Active();

    // A text that would be an option starts nothing, not even the look-up.
    RoutinesGeneralesQt::LanceFureteurExterne(QStringLiteral("--help"));
    EXPECT_TRUE(factices.Arguments("which").isEmpty());

    RoutinesGeneralesQt::LanceFureteurExterne(QStringLiteral("https://exemple.invalid/a b"));
    // The browser is started without waiting for it, so the test waits for the record to fill. The
    // number is the total over all launches, at one argument each, and waiting before the next
    // launch keeps the entries in order.
    ASSERT_TRUE(factices.AttendsArguments("xdg-open", 1));
    // With false the address is passed in encoded form, so the space becomes "%20"; with true it
    // is passed with the space as it is. The text form above also keeps its space.
    RoutinesGeneralesQt::LanceFureteurExterne(QUrl(QStringLiteral("https://exemple.invalid/c d")), false);
    ASSERT_TRUE(factices.AttendsArguments("xdg-open", 2));
    RoutinesGeneralesQt::LanceFureteurExterne(QUrl(QStringLiteral("https://exemple.invalid/e f")), true);
    ASSERT_TRUE(factices.AttendsArguments("xdg-open", 3));
    LanceUnURL(UniChaine(QStringLiteral("https://exemple.invalid/g")));
    ASSERT_TRUE(factices.AttendsArguments("xdg-open", 4));
    EXPECT_EQ(factices.Arguments("xdg-open"),
              (QStringList{"https://exemple.invalid/a b", "https://exemple.invalid/c%20d",
                           "https://exemple.invalid/e f", "https://exemple.invalid/g"}));
}

namespace
{
// The driver's output, or a text starting with "sauter" when the namespace cannot be made here.
QByteArray SortieOuRaison(const ResultatEspace& resultat)
{
    if (!resultat.lance)
        return "sauter: " + resultat.raison.toUtf8();
    // Trimming removes the final line break, so callers can compare the whole output with a value
    // such as "1".
    return resultat.sortie.trimmed();
}

// The ping driver, with /bin holding a copy of it as "ping".
QByteArray PingDansUnEspaceDeMontage(const QString& hote, const QString& journal)
{
    QTemporaryDir faux;
    // QTemporaryDir creates a folder open to its owner alone. Once it takes the place of /bin,
    // group and others must be able to list and enter it too.
    QFile::setPermissions(faux.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                           QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup |
                                           QFile::ExeGroup);
    // QFile::copy keeps the permissions, so the copy can be executed as "ping". It learns where to
    // write its record from the environment variable set below.
    if (!QFile::copy(PILOTE_ROUTINES_PING, faux.filePath("ping")))
        return "sauter: copie";
    QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
    environnement.insert("RAVAUDEUR_JOURNAL_PING", journal);
    // On many systems /bin is a link to /usr/bin, so the path is resolved first and the mount
    // covers the real folder.
    return SortieOuRaison(
        LanceDansUnEspaceDeMontage({{Montage::kLien, faux.path(), QFileInfo("/bin").canonicalFilePath()}},
                                   PILOTE_ROUTINES_PING, {hote}, environnement));
}
} // namespace

TEST(RoutinesCommandes, PingRecoitLHoteApresDeuxTirets)
{
    if (!PeutMonter())
        GTEST_SKIP() << "a mount namespace needs root and unshare";
    QTemporaryDir travail;
    const QString journal = travail.filePath("ping.log");
    const QByteArray joignable = PingDansUnEspaceDeMontage("hote-joignable", journal);
    if (joignable.startsWith("sauter"))
        GTEST_SKIP() << joignable.constData();
    EXPECT_EQ(joignable, QByteArray("1"));
    // A host named "-f" must come out as unreachable, not be taken for an option. Both runs share
    // one journal, which is why the expected bytes below hold two sets of arguments.
    EXPECT_EQ(PingDansUnEspaceDeMontage("-f", journal), QByteArray("0"));
    QFile fichier(journal);
    ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
    // Each argument ends with a NUL byte. The literal is cut after each one because "\0" followed
    // directly by the digit 3 would be read as a single octal escape.
    const char attendu[] = "-c\0"
                           "3\0"
                           "--\0"
                           "hote-joignable\0"
                           "-c\0"
                           "3\0"
                           "--\0"
                           "-f\0";
    // sizeof also counts the terminator that the language adds, so 1 is taken off while the
    // written NUL after "-f" stays.
    EXPECT_EQ(fichier.readAll(), QByteArray(attendu, sizeof attendu - 1));
}

TEST(RoutinesCommandes, FichierReleaseSansFinLuBorne)
{
    if (!PeutMonter())
        GTEST_SKIP() << "a mount namespace needs root and unshare";
    QString release;
    for (const QString& fichier : DonneFichiersRelease())
    {
        // The mount needs a target that already exists, so the first listed path that is a regular
        // file is taken.
        if (QFileInfo(fichier).isFile())
        {
            release = fichier;
            break;
        }
    }
    if (release.isEmpty())
        GTEST_SKIP() << "no release file to stand in for";
    // The first release file becomes /dev/zero: a text without end, made of NUL bytes.
    const QByteArray sortie = SortieOuRaison(LanceDansUnEspaceDeMontage(
        {{Montage::kLien, "/dev/zero", release, "-c", release}}, PILOTE_ROUTINES_RELEASE, {}));
    if (sortie.startsWith("sauter"))
        GTEST_SKIP() << sortie.constData();
    // The final line break is already trimmed, so three printed lines give exactly three entries.
    const QList<QByteArray> lignes = sortie.split('\n');
    ASSERT_EQ(lignes.size(), 3) << sortie.constData();
    EXPECT_EQ(lignes.at(0), QByteArray("0")); // the text stops at the first NUL
    EXPECT_GT(lignes.at(1).toInt(), 0);
    // Read bounded: far from the gibibytes that reading to the end would take.
    EXPECT_LT(lignes.at(2).toLongLong(), qint64(256) << 20);
}

TEST(RoutinesCommandes, ReductionDePrioriteParIonice)
{
    CommandesFactices factices;
    factices.Ajoute("which", true);
    factices.Ajoute("ionice", false);
    factices.Active();
    ReduirePrioriteIO(0);
    // ionice is started without waiting, so the test waits for its four arguments: "-c", "3", "-p"
    // and the process id.
    ASSERT_TRUE(factices.AttendsArguments("ionice", 4));
    // The 0 given to ReduirePrioriteIO reaches ionice as the id of this process, and class 3 is
    // the idle class, served when no other program needs the disk.
    EXPECT_EQ(factices.Arguments("ionice"), (QStringList{"-c", "3", "-p", QString::number(getpid())}));
}

TEST(RoutinesCommandes, FureteurLecteurPDFEtDemandeurDeDroits)
{
    struct Cas
    {
        const char* nom;
        QStringList installes;
        bool kde;
        QString fureteur;
        QString pdf;
        const char* demandeur;
    };
    // Under KDE, firefox is preferred to konqueror, which is used when it stands alone; outside
    // KDE konqueror is passed over, even if no other browser is there. With both evince and xpdf
    // installed, xpdf is chosen. The last column is "1" in the cases that install kdesu or beesu.
    // An empty text means that nothing suitable was found.
    const Cas cas[] = {
        {"KDE avec konqueror et firefox",
         {"konqueror", "firefox", "evince", "xpdf"},
         true,
         "firefox",
         "xpdf",
         "0"},
        {"KDE avec konqueror seul", {"konqueror", "kdesu"}, true, "konqueror", "", "1"},
        {"konqueror hors de KDE", {"konqueror", "kghostview", "beesu"}, false, "", "kghostview", "1"},
        {"opera seul", {"opera"}, false, "opera", "", "0"},
    };
    for (const Cas& c : cas)
    {
        SCOPED_TRACE(c.nom);
        // Only the fakes and "which" on the search path.
        QTemporaryDir faux;
        // The driver sees no other folder on its PATH, so the real "which" is linked into it. If
        // the test machine has none, the link fails and the test stops here.
        ASSERT_TRUE(QFile::link(QStandardPaths::findExecutable("which"), faux.filePath("which")));
        for (const QString& programme : c.installes)
        {
            QFile fichier(faux.filePath(programme));
            ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
            fichier.write("#!/bin/sh\nexit 0\n");
            fichier.close();
            // "which" reports executable files only, so without this permission the fake would
            // count as not installed. Its content hardly matters, as the test looks at which
            // programs are found.
            fichier.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        }
        // Starting from an empty environment keeps out the KDE_FULL_SESSION of a desktop that runs
        // the tests, which would upset the cases outside KDE.
        QProcessEnvironment environnement;
        environnement.insert("PATH", faux.path());
        environnement.insert("HOME", faux.path());
        if (c.kde)
            environnement.insert("KDE_FULL_SESSION", "true");
        QProcess pilote;
        pilote.setProcessEnvironment(environnement);
        pilote.start(PILOTE_ROUTINES_FURETEUR, QStringList());
        // A driver that cannot start or does not end within a minute fails here, before its output
        // is read.
        ASSERT_TRUE(pilote.waitForFinished(60000));
        const QStringList lignes = QString::fromUtf8(pilote.readAllStandardOutput()).split('\n');
        // The line break after the last printed line adds an empty entry to the split, hence "at
        // least 3"; the check also keeps the three at() calls below within range.
        ASSERT_GE(lignes.size(), 3);
        EXPECT_EQ(lignes.at(0), c.fureteur.isEmpty() ? QString() : faux.filePath(c.fureteur));
        EXPECT_EQ(lignes.at(1), c.pdf.isEmpty() ? QString() : faux.filePath(c.pdf));
        EXPECT_EQ(lignes.at(2), QString::fromLatin1(c.demandeur));
    }
}
