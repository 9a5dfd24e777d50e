/*
 * Tests the container reader first on bytes in memory, then on files. For the table, Charge makes
 * a payload, Bloc wraps the constants, and Place puts the payload at the 1024-byte boundary;
 * Decoupe must then accept or refuse the result and give the right offsets. The later tests write
 * whole containers into a temporary folder and pass them to Lis, which must fill a
 * ControleurMiseAJour or return false. Table rows hold functions, not bytes, so a container is
 * built when its own test runs.
 */
#include "app/paquet/LecteurConteneur.h"

#include "app/paquet/ControleurMiseAJour.h"
#include "tests/commun/ConteneurEssai.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <functional>
#include <memory>

#include <sys/stat.h>

namespace
{

using LecteurConteneur::Decoupage;

// A payload of 'longueur' bytes whose control length field says 'controle'.
QByteArray Charge(std::int32_t controle, int longueur)
{
    // The filler 'x' stands for whatever follows the length field.
    QByteArray charge(longueur, 'x');
    // The length is written low byte first: 12 becomes 0C 00 00 00 and -8 becomes F8 FF FF FF. The
    // second bound lets a 3-byte payload hold a field cut short.
    for (int i = 0; i < 4 && i < longueur; ++i)
        charge[i] = char((std::uint32_t(controle) >> (8 * i)) & 0xFF);
    return charge;
}

// The text, padded up to the boundary that follows its first 'decalage' lines plus 'position',
// then the payload.
QByteArray Place(QByteArray texte, int decalage, int position, QByteArray const& charge)
{
    // After the loop, p is just past the newline of the last counted line, or at the end of the
    // text if it has fewer lines. A count of 0 leaves it at 0.
    int p = 0;
    for (int i = 0; i < decalage && p < texte.size(); ++i)
    {
        int const fin = texte.indexOf('\n', p);
        p = fin < 0 ? texte.size() : fin + 1;
    }
    // The boundary is strictly after p: p = 200 gives 1024, while p = 2048, already a multiple,
    // gives 3072.
    int const debut = p + 1024 - p % 1024 + position;
    // Padding can only lengthen the text. A text already longer than debut is kept whole, and the
    // payload then starts later than debut.
    if (texte.size() < debut)
        texte.append(QByteArray(debut - texte.size(), ' '));
    return texte + charge;
}

// Adds three lines before the constants and one after, so four constants make 8 lines. The
// constants must end with a newline, or the end marker would be glued to the last of them.
QByteArray Bloc(QByteArray const& constantes)
{
    return "#!/bin/sh\nexit 1\n__DEBUT_CONSTANTES__\n" + constantes + "__FIN_CONSTANTES__\n";
}

// The numbers are written as given, with no check against the real layout. Cases use this to
// declare values such as -1 or 2147483647 over an ordinary payload.
QByteArray BlocComplet(int decalage, int position, int longueur)
{
    return Bloc("DECALAGE=" + QByteArray::number(decalage) + "\nPOS_DONNEES=" + QByteArray::number(position) +
                "\nLONG_DONNEES=" + QByteArray::number(longueur) + "\nMD5_DONNEES=abc\n");
}

// The usual container: 8 header lines, then the payload at the next boundary plus 'position'.
QByteArray Usuel(std::int32_t controle = 12, int longueur = 20, int position = 0)
{
    // The same position and length go into the constants and the real layout, so a case that
    // changes the control length alone tests that length and nothing else.
    return Place(BlocComplet(8, position, longueur), 8, position, Charge(controle, longueur));
}

struct Cas
{
    char const* nom;
    // Called inside the test body, not while the table is being initialised.
    std::function<QByteArray()> fabrique;
    bool accepte;
    std::int64_t debutCharge; // when accepted
    // Optional look at the parsed constants. It also runs for refused containers, so those must
    // still give back what was parsed.
    std::function<void(Decoupage const&)> verifie = nullptr;
};

// Every case rejected by the reader, then every accepted one.
Cas const kCas[] = {
    {"Valide", [] { return Usuel(); }, true, 1024},
    {"PositionDepuisLaFrontiere", [] { return Usuel(12, 20, 100); }, true, 1124},
    {"LignesAvecEgalAvantLeMarqueur",
     []
     {
         // Three decoy lines plus the 8 of the block make 11. The decoys use real key names, so
         // reading them would give position 500 instead of 0.
         QByteArray const texte = "POS_DONNEES=500\nLONG_DONNEES=1\nDECALAGE=99\n" + BlocComplet(11, 0, 20);
         return Place(texte, 11, 0, Charge(12, 20));
     },
     true, 1024,
     [](Decoupage const& d)
     {
         EXPECT_EQ(d.constantes.value(kClePosDonnees).toInt(), 0);
         EXPECT_EQ(d.constantes.value(kCleDecalage).toInt(), 11);
     }},
    {"DecalageTroisEgalQuatre",
     []
     {
         // The value must stop at the second '='. The text is far shorter than 1024 bytes, so the
         // start of the payload would be 1024 for other line counts too; the check on the constant
         // is what proves the 3.
         QByteArray const texte = Bloc("DECALAGE=3=4\nPOS_DONNEES=0\nLONG_DONNEES=20\nMD5_DONNEES=x\n");
         return Place(texte, 3, 0, Charge(12, 20));
     },
     true, 1024, [](Decoupage const& d) { EXPECT_EQ(d.constantes.value(kCleDecalage).toInt(), 3); }},
    {"FrontiereApres2048",
     []
     {
         // The block itself has 8 lines, and the filler added next becomes the ninth.
         QByteArray texte = BlocComplet(9, 0, 20);
         texte += QByteArray(2048 - texte.size() - 1, '#') + "\n"; // the 9th line ends at 2048
         return Place(texte, 9, 0, Charge(12, 20));
     },
     true, 3072},
    {"SansMarqueurDeFin",
     []
     {
         // Six lines in all, with no end marker: the constants are followed directly by padding
         // and payload, neither of which contains an '='.
         QByteArray const texte =
             "#!/bin/sh\n__DEBUT_CONSTANTES__\nDECALAGE=6\nPOS_DONNEES=0\nLONG_DONNEES=20\nMD5_DONNEES=x\n";
         return Place(texte, 6, 0, Charge(12, 20));
     },
     true, 1024, [](Decoupage const& d) { EXPECT_EQ(d.constantes.value(kCleLongDonnees).toInt(), 20); }},
    {"LigneSansEgalIgnoree",
     []
     {
         // The empty line and the bare DECALAGE have no '=' and must neither end the block nor set
         // a value.
         QByteArray const texte =
             Bloc("\nDECALAGE\nDECALAGE=9\nPOS_DONNEES=0\nLONG_DONNEES=20\nMD5_DONNEES=x\n");
         return Place(texte, 9, 0, Charge(12, 20));
     },
     true, 1024},
    {"CleEnDoubleGardeLaDerniere",
     []
     {
         // The last position wins: 1024 + 10 = 1034. Keeping the first would give 1924.
         QByteArray const texte =
             Bloc("POS_DONNEES=900\nDECALAGE=9\nPOS_DONNEES=10\nLONG_DONNEES=20\nMD5_DONNEES=x\n");
         return Place(texte, 9, 10, Charge(12, 20));
     },
     true, 1034},
    {"EspacesAuxBoutsDeLigne",
     []
     {
         // Whitespace is trimmed from the whole line, including a carriage return, but not after
         // the '='. The last constant therefore keeps its leading space and loses its trailing
         // one.
         QByteArray const texte =
             Bloc("  DECALAGE=8\t\n POS_DONNEES=0 \nLONG_DONNEES=20\r\nMD5_DONNEES= x \n");
         return Place(texte, 8, 0, Charge(12, 20));
     },
     true, 1024, [](Decoupage const& d) { EXPECT_EQ(d.constantes.value(kCleMd5Donnees).toString(), " x"); }},
    {"ControleDeQuatreOctets", [] { return Usuel(4, 20); }, true, 1024},
    {"ControleEgalALaCharge", [] { return Usuel(20, 20); }, true, 1024},
    {"OctetsApresLaCharge", [] { return Usuel() + QByteArray(5000, 'z'); }, true, 1024},

    {"FichierVide", [] { return QByteArray(); }, false, 0},
    {"SansMarqueurDeDebut",
     []
     { return Place("DECALAGE=1\nPOS_DONNEES=0\nLONG_DONNEES=20\nMD5_DONNEES=x\n", 4, 0, Charge(12, 20)); },
     false, 0},
    {"SansDecalage",
     [] { return Place(Bloc("POS_DONNEES=0\nLONG_DONNEES=20\nMD5_DONNEES=x\n"), 7, 0, Charge(12, 20)); },
     false, 0},
    {"SansPosDonnees",
     [] { return Place(Bloc("DECALAGE=7\nLONG_DONNEES=20\nMD5_DONNEES=x\n"), 7, 0, Charge(12, 20)); }, false,
     0},
    {"SansLongDonnees",
     [] { return Place(Bloc("DECALAGE=7\nPOS_DONNEES=0\nMD5_DONNEES=x\n"), 7, 0, Charge(12, 20)); }, false,
     0},
    {"SansMd5Donnees",
     [] { return Place(Bloc("DECALAGE=7\nPOS_DONNEES=0\nLONG_DONNEES=20\n"), 7, 0, Charge(12, 20)); }, false,
     0},
    {"LongDonneesAbc",
     []
     {
         // Text that is not a number converts to 0, and the container must be refused although 20
         // payload bytes are present.
         QByteArray const texte = Bloc("DECALAGE=8\nPOS_DONNEES=0\nLONG_DONNEES=abc\nMD5_DONNEES=x\n");
         return Place(texte, 8, 0, Charge(12, 20));
     },
     false, 0, [](Decoupage const& d) { EXPECT_EQ(d.constantes.value(kCleLongDonnees).toInt(), 0); }},
    {"ChargeTronquee", [] { return Usuel().chopped(1); }, false, 0},
    {"ChargeAbsente", [] { return Usuel().left(1024); }, false, 0},
    {"ControleSousQuatre", [] { return Usuel(3, 20); }, false, 0},
    {"ControleNul", [] { return Usuel(0, 20); }, false, 0},
    {"ControleNegatif", [] { return Usuel(-8, 20); }, false, 0},
    {"ControleAuDelaDeLaCharge", [] { return Usuel(21, 20); }, false, 0},
    {"ChargeTropCourtePourSaLongueur", [] { return Usuel(4, 3); }, false, 0},
    {"DecalageNegatif", [] { return Place(BlocComplet(-1, 0, 20), 0, 0, Charge(12, 20)); }, false, 0},
    {"PosDonneesNegatif", [] { return Place(BlocComplet(8, -1, 20), 8, 0, Charge(12, 20)); }, false, 0},
    {"LongDonneesNegatif", [] { return Place(BlocComplet(8, 0, -20), 8, 0, Charge(12, 20)); }, false, 0},
    {"PosDonneesAuDelaDuFichier", [] { return Place(BlocComplet(8, 2147483647, 20), 8, 0, Charge(12, 20)); },
     false, 0},
    {"LongDonneesAuDelaDuFichier", [] { return Place(BlocComplet(8, 0, 2147483647), 8, 0, Charge(12, 20)); },
     false, 0},
    {"DecalageAuDelaDesLignes", [] { return Place(BlocComplet(100000, 0, 20), 8, 0, Charge(12, 20)); }, false,
     0},
};

// GoogleTest finds this through the namespace of Cas and prints the name; otherwise it would dump
// the raw bytes of the struct.
void PrintTo(Cas const& cas, std::ostream* flux)
{
    *flux << cas.nom;
}

class DecoupeConteneur : public testing::TestWithParam<Cas>
{
};

TEST_P(DecoupeConteneur, AccepteOuRefuse)
{
    Cas const& cas = GetParam();
    QByteArray const octets = cas.fabrique();
    // An exact-size copy, so that a read past the end shows in the sanitizer build.
    std::unique_ptr<char[]> exact(new char[size_t(octets.size()) + 1]);
    std::memcpy(exact.get(), octets.constData(), size_t(octets.size()));
    Decoupage const d = LecteurConteneur::Decoupe(exact.get(), octets.size());
    EXPECT_EQ(d.accepte, cas.accepte);
    if (cas.accepte)
    {
        EXPECT_EQ(d.debutCharge, cas.debutCharge);
        // Not an equality, because bytes may follow the payload, as in the case that appends 5000
        // of them.
        EXPECT_LE(d.debutCharge + d.longueurCharge, octets.size());
        // The control length counts its own four-byte field, so 4 is the least and the whole
        // payload is the most.
        EXPECT_GE(d.longueurControle, 4);
        EXPECT_LE(d.longueurControle, d.longueurCharge);
    }
    if (cas.verifie)
        cas.verifie(d);
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, DecoupeConteneur, testing::ValuesIn(kCas),
                         [](testing::TestParamInfo<Cas> const& info) { return std::string(info.param.nom); });

// A control file of one file creation whose patch is the 5-byte data block.
QByteArray ControleValide()
{
    // A separate model builds the bytes, so the model under test starts without this action.
    ControleurMiseAJour modele;
    modele.description = QStringLiteral("Essai");
    modele.AjouteAction(ControleurMiseAJour::Action::kCreeFichier, QStringLiteral("doc/lisez-moi.txt"), 0644,
                        0, 0, 5, 0, 0, 5, 0);
    QByteArray controle;
    // EXPECT rather than ASSERT, since ASSERT needs a function that returns void.
    EXPECT_TRUE(modele.DonneOctetsControle(controle));
    return controle;
}

class LisConteneur : public testing::Test
{
protected:
    QString Ecris(QByteArray const& octets)
    {
        // The path is the same at each call and opening for writing truncates, so a second
        // container replaces the first. Leaving the function closes the file, which flushes it
        // before Lis opens it.
        QString const chemin = dossier.filePath(QStringLiteral("paquet.maj"));
        QFile fichier(chemin);
        EXPECT_TRUE(fichier.open(QIODevice::WriteOnly));
        fichier.write(octets);
        return chemin;
    }
    QTemporaryDir dossier;
    ControleurMiseAJour modele;
};

TEST_F(LisConteneur, DonneLesBlocsAuModele)
{
    ASSERT_TRUE(LecteurConteneur::Lis(Ecris(ConteneurEssai::Emballe(ControleValide(), "abcde", 7)), modele));
    EXPECT_EQ(QString(modele.description), QStringLiteral("Essai"));
    // Must stop the test on failure, because front() on an empty list is undefined.
    ASSERT_EQ(modele.listeActions.size(), 1u);
    EXPECT_EQ(QString(modele.listeActions.front().chemin), QStringLiteral("doc/lisez-moi.txt"));
    EXPECT_EQ(std::memcmp(modele.tamponDonnees.get(), "abcde", 5), 0);
}

// The control file declares 5 data bytes, so 6 must be refused. The second control block states
// its true length of 40, but the 36 bytes after that field are plain filler.
TEST_F(LisConteneur, RefuseLesBlocsQueLeModeleRefuse)
{
    // Lengths that no longer add up: one byte of data too many.
    EXPECT_FALSE(LecteurConteneur::Lis(Ecris(ConteneurEssai::Emballe(ControleValide(), "abcdef")), modele));
    // A control block that is not one.
    EXPECT_FALSE(LecteurConteneur::Lis(Ecris(ConteneurEssai::Emballe(Charge(40, 40), "abcde")), modele));
}

TEST_F(LisConteneur, RefuseCeQuiNEstPasUnFichierOrdinaire)
{
    // Opening a pipe for reading blocks while it has no writer, so a reader that opened it in the
    // ordinary way would hang here instead of failing.
    QString const tube = dossier.filePath(QStringLiteral("tube"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(tube).constData(), 0600), 0);
    // An ordinary file, but with no bytes; it must be refused as well.
    QString const vide = Ecris(QByteArray());
    for (QString const& chemin : {dossier.filePath(QStringLiteral("absent.maj")), dossier.path(),
                                  QStringLiteral("/dev/null"), QStringLiteral("/dev/zero"), tube, vide})
    {
        // Names the path in the failure message, as all six share one expectation.
        SCOPED_TRACE(chemin.toStdString());
        EXPECT_FALSE(LecteurConteneur::Lis(chemin, modele));
    }
}

} // namespace
