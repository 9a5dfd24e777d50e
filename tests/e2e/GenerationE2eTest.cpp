// Whole runs of "Ravaudeur -g": the built tool on trees made by each test in its own temporary
// folder, which is also the tool's temporary folder (TMPDIR), so nothing is written elsewhere.

#include "app/application/ApplicateurMiseAJourThreadTraitement.h"
#include "app/paquet/ControleurMiseAJour.h"
#include "core/systeme/Crc32.h"
#include "tests/commun/OutilsTests.h"

#include "tests/outil/DonneesEssai.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

#include <unistd.h>

namespace
{

using DonneesEssai::Octets;

using Action = ControleurMiseAJour::Action;

// Runs the built tool as a separate process and judges it by its exit status, its two outputs and
// the package it leaves. A test writes an old and a new tree, describes them in a task file and
// launches the tool; the package is then decoded by the application's own ControleurMiseAJour and
// its actions are replayed on a copy of the old tree, which must become the new one. Failure tests
// instead look for status 1, a message and no package. The fixture gives the folders, and the free
// helpers write, launch, read and compare.
struct Resultat
{
    // Stays at -1 when the tool did not start or ran past the time limit, so a test that expects 0
    // or 1 cannot pass on a run that never ended.
    int statut = -1;
    QByteArray sortie;
    QByteArray erreurs;
};

// A private process-id namespace with its own "/proc": the tool's product check then sees only
// the processes of its own test, whatever other tests run meanwhile (and they never see ours).
bool EspaceProcessusPrive()
{
    // Tried once and remembered for the whole program. unshare may be absent or refused to a plain
    // user; execute then gives something other than 0, and the callers skip their test or start
    // the tool without a namespace.
    static bool const possible =
        QProcess::execute("unshare", {"--pid", "--fork", "--mount-proc", "/bin/true"}) == 0;
    return possible;
}

// Runs the tool with TMPDIR pointed at 'temporaire'; 'avant' is a program started first beside
// it (in the same private namespace), with its arguments; 'prelude' a shell command run first
// (a mount in the private namespace, a resource limit), the tool not started when it fails.
// 'variables' are set last (TMPDIR too can be another).
Resultat Lance(QStringList const& arguments, QString const& temporaire, QStringList const& avant = {},
               QMap<QString, QString> const& variables = {}, QString const& prelude = {})
{
    // Starts from the surrounding environment, so that PATH and library settings still hold; each
    // insert below replaces a value of the same name.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TMPDIR", temporaire);
    // The tests compare accented messages and file names as UTF-8 bytes, so the locale is fixed
    // whatever the machine's own is.
    env.insert("LANG", "C.UTF-8");
    env.insert("LC_ALL", "C.UTF-8");
    // No window is ever shown; Qt's offscreen platform leaks its screen when the GUI application
    // object is destroyed, which the sanitizer build reports as the tool's failure.
    env.insert("QT_QPA_PLATFORM", "minimal");
    // Without it the tool has no way to find the desktop of whoever runs the tests.
    env.remove("DISPLAY");
    for (auto it = variables.begin(); it != variables.end(); ++it)
        env.insert(it.key(), it.value());
    QProcess processus;
    processus.setProcessEnvironment(env);
    // Relative output paths of a task are resolved from here, which
    // RacineParUnLienEtSortiesRelatives relies on.
    processus.setWorkingDirectory(temporaire);
    // sh becomes the namespace's first process and then the tool itself: when the tool ends,
    // whatever was started beside it ends too.
    QString script = prelude.isEmpty() ? QString() : prelude + " || exit 99; ";
    // After "sh -c script", the next word is $0, here the tool, and the others are $1 onwards.
    // With 'avant' = {program, "60"}, the script starts $1 with $2 in the background, gives it 0.3
    // s to appear, drops both with "shift 2" and becomes the tool with the arguments left. 'avant'
    // must therefore be empty or hold exactly two items.
    script +=
        avant.isEmpty() ? "exec \"$0\" \"$@\"" : "\"$1\" \"$2\" & sleep 0.3; shift 2; exec \"$0\" \"$@\"";
    QStringList const commande =
        QStringList{"/bin/sh", "-c", script, QStringLiteral(RAVAUDEUR_EXECUTABLE)} + avant + arguments;
    // The namespace is used whenever it can be made. Otherwise sh is needed only when there is a
    // prelude or a program to start beside the tool, and a plain run starts the tool directly.
    if (EspaceProcessusPrive())
        processus.start("unshare", QStringList{"--pid", "--fork", "--mount-proc"} + commande);
    else if (!prelude.isEmpty() || !avant.isEmpty())
        processus.start(commande.first(), commande.mid(1));
    else
        processus.start(QStringLiteral(RAVAUDEUR_EXECUTABLE), arguments);
    Resultat resultat;
    // Ten seconds to start and sixty to finish. Past either, the process is killed and waited for,
    // and the result goes back with its status at -1 and both outputs empty.
    if (!processus.waitForStarted(10000) || !processus.waitForFinished(60000))
    {
        processus.kill();
        processus.waitForFinished();
        return resultat;
    }
    // A crash gives -2, apart from the -1 of a run that never ended; no test takes either for a
    // normal failure, which is 1.
    resultat.statut = processus.exitStatus() == QProcess::NormalExit ? processus.exitCode() : -2;
    resultat.sortie = processus.readAllStandardOutput();
    resultat.erreurs = processus.readAllStandardError();
    return resultat;
}

// Makes the missing parent folders, then writes the file in place of any earlier one. The ASSERT
// macros return from this function only: a failed write marks the test as failed, but the caller
// goes on with its next line.
void Ecris(QString const& chemin, QByteArray const& octets, QFileDevice::Permissions permissions = {})
{
    QDir().mkpath(QFileInfo(chemin).absolutePath());
    QFile fichier(chemin);
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly)) << chemin.toStdString();
    ASSERT_EQ(fichier.write(octets), octets.size());
    fichier.close();
    // An empty set, the default, leaves the permissions that the file got when it was created.
    if (permissions)
        QFile::setPermissions(chemin, permissions);
}

// Computed over the whole array from a start value of 0, to be set against the crcAvant and
// crcApres of an action.
std::uint32_t Crc(QByteArray const& octets)
{
    return std::uint32_t(
        crc32(0, reinterpret_cast<unsigned char const*>(octets.constData()), unsigned(octets.size())));
}

// The values of one task file. The defaults describe a 9.0 to 9.1 update; the folders and outputs
// come from TacheDeBase. 'donnees' and 'controle' begin as null strings, which means that their
// line is left out of the file.
struct Tache
{
    QString source, destination, versionSource = "9.0", versionDestination = "9.1";
    QString exclusionSource, exclusionDestination, description = "Essai de bout en bout", donnees, controle;
    QString metsAJour = "1";
};

// Values go out as they are, and only the description gets quotes. A comma in an exclusion thus
// reaches the tool outside quotes, as one case of EchecsSansSortie needs.
void EcrisTache(QString const& chemin, Tache const& tache)
{
    QByteArray texte;
    texte += "[Source]\nRepertoire=" + tache.source.toUtf8() + "\nVersion=" + tache.versionSource.toUtf8() +
             "\nExclusion=" + tache.exclusionSource.toUtf8() + "\n";
    texte += "[Destination]\nRepertoire=" + tache.destination.toUtf8() +
             "\nVersion=" + tache.versionDestination.toUtf8() +
             "\nExclusion=" + tache.exclusionDestination.toUtf8() + "\n";
    texte += "[MAJ]\nDescription=\"" + tache.description.toUtf8() +
             "\"\nMetsAJourScribane=" + tache.metsAJour.toUtf8() + "\n";
    // isNull and not isEmpty: an empty string that is not null still writes "Donnees=" with
    // nothing behind it, which is a different task from one without the line.
    if (!tache.donnees.isNull())
        texte += "Donnees=" + tache.donnees.toUtf8() + "\n";
    if (!tache.controle.isNull())
        texte += "Controle=" + tache.controle.toUtf8() + "\n";
    Ecris(chemin, texte);
}

// A tree as the tool sees it: folders (a link to one followed) and regular files (links to files
// left out), by relative path; a folder's path ends with "/".
struct Entree
{
    // A folder sets this alone; its contents and permissions keep their default values and say
    // nothing about it.
    bool dossier = false;
    QByteArray contenu;
    QFileDevice::Permissions permissions;
};

// Walks depth first and fills the one map in place. 'relatif' is empty at the root and otherwise
// ends with "/", so inside "sous/" the file b.bin gets the key "sous/b.bin". QMap keeps its keys
// sorted, so the keys() of two trees can be compared directly, whatever order the disk gave.
void Parcours(QString const& racine, QString const& relatif, QMap<QString, Entree>& arbre)
{
    QDir const dossier(racine + "/" + relatif);
    // Hidden lets in names such as ".cache". System lets in broken links and special files, which
    // then fit neither branch below and are left out.
    for (QFileInfo const& info :
         dossier.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
    {
        QString const chemin = relatif + info.fileName();
        // isDir and isFile both look through links. A link to a folder is therefore walked like a
        // folder, while a link to a file passes isFile and has to be turned away by isSymLink.
        if (info.isDir())
        {
            arbre[chemin + "/"].dossier = true;
            Parcours(racine, chemin + "/", arbre);
        }
        else if (info.isFile() && !info.isSymLink())
        {
            Entree& entree = arbre[chemin];
            entree.contenu = LisFichier(info.filePath());
            entree.permissions = info.permissions();
        }
    }
}

QMap<QString, Entree> LisArbre(QString const& racine)
{
    QMap<QString, Entree> arbre;
    Parcours(racine, QString(), arbre);
    return arbre;
}

// Hands the two files to a fresh model as the container reader does.
bool LisPaquet(ControleurMiseAJour& modele, QByteArray const& controle, QByteArray const& donnees)
{
    // The control file begins with its own total length on four bytes, and these four are counted
    // in it: the 44-byte file of ArbresIdentiques holds 44 there. Anything shorter than the field,
    // or of another length than it says, is refused before the model sees it.
    if (controle.size() < 4)
        return false;
    std::int32_t longueur = 0;
    std::memcpy(&longueur, controle.constData(), 4);
    if (longueur != controle.size())
        return false;
    // The buffer starts after the length field, yet LisDonnees is given the full size with the
    // four bytes included.
    modele.tamponControle.reset(new char[controle.size()]);
    std::memcpy(modele.tamponControle.get(), controle.constData() + 4, size_t(controle.size() - 4));
    // One spare byte, so that there is a real buffer even when the data file is empty, as it is
    // for two identical trees.
    modele.tamponDonnees.reset(new char[donnees.size() + 1]);
    std::memcpy(modele.tamponDonnees.get(), donnees.constData(), size_t(donnees.size()));
    return modele.LisDonnees(controle.size(), donnees.size());
}

// Applies every action to 'copie' with the patcher, checking sizes and CRC-32 before and after.
void Applique(ControleurMiseAJour& modele, QString const& copie, QString const& brouillon)
{
    // The worker is not started as a thread here; only its bspatch_main is called, from the test's
    // own thread.
    ApplicateurMiseAJourThreadTraitement travailleur(&modele, nullptr);
    int numero = 0;
    // The order of the list matters. Removals come before creations, so the file "devient-dossier"
    // is gone when the folder of the same name has to be made, and a new file finds its folder
    // ready.
    for (Action const& action : modele.listeActions)
    {
        QString const chemin = QString(action.chemin);
        SCOPED_TRACE(chemin.toStdString());
        QString const f = copie + "/" + chemin;
        // Numbers instead of tree names, so two patches never share a path. Both callers pass a
        // folder beside the copy, not inside it, so the patches do not show up when the trees are
        // compared.
        QString const patch = brouillon + QStringLiteral("/patch-%1").arg(++numero);
        auto ecrisPatch = [&]
        { Ecris(patch, QByteArray(modele.tamponDonnees.get() + action.position, action.longueur)); };
        // Calls the patcher as its command line would: program name, old file, new file, patch,
        // then a null, hence the count of 4. argv points into the byte arrays, so they must live
        // until the call ends. For a difference, the old and the new path are the same file.
        auto patche = [&](QString const& ancien)
        {
            QByteArray a = ancien.toUtf8(), n = f.toUtf8(), p = patch.toUtf8(), nom = "bspatch";
            char* argv[] = {nom.data(), a.data(), n.data(), p.data(), nullptr};
            EXPECT_EQ(travailleur.bspatch_main(4, argv), 0);
            QByteArray const apres = LisFichier(f);
            EXPECT_EQ(apres.size(), action.tailleApres);
            EXPECT_EQ(Crc(apres), action.crcApres);
            // A value of 0 leaves the permissions as the patcher made them.
            if (action.permissions)
                QFile::setPermissions(f, QFileDevice::Permissions(action.permissions));
        };
        switch (action.type)
        {
        case Action::kDetruitFichier:
            // A removal has no patch, so it takes no bytes of the data file.
            EXPECT_EQ(action.longueur, 0);
            EXPECT_TRUE(QFile::remove(f));
            break;
        case Action::kDetruitRepertoire:
            EXPECT_TRUE(chemin.endsWith("/"));
            // removeRecursively also returns true for a folder that is already gone.
            // "vieux-dossier/" can thus come before "vieux-dossier/sous/" without making the
            // second removal fail.
            EXPECT_TRUE(QDir(f).removeRecursively());
            break;
        case Action::kDifference:
        {
            // Checked before the patch is applied, as the old contents are overwritten in place
            // afterwards.
            QByteArray const avant = LisFichier(f);
            EXPECT_EQ(avant.size(), action.tailleAvant);
            EXPECT_EQ(Crc(avant), action.crcAvant);
            ecrisPatch();
            patche(f);
            break;
        }
        case Action::kCreeRepertoire:
            EXPECT_TRUE(chemin.endsWith("/"));
            EXPECT_EQ(action.longueur, 0);
            EXPECT_TRUE(QDir().mkpath(f));
            break;
        case Action::kCreeFichier:
            // mkpath accepts a folder that exists, so this only acts when the parent is not there
            // yet.
            QDir().mkpath(QFileInfo(f).absolutePath());
            ecrisPatch();
            // A new file is a patch too, made against an empty old file; it goes through the same
            // size and CRC-32 checks as a changed one.
            patche(QStringLiteral("/dev/null"));
            break;
        default:
            ADD_FAILURE() << "type " << action.type;
        }
    }
}

// Equal type and patch length keep the order in which the parallel tasks ended: such rows are
// put in one order before comparing.
QStringList LignesComparables(QByteArray const& rapport)
{
    // A table row split at "|" gives eight pieces: its six cells and an empty one at each end. The
    // key joins the action (piece 1) and the patch size (piece 5). A line with another count, such
    // as a horizontal rule, gets an empty key.
    QStringList lignes = QString::fromUtf8(rapport).split('\n');
    auto cle = [](QString const& ligne)
    {
        QStringList const colonnes = ligne.split('|');
        return colonnes.size() == 8 ? colonnes.at(1).trimmed() + "|" + colonnes.at(5).trimmed() : QString();
    };
    // 'debut' and 'fin' bound a run of neighbouring rows with one key, and only that run is
    // sorted. With patch sizes 200, 150, 150 for one action, the last two rows may change places
    // but the first stays, so a wrong order between different sizes still shows as a difference.
    for (int debut = 0; debut < lignes.size();)
    {
        int fin = debut + 1;
        QString const c = cle(lignes.at(debut));
        // The heading has eight pieces like the data rows and is kept out by its first word; it
        // then forms a run of one line, as do the lines with an empty key.
        if (!c.isEmpty() && !c.startsWith("Action"))
            while (fin < lignes.size() && cle(lignes.at(fin)) == c)
                ++fin;
        std::sort(lignes.begin() + debut, lignes.begin() + fin);
        debut = fin;
    }
    return lignes;
}

// Every entry below a folder, links not followed, folders with a final "/".
QStringList Contenu(QString const& racine)
{
    // Without the FollowSymlinks flag, a link to a folder is listed by its name but not entered.
    QStringList liste;
    QDirIterator it(racine, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
    {
        QString const chemin = it.next();
        QFileInfo const info = it.fileInfo();
        // The 1 skips the "/" after the root. A link gets no final "/" even when it leads to a
        // folder, so a real folder put in its place would change the list.
        liste << chemin.mid(racine.size() + 1) + (info.isDir() && !info.isSymLink() ? "/" : "");
    }
    // The iterator promises no order; sorting lets two lists be compared with ==.
    liste.sort();
    return liste;
}

// Applies the package of 'tache' to a copy of 'ancien' and compares the result with 'nouveau'.
void VerifiePaquet(Tache const& tache, QString const& ancien, QString const& nouveau, QString const& base)
{
    // A failed ASSERT leaves only this function. The calls stand last in their tests, so nothing
    // after them works on a half-made copy.
    ControleurMiseAJour modele;
    ASSERT_TRUE(LisPaquet(modele, LisFichier(tache.controle), LisFichier(tache.donnees)));
    QString const copie = base + "/copie";
    // "cp -a" into a folder that exists would put the tree inside it, as "copie/ancien", so an
    // earlier copy has to go first.
    QDir(copie).removeRecursively();
    ASSERT_EQ(QProcess::execute("cp", {"-a", "--", ancien, copie}), 0);
    QDir().mkpath(base + "/brouillon");
    Applique(modele, copie, base + "/brouillon");
    // Paths are compared first, then contents. Permissions are left to
    // ArbresCompletsRapportPaquetEtApplication, which compares them for each file.
    QMap<QString, Entree> const attendu = LisArbre(nouveau), obtenu = LisArbre(copie);
    EXPECT_EQ(obtenu.keys(), attendu.keys());
    // value() gives an empty Entree for a path that the copy lacks, so a missing file that should
    // have contents fails here as well, under its own name.
    for (QString const& chemin : attendu.keys())
    {
        SCOPED_TRACE(chemin.toStdString());
        EXPECT_TRUE(attendu.value(chemin).contenu == obtenu.value(chemin).contenu);
    }
}

// Gives each test an "ancien", a "nouveau" and a "tmp" folder side by side in one temporary
// folder, which goes away with the fixture.
class GenerationE2e : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dossier.isValid());
        // The canonical path has no link left in it. Tests look for whole paths in the tool's
        // messages, and these should not depend on how the system reaches its temporary folder.
        base = QFileInfo(dossier.path()).canonicalFilePath();
        ancien = base + "/ancien";
        nouveau = base + "/nouveau";
        temporaire = base + "/tmp";
        QDir().mkpath(temporaire);
        QDir().mkpath(ancien);
        QDir().mkpath(nouveau);
    }

    // A valid task on the fixture's two trees, for a test to alter. Its outputs lie outside both
    // trees and outside "tmp", so they are never taken for part of a tree or for something left in
    // the work folder.
    Tache TacheDeBase() const
    {
        Tache tache;
        tache.source = ancien;
        tache.destination = nouveau;
        tache.donnees = base + "/paquet.donnees";
        tache.controle = base + "/paquet.controle";
        return tache;
    }

    // Writes over the same "tache.ini" at each call, so a test can run many cases one after the
    // other.
    Resultat Genere(Tache const& tache)
    {
        EcrisTache(base + "/tache.ini", tache);
        return Lance({"-g", base + "/tache.ini"}, temporaire);
    }

    // Looks only at the two paths set by TacheDeBase; a test that sends its outputs elsewhere has
    // to check them itself.
    bool SortiesAbsentes() const
    {
        return !QFile::exists(base + "/paquet.donnees") && !QFile::exists(base + "/paquet.controle");
    }

    // Its destructor removes the folder with all that the test wrote, so it has to live as long as
    // the test.
    QTemporaryDir dossier;
    QString base, ancien, nouveau, temporaire;
};

// One pair of trees mixes changed, added and removed files, a file that becomes a folder, names
// with accents, links and exclusions. The run is then checked three ways: its report against a
// stored one, its package action by action, and the tree that the package gives.
TEST_F(GenerationE2e, ArbresCompletsRapportPaquetEtApplication)
{
    QFileDevice::Permissions const p644 = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ReadUser | QFileDevice::WriteUser |
                                          QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QFileDevice::Permissions const p755 =
        p644 | QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    QFileDevice::Permissions const p600 =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
    QByteArray const gros = Octets(200000, 1);
    QByteArray gros2 = gros;
    gros2.replace(5000, 300, Octets(300, 2));
    gros2.append(Octets(7000, 3));
    QByteArray memeTaille = Octets(1000, 4), memeTaille2 = memeTaille;
    // XOR with a value other than 0 is sure to change the byte. The two files have the same size,
    // so a comparison by size alone would miss this one.
    memeTaille2[500] = char(memeTaille2[500] ^ 0x5A);

    Ecris(ancien + "/Bin64/Scribane9.bin", gros, p755);
    Ecris(nouveau + "/Bin64/Scribane9.bin", gros2, p755);
    Ecris(ancien + "/Bin64/meme-taille.bin", memeTaille);
    Ecris(nouveau + "/Bin64/meme-taille.bin", memeTaille2, p600);
    Ecris(ancien + "/identique.txt", "rien ne change\n");
    Ecris(nouveau + "/identique.txt", "rien ne change\n");
    Ecris(ancien + "/Lisezmoi.txt", "Scribane 9.0\n");
    Ecris(nouveau + "/Lisezmoi.txt", "Scribane 9.1, avec plus de texte dans le fichier\n");
    Ecris(ancien + "/supprime.txt", "adieu\n");
    Ecris(ancien + "/vieux-dossier/a.txt", "a\n");
    Ecris(ancien + "/vieux-dossier/sous/b.txt", "bb\n");
    Ecris(ancien + "/.cache", "cache 1\n");
    Ecris(nouveau + "/.cache", "cache 2, plus long\n");
    Ecris(nouveau + "/.nouveau-cache", "cache\n");
    // A file in the old tree and a folder in the new one: it takes a removal, a folder creation
    // and a file creation, in that order.
    Ecris(ancien + "/devient-dossier", "un fichier\n");
    Ecris(nouveau + "/devient-dossier/dedans.txt", "un dossier\n");
    // The names differ only in case. They are two separate files here, so the package removes
    // "Readme" and creates "README".
    Ecris(ancien + "/Readme", "lisez-moi\n");
    Ecris(nouveau + "/README", "LISEZ-MOI\n");
    Ecris(ancien + QString::fromUtf8("/Préférences-été.conf"), "[General]\n");
    Ecris(nouveau + QString::fromUtf8("/Préférences-été.conf"), "[General]\nlangue=fr\n");
    Ecris(nouveau + "/nouveau-dossier/script.sh", "#!/bin/sh\necho bonjour\n", p755);
    Ecris(nouveau + "/nouveau-dossier/donnees.bin", Octets(3000, 5));
    // No file inside would bring this folder into being, so it needs an action of its own.
    QDir().mkpath(nouveau + "/nouveau-dossier/vide");
    Ecris(nouveau + "/nouveau.txt", "tout neuf\n");
    // An entry excluded on the source side is not seen in the old tree and counts as new, hence "5
    // exclu-source.txt" below. One excluded on the destination side is not seen in the new tree
    // and counts as removed, hence "1 exclu-destination.txt".
    Ecris(ancien + "/exclu-source.txt", "version source\n");
    Ecris(nouveau + "/exclu-source.txt", "version destination\n");
    Ecris(ancien + "/exclu-destination.txt", "gardé\n");
    Ecris(nouveau + "/exclu-destination.txt", "gardé aussi\n");
    Ecris(ancien + "/dossier-exclu-source/x.txt", "x\n");
    Ecris(nouveau + "/dossier-exclu-source/x.txt", "x\n");
    Ecris(ancien + "/dossier-exclu-source/vieux.txt", "reste\n");
    Ecris(ancien + "/dossier-exclu-destination/y.txt", "y\n");
    Ecris(nouveau + "/dossier-exclu-destination/y.txt", "y\n");
    Ecris(nouveau + "/dossier-exclu-destination/z.txt", "z\n");
    Ecris(base + "/ailleurs/w.txt", "lu par le lien\n");
    // The link to a file must give no action. The link to a folder is followed and gives a plain
    // folder "lien-dossier/" with a copy of w.txt in it.
    QFile::link(nouveau + "/Lisezmoi.txt", nouveau + "/lien-fichier");
    QFile::link(base + "/ailleurs", nouveau + "/lien-dossier");
    // A folder of the old, predictable work folder's name is left as it is.
    Ecris(temporaire + "/Maj-9.0-9.1/reste-d-avant", "x");

    Tache tache = TacheDeBase();
    tache.destination = nouveau + "/"; // a final "/" changes nothing
    // ":" separates the names; the empty ones at the end must exclude nothing.
    tache.exclusionSource = "exclu-source.txt:dossier-exclu-source/::";
    tache.exclusionDestination = "exclu-destination.txt:dossier-exclu-destination/";
    Resultat const r = Genere(tache);
    ASSERT_EQ(r.statut, 0) << r.erreurs.toStdString();
    // Progress goes to the error output even when the run succeeds, which keeps the standard
    // output for the report alone.
    EXPECT_TRUE(r.erreurs.contains("GenerateurMiseAJour::PriseProgression( ")) << r.erreurs.toStdString();
    EXPECT_TRUE(QFile::exists(temporaire + "/Maj-9.0-9.1/reste-d-avant"));
    EXPECT_EQ(Contenu(temporaire), QStringList({"Maj-9.0-9.1/", "Maj-9.0-9.1/reste-d-avant"}))
        << "the run's own work folder is removed";

    QByteArray const golden =
        LisFichier(QStringLiteral(RAVAUDEUR_DOSSIER_TESTS "/fixtures/rapport-generation.txt"));
    // Stops here on an empty reference, which would otherwise show up as a puzzling difference in
    // the whole report.
    ASSERT_FALSE(golden.isEmpty());
    EXPECT_EQ(LignesComparables(r.sortie).join('\n').toStdString(),
              LignesComparables(golden).join('\n').toStdString());

    ControleurMiseAJour modele;
    QByteArray const donnees = LisFichier(tache.donnees);
    ASSERT_TRUE(LisPaquet(modele, LisFichier(tache.controle), donnees));
    EXPECT_EQ(QString(modele.description), QStringLiteral("Essai de bout en bout"));
    EXPECT_TRUE(modele.metsAJourScribane);

    QStringList obtenu;
    // Points into the list itself, which stays unchanged during the loop.
    Action const* precedente = nullptr;
    for (Action const& action : modele.listeActions)
    {
        obtenu << QStringLiteral("%1 %2").arg(action.type).arg(QString(action.chemin));
        if (precedente)
        {
            // Actions are sorted by rising type and, within one type, by falling patch length:
            // among differences, a patch of 900 bytes comes before one of 40. Equal lengths are
            // allowed in either order.
            EXPECT_TRUE(precedente->type < action.type ||
                        (precedente->type == action.type && precedente->longueur >= action.longueur))
                << QString(action.chemin).toStdString();
        }
        precedente = &action;
        // What the package records of a new file is what the new tree holds.
        if (action.type == Action::kDifference || action.type == Action::kCreeFichier)
        {
            QString const neuf = nouveau + "/" + QString(action.chemin);
            QByteArray const contenu = LisFichier(neuf);
            EXPECT_EQ(action.tailleApres, contenu.size()) << neuf.toStdString();
            EXPECT_EQ(action.crcApres, Crc(contenu)) << neuf.toStdString();
            // The package keeps Qt's permission flags on 16 bits; they reach 0x7777 at most, so
            // the cast loses nothing.
            EXPECT_EQ(action.permissions, std::uint16_t(QFileInfo(neuf).permissions())) << neuf.toStdString();
        }
    }
    // The number is the action's type: 1 removes a file, 2 removes a folder, 3 changes a file, 4
    // creates a folder, 5 creates a file. The order of this list does not count, since both lists
    // are sorted before they are compared; the loop above has checked the real order.
    QStringList attendu = {"1 supprime.txt",
                           "1 vieux-dossier/a.txt",
                           "1 vieux-dossier/sous/b.txt",
                           "1 devient-dossier",
                           "1 Readme",
                           "1 exclu-destination.txt",
                           "1 dossier-exclu-destination/y.txt",
                           "2 vieux-dossier/",
                           "2 vieux-dossier/sous/",
                           "2 dossier-exclu-destination/",
                           "3 Bin64/Scribane9.bin",
                           "3 Bin64/meme-taille.bin",
                           "3 Lisezmoi.txt",
                           "3 .cache",
                           QString::fromUtf8("3 Préférences-été.conf"),
                           "4 devient-dossier/",
                           "4 nouveau-dossier/",
                           "4 nouveau-dossier/vide/",
                           "4 dossier-exclu-source/",
                           "4 lien-dossier/",
                           "5 devient-dossier/dedans.txt",
                           "5 nouveau-dossier/script.sh",
                           "5 nouveau-dossier/donnees.bin",
                           "5 .nouveau-cache",
                           "5 README",
                           "5 nouveau.txt",
                           "5 exclu-source.txt",
                           "5 dossier-exclu-source/x.txt",
                           "5 lien-dossier/w.txt"};
    QStringList trieObtenu = obtenu, trieAttendu = attendu;
    trieObtenu.sort();
    trieAttendu.sort();
    EXPECT_EQ(trieObtenu, trieAttendu);

    // Applied to a copy of the old tree, the package gives the new tree.
    QString const copie = base + "/copie";
    ASSERT_EQ(QProcess::execute("cp", {"-a", "--", ancien, copie}), 0);
    QDir().mkpath(base + "/brouillon");
    Applique(modele, copie, base + "/brouillon");

    // What the copy should hold is the new tree without the entries that the tool was not to see
    // there: the link to a file and those excluded on the destination side.
    QMap<QString, Entree> attenduArbre = LisArbre(nouveau);
    attenduArbre.remove("lien-fichier");
    attenduArbre.remove("exclu-destination.txt");
    // keys() returns a list of its own, so removing from the map inside the loop does not disturb
    // it.
    for (QString const& chemin : attenduArbre.keys())
    {
        if (chemin.startsWith("dossier-exclu-destination/"))
            attenduArbre.remove(chemin);
    }
    // Only in the old tree and excluded there, so the package says nothing of it and the old file
    // stays in the copy.
    attenduArbre["dossier-exclu-source/vieux.txt"] = LisArbre(ancien)["dossier-exclu-source/vieux.txt"];
    QMap<QString, Entree> const obtenuArbre = LisArbre(copie);
    EXPECT_EQ(obtenuArbre.keys(), attenduArbre.keys());
    for (QString const& chemin : attenduArbre.keys())
    {
        SCOPED_TRACE(chemin.toStdString());
        Entree const a = attenduArbre.value(chemin), o = obtenuArbre.value(chemin);
        EXPECT_EQ(a.dossier, o.dossier);
        EXPECT_TRUE(a.contenu == o.contenu);
        // Folders are left out because Applique creates them with default permissions.
        if (!a.dossier)
        {
            EXPECT_EQ(int(a.permissions), int(o.permissions));
        }
    }
}

// With nothing to change, the run still succeeds and writes both files: an empty data file, and a
// control file without actions that is checked byte by byte.
TEST_F(GenerationE2e, ArbresIdentiques)
{
    for (QString const& racine : {ancien, nouveau})
    {
        Ecris(racine + "/a.txt", "même contenu\n");
        Ecris(racine + "/sous/b.bin", Octets(500, 9));
        QDir().mkpath(racine + "/vide");
    }
    Tache tache = TacheDeBase();
    // The word must be understood as false and come out as "0" in the control file.
    tache.metsAJour = "FALSE";
    Resultat const r = Genere(tache);
    ASSERT_EQ(r.statut, 0) << r.erreurs.toStdString();
    EXPECT_TRUE(LisFichier(tache.donnees).isEmpty());
    EXPECT_TRUE(QFile::exists(tache.donnees));
    // The literal is cut before "0" because "\00" would be read as one octal escape. The size is
    // given since the text holds zero bytes: 4 for the length, 21 letters and a zero for the
    // description, then "0" and a zero, 28 in all.
    QByteArray attendu("\0\0\0\0Essai de bout en bout\0"
                       "0\0",
                       4 + 22 + 2);
    attendu.append(QByteArray(8 + 2 + 4 + 2, '\0'));
    // Sixteen zero bytes have just brought the size to 28 + 16 = 44, which fits in the first byte;
    // the other three bytes of the length stay at 0.
    attendu[0] = char(attendu.size());
    EXPECT_EQ(LisFichier(tache.controle).toHex().toStdString(), attendu.toHex().toStdString());
    QStringList const lignes = QString::fromUtf8(r.sortie).split('\n');
    QString const regle =
        "+--------+---------+-----------------+-----------------+-----------------+-------------+";
    QString const blanc =
        "|        |         |                 |                 |                 |             |";
    // With no action there is no row between the last two rules. The empty string at the end comes
    // from splitting after the final line break.
    EXPECT_EQ(lignes,
              QStringList(
                  {regle, blanc,
                   "| Action | Fichier | Taille initiale | Taille finale   | Taille patch    | Compression |",
                   blanc, regle, regle, ""}));
    EXPECT_TRUE(r.erreurs.isEmpty() || !r.erreurs.contains("Dossier")) << r.erreurs.toStdString();
}

// A root reached through a link, and output paths relative to the folder the tool starts in
// (not to the work folder, which the next run empties).
TEST_F(GenerationE2e, RacineParUnLienEtSortiesRelatives)
{
    Ecris(ancien + "/sous/a", "1");
    Ecris(nouveau + "/sous/a", "22");
    ASSERT_TRUE(QFile::link(ancien, base + "/lien-ancien"));
    Tache tache = TacheDeBase();
    // Neither the link nor the final "/." may leave a trace in the paths: the action must still
    // read "sous/a".
    tache.source = base + "/lien-ancien/.";
    tache.donnees = "relatif.donnees";
    tache.controle = "relatif.controle";
    Resultat const r = Genere(tache);
    ASSERT_EQ(r.statut, 0) << r.erreurs.toStdString();
    EXPECT_TRUE(r.sortie.contains("| Difference | sous/a  ")) << r.sortie.toStdString();
    ControleurMiseAJour modele;
    // Lance starts the tool in 'temporaire', so that is where the relative names lead.
    ASSERT_TRUE(LisPaquet(modele, LisFichier(temporaire + "/relatif.controle"),
                          LisFichier(temporaire + "/relatif.donnees")));
    // An ASSERT, because front() must not be called on an empty list.
    ASSERT_EQ(modele.listeActions.size(), 1u);
    EXPECT_EQ(QString(modele.listeActions.front().chemin), QStringLiteral("sous/a"));
}

// An argument after the task file is ignored: the run still succeeds and reports the change.
TEST_F(GenerationE2e, ObjetGraphiqueAvecUnArgumentDePlus)
{
    Ecris(ancien + "/a", "1");
    Ecris(nouveau + "/a", "22");
    EcrisTache(base + "/tache.ini", TacheDeBase());
    Resultat const r = Lance({"-g", base + "/tache.ini", "ignore"}, temporaire);
    ASSERT_EQ(r.statut, 0) << r.erreurs.toStdString();
    EXPECT_TRUE(r.sortie.contains("| Difference | a "));
}

// Each missing root has a message of its own, and when both are missing a single run names both.
TEST_F(GenerationE2e, RacinesIntrouvables)
{
    struct Cas
    {
        char const* nom;
        bool source, destination;
    } const cas[] = {{"source", false, true}, {"destination", true, false}, {"les deux", false, false}};
    for (Cas const& c : cas)
    {
        SCOPED_TRACE(c.nom);
        Tache tache = TacheDeBase();
        if (!c.source)
            tache.source = base + "/absent-source";
        if (!c.destination)
            tache.destination = base + "/absent-destination";
        Resultat const r = Genere(tache);
        EXPECT_EQ(r.statut, 1);
        EXPECT_TRUE(r.sortie.isEmpty());
        // Comparing with !c.source checks both directions: the message is there when this root is
        // missing, and is not there when only the other one is.
        EXPECT_EQ(r.erreurs.contains("Dossier source introuvable :  \"" + base.toUtf8() + "/absent-source\""),
                  !c.source)
            << r.erreurs.toStdString();
        EXPECT_EQ(r.erreurs.contains("Dossier destination introuvable :  \"" + base.toUtf8() +
                                     "/absent-destination\""),
                  !c.destination)
            << r.erreurs.toStdString();
        EXPECT_TRUE(SortiesAbsentes());
        EXPECT_FALSE(QFile::exists(temporaire + "/Maj-9.0-9.1"));
    }
}

// Each case spoils one thing in a valid task and expects status 1, an empty report, a message with
// the given words and no control file.
TEST_F(GenerationE2e, EchecsSansSortie)
{
    Ecris(ancien + "/a", "1");
    Ecris(nouveau + "/a", "22");
    QDir().mkpath(base + "/un-dossier");
    // What a version that leads out of the work folder would have removed.
    QDir().mkpath(temporaire + "/Maj-x");
    // With the source version "x/../../cible" and the destination version 9.1, a work folder named
    // like Maj-9.0-9.1 would be "tmp/Maj-x/../../cible-9.1". That path leads out of "tmp" to this
    // very folder, so the file shows whether it was emptied. "Maj-x" must exist for the ".." parts
    // to resolve.
    Ecris(base + "/cible-9.1/precieux", "ne pas effacer");

    struct Cas
    {
        char const* nom;
        std::function<void(Tache&)> prepare;
        char const* message;
    };
    // Each function gets a fresh task from TacheDeBase, so no case inherits the fault of the one
    // before.
    std::vector<Cas> const cas = {
        {"version avec /", [](Tache& t) { t.versionSource = "x/../../cible"; }, "Version non valable"},
        {"version ..", [](Tache& t) { t.versionDestination = ".."; }, "Version non valable"},
        {"version .", [](Tache& t) { t.versionSource = "."; }, "Version non valable"},
        {"donnees sur un dossier", [this](Tache& t) { t.donnees = base + "/un-dossier"; },
         "fichier de données"},
        {"controle sur un dossier", [this](Tache& t) { t.controle = base + "/un-dossier"; },
         "fichier de contrôle"},
        {"controle manquant", [](Tache& t) { t.controle = QString(); }, "fichier de contrôle"},
        {"virgule hors guillemets", [](Tache& t) { t.exclusionSource = "a,b"; }, "virgule"},
    };
    for (Cas const& c : cas)
    {
        SCOPED_TRACE(c.nom);
        Tache tache = TacheDeBase();
        c.prepare(tache);
        Resultat const r = Genere(tache);
        EXPECT_EQ(r.statut, 1);
        EXPECT_TRUE(r.sortie.isEmpty()) << r.sortie.toStdString();
        EXPECT_TRUE(r.erreurs.contains(c.message)) << r.erreurs.toStdString();
        // Only the control file must be missing, as a run that fails on it may have written the
        // data file before. The next line clears that file for the following case.
        EXPECT_FALSE(QFile::exists(base + "/paquet.controle"));
        QFile::remove(base + "/paquet.donnees");
    }
    EXPECT_TRUE(QFile::exists(base + "/cible-9.1/precieux"));
}

// Files that a package cannot describe stop the run with a message, and neither output is left.
TEST_F(GenerationE2e, FichiersRefuses)
{
    struct Cas
    {
        char const* nom;
        std::function<void()> prepare;
        char const* message;
    };
    std::vector<Cas> const cas = {
        {"fichier de 2 Gio",
         [this]
         {
             QFile enorme(nouveau + "/enorme.bin");
             ASSERT_TRUE(enorme.open(QIODevice::WriteOnly));
             // 2^31 is 2 147 483 648, one more than the largest signed 32-bit number. The cast
             // comes before the shift because 1 << 31 does not fit in an int.
             ASSERT_TRUE(enorme.resize(qint64(1) << 31)); // sparse: the tool never reads it
         },
         "2 Gio"},
        {"nom hors de Windows-1252", [this] { Ecris(nouveau + QString::fromUtf8("/文書.txt"), "x"); },
         "Windows-1252"},
    };
    for (Cas const& c : cas)
    {
        SCOPED_TRACE(c.nom);
        // Both trees are emptied for each case; otherwise the huge file of the first would still
        // be there and stop the second with the wrong message.
        QDir(ancien).removeRecursively();
        QDir(nouveau).removeRecursively();
        QDir().mkpath(ancien);
        QDir().mkpath(nouveau);
        c.prepare();
        Resultat const r = Genere(TacheDeBase());
        EXPECT_EQ(r.statut, 1);
        EXPECT_TRUE(r.sortie.isEmpty());
        EXPECT_TRUE(r.erreurs.contains(c.message)) << r.erreurs.toStdString();
        EXPECT_TRUE(SortiesAbsentes());
    }
}

// No task file after "-g", no argument at all, and a task file that does not exist each end with
// 1; the first must show the usage line.
TEST_F(GenerationE2e, LigneDeCommande)
{
    Resultat r = Lance({"-g"}, temporaire);
    EXPECT_EQ(r.statut, 1);
    EXPECT_TRUE(r.erreurs.startsWith("usage: ")) << r.erreurs.toStdString();
    r = Lance({}, temporaire);
    EXPECT_EQ(r.statut, 1);
    r = Lance({"-g", base + "/pas-de-tache.ini"}, temporaire);
    EXPECT_EQ(r.statut, 1);
    EXPECT_FALSE(r.erreurs.isEmpty());
}

// Another user's folder of the old work folder's name, holding links to a folder outside: the
// run works in a new folder of its own and neither follows nor changes the planted one.
TEST_F(GenerationE2e, DossierPiegeDansLeDossierTemporaire)
{
    Ecris(ancien + "/Bin64/a.bin", Octets(5000, 1));
    Ecris(nouveau + "/Bin64/a.bin", Octets(6000, 1));
    Ecris(nouveau + "/b.txt", "nouveau\n");
    QString const piege = temporaire + "/Maj-9.0-9.1";
    QDir().mkpath(base + "/cible");
    QDir().mkpath(piege);
    // Anything written through either link would land in "cible", which the test later requires to
    // be empty. The names are those of a folder and a patch that these trees would lead to.
    ASSERT_TRUE(QFile::link(base + "/cible", piege + "/Bin64"));
    ASSERT_TRUE(QFile::link(base + "/cible/b.txt.bsdiff", piege + "/b.txt.bsdiff"));
    if (::geteuid() == 0)
    {
        // Only root can give a folder away; 65534 is by custom the user "nobody". "-h" changes the
        // links themselves and not what they point to. Without root, the folder keeps the test's
        // own user and the rest of the test still applies.
        ASSERT_EQ(QProcess::execute("chown", {"-hR", "65534:65534", piege}), 0);
    }
    // Open to all, so missing write permission cannot be what keeps the tool out of it.
    QFile::setPermissions(piege, QFileDevice::Permissions(0x7777));
    QStringList const avant = Contenu(temporaire);

    Tache const tache = TacheDeBase();
    Resultat const r = Genere(tache);
    ASSERT_EQ(r.statut, 0) << r.erreurs.toStdString();
    // Equal lists show two things at once: the planted folder still has the same entries, and the
    // run's own folder is gone.
    EXPECT_EQ(Contenu(temporaire), avant);
    EXPECT_TRUE(Contenu(base + "/cible").isEmpty());
    EXPECT_EQ(QFileInfo(piege).ownerId(), ::geteuid() == 0 ? 65534u : ::geteuid());
    VerifiePaquet(tache, ancien, nouveau, base);
}

// A file "F" beside a folder "F.bsdiff/": patch names never collide with tree names.
TEST_F(GenerationE2e, NomsDeLArbreQuiRessemblentAuxPatchs)
{
    for (QString const& racine : {ancien, nouveau})
    {
        // One loop writes both versions of each file, and this picks which.
        bool const neuf = racine == nouveau;
        Ecris(racine + "/F", neuf ? "F, nouvelle version\n" : "F\n");
        Ecris(racine + "/F.bsdiff/x", neuf ? "x, nouvelle version\n" : "x\n");
        Ecris(racine + "/F.bsdiff/y.bsdiff", neuf ? Octets(3000, 2) : Octets(2000, 2));
        // A name made of a number and ".bsdiff" also stands in the tree, in case patches are
        // numbered instead of named after their file.
        Ecris(racine + "/1.bsdiff", neuf ? "un\n" : "1\n");
    }
    Ecris(nouveau + "/F.bsdiff/F", "neuf\n");
    Tache const tache = TacheDeBase();
    Resultat const r = Genere(tache);
    ASSERT_EQ(r.statut, 0) << r.erreurs.toStdString();
    VerifiePaquet(tache, ancien, nouveau, base);
}

// A differ that fails (a full disk: the temporary folder is a small file system of its own in a
// private mount namespace) fails the run: status 1, the file named, no package.
TEST_F(GenerationE2e, TacheEnEchecSansPaquet)
{
    if (!EspaceProcessusPrive())
        GTEST_SKIP() << "needs private namespaces (unshare as root)";
    Ecris(ancien + "/petit.txt", "1");
    Ecris(nouveau + "/petit.txt", "22");
    // 3 << 20 is 3 145 728 bytes, against 524 288 for the whole file system mounted below.
    Ecris(nouveau + "/gros.bin", Octets(3 << 20, 3));
    EcrisTache(base + "/tache.ini", TacheDeBase());
    // sh runs this inside the private namespace before it becomes the tool, so the mount is seen
    // by this run alone and ends with it. "$TMPDIR" is left for sh to expand.
    Resultat const r = Lance({"-g", base + "/tache.ini"}, temporaire, {}, {},
                             "mount -t tmpfs -o size=512k ravaudeur-essai \"$TMPDIR\"");
    // 99 is what Lance's script returns when its prelude fails; it tells a mount that did not work
    // from a failure of the tool.
    ASSERT_NE(r.statut, 99) << "the small file system could not be mounted";
    EXPECT_EQ(r.statut, 1) << r.erreurs.toStdString();
    EXPECT_TRUE(r.erreurs.contains("Echec de la génération du patch de gros.bin : "))
        << r.erreurs.toStdString();
    EXPECT_TRUE(r.sortie.isEmpty()) << r.sortie.toStdString();
    EXPECT_TRUE(SortiesAbsentes());
    EXPECT_TRUE(Contenu(temporaire).isEmpty());
}

// Each action's path, type and patch bytes.
[[maybe_unused]] QMap<QString, QByteArray> Patchs(Tache const& tache)
{
    // An unreadable package gives an empty map, which the caller's check on the number of entries
    // turns into a failure.
    ControleurMiseAJour modele;
    QMap<QString, QByteArray> patchs;
    if (!LisPaquet(modele, LisFichier(tache.controle), LisFichier(tache.donnees)))
        return patchs;
    // The type and a ":" come before the patch bytes, so a changed file gives "3:" and its patch.
    // Two maps are equal only if the paths, types and bytes all are.
    for (Action const& action : modele.listeActions)
        patchs[QString(action.chemin)] =
            QByteArray::number(action.type) + ":" +
            QByteArray(modele.tamponDonnees.get() + action.position, action.longueur);
    return patchs;
}

// Eight large changed binaries under an address-space limit too small for all their differs at
// once (the pool's threads take their share of it too): the differs wait for memory, and the
// package is the one made without the limit.
TEST_F(GenerationE2e, BudgetMemoireSousUneLimite)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's shadow memory does not fit under an address-space limit";
#else
    int const taille = 10 << 20;
    for (int i = 0; i < 8; ++i)
    {
        QByteArray const vieux = Octets(taille, 100 + i);
        QByteArray neuf = vieux;
        // Scatters 20 changed bytes over the file. For i = 0 and k = 1, 7919 * 4099 = 32 459 981,
        // and modulo 10 485 760 that is byte 1 002 701. The largest product, about 617 million,
        // still fits in an int.
        for (int k = 0; k < 20; ++k)
            neuf[(k * 7919 + i) * 4099 % taille] = char(neuf[(k * 7919 + i) * 4099 % taille] ^ 0x55);
        // Moves all that follows by 5000 bytes, at offset 1000 in f0 and 8000 in f7, so the two
        // versions no longer line up byte for byte.
        neuf.insert(1000 * (i + 1), Octets(5000, 200 + i));
        Ecris(ancien + QStringLiteral("/f%1.bin").arg(i), vieux);
        Ecris(nouveau + QStringLiteral("/f%1.bin").arg(i), neuf);
    }
    // The run without a limit comes first and serves as the reference.
    Tache libre = TacheDeBase();
    Resultat const sansLimite = Genere(libre);
    ASSERT_EQ(sansLimite.statut, 0) << sansLimite.erreurs.toStdString();
    QMap<QString, QByteArray> const attendu = Patchs(libre);
    ASSERT_EQ(attendu.size(), 8);

    // Other output names, so that this package cannot be confused with the one of the first run.
    Tache limitee = TacheDeBase();
    limitee.donnees = base + "/limite.donnees";
    limitee.controle = base + "/limite.controle";
    EcrisTache(base + "/tache.ini", limitee);
    // "ulimit -v" counts in KiB, so this is about 1.6 GB of address space. sh sets it on itself,
    // and the tool inherits it when it takes sh's place.
    Resultat const r = Lance({"-g", base + "/tache.ini"}, temporaire, {}, {}, "ulimit -v 1600000");
    ASSERT_EQ(r.statut, 0) << r.erreurs.toStdString();
    // The maps are sorted by path, so the order in which the differs ended does not count here.
    EXPECT_TRUE(Patchs(limitee) == attendu);
    EXPECT_TRUE(Contenu(temporaire).isEmpty());
#endif
}

// A run that cannot make its work folder stops before reading anything.
TEST_F(GenerationE2e, DossierDeTravailImpossible)
{
    Ecris(ancien + "/a", "1");
    Ecris(nouveau + "/a", "22");
    EcrisTache(base + "/tache.ini", TacheDeBase());
    // A folder cannot be made below a regular file, not even by root, whom a folder without write
    // permission would not stop.
    Ecris(base + "/un-fichier", "pas un dossier");
    // The variables are set after Lance's own TMPDIR and replace it; 'temporaire' remains the
    // folder in which the tool starts.
    Resultat const r = Lance({"-g", base + "/tache.ini"}, temporaire, {}, {{"TMPDIR", base + "/un-fichier"}});
    EXPECT_EQ(r.statut, 1);
    // The message shows the name pattern with its X's unfilled, as no folder was made from it.
    EXPECT_TRUE(r.erreurs.contains("Impossible de créer le dossier de travail : " + base.toUtf8() +
                                   "/un-fichier/Maj-9.0-9.1-XXXXXX : "))
        << r.erreurs.toStdString();
    EXPECT_TRUE(SortiesAbsentes());
}

// An exception that reaches the program's entry, before the event loop or inside it, ends the
// run with a message and 1, not with an abort; no package is written.
TEST_F(GenerationE2e, ExceptionsJusquAuPointDEntree)
{
    Ecris(ancien + "/a", "1");
    Ecris(nouveau + "/a", "22");
    EcrisTache(base + "/tache.ini", TacheDeBase());
    // Two libraries, each with two kinds of exception. "std" must show the exception's own text;
    // "autre" carries none, so the message says that it is unknown.
    struct Cas
    {
        char const* bibliotheque;
        char const* genre;
        char const* message;
    } const cas[] = {{LEVE_EXCEPTION_TACHE, "std", "Erreur inattendue : panne simulée"},
                     {LEVE_EXCEPTION_TACHE, "autre", "Erreur inattendue (exception inconnue)"},
                     {LEVE_EXCEPTION_BOUCLE, "std", "Erreur inattendue : panne simulée"},
                     {LEVE_EXCEPTION_BOUCLE, "autre", "Erreur inattendue (exception inconnue)"}};
    // The sanitizer's runtime wants to be the first library loaded; the preloaded one is not.
    QString const asan = qEnvironmentVariable("ASAN_OPTIONS");
    for (Cas const& c : cas)
    {
        SCOPED_TRACE(std::string(c.bibliotheque) + " " + c.genre);
        // The added option follows those already in ASAN_OPTIONS, with a ":" between them only
        // when there are some.
        Resultat const r =
            Lance({"-g", base + "/tache.ini"}, temporaire, {},
                  {{"LD_PRELOAD", c.bibliotheque},
                   {"RAVAUDEUR_ESSAI_EXCEPTION", c.genre},
                   {"ASAN_OPTIONS", asan + (asan.isEmpty() ? "" : ":") + "verify_asan_link_order=0"}});
        EXPECT_EQ(r.statut, 1) << r.erreurs.toStdString();
        EXPECT_TRUE(r.erreurs.contains(c.message)) << r.erreurs.toStdString();
        EXPECT_TRUE(r.sortie.isEmpty()) << r.sortie.toStdString();
        EXPECT_TRUE(SortiesAbsentes());
    }
}

// A program named like the product keeps running: three warnings five seconds apart, then 1.
TEST_F(GenerationE2e, ProduitQuiTourneEncore)
{
    if (!EspaceProcessusPrive())
        GTEST_SKIP() << "needs a private process-id namespace (unshare as root)";
    // The trees are the same, so there is nothing in them that could make the run fail; the status
    // of 1 must come from the program that keeps running.
    Ecris(ancien + "/a", "1");
    Ecris(nouveau + "/a", "1");
    // A real copy under the product's name, so that the running process bears that name.
    ASSERT_TRUE(QFile::copy("/bin/sleep", base + "/Scribane9.bin"));
    QFile::setPermissions(base + "/Scribane9.bin", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EcrisTache(base + "/tache.ini", TacheDeBase());
    // The sixty seconds outlast the three warnings, so the program is still there at the last
    // check. It does not linger after that, since the namespace ends with the tool.
    Resultat const r = Lance({"-g", base + "/tache.ini"}, temporaire, {base + "/Scribane9.bin", "60"});
    EXPECT_EQ(r.statut, 1);
    EXPECT_EQ(r.erreurs.count("Veuillez fermer Scribane"), 3) << r.erreurs.toStdString();
    EXPECT_TRUE(r.sortie.isEmpty());
}

} // namespace
