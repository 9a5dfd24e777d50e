// The folder handler in the test's own folders: finding an installed product without a dialog,
// the folders beside it, leftovers removed, the work copy, the swap (atomic exchange, or the two
// renames where the file system has none) and the backup left by an interrupted swap.

#include "app/application/TraitementsCommun.h"
#include "app/application/TraitementsCommun_p.h"

#include "tests/outil/application/EnvironnementApplication.h"
#include "tests/outil/application/OutilsTestApplication.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>

using namespace OutilsTestApplication;

namespace
{

// The version goes into three files and no path depends on it, so a comparison tells which tree
// stands in a place: "nouveau" against "ancien" gives three "differs" lines. The relative link
// shows whether a copy keeps links as links.
Arbre Produit(QByteArray const& version)
{
    Arbre arbre;
    arbre["Application/"] = Dossier();
    arbre["Application/Bin64/"] = Dossier();
    arbre["Application/Bin32/"] = Dossier();
    arbre["Application/Bin64/Scribane9"] = Fichier("elf64 " + version);
    arbre["Application/Bin32/Scribane9"] = Fichier("elf32 " + version);
    arbre["Donnees/"] = Dossier();
    arbre["Donnees/version"] = Fichier(version);
    arbre["Donnees/lien"] = Lien("version");
    return arbre;
}

class Traitements : public testing::Test
{
protected:
    // Each test calls this before it asks for the handler, since the settings file tells it where
    // to look. The folder given may lie below the product, as in the search test.
    void Installe(QString const& dossierInstallation)
    {
        EcrisArbre(env.Produit(), Produit("ancien"));
        EcrisFichier(env.Base() + "/home/.scribane/9.0/scribane.conf",
                     "[Installation]\nDossierScribane=" + QFile::encodeName(dossierInstallation) + "\n");
    }
    QString Parent() const { return QFileInfo(env.Produit()).absolutePath(); }
    // Spelled out here rather than read from the handler, so its computed folders are checked
    // against fixed names. Both lie beside the product, in the same parent folder, where a rename
    // is enough to move a tree.
    QString Travail() const { return Parent() + "/Scribane9.MiseAJour_Temporaire"; }
    QString CopieDeSecurite() const { return Parent() + "/Scribane9.MiseAJour_CopieDeSecurite"; }

    EnvironnementApplication env;
};

// The installation folder as the settings give it, relative to the product folder.
struct CasRecherche
{
    const char* nom;
    const char* installation;
};

class Recherche : public Traitements, public testing::WithParamInterface<CasRecherche>
{
};

TEST_P(Recherche, ProduitTrouveSansDialogue)
{
    Installe(env.Produit() + QString::fromUtf8(GetParam().installation));
    TraitementsCommun* const dossiers = TraitementsCommun::Instance();
    dossiers->TrouverOuDemanderRepertoireScribane();
    EXPECT_EQ(QString(dossiers->repertoireScribane), env.Produit());
    // The folder that holds the executable, not the file: absolutePath drops the last name.
    EXPECT_EQ(QString(dossiers->cheminExecutableScribane),
              QFileInfo(CheminExecutable(env.Produit())).absolutePath());
    dossiers->CalculeLesRepertoires();
    EXPECT_EQ(QString(dossiers->repertoireTemporaire), Travail());
    EXPECT_EQ(QString(dossiers->repertoireCopieDeSecurite), CopieDeSecurite());
}

const CasRecherche kRecherches[] = {
    {"DossierDuProduit", ""},
    {"SousDossierRemonte", "/Application"},
};

INSTANTIATE_TEST_SUITE_P(Traitements, Recherche, testing::ValuesIn(kRecherches),
                         [](testing::TestParamInfo<CasRecherche> const& info)
                         { return std::string(info.param.nom); });

TEST_F(Traitements, RestesDUnePrecedenteMiseAJourEnleves)
{
    Installe(env.Produit());
    // Both leftovers carry versions of their own, so anything of them moved into the product would
    // show in the last comparison.
    EcrisArbre(Travail(), Produit("travail"));
    EcrisArbre(CopieDeSecurite(), Produit("copie"));
    TraitementsCommun* const dossiers = env.Dossiers();
    EXPECT_TRUE(dossiers->PrepareLesRepertoires(nullptr, nullptr, nullptr));
    EXPECT_FALSE(QFileInfo::exists(Travail()));
    EXPECT_FALSE(QFileInfo::exists(CopieDeSecurite()));
    EXPECT_EQ(CompareArbres(Produit("ancien"), LisArbre(env.Produit())).toStdString(), "");
}

// A folder that stays whatever rm does: six attempts, then false (the code 10 or 20 alert).
TEST_F(Traitements, RestesIndelebiles)
{
    Installe(env.Produit());
    // The accessor returns a reference: assigning to it shortens the wait between the six attempts
    // to 10 ms.
    TraitementsCommunPrive::PauseEntreEssaisMs() = 10;
    CommandesFactices rm;
    rm.Ajoute("rm", false);
    rm.Active();
    for (QString const& reste : {Travail(), CopieDeSecurite()})
    {
        SCOPED_TRACE(reste.toStdString());
        // The recorded arguments add up over both passes, so only the increase counts: 18 more
        // arguments, 3 for each call, are 6 calls.
        const int avant = rm.Arguments("rm").size();
        EcrisArbre(reste, Produit("reste"));
        EXPECT_FALSE(env.Dossiers()->PrepareLesRepertoires(nullptr, nullptr, nullptr));
        EXPECT_EQ((rm.Arguments("rm").size() - avant) / 3, 6) << "rm -rf -- <folder>, six times";
        EXPECT_TRUE(QFileInfo::exists(reste));
        // Goes through Qt, not rm, so it works here and leaves the second pass with its own folder
        // alone.
        QDir(reste).removeRecursively();
    }
}

TEST_F(Traitements, CopieDeTravailIdentique)
{
    Installe(env.Produit());
    TraitementsCommun* const dossiers = env.Dossiers();
    UniChaine texte(QStringLiteral("inchangé"));
    ASSERT_EQ(dossiers->PrepareCopiePourTravail(texte), 0);
    EXPECT_EQ(QString(texte), QStringLiteral("inchangé"));
    EXPECT_EQ(CompareArbres(Produit("ancien"), LisArbre(Travail())).toStdString(), "");
}

TEST_F(Traitements, CopieImpossibleCode50)
{
    Installe(env.Produit());
    TraitementsCommun* const dossiers = env.Dossiers();
    // Changed once the handler is ready, so that the copy meets an absent folder. The value
    // returned is the status 7; the code 50 appears in the text alone.
    dossiers->repertoireScribane = env.Base() + "/absent/Scribane9";
    UniChaine texte;
    EXPECT_EQ(dossiers->PrepareCopiePourTravail(texte), 7);
    EXPECT_TRUE(QString(texte).contains("(code d'erreur 50)")) << QString(texte).toStdString();
}

// The swap with an atomic exchange, and with the two renames of a file system without one.
class Bascule : public Traitements, public testing::WithParamInterface<bool>
{
};

// EINVAL is what Linux answers for an exchange the file system does not support. Nothing is moved,
// so the swap still has both trees as they were when it turns to the two renames.
int SansEchange(char const*, char const*)
{
    errno = EINVAL;
    return -1;
}

TEST_P(Bascule, LaCopieDeTravailPrendLaPlace)
{
    const bool avecEchange = GetParam();
    // A copy of the shared function pointer, put back on the last line. The checks between are
    // EXPECT, since a failed ASSERT would return early and leave SansEchange to later tests.
    const auto echange = TraitementsCommunPrive::Echange();
    if (!avecEchange)
        TraitementsCommunPrive::Echange() = SansEchange;
    Installe(env.Produit());
    EcrisArbre(Travail(), Produit("nouveau"));
    TraitementsCommun* const dossiers = env.Dossiers();
    UniChaine texte;
    EXPECT_EQ(dossiers->TermineCorrectement(texte), 0) << QString(texte).toStdString();
    EXPECT_EQ(CompareArbres(Produit("nouveau"), LisArbre(env.Produit())).toStdString(), "");
    EXPECT_FALSE(QFileInfo::exists(Travail()));
    EXPECT_FALSE(QFileInfo::exists(CopieDeSecurite()));
    TraitementsCommunPrive::Echange() = echange;
}

INSTANTIATE_TEST_SUITE_P(Traitements, Bascule, testing::Bool(),
                         [](testing::TestParamInfo<bool> const& info)
                         { return std::string(info.param ? "EchangeAtomique" : "DeuxRenommages"); });

// A swap cut between its two renames leaves the backup alone: it comes back before the search.
TEST_F(Traitements, CopieDeSecuriteOrphelineRemiseEnPlace)
{
    Installe(env.Produit());
    // The state after the first rename: no product, the old one under the backup name, the work
    // copy whole. ASSERT, because without this move there is no cut swap to test.
    ASSERT_TRUE(QDir().rename(env.Produit(), CopieDeSecurite()));
    EcrisArbre(Travail(), Produit("nouveau"));
    TraitementsCommun* const dossiers = TraitementsCommun::Instance();
    // The settings still name the absent product, so the backup has to return before the search.
    // The old version is expected, not "nouveau": an unfinished swap is undone and its work copy
    // thrown away.
    EXPECT_TRUE(dossiers->PreTraitements(0, "9.0", "9.1", 0, nullptr));
    EXPECT_EQ(QString(dossiers->repertoireScribane), env.Produit());
    EXPECT_EQ(CompareArbres(Produit("ancien"), LisArbre(env.Produit())).toStdString(), "");
    EXPECT_FALSE(QFileInfo::exists(Travail()));
    EXPECT_FALSE(QFileInfo::exists(CopieDeSecurite()));
}

// Beside a complete product, a backup is a leftover: removed, never moved over the product.
TEST_F(Traitements, CopieDeSecuriteAvecProduitEnlevee)
{
    Installe(env.Produit());
    EcrisArbre(CopieDeSecurite(), Produit("copie"));
    EXPECT_TRUE(TraitementsCommun::Instance()->PreTraitements(0, "9.0", "9.1", 0, nullptr));
    // Were the backup moved over the product, the versions would read "copie".
    EXPECT_EQ(CompareArbres(Produit("ancien"), LisArbre(env.Produit())).toStdString(), "");
    EXPECT_FALSE(QFileInfo::exists(CopieDeSecurite()));
}

} // namespace
