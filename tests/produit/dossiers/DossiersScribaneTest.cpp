// Where the product's folders are found. Every run is a copy of the folders driver, placed and
// named like the program of the case, in a private mount namespace where "/etc" carries the case's
// "scribane.conf" and "/opt" and "/usr/local/bin" are test folders.

#include "tests/commun/EspaceDeMontage.h"
#include "tests/commun/OutilsTests.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

namespace
{
using Sorties = std::map<QString, QString>;

// A folder tree under a temporary folder; "%T" in the texts below stands for its path.
class Arbre
{
public:
    // The canonical path has no symbolic link left in it, so the expected texts built from it name
    // the folders by their real place.
    Arbre() : racine_(QFileInfo(dossier_.path()).canonicalFilePath()) {}

    QString Chemin(const QString& texte) const
    {
        // The replacement works on a copy, as QString::replace changes its object. A text without
        // "%T" comes back unchanged, which the rows expecting kDefaut, "../cible" or an empty
        // value depend on.
        return QString(texte).replace(QLatin1String("%T"), racine_);
    }
    QString Maison() const { return Chemin("%T/maison"); }

    void Dossier(const QString& relatif) const { QDir().mkpath(Chemin("%T/" + relatif)); }

    // The driver copied as `relatif`.
    QString Programme(const QString& relatif) const
    {
        // The parent folder has to be made first because QFile::copy creates none: "Outils", for
        // one, is in no test's list of folders. The owner's execute right is then set explicitly,
        // so that the copy can be run whatever rights came with it.
        const QString chemin = Chemin("%T/" + relatif);
        QDir().mkpath(QFileInfo(chemin).absolutePath());
        QFile::copy(PILOTE_PRODUIT_DOSSIERS, chemin);
        QFile::setPermissions(chemin, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return chemin;
    }

private:
    // Must stay declared before racine_, whose initializer reads its path. The folder and
    // everything in it go when the Arbre is destroyed, so the tree has to outlive the run.
    QTemporaryDir dossier_;
    QString racine_;
};

Sorties Lis(const QByteArray& sortie)
{
    Sorties valeurs;
    for (const QByteArray& ligne : sortie.split('\n'))
    {
        // Only the first "=" separates, so a value may contain others. A line without one, or
        // starting with one, is dropped; "base=" is kept with an empty value, which is how a row
        // can tell an empty answer from one that was not printed.
        const int egal = ligne.indexOf('=');
        if (egal > 0)
            valeurs[QString::fromUtf8(ligne.left(egal))] = QString::fromUtf8(ligne.mid(egal + 1));
    }
    return valeurs;
}

// Runs `programme` with HOME in the tree; `etc` is laid over "/etc", `bin` replaces
// "/usr/local/bin" when given, and "/opt" is always an empty folder (no default installation).
// Sets `saute` when the namespace cannot be made here.
Sorties Lance(const Arbre& arbre, const QString& programme, const QString& etc, const QString& bin,
              const QStringList& arguments, QString* saute)
{
    // Lives until the function returns, after the program has ended, so the folder mounted on
    // "/opt" exists during the whole run.
    QTemporaryDir opt;
    std::vector<Montage> montages{{Montage::kSuperposition, etc, QStringLiteral("/etc")},
                                  {Montage::kLien, opt.path(), QStringLiteral("/opt")}};
    // With an empty `bin`, the machine's own "/usr/local/bin" stays visible; the installation
    // cases run that way.
    if (!bin.isEmpty())
        montages.push_back({Montage::kLien, bin, QStringLiteral("/usr/local/bin")});
    QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
    environnement.insert("HOME", arbre.Maison());
    const ResultatEspace resultat = LanceDansUnEspaceDeMontage(montages, programme, arguments, environnement);
    // `saute` is written only here, so the caller must pass it in empty and test it before reading
    // the result: the empty map returned would make every look-up fail.
    if (!resultat.lance)
    {
        *saute = resultat.raison;
        return Sorties();
    }
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot be
    // used in a function that returns one. The lines printed are still parsed after a bad exit
    // code.
    EXPECT_EQ(resultat.code, 0) << resultat.raison.toStdString() << resultat.erreurs.constData();
    return Lis(resultat.sortie);
}

// One row describes the places the installation folder can be read from, and the answers expected
// when they are combined.
struct CasInstallation
{
    const char* description;
    const char* programme; // where the driver runs from, under %T
    const char* voisin;    // an entry made beside it, or nullptr
    const char*
        utilisateur;     // the user file's installation folder; "<dossier>": a folder in place of the file
    const char* systeme; // the system file's installation folder, or nullptr for a file without it
    // Names as the driver prints them, with values under %T. Only the names listed are compared;
    // other lines of the output are ignored.
    std::vector<std::pair<const char*, const char*>> attendus;
};

// A failing row shows as its name, not as raw bytes.
void PrintTo(const CasInstallation& c, std::ostream* os)
{
    *os << c.description;
}

// Holds no "%T", so it is compared literally. "/opt" is empty during the run: this answer is
// expected although the folder does not exist there.
const char kDefaut[] = "/opt/Velbor/Scribane9";

// The rows go from the strongest source to the weakest: the program's own place, the user file,
// the system file, the default. In the first, "Scribane9-essai" runs from
// Produit/Application/Bin64, and two levels above that folder is %T/Produit; it wins although the
// user and system files both name existing folders.
const CasInstallation kCasInstallation[] = {
    {"the product executable, whatever follows its name, gives the folder two levels up",
     "Produit/Application/Bin64/Scribane9-essai",
     nullptr,
     "%T/Utilisateur",
     "%T/Systeme",
     {{"installation", "%T/Produit"},
      {"programmes64", "%T/Produit/Application/Bin64"},
      {"programmes32", "%T/Produit/Application/Bin32"},
      {"executable64", "%T/Produit/Application/Bin64/Scribane9"},
      {"base", "%T/Produit"},
      {"texteurs", "%T/Produit/Connect/"},
      {"extensions0", "%T/maison/.scribane/9.0/Extensions"},
      {"extensions1", "%T/Produit/Application/Bin64/Extensions"},
      {"affichage", "%T/Produit/Application/Bin64/AffichageDictionnaires"}}},
    {"the name is compared case-sensitively",
     "Produit/Application/Bin64/scribane9",
     nullptr,
     "%T/Utilisateur",
     nullptr,
     {{"installation", "%T/Utilisateur"}}},
    {"only the name up to its first dot counts",
     "Produit/Application/Bin64/essai.Scribane9",
     nullptr,
     "%T/Utilisateur",
     nullptr,
     {{"installation", "%T/Utilisateur"}}},
    {"the configuration program beside the product executable gives the application folder",
     "Config/Application/Bin64/Tisserand",
     "Scribane9",
     "%T/Utilisateur",
     nullptr,
     {{"installation", "%T/Config/Application"},
      {"programmes64", "%T/Config/Application/Bin64"},
      {"base", "%T/Config"}}},
    {"the configuration program alone falls back on the user file",
     "Config/Application/Bin64/Tisserand",
     nullptr,
     "%T/Utilisateur",
     nullptr,
     {{"installation", "%T/Utilisateur"}}},
    {"the entry beside the configuration program must match exactly",
     "Config/Application/Bin64/Tisserand",
     "scribane9",
     "%T/Utilisateur",
     nullptr,
     {{"installation", "%T/Utilisateur"}}},
    {"the user file's text is used as it stands",
     "Outils/pilote",
     nullptr,
     "%T/Utilisateur/./",
     "%T/Systeme",
     {{"installation", "%T/Utilisateur/./"}}},
    {"a user folder that does not exist is skipped for the system file",
     "Outils/pilote",
     nullptr,
     "%T/Absent",
     "%T/Systeme",
     {{"installation", "%T/Systeme"}}},
    {"an unreadable user file counts as giving nothing",
     "Outils/pilote",
     nullptr,
     "<dossier>",
     "%T/Systeme",
     {{"installation", "%T/Systeme"}}},
    {"a system folder that does not exist gives the default",
     "Outils/pilote",
     nullptr,
     nullptr,
     "%T/Absent",
     {{"installation", kDefaut}}},
    {"without any answer, the default folder, and places that degenerate",
     "Outils/pilote",
     nullptr,
     nullptr,
     nullptr,
     {{"installation", kDefaut},
      {"programmes64", ""},
      {"executable64", "/Scribane9"},
      {"base", ""},
      {"texteurs", "Connect/"},
      {"extensions1", "/Extensions"},
      {"affichage", "/AffichageDictionnaires"}}},
};

class DossiersScribane : public testing::TestWithParam<CasInstallation>
{
};

TEST_P(DossiersScribane, DossierInstallationSelonSaSource)
{
    const CasInstallation& cas = GetParam();
    SCOPED_TRACE(cas.description);
    Arbre arbre;
    // "Utilisateur" and "Systeme" exist in every row, so a source that loses does so by its rank
    // and not for want of a folder. "Absent" is deliberately left out of the list: the rows that
    // name it need a missing folder.
    for (const char* dossier : {"Produit/Application/Bin64", "Produit/Application/Bin32",
                                "Config/Application/Bin64", "Utilisateur", "Systeme", "maison"})
        arbre.Dossier(dossier);
    const QString programme = arbre.Programme(cas.programme);
    if (cas.voisin)
        EcrisFichier(QFileInfo(programme).absolutePath() + "/" + cas.voisin, QByteArray());
    const QString reglages = arbre.Chemin("%T/maison/.scribane/9.0/scribane.conf");
    // A folder bearing the settings file's name cannot be read as a file. With a null
    // `utilisateur` neither branch runs and the home folder has no settings file.
    if (cas.utilisateur && QByteArray(cas.utilisateur) == "<dossier>")
        arbre.Dossier("maison/.scribane/9.0/scribane.conf");
    else if (cas.utilisateur)
        EcrisFichier(reglages,
                     "[Installation]\nDossierScribane=" + arbre.Chemin(cas.utilisateur).toUtf8() + "\n");
    arbre.Dossier("etc");
    // Written even when the row has no system folder, so that it covers any file of that name the
    // machine has in "/etc". In the INI format of QSettings the backslash separates key levels:
    // the key is enregistrement/Repertoire in the group Scribane9.
    EcrisFichier(arbre.Chemin("%T/etc/scribane.conf"),
                 cas.systeme
                     ? "[Scribane9]\nenregistrement\\Repertoire=" + arbre.Chemin(cas.systeme).toUtf8() + "\n"
                     : QByteArray("[Scribane9]\n"));

    QString saute;
    const Sorties sorties = Lance(arbre, programme, arbre.Chemin("%T/etc"), QString(), {}, &saute);
    if (!saute.isEmpty())
        GTEST_SKIP() << saute.toStdString();
    for (const auto& [cle, attendu] : cas.attendus)
    {
        // Stops the test at a name the driver did not print, before at() would throw on it. A
        // wrong value does not stop the loop, so one run shows all the differences.
        ASSERT_TRUE(sorties.count(cle)) << cle;
        EXPECT_EQ(sorties.at(cle), arbre.Chemin(attendu)) << cle;
    }
}

// Tests are named by the row's position ("Cas0", "Cas1"), since the descriptions contain spaces
// and commas, which are not allowed in a test name. Inserting a row renames those after it.
INSTANTIATE_TEST_SUITE_P(Sources, DossiersScribane, testing::ValuesIn(kCasInstallation),
                         [](const testing::TestParamInfo<CasInstallation>& info)
                         { return "Cas" + std::to_string(info.index); });

struct CasLancement
{
    const char* description;
    // Entries of "/usr/local/bin": a name and its link target, or nullptr for a plain file.
    std::vector<std::pair<const char*, const char*>> entrees;
    // What follows "Scribane" in the link's name: "XY" stands for the link "ScribaneXY". When
    // empty, no argument is passed and attenduNomme is not checked.
    const char* nom;
    const char* attenduSansNom;
    const char* attenduNomme;
};

// A failing row shows as its name, not as raw bytes.
void PrintTo(const CasLancement& c, std::ostream* os)
{
    *os << c.description;
}

// 601 characters, and a single component too long for a file name on the usual Linux file systems.
// That does not matter, since a symbolic link stores its target as plain text.
const QString kLongue = "/" + QString(600, QLatin1Char('a'));

// Without a name two links are read, with a name only one. In the first row "Scribane" gives
// "Scribane9-reel", found beside it, whose own target is the answer; "ScribaneXY" gives "vers-xy"
// directly. The last target is returned as written, neither resolved nor checked for existence:
// "../cible" stays relative.
const CasLancement kCasLancement[] = {
    {"a relative first target is read in the link's folder",
     {{"Scribane", "Scribane9-reel"},
      {"Scribane9-reel", "/opt/Velbor/Scribane9/Application/Bin64/Scribane9"},
      {"ScribaneXY", "vers-xy"}},
     "XY",
     "/opt/Velbor/Scribane9/Application/Bin64/Scribane9",
     "vers-xy"},
    {"an absolute first target, and a name whose link is missing",
     {{"Scribane", "/usr/local/bin/reel"}, {"reel", "../cible"}},
     "Absent",
     "../cible",
     ""},
    {"a first target that is no link gives nothing", {{"Scribane", "reel"}, {"reel", nullptr}}, "", "", ""},
    {"a plain file in place of the link gives nothing", {{"Scribane", nullptr}}, "", "", ""},
    {"no link at all gives nothing", {}, "", "", ""},
};

class LancementScribane : public testing::TestWithParam<CasLancement>
{
};

TEST_P(LancementScribane, CibleDuLien)
{
    const CasLancement& cas = GetParam();
    SCOPED_TRACE(cas.description);
    Arbre arbre;
    arbre.Dossier("bin");
    // Left empty: the overlay needs a folder to lay over "/etc", but these cases have no settings
    // to supply.
    arbre.Dossier("etc");
    arbre.Dossier("maison");
    for (const auto& [nom, cible] : cas.entrees)
    {
        const QString chemin = arbre.Chemin(QStringLiteral("%T/bin/") + nom);
        if (cible)
        {
            // The target need not exist when the link is made. "/usr/local/bin/reel" leads to the
            // test's entry only inside the namespace, where this folder is mounted at that place.
            ASSERT_TRUE(QFile::link(cible, chemin));
        }
        else
        {
            EcrisFichier(chemin, "fichier");
        }
    }
    QString saute;
    QStringList arguments;
    if (*cas.nom)
        arguments << cas.nom;
    const Sorties sorties = Lance(arbre, arbre.Programme("Outils/pilote"), arbre.Chemin("%T/etc"),
                                  arbre.Chemin("%T/bin"), arguments, &saute);
    if (!saute.isEmpty())
        GTEST_SKIP() << saute.toStdString();
    EXPECT_EQ(sorties.at("lancement"), QString::fromUtf8(cas.attenduSansNom));
    if (*cas.nom)
    {
        EXPECT_EQ(sorties.at("lancementNomme"), QString::fromUtf8(cas.attenduNomme));
    }
}

INSTANTIATE_TEST_SUITE_P(Liens, LancementScribane, testing::ValuesIn(kCasLancement),
                         [](const testing::TestParamInfo<CasLancement>& info)
                         { return "Cas" + std::to_string(info.index); });

// A link target longer than any fixed buffer comes back whole.
TEST(LancementScribaneLong, CibleLongueEntiere)
{
    Arbre arbre;
    arbre.Dossier("bin");
    arbre.Dossier("etc");
    arbre.Dossier("maison");
    ASSERT_TRUE(QFile::link(kLongue, arbre.Chemin("%T/bin/ScribaneLong")));
    QString saute;
    // The tree has no plain "Scribane" link, so only the named answer is checked.
    const Sorties sorties = Lance(arbre, arbre.Programme("Outils/pilote"), arbre.Chemin("%T/etc"),
                                  arbre.Chemin("%T/bin"), {"Long"}, &saute);
    if (!saute.isEmpty())
        GTEST_SKIP() << saute.toStdString();
    EXPECT_EQ(sorties.at("lancementNomme"), kLongue);
}
} // namespace
