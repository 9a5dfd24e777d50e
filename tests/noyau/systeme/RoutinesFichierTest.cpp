// Single-file routines: the safe copy (never onto itself, never losing the old destination),
// permissions by owner and effective user, types, contents, and the static helpers of vqz::Fichier.

#include "tests/commun/OutilsTests.h"

#include "core/alerte/DAlerteDeleguay.h"
#include "core/systeme/RoutinesFichier.h"
#include "core/texte/UniChemin.h"
#include "core/vqz/Fichier.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <vector>

namespace
{
// Hidden and system entries are listed too, so a temporary file with a dot name or a broken link
// left behind by a copy shows up. Sorting by name lets the tests compare the whole list directly.
QStringList Entrees(const QString& dossier)
{
    return QDir(dossier).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                   QDir::Name);
}

UniChemin C(const QString& chemin)
{
    return UniChemin(chemin);
}
} // namespace

// The copy must carry both the bytes and the permission bits, for a new destination and for one
// that already exists.
TEST(RoutinesFichier, CopieSimpleAvecSesDroits)
{
    QTemporaryDir travail;
    const QString source = travail.filePath("source");
    EcrisFichier(source, QByteArray(200000, 's'));
    // Mode 0704 is not what a newly created file gets by default, so equal permissions at the end
    // prove that they were copied from the source.
    QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther);
    EXPECT_TRUE(RoutinesFichier::CopieFichier(C(source), C(travail.filePath("nouvelle"))));
    EXPECT_EQ(LisFichier(travail.filePath("nouvelle")), QByteArray(200000, 's'));
    EXPECT_EQ(QFileInfo(travail.filePath("nouvelle")).permissions(), QFileInfo(source).permissions());

    // Over an existing file: replaced whole.
    EcrisFichier(travail.filePath("ancienne"), "ancien contenu plus long que rien");
    EXPECT_TRUE(RoutinesFichier::CopieFichier(C(source), C(travail.filePath("ancienne"))));
    EXPECT_EQ(LisFichier(travail.filePath("ancienne")), QByteArray(200000, 's'));
    // Entrees also shows dot names, so a hidden working file left beside the destination would
    // fail here.
    EXPECT_EQ(Entrees(travail.path()), (QStringList{"ancienne", "nouvelle", "source"})); // no leftover
}

// Each case names one and the same file by two paths. A copy that opened the destination for
// writing first would empty the source before reading it, so the call must notice the identity
// before it touches anything.
TEST(RoutinesFichier, CopieSurElleMemeRefuseeSansRienPerdre)
{
    QTemporaryDir travail;
    const QString source = travail.filePath("f");
    EcrisFichier(source, "précieux");
    ASSERT_TRUE(QFile::link(source, travail.filePath("lien")));
    // QFile::link makes a symbolic link on Unix, so the hard link needs the POSIX call, with names
    // turned into file system bytes by encodeName.
    ASSERT_EQ(
        link(QFile::encodeName(source).constData(), QFile::encodeName(travail.filePath("dur")).constData()),
        0);

    struct Cas
    {
        const char* nom;
        QString source;
        QString destination;
    };
    // Comparing the path texts would catch only the first case. Cleaning or resolving the paths
    // settles "/./f" and the symbolic links, but "dur" is a real name of its own: only the
    // identity of the file itself (device and inode) shows that it is the source.
    const Cas cas[] = {
        {"meme chemin", source, source},
        {"autre ecriture", source, travail.path() + "/./f"},
        {"lien dur", source, travail.filePath("dur")},
        {"lien symbolique en destination", source, travail.filePath("lien")},
        {"lien symbolique en source", travail.filePath("lien"), source},
    };
    for (const Cas& c : cas)
    {
        SCOPED_TRACE(c.nom);
        EXPECT_FALSE(RoutinesFichier::CopieFichier(C(c.source), C(c.destination)));
        // Read after every attempt, so that the trace names the case that damaged the file.
        EXPECT_EQ(LisFichier(source), QByteArray("précieux"));
    }
    // The link must still be a link: a copy that renamed a new file over the destination would
    // have turned it into an ordinary file.
    EXPECT_TRUE(QFileInfo(travail.filePath("lien")).isSymLink());
    EXPECT_EQ(Entrees(travail.path()), (QStringList{"dur", "f", "lien"}));
}

// Every case makes the copy fail for a different reason. Whatever the reason, the old destination
// keeps its content and no partial or temporary file stays in the folder.
TEST(RoutinesFichier, CopieEchoueeGardeLAncienneDestination)
{
    QTemporaryDir travail;
    const QString destination = travail.filePath("destination");
    EcrisFichier(destination, "ancienne");
    // A folder as source cannot be read by any user, root included, whereas a file without read
    // permission would still be readable by root and the case would depend on who runs the test.
    ASSERT_TRUE(QDir().mkpath(travail.filePath("dossier-source")));
    ASSERT_TRUE(QDir().mkpath(travail.filePath("dossier-destination")));
    EcrisFichier(travail.filePath("source"), "nouvelle");
    EcrisFichier(travail.filePath("protegee"), "protégée");
    // Mode 0404 has no write bit at all. The copy must refuse because of the bits themselves: the
    // folder is writable, so a rename over the file would succeed, and root could even open it for
    // writing.
    QFile::setPermissions(travail.filePath("protegee"), QFile::ReadOwner | QFile::ReadOther);

    struct Cas
    {
        const char* nom;
        QString source;
        QString destination;
    };
    const Cas cas[] = {
        {"source illisible (un dossier)", travail.filePath("dossier-source"), destination},
        {"source absente", travail.filePath("absente"), destination},
        {"destination en lecture seule", travail.filePath("source"), travail.filePath("protegee")},
        {"destination qui est un dossier", travail.filePath("source"),
         travail.filePath("dossier-destination")},
        {"dossier de destination absent", travail.filePath("source"), travail.filePath("absent/x")},
    };
    for (const Cas& c : cas)
    {
        SCOPED_TRACE(c.nom);
        EXPECT_FALSE(RoutinesFichier::CopieFichier(C(c.source), C(c.destination)));
    }
    // Checked once after the loop: no case was allowed to succeed, so both old contents must have
    // come through all five attempts.
    EXPECT_EQ(LisFichier(destination), QByteArray("ancienne"));
    EXPECT_EQ(LisFichier(travail.filePath("protegee")), QByteArray("protégée"));
    EXPECT_TRUE(QFileInfo(travail.filePath("dossier-destination")).isDir());
    // A folder given as destination is refused, not taken as the place to put a file named
    // "source".
    EXPECT_TRUE(Entrees(travail.filePath("dossier-destination")).isEmpty());
    // The list also proves that the folder "absent" was not created for the last case.
    EXPECT_EQ(Entrees(travail.path()),
              (QStringList{"destination", "dossier-destination", "dossier-source", "protegee", "source"}));
}

// The rule checked here: the owner's bits count if the effective user owns the file, the bits for
// others count for everybody, and the group's bits do not count. The answer comes from the mode,
// so root gets no special right.
TEST(RoutinesFichier, DroitsSelonLeProprietaireEtLUtilisateurEffectif)
{
    QTemporaryDir travail;
    const QString fichier = travail.filePath("f");
    EcrisFichier(fichier, "x");
    QFile::setPermissions(fichier, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); // 0700
    EXPECT_TRUE(RoutinesFichier::PeutExecuter(UniChaine(fichier)));
    EXPECT_TRUE(RoutinesFichier::PeutEcrire(UniChaine(fichier)));
    // Nobody may write or execute with 0404. The kernel would still let root write, so false here
    // means that the bits were read rather than an access attempted.
    QFile::setPermissions(fichier, QFile::ReadOwner | QFile::ReadOther); // 0404
    EXPECT_FALSE(RoutinesFichier::PeutExecuter(UniChaine(fichier)));
    EXPECT_FALSE(RoutinesFichier::PeutEcrire(UniChaine(fichier)));
    // With 0403 the owner has only the read bit, while others may write and execute. Both answers
    // are true, so the two sets of bits are added together; the kernel would judge the owner by
    // the owner's bits alone.
    QFile::setPermissions(fichier, QFile::ReadOwner | QFile::ExeOther | QFile::WriteOther); // 0403
    EXPECT_TRUE(RoutinesFichier::PeutExecuter(UniChaine(fichier)));
    EXPECT_TRUE(RoutinesFichier::PeutEcrire(UniChaine(fichier)));

    // A missing path answers for its first existing ancestor; nothing existing answers false.
    EXPECT_TRUE(RoutinesFichier::PeutEcrire(UniChaine(travail.filePath("new/sub/file.txt"))));
    EXPECT_FALSE(RoutinesFichier::PeutEcrire(UniChaine(QStringLiteral("/nonexistent"))));
    // Executing has no ancestor rule: the temporary folder exists and has its owner's execute bit,
    // so climbing up to it would have answered true.
    EXPECT_FALSE(RoutinesFichier::PeutExecuter(UniChaine(travail.filePath("absent"))));

    // Only root may give a file to another user. GTEST_SKIP leaves the test at this point, so the
    // checks above run for everybody and those below for root only.
    if (geteuid() != 0)
        GTEST_SKIP() << "another user's file needs root to make";
    // Another user's file: owner bits do not count, group bits are never consulted.
    QFile::setPermissions(fichier, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                       QFile::ExeGroup | QFile::WriteGroup); // 0770
    // The file now belongs to another user id and to group 0. With 0770 the bits for others are
    // empty, so true could only come from counting the owner's or the group's bits by mistake.
    ASSERT_EQ(chown(QFile::encodeName(fichier).constData(), 65534, 0), 0);
    EXPECT_FALSE(RoutinesFichier::PeutExecuter(UniChaine(fichier)));
    EXPECT_FALSE(RoutinesFichier::PeutEcrire(UniChaine(fichier)));
    {
        // The name in LOGNAME is anyone's to set: it grants nothing.
        VariableTemporaire logname("LOGNAME", "nobody");
        EXPECT_FALSE(RoutinesFichier::PeutExecuter(UniChaine(fichier)));
        EXPECT_FALSE(RoutinesFichier::PeutEcrire(UniChaine(fichier)));
    }
    EcrisFichier(travail.filePath("autre"), "y");
    // The copy follows the same rule as PeutEcrire: it refuses this destination although the
    // kernel would let root write to it, and the "x" written at the start is still there.
    EXPECT_FALSE(RoutinesFichier::CopieFichier(C(travail.filePath("autre")), C(fichier)));
    EXPECT_EQ(LisFichier(fichier), QByteArray("x"));
}

TEST(RoutinesFichier, TypesEtContenus)
{
    QTemporaryDir travail;
    EcrisFichier(travail.filePath("texte"), "abc");
    // The explicit length of 4 keeps the NUL and the "c" after it; built from the literal alone,
    // the array would stop at "ab".
    EcrisFichier(travail.filePath("binaire"), QByteArray("ab\0c", 4));
    EcrisFichier(travail.filePath("vide"), "");
    EcrisFichier(travail.filePath("rtf"), "{\\rtf1\\ansi}");
    // Just the five characters of the opening, without the version digit that follows them in the
    // file "rtf": too short to be taken for RTF.
    EcrisFichier(travail.filePath("court"), "{\\rtf");
    QFile::link(travail.filePath("texte"), travail.filePath("lien"));
    QFile::link(travail.path(), travail.filePath("lien-dossier"));
    const auto U = [&](const char* nom) { return UniChaine(travail.filePath(nom)); };

    EXPECT_TRUE(EstBinaire(U("binaire")));
    EXPECT_FALSE(EstBinaire(U("texte")));
    // With no byte to look at, whether the file is empty or missing, the answer is "not binary".
    EXPECT_FALSE(EstBinaire(U("vide")));
    EXPECT_FALSE(EstBinaire(U("absent")));
    // A NUL far from the start is found, and a file too large to be held in memory whole (3 GiB,
    // sparse: all NULs) is still answered.
    EcrisFichier(travail.filePath("nul-loin"), QByteArray(200000, 'x') + QByteArray(1, '\0'));
    // The NUL is at offset 200000, after nothing but "x", so a scan limited to the head of the
    // file would miss it.
    EXPECT_TRUE(EstBinaire(U("nul-loin")));
    QFile grand(travail.filePath("grand"));
    ASSERT_TRUE(grand.open(QIODevice::WriteOnly));
    // The qint64 cast comes before the shift because 3 << 30 is 3221225472, beyond the largest
    // 32-bit int (2147483647). A reader that kept the size in an int would go wrong in the same
    // way.
    ASSERT_TRUE(grand.resize(qint64(3) << 30));
    grand.close();
    EXPECT_TRUE(EstBinaire(U("grand")));
    EXPECT_TRUE(EstRTF(U("rtf")));
    EXPECT_FALSE(EstRTF(U("court")));
    EXPECT_FALSE(EstRTF(U("absent")));

    // Links are followed by default, so a link takes the type of its target. With true as second
    // argument the link itself is judged, and it is neither a file nor a folder.
    EXPECT_TRUE(RoutinesFichier::EstFichier(U("lien")));
    EXPECT_FALSE(RoutinesFichier::EstFichier(U("lien"), true));
    EXPECT_TRUE(RoutinesFichier::EstDossier(U("lien-dossier")));
    EXPECT_FALSE(RoutinesFichier::EstDossier(U("lien-dossier"), true));
    EXPECT_FALSE(RoutinesFichier::EstDossier(U("texte")));
    EXPECT_TRUE(RoutinesFichier::PeutLire(U("texte")));
    EXPECT_FALSE(RoutinesFichier::PeutLire(U("absent")));
    // Without the RoutinesFichier prefix, the call goes to the global function of the same name.
    // Both forms are in use and both are checked in this test.
    EXPECT_TRUE(PeutLire(U("texte")));

    EXPECT_TRUE(RoutinesFichier::FichierExiste(U("lien-dossier")));
    // The name is joined to the folder whether or not the folder ends with a slash. An empty
    // folder means that the first argument is already the full path.
    EXPECT_TRUE(FichierExiste(UniChaine(QStringLiteral("texte")), UniChaine(travail.path())));
    EXPECT_TRUE(FichierExiste(UniChaine(QStringLiteral("texte")), UniChaine(travail.path() + "/")));
    EXPECT_TRUE(FichierExiste(U("texte"), UniChaine()));
    EXPECT_FALSE(FichierExiste(UniChaine(QStringLiteral("absent")), UniChaine(travail.path())));

    // These three lines depend on their order: "court" becomes "renomme", the first deletion
    // removes it, and the second finds nothing and says false.
    EXPECT_TRUE(RoutinesFichier::RenommeFichier(U("court"), U("renomme")));
    EXPECT_TRUE(RoutinesFichier::DetruisFichier(U("renomme")));
    EXPECT_FALSE(DetruisFichier(U("renomme")));

    // This platform locks nothing.
    EXPECT_TRUE(EstEnUtilisation(U("absent")));
    EXPECT_FALSE(EstVerrouillayFichier(U("texte")));
    // Locking changes nothing that can be observed: the question gets the same answer before and
    // after this call.
    VerrouilleFichier(U("texte"));
    EXPECT_FALSE(EstVerrouillayFichier(U("texte")));
    DeverrouilleFichier(U("texte"));
    // The pattern "*" matches every name in the folder, yet the call leaves "texte" in place.
    DetruisFichierJoker(UniChaine(travail.path()), UniChaine(QStringLiteral("*")));
    EXPECT_TRUE(QFile::exists(travail.filePath("texte")));
}

TEST(RoutinesFichier, ContenuDUnDossier)
{
    QTemporaryDir travail;
    EcrisFichier(travail.filePath("a.txt"), "");
    EcrisFichier(travail.filePath("b.doc"), "");
    EcrisFichier(travail.filePath(".cache.txt"), "");
    QDir().mkpath(travail.filePath("sous"));
    QFile::link(travail.filePath("a.txt"), travail.filePath("lien.txt"));
    // Runs one listing and sorts the result, so the expected lists do not depend on the order in
    // which the folder is read.
    const auto Liste = [&](const char* filtres, int genres, bool absolus)
    {
        QStringList liste;
        for (const UniChaine& entree : RoutinesFichier::DonneContenuDossier(
                 UniChaine(travail.path()), UniChaine(QString::fromUtf8(filtres)), genres, absolus))
            liste.append(entree);
        std::sort(liste.begin(), liste.end());
        return liste;
    };
    // The kinds are bits: 1 gives folders, with "." and ".." among them, 2 plain files, and 4
    // symbolic links. ".cache.txt" is in none of the results, so hidden files are left out even
    // when the filter matches.
    EXPECT_EQ(Liste("*", 1, false), (QStringList{".", "..", "sous"}));
    EXPECT_EQ(Liste("*", 2, false), (QStringList{"a.txt", "b.doc"}));
    // 2 | 4 adds "lien.txt", which kind 2 alone left out although its target is a plain file.
    EXPECT_EQ(Liste("*", 2 | 4, false), (QStringList{"a.txt", "b.doc", "lien.txt"}));
    // Several filters go in one text, separated by semicolons.
    EXPECT_EQ(Liste("*.txt;*.doc", 2, false), (QStringList{"a.txt", "b.doc"}));
    EXPECT_EQ(Liste("*.txt", 2, true), (QStringList{travail.filePath("a.txt")}));
    EXPECT_TRUE(Liste("*", 0, false).isEmpty());
    // Kind 3 asks for folders and files, but a missing folder gives an empty list, without even
    // "." and "..".
    EXPECT_TRUE(RoutinesFichier::DonneContenuDossier(UniChaine(travail.filePath("absent")),
                                                     UniChaine(QStringLiteral("*")), 3, false)
                    .empty());
}

// None of these folders needs to exist. For example "/a//c/../b" loses its double slash, then
// "c/.." cancels out, leaving "/a/b". A final slash does not matter, but upper and lower case do.
TEST(RoutinesFichier, ComparaisonDeDossiers)
{
    EXPECT_TRUE(
        CompareNomsRepertoires(UniChaine(QStringLiteral("/a/./b")), UniChaine(QStringLiteral("/a/b/"))));
    EXPECT_TRUE(
        CompareNomsRepertoires(UniChaine(QStringLiteral("/a//c/../b")), UniChaine(QStringLiteral("/a/b"))));
    EXPECT_FALSE(
        CompareNomsRepertoires(UniChaine(QStringLiteral("/A/b")), UniChaine(QStringLiteral("/a/b"))));
}

TEST(FichierStatique, ExistenceTailleDateEtSuppression)
{
    QTemporaryDir travail;
    const QString fichier = travail.filePath("f");
    EcrisFichier(fichier, "12345");

    bool estDossier = false;
    EXPECT_TRUE(vqz::Fichier::FichierExiste(C(travail.path()), &estDossier));
    EXPECT_TRUE(estDossier);
    EXPECT_TRUE(vqz::Fichier::FichierExiste(C(fichier), &estDossier));
    EXPECT_FALSE(estDossier);
    // Set to true, the opposite of what the last call wrote, so that any write made for the
    // missing path would be seen.
    estDossier = true;
    EXPECT_FALSE(vqz::Fichier::FichierExiste(C(travail.filePath("absent")), &estDossier));
    EXPECT_TRUE(estDossier); // untouched
    EXPECT_TRUE(vqz::Fichier::FichierExiste(C(fichier)));

    EXPECT_EQ(vqz::Fichier::TailleFichier(C(fichier)), 5);
    // A missing file has size 0, just like an empty one, so the size alone cannot tell whether a
    // file exists.
    EXPECT_EQ(vqz::Fichier::TailleFichier(C(travail.filePath("absent"))), 0);

    // Noon UTC falls on 14 July for every local offset from -12 hours to just under +12, so the
    // expected day holds whether the date is read in UTC or in local time.
    const QDateTime quand(QDate(2015, 7, 14), QTime(12, 0), Qt::UTC);
    QFile modifie(fichier);
    // setFileTime needs an open file, and ReadWrite opens it without emptying it.
    ASSERT_TRUE(modifie.open(QIODevice::ReadWrite));
    ASSERT_TRUE(modifie.setFileTime(quand, QFileDevice::FileModificationTime));
    modifie.close();
    int annee = -1, mois = -1, jour = -1;
    vqz::Fichier::DonneDate(C(fichier), &annee, &mois, &jour);
    EXPECT_EQ(annee, 2015);
    EXPECT_EQ(mois, 7);
    EXPECT_EQ(jour, 14);
    // Without the pointers, the result is used as the modification time in seconds since 1970,
    // held in 32 unsigned bits.
    EXPECT_EQ(vqz::Fichier::DonneDate(C(fichier)), uint32_t(quand.toSecsSinceEpoch()));
    vqz::Fichier::DonneDate(C(travail.filePath("absent")), &annee, &mois, &jour);
    // The three variables still held 2015, 7 and 14, so a sum of 0 shows that a missing file
    // resets them.
    EXPECT_EQ(annee + mois + jour, 0);
    // All bits set marks the failure; 0 would be a valid time, the start of 1970.
    EXPECT_EQ(vqz::Fichier::DonneDate(C(travail.filePath("absent"))), 0xFFFFFFFFu);

    EXPECT_TRUE(vqz::Fichier::SupprimeFichier(C(fichier)));
    EXPECT_FALSE(vqz::Fichier::SupprimeFichier(C(fichier)));
    EXPECT_FALSE(QFile::exists(fichier));

    int longueur = 0;
    // The caller owns the array and must free it with delete[]. It holds the three bytes of the
    // mark and a final NUL that longueur does not count.
    unsigned char* marque = vqz::Fichier::DonneBOMUTF8(longueur);
    EXPECT_EQ(longueur, 3);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(marque), 4), QByteArray("\xEF\xBB\xBF\0", 4));
    delete[] marque;
}

namespace
{
// Stands in for the user interface: it shows nothing and keeps a copy of each alert. Both entry
// points fill the same list, so the test can count alerts without knowing which one was called.
class PresentateurEnregistreur : public DAlerteDeleguay
{
public:
    int TraiteDAlerte(DAlerteInfo const& alerte) override
    {
        alertes.push_back(alerte);
        return 1;
    }
    int TraiteDAlerteRappel(DAlerteInfo const& alerte, UniChaine const&) override
    {
        return TraiteDAlerte(alerte);
    }
    std::vector<DAlerteInfo> alertes;
};
} // namespace

TEST(RoutinesFichier, AucunEditeurParDefaut)
{
    PresentateurEnregistreur presentateur;
    // Only the address of a local object is handed over, so it is withdrawn further down, before
    // presentateur goes out of scope.
    DAlerteDeleguay::MetsDAlerteDeleguay(&presentateur);
    const QString debut =
        QString::fromUtf8("Aucun éditeur par défaut n'est disponible sur votre système pour les "
                          "fichiers de type ");
    struct Cas
    {
        const char* chemin;
        const char* extension;
    };
    // The type shown is whatever follows the last dot of the whole path, in capitals. In
    // "/home/u/.config/notes" that dot belongs to a folder, which gives "CONFIG/NOTES"; with no
    // dot at all, the whole path is used.
    const Cas cas[] = {
        {"/home/u/rapport.odt", "ODT"},
        {"/home/u/.config/notes", "CONFIG/NOTES"},
        {"sans-point", "SANS-POINT"},
        {"/h/x.{2}{1", "{2}{1"}, // stays text: never read as a pattern
    };
    for (const Cas& c : cas)
    {
        SCOPED_TRACE(c.chemin);
        // Alerts pile up from one case to the next, and the checks below count those of the
        // current case only.
        presentateur.alertes.clear();
        // Both calls fail. The last argument only decides whether the failure is silent or raises
        // exactly one alert.
        EXPECT_FALSE(LancerFichierEditeurParDefautDuSysteme(UniChaine(QString::fromUtf8(c.chemin)), false));
        EXPECT_TRUE(presentateur.alertes.empty());
        EXPECT_FALSE(LancerFichierEditeurParDefautDuSysteme(UniChaine(QString::fromUtf8(c.chemin)), true));
        ASSERT_EQ(presentateur.alertes.size(), 1u);
        const DAlerteInfo& alerte = presentateur.alertes.front();
        EXPECT_EQ(alerte.DonneTypeDialogue(), DAlerteInfo::kDialogueAlerte);
        // The alert record turns ' into U+2019.
        EXPECT_EQ(QString(alerte.DonneMessage()).replace(QChar(0x2019), QLatin1Char('\'')),
                  debut + QString::fromUtf8(c.extension) + ".");
        EXPECT_TRUE(alerte.DonneTitreParDefaut());
    }
    DAlerteDeleguay::MetsDAlerteDeleguay(nullptr);
    // With no presenter registered, asking for the alert must still just return false.
    EXPECT_FALSE(LancerFichierEditeurParDefautDuSysteme(UniChaine(QStringLiteral("/a.b")), true));
}
