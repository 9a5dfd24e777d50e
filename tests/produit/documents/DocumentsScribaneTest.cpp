// The product's documents, paths, style sheets and recorded values. Every case runs the documents
// driver in a process of its own: the interface language, the browser look-up and the dictionary
// path are set once per process.

#include "tests/commun/EspaceDeMontage.h"
#include "tests/commun/OutilsTests.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

namespace
{
using Sorties = std::map<QString, QString>;

Sorties Lis(const QByteArray& sortie)
{
    Sorties valeurs;
    for (const QByteArray& ligne : sortie.split('\n'))
    {
        const int egal = ligne.indexOf('=');
        if (egal > 0)
            valeurs[QString::fromUtf8(ligne.left(egal))] = QString::fromUtf8(ligne.mid(egal + 1));
    }
    return valeurs;
}

// A fixture installation ("%T/Produit" with both program folders) named by the user settings file
// of a home folder in the tree; "%T" in the texts below stands for the tree's path.
class Installation
{
public:
    explicit Installation(bool avecProgrammes = true)
        : racine_(QFileInfo(dossier_.path()).canonicalFilePath())
    {
        if (avecProgrammes)
        {
            QDir().mkpath(Chemin("%T/Produit/Application/Bin64"));
            QDir().mkpath(Chemin("%T/Produit/Application/Bin32"));
        }
        QDir().mkpath(Maison());
        EcrisFichier(Reglages(), "[Installation]\nDossierScribane=" + Chemin("%T/Produit").toUtf8() + "\n");
    }

    QString Chemin(const QString& texte) const
    {
        return QString(texte).replace(QLatin1String("%T"), racine_);
    }
    QString Maison() const { return Chemin("%T/maison"); }
    QString Reglages() const { return Maison() + "/.scribane/9.0/scribane.conf"; }

    QProcessEnvironment Environnement(const char* langue) const
    {
        QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
        environnement.insert("HOME", Maison());
        environnement.insert("LANG", langue);
        environnement.insert("LC_ALL", "C.UTF-8");
        environnement.remove("KDE_FULL_SESSION");
        environnement.insert("QT_QPA_PLATFORM", "offscreen");
        return environnement;
    }

private:
    QTemporaryDir dossier_;
    QString racine_;
};

Sorties Lance(const QStringList& arguments, const QProcessEnvironment& environnement)
{
    QProcess pilote;
    pilote.setProcessEnvironment(environnement);
    pilote.start(PILOTE_PRODUIT_DOCUMENTS, arguments);
    EXPECT_TRUE(pilote.waitForFinished(30000));
    EXPECT_EQ(pilote.exitCode(), 0) << pilote.readAllStandardError().constData();
    return Lis(pilote.readAllStandardOutput());
}

struct CasChemins
{
    const char* nom;
    const char* langue;
    bool avecProgrammes;
    std::vector<std::pair<const char*, const char*>> attendus;
};

// A failing row shows as its name, not as raw bytes.
void PrintTo(const CasChemins& c, std::ostream* os)
{
    *os << c.nom;
}

std::string NomDuCas(const testing::TestParamInfo<CasChemins>& info)
{
    return info.param.nom;
}

class CheminsDocuments : public testing::TestWithParam<CasChemins>
{
};

TEST_P(CheminsDocuments, DonnentLesPlacesDeLInstallation)
{
    const CasChemins& cas = GetParam();
    const Installation installation(cas.avecProgrammes);
    const Sorties sorties = Lance({"chemins"}, installation.Environnement(cas.langue));
    for (const auto& attendu : cas.attendus)
    {
        SCOPED_TRACE(attendu.first);
        const auto trouve = sorties.find(QString::fromLatin1(attendu.first));
        ASSERT_NE(trouve, sorties.end());
        EXPECT_EQ(trouve->second.toStdString(),
                  installation.Chemin(QString::fromUtf8(attendu.second)).toStdString());
    }
}

const std::vector<std::pair<const char*, const char*>> kPlacesCommunes = {
    {"base", "%T/Produit"},
    {"texteurs", "%T/Produit/Connect"},
    {"configuration", "%T/Produit/Application/Config"},
    {"dictionnaires", "%T/Produit/Ling"},
    {"affichageDictionnaires", "%T/Produit/Ling/AffichageDictionnaires"},
    {"cheminAffichageDictionnaires", "%T/Produit/Ling/AffichageDictionnaires"},
    {"panneauxDetails", "%T/Produit/Ling"},
    {"mentionsLegales", "%T/Produit/Documents/Legal.html"},
    // The word size of the running system: this machine is 64-bit, whatever the build.
    {"moduleTex", "%T/Produit/Application/Bin64/FiltrerTeX.bin"},
};

std::vector<std::pair<const char*, const char*>>
Avec(std::vector<std::pair<const char*, const char*>> propres)
{
    propres.insert(propres.end(), kPlacesCommunes.begin(), kPlacesCommunes.end());
    return propres;
}

INSTANTIATE_TEST_SUITE_P(
    , CheminsDocuments,
    testing::Values(CasChemins{"InterfaceFrancaise", "fr_CA.UTF-8", true,
                               Avec({{"documentation", "%T/Produit/Documents/Documentation-fr/"},
                                     {"document0fr", "%T/Produit/Documents/Lisez-moi.html"},
                                     {"document0frType", "0"},
                                     // The name follows the request, the folder the interface.
                                     {"document0en", "%T/Produit/Documents/Read Me.html"},
                                     {"document1fr", "%T/Produit/Documents/Documentation-fr/Quillarde.pdf"},
                                     {"document1frType", "1"},
                                     {"document1en", "%T/Produit/Documents/Documentation-fr/User guide.pdf"},
                                     {"document2fr", "%T/Produit/Documents/Documentation-fr/Raccourcis.html"},
                                     {"document2en", "%T/Produit/Documents/Documentation-fr/Shortcuts.html"},
                                     {"document2enType", "0"},
                                     // Another kind: no path, the type left as it was.
                                     {"document3fr", ""},
                                     {"document3frType", "-1"}})},
                    CasChemins{
                        "InterfaceAnglaise", "en_US.UTF-8", true,
                        Avec({{"documentation", "%T/Produit/Documents/Documentation-en/"},
                              {"document0en", "%T/Produit/Documents/Read Me.html"},
                              {"document1en", "%T/Produit/Documents/Documentation-en/User guide.pdf"},
                              {"document1fr", "%T/Produit/Documents/Documentation-en/Quillarde.pdf"}})},
                    // No program folder: the places degenerate to bare, relative names.
                    CasChemins{"SansDossierDeProgrammes",
                               "fr_CA.UTF-8",
                               false,
                               {{"base", ""},
                                {"texteurs", "Connect"},
                                {"configuration", "Config"},
                                {"dictionnaires", "Ling"},
                                {"affichageDictionnaires", "Ling/AffichageDictionnaires"},
                                {"cheminAffichageDictionnaires", "Ling/AffichageDictionnaires"},
                                {"moduleTex", "FiltrerTeX.bin"},
                                {"documentation", "Documents/Documentation-fr/"},
                                {"mentionsLegales", "Documents/Legal.html"},
                                {"document1fr", "Documents/Documentation-fr/Quillarde.pdf"}}}),
    NomDuCas);

// Fake openers first on PATH; besides them only "which" and "env" (the fakes log their
// environment), so that no real opener of the machine can run.
class Ouvreurs
{
public:
    explicit Ouvreurs(const QStringList& noms)
    {
        for (const QString& nom : noms)
            fausses_.Ajoute(nom, false);
        for (const char* outil : {"which", "env"})
            QFile::link(QStandardPaths::findExecutable(QString::fromLatin1(outil)),
                        outils_.filePath(QString::fromLatin1(outil)));
    }

    QProcessEnvironment Environnement(const Installation& installation) const
    {
        QProcessEnvironment environnement = installation.Environnement("fr_CA.UTF-8");
        environnement.insert("PATH", fausses_.Dossier() + ":" + outils_.path());
        return environnement;
    }

    const CommandesFactices& Fausses() const { return fausses_; }

private:
    CommandesFactices fausses_;
    QTemporaryDir outils_;
};

struct CasOuverture
{
    const char* nom;
    QStringList fausses;  // the fake commands on PATH
    const char* document; // under %T
    int type;
    const char* ouvreur;  // the fake that must run, or nullptr: none
    const char* argument; // its one argument, under %T
};

void PrintTo(const CasOuverture& c, std::ostream* os)
{
    *os << c.nom;
}

std::string NomDuCasOuverture(const testing::TestParamInfo<CasOuverture>& info)
{
    return info.param.nom;
}

class OuvertureDocuments : public testing::TestWithParam<CasOuverture>
{
};

TEST_P(OuvertureDocuments, LanceSeulementLOuvreurAttendu)
{
    const CasOuverture& cas = GetParam();
    const Installation installation;
    const Ouvreurs ouvreurs(cas.fausses);
    const QString document = installation.Chemin(QString::fromUtf8(cas.document));
    Lance({"ouvre", document, QString::number(cas.type)}, ouvreurs.Environnement(installation));
    if (cas.ouvreur)
    {
        ASSERT_TRUE(ouvreurs.Fausses().AttendsArguments(cas.ouvreur, 1));
        EXPECT_EQ(ouvreurs.Fausses().Arguments(cas.ouvreur),
                  QStringList{installation.Chemin(QString::fromUtf8(cas.argument))});
        EXPECT_EQ(ouvreurs.Fausses().Ordre(), QStringList{cas.ouvreur});
    }
    else
        EXPECT_TRUE(ouvreurs.Fausses().Ordre().isEmpty());
}

const QStringList kTous = {"xdg-open", "firefox", "evince"};

INSTANTIATE_TEST_SUITE_P(
    , OuvertureDocuments,
    testing::Values(
        // The desktop's opener gets the path itself, whatever the type.
        CasOuverture{"OuvreurDuBureauHtml", kTous, "%T/Produit/Documents/Lisez-moi été.html", 0, "xdg-open",
                     "%T/Produit/Documents/Lisez-moi été.html"},
        CasOuverture{"OuvreurDuBureauPdf", kTous, "%T/Produit/Documents/Quillarde.pdf", 1, "xdg-open",
                     "%T/Produit/Documents/Quillarde.pdf"},
        // Without it, the browser gets a file URL encoded once: spaces as %20, accents as their
        // UTF-8 bytes.
        CasOuverture{"FureteurUrlEncodeeUneFois",
                     {"firefox", "evince"},
                     "%T/Produit/Read Me été.html",
                     0,
                     "firefox",
                     "file://%T/Produit/Read%20Me%20%C3%A9t%C3%A9.html"},
        CasOuverture{"LecteurPdf",
                     {"firefox", "evince"},
                     "%T/Produit/User guide.pdf",
                     1,
                     "evince",
                     "%T/Produit/User guide.pdf"},
        CasOuverture{"SansLecteurPdf", {"firefox"}, "%T/Produit/User guide.pdf", 1, nullptr, nullptr},
        CasOuverture{"TypeInconnu", {"firefox", "evince"}, "%T/Produit/User guide.pdf", 7, nullptr, nullptr}),
    NomDuCasOuverture);

// A relative path beginning with "-" reaches the opener as an absolute path, never as an option.
TEST(OuvertureDocumentTiret, CheminCommencantParUnTiretDevientAbsolu)
{
    const Installation installation;
    const Ouvreurs ouvreurs({"xdg-open"});
    QProcess pilote;
    pilote.setProcessEnvironment(ouvreurs.Environnement(installation));
    pilote.setWorkingDirectory(installation.Chemin("%T/Produit"));
    pilote.start(PILOTE_PRODUIT_DOCUMENTS, {"ouvre", "--version.html", "0"});
    ASSERT_TRUE(pilote.waitForFinished(30000));
    ASSERT_TRUE(ouvreurs.Fausses().AttendsArguments("xdg-open", 1));
    EXPECT_EQ(ouvreurs.Fausses().Arguments("xdg-open"),
              QStringList{installation.Chemin("%T/Produit/--version.html")});
}

TEST(FeuillesDeStyle, AssembleesDansLOrdreAvecLesCouleursDuBouton)
{
    const Installation installation;
    const Sorties sorties = Lance({"styles"}, installation.Environnement("fr_CA.UTF-8"));
    const auto feuille = [&](int valeur)
    {
        const auto trouve = sorties.find(QStringLiteral("feuille%1").arg(valeur));
        return trouve == sorties.end() ? std::string("(absente)")
                                       : QByteArray::fromBase64(trouve->second.toLatin1()).toStdString();
    };
    // The button colour (100, 200, 0): 50 % and 10 % paler, itself, 5, 25 and 60 % darker. "%12" is
    // no placeholder of these six and "50%" no placeholder at all.
    EXPECT_EQ(feuille(10),
              "QWidget { margin: 2px; }\n"
              "QPushButton { background: #b1e37f; border: 1px solid #73cd19; color: #64c800; }\n"
              "QPushButton:pressed { background: #5fbe00; border-color: #4b9600; outline: #285000; "
              "width: 50%; }\n"
              "QLabel { x: %12; }\n");
    EXPECT_EQ(feuille(0), "QDialog#Correcteur { }\n");
    EXPECT_EQ(feuille(17), "QFrame#APropos { }\n");
    // A sheet whose file the resources lack, the value that names none, and values outside.
    for (int valeur : {1, 13, 18, -1})
    {
        SCOPED_TRACE(valeur);
        EXPECT_EQ(feuille(valeur), "");
    }
}

TEST(NombreDeJours, JusquAUneDate)
{
    const Installation installation;
    const QDate aujourdhui = QDate::currentDate();
    const struct
    {
        QDate date;
        const char* attendu;
    } cas[] = {{aujourdhui, "0"},
               {aujourdhui.addDays(1), "1"},
               {aujourdhui.addDays(400), "400"},
               {aujourdhui.addDays(-1), "-1"},
               {QDate(1999, 1, 1), "-1"}};
    for (const auto& c : cas)
    {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        const Sorties sorties = Lance({"jours", QString::number(c.date.year()),
                                       QString::number(c.date.month()), QString::number(c.date.day())},
                                      installation.Environnement("fr_CA.UTF-8"));
        if (QDate::currentDate() != aujourdhui)
            GTEST_SKIP() << "the day changed during the test";
        EXPECT_EQ(sorties.at("jours"), c.attendu);
    }
    // An invalid date counts no days.
    EXPECT_EQ(Lance({"jours", "2021", "2", "30"}, installation.Environnement("fr_CA.UTF-8")).at("jours"),
              "0");
}

TEST(ValeursEnregistrees, DansLeFichierDeReglagesDeLUtilisateur)
{
    const Installation installation;
    Lance({"enregistre", "42", "-3"}, installation.Environnement("fr_CA.UTF-8"));
    QSettings reglages(installation.Reglages(), QSettings::NativeFormat);
    EXPECT_EQ(reglages.value("Installation/DerniereErreur").toInt(), 42);
    EXPECT_EQ(reglages.value("Installation/EtatDernierLanceOutil").toInt(), -3);
    // The other values of the file stay.
    EXPECT_EQ(reglages.value("Installation/DossierScribane").toString(), installation.Chemin("%T/Produit"));
}

// The system settings file is read through a private mount namespace whose "/etc" carries the
// case's file.
TEST(DossierPanorel, NommeParLeFichierDeReglagesDuSysteme)
{
    const Installation installation;
    QDir().mkpath(installation.Chemin("%T/Panorel"));
    const struct
    {
        const char* nom;
        QByteArray fichier; // nothing: no file
        const char* attendu;
    } cas[] = {
        {"an existing folder", "[QZV]\nRepertoire=" + installation.Chemin("%T/Panorel").toUtf8() + "\n",
         "%T/Panorel"},
        {"a missing folder", "[QZV]\nRepertoire=" + installation.Chemin("%T/Absent").toUtf8() + "\n", ""},
        {"no key", "[QZV]\nAutre=1\n", ""},
        {"no file", QByteArray(), ""},
    };
    for (const auto& c : cas)
    {
        SCOPED_TRACE(c.nom);
        QTemporaryDir etc;
        if (!c.fichier.isNull())
            EcrisFichier(etc.filePath("scribane.conf"), c.fichier);
        // "/etc" keeps its own files (the loader needs them): the row without a file counts only
        // where the machine has none.
        if (c.fichier.isNull() && QFileInfo::exists("/etc/scribane.conf"))
            continue;
        const std::vector<Montage> montages{{Montage::kSuperposition, etc.path(), QStringLiteral("/etc")}};
        const ResultatEspace resultat = LanceDansUnEspaceDeMontage(
            montages, PILOTE_PRODUIT_DOCUMENTS, {"panorel"}, installation.Environnement("fr_CA.UTF-8"));
        if (!resultat.lance)
            GTEST_SKIP() << resultat.raison.toStdString();
        ASSERT_EQ(resultat.code, 0) << resultat.erreurs.constData();
        EXPECT_EQ(Lis(resultat.sortie)["panorel"], installation.Chemin(QString::fromUtf8(c.attendu)));
    }
}
} // namespace
