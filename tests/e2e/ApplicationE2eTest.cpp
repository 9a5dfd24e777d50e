// The apply road as a user meets it: a package made by "Ravaudeur -g" from two product trees,
// wrapped into a container, applied by the built tool to a product at its default place. Each run
// happens in a private mount namespace ("/opt", "/var/tmp", "/tmp", "/usr/share/applications"
// replaced by the test's folders, the test folder itself seen as "/mnt") and a private process-id
// namespace, on the test's own X server with openbox; xdotool answers the dialogs.

#include "tests/commun/ConteneurEssai.h"
#include "tests/commun/EspaceDeMontage.h"
#include "tests/e2e/BureauEssai.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <memory>

namespace
{

using Permissions = QFileDevice::Permissions;
// Qt reports the rights of the current user (the User flags) beside those of the owner, so a mode
// read back from disk equals this constant only when it holds both sets.
Permissions const k644 = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                         QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
Permissions const k755 =
    k644 | QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup | QFileDevice::ExeOther;

// A product tree: relative path -> bytes and permissions; folders end with "/".
struct Entree
{
    // Bytes and permissions both count in the comparison, so an update that writes the right
    // content but loses an execute bit still shows as a difference.
    QByteArray contenu;
    Permissions permissions = k644;
    bool operator==(Entree const& autre) const
    {
        return contenu == autre.contenu && permissions == autre.permissions;
    }
};
using Arbre = QMap<QString, Entree>;

// Pseudo-random bytes fixed by the seed: the same size and seed give the same array, so Ancien()
// can be built again for the package, the installation and the final check and still match.
QByteArray Octets(int taille, unsigned graine)
{
    QByteArray octets(taille, '\0');
    for (int i = 0; i < taille; ++i)
    {
        // Unsigned arithmetic wraps, which keeps the sequence well defined. With seed 1 the state
        // becomes 1103527590, its upper half is 16838, 16838 % 40 is 38, and the first byte is 78,
        // 'N'. The values stay between 40 and 79.
        graine = graine * 1103515245u + 12345u;
        // Mostly text-like bytes, as a program's data is: the differ then finds long matches.
        octets[i] = char((graine >> 16) % 40 + 40);
    }
    return octets;
}

// Adds to what is already under the root and removes nothing. A failed assertion leaves only this
// function, so the caller goes on unless it checks for fatal failures.
void EcrisArbre(QString const& racine, Arbre const& arbre)
{
    for (auto it = arbre.begin(); it != arbre.end(); ++it)
    {
        QString const chemin = racine + QLatin1Char('/') + it.key();
        if (it.key().endsWith(QLatin1Char('/')))
        {
            QDir().mkpath(chemin);
            continue;
        }
        QDir().mkpath(QFileInfo(chemin).absolutePath());
        QFile fichier(chemin);
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly)) << chemin.toStdString();
        fichier.write(it.value().contenu);
        fichier.close();
        // The mode is set explicitly because a newly created file gets its rights from the umask,
        // and the trees are compared by exact permissions.
        QFile::setPermissions(chemin, it.value().permissions);
    }
}

// Reads a folder back into the form that EcrisArbre takes. Hidden and system entries are listed
// too, so that a leftover work file appears as an extra entry instead of going unnoticed.
Arbre LisArbre(QString const& racine)
{
    Arbre arbre;
    QDirIterator it(racine, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
    {
        QString const chemin = it.next();
        QString const relatif = QDir(racine).relativeFilePath(chemin);
        if (it.fileInfo().isDir())
        {
            // The trailing slash keeps a folder distinct from a file of the same name; the
            // permissions stored here are a fixed filler, not those on disk.
            arbre.insert(relatif + QLatin1Char('/'), Entree{QByteArray(), k644});
            continue;
        }
        QFile fichier(chemin);
        fichier.open(QIODevice::ReadOnly);
        arbre.insert(relatif, Entree{fichier.readAll(), it.fileInfo().permissions()});
    }
    // Folders compare by presence only.
    return arbre;
}

// Two passes, since neither map alone shows both losses and leftovers: the first finds missing and
// changed entries, the second extra ones. An empty text means equal trees. If an update left the
// old file behind, the result would be "extra Donnees/perime.dat".
QString Differences(Arbre const& attendu, Arbre const& obtenu)
{
    QString texte;
    for (auto it = attendu.begin(); it != attendu.end(); ++it)
    {
        if (!obtenu.contains(it.key()))
            texte += QStringLiteral("missing ") + it.key() + QLatin1Char('\n');
        else if (!it.key().endsWith(QLatin1Char('/')) && !(obtenu.value(it.key()) == it.value()))
            texte += QStringLiteral("differs ") + it.key() + QLatin1Char('\n');
    }
    for (auto it = obtenu.begin(); it != obtenu.end(); ++it)
        if (!attendu.contains(it.key()))
            texte += QStringLiteral("extra ") + it.key() + QLatin1Char('\n');
    return texte;
}

// Without a leading slash, so that it can be appended to the test folder; as base/opt is bound
// over "/opt", the tool finds the same tree at /opt/Velbor/Scribane9.
QString const kProduit = QStringLiteral("opt/Velbor/Scribane9");
// Written into the package by FaisPaquet and expected again as the title of the progress window,
// so this text and kTitreProgression must change together.
QString const kDescription = QStringLiteral("Essai de bout en bout");
// Shared by several dialogs: the first question, the notice after a cancel, the failure text and
// the message about missing rights. A title alone therefore doesn't tell which of them is open;
// the order of the answers does.
QRegularExpression const kTitreConfirmation(QStringLiteral("^Scribane 9$"));
QRegularExpression const kTitreProgression(QStringLiteral("^Essai de bout en bout$"));
// The anchors matter: the warning about a running product is titled "Mise à jour", which is also
// how this title begins.
QRegularExpression const kTitreMaj(QString::fromUtf8("^Mise à jour d’Scribane$"));

// The fake desktop tools: each logs its name and arguments, one line a run.
void EcrisFaux(QString const& dossier, QStringList const& noms, QString const& journal)
{
    QDir().mkpath(dossier);
    for (QString const& nom : noms)
    {
        QString const chemin = dossier + QLatin1Char('/') + nom;
        QFile fichier(chemin);
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        // The braces gather all the output of one run into a single appended line, for example
        // "xdg-desktop-menu", a tab, "forceupdate". The name comes from $0, so one script text
        // serves every fake. The log path is the one seen inside the namespace, under "/mnt".
        fichier.write(
            QStringLiteral("#!/bin/sh\n{ printf '%s' \"$(basename \"$0\")\"; for a in \"$@\"; do printf "
                           "'\\t%s' \"$a\"; done; printf '\\n'; } >> '%1'\n")
                .arg(journal)
                .toUtf8());
        fichier.close();
        QFile::setPermissions(chemin, k755);
    }
}

// Fixture for whole runs of the tool. A test builds a package with FaisPaquet, writes the product
// with Installe, starts the tool with Lance, answers its windows with Repond and collects the
// outcome with Fin. The tool runs on a second thread, which writes 'resultat'; the test may read
// that only after Fin has waited for the thread.
class ApplicationE2e : public testing::Test
{
protected:
    // Whatever the machine cannot provide ends in a skip, not a failure. After a skip the test
    // body does not run but TearDown does, which is why it copes with a run that was never
    // started.
    void SetUp() override
    {
        if (!PeutMonter())
            GTEST_SKIP() << "a private mount namespace needs root and unshare";
        // PeutMonter only looks at the user id and at the presence of unshare; a container can
        // still refuse the namespaces, so they are really made once here.
        if (QProcess::execute(QStringLiteral("unshare"),
                              {"--mount", "--pid", "--fork", "--mount-proc", "/bin/true"}) != 0)
            GTEST_SKIP() << "unshare cannot make mount and process-id namespaces here";
        QString raison;
        if (!bureau.Demarre(raison))
            GTEST_SKIP() << raison.toStdString();
        base = dossier.path();
        // QTemporaryDir creates its folder for the owner alone. The runs under user id 65534 have
        // to pass through it, as it is what they see as "/mnt".
        QFile::setPermissions(base, k755);
        for (char const* sous :
             {"opt", "vartmp", "applications", "tmp", "home", "xdg", "run", "journal", "gen"})
            QDir(base).mkpath(QString::fromLatin1(sous));
        // The unprivileged runs write their settings, logs and Qt's runtime folder there.
        for (char const* sous : {"tmp", "home", "journal"})
            QFile::setPermissions(base + QLatin1Char('/') + QLatin1String(sous),
                                  k755 | QFileDevice::WriteGroup | QFileDevice::WriteOther);
        QFile::setPermissions(base + QStringLiteral("/run"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Written under the test folder but logging to a "/mnt" path, because the scripts run
        // inside the namespace, where base appears as "/mnt".
        EcrisFaux(base + QStringLiteral("/faux"), {"xdg-icon-resource", "xdg-desktop-menu"},
                  QStringLiteral("/mnt/journal/bureau.log"));
        // Kept in a folder apart from the other fakes, so that a test chooses through PATH whether
        // the tool finds a requester.
        EcrisFaux(base + QStringLiteral("/demandeurs"),
                  {"gksudo", "gksu", "gtksu", "gnomesu", "kdesu", "kdesudo", "beesu"},
                  QStringLiteral("/mnt/journal/demandeur.log"));
        // A rehearsal of the complete mount list with a harmless program: if one of the mounts
        // fails here, the test is skipped before a package is built.
        ResultatEspace const essai = LanceDansUnEspaceDeMontage(Montages(), QStringLiteral("/bin/true"), {});
        if (!essai.lance)
            GTEST_SKIP() << essai.raison.toStdString();
        // One folder per test, outside the temporary folder, so that the screenshots outlive the
        // run.
        sorties = QStringLiteral(RAVAUDEUR_SORTIES_E2E "/") +
                  QString::fromLatin1(testing::UnitTest::GetInstance()->current_test_info()->name());
        // Emptied first, so that a capture left by an earlier run can't be taken for one of this
        // run.
        QDir(sorties).removeRecursively();
        QDir().mkpath(sorties);
    }

    // The product as installed: a program, its menu template, data files.
    Arbre Ancien(int grandeTaille = 0) const
    {
        Arbre arbre;
        arbre["Application/"] = {};
        arbre["Application/Bin64/"] = {};
        arbre["Application/Bin64/Scribane9"] = {
            "#!/bin/sh\nexec \"$(dirname \"$0\")/Scribane9.bin\" \"$@\"\n", k755};
        arbre["Application/Bin64/Scribane9.bin"] = {Octets(300000, 1), k755};
        arbre["Donnees/"] = {};
        arbre["Donnees/Menu/"] = {};
        // The %1 is part of the file's content, to be filled in by the tool; the success test
        // expects it to become the product's menu folder.
        arbre["Donnees/Menu/Velbor-Scribane8-Binaire.desktop"] = {
            "[Desktop Entry]\nType=Application\nName=Scribane 9\nIcon=%1/fiole_32.png\n", k644};
        arbre["Donnees/lisezmoi.txt"] = {"Scribane 9.0\n", k644};
        // This file and the folder Donnees/Ancien exist only to be gone from Nouveau(), so that
        // the update has a file and a folder to remove.
        arbre["Donnees/perime.dat"] = {"à supprimer", k644};
        arbre["Donnees/Ancien/"] = {};
        // With size 0 the large file is left out, which keeps the package small for the tests that
        // don't need to watch the progress window.
        if (grandeTaille)
            arbre["Donnees/dictionnaire.dat"] = {Octets(grandeTaille, 5), k644};
        return arbre;
    }

    Arbre Nouveau(int grandeTaille = 0) const
    {
        // Starts from the old tree so that only the intended changes differ: a patched and longer
        // program, a rewritten text, a removed file and folder, a new folder with a file.
        Arbre arbre = Ancien(grandeTaille);
        QByteArray programme = arbre["Application/Bin64/Scribane9.bin"].contenu;
        // 500 bytes are replaced by as many, so what follows keeps its offset; the append then
        // makes the file grow from 300000 to 320000 bytes.
        programme.replace(1000, 500, Octets(500, 2));
        programme.append(Octets(20000, 3));
        arbre["Application/Bin64/Scribane9.bin"].contenu = programme;
        arbre["Donnees/lisezmoi.txt"].contenu = "Scribane 9.1\n";
        arbre.remove("Donnees/perime.dat");
        arbre.remove("Donnees/Ancien/");
        arbre["Donnees/Nouveau/"] = {};
        arbre["Donnees/Nouveau/modele.txt"] = {"nouveau modèle\n", k644};
        if (grandeTaille)
        {
            QByteArray gros = arbre["Donnees/dictionnaire.dat"].contenu;
            // Changes 100 bytes in each 64 KiB block: 256 places for a 16 MiB file. The bound
            // keeps every replacement inside the array, so the size stays the same.
            for (int i = 0; i + 100 < gros.size(); i += 65536)
                gros.replace(i, 100, Octets(100, unsigned(i)));
            arbre["Donnees/dictionnaire.dat"].contenu = gros;
        }
        return arbre;
    }

    // "Ravaudeur -g" on the two trees, then the container around its control and data files.
    void FaisPaquet(Arbre const& ancien, Arbre const& nouveau, QByteArray const& scriptPre = QByteArray())
    {
        // Real paths, not "/mnt" ones: the generation gets its own process-id namespace but not
        // the replaced folders.
        QString const gen = base + QStringLiteral("/gen");
        QString scripts;
        // Without a script the task file has no [Scripts] section at all.
        if (!scriptPre.isEmpty())
        {
            QFile script(gen + QStringLiteral("/pre.sh"));
            ASSERT_TRUE(script.open(QIODevice::WriteOnly));
            script.write(scriptPre);
            scripts = QStringLiteral("[Scripts]\nPre=%1/pre.sh\n").arg(gen);
        }
        EcrisArbre(gen + QStringLiteral("/ancien"), ancien);
        EcrisArbre(gen + QStringLiteral("/nouveau"), nouveau);
        QDir().mkpath(gen + QStringLiteral("/tmp"));
        QFile tache(gen + QStringLiteral("/tache.ini"));
        ASSERT_TRUE(tache.open(QIODevice::WriteOnly));
        // The two output paths at the end of [MAJ] are where the control and data files are read
        // back from once the generator has finished.
        tache.write(QStringLiteral("[Source]\nRepertoire=%1/ancien\nVersion=9.0\nExclusion=\n"
                                   "[Destination]\nRepertoire=%1/nouveau\nVersion=9.1\nExclusion=\n"
                                   "[MAJ]\nDescription=\"%2\"\nMetsAJourScribane=1\n"
                                   "Donnees=%1/paquet.donnees\nControle=%1/paquet.controle\n")
                        .arg(gen, kDescription)
                        .toUtf8() +
                    scripts.toUtf8());
        // QFile buffers its writes; the task must be on disk before another process reads it.
        tache.close();
        // Built up from nothing instead of from the current environment, so the tester's own
        // settings and display don't influence the package. The "minimal" platform needs no X
        // server.
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
        env.insert(QStringLiteral("HOME"), base + QStringLiteral("/home"));
        env.insert(QStringLiteral("TMPDIR"), gen + QStringLiteral("/tmp"));
        env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("minimal"));
        if (qEnvironmentVariableIsSet("ASAN_OPTIONS"))
            env.insert(QStringLiteral("ASAN_OPTIONS"), qEnvironmentVariable("ASAN_OPTIONS"));
        QProcess generation;
        generation.setProcessEnvironment(env);
        // In a process-id namespace of its own: a product that another test runs is not seen.
        generation.start(QStringLiteral("unshare"),
                         {QStringLiteral("--pid"), QStringLiteral("--fork"), QStringLiteral("--mount-proc"),
                          QStringLiteral(RAVAUDEUR_EXECUTABLE), QStringLiteral("-g"),
                          gen + QStringLiteral("/tache.ini")});
        ASSERT_TRUE(generation.waitForFinished(60000));
        // With --fork, unshare returns the status of its child, so this is the exit code of the
        // tool itself.
        ASSERT_EQ(generation.exitCode(), 0) << generation.readAllStandardError().toStdString();
        QFile controle(gen + QStringLiteral("/paquet.controle"));
        QFile donnees(gen + QStringLiteral("/paquet.donnees"));
        ASSERT_TRUE(controle.open(QIODevice::ReadOnly));
        ASSERT_TRUE(donnees.open(QIODevice::ReadOnly));
        ASSERT_TRUE(ConteneurEssai::EcrisConteneur(base + QStringLiteral("/paquet.maj"), controle.readAll(),
                                                   donnees.readAll()));
        // Readable by everyone, since the unprivileged runs open the package as user 65534.
        QFile::setPermissions(base + QStringLiteral("/paquet.maj"), k644);
    }

    // Writes over whatever is installed without clearing it, so call it once per test. The
    // overload without arguments reads the same folder back.
    void Installe(Arbre const& arbre) { EcrisArbre(base + QLatin1Char('/') + kProduit, arbre); }
    Arbre Installe() const { return LisArbre(base + QLatin1Char('/') + kProduit); }

    QProcessEnvironment EnvironnementOutil(bool avecDemandeurs = false) const
    {
        QProcessEnvironment env = bureau.Environnement();
        // The fakes come before the real PATH, so they win over desktop tools installed on the
        // machine. These are paths inside the namespace.
        QString chemin = QStringLiteral("/mnt/faux:") + qEnvironmentVariable("PATH");
        if (avecDemandeurs)
            chemin = QStringLiteral("/mnt/demandeurs:") + chemin;
        env.insert(QStringLiteral("PATH"), chemin);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("HOME"), QStringLiteral("/mnt/home"));
        env.insert(QStringLiteral("XDG_CONFIG_DIRS"), QStringLiteral("/mnt/xdg"));
        env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        if (qEnvironmentVariableIsSet("ASAN_OPTIONS"))
            env.insert(QStringLiteral("ASAN_OPTIONS"), qEnvironmentVariable("ASAN_OPTIONS"));
        return env;
    }

    // The tool started in its namespaces by 'script' (run by sh, $0 the tool), on a thread of its
    // own, so that the test can answer its dialogs meanwhile.
    std::vector<Montage> Montages() const
    {
        // The mounts are made in this order, and "/tmp" has to stay last: the test folder may
        // itself lie under "/tmp", and a bind made after the overlay would start from the overlay,
        // so the tool's writes would vanish with the namespace instead of reaching the test.
        return {
            {Montage::kLien, base, QStringLiteral("/mnt")},
            {Montage::kLien, base + QStringLiteral("/opt"), QStringLiteral("/opt")},
            {Montage::kLien, base + QStringLiteral("/vartmp"), QStringLiteral("/var/tmp")},
            {Montage::kLien, base + QStringLiteral("/applications"),
             QStringLiteral("/usr/share/applications")},
            // Laid over, not bound: the build (and so the tool) may itself live under "/tmp".
            {Montage::kSuperposition, base + QStringLiteral("/tmp"), QStringLiteral("/tmp")},
        };
    }

    // Two namespaces are nested: the helper makes the mount namespace, and the unshare it starts
    // makes the process-id one. In 'script', $0 is the tool and $1 the first of 'arguments'.
    // Returns at once; a previous run must have been ended with Fin.
    void Lance(QString const& script, QStringList const& arguments, QProcessEnvironment const& env)
    {
        std::vector<Montage> const montages = Montages();
        QStringList const commande =
            QStringList{
                "--pid", "--fork", "--mount-proc", "sh", "-c", script, QStringLiteral(RAVAUDEUR_EXECUTABLE)} +
            arguments;
        // Replacing the pointer destroys the previous QThread, and Qt aborts the program when a
        // thread is destroyed while still running.
        execution.reset(QThread::create(
            [this, montages, commande, env] {
                // A run that hangs is killed after 55 s and comes back with 'lance' true and code
                // -1, so the checks on the exit code fail instead of the test being skipped.
                resultat =
                    LanceDansUnEspaceDeMontage(montages, QStringLiteral("unshare"), commande, env, 55000);
            }));
        execution->start();
    }

    // Thanks to exec the tool takes the shell's place as first process of the namespace: its exit
    // status is the one reported, and anything it leaves running ends with it.
    void LanceRoot() { Lance(QStringLiteral("exec \"$0\" /mnt/paquet.maj"), {}, EnvironnementOutil()); }

    // Waits for the run's end; false when it did not end or never ran.
    ResultatEspace Fin()
    {
        if (!execution)
            return {};
        // Waiting for the thread is what makes 'resultat' readable here; before that the other
        // thread may still be writing it.
        execution->wait();
        return resultat;
    }

    // Waits for a window with that title, then answers it with the key; 'apres' runs once the key
    // is typed, before the window is expected to close.
    void Repond(QRegularExpression const& titre, char const* touche, QString const& capture = QString(),
                std::function<void()> const& apres = nullptr)
    {
        // Failed assertions leave only this function, hence the ASSERT_NO_FATAL_FAILURE around the
        // calls. The message lists the open titles, which shows what the tool displayed instead.
        BureauEssai::Fenetre const fenetre = bureau.AttendsFenetre(titre);
        ASSERT_FALSE(fenetre.id.isEmpty())
            << "no window " << titre.pattern().toStdString()
            << "; open: " << bureau.Titres().join(QStringLiteral(" | ")).toStdString();
        if (!capture.isEmpty())
        {
            EXPECT_TRUE(bureau.Capture(fenetre.id, sorties + QLatin1Char('/') + capture));
        }
        if (apres)
        {
            // The key is sent without waiting for its effect because the window may be unable to
            // close until 'apres' has released what holds the tool.
            ASSERT_TRUE(bureau.ToucheSansAttendre(fenetre.id, touche));
            apres();
        }
        else
        {
            ASSERT_TRUE(bureau.Touche(fenetre.id, touche));
        }
        // Consecutive dialogs can bear the same title. Without waiting for this one to disappear,
        // the next Repond could find it again and type its key into the wrong window.
        EXPECT_TRUE(BureauEssai::Attends([&] { return !bureau.EstVisible(fenetre.id); }, 20000))
            << "still open: " << fenetre.titre.toStdString();
    }

    // A log that was never created reads as an empty string, so "no fake was run" can be checked
    // with isEmpty().
    QString Journal(char const* nom) const
    {
        QFile fichier(base + QStringLiteral("/journal/") + QLatin1String(nom));
        return fichier.open(QIODevice::ReadOnly) ? QString::fromUtf8(fichier.readAll()) : QString();
    }

    void TearDown() override
    {
        // A failed assertion leaves the test while the tool may still wait on a dialog. The thread
        // uses this fixture, so it has to end before the members are destroyed; at worst that
        // takes the 55 s limit.
        if (execution)
            execution->wait();
    }

    BureauEssai bureau;
    QTemporaryDir dossier;
    QString base;
    QString sorties;
    std::unique_ptr<QThread> execution;
    ResultatEspace resultat;
};

TEST_F(ApplicationE2e, ContinuerPuisOkMetLeProduitAJour)
{
    // A large file, so that the progress window is seen at work.
    int const grand = 16 * 1024 * 1024;
    ASSERT_NO_FATAL_FAILURE(FaisPaquet(Ancien(grand), Nouveau(grand)));
    Installe(Ancien(grand));
    LanceRoot();
    ASSERT_NO_FATAL_FAILURE(Repond(kTitreConfirmation, "Return", QStringLiteral("confirmation.png")));
    // The update may finish before the progress window is noticed, so either title is accepted and
    // the progress capture is made only when that window was caught.
    BureauEssai::Fenetre suivante = bureau.AttendsFenetre(
        QRegularExpression(kTitreProgression.pattern() + QLatin1Char('|') + kTitreMaj.pattern()));
    ASSERT_FALSE(suivante.id.isEmpty()) << bureau.Titres().join(QStringLiteral(" | ")).toStdString();
    if (kTitreProgression.match(suivante.titre).hasMatch())
    {
        // The worker runs from the moment the window is shown.
        EXPECT_TRUE(bureau.Capture(suivante.id, sorties + QStringLiteral("/progression.png")));
        suivante = bureau.AttendsFenetre(kTitreMaj);
        ASSERT_FALSE(suivante.id.isEmpty()) << bureau.Titres().join(QStringLiteral(" | ")).toStdString();
    }
    EXPECT_TRUE(bureau.Capture(suivante.id, sorties + QStringLiteral("/succes.png")));
    ASSERT_TRUE(bureau.Touche(suivante.id, "Return"));
    ResultatEspace const r = Fin();
    ASSERT_TRUE(r.lance) << r.raison.toStdString();
    EXPECT_EQ(r.code, 0) << r.erreurs.toStdString();
    EXPECT_TRUE(r.sortie.contains("TrouverOuDemanderRepertoireScribane"));
    // Covers bytes, permissions, removals and leftovers at once; comparing the text with "" makes
    // a failure print the list of differing paths.
    EXPECT_EQ(Differences(Nouveau(grand), Installe()).toStdString(), "");
    // Only the product is left beside it: no work copy, no backup.
    EXPECT_EQ(QDir(base + QStringLiteral("/opt/Velbor")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Scribane9")});
    QString const bureauLog = Journal("bureau.log");
    EXPECT_EQ(bureauLog.count(QStringLiteral("xdg-icon-resource\tinstall\t--size")), 3)
        << bureauLog.toStdString();
    EXPECT_TRUE(bureauLog.contains(QStringLiteral("xdg-desktop-menu\tforceupdate")))
        << bureauLog.toStdString();
    // Found under base/applications because that folder is bound over "/usr/share/applications",
    // so the tool's writes there stay visible after the run.
    QFile entree(base + QStringLiteral("/applications/Velbor-Scribane8-Binaire.desktop"));
    ASSERT_TRUE(entree.open(QIODevice::ReadOnly));
    EXPECT_TRUE(entree.readAll().contains("Icon=/opt/Velbor/Scribane9/Donnees/Menu/fiole_32.png"));
    EXPECT_TRUE(
        QDir(base + QStringLiteral("/vartmp")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(ApplicationE2e, AnnulerLaisseToutCommeAvant)
{
    ASSERT_NO_FATAL_FAILURE(FaisPaquet(Ancien(), Nouveau()));
    Installe(Ancien());
    // Read back from disk rather than taken from Ancien(), so the comparison is between two real
    // states of the folder.
    Arbre const avant = Installe();
    LanceRoot();
    ASSERT_NO_FATAL_FAILURE(Repond(kTitreConfirmation, "Escape"));
    ResultatEspace const r = Fin();
    ASSERT_TRUE(r.lance) << r.raison.toStdString();
    EXPECT_EQ(r.code, 1) << r.erreurs.toStdString();
    EXPECT_EQ(Differences(avant, Installe()).toStdString(), "");
    EXPECT_EQ(QDir(base + QStringLiteral("/opt/Velbor")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Scribane9")});
    EXPECT_TRUE(Journal("bureau.log").isEmpty());
}

TEST_F(ApplicationE2e, AnnuleDepuisLaFenetreDeProgression)
{
    // The pre-script holds the worker (on the work copy) until the test has asked to cancel.
    ASSERT_NO_FATAL_FAILURE(
        FaisPaquet(Ancien(), Nouveau(),
                   "#!/bin/sh\ni=0\nwhile [ ! -e /mnt/journal/suite ] && [ $i -lt 400 ]; do "
                   "sleep 0.05; i=$((i + 1)); done\nexit 0\n"));
    Installe(Ancien());
    Arbre const avant = Installe();
    LanceRoot();
    ASSERT_NO_FATAL_FAILURE(Repond(kTitreConfirmation, "Return"));
    // Return on the progress window is its default button, "Annuler".
    ASSERT_NO_FATAL_FAILURE(Repond(kTitreProgression, "Return", QString(),
                                   [&]
                                   {
                                       // The script only tests that this file exists, so creating
                                       // it empty is enough. It is made after the key is typed,
                                       // which keeps the worker held until the request to cancel
                                       // is sent; left alone, the script would give up after 400
                                       // rounds of 0.05 s, about 20 s.
                                       QFile suite(base + QStringLiteral("/journal/suite"));
                                       suite.open(QIODevice::WriteOnly);
                                   }));
    ASSERT_NO_FATAL_FAILURE(Repond(kTitreConfirmation, "Return", QStringLiteral("annulation.png")));
    ResultatEspace const r = Fin();
    ASSERT_TRUE(r.lance) << r.raison.toStdString();
    // A cancel during the work ends with status 0, unlike Escape on the first question, which ends
    // with 1.
    EXPECT_EQ(r.code, 0) << r.erreurs.toStdString();
    EXPECT_EQ(Differences(avant, Installe()).toStdString(), "");
}

TEST_F(ApplicationE2e, FichierInstalleModifieDepuis)
{
    ASSERT_NO_FATAL_FAILURE(FaisPaquet(Ancien(), Nouveau()));
    Arbre change = Ancien();
    // Octets yields codes 40 to 79 only, and 'Z' is 90, so this byte is certain to differ from the
    // one the package was made from.
    change["Application/Bin64/Scribane9.bin"].contenu[10] = 'Z';
    Installe(change);
    Arbre const avant = Installe();
    LanceRoot();
    ASSERT_NO_FATAL_FAILURE(Repond(kTitreConfirmation, "Return"));
    // The failure text, under the default title.
    ASSERT_NO_FATAL_FAILURE(Repond(kTitreConfirmation, "Return", QStringLiteral("echec.png")));
    ResultatEspace const r = Fin();
    ASSERT_TRUE(r.lance) << r.raison.toStdString();
    EXPECT_EQ(r.code, 0) << r.erreurs.toStdString();
    EXPECT_EQ(Differences(avant, Installe()).toStdString(), "");
}

TEST_F(ApplicationE2e, UtilisateurOrdinaireRelanceParLeDemandeur)
{
    ASSERT_NO_FATAL_FAILURE(FaisPaquet(Ancien(), Nouveau()));
    Installe(Ancien());
    // Started from /mnt with a relative package path: the requester gets both paths absolute.
    // The shell stays the namespace's first process until the requester, which the tool does not
    // wait for, has written its log: the namespace's processes end with its first one.
    Lance(QStringLiteral(
              "cd /mnt && setpriv --reuid 65534 --regid 65534 --clear-groups \"$0\" paquet.maj; s=$?; "
              "i=0; while ! grep -q paquet.maj /mnt/journal/demandeur.log 2>/dev/null && [ $i -lt 200 ]; "
              "do sleep 0.05; i=$((i + 1)); done; exit $s"),
          {}, EnvironnementOutil(true));
    // The code is the tool's own: the script keeps it in s before its polling loop, which lasts at
    // most 200 rounds of 0.05 s, about 10 s of sleep.
    ResultatEspace const r = Fin();
    ASSERT_TRUE(r.lance) << r.raison.toStdString();
    EXPECT_EQ(r.code, 0) << r.erreurs.toStdString();
    // The credential reset may come first, on a line of its own.
    ASSERT_TRUE(BureauEssai::Attends([&] { return Journal("demandeur.log").contains("paquet.maj"); }, 10000))
        << Journal("demandeur.log").toStdString();
    QStringList arguments;
    for (QString const& ligne : Journal("demandeur.log").split(QLatin1Char('\n')))
        if (ligne.contains(QLatin1String("paquet.maj")))
            arguments = ligne.split(QLatin1Char('\t'));
    // The canonical path is expected, with symbolic links resolved, even if the build path
    // contains some.
    EXPECT_TRUE(arguments.contains(QFileInfo(QStringLiteral(RAVAUDEUR_EXECUTABLE)).canonicalFilePath()))
        << arguments.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(arguments.contains(QStringLiteral("/mnt/paquet.maj")))
        << arguments.join(QLatin1Char(' ')).toStdString();
    // The fake requester only logs its arguments and starts nothing, so the product must still be
    // the old one.
    EXPECT_EQ(Differences(Ancien(), Installe()).toStdString(), "");
}

TEST_F(ApplicationE2e, UtilisateurOrdinaireSansDemandeur)
{
    ASSERT_NO_FATAL_FAILURE(FaisPaquet(Ancien(), Nouveau()));
    Installe(Ancien());
    // Clearing the groups matters as much as changing the ids: the supplementary groups of root
    // would otherwise remain.
    Lance(QStringLiteral("exec setpriv --reuid 65534 --regid 65534 --clear-groups \"$0\" /mnt/paquet.maj"),
          {}, EnvironnementOutil(false));
    ASSERT_NO_FATAL_FAILURE(Repond(kTitreConfirmation, "Return", QStringLiteral("droits.png")));
    ResultatEspace const r = Fin();
    ASSERT_TRUE(r.lance) << r.raison.toStdString();
    EXPECT_EQ(r.code, 1) << r.erreurs.toStdString();
    EXPECT_TRUE(Journal("demandeur.log").isEmpty());
    EXPECT_EQ(Differences(Ancien(), Installe()).toStdString(), "");
}

TEST_F(ApplicationE2e, ProduitEnMarcheTroisAvertissements)
{
    ASSERT_NO_FATAL_FAILURE(FaisPaquet(Ancien(), Nouveau()));
    Installe(Ancien());
    // A copy of sleep under the name of the product's program stands for the running product; only
    // the process name and its presence in the namespace are imitated.
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), base + QStringLiteral("/journal/Scribane9.bin")));
    QFile::setPermissions(base + QStringLiteral("/journal/Scribane9.bin"), k755);
    // Started in the background by the same shell, so it shares the process-id namespace with the
    // tool. Its 120 s outlast the 55 s limit of a run, and it is ended with the namespace as soon
    // as the tool exits.
    Lance(QStringLiteral("/mnt/journal/Scribane9.bin 120 & exec \"$0\" /mnt/paquet.maj"), {},
          EnvironnementOutil());
    QRegularExpression const titre(QString::fromUtf8("^Mise à jour$"));
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        ASSERT_NO_FATAL_FAILURE(
            Repond(titre, "Return", i == 0 ? QStringLiteral("avertissement.png") : QString()));
    }
    ResultatEspace const r = Fin();
    ASSERT_TRUE(r.lance) << r.raison.toStdString();
    EXPECT_EQ(r.code, 1) << r.erreurs.toStdString();
    EXPECT_EQ(Differences(Ancien(), Installe()).toStdString(), "");
}

// Refused before any dialog and before anything changes: status 1 and "Erreur 305".
TEST_F(ApplicationE2e, PaquetsRefusesAvantToutDialogue)
{
    ASSERT_NO_FATAL_FAILURE(FaisPaquet(Ancien(), Nouveau()));
    Installe(Ancien());
    QFile source(base + QStringLiteral("/paquet.maj"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QByteArray const bon = source.readAll();
    source.close();
    QByteArray remplace = bon;
    // Puts a 1 before the declared length, so 25000 would read 125000, far more than the file
    // holds.
    remplace.replace("LONG_DONNEES=", "LONG_DONNEES=1");
    QByteArray decale = bon;
    // 19 is the length of the closing marker with its newline; 10 more lands inside the zero
    // padding. The 7 inserted bytes push the payload from offset 1024 to 1031, off the 1 KiB
    // boundary, while the constants stay as they were.
    decale.insert(bon.indexOf("__FIN_CONSTANTES__\n") + 19 + 10, "padding");
    struct Cas
    {
        char const* nom;
        QByteArray octets; // null: the path given as is
        char const* chemin;
    };
    Cas const cas[] = {
        {"Tronque", bon.chopped(1), "/mnt/cas.maj"},  {"Rembourre", decale, "/mnt/cas.maj"},
        {"ModifieALaMain", remplace, "/mnt/cas.maj"}, {"Absent", QByteArray(), "/mnt/absent.maj"},
        {"Dossier", QByteArray(), "/mnt/opt"},        {"Peripherique", QByteArray(), "/dev/zero"}};
    for (Cas const& c : cas)
    {
        SCOPED_TRACE(c.nom);
        // Cases with bytes rewrite cas.maj each time; the others name a missing file, a folder and
        // a device, which need no preparation. The inner scope closes the file before the tool
        // reads it.
        if (!c.octets.isNull())
        {
            QFile fichier(base + QStringLiteral("/cas.maj"));
            ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
            fichier.write(c.octets);
        }
        Lance(QStringLiteral("exec \"$0\" \"$1\""), {QString::fromLatin1(c.chemin)}, EnvironnementOutil());
        ResultatEspace const r = Fin();
        ASSERT_TRUE(r.lance) << r.raison.toStdString();
        // EXPECT rather than ASSERT, so that one wrongly accepted package doesn't hide the result
        // of the remaining cases.
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.erreurs.count("Erreur 305\n"), 1) << r.erreurs.toStdString();
        EXPECT_FALSE(r.sortie.contains("TrouverOuDemanderRepertoireScribane"));
    }
    EXPECT_EQ(Differences(Ancien(), Installe()).toStdString(), "");
    // The pattern matches any title that isn't empty, so no dialog of any kind may be left on the
    // test's screen.
    EXPECT_TRUE(bureau.AttendsFenetre(QRegularExpression(QStringLiteral(".")), 0).id.isEmpty());
}

} // namespace
