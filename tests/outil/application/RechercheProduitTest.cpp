// The product search that asks the user: one information alert, the file dialog at "/", an
// error alert and the dialog again for a wrong name, a symbolic link resolved, and a closed
// dialog ending the process with 0. Each scenario runs the driver, its dialogs answered by a
// queued timer on the offscreen platform.

#include "tests/outil/application/OutilsTestApplication.h"

#include "tests/commun/OutilsTests.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace OutilsTestApplication;

namespace
{

class RechercheProduit : public testing::Test
{
protected:
    void SetUp() override
    {
        // Installed where the settings say, but with no folder named after the product on the
        // way up: the walk reaches the root and the user is asked.
        ailleurs = base.path() + "/ailleurs/Produit";
        EcrisFichier(CheminExecutable(ailleurs), "elf");
        EcrisFichier(base.path() + "/home/.scribane/9.0/scribane.conf",
                     "[Installation]\nDossierScribane=" + QFile::encodeName(ailleurs) + "\n");
        produit = base.path() + "/opt/Velbor/Scribane9";
        EcrisFichier(produit + "/Application/Bin64/Scribane9", "elf");
        EcrisFichier(produit + "/Application/Bin64/Scribane9.bin", "elf");
        EcrisFichier(produit + "/Application/Bin64/autre", "elf");
        QDir().mkpath(base.path() + "/liens");
        QFile::link(produit + "/Application/Bin64/Scribane9", base.path() + "/liens/Scribane9");
    }

    QString Lance(QStringList const& reponses, int* statut)
    {
        QProcess pilote;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", base.path() + "/home");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("LANG", "fr_CA.UTF-8");
        env.remove("DISPLAY");
        pilote.setProcessEnvironment(env);
        // The offscreen platform's notices are of no interest.
        pilote.setStandardErrorFile(QProcess::nullDevice());
        pilote.start(PILOTE_RECHERCHE_PRODUIT, reponses);
        EXPECT_TRUE(pilote.waitForFinished(60000));
        *statut = pilote.exitStatus() == QProcess::NormalExit ? pilote.exitCode() : -1;
        return QString::fromUtf8(pilote.readAllStandardOutput());
    }

    QTemporaryDir base;
    QString ailleurs;
    QString produit;
};

TEST_F(RechercheProduit, LienChoisiResoluPuisTroisNiveauxEnleves)
{
    int statut = -1;
    const QString sortie = Lance({base.path() + "/liens/Scribane9"}, &statut);
    EXPECT_EQ(statut, 0);
    const QStringList lignes = sortie.split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(lignes.size(), 5) << sortie.toStdString();
    EXPECT_EQ(lignes[0], "TrouverOuDemanderRepertoireScribane");
    EXPECT_TRUE(
        lignes[1].startsWith("alerte=Veuillez indiquer l’emplacement de l’exécutable d’Scribane "
                             "(Scribane9).||Emplacement suggéré: /opt/Velbor/Scribane9/Application/Bin"))
        << lignes[1].toStdString();
    EXPECT_EQ(lignes[2], "dialogue=Veuillez indiquer l’emplacement de l’exécutable d’Scribane (Scribane9)|/");
    EXPECT_EQ(lignes[3], "choisi=" + base.path() + "/liens/Scribane9");
    EXPECT_EQ(lignes[4], "produit=" + produit);
    EXPECT_EQ(lignes[5], "executable=" + produit + "/Application/Bin64/Scribane9");
}

TEST_F(RechercheProduit, MauvaisNomRedemandePuisBinAccepte)
{
    int statut = -1;
    const QString sortie =
        Lance({produit + "/Application/Bin64/autre", produit + "/Application/Bin64/Scribane9.bin"}, &statut);
    EXPECT_EQ(statut, 0);
    EXPECT_EQ(sortie.count("dialogue="), 2) << sortie.toStdString();
    EXPECT_TRUE(sortie.contains("alerte=Vous n’avez pas indiqué l’emplacement du fichier. Veuillez indiquer"))
        << sortie.toStdString();
    EXPECT_TRUE(sortie.contains("produit=" + produit + "\n")) << sortie.toStdString();
    EXPECT_TRUE(sortie.contains("executable=" + produit + "/Application/Bin64/Scribane9.bin\n"));
}

TEST_F(RechercheProduit, DialogueFermeTermineAvecZero)
{
    int statut = -1;
    const QString sortie = Lance({QString()}, &statut);
    EXPECT_EQ(statut, 0);
    EXPECT_TRUE(sortie.contains("dialogue=")) << sortie.toStdString();
    EXPECT_FALSE(sortie.contains("produit=")) << "the process ends inside the search";
}

} // namespace
