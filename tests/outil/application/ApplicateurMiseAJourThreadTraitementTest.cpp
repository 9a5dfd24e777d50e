// The apply worker on packages made by the tool's own generator from fixture trees, applied to
// a product laid out as an installation inside the test's temporary folder.

#include "app/application/ApplicateurMiseAJourThreadTraitement.h"
#include "app/application/TraitementsCommun.h"
#include "app/paquet/ControleurMiseAJour.h"
#include "core/systeme/Crc32.h"

#include "tests/outil/DonneesEssai.h"
#include "tests/outil/application/EnvironnementApplication.h"
#include "tests/outil/application/OutilsTestApplication.h"
#include "tests/outil/bsdiff/OutilsTestBsdiff.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>

using namespace OutilsTestApplication;
using Action = ControleurMiseAJour::Action;

namespace
{

// Mode 0755: everything for the owner, read and execute for the group and the others.
const QFileDevice::Permissions kExecutable =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
    QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;

// The generator restarts from the seed at each call, so the same seed and size give the same
// bytes. The tests rely on this: the trees are rebuilt several times and must be equal each time.
QByteArray Binaire(unsigned graine, int taille)
{
    std::mt19937_64 alea(graine);
    return TestBsdiff::DonneesExecutable(alea, taille);
}

// The old product and the new one: a changed executable and library, a changed small file, a
// deleted file and folder, a new folder, new files (one executable), an unchanged file and link.
Arbre ArbreAncien()
{
    // The tree is a flat map from relative path to entry; folder keys end with a slash.
    Arbre arbre;
    arbre["Application/"] = Dossier();
    arbre["Application/Bin64/"] = Dossier();
    arbre["Application/Bin64/Scribane9"] = Fichier(Binaire(1, 300000), kExecutable);
    arbre["Application/Bin64/libmoteur.so"] = Fichier(Binaire(2, 120000));
    arbre["Application/Bin64/libmoteur.so.9"] = Lien("libmoteur.so");
    arbre["Donnees/"] = Dossier();
    arbre["Donnees/lisezmoi.txt"] = Fichier("Scribane 9.0\n");
    arbre["Donnees/inchange.dat"] = Fichier(DonneesEssai::Octets(5000, 7));
    arbre["Donnees/perime.dat"] = Fichier("à supprimer");
    arbre["Ancien/"] = Dossier();
    arbre["Ancien/Sous/"] = Dossier();
    arbre["Ancien/Sous/vieux.txt"] = Fichier("vieux");
    return arbre;
}

Arbre ArbreNouveau()
{
    Arbre arbre = ArbreAncien();
    // Starts from the old bytes so that old and new have long parts in common: 64 bytes are
    // overwritten at offset 1000 and 20000 are added at the end, taking the executable from 300000
    // to 320000 bytes.
    QByteArray executable = arbre["Application/Bin64/Scribane9"].contenu;
    executable.replace(1000, 64, Binaire(3, 64));
    executable.append(Binaire(4, 20000));
    arbre["Application/Bin64/Scribane9"] = Fichier(executable, kExecutable);
    QByteArray bibliotheque = arbre["Application/Bin64/libmoteur.so"].contenu;
    // 3000 bytes give way to 2000, so everything after offset 52000 moves back by 1000 and the
    // library shrinks to 119000 bytes.
    bibliotheque.replace(50000, 3000, Binaire(5, 2000));
    arbre["Application/Bin64/libmoteur.so"] = Fichier(bibliotheque);
    // Same length as the old text: only the content tells the two versions apart, not the size.
    arbre["Donnees/lisezmoi.txt"] = Fichier("Scribane 9.1\n");
    arbre.remove("Donnees/perime.dat");
    // Removing a folder's key leaves its children in the map, so each entry below it is removed by
    // name.
    arbre.remove("Ancien/");
    arbre.remove("Ancien/Sous/");
    arbre.remove("Ancien/Sous/vieux.txt");
    arbre["Nouveau/"] = Dossier();
    arbre["Nouveau/Vide/"] = Dossier();
    arbre["Nouveau/outil.sh"] = Fichier("#!/bin/sh\necho 9.1\n", kExecutable);
    arbre["Nouveau/grand.bin"] = Fichier(Binaire(6, 200000));
    // An empty file has to be created although it has no bytes to count, so it is left out of the
    // file announcements expected below.
    arbre["Donnees/ajout.txt"] = Fichier("");
    return arbre;
}

struct Resultat
{
    // -1 stands until the worker has run; it differs from the statuses the tests expect (0, 2, 6
    // and 7).
    int statut = -1;
    QString texte;
    QList<int> totaux;
    QList<QPair<QString, int>> fichiers;
    QList<QPair<int, int>> progression;
    bool dossierTemporaireVu = false;
    bool dossierTemporaireParti = false;
};

class ApplicateurTest : public testing::Test
{
public:
    void SetUp() override
    {
        // The old tree is written twice: here as the generator's input, and below as the installed
        // product. The runs change only the second one.
        EcrisArbre(env.Base() + "/ancien/Scribane9", ArbreAncien());
        EcrisArbre(env.Base() + "/nouveau/Scribane9", ArbreNouveau());
        QString message;
        ASSERT_TRUE(GenerePaquet(env.Base() + "/generation", env.Base() + "/ancien/Scribane9",
                                 env.Base() + "/nouveau/Scribane9", modele, &message))
            << message.toStdString();
        EcrisArbre(env.Produit(), ArbreAncien());
        dossiers = env.Dossiers();
        // Read back from the disk rather than taken from ArbreAncien(), so later comparisons set
        // one reading of the disk against another.
        installe = LisArbre(env.Produit());
    }

    // Runs one worker to its end; `avant` may connect to it first (direct connections run in
    // the worker thread).
    Resultat Applique(std::function<void(ApplicateurMiseAJourThreadTraitement&)> avant = {})
    {
        Resultat resultat;
        QString scratch;
        {
            // The inner block ends the worker's life before the scratch folder is looked for
            // again; its removal is checked only once the worker is destroyed.
            ApplicateurMiseAJourThreadTraitement travailleur(&modele, nullptr);
            scratch = travailleur.repertoireVarTmp;
            resultat.dossierTemporaireVu = !scratch.isEmpty() && QFileInfo(scratch).isDir() &&
                                           scratch.startsWith(env.VarTmp() + "/Scribane_");
            // The spies record directly in the worker's thread, so no event loop is needed here.
            // Their lists are read only after wait(), when that thread no longer adds to them.
            QSignalSpy totaux(&travailleur,
                              &ApplicateurMiseAJourThreadTraitement::SignalDebuteTraitementMiseAJour);
            QSignalSpy fichiers(&travailleur,
                                &ApplicateurMiseAJourThreadTraitement::SignalDebuteTraitementFichier);
            QSignalSpy progression(&travailleur,
                                   &ApplicateurMiseAJourThreadTraitement::SignalEnvoieProgression);
            // Called before start(), so the connections it makes catch even the first signal.
            if (avant)
                avant(travailleur);
            travailleur.start(QThread::LowestPriority);
            EXPECT_TRUE(travailleur.wait(60000));
            resultat.statut = travailleur.codeSortie;
            resultat.texte = travailleur.messageEchec;
            for (auto const& s : totaux)
                resultat.totaux << s.at(0).toInt();
            for (auto const& s : fichiers)
                resultat.fichiers << qMakePair(s.at(0).toString(), s.at(1).toInt());
            for (auto const& s : progression)
                resultat.progression << qMakePair(s.at(0).toInt(), s.at(1).toInt());
        }
        resultat.dossierTemporaireParti = !QFileInfo::exists(scratch);
        return resultat;
    }

    // Gives a pointer into the model's own list, so a test can alter the package before the run;
    // nullptr when no action has that path. The pointer holds only as long as the list is not
    // changed.
    Action* Trouve(QString const& chemin)
    {
        for (Action& action : modele.listeActions)
            if (QString(action.chemin) == chemin)
                return &action;
        return nullptr;
    }

    // Declared first, so it is built before the model and destroyed after it. It also owns the
    // life of the folder handler: `dossiers` points to the shared instance, which the environment
    // destroys, and must not be deleted here.
    EnvironnementApplication env;
    ControleurMiseAJour modele;
    TraitementsCommun* dossiers = nullptr;
    Arbre installe;
};

TEST_F(ApplicateurTest, UnPaquetGenereDonneExactementLeNouvelArbre)
{
    const Resultat r = Applique();
    ASSERT_EQ(r.statut, 0) << r.texte.toStdString();
    // CompareArbres() gives a description of the differences; an empty one means equal trees, and
    // a failed check prints what differs.
    EXPECT_EQ(CompareArbres(ArbreNouveau(), LisArbre(env.Produit())).toStdString(), "");
    EXPECT_FALSE(QFileInfo::exists(dossiers->repertoireTemporaire));
    EXPECT_FALSE(QFileInfo::exists(dossiers->repertoireCopieDeSecurite));
    EXPECT_TRUE(r.dossierTemporaireVu);
    EXPECT_TRUE(r.dossierTemporaireParti);

    // One total, before any file; each file announced with its final size, in list order; the
    // overall position reaches the total exactly with the last file.
    const int total = modele.DonneSommeTaillesPost();
    ASSERT_EQ(r.totaux, QList<int>{total});
    QList<QPair<QString, int>> attendus;
    // The expected list is built from the package itself, in its order. Actions with a final size
    // of 0 are skipped, such as the one for the empty Donnees/ajout.txt.
    for (Action const& action : modele.listeActions)
        if (action.tailleApres > 0)
            attendus << qMakePair(QString(action.chemin), action.tailleApres);
    EXPECT_EQ(r.fichiers, attendus);
    ASSERT_FALSE(r.progression.isEmpty());
    EXPECT_EQ(r.progression.last().second, total);
    int precedent = 0;
    for (auto const& p : r.progression)
    {
        // Equal neighbours are allowed: a signal may repeat the overall position but never go
        // back.
        EXPECT_GE(p.second, precedent);
        precedent = p.second;
    }
}

// A failing run leaves the installed product as it was; the row prepares the failure.
struct CasEchec
{
    const char* nom;
    std::function<void(ApplicateurTest&)> prepare;
    // In the table, 7 comes with a failure text and 6 is a failing script, for which the text must
    // be empty.
    int statut;
    const char* texte; // a part of the failure text ("" for none)
};

class ApplicateurEchecs : public ApplicateurTest, public testing::WithParamInterface<CasEchec>
{
};

// Opening with WriteOnly empties an existing file and creates a missing one. The second effect is
// used to put a plain file where the update needs the folder "Nouveau".
void ChangeFichierInstalle(ApplicateurTest& t, QString const& chemin, QByteArray const& contenu)
{
    QFile f(t.env.Produit() + "/" + chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(contenu);
}

// Each row spoils one thing, either on the disk or in the package held in memory, after SetUp()
// has prepared a run that would succeed. The changed checksum differs by its lowest bit only, so
// the size still matches and the checksum alone must stop the update. A folder named like the
// patch file makes that file impossible to open for writing.
const CasEchec kEchecs[] = {
    {"FichierInstalleChange",
     [](ApplicateurTest& t) { ChangeFichierInstalle(t, "Donnees/lisezmoi.txt", "Scribane 9.0 modifié\n"); },
     7, "ne correspond pas au fichier original"},
    {"BonneTailleMauvaisCrc", [](ApplicateurTest& t) { t.Trouve("Donnees/lisezmoi.txt")->crcApres ^= 1; }, 7,
     "n'a pas été mis à jour correctement"},
    {"DossierImpossibleACreer",
     [](ApplicateurTest& t) { ChangeFichierInstalle(t, "Nouveau", "un fichier à la place du dossier"); }, 7,
     "Le dossier suivant ne peut pas être créé"},
    {"PatchImpossibleAEcrire",
     [](ApplicateurTest& t) { QDir().mkpath(t.env.Produit() + "/Donnees/lisezmoi.txt.diff"); }, 7,
     "Impossible d'écrire dans le fichier suivant (2)"},
    {"ScriptPreEchoue",
     [](ApplicateurTest& t) { t.modele.scriptPre = UniChaine(QString("#!/bin/sh\nexit 3\n")); }, 6, ""},
    {"ScriptPostEchoue",
     [](ApplicateurTest& t) { t.modele.scriptPost = UniChaine(QString("#!/bin/sh\nexit 1\n")); }, 6, ""},
    {"TailleDeclareeMensongere",
     [](ApplicateurTest& t)
     {
         // The header of the new file's patch declares 1 TiB.
         Action const* a = t.Trouve("Nouveau/grand.bin");
         // The action's position is the offset of its patch in the model's data buffer, so this
         // writes straight into the package to be applied.
         unsigned char* entete = reinterpret_cast<unsigned char*>(t.modele.tamponDonnees.get() + a->position);
         // The size field starts at byte 24, lowest byte first, so its byte 5 weighs 2^40. That
         // byte was 0 for a file of 200000 bytes; setting it to 1 adds 1 TiB to the declared size.
         entete[24 + 5] = 1;
     },
     7, "code=18 , fichier="},
};

TEST_P(ApplicateurEchecs, StatutTexteEtProduitIntact)
{
    CasEchec const& cas = GetParam();
    cas.prepare(*this);
    // Taken after prepare(), because some rows change the product themselves: the run must keep
    // that altered state, which `installe` does not show.
    const Arbre avant = LisArbre(env.Produit());
    const Resultat r = Applique();
    EXPECT_EQ(r.statut, cas.statut);
    if (*cas.texte)
        EXPECT_TRUE(r.texte.contains(QString::fromUtf8(cas.texte))) << r.texte.toStdString();
    else
        EXPECT_TRUE(r.texte.isEmpty()) << r.texte.toStdString();
    EXPECT_EQ(CompareArbres(avant, LisArbre(env.Produit())).toStdString(), "");
    EXPECT_FALSE(QFileInfo::exists(dossiers->repertoireCopieDeSecurite));
    EXPECT_TRUE(QDir(env.Tmp()).isEmpty()) << "a script file was left behind";
    EXPECT_TRUE(r.dossierTemporaireParti);
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Applicateur, ApplicateurEchecs, testing::ValuesIn(kEchecs),
                         [](testing::TestParamInfo<CasEchec> const& info)
                         { return std::string(info.param.nom); });

// A cancel seen while the patcher works on a file: nothing is written to it, its patch file
// stays in the work copy, the product is untouched.
struct CasAnnulation
{
    const char* nom;
    const char* chemin;
    // Cancelled when the file is announced (the patcher sees it before its first triple), or at
    // the patcher's first progress signal (a new file comes in one triple: that is too late).
    bool desLAnnonce;
};

class ApplicateurAnnulation : public ApplicateurTest, public testing::WithParamInterface<CasAnnulation>
{
};

TEST_P(ApplicateurAnnulation, PendantUnPatch)
{
    const QString chemin = QString::fromUtf8(GetParam().chemin);
    Action const* action = Trouve(chemin);
    ASSERT_NE(action, nullptr);
    // Copied before the run, so the checks below do not depend on what the list holds afterwards.
    const Action copie = *action;
    // Shared by the two slots below, which outlive the function that connects them and so must
    // hold it by value. Both run in the worker's thread, one after the other, so the string needs
    // no lock.
    auto courant = std::make_shared<QString>();
    const Resultat r = Applique(
        [&](ApplicateurMiseAJourThreadTraitement& t)
        {
            // The connection must be direct: the worker object belongs to the test's thread, which
            // is blocked in wait(), so a queued slot would not run in time to cancel anything.
            QObject::connect(
                &t, &ApplicateurMiseAJourThreadTraitement::SignalDebuteTraitementFichier, &t,
                [&t, courant, chemin](QString const& f, int)
                {
                    *courant = f;
                    if (GetParam().desLAnnonce && f == chemin)
                        t.PriseAnnuleMiseAJour();
                },
                Qt::DirectConnection);
            QObject::connect(
                &t, &ApplicateurMiseAJourThreadTraitement::SignalEnvoieProgression, &t,
                [&t, courant, chemin](int position, int)
                {
                    // Position 0 marks the start of a file, and `courant` tells which one, as this
                    // signal carries no name. When the cancel was already asked at the
                    // announcement, this can only repeat it.
                    if (position == 0 && *courant == chemin)
                        t.PriseAnnuleMiseAJour();
                },
                Qt::DirectConnection);
        });
    EXPECT_EQ(r.statut, 2);
    EXPECT_EQ(CompareArbres(installe, LisArbre(env.Produit())).toStdString(), "");
    // The work copy is still there after a cancel, which lets the test see how far the patcher
    // went.
    const QString copieTravail = QString(dossiers->repertoireTemporaire) + "/" + chemin;
    EXPECT_TRUE(QFileInfo::exists(copieTravail + ".diff"));
    if (copie.type == Action::kCreeFichier)
    {
        // Makes sure the row really covers a new file that carries permissions; with 0 here the
        // case would no longer test what its name says.
        EXPECT_NE(copie.permissions, 0);
        EXPECT_FALSE(QFileInfo::exists(copieTravail));
    }
    else
        EXPECT_EQ(QFileInfo(copieTravail).size(), copie.tailleAvant);
}

// One row for each branch of the checks above: a changed file, which must keep its old size, and a
// new one, which must not exist yet.
const CasAnnulation kAnnulations[] = {
    {"GrandFichierChange", "Application/Bin64/Scribane9", false},
    {"NouveauFichierAvecPermissions", "Nouveau/outil.sh", true},
};

INSTANTIATE_TEST_SUITE_P(Applicateur, ApplicateurAnnulation, testing::ValuesIn(kAnnulations),
                         [](testing::TestParamInfo<CasAnnulation> const& info)
                         { return std::string(info.param.nom); });

} // namespace
