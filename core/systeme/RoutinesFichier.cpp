/*
 * Tests, deletes, renames, copies and lists files through Qt, with POSIX calls where device and
 * inode numbers, a flush to disk or a replacing rename are needed. Paths arrive as UniChaine or
 * UniChemin, convert to QString, and become bytes just before a system call. PeutExecuter and
 * PeutEcrire share one permission test, while CopieFichier builds on FichierExiste and PeutEcrire
 * before it writes anything. No state is kept between calls, so an answer describes the disk at
 * the moment of the call and may be outdated by the next one.
 */
#include "core/systeme/RoutinesFichier.h"

#include "core/alerte/DAlerteDeleguay.h"
#include "core/alerte/DAlerteInfo.h"
#include "core/systeme/RoutinesRepertoire.h"
#include "core/texte/UniChemin.h"
#include "core/traduction/Traduction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <locale>

namespace
{
// The permission test shared by PeutExecuter and PeutEcrire: the "other" bit, or the owner bit
// of a file that belongs to the effective user.
bool PermissionPourUtilisateur(const QFileInfo& info, QFile::Permission autres,
                               QFile::Permission proprietaire)
{
    if (!info.exists())
        return false;
    const QFile::Permissions permissions = info.permissions();
    // Mode 0755 passes for everyone through the "other" bit, mode 0700 for its owner alone; the
    // group bit is not looked at.
    if (permissions & autres)
        return true;
    return (permissions & proprietaire) && info.ownerId() == uint(geteuid());
}

// The encoding QFile itself applies to names, so the system calls reach the same file as the Qt
// calls.
QByteArray OctetsChemin(const QString& chemin)
{
    return QFile::encodeName(chemin);
}
} // namespace

bool EstVerrouillayFichier(UniChaine const&)
{
    return false;
}

void VerrouilleFichier(UniChaine const&) {}

void DeverrouilleFichier(UniChaine const&) {}

bool EstEnUtilisation(UniChaine const&)
{
    return true;
}

void DetruisFichierJoker(UniChaine const&, UniChaine const&) {}

// The second parameter is ignored. The result is false when nothing was removed, a missing file
// included.
bool DetruisFichier(UniChaine const& chemin, unsigned int)
{
    return QFile::remove(chemin);
}

bool FichierExiste(UniChaine const& nom, UniChaine const& dossier)
{
    // Without a folder, `nom` is taken as it is, so a relative name is looked up from the current
    // directory.
    if (dossier.EstVide())
        return QFile::exists(nom);
    QString chemin = dossier;
    if (!chemin.endsWith(QLatin1Char('/')))
        chemin.append(QLatin1Char('/'));
    return QFile::exists(chemin + QString(nom));
}

bool CompareNomsRepertoires(UniChaine const& a, UniChaine const& b)
{
    UniChaine propreA = a;
    UniChaine propreB = b;
    // The cleaning changes its argument in place, hence the two copies; what remains is compared
    // as exact text, case included.
    RoutinesRepertoire::NettoieRepertoire(propreA);
    RoutinesRepertoire::NettoieRepertoire(propreB);
    return QString(propreA) == QString(propreB);
}

bool PeutLire(UniChaine const& chemin)
{
    // Really opens the file, so the system applies all its access rules, where PeutExecuter and
    // PeutEcrire judge from the mode bits.
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        return false;
    fichier.close();
    return true;
}

bool EstBinaire(UniChaine const& chemin)
{
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        return false;
    // Read in pieces up to the first NUL: a file of any size is answered without being held
    // in memory whole.
    char morceau[65536];
    for (;;)
    {
        const qint64 lu = fichier.read(morceau, sizeof morceau);
        // The end of the file and a read error both answer false, as does an empty file.
        if (lu <= 0)
            return false;
        // Limited to the bytes just read: beyond them the buffer holds leftovers of an earlier
        // piece or nothing defined.
        if (memchr(morceau, '\0', size_t(lu)))
            return true;
    }
}

bool EstRTF(UniChaine const& chemin)
{
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        return false;
    const QByteArray debut = fichier.read(6);
    // A file shorter than six bytes gives a shorter array, which compares unequal; the signature
    // must be at the very start.
    return debut == QByteArray("{\\rtf1");
}

// Opens no editor: the result is false on every path, and `avertir` decides whether an alert tells
// the user so.
bool LancerFichierEditeurParDefautDuSysteme(UniChaine const& chemin, bool avertir)
{
    if (!avertir)
        return false;
    try
    {
        const QString texte = chemin;
        const int point = texte.lastIndexOf(QLatin1Char('.'));
        // "a.tar.gz" gives "GZ"; a path without a dot is shown whole, in capitals.
        const QString extension = (point < 0 ? texte : texte.mid(point + 1)).toUpper();
        const UniChaine motif =
            _Tr(gLocalePourNoyau, "Aucun éditeur par défaut n'est disponible sur votre système "
                                  "pour les fichiers de type {1}.");
        // The extension is an argument of the pattern, never part of it: a name holding "{"
        // stays text.
        const UniChaine message = FormateMotif(nullptr, motif, {extension.toUtf8().toStdString()});
        DAlerteDeleguay::DAlerteParDeleguay(
            DAlerteInfo(DAlerteInfo::kDialogueAlerte, message, UniChaine(), UniChaine()));
    }
    catch (...)
    {
        // The alert is a courtesy: nothing to report when it cannot be built.
    }
    return false;
}

namespace RoutinesFichier
{
bool DetruisFichier(UniChaine const& chemin, unsigned int)
{
    return QFile::remove(chemin);
}

bool FichierExiste(UniChaine const& chemin)
{
    return QFile::exists(chemin);
}

bool EstFichier(UniChaine const& chemin, bool sansLiens)
{
    const QFileInfo info(chemin);
    // Has to be asked separately, because isFile() and isDir() follow a link and describe its
    // target.
    if (sansLiens && info.isSymLink())
        return false;
    return info.isFile();
}

bool EstDossier(UniChaine const& chemin, bool sansLiens)
{
    const QFileInfo info(chemin);
    if (sansLiens && info.isSymLink())
        return false;
    return info.isDir();
}

bool PeutExecuter(UniChaine const& chemin)
{
    return PermissionPourUtilisateur(QFileInfo(chemin), QFile::ExeOther, QFile::ExeOwner);
}

bool PeutEcrire(UniChaine const& chemin)
{
    UniChaine existant = chemin;
    // Climbs to the nearest ancestor that exists: for "/data/new/a.txt" where just "/data" exists,
    // the folder "/data" is tested. An existing file is judged on its own bits, not on those of
    // its folder.
    while (!existant.EstVide() && !QFileInfo::exists(existant))
        RoutinesRepertoire::EnleveDernierDossierRepertoire(existant);
    if (existant.EstVide())
        return false;
    return PermissionPourUtilisateur(QFileInfo(existant), QFile::WriteOther, QFile::WriteOwner);
}

bool PeutLire(UniChaine const& chemin)
{
    // The "::" picks the global function; without it the call would resolve to this one and
    // recurse without end.
    return ::PeutLire(chemin);
}

bool RenommeFichier(UniChaine const& ancien, UniChaine const& nouveau)
{
    // QFile::rename refuses a destination that already exists, unlike the system rename in
    // CopieFichier.
    return QFile::rename(ancien, nouveau);
}

bool CopieFichier(UniChemin const& source, UniChemin const& destination)
{
    const QString cheminSource = source;
    const QString cheminDestination = destination;
    if (!FichierExiste(source) || !PeutEcrire(destination))
        return false;

    // A file copied onto itself (the same path, a hard link, or a link to it) would be emptied.
    // stat64: a plain stat of a 32-bit build fails on files of 2 GiB and more.
    struct stat64 etatSource;
    struct stat64 etatDestination;
    if (stat64(OctetsChemin(cheminSource).constData(), &etatSource) != 0)
        return false;
    // Both numbers are needed, since an inode number is unique only within its device.
    const auto MemeFichier = [&etatSource](const struct stat64& autre)
    { return etatSource.st_dev == autre.st_dev && etatSource.st_ino == autre.st_ino; };
    // lstat64 looks at the destination entry itself, stat64 below at what a link leads to. A
    // destination that does not exist fails both calls and the copy goes on.
    if (lstat64(OctetsChemin(cheminDestination).constData(), &etatDestination) == 0 &&
        MemeFichier(etatDestination))
        return false;
    if (stat64(OctetsChemin(cheminDestination).constData(), &etatDestination) == 0 &&
        MemeFichier(etatDestination))
        return false;

    QFile lecture(cheminSource);
    if (!lecture.open(QIODevice::ReadOnly))
        return false;

    // The copy goes into a new file made exclusively beside the destination, then takes its place
    // in one rename: until then the old destination is untouched.
    const QFileInfo infoDestination(cheminDestination);
    // Same folder as the destination, because the system rename does not cross file systems.
    QTemporaryFile copie(infoDestination.absolutePath() + QLatin1String("/.copie-XXXXXX"));
    // Each early return below then deletes the partial copy when `copie` is destroyed.
    copie.setAutoRemove(true);
    if (!copie.open())
        return false;
    char morceau[65536];
    for (;;)
    {
        const qint64 lu = lecture.read(morceau, sizeof morceau);
        if (lu < 0)
            return false;
        if (lu == 0)
            break;
        if (copie.write(morceau, lu) != lu)
            return false;
    }
    if (!lecture.atEnd())
        return false;
    // flush() hands Qt's buffer to the system and fsync() forces it to disk. Both come before the
    // rename, so that a crash does not leave the destination name on incomplete data.
    if (!copie.flush() || fsync(copie.handle()) != 0)
        return false;
    // QTemporaryFile creates its file for the owner alone; the source's permissions are set before
    // the rename, so the destination appears with them.
    copie.setPermissions(lecture.permissions());
    const QString cheminCopie = copie.fileName();
    copie.close();
    // Replaces an existing destination in one step; if that is a link, the link itself is
    // replaced, not its target.
    if (::rename(OctetsChemin(cheminCopie).constData(), OctetsChemin(cheminDestination).constData()) != 0)
        return false;
    // Done after the rename succeeds: a failed one still needs the removal, while now the
    // temporary name no longer exists.
    copie.setAutoRemove(false);
    return true;
}

std::list<UniChaine> DonneContenuDossier(UniChaine const& dossier, UniChaine const& filtres, int genres,
                                         bool cheminsAbsolus)
{
    // "*.txt;*.rtf" gives two patterns, and an entry needs to match one of them.
    const QStringList motifs = QString(filtres).split(QLatin1Char(';'), Qt::KeepEmptyParts);
    QDir::Filters filtresQt;
    if (genres & kGenreDossiers)
        filtresQt |= QDir::Dirs;
    if (genres & kGenreFichiers)
        filtresQt |= QDir::Files;
    if (!(genres & kGenreAvecLiens))
        filtresQt |= QDir::NoSymLinks;
    std::list<UniChaine> contenu;
    // At least one of the two kinds is required; kGenreAvecLiens alone selects nothing.
    if (!(genres & (kGenreDossiers | kGenreFichiers)))
        return contenu;
    // The patterns apply to folders too, and "." and ".." are not filtered out when folders are
    // asked for. Hidden entries are left out, and the order is not defined.
    const QFileInfoList entrees = QDir(dossier).entryInfoList(motifs, filtresQt, QDir::Unsorted);
    for (const QFileInfo& entree : entrees)
        contenu.push_back(UniChaine(cheminsAbsolus ? entree.absoluteFilePath() : entree.fileName()));
    return contenu;
}
} // namespace RoutinesFichier
