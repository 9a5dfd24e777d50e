/*
 * Exercises the package model in both directions: writing a control file and a data file from a
 * list of actions, and reading them back from memory or from a standalone program file. The small
 * builders above the tests assemble control files byte by byte, so the reader is checked against
 * bytes that do not come from the writer. Reading is all or nothing: a block that does not add up
 * is refused and both buffers are released. On the writing side, CreeMiseAJour sorts the actions,
 * joins the patches and sets the positions, and has to run before CreeFichierMiseAJour, which
 * appends the two files to a copy of the running program.
 */
#include "app/paquet/ControleurMiseAJour.h"
#include "tests/commun/OutilsTests.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstring>
#include <random>
#include <vector>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace
{

using Action = ControleurMiseAJour::Action;

// Sets only what sorting and joining look at; the other fields keep their initial values.
Action FaisAction(Action::eActions type, QString const& chemin, std::int32_t longueur,
                  std::int32_t tailleApres = 0)
{
    Action action;
    action.type = type;
    action.chemin = chemin;
    action.longueur = longueur;
    action.tailleApres = tailleApres;
    return action;
}

// Hands a whole control file and a data block to a model, as the container reader does; the
// blocks are allocated to their exact sizes, so a read past them shows in the sanitizer build.
bool Lis(ControleurMiseAJour& modele, QByteArray const& controle, QByteArray const& donnees)
{
    // The four bytes of the length field are left out of the buffer, yet LisDonnees is given the
    // size with them included. A control file of 23 bytes thus comes with a block of 19.
    int const longueurBloc = controle.size() - 4;
    modele.tamponControle.reset(new char[longueurBloc > 0 ? longueurBloc : 1]);
    if (longueurBloc > 0)
        std::memcpy(modele.tamponControle.get(), controle.constData() + 4, size_t(longueurBloc));
    // At least one byte is allocated even without data, so the pointer is never null and a
    // released buffer can be told from an empty one.
    modele.tamponDonnees.reset(new char[donnees.isEmpty() ? 1 : donnees.size()]);
    std::memcpy(modele.tamponDonnees.get(), donnees.constData(), size_t(donnees.size()));
    return modele.LisDonnees(controle.size(), donnees.size());
}

// Writes the low byte first, whatever the machine's own order: 23 over four bytes gives 17 00 00
// 00 in hexadecimal. Negative numbers are passed in as their unsigned bit pattern.
void AjouteLE(QByteArray& octets, std::uint64_t valeur, int taille)
{
    for (int i = 0; i < taille; ++i)
        octets.append(char((valeur >> (8 * i)) & 0xFF));
}

// Builds one action as it is stored: type, path ended by a NUL, then fixed-width numbers with the
// length and position last. Apart from the path's characters it takes 37 bytes. No check is made,
// so the tests can also ask for impossible values.
QByteArray Enregistrement(int type, QByteArray const& chemin, std::int32_t longueur, std::int32_t position)
{
    QByteArray octets;
    AjouteLE(octets, std::uint16_t(type), 2);
    octets.append(chemin).append('\0');
    AjouteLE(octets, 0x01A4, 2);
    AjouteLE(octets, 0, 8);
    AjouteLE(octets, 10, 4);
    AjouteLE(octets, 20, 4);
    AjouteLE(octets, 0x11111111, 4);
    AjouteLE(octets, 0x22222222, 4);
    AjouteLE(octets, std::uint32_t(longueur), 4);
    AjouteLE(octets, std::uint32_t(position), 4);
    return octets;
}

// The part of the block that comes before the first action. Its texts have no length of their own
// and each ends at its NUL.
QByteArray EnTete()
{
    QByteArray octets;
    octets.append("description").append('\0').append("0").append('\0');
    AjouteLE(octets, 0, 8);
    octets.append('\0').append('\0');
    AjouteLE(octets, 0, 4);
    octets.append("pre").append('\0').append("post").append('\0');
    return octets;
}

// The length field counts its own four bytes, so an empty block gives 4.
QByteArray AvecLongueur(QByteArray const& bloc)
{
    QByteArray octets;
    AjouteLE(octets, std::uint32_t(bloc.size() + 4), 4);
    return octets + bloc;
}

// The hand-built model of the golden control file.
void RemplisModele(ControleurMiseAJour& modele, QTemporaryDir const& dossier)
{
    EcrisFichier(dossier.filePath("pre.sh"), QByteArray("#!/bin/sh\necho pr\xC3\xA9\n"));
    EcrisFichier(dossier.filePath("post.sh"), QByteArray("#!/bin/sh\nexit 0\n"));
    modele.description = QString::fromUtf8("Mise à jour 9.1 — essai");
    modele.metsAJourScribane = true;
    // Eight different bytes, so that any swap in the byte order would show.
    modele.reserveControle = 0x0102030405060708;
    // Before writing, the script fields hold the paths of files; a model that has been read holds
    // the text of the scripts in the same fields.
    modele.scriptPre = dossier.filePath("pre.sh");
    modele.scriptPost = dossier.filePath("post.sh");
    // The two patches lie end to end: 875 bytes from 0, then 190 from 875, 1065 in all. The casts
    // keep the bits of checksums whose top bit is set.
    modele.AjouteAction(Action::kDifference, QStringLiteral("Bin64/Scribane9.bin"), 0x7755, 0, 6004, 6504,
                        0x11223344, std::int32_t(0xAABBCCDD), 875, 0);
    modele.AjouteAction(Action::kCreeFichier, QString::fromUtf8("Modèles/lettre.txt"), 0x6644, 0, 0, 68, 0,
                        std::int32_t(0xDEADBEEF), 190, 875);
}

TEST(PaquetControle, OctetsExactsDUnModeleFaitALaMain)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    ControleurMiseAJour modele;
    RemplisModele(modele, dossier);
    modele.cheminControle = dossier.filePath("controle");
    QString message;
    ASSERT_TRUE(modele.CreeFichierControle(&message)) << message.toStdString();
    QByteArray const attendu =
        LisFichier(QStringLiteral(RAVAUDEUR_DOSSIER_TESTS "/paquet/fixtures/controle-modele.bin"));
    // A fixture that cannot be read would also come back empty; this stops the test with a clear
    // cause.
    ASSERT_FALSE(attendu.isEmpty());
    // Compared as hexadecimal text so that a difference can be read in the failure message.
    EXPECT_EQ(LisFichier(modele.cheminControle).toHex().toStdString(), attendu.toHex().toStdString());
}

TEST(PaquetControle, RelectureDuModele)
{
    QTemporaryDir dossier;
    ControleurMiseAJour modele;
    RemplisModele(modele, dossier);
    QByteArray controle;
    ASSERT_TRUE(modele.DonneOctetsControle(controle));

    ControleurMiseAJour lu;
    // The bytes of the patches do not matter here, only their number, which must equal the sum of
    // the lengths in the control block.
    ASSERT_TRUE(Lis(lu, controle, QByteArray(875 + 190, 'x')));
    EXPECT_EQ(QString(lu.description), QString::fromUtf8("Mise à jour 9.1 — essai"));
    EXPECT_TRUE(lu.metsAJourScribane);
    EXPECT_EQ(lu.reserveControle, 0x0102030405060708);
    // The content of the file is expected here, not the path that RemplisModele stored in the
    // other model.
    EXPECT_EQ(QString(lu.scriptPre), QString::fromUtf8("#!/bin/sh\necho pré\n"));
    EXPECT_EQ(QString(lu.scriptPost), QStringLiteral("#!/bin/sh\nexit 0\n"));
    EXPECT_EQ(lu.sommeLongueurs, 875 + 190);
    ASSERT_EQ(lu.listeActions.size(), 2u);
    Action const& creation = lu.listeActions.back();
    EXPECT_EQ(creation.type, Action::kCreeFichier);
    EXPECT_EQ(QString(creation.chemin), QString::fromUtf8("Modèles/lettre.txt"));
    EXPECT_EQ(creation.permissions, 0x6644);
    EXPECT_EQ(creation.tailleApres, 68);
    EXPECT_EQ(creation.crcApres, 0xDEADBEEFu);
    EXPECT_EQ(creation.longueur, 190);
    EXPECT_EQ(creation.position, 875);
}

TEST(PaquetControle, SansScriptsNiActions)
{
    ControleurMiseAJour modele;
    QByteArray controle;
    ASSERT_TRUE(modele.DonneOctetsControle(controle));
    // Length, empty description, "0" flag, reserve, two NULs, a zero, two empty scripts.
    QByteArray attendu;
    // 4 for the length itself, 1 for the description's NUL, 2 for the flag, then 8 + 2 + 4 + 2,
    // which makes 23.
    AjouteLE(attendu, 23, 4);
    attendu.append('\0').append('0').append('\0');
    attendu.append(QByteArray(8 + 2 + 4 + 2, '\0'));
    EXPECT_EQ(controle.toHex().toStdString(), attendu.toHex().toStdString());

    ControleurMiseAJour lu;
    // No action and no data is a valid package: both sums are zero.
    ASSERT_TRUE(Lis(lu, controle, QByteArray()));
    EXPECT_FALSE(lu.metsAJourScribane);
    EXPECT_TRUE(lu.scriptPre.EstVide());
    EXPECT_TRUE(lu.scriptPost.EstVide());
    EXPECT_TRUE(lu.listeActions.empty());
}

TEST(PaquetControle, DrapeauVideLuCommeVrai)
{
    QByteArray bloc;
    bloc.append("d").append('\0').append('\0'); // an empty flag text
    AjouteLE(bloc, 0, 8);
    // Two NULs and the four-byte zero make up the six bytes, followed by two empty scripts. Only
    // the text "0" has been seen to mean false; an empty text does not.
    bloc.append(QByteArray(6, '\0')).append('\0').append('\0');
    ControleurMiseAJour lu;
    ASSERT_TRUE(Lis(lu, AvecLongueur(bloc), QByteArray()));
    EXPECT_TRUE(lu.metsAJourScribane);
}

// Types follow the order of the enumeration, with deletions first, then differences, then
// creations. Within the differences the longest patch comes first, so c (30) goes ahead of a and
// d; these both have 10 and keep the order in which they were listed.
TEST(PaquetOrdre, TypeCroissantPuisPatchDecroissantStable)
{
    ControleurMiseAJour modele;
    modele.listeActions = {
        FaisAction(Action::kCreeFichier, "e", 5),       FaisAction(Action::kDifference, "a", 10),
        FaisAction(Action::kDetruitFichier, "b", 0),    FaisAction(Action::kDifference, "c", 30),
        FaisAction(Action::kDifference, "d", 10),       FaisAction(Action::kCreeRepertoire, "f/", 0),
        FaisAction(Action::kDetruitRepertoire, "g/", 0)};
    modele.TrieActions();
    QStringList ordre;
    for (Action const& action : modele.listeActions)
        ordre << action.chemin;
    EXPECT_EQ(ordre.join(','), QStringLiteral("b,g/,c,a,d,f/,e"));
}

TEST(PaquetCurseur, ProchaineActionEtSommeDesTailles)
{
    ControleurMiseAJour modele;
    // The path serves as a marker: a call that returns false must leave the caller's action
    // untouched.
    Action recu = FaisAction(Action::kCreeFichier, "inchange", 1);
    EXPECT_FALSE(modele.DonneProchaineAction(recu));
    EXPECT_EQ(QString(recu.chemin), QStringLiteral("inchange"));

    // The largest 32-bit size, so that adding the 2 of the next action passes the limit:
    // 0x7FFFFFFF + 2 = 0x80000001, read as a negative number.
    modele.AjouteAction(Action::kAucune, QStringLiteral("zero"), 0, 0, 0, 0x7FFFFFFF, 0, 0, 0, 0);
    modele.AjouteAction(Action::kCreeFichier, QStringLiteral("un"), 0, 0, 0, 2, 0, 0, 0, 0);
    EXPECT_EQ(modele.listeActions.size(), 2u);                            // appended whatever the type
    EXPECT_EQ(modele.DonneSommeTaillesPost(), std::int32_t(0x80000001u)); // wraps
    // The cursor is placed on the first action by hand once the list is complete;
    // DonneProchaineAction then moves it on by one at each success.
    modele.actionCourante = modele.listeActions.begin();
    ASSERT_TRUE(modele.DonneProchaineAction(recu));
    EXPECT_EQ(QString(recu.chemin), QStringLiteral("zero"));
    ASSERT_TRUE(modele.DonneProchaineAction(recu));
    EXPECT_EQ(QString(recu.chemin), QStringLiteral("un"));
    EXPECT_FALSE(modele.DonneProchaineAction(recu));
    EXPECT_EQ(QString(recu.chemin), QStringLiteral("un"));
}

// Control blocks from outside: each one must be refused, with both blocks released.
struct BlocHostile
{
    // Shown by SCOPED_TRACE, the only way to tell which block of the loop failed.
    char const* nom;
    QByteArray controle; // the whole control file, length field included
    int longueurDonnees;
};

// Apart from its one defect, each block is kept as correct as possible, with a data length that
// agrees where it can, so that a refusal is due to the rule being tested and not to another one.
std::vector<BlocHostile> BlocsHostiles()
{
    QByteArray const entete = EnTete();
    // Lengths 7 and 5 at positions 0 and 7: exactly 12 bytes of data are needed.
    QByteArray const deux = Enregistrement(3, "a/b", 7, 0) + Enregistrement(5, "c", 5, 7);
    std::vector<BlocHostile> blocs;
    blocs.push_back({"donnees un octet de trop", AvecLongueur(entete + deux), 13});
    blocs.push_back({"donnees un octet de moins", AvecLongueur(entete + deux), 11});
    // The sum of the lengths agrees with the 5 bytes, but the patch would run from 8 to 13.
    // Checking the sum alone would let it through.
    blocs.push_back({"patch hors des donnees", AvecLongueur(entete + Enregistrement(3, "a", 5, 8)), 5});
    // -4 + 9 = 5 also agrees with the data length, so each length has to be checked for its sign.
    blocs.push_back({"longueurs negatives qui se compensent",
                     AvecLongueur(entete + Enregistrement(3, "a", -4, 0) + Enregistrement(3, "b", 9, 0)), 5});
    blocs.push_back({"position negative", AvecLongueur(entete + Enregistrement(3, "a", 5, -1)), 5});
    // 2 * 2147483647 + 2 is 2^32, which becomes 0 in 32 bits and would match the empty data. The
    // sum has to be kept in a wider type.
    blocs.push_back({"somme qui deborde en 32 bits",
                     AvecLongueur(entete + Enregistrement(3, "a", 0x7FFFFFFF, 0) +
                                  Enregistrement(3, "b", 0x7FFFFFFF, 0) + Enregistrement(3, "c", 2, 0)),
                     0});
    // Absolute paths, "." and ".." as parts, and empty parts. They are refused by their form
    // alone: the last one starts with a normal folder and only then climbs out.
    for (char const* chemin : {"/etc/passwd", "../x", "a/../b", "a/..", "..", ".", "./a", "a/./b", "a//b", "",
                               "/", "//", "a/b/../../../c"})
    {
        blocs.push_back({chemin, AvecLongueur(entete + Enregistrement(5, chemin, 3, 0)), 3});
    }
    QByteArray sansNul = "description";
    blocs.push_back({"description sans fin", AvecLongueur(sansNul), 0});
    blocs.push_back({"bloc vide", AvecLongueur(QByteArray()), 0});
    // Seven bytes: two texts with their NULs, then three of the eight bytes of the reserve. The
    // literal is split because "\0" followed directly by the digit 0 would be read as a single
    // octal escape, and the size is given because the text contains NULs.
    blocs.push_back({"reserve coupee",
                     AvecLongueur(QByteArray("d\0"
                                             "0\0"
                                             "\0\0\0",
                                             7)),
                     0});
    QByteArray cheminSansFin = entete;
    // A complete type, then a path that reaches the end of the block without a NUL: the search for
    // it must stop at the end of the buffer.
    AjouteLE(cheminSansFin, 5, 2);
    cheminSansFin.append("chemin/sans/fin");
    blocs.push_back({"chemin au-dela du bloc", AvecLongueur(cheminSansFin), 0});
    QByteArray nombresCoupes = entete + Enregistrement(5, "c", 0, 0);
    // Takes the last byte of the position, the last number in the record.
    nombresCoupes.chop(1);
    blocs.push_back({"nombres coupes", AvecLongueur(nombresCoupes), 0});
    QByteArray typeSeul = entete;
    // One byte where the type needs two.
    typeSeul.append('\x05');
    blocs.push_back({"type coupe", AvecLongueur(typeSeul), 0});
    // The length field says one byte less or more than the block holds.
    QByteArray complet = AvecLongueur(entete + deux);
    blocs.push_back({"bloc un octet trop court", complet.left(complet.size() - 1), 12});
    // The extra byte is too short to be another record, and must not be ignored as padding.
    blocs.push_back({"bloc un octet trop long", complet + QByteArray(1, '\x03'), 12});
    return blocs;
}

TEST(PaquetLecture, RefuseLesBlocsHostiles)
{
    for (BlocHostile const& bloc : BlocsHostiles())
    {
        SCOPED_TRACE(bloc.nom);
        ControleurMiseAJour modele;
        EXPECT_FALSE(Lis(modele, bloc.controle,
                         QByteArray(std::max(bloc.longueurDonnees, 0), 'd').left(bloc.longueurDonnees)));
        // A refused model keeps neither buffer, not even the one that was correct.
        EXPECT_FALSE(modele.tamponControle);
        EXPECT_FALSE(modele.tamponDonnees);
    }
}

// A final slash is the one place where a path may end in an empty part, and a name that merely
// starts with a dot is not the part ".".
TEST(PaquetLecture, AccepteUnCheminDeDossier)
{
    QByteArray const bloc =
        EnTete() + Enregistrement(4, "dossier/sous/", 0, 0) + Enregistrement(5, ".cache", 2, 0);
    ControleurMiseAJour modele;
    ASSERT_TRUE(Lis(modele, AvecLongueur(bloc), QByteArray("xy")));
    ASSERT_EQ(modele.listeActions.size(), 2u);
    EXPECT_EQ(QString(modele.listeActions.front().chemin), QStringLiteral("dossier/sous/"));
    EXPECT_TRUE(modele.tamponDonnees);
}

TEST(PaquetLecture, LongueursDeBlocImpossibles)
{
    // Fewer than four bytes cannot even hold the length field; subtracting 4 would give a negative
    // block size.
    for (int longueurControle : {1, 2, 3, -5})
    {
        SCOPED_TRACE(longueurControle);
        ControleurMiseAJour modele;
        modele.tamponControle.reset(new char[1]);
        EXPECT_FALSE(modele.LisDonnees(longueurControle, 0));
        EXPECT_FALSE(modele.tamponControle);
    }
    ControleurMiseAJour modele;
    // 44 - 4 = 40 is the right block size, so the negative data length is the only thing wrong.
    modele.tamponControle.reset(new char[40]);
    EXPECT_FALSE(modele.LisDonnees(44, -1));
}

// Every cut and every flipped byte of a valid block: never a read outside it, never accepted
// unless the cut block still adds up.
TEST(PaquetLecture, CoupuresEtOctetsAleatoires)
{
    QByteArray const bloc = EnTete() + Enregistrement(3, "a/b", 7, 0) + Enregistrement(5, "c", 5, 7);
    QByteArray const donnees(12, 'd');
    // The length field is rebuilt for each cut, so it always agrees. A cut right after the first
    // record leaves a well-formed block, which is refused because its lengths add up to 7 and not
    // 12.
    for (int taille = 0; taille < bloc.size(); ++taille)
    {
        SCOPED_TRACE(taille);
        ControleurMiseAJour modele;
        EXPECT_FALSE(Lis(modele, AvecLongueur(bloc.left(taille)), donnees));
    }
    // A fixed seed, so that a failing try comes back on the next run.
    std::mt19937 hasard(1234);
    for (int essai = 0; essai < 3000; ++essai)
    {
        QByteArray abime = bloc;
        int const changements = 1 + int(hasard() % 4);
        for (int i = 0; i < changements; ++i)
            abime[int(hasard() % unsigned(abime.size()))] = char(hasard() & 0xFF);
        // About one try in three is also cut short, at any length from 0 up to one byte less than
        // the full block.
        if (hasard() % 3 == 0)
            abime.truncate(int(hasard() % unsigned(abime.size())));
        ControleurMiseAJour modele;
        // A changed byte may fall in the description or another field without constraint, so
        // acceptance is no failure. What must then hold is that each patch lies within the data
        // and that the lengths add up exactly.
        if (Lis(modele, AvecLongueur(abime), donnees))
        {
            // Wider than the fields it adds, so the check cannot wrap around itself.
            std::int64_t somme = 0;
            for (Action const& action : modele.listeActions)
            {
                EXPECT_GE(action.position, 0);
                EXPECT_LE(std::int64_t(action.position) + action.longueur, donnees.size());
                somme += action.longueur;
            }
            EXPECT_EQ(somme, donnees.size());
        }
    }
}

TEST(PaquetDonnees, PatchsBoutABoutEtPositions)
{
    QTemporaryDir dossier;
    ControleurMiseAJour modele;
    modele.repertoireTravail = dossier.path(); // no final "/": one is added
    QDir(dossier.path()).mkpath("sous");
    // A patch is looked for in the working folder under the path of its action followed by
    // ".bsdiff".
    EcrisFichier(dossier.filePath("sous/b.bsdiff"), "BBBB");
    EcrisFichier(dossier.filePath("a.bsdiff"), "AAAAAAA");
    EcrisFichier(dossier.filePath("vide.bsdiff"), "");
    modele.listeActions = {
        FaisAction(Action::kDifference, "sous/b", 4), FaisAction(Action::kCreeRepertoire, "sous/", 0),
        FaisAction(Action::kCreeFichier, "a", 7), FaisAction(Action::kDetruitFichier, "vide", 0)};
    modele.cheminDonnees = dossier.filePath("donnees");
    modele.cheminControle = dossier.filePath("controle");
    QString message;
    ASSERT_TRUE(modele.CreeMiseAJour(&message)) << message.toStdString();
    // Data follow the sorted order and not that of the list: the four bytes of the difference
    // precede the seven of the creation.
    EXPECT_EQ(LisFichier(modele.cheminDonnees), QByteArray("BBBBAAAAAAA"));
    QStringList positions;
    for (Action const& action : modele.listeActions)
        positions << QStringLiteral("%1@%2").arg(QString(action.chemin)).arg(action.position);
    // vide has moved to the front as a deletion. The first byte of a comes after the four of
    // sous/b, hence 4. The folder creation has no patch and stays at 0 although it follows those
    // four bytes.
    EXPECT_EQ(positions.join(','), QStringLiteral("vide@0,sous/b@0,sous/@0,a@4"));
}

TEST(PaquetDonnees, EchecsSignales)
{
    QTemporaryDir dossier;
    QDir(dossier.path()).mkpath("un-dossier");
    EcrisFichier(dossier.filePath("a.bsdiff"), "AAA");
    struct Cas
    {
        char const* nom;
        QList<Action> actions;
        QString donnees;
        QString controle;
    };
    // The lengths in the third row add up to 0x80000000, one more than a signed 32-bit size can
    // hold. The second row announces 4 bytes for a file of 3. Rows without actions fail because of
    // a path or a script.
    Cas const cas[] = {
        {"patch manquant", {FaisAction(Action::kCreeFichier, "absent", 3)}, "donnees", "controle"},
        {"patch plus court que sa longueur",
         {FaisAction(Action::kCreeFichier, "a", 4)},
         "donnees",
         "controle"},
        {"donnees de 2 Gio",
         {FaisAction(Action::kDifference, "a", 0x40000000),
          FaisAction(Action::kCreeFichier, "b", 0x40000000)},
         "donnees",
         "controle"},
        {"donnees sur un dossier", {FaisAction(Action::kCreeFichier, "a", 3)}, "un-dossier", "controle"},
        {"controle sur un dossier", {FaisAction(Action::kCreeFichier, "a", 3)}, "donnees", "un-dossier"},
        {"chemin de donnees vide", {}, "", "controle"},
        {"script absent", {}, "donnees", "controle"},
        {"script avec un octet nul", {}, "donnees", "controle"},
    };
    for (Cas const& c : cas)
    {
        SCOPED_TRACE(c.nom);
        ControleurMiseAJour modele;
        modele.repertoireTravail = dossier.path();
        for (Action const& action : c.actions)
            modele.listeActions.push_back(action);
        // An empty name must stay empty here, since filePath would turn it into the path of the
        // folder and test something else.
        modele.cheminDonnees = c.donnees.isEmpty() ? QString() : dossier.filePath(c.donnees);
        modele.cheminControle = dossier.filePath(c.controle);
        // The table has no column for scripts, so the two rows that need one are recognised by
        // their names, which must stay the same as in the table.
        if (QString(c.nom) == QLatin1String("script absent"))
            modele.scriptPre = dossier.filePath("aucun-script.sh");
        if (QString(c.nom) == QLatin1String("script avec un octet nul"))
        {
            // The size of 14 is given so that the NUL in the middle gets into the file. Scripts
            // end at a NUL in the control block, so this one could not be stored whole.
            EcrisFichier(dossier.filePath("nul.sh"), QByteArray("echo a\0echo b\n", 14));
            modele.scriptPost = dossier.filePath("nul.sh");
        }
        QString message;
        EXPECT_FALSE(modele.CreeMiseAJour(&message));
        EXPECT_FALSE(message.isEmpty());
        // A failure must not leave a control file behind, whichever step it came from.
        EXPECT_FALSE(QFileInfo(dossier.filePath("controle")).exists());
        // The rows share one folder, so a data file left by one is removed before the next.
        QFile::remove(dossier.filePath("donnees"));
    }
}

// Outputs that are devices are written in place: a rename over them would put a plain file in
// place of the device (of the null device itself, as root).
TEST(PaquetDonnees, SortiesSurUnPeripherique)
{
    QTemporaryDir dossier;
    QString const peripherique = dossier.filePath("nul");
    // Creating a device node needs privileges; without them the test is skipped instead of
    // failing.
    if (::mknod(QFile::encodeName(peripherique).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "mknod needs root";
    struct stat etat;
    ASSERT_EQ(::stat(QFile::encodeName(peripherique).constData(), &etat), 0);
    // Kept because a standalone file normally has its permissions changed after writing, which
    // must not happen to a device.
    mode_t const modeAvant = etat.st_mode;
    EcrisFichier(dossier.filePath("a.bsdiff"), "AAA");
    ControleurMiseAJour modele;
    modele.repertoireTravail = dossier.path();
    modele.listeActions = {FaisAction(Action::kCreeFichier, "a", 3)};
    modele.cheminDonnees = peripherique;
    // All three outputs go to the same device. What is written there is lost, so only the success
    // of the calls and the state of the node can be checked.
    modele.cheminControle = peripherique;
    modele.cheminMiseAJour = peripherique;
    QString message;
    EXPECT_TRUE(modele.CreeMiseAJour(&message)) << message.toStdString();
    EXPECT_TRUE(modele.CreeFichierMiseAJour(&message)) << message.toStdString();
    ASSERT_EQ(::stat(QFile::encodeName(peripherique).constData(), &etat), 0);
    // A rename over the path would have left a regular file here.
    EXPECT_TRUE(S_ISCHR(etat.st_mode));
    EXPECT_EQ(etat.st_mode, modeAvant);
}

TEST(PaquetAutonome, AllerRetour)
{
    QTemporaryDir dossier;
    ControleurMiseAJour modele;
    RemplisModele(modele, dossier);
    modele.repertoireTravail = dossier.path();
    QDir(dossier.path()).mkpath("Bin64");
    QDir(dossier.path()).mkpath(QString::fromUtf8("Modèles"));
    // The sizes must be the 875 and 190 announced by RemplisModele, or joining the patches would
    // fail.
    EcrisFichier(dossier.filePath("Bin64/Scribane9.bin.bsdiff"), QByteArray(875, 'p'));
    EcrisFichier(dossier.filePath(QString::fromUtf8("Modèles/lettre.txt.bsdiff")), QByteArray(190, 'q'));
    modele.cheminDonnees = dossier.filePath("donnees");
    modele.cheminControle = dossier.filePath("controle");
    modele.cheminMiseAJour = dossier.filePath("autonome");
    QString message;
    ASSERT_TRUE(modele.CreeMiseAJour(&message)) << message.toStdString();
    ASSERT_TRUE(modele.CreeFichierMiseAJour(&message)) << message.toStdString();
    // Qt keeps one hexadecimal digit for each class; the mask leaves out the owner digit and keeps
    // user, group and others, which makes 0775 in the usual notation.
    EXPECT_EQ(int(QFile::permissions(modele.cheminMiseAJour) & 0x0777), 0x0775);

    QByteArray const autonome = LisFichier(modele.cheminMiseAJour);
    // The link leads to the test program itself, the executable that has to be found unchanged at
    // the start of the standalone file.
    QByteArray const executable = LisFichier(QFileInfo("/proc/self/exe").symLinkTarget());
    QByteArray const controle = LisFichier(modele.cheminControle);
    QByteArray const donnees = LisFichier(modele.cheminDonnees);
    ASSERT_EQ(autonome.left(executable.size()), executable);
    // The 12 bytes of the trailer are counted too, so going back this far from the end of the file
    // lands on the first byte of the control part.
    std::uint32_t const s = std::uint32_t(controle.size() + donnees.size() + 12);
    QByteArray fin;
    AjouteLE(fin, 0, 4);
    // The complement of the size, stored next to it, lets a reader tell a real trailer from the
    // last bytes of an ordinary program.
    AjouteLE(fin, ~s, 4);
    AjouteLE(fin, s, 4);
    EXPECT_EQ(autonome.mid(executable.size()), controle + donnees + fin);

    ControleurMiseAJour lu;
    ASSERT_TRUE(lu.LisFormeAutonome(modele.cheminMiseAJour));
    EXPECT_EQ(QString(lu.description), QString(modele.description));
    ASSERT_EQ(lu.listeActions.size(), 2u);
    EXPECT_EQ(QString(lu.listeActions.back().chemin), QString::fromUtf8("Modèles/lettre.txt"));
    EXPECT_EQ(lu.listeActions.back().position, 875);
    // The buffer has neither a size nor a final NUL, so the length has to be supplied.
    EXPECT_EQ(QByteArray(lu.tamponDonnees.get(), donnees.size()), donnees);

    // The running test program carries no package: refused, the model left as it was.
    ControleurMiseAJour rien;
    rien.description = QStringLiteral("avant");
    EXPECT_FALSE(rien.LisDonnees(0, 0));
    EXPECT_EQ(QString(rien.description), QStringLiteral("avant"));

    // A trailer whose control length does not fit in S is refused.
    QByteArray abime = autonome;
    int const debutControle = executable.size();
    // The two low bytes of the control length become 0xFF, which makes it at least 65535, far more
    // than this small package holds. The trailer is untouched and still agrees with itself, so the
    // refusal must come from comparing the two sizes.
    abime[debutControle] = char(0xFF);
    abime[debutControle + 1] = char(0xFF);
    EcrisFichier(dossier.filePath("abime"), abime);
    ControleurMiseAJour refuse;
    EXPECT_FALSE(refuse.LisFormeAutonome(dossier.filePath("abime")));
    EXPECT_TRUE(refuse.listeActions.empty());
}

} // namespace
