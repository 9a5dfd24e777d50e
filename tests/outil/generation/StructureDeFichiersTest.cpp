/*
 * Small trees are built in temporary folders, read with CreeStructure or paired with
 * CreePaireDeRepertoires, and the result is compared as lists of short strings. Order is part of
 * what is checked, both among the entries of one folder and in the flattened list that
 * DonneListeAplatie makes of a pair. The later tests need no disk: they give GenerateurMiseAJour
 * pairs, paths or actions made in memory and check which pairs are kept, which paths are excluded
 * and how the report is laid out.
 */
#include "app/generation/StructureDeFichiers.h"
#include "app/generation/GenerateurMiseAJour.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace
{

using namespace StructureDeFichiers;

// Makes the parent folders as well, so the tests can list files without preparing directories. A
// failed ASSERT here only leaves this helper; the calling test is marked as failed but goes on.
void Ecris(QString const& chemin, QByteArray const& octets)
{
    QDir().mkpath(QFileInfo(chemin).absolutePath());
    QFile fichier(chemin);
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    ASSERT_EQ(fichier.write(octets), octets.size());
}

// Writes a pair as "old|new" with paths relative to each root, and "-" for a side that does not
// exist: a file found only in the old tree gives "a|-".
QString Decris(PaireDeFichiers const* paire, QString const& racineAncien, QString const& racineNouveau)
{
    QString const a =
        paire->ancien ? GenerateurMiseAJour::DonneCheminRelatif(paire->ancien, racineAncien) : "-";
    QString const n =
        paire->nouveau ? GenerateurMiseAJour::DonneCheminRelatif(paire->nouveau, racineNouveau) : "-";
    return a + QLatin1Char('|') + n;
}

// Same notation for the flattened list, which reaches every level below the root but does not
// include the root pair itself.
QStringList DecrisListe(PaireDeRepertoires const* racine, QString const& ancien, QString const& nouveau)
{
    QStringList resultat;
    for (PaireDeFichiers const* paire : DonneListeAplatie(racine))
        resultat << Decris(paire, ancien, nouveau);
    return resultat;
}

// A folder comes after its own contents, and subfolders come before files. Taken in this order, a
// tree can be emptied step by step, as x/y/ has lost g by the time it is reached.
TEST(ArbreFichiers, OrdreAplatiDeLExemple)
{
    QTemporaryDir dossier;
    // The canonical form is needed because the temporary directory may itself be reached through a
    // symbolic link, and the root is later used as a prefix to strip.
    QString const racine = QFileInfo(dossier.path()).canonicalFilePath() + "/ancien";
    Ecris(racine + "/x/y/g", "g");
    Ecris(racine + "/x/f", "f");
    Ecris(racine + "/h", "h");
    // A root that does not exist is no error: the pair is made with a null side. That is why the
    // loop below can use p->ancien without a test.
    std::unique_ptr<PaireDeRepertoires> paire(
        CreePaireDeRepertoires(UniChaine(racine), UniChaine(dossier.path() + "/absent")));
    ASSERT_TRUE(paire);
    EXPECT_TRUE(paire->ancien);
    EXPECT_FALSE(paire->nouveau);
    QStringList ordre;
    for (PaireDeFichiers const* p : DonneListeAplatie(paire.get()))
        ordre << GenerateurMiseAJour::DonneCheminRelatif(p->ancien, racine);
    EXPECT_EQ(ordre, QStringList({"x/y/g", "x/y/", "x/f", "x/", "h"}));
}

TEST(ArbreFichiers, LectureDUnArbre)
{
    QTemporaryDir dossier;
    QString const racine = QFileInfo(dossier.path()).canonicalFilePath() + "/arbre";
    // These nine digits are the usual check input for CRC-32, whose known result is 0xCBF43926.
    Ecris(racine + "/b", "123456789");
    // On a file system that keeps case apart, B and b are two files, and this one also covers the
    // size zero.
    Ecris(racine + "/B", "");
    Ecris(racine + "/.cache", "x");
    Ecris(racine + "/cible/dedans", "d");
    QDir(racine).mkpath("vide");
    QFile::setPermissions(racine + "/b", QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                             QFileDevice::ReadOther);
    // The first argument is the target and the second is the link to create. The target of
    // lien-casse is never made.
    QFile::link(racine + "/b", racine + "/lien-fichier");
    QFile::link(racine + "/cible", racine + "/lien-dossier");
    QFile::link(racine + "/rien", racine + "/lien-casse");

    // The final slash must not produce an empty name: the path is still split into a parent folder
    // and "arbre/".
    std::unique_ptr<Repertoire> arbre(CreeStructure(UniChaine(racine + "/")));
    ASSERT_TRUE(arbre);
    EXPECT_EQ(QString(arbre->repertoire), QFileInfo(dossier.path()).canonicalFilePath() + "/");
    EXPECT_EQ(QString(arbre->nom), QStringLiteral("arbre/"));
    QStringList noms;
    for (Fichier const* entree : arbre->contenu)
        noms << entree->nom;
    // Folders first, then files, each in UTF-16 order; links to files and broken links left out.
    EXPECT_EQ(noms, QStringList({"cible/", "lien-dossier/", "vide/", ".cache", "B", "b"}));

    // The last entry is b because files follow folders and the code unit of b (0x62) is above
    // those of B (0x42) and the dot (0x2E).
    Fichier const* b = arbre->contenu.last();
    EXPECT_EQ(QString(b->repertoire), racine + "/");
    EXPECT_EQ(b->taille, 9);
    EXPECT_EQ(b->crc, 0xCBF43926u);
    EXPECT_EQ(b->permissions & 0x7777, 0x7744); // the current user owns it: user bits = owner bits
    // Index 1 is lien-dossier/. A link to a folder is followed and read as a folder, and its child
    // keeps the path through the link rather than that of the target.
    auto lien = dynamic_cast<Repertoire const*>(arbre->contenu.at(1));
    ASSERT_TRUE(lien);
    ASSERT_EQ(lien->contenu.size(), 1);
    EXPECT_EQ(QString(lien->contenu.first()->DonneChemin()), racine + "/lien-dossier/dedans");

    // Null stands both for a path that does not exist and for one that is a plain file.
    EXPECT_EQ(CreeStructure(UniChaine(racine + "/absent")), nullptr);
    EXPECT_EQ(CreeStructure(UniChaine(racine + "/b")), nullptr);
}

TEST(ArbreFichiers, FichierDe2GioEtBoucleSignales)
{
    QTemporaryDir dossier;
    QString const racine = QFileInfo(dossier.path()).canonicalFilePath();
    QFile enorme(racine + "/enorme");
    ASSERT_TRUE(enorme.open(QIODevice::WriteOnly));
    // 2^31 is 2147483648, one more than a signed 32-bit size can hold. The cast comes before the
    // shift, which would otherwise overflow an int.
    ASSERT_TRUE(enorme.resize(qint64(1) << 31)); // sparse: never read
    enorme.close();
    QDir(racine).mkpath("a");
    // The link leads back to the root that contains it, so following it blindly would never end.
    QFile::link(racine, racine + "/a/retour");
    QStringList erreurs;
    // Neither problem makes the call fail: the tree is still returned and each one adds a message
    // to the list.
    std::unique_ptr<Repertoire> arbre(CreeStructure(UniChaine(racine), &erreurs));
    ASSERT_TRUE(arbre);
    // Stops the test before at() is used on a shorter list. The link is reported first because
    // folders are walked before files.
    ASSERT_EQ(erreurs.size(), 2);
    EXPECT_TRUE(erreurs.at(0).contains("a/retour")) << erreurs.at(0).toStdString();
    EXPECT_TRUE(erreurs.at(1).contains("enorme")) << erreurs.at(1).toStdString();
}

// Two entries form a pair only when the name, its case and the kind all match. A name that changes
// from file to folder therefore gives two pairs, "a|-" and "-|a/", and so does Readme becoming
// README.
TEST(ArbreFichiers, Appariement)
{
    QTemporaryDir dossier;
    QString const base = QFileInfo(dossier.path()).canonicalFilePath();
    QString const ancien = base + "/ancien", nouveau = base + "/nouveau";
    Ecris(ancien + "/a", "fichier devenu dossier");
    Ecris(nouveau + "/a/dedans", "x");
    Ecris(ancien + "/d/f", "dossier devenu fichier");
    Ecris(nouveau + "/d", "y");
    Ecris(ancien + "/Readme", "1");
    Ecris(nouveau + "/README", "2");
    Ecris(ancien + "/commun", "c");
    Ecris(nouveau + "/commun", "c");
    QDir(ancien).mkpath("vide");
    QDir(nouveau).mkpath("vide");
    Ecris(nouveau + "/neuf/n1", "1");
    Ecris(nouveau + "/neuf/sous/n2", "2");

    std::unique_ptr<PaireDeRepertoires> racine(CreePaireDeRepertoires(UniChaine(ancien), UniChaine(nouveau)));
    QStringList enfants;
    for (PaireDeFichiers const* paire : racine->paires)
        enfants << Decris(paire, ancien, nouveau);
    // The old tree's entries come first in their own order, with their partner if they have one,
    // followed by what exists only in the new tree. Each part has its folders before its files.
    EXPECT_EQ(enfants, QStringList({"d/|-", "vide/|vide/", "Readme|-", "a|-", "commun|commun", "-|a/",
                                    "-|neuf/", "-|README", "-|d"}));
    // An empty folder on both sides is still a pair of folders, just without children.
    EXPECT_TRUE(racine->paires.at(1)->ancien && dynamic_cast<PaireDeRepertoires*>(racine->paires.at(1)));
    EXPECT_TRUE(static_cast<PaireDeRepertoires*>(racine->paires.at(1))->paires.isEmpty());
    // Same order with each folder opened out before its own line: under neuf/, the subfolder's n2
    // and then sous/ come ahead of the file n1.
    EXPECT_EQ(
        DecrisListe(racine.get(), ancien, nouveau),
        QStringList({"d/f|-", "d/|-", "vide/|vide/", "Readme|-", "a|-", "commun|commun", "-|a/dedans", "-|a/",
                     "-|neuf/sous/n2", "-|neuf/sous/", "-|neuf/n1", "-|neuf/", "-|README", "-|d"}));
}

// True means that the pair has to be handled. Equal size and equal CRC drop it, one missing side
// keeps it, and a pair with no side or with folders on both sides is dropped.
TEST(ArbreFichiers, FiltreDesPairesInchangees)
{
    auto fichier = [](std::int32_t taille, std::uint32_t crc)
    {
        auto f = new Fichier;
        f->taille = taille;
        f->crc = crc;
        return f;
    };
    struct Cas
    {
        char const* nom;
        Fichier* ancien;
        Fichier* nouveau;
        // Selects the class of the pair built in the loop, as the pointers alone are typed as
        // Fichier.
        bool dossier;
        bool garde;
    } cas[] = {
        {"identiques", fichier(3, 7), fichier(3, 7), false, false},
        {"meme taille autre crc", fichier(3, 7), fichier(3, 8), false, true},
        {"autre taille", fichier(3, 7), fichier(4, 7), false, true},
        {"nouveau seul", nullptr, fichier(1, 1), false, true},
        {"ancien seul", fichier(1, 1), nullptr, false, true},
        {"aucun", nullptr, nullptr, false, false},
        {"dossiers des deux cotes", new Repertoire, new Repertoire, true, false},
    };
    for (Cas& c : cas)
    {
        SCOPED_TRACE(c.nom);
        std::unique_ptr<PaireDeFichiers> paire(c.dossier ? new PaireDeRepertoires(c.ancien, c.nouveau)
                                                         : new PaireDeFichiers(c.ancien, c.nouveau));
        EXPECT_EQ(GenerateurMiseAJour::FiltreFichiersNonModifies(paire.get()), c.garde);
    }
}

// An entry with a final slash covers the folder and everything below it; one without matches that
// exact path only. So Bin64/ excludes Bin64/sous/ but not Bin640/x, and a/b does not exclude
// a/b/c. Case counts.
TEST(ArbreFichiers, Exclusions)
{
    QStringList const liste = {"Bin64/", "notes.txt", "a/b"};
    struct Cas
    {
        char const* chemin;
        bool exclu;
    } cas[] = {{"Bin64/", true},    {"Bin64/x", true},   {"Bin64/sous/", true},  {"Bin64", false},
               {"Bin640/x", false}, {"notes.txt", true}, {"a/notes.txt", false}, {"a/b", true},
               {"a/b/c", false},    {"A/b", false}};
    for (Cas const& c : cas)
    {
        SCOPED_TRACE(c.chemin);
        EXPECT_EQ(GenerateurMiseAJour::EstExclu(c.chemin, liste), c.exclu);
    }
}

TEST(RapportGeneration, ColonnesEtCompression)
{
    using Action = ControleurMiseAJour::Action;
    Action difference;
    difference.type = Action::kDifference;
    difference.chemin = QStringLiteral("un/fichier");
    difference.tailleAvant = 900;
    difference.tailleApres = 1000;
    // Gives 100 * (1 - 250 / 1000) = 75.00 %.
    difference.longueur = 250;
    Action suppression;
    // Its final size stays at 0, where the ratio cannot be computed; the report shows 0.00 %.
    suppression.type = Action::kDetruitFichier;
    suppression.chemin = QStringLiteral("é");
    Action grossi;
    grossi.type = Action::kDifference;
    grossi.chemin = QStringLiteral("x");
    grossi.tailleApres = 1;
    // A patch far larger than its file gives a negative rate: (1 - 123456789) * 100 =
    // -12345678800. The text is wider than the column, which is neither widened nor cut.
    grossi.longueur = 123456789;
    // Rows keep the order of the list. A rule is drawn where the action type changes, so there is
    // none between the two differences. The first two columns grow to their longest text, 14
    // characters for DetruitFichier.
    QStringList const lignes = GenerateurMiseAJour::DonneRapport({suppression, difference, grossi});
    QString const regle =
        "+----------------+------------+-----------------+-----------------+-----------------+-------------+";
    QStringList const attendu = {
        regle,
        "|                |            |                 |                 |                 |             |",
        "| Action         | Fichier    | Taille initiale | Taille finale   | Taille patch    | Compression |",
        "|                |            |                 |                 |                 |             |",
        regle,
        regle,
        QString::fromUtf8("| DetruitFichier | é          |               0 |               0 |               "
                          "0 |      0.00 % |"),
        regle,
        "| Difference     | un/fichier |             900 |            1000 |             250 |     75.00 % |",
        "| Difference     | x          |               0 |               1 |       123456789 | "
        "-12345678800.00 % |",
        regle};
    EXPECT_EQ(lignes, attendu);

    QStringList const vide = GenerateurMiseAJour::DonneRapport({});
    // With no action only the heading is left: rule, blank, titles, blank, and two rules in a row.
    // The first two columns shrink to the width of their titles.
    ASSERT_EQ(vide.size(), 6);
    EXPECT_EQ(vide.at(0), vide.at(4));
    EXPECT_EQ(vide.at(4), vide.at(5));
    EXPECT_EQ(
        vide.at(2),
        QStringLiteral(
            "| Action | Fichier | Taille initiale | Taille finale   | Taille patch    | Compression |"));
}

} // namespace
