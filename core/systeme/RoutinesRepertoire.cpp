/*
 * Handles folders on Linux: editing path texts, creating, copying and deleting, listing contents,
 * and naming the usual user folders. Copying and recursive deletion run "cp" and "rm" and wait for
 * them. Listing has two walkers, both returning paths relative to the starting folder: one bounded
 * by depth and count that skips links, one unbounded that may follow links and stops loops by
 * remembering the folders it is inside. The folder size is built on the bounded one. Routines that
 * name a folder only compose its path and do not create it.
 */
#include "core/systeme/RoutinesRepertoire.h"

#include "core/systeme/AnalyseTextesSysteme.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QUuid>

#include <sys/stat.h>

#include <set>
#include <utility>

namespace
{
// Without NoDotAndDotDot, the "." and ".." entries would be listed as folders, and a walk using
// such a filter would enter itself again.
const QDir::Filters kEntreesAvecDossiers = QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot;
const QDir::Filters kEntreesFichiers = QDir::Files | QDir::Hidden;
const QDir::Filters kSousDossiers = QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot;
const QDir::SortFlags kOrdreEntrees = QDir::Name | QDir::IgnoreCase | QDir::DirsLast;

QDir::Filters FiltreEntrees(bool avecDossiers, bool avecLiens)
{
    QDir::Filters filtre = avecDossiers ? kEntreesAvecDossiers : kEntreesFichiers;
    if (!avecLiens)
        filtre |= QDir::NoSymLinks;
    return filtre;
}

QDir::Filters FiltreSousDossiers(bool avecLiens)
{
    return avecLiens ? kSousDossiers : kSousDossiers | QDir::NoSymLinks;
}

// An empty text becomes "/", the root folder, so a caller for whom empty means "no path" must test
// before calling.
QString AvecBarreFinale(QString chemin)
{
    if (!chemin.endsWith(QLatin1Char('/')))
        chemin.append(QLatin1Char('/'));
    return chemin;
}

QString Enfant(const QString& dossier, const QString& nom)
{
    return QDir::toNativeSeparators(dossier + QLatin1Char('/') + nom);
}

// A command with its arguments, waited for; only a normal exit with status 0 is a success.
bool Execute(const QString& programme, const QStringList& arguments)
{
    // QProcess::execute gives -2 when the program cannot be started and -1 when it crashes, so
    // comparing with 0 covers these cases too.
    return QProcess::execute(programme, arguments) == 0;
}

// Depth 0 lists the folder alone, depth 1 adds its direct subfolders, and so on. A level's own
// entries come first, then those of its subfolders in name order, so the maximum cuts off the
// deeper ones first.
QList<UniChaine> ListeAvecLimites(const QString& dossier, bool avecDossiers, int profondeur, int maximum,
                                  bool racinePermise, const QStringList& filtres)
{
    QList<UniChaine> liste;
    if (profondeur < 0 || maximum <= 0)
        return liste;
    // The root is recognised by having no parent: cdUp() fails or leaves the path as it was. The
    // recursive calls pass true, as a subfolder is never the root.
    if (!racinePermise)
    {
        QDir parent(dossier);
        const QString avant = parent.absolutePath();
        if (!parent.cdUp() || parent.absolutePath() == avant)
            return liste;
    }
    const QDir repertoire(dossier);
    for (const QString& nom :
         repertoire.entryList(filtres, FiltreEntrees(avecDossiers, false), kOrdreEntrees))
        liste.append(UniChaine(nom));
    if (profondeur != 0)
    {
        // Subfolders are taken with "*" instead of `filtres`; otherwise "*.txt" would miss the
        // text files of a folder named "notes".
        const QStringList sousDossiers =
            repertoire.entryList({QStringLiteral("*")}, FiltreSousDossiers(false), QDir::Name);
        for (const QString& sousDossier : sousDossiers)
        {
            // The elements past the maximum are dropped anyway: no need to walk for them.
            if (liste.size() >= maximum)
                break;
            // Only the remaining room is passed down: with a maximum of 10 and 7 elements so far,
            // the subfolder may give 3.
            const QList<UniChaine> dessous =
                ListeAvecLimites(Enfant(dossier, sousDossier), avecDossiers, profondeur - 1,
                                 maximum - liste.size(), true, filtres);
            // Each level puts its own folder in front: "c.txt" found in b, itself in a, becomes
            // "b/c.txt" and then "a/b/c.txt".
            const QString prefixe = sousDossier + QLatin1Char('/');
            for (const UniChaine& element : dessous)
                liste.append(UniChaine(prefixe + QString(element)));
        }
    }
    // Needed for the folder's own entries, which were added without counting; the subfolders
    // already keep within the maximum.
    while (liste.size() > maximum)
        liste.removeLast();
    return liste;
}

using IdentiteDossier = std::pair<decltype(stat64::st_dev), decltype(stat64::st_ino)>;

// `chemin` holds the device and inode numbers of the folders being walked, from the start down to
// this one. All levels share it by reference, and it must be empty at the first call.
QList<UniChaine> ListeSansLimites(const QString& dossier, bool avecDossiers, bool avecLiens, bool recursif,
                                  const QString& filtre, std::set<IdentiteDossier>& chemin)
{
    QList<UniChaine> liste;
    // stat64: in a 32-bit build a plain stat fails on inode numbers above 32 bits.
    struct stat64 etat;
    // stat64 follows links, so a link and its target have the same identity. A missing folder or a
    // broken link gives an empty list.
    if (stat64(QFile::encodeName(dossier).constData(), &etat) != 0)
        return liste;
    // A folder already on the walk path (reached again through a link) is not walked twice.
    const IdentiteDossier identite(etat.st_dev, etat.st_ino);
    if (!chemin.insert(identite).second)
        return liste;

    const QDir repertoire(dossier);
    for (const QString& nom :
         repertoire.entryList({filtre}, FiltreEntrees(avecDossiers, avecLiens), kOrdreEntrees))
        liste.append(UniChaine(nom));
    if (recursif)
    {
        const QStringList sousDossiers =
            repertoire.entryList({QStringLiteral("*")}, FiltreSousDossiers(avecLiens), QDir::Name);
        for (const QString& sousDossier : sousDossiers)
        {
            const QString prefixe = sousDossier + QLatin1Char('/');
            for (const UniChaine& element : ListeSansLimites(Enfant(dossier, sousDossier), avecDossiers,
                                                             avecLiens, true, filtre, chemin))
                liste.append(UniChaine(prefixe + QString(element)));
        }
    }
    // Removed on the way out, so that only loops are cut: two links side by side to one folder are
    // both walked. The early return above must not erase, because that entry belongs to a level
    // still in progress.
    chemin.erase(identite);
    return liste;
}
} // namespace

namespace RoutinesRepertoire
{
// True for a plain file as well; a link counts by its target, so a broken one does not exist.
bool RepertoireExiste(UniChaine chemin)
{
    return QFile::exists(chemin);
}

// The default listing includes "." and "..", so an empty but readable folder still gives entries.
// Filtering them out would make it look unreadable.
bool RepertoireLisible(UniChaine chemin)
{
    return !QDir(chemin).entryList().isEmpty();
}

// A relative path becomes absolute from the current folder: "a/b.txt" in "/home" gives "/home/a".
// The file need not exist.
void EnleveNomFichierDuRepertoire(UniChaine& chemin)
{
    if (chemin.EstVide())
        return;
    chemin = QDir::toNativeSeparators(QFileInfo(chemin).absolutePath());
}

// Works on the text alone: "/a/b/" loses its slash, the last one left is at 2, and "/a" remains.
// "/a" and "a" both give an empty text.
void EnleveDernierDossierRepertoire(UniChaine& chemin)
{
    if (chemin.EstVide())
        return;
    QString texte = QDir::toNativeSeparators(chemin);
    if (texte.endsWith(QLatin1Char('/')))
        texte.chop(1);
    const int barre = texte.lastIndexOf(QLatin1Char('/'));
    chemin = barre > 0 ? texte.left(barre) : QString();
}

void DonneNomDuFichier(UniChaine const& chemin, UniChaine& nom)
{
    nom = QFileInfo(chemin).fileName();
}

void AjouteBackslashFinRepertoire(UniChaine& chemin)
{
    chemin = AvecBarreFinale(chemin);
}

// Removes one slash only; the root "/" therefore becomes empty.
void EnleveBackslashFinRepertoire(UniChaine& chemin)
{
    QString texte = chemin;
    if (texte.endsWith(QLatin1Char('/')))
    {
        texte.chop(1);
        chemin = texte;
    }
}

// cleanPath resolves "." and ".." by text: "/a/./b/../c" gives "/a/c/". An empty path is kept, as
// the final slash would turn it into the root.
void NettoieRepertoire(UniChaine& chemin)
{
    if (chemin.EstVide())
        return;
    chemin = AvecBarreFinale(QDir::toNativeSeparators(QDir::cleanPath(chemin)));
}

// The answer is the state afterwards: a folder that was already there is a success, a file of that
// name a failure.
bool CreeRepertoire(UniChaine chemin)
{
    if (chemin.EstVide())
        return false;
    QDir().mkpath(chemin);
    return QFileInfo(chemin).isDir();
}

// rmdir removes only an empty folder, so one with contents stays and gives false; one that was
// already absent gives true.
bool DetruisRepertoire(UniChaine chemin)
{
    if (chemin.EstVide())
        return false;
    QDir().rmdir(chemin);
    return !QFile::exists(chemin);
}

// If `destination` is an existing folder, "cp" puts the source inside it under its own name. The
// third parameter is not used.
bool CopieRecursivement(UniChaine source, UniChaine destination, UniChaine&)
{
    // "-H": a source given as a link to a folder is copied as a real folder; "--": paths that
    // begin with "-" stay paths.
    return Execute(QStringLiteral("cp"),
                   {QStringLiteral("-R"), QStringLiteral("-H"), QStringLiteral("--"), source, destination});
}

// A path that does not exist counts as already deleted. Otherwise the caller must confirm the
// target with `nomAttendu`, the ending of its path: "/tmp/essai/" with "essai" goes on,
// "/tmp/autre" is refused.
bool EffaceRecursivement(UniChaine dossier, UniChaine nomAttendu)
{
    if (!RepertoireExiste(dossier))
        return true;
    EnleveBackslashFinRepertoire(dossier);
    EnleveBackslashFinRepertoire(nomAttendu);
    const QString texteDossier = dossier;
    const QString texteAttendu = nomAttendu;
    // Both texts have lost a final slash, so "/" is empty here and refused. Equal texts are
    // refused too: the expected ending must be shorter than the path.
    if (texteAttendu.isEmpty() || !texteDossier.endsWith(texteAttendu) || texteDossier == texteAttendu)
        return false;
    const QFileInfo info(texteDossier);
    // isDir() follows links, so a link to a folder passes; given without a final slash, "rm"
    // removes the link and leaves its target.
    if (!info.isDir() || info.isRoot())
        return false;
    return Execute(QStringLiteral("rm"), {QStringLiteral("-rf"), QStringLiteral("--"), texteDossier});
}

// Adds the lengths of the files, not the disk space they occupy. Links are left out, as is
// whatever lies beyond the depth and count limits.
int64_t DonneTailleRepertoire(UniChaine dossier)
{
    const QList<UniChaine> fichiers =
        ListeTousLesFichiers(dossier, false, 4096, 33554432, true, UniChaine(QStringLiteral("*")));
    // The listed names are relative to `dossier` and need it in front again before their size can
    // be asked.
    const QString base = AvecBarreFinale(dossier);
    int64_t total = 0;
    for (const UniChaine& fichier : fichiers)
        total += QFileInfo(base + QString(fichier)).size();
    return total;
}

QList<UniChaine> ListeTousLesFichiers(UniChaine dossier, bool avecDossiers, int profondeur, int maximum,
                                      bool racinePermise, QStringList filtres)
{
    return ListeAvecLimites(dossier, avecDossiers, profondeur, maximum, racinePermise, filtres);
}

QList<UniChaine> ListeTousLesFichiers(UniChaine dossier, bool avecDossiers, int profondeur, int maximum,
                                      bool racinePermise, UniChaine filtre)
{
    return ListeAvecLimites(dossier, avecDossiers, profondeur, maximum, racinePermise, QStringList{filtre});
}

QList<UniChaine> ListeTousLesFichiers(UniChaine dossier, bool avecDossiers, bool avecLiens, bool recursif,
                                      UniChaine filtre)
{
    std::set<IdentiteDossier> chemin;
    return ListeSansLimites(dossier, avecDossiers, avecLiens, recursif, filtre, chemin);
}

// This is the home folder itself, with no documents subfolder added; the marker files of
// DonneFichierExiste are looked for here.
UniChaine DonneDossierMesDocuments()
{
    return UniChaine(QDir::homePath());
}

// Always empty, whatever the argument, so callers must be ready for an empty path.
UniChaine DonneDossierProgrammes(bool)
{
    return UniChaine();
}

void DonneDossierInstallationOS(UniChaine& dossier)
{
    dossier = QDir::rootPath() + QLatin1String("usr/bin/");
}

UniChaine DonneDossierInstallationOS()
{
    UniChaine dossier;
    DonneDossierInstallationOS(dossier);
    return dossier;
}

// The French name wins when both folders exist. When neither does, the French path is returned all
// the same, so the result may not exist.
UniChaine DonneDossierTelechargement()
{
    const QString home = QDir::homePath();
    const QString francais = home + QStringLiteral("/Téléchargements");
    if (QFile::exists(francais))
        return UniChaine(francais);
    const QString anglais = home + QLatin1String("/Downloads");
    if (QFile::exists(anglais))
        return UniChaine(anglais);
    return UniChaine(francais);
}

UniChaine DonneDossierBureauUtilisateur()
{
    const QString home = QDir::homePath();
    QString configuration = QFile::decodeName(qgetenv("XDG_CONFIG_HOME"));
    if (configuration.isEmpty())
        configuration = home + QLatin1String("/.config");
    QFile dossiers(configuration + QLatin1String("/user-dirs.dirs"));
    if (dossiers.exists() && dossiers.open(QIODevice::ReadOnly | QIODevice::Text))
    {
        // A settings file of a few lines: 1 MiB is far more than it ever holds.
        const QByteArray texte = dossiers.read(1 << 20);
        const QString bureau = RoutinesAnalyseTextesSysteme::DossierBureauDepuisUserDirs(
            QString::fromUtf8(texte.constData(), texte.size()), home);
        // Null, not empty, is the sign that the file names no desktop folder; the search then
        // falls through to "Desktop" in the home folder.
        if (!bureau.isNull())
            return UniChaine(bureau);
    }
    return UniChaine(home + QLatin1String("/Desktop"));
}

void DonneDossierUserAppData(UniChaine& dossier)
{
    dossier = AvecBarreFinale(QDir::toNativeSeparators(QDir::homePath()));
}

UniChaine DonneDossierUserAppDataVelborique()
{
    UniChaine dossier;
    DonneDossierUserAppData(dossier);
    AjouteBackslashFinRepertoire(dossier);
    return UniChaine(QString(dossier) + QLatin1String(".scribane/9.0"));
}

void DonneDossierTemporaire(UniChaine& dossier)
{
    dossier = QDir::toNativeSeparators(AvecBarreFinale(QDir::tempPath()));
}

// The UUID text has braces and hyphens; without them 32 hexadecimal digits remain between prefix
// and suffix. Only a name is made: no file is created or reserved.
void DonneNomFichierTemporaire(UniChaine& chemin, UniChaine const& prefixe, UniChaine const& suffixe)
{
    QString chiffres = QUuid::createUuid().toString();
    chiffres.remove(QLatin1Char('{'));
    chiffres.remove(QLatin1Char('}'));
    chiffres.remove(QLatin1Char('-'));
    chemin = QDir::toNativeSeparators(AvecBarreFinale(QDir::tempPath()) + QString(prefixe) + chiffres +
                                      QString(suffixe));
}

// The number is joined directly to the text: "/tmp/x" may become "/tmp/x123", so a name inside a
// folder needs the final slash beforehand. Nothing checks whether the result already exists.
void DonneDossierAvecNomAleatoire(UniChaine& chemin)
{
    // A clock reading is guessable: the name comes from the system's random source.
    const quint32 nombre = QRandomGenerator::system()->generate();
    chemin = QString(chemin) + QString::number(nombre);
}
} // namespace RoutinesRepertoire
