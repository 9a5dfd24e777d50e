// Desktop menu installation, run by a driver in a private mount namespace where
// "/usr/share/applications" (and "/etc/xdg" when the configuration folder falls back to it) are
// temporary folders, in an empty environment whose PATH holds only fake commands and "which".

#include "tests/commun/EspaceDeMontage.h"
#include "tests/commun/OutilsTests.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace
{
const QString kBinaire = QStringLiteral("Velbor-Scribane8-Binaire.desktop");
const QString kDocumentation = QStringLiteral("Velbor-Scribane8-Documentation.desktop");
const QString kMenu = QStringLiteral("Velbor-Scribane8.menu");
const QString kMenuHD = QStringLiteral("Velbor-ScribaneHD.menu");
const QString kRm = QStringLiteral("rm");
const QString kIcones = QStringLiteral("xdg-icon-resource");
const QString kMenus = QStringLiteral("xdg-desktop-menu");
const QString kEntrees = QStringLiteral("/usr/share/applications");
const QString kConfigurationParDefaut = QStringLiteral("/etc/xdg");
// Folders that the command look-up adds to PATH: a command missing from the fakes must be missing
// there too.
const char* const kDossiersAjoutes[] = {"/sbin", "/usr/sbin", "/usr/lib64/kde4/libexec",
                                        "/usr/lib/kde4/libexec"};
// A launcher already installed, longer than any new one: a rewrite must not leave its tail.
const QByteArray kAncienneEntree = "[Desktop Entry]\nName=ancienne\n" + QByteArray(3000, '#') + "\n";

// XDG_CONFIG_DIRS: two folders, set but empty, an empty first folder before a second one, or unset.
enum class Configuration
{
    kDeuxDossiers,
    kVide,
    kPremierVide,
    kAbsente
};
// One-folder form, or the two-folder form with the templates in another folder than the product.
enum class Forme
{
    kUnDossier,
    kDeuxDossiers
};
// Both templates, or the program template missing and the documentation template empty.
enum class Modeles
{
    kComplets,
    kManquantEtVide
};
// What an entry is afterwards. kRemplie and kAncienne entries are installed beforehand.
enum class Entree
{
    kRemplie,
    kAncienne,
    kAbsente
};

struct Cas
{
    const char* nom;
    Configuration configuration;
    Forme forme;
    bool barreFinale;
    QStringList commandes;    // the fakes on PATH
    QStringList anciensMenus; // merged-menu files there beforehand
    Modeles modeles;
    bool resultat;
    QStringList ordre; // the fakes run, in order
    Entree binaire;
    Entree documentation;
};

void PrintTo(const Cas& cas, std::ostream* flux)
{
    *flux << cas.nom;
}

const QStringList kToutes{kRm, kIcones, kMenus};
const QStringList kTroisIcones{kIcones, kIcones, kIcones};

const Cas kCas[] = {
    {"Complet",
     Configuration::kDeuxDossiers,
     Forme::kUnDossier,
     false,
     kToutes,
     {kMenu, kMenuHD},
     Modeles::kComplets,
     true,
     QStringList{kRm, kRm} + kTroisIcones + QStringList{kMenus},
     Entree::kRemplie,
     Entree::kRemplie},
    {"BarreFinale",
     Configuration::kDeuxDossiers,
     Forme::kUnDossier,
     true,
     kToutes,
     {kMenu, kMenuHD},
     Modeles::kComplets,
     true,
     QStringList{kRm, kRm} + kTroisIcones + QStringList{kMenus},
     Entree::kRemplie,
     Entree::kRemplie},
    {"ConfigurationVideDeuxDossiers",
     Configuration::kVide,
     Forme::kDeuxDossiers,
     true,
     kToutes,
     {kMenuHD},
     Modeles::kComplets,
     true,
     QStringList{kRm} + kTroisIcones + QStringList{kMenus},
     Entree::kRemplie,
     Entree::kRemplie},
    {"ConfigurationAbsenteSansXdgDesktopMenu",
     Configuration::kAbsente,
     Forme::kUnDossier,
     false,
     {kRm, kIcones},
     {},
     Modeles::kComplets,
     true,
     kTroisIcones,
     Entree::kRemplie,
     Entree::kRemplie},
    {"SansRm",
     Configuration::kDeuxDossiers,
     Forme::kUnDossier,
     false,
     {kIcones, kMenus},
     {},
     Modeles::kComplets,
     false,
     {},
     Entree::kAncienne,
     Entree::kAncienne},
    {"SansXdgIconResource",
     Configuration::kDeuxDossiers,
     Forme::kDeuxDossiers,
     false,
     {kRm, kMenus},
     {kMenu, kMenuHD},
     Modeles::kComplets,
     false,
     {kRm, kRm},
     Entree::kRemplie,
     Entree::kRemplie},
    {"ModeleManquantOuVide",
     Configuration::kPremierVide,
     Forme::kUnDossier,
     false,
     kToutes,
     {kMenu},
     Modeles::kManquantEtVide,
     true,
     QStringList{kRm} + kTroisIcones + QStringList{kMenus},
     Entree::kAncienne,
     Entree::kAbsente},
};

QByteArray Fixture(const QString& chemin)
{
    return LisFichier(QStringLiteral(RAVAUDEUR_DOSSIER_TESTS "/menus/fixtures/") + chemin);
}

// Binds `source` over `cible`. A target folder missing on this machine is first made inside the
// namespace, on an overlay of its parent, so that the real one is never created.
void AjouteMontage(std::vector<Montage>& montages, QTemporaryDir& racine, const QString& source,
                   const QString& cible)
{
    const QFileInfo infos(cible);
    if (!infos.isDir())
    {
        const QString parent = racine.filePath(QStringLiteral("sur-") + infos.fileName());
        QDir().mkpath(parent + QLatin1Char('/') + infos.fileName());
        montages.push_back({Montage::kSuperposition, parent, infos.absolutePath()});
    }
    montages.push_back({Montage::kLien, source, cible});
}

bool CommandeHorsDesFactices(const QString& nom)
{
    for (const char* dossier : kDossiersAjoutes)
    {
        if (QFileInfo(QLatin1String(dossier) + QLatin1Char('/') + nom).isExecutable())
            return true;
    }
    return false;
}

class InstalleMenus : public ::testing::TestWithParam<Cas>
{
};

TEST_P(InstalleMenus, EntreesMenusEtIcones)
{
    const Cas& cas = GetParam();
    for (const QString& commande : kToutes)
    {
        if (!cas.commandes.contains(commande) && CommandeHorsDesFactices(commande))
            GTEST_SKIP() << commande.toStdString() << " is installed in a folder the look-up adds";
    }

    QTemporaryDir racine;
    ASSERT_TRUE(racine.isValid());
    // Names with a space, "%1" and "%2": they must reach the entries and the commands unchanged.
    const QString produit = racine.filePath(QStringLiteral("opt/Velbor/Scribane9 %2"));
    const QString dossierModeles =
        cas.forme == Forme::kDeuxDossiers ? racine.filePath(QStringLiteral("modeles %1")) : produit;
    const QString dossierMenu = produit + QStringLiteral("/Donnees/Menu");
    const QString modeles = dossierModeles + QStringLiteral("/Donnees/Menu");
    QDir().mkpath(dossierMenu);
    if (cas.modeles == Modeles::kComplets)
    {
        EcrisFichier(modeles + QLatin1Char('/') + kBinaire, Fixture(QStringLiteral("modeles/") + kBinaire));
        EcrisFichier(modeles + QLatin1Char('/') + kDocumentation,
                     Fixture(QStringLiteral("modeles/") + kDocumentation));
    }
    else
    {
        EcrisFichier(modeles + QLatin1Char('/') + kDocumentation, QByteArray());
    }
    if (cas.forme == Forme::kDeuxDossiers)
    {
        // Templates of the product folder itself, which the two-folder form must not read.
        EcrisFichier(dossierMenu + QLatin1Char('/') + kBinaire, "[Desktop Entry]\nName=leurre %1\n");
        EcrisFichier(dossierMenu + QLatin1Char('/') + kDocumentation, "[Desktop Entry]\nName=leurre %1 %2\n");
    }

    std::vector<Montage> montages;
    const QString entrees = racine.filePath(QStringLiteral("applications"));
    QDir().mkpath(entrees);
    AjouteMontage(montages, racine, entrees, kEntrees);
    if (cas.binaire != Entree::kAbsente)
        EcrisFichier(entrees + QLatin1Char('/') + kBinaire, kAncienneEntree);
    if (cas.documentation != Entree::kAbsente)
        EcrisFichier(entrees + QLatin1Char('/') + kDocumentation, kAncienneEntree);

    // The configuration folder as the program sees it, and as the test reaches it.
    QString configuration = racine.filePath(QStringLiteral("xdg-a"));
    QString configurationIci = configuration;
    const QString secondeConfiguration = racine.filePath(QStringLiteral("xdg-b"));
    QDir().mkpath(secondeConfiguration);
    QStringList variables{QStringLiteral("PATH=")};
    if (cas.configuration == Configuration::kDeuxDossiers)
    {
        variables << QStringLiteral("XDG_CONFIG_DIRS=") + configuration + QLatin1Char(':') +
                         secondeConfiguration;
    }
    else
    {
        configuration = kConfigurationParDefaut;
        configurationIci = racine.filePath(QStringLiteral("etc-xdg"));
        AjouteMontage(montages, racine, configurationIci, configuration);
        if (cas.configuration == Configuration::kVide)
            variables << QStringLiteral("XDG_CONFIG_DIRS=");
        else if (cas.configuration == Configuration::kPremierVide)
            variables << QStringLiteral("XDG_CONFIG_DIRS=:") + secondeConfiguration;
    }
    QDir().mkpath(configurationIci);
    for (const QString& menu : cas.anciensMenus)
        EcrisFichier(configurationIci + QStringLiteral("/menus/applications-merged/") + menu, "<Menu/>\n");

    CommandesFactices faux;
    for (const QString& commande : cas.commandes)
        faux.Ajoute(commande, false);
    for (const QString& outil : {QStringLiteral("which"), QStringLiteral("env")})
        ASSERT_TRUE(
            QFile::link(QStandardPaths::findExecutable(outil), faux.Dossier() + QLatin1Char('/') + outil));
    variables[0] += faux.Dossier();

    const QString barre = cas.barreFinale ? QStringLiteral("/") : QString();
    QStringList arguments = QStringList{QStringLiteral("-i")} + variables +
                            QStringList{QStringLiteral(PILOTE_PRODUIT_MENUS), produit + barre};
    if (cas.forme == Forme::kDeuxDossiers)
        arguments << dossierModeles + barre;
    const ResultatEspace resultat = LanceDansUnEspaceDeMontage(
        montages, QStandardPaths::findExecutable(QStringLiteral("env")), arguments);
    if (!resultat.lance)
        GTEST_SKIP() << resultat.raison.toStdString();
    ASSERT_TRUE(resultat.raison.isEmpty()) << resultat.raison.toStdString();

    EXPECT_EQ(resultat.code, 0) << resultat.erreurs.toStdString();
    EXPECT_EQ(resultat.sortie.toStdString(), cas.resultat ? "resultat=vrai\n" : "resultat=faux\n");
    EXPECT_EQ(resultat.erreurs.toStdString(), cas.resultat ? "" : "Erreur 403\n");
    EXPECT_EQ(faux.Ordre(), cas.ordre);

    QStringList argumentsRm;
    if (cas.ordre.contains(kRm))
    {
        for (const QString& menu : cas.anciensMenus)
            argumentsRm << QStringLiteral("-f") << QStringLiteral("--")
                        << configuration + QStringLiteral("/menus/applications-merged/") + menu;
    }
    EXPECT_EQ(faux.Arguments(kRm), argumentsRm);
    QStringList argumentsIcones;
    if (cas.ordre.contains(kIcones))
    {
        for (const char* taille : {"16", "32", "128"})
            argumentsIcones << QStringLiteral("install") << QStringLiteral("--size") << QLatin1String(taille)
                            << dossierMenu + QStringLiteral("/fiole_") + QLatin1String(taille) +
                                   QStringLiteral(".png")
                            << QStringLiteral("Velbor-Scribane8");
    }
    EXPECT_EQ(faux.Arguments(kIcones), argumentsIcones);
    EXPECT_EQ(faux.Arguments(kMenus),
              cas.ordre.contains(kMenus) ? QStringList{QStringLiteral("forceupdate")} : QStringList());

    // The merged-menus folder is made even when nothing else happens; only the first configuration
    // folder is used.
    EXPECT_TRUE(QFileInfo(configurationIci + QStringLiteral("/menus/applications-merged")).isDir());
    EXPECT_FALSE(QFileInfo::exists(secondeConfiguration + QStringLiteral("/menus")));

    QStringList installees;
    for (const auto& entree :
         {std::make_pair(kBinaire, cas.binaire), std::make_pair(kDocumentation, cas.documentation)})
    {
        SCOPED_TRACE(entree.first.toStdString());
        QFile fichier(entrees + QLatin1Char('/') + entree.first);
        if (entree.second == Entree::kAbsente)
        {
            EXPECT_FALSE(fichier.exists());
            continue;
        }
        installees << entree.first;
        ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
        QByteArray attendu = kAncienneEntree;
        if (entree.second == Entree::kRemplie)
        {
            attendu = QString::fromUtf8(Fixture(QStringLiteral("attendus/") + entree.first))
                          .replace(QStringLiteral("@SCRIBANE@"), produit)
                          .replace(QStringLiteral("@MENU@"), dossierMenu)
                          .toUtf8();
        }
        EXPECT_EQ(fichier.readAll().toStdString(), attendu.toStdString());
    }
    // Nothing else is written there.
    installees.sort();
    EXPECT_EQ(QDir(entrees).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
              installees);
}

INSTANTIATE_TEST_SUITE_P(Cas, InstalleMenus, ::testing::ValuesIn(kCas),
                         [](const ::testing::TestParamInfo<Cas>& info)
                         { return std::string(info.param.nom); });
} // namespace
