// A run killed with SIGKILL at each rename of the final swap, during the work copy and between
// patches: the product folder is afterwards always a complete tree, the old one or the new one,
// and the next run starts clean (backup put back, leftovers removed) and ends with the new tree.

#include "tests/commun/OutilsTests.h"
#include "tests/outil/DonneesEssai.h"
#include "tests/outil/application/OutilsTestApplication.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>

using namespace OutilsTestApplication;

namespace
{

Arbre Ancien()
{
    Arbre arbre;
    arbre["Application/"] = Dossier();
    arbre["Application/Bin64/"] = Dossier();
    arbre["Application/Bin32/"] = Dossier();
    arbre["Application/Bin64/Scribane9"] = Fichier(DonneesEssai::Octets(200000, 1));
    arbre["Application/Bin32/Scribane9"] = Fichier(DonneesEssai::Octets(150000, 2));
    arbre["Donnees/"] = Dossier();
    for (int i = 0; i < 40; ++i)
        arbre[QStringLiteral("Donnees/f%1.txt").arg(i)] =
            Fichier(DonneesEssai::Octets(3000 + i, unsigned(10 + i)));
    arbre["Ancien/"] = Dossier();
    arbre["Ancien/vieux.txt"] = Fichier("vieux");
    return arbre;
}

Arbre Nouveau()
{
    Arbre arbre = Ancien();
    QByteArray executable = arbre["Application/Bin64/Scribane9"].contenu;
    executable.replace(5000, 100, DonneesEssai::Octets(100, 99));
    arbre["Application/Bin64/Scribane9"] = Fichier(executable);
    for (int i = 0; i < 40; i += 3)
    {
        QByteArray texte = arbre[QStringLiteral("Donnees/f%1.txt").arg(i)].contenu;
        texte.append("9.1");
        arbre[QStringLiteral("Donnees/f%1.txt").arg(i)] = Fichier(texte);
    }
    arbre.remove("Ancien/");
    arbre.remove("Ancien/vieux.txt");
    arbre["Nouveau/"] = Dossier();
    arbre["Nouveau/neuf.bin"] = Fichier(DonneesEssai::Octets(50000, 77));
    return arbre;
}

struct CasInterruption
{
    const char* nom;
    int renommage; // the Nth rename of the process kills it (0: none)
    QStringList arret;
    bool copie; // killed as soon as the work copy is under way
};

class Interruption : public testing::TestWithParam<CasInterruption>
{
protected:
    void SetUp() override
    {
        EcrisArbre(base.path() + "/ancien/Scribane9", Ancien());
        EcrisArbre(base.path() + "/nouveau/Scribane9", Nouveau());
        ControleurMiseAJour modele;
        QString message;
        ASSERT_TRUE(GenerePaquet(base.path() + "/paquet", base.path() + "/ancien/Scribane9",
                                 base.path() + "/nouveau/Scribane9", modele, &message))
            << message.toStdString();
        EcrisArbre(Produit(), Ancien());
        EcrisFichier(base.path() + "/home/.scribane/9.0/scribane.conf",
                     "[Installation]\nDossierScribane=" + QFile::encodeName(Produit()) + "\n");
        QDir().mkpath(base.path() + "/vartmp");
        QDir().mkpath(base.path() + "/tmp");
        QDir().mkpath(base.path() + "/xdg");
        commandes.Ajoute("xdg-icon-resource", false);
        commandes.Ajoute("xdg-desktop-menu", false);
    }

    QString Produit() const { return base.path() + "/opt/Velbor/Scribane9"; }
    QString Parent() const { return base.path() + "/opt/Velbor"; }

    // Runs the driver; a kill ends it by SIGKILL. Returns the driver's output.
    QString Lance(int renommage, QStringList const& arret, bool copie, bool* tue)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", base.path() + "/home");
        env.insert("XDG_CONFIG_DIRS", base.path() + "/xdg");
        env.insert("PATH", commandes.Dossier() + ":" + env.value("PATH"));
        env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
        if (renommage > 0)
        {
            env.insert("LD_PRELOAD", PRELOAD_TUE_AU_RENOMMAGE);
            env.insert("RAVAUDEUR_TUER_AU_RENOMMAGE", QString::number(renommage));
        }
        QProcess pilote;
        pilote.setProcessEnvironment(env);
        pilote.setStandardErrorFile(QProcess::nullDevice());
        pilote.start(PILOTE_INTERRUPTION, QStringList{base.path(), base.path() + "/paquet/paquet.ctl",
                                                      base.path() + "/paquet/paquet.dat"} +
                                              arret);
        EXPECT_TRUE(pilote.waitForStarted(10000));
        if (copie)
        {
            // As soon as the copy has begun, the whole group (the driver and its cp).
            const QString travail = Parent() + "/Scribane9.MiseAJour_Temporaire";
            QElapsedTimer minuterie;
            minuterie.start();
            while (!QFileInfo::exists(travail) && pilote.state() != QProcess::NotRunning &&
                   minuterie.elapsed() < 30000)
                QThread::usleep(200);
            ::kill(-pid_t(pilote.processId()), SIGKILL);
        }
        EXPECT_TRUE(pilote.waitForFinished(60000));
        *tue = pilote.exitStatus() == QProcess::CrashExit;
        return QString::fromUtf8(pilote.readAllStandardOutput());
    }

    QTemporaryDir base;
    CommandesFactices commandes;
};

TEST_P(Interruption, ProduitToujoursCompletPuisReprise)
{
    CasInterruption const& cas = GetParam();
    bool tue = false;
    const QString premiere = Lance(cas.renommage, cas.arret, cas.copie, &tue);
    EXPECT_TRUE(tue) << premiere.toStdString();

    // Without an atomic exchange the product folder is briefly absent between the two renames:
    // then the complete old product waits in the backup folder for the next run.
    const QString copieDeSecurite = Parent() + "/Scribane9.MiseAJour_CopieDeSecurite";
    const bool enAttente =
        !QFileInfo::exists(Produit()) && CompareArbres(Ancien(), LisArbre(copieDeSecurite)).isEmpty();
    const Arbre apresArret = LisArbre(Produit());
    const bool ancien = enAttente || CompareArbres(Ancien(), apresArret).isEmpty();
    const bool nouveau = CompareArbres(Nouveau(), apresArret).isEmpty();
    EXPECT_TRUE(ancien || nouveau) << "mixed or missing product:\n"
                                   << CompareArbres(Ancien(), apresArret).toStdString();
    if (enAttente)
    {
        EXPECT_STREQ(cas.nom, "SansEchangeCopieVersProduit") << "only the two renames leave that gap";
    }

    const QString seconde = Lance(0, {}, false, &tue);
    EXPECT_FALSE(tue);
    if (ancien)
    {
        EXPECT_TRUE(seconde.contains("statut=0\n")) << seconde.toStdString();
    }
    else
    {
        // Already updated: the package no longer matches the installed files.
        EXPECT_TRUE(seconde.contains("statut=7\n") && seconde.contains("ne correspond pas"))
            << seconde.toStdString();
    }
    EXPECT_EQ(CompareArbres(Nouveau(), LisArbre(Produit())).toStdString(), "");
    EXPECT_FALSE(QFileInfo::exists(Parent() + "/Scribane9.MiseAJour_CopieDeSecurite"));
    if (ancien)
    {
        EXPECT_FALSE(QFileInfo::exists(Parent() + "/Scribane9.MiseAJour_Temporaire"));
    }
}

const CasInterruption kCas[] = {
    {"EchangeDesDossiers", 1, {}, false},
    {"AncienProduitVersCopieDeSecurite", 2, {}, false},
    // Without the exchange: between the product's move to the backup and the copy's move in.
    {"SansEchangeProduitVersCopieDeSecurite", 1, {"sans-echange"}, false},
    {"SansEchangeCopieVersProduit", 2, {"sans-echange"}, false},
    {"PendantLaCopieDeTravail", 0, {}, true},
    {"AuPremierFichier", 0, {"fichier", "1"}, false},
    {"AuTroisiemeFichier", 0, {"fichier", "3"}, false},
};

INSTANTIATE_TEST_SUITE_P(Application, Interruption, testing::ValuesIn(kCas),
                         [](testing::TestParamInfo<CasInterruption> const& info)
                         { return std::string(info.param.nom); });

} // namespace
