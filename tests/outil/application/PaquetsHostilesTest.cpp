// Packages that try to leave the work copy through symbolic links, or whose patches lie: the
// installed product never changes (nor anything outside it), each run ends with its status and
// text, and a package of deletions and folders alone runs without file signals.

#include "app/application/ApplicateurMiseAJourThreadTraitement.h"
#include "app/application/TraitementsCommun.h"
#include "app/paquet/ControleurMiseAJour.h"
#include "core/systeme/Crc32.h"

#include "tests/outil/application/EnvironnementApplication.h"
#include "tests/outil/application/OutilsTestApplication.h"
#include "tests/outil/bsdiff/OutilsTestBsdiff.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace OutilsTestApplication;
using Action = ControleurMiseAJour::Action;

namespace
{

uint32_t Crc(QByteArray const& octets)
{
    return uint32_t(
        crc32(0, reinterpret_cast<unsigned char const*>(octets.constData()), unsigned(octets.size())));
}

// A model written by hand: each action's patch appended to one data block.
class ModeleManuel
{
public:
    // The position is the data size before the patch is added: a first patch of 40 bytes sits at
    // 0, the next at 40, and an action without a patch gets length 0. `avant` and `apres` give
    // only sizes and checksums, not compared with the patch here, so a case can declare what its
    // patch does not produce.
    void Ajoute(Action::eActions type, QString const& chemin, QByteArray const& patch = QByteArray(),
                QByteArray const& avant = QByteArray(), QByteArray const& apres = QByteArray(),
                uint16_t permissions = 0)
    {
        Action action;
        action.type = type;
        action.chemin = chemin;
        action.permissions = permissions;
        action.position = donnees.size();
        action.longueur = patch.size();
        action.tailleAvant = avant.size();
        action.crcAvant = Crc(avant);
        action.tailleApres = apres.size();
        action.crcApres = Crc(apres);
        donnees += patch;
        modele.listeActions.push_back(action);
    }
    // To be called after the last Ajoute: it copies the data gathered so far and sets the current
    // action to the first. The result refers to the member, so this object has to outlive the run.
    ControleurMiseAJour& Termine()
    {
        modele.tamponDonnees.reset(new char[donnees.isEmpty() ? 1 : donnees.size()]);
        std::memcpy(modele.tamponDonnees.get(), donnees.constData(), size_t(donnees.size()));
        modele.actionCourante = modele.listeActions.begin();
        return modele;
    }
    ControleurMiseAJour modele;
    QByteArray donnees;
};

// The product holds two links that lead out to `dehors` and one that stays inside, so a case only
// has to name a path through them. Members are public because the case functions receive the
// fixture from outside the class.
class Hostile : public testing::Test
{
public:
    void SetUp() override
    {
        dehors = env.Base() + "/dehors";
        Arbre produit;
        produit["Donnees/"] = Dossier();
        produit["Donnees/a.txt"] = Fichier("a");
        produit["Lien"] = Lien(QFile::encodeName(dehors));
        produit["LienFichier"] = Lien(QFile::encodeName(dehors + "/f"));
        // Relative, so in the work copy it leads to the copy's own Donnees and not to the
        // installed one.
        produit["Interne"] = Lien("Donnees");
        EcrisArbre(env.Produit(), produit);
        Arbre exterieur;
        exterieur["f"] = Fichier("à l'extérieur");
        EcrisArbre(dehors, exterieur);
        dossiers = env.Dossiers();
    }

    // A genuine patch from nothing to `contenu`.
    QByteArray PatchNouveau(QByteArray const& contenu)
    {
        const QString nouveau = env.Base() + "/patchs/nouveau", patch = env.Base() + "/patchs/patch";
        QDir().mkpath(env.Base() + "/patchs");
        TestBsdiff::Ecris(nouveau, contenu);
        // An empty old side matches a kCreeFichier action, whose `avant` is empty. The same two
        // paths serve each call, so the bytes are returned rather than the path.
        TestBsdiff::Differe("/dev/null", nouveau, patch);
        return LisFichier(patch);
    }

    int Applique(ControleurMiseAJour& modele, QString& texte)
    {
        ApplicateurMiseAJourThreadTraitement travailleur(&modele, nullptr);
        travailleur.start();
        EXPECT_TRUE(travailleur.wait(60000));
        texte = travailleur.messageEchec;
        return travailleur.codeSortie;
    }

    EnvironnementApplication env;
    QString dehors;
    TraitementsCommun* dossiers = nullptr;
};

struct CasHostile
{
    const char* nom;
    std::function<void(Hostile&, ModeleManuel&)> prepare;
    int statut;
    const char* texte;
};

// A path that goes through a link leading out fails with 7, and so does writing onto such a link;
// deleting the link itself gives 0. The kDifference cases give the outside file's true contents as
// `avant`, so size and checksum match and cannot be the reason for the refusal. Their 40 bytes of
// x are no patch either, yet the text expected is the one about opening the file.
const CasHostile kCas[] = {
    {"CreeFichierParUnLienSortant",
     [](Hostile& t, ModeleManuel& m)
     { m.Ajoute(Action::kCreeFichier, "Lien/intrus", t.PatchNouveau("intrus"), {}, "intrus"); },
     7, "ne peut pas être ouvert"},
    {"PatchParUnLienSortant",
     [](Hostile&, ModeleManuel& m)
     { m.Ajoute(Action::kDifference, "Lien/f", QByteArray(40, 'x'), "à l'extérieur", "changé"); },
     7, "ne peut pas être ouvert"},
    {"PatchDUnLien",
     [](Hostile&, ModeleManuel& m)
     { m.Ajoute(Action::kDifference, "LienFichier", QByteArray(40, 'x'), "à l'extérieur", "changé"); },
     7, "ne peut pas être ouvert"},
    {"CreeFichierSurUnLien",
     [](Hostile& t, ModeleManuel& m)
     { m.Ajoute(Action::kCreeFichier, "LienFichier", t.PatchNouveau("écrasé"), {}, "écrasé", 0x7755); },
     7, "ne peut pas être ouvert"},
    {"CreeDossierParUnLienSortant",
     [](Hostile&, ModeleManuel& m) { m.Ajoute(Action::kCreeRepertoire, "Lien/d/"); }, 7,
     "Le dossier suivant ne peut pas être créé"},
    {"DetruitFichierParUnLienSortant",
     [](Hostile&, ModeleManuel& m) { m.Ajoute(Action::kDetruitFichier, "Lien/f"); }, 7,
     "ne peut pas être ouvert"},
    {"DetruitDossierLienEnleveLeLienSeul",
     [](Hostile&, ModeleManuel& m) { m.Ajoute(Action::kDetruitRepertoire, "Lien/"); }, 0, ""},
    {"DetruitFichierLienEnleveLeLienSeul",
     [](Hostile&, ModeleManuel& m) { m.Ajoute(Action::kDetruitFichier, "LienFichier"); }, 0, ""},
    {"LienInterneSuivi",
     [](Hostile& t, ModeleManuel& m)
     { m.Ajoute(Action::kCreeFichier, "Interne/b.txt", t.PatchNouveau("b"), {}, "b"); },
     0, ""},
    {"PatchDe33OctetsDeclarantDesGigaoctets",
     [](Hostile&, ModeleManuel& m)
     {
         // 8 bytes of signature, three numbers of 8 bytes and one byte of body: 33. The third
         // number is the size of the new file, 3 << 30 = 3221225472, against the 5 bytes of
         // "petit" in the action. The cast avoids an overflow of int.
         const QByteArray patch = QByteArray("BSDIFF40") + TestBsdiff::Nombre(0) + TestBsdiff::Nombre(0) +
                                  TestBsdiff::Nombre(int64_t(3) << 30) + "x";
         m.Ajoute(Action::kCreeFichier, "Donnees/gros.bin", patch, {}, "petit");
     },
     7, "code=18 , fichier="},
    {"FluxDeControleDeTriplesVides",
     [](Hostile&, ModeleManuel& m)
     {
         // Half a million triples that add nothing, then one that writes the whole file: a
         // patcher that reads them all would end with a correct file, after a long frozen wait.
         std::vector<TestBsdiff::Triple> triples(500000, TestBsdiff::Triple{0, 0, 0});
         // Zero bytes added and 10 copied from the extra block: the result would be the ten v of
         // the action, with the right size and checksum, so only the empty triples can explain
         // code 19.
         triples.push_back(TestBsdiff::Triple{0, 10, 0});
         m.Ajoute(Action::kCreeFichier, "Donnees/vide.bin",
                  TestBsdiff::ConstruisPatch(triples, {}, QByteArray(10, 'v'), 10), {}, QByteArray(10, 'v'));
     },
     7, "code=19 , fichier="},
    {"AbsentsDetruitsSansErreur",
     [](Hostile&, ModeleManuel& m)
     {
         m.Ajoute(Action::kDetruitFichier, "Donnees/absent.txt");
         m.Ajoute(Action::kDetruitRepertoire, "Absent/");
         m.Ajoute(Action::kDetruitFichier, "Absent/aussi.txt");
     },
     0, ""},
};

class HostileCas : public Hostile, public testing::WithParamInterface<CasHostile>
{
};

TEST_P(HostileCas, ProduitEtExterieurIntacts)
{
    CasHostile const& cas = GetParam();
    ModeleManuel manuel;
    cas.prepare(*this, manuel);
    // Taken after prepare, which may write patch files under the base folder but outside both
    // trees, and before the run.
    const Arbre produit = LisArbre(env.Produit());
    const Arbre exterieur = LisArbre(dehors);
    QString texte;
    const int statut = Applique(manuel.Termine(), texte);
    EXPECT_EQ(statut, cas.statut) << texte.toStdString();
    EXPECT_TRUE(texte.contains(QString::fromUtf8(cas.texte))) << texte.toStdString();
    EXPECT_EQ(CompareArbres(exterieur, LisArbre(dehors)).toStdString(), "");
    // A successful run may change the product (a link removed, Interne/b.txt made), so it is
    // compared only after a failure; the outside tree is compared in each case.
    if (cas.statut != 0)
    {
        EXPECT_EQ(CompareArbres(produit, LisArbre(env.Produit())).toStdString(), "");
    }
    EXPECT_FALSE(QFileInfo::exists(dossiers->repertoireCopieDeSecurite));
}

INSTANTIATE_TEST_SUITE_P(Hostile, HostileCas, testing::ValuesIn(kCas),
                         [](testing::TestParamInfo<CasHostile> const& info)
                         { return std::string(info.param.nom); });

TEST_F(Hostile, DeletionsEtDossiersSeulsSansSignalDeFichier)
{
    ModeleManuel manuel;
    manuel.Ajoute(Action::kDetruitFichier, "Donnees/a.txt");
    // No action makes Nouveau/ itself: the missing parent has to be made as well.
    manuel.Ajoute(Action::kCreeRepertoire, "Nouveau/Sous/");
    manuel.Ajoute(Action::kDetruitRepertoire, "Donnees/");
    ControleurMiseAJour& modele = manuel.Termine();
    ApplicateurMiseAJourThreadTraitement travailleur(&modele, nullptr);
    // Spies connect directly, so they record in the worker's thread without an event loop; they
    // are made before start and read after wait, when the thread no longer writes to them.
    QSignalSpy totaux(&travailleur, &ApplicateurMiseAJourThreadTraitement::SignalDebuteTraitementMiseAJour);
    QSignalSpy fichiers(&travailleur, &ApplicateurMiseAJourThreadTraitement::SignalDebuteTraitementFichier);
    QSignalSpy progression(&travailleur, &ApplicateurMiseAJourThreadTraitement::SignalEnvoieProgression);
    travailleur.start();
    ASSERT_TRUE(travailleur.wait(60000));
    EXPECT_EQ(travailleur.codeSortie, 0) << QString(travailleur.messageEchec).toStdString();
    ASSERT_EQ(totaux.size(), 1);
    // The total is still announced once, with 0 as its first argument, though no file signal
    // follows.
    EXPECT_EQ(totaux.at(0).at(0).toInt(), 0);
    EXPECT_EQ(fichiers.size(), 0);
    EXPECT_EQ(progression.size(), 0);
    EXPECT_TRUE(QFileInfo(env.Produit() + "/Nouveau/Sous").isDir());
    EXPECT_FALSE(QFileInfo::exists(env.Produit() + "/Donnees"));
}

} // namespace
