/*
 * Applies a package's actions in order to a work copy of the product, then lets TraitementsCommun
 * finish with that copy. The thread's loop starts one slot, which prepares the copy, runs the
 * package's first script, sends each action through AppliqueAction and runs the last script. The
 * first nonzero status stops everything, so the finishing step is never reached after a failed
 * action or a cancel noticed in the loop. Status 7 travels with a text in messageEchec, and the
 * final status passes through exit and exec into codeSortie, to be read once the thread has ended.
 */
#include "app/application/ApplicateurMiseAJourThreadTraitement.h"

#include "app/application/AlertesApplication.h"
#include "app/application/ApplicateurMiseAJourThreadTraitement_p.h"
#include "app/application/TraitementsCommun.h"
#include "app/paquet/ControleurMiseAJour.h"
#include "core/systeme/Crc32.h"
#include "core/systeme/RoutinesFichier.h"
#include "core/systeme/RoutinesGeneralesQt.h"
#include "core/traduction/Traduction.h"
#include "product/menus/InstalleMenusScribane.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using Action = ControleurMiseAJour::Action;

// One action with its paths in the work copy.
struct ActionEnCours
{
    // Refilled on each turn of the loop; the paths below must be rebuilt from it before the action
    // is applied.
    Action action;
    QString fichier; // F: the work folder, "/", the action's path
    QString patch;   // F followed by ".diff"
    // The encoded forms are kept because system calls and the patcher take char pointers, which
    // stay valid only while these arrays live.
    QByteArray fichierOctets;
    QByteArray patchOctets;
};

namespace ApplicateurPrive
{
// Returns a reference, so the root can be replaced. It must end with a slash because the folder
// name is appended directly, and the destructor compares against its value at that moment.
QByteArray& RacineVarTmp()
{
    static QByteArray racine("/var/tmp/");
    return racine;
}
} // namespace ApplicateurPrive

namespace
{

std::string Decimal(long long n)
{
    return std::to_string(n);
}

std::string Utf8(QString const& texte)
{
    return texte.toUtf8().toStdString();
}

// lstat describes the link itself, where stat would describe its target. A missing path gives
// false.
bool EstLien(QByteArray const& chemin)
{
    struct stat etat;
    return ::lstat(chemin.constData(), &etat) == 0 && S_ISLNK(etat.st_mode);
}

// A link that points nowhere still counts as existing here, which QFileInfo::exists would deny.
bool ExisteSansSuivre(QByteArray const& chemin)
{
    struct stat etat;
    return ::lstat(chemin.constData(), &etat) == 0;
}

// True when `chemin` lies in the work copy once its existing folders are resolved: a symbolic
// link among them that leads out of the work folder (or nowhere) makes it false. Missing
// components are created later as real folders, so only the deepest existing one matters.
bool DossierDansLaCopie(QString const& chemin, QString const& travailCanonique)
{
    // For a work folder /t/copie in which only a exists, /t/copie/a/b/c climbs to /t/copie/a, and
    // that folder is the one resolved and compared.
    QString existant = QDir::cleanPath(chemin);
    while (!ExisteSansSuivre(QFile::encodeName(existant)))
    {
        const QString parent = QFileInfo(existant).path();
        // The parent of the root is the root itself; without this test the climb would never end.
        if (parent == existant)
            return false;
        existant = parent;
    }
    // The canonical path is empty for a link that leads nowhere. A plain file standing where a
    // folder is needed is refused as well.
    const QString canonique = QFileInfo(existant).canonicalFilePath();
    if (canonique.isEmpty() || !QFileInfo(canonique).isDir())
        return false;
    // The added slash keeps a neighbour out: /t/copie2 starts with /t/copie but not with
    // /t/copie/.
    return canonique == travailCanonique || canonique.startsWith(travailCanonique + QLatin1Char('/'));
}

// A checked file read whole: its size (32-bit, as the package stores it) and CRC-32.
struct Empreinte
{
    // Tells a file that could not be read from an empty one, whose size is 0 too; the other two
    // fields mean something only when this is true.
    bool lue = false;
    int32_t taille = 0;
    uint32_t crc = 0;
};

Empreinte LisEmpreinte(QString const& chemin)
{
    Empreinte empreinte;
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        return empreinte;
    const qint64 taille = fichier.size();
    QByteArray octets = fichier.read(taille);
    // A read shorter than the size taken just before counts as a failure, so a checksum is never
    // made from part of a file.
    if (octets.size() != taille)
        return empreinte;
    empreinte.lue = true;
    empreinte.taille = static_cast<int32_t>(taille);
    empreinte.crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<unsigned char const*>(octets.constData()),
                                                static_cast<unsigned>(octets.size())));
    return empreinte;
}

// Writes the action's patch from the data block; a file or link already at the path is never
// followed.
bool EcrisPatch(ControleurMiseAJour const& modele, ActionEnCours const& action)
{
    if (EstLien(action.patchOctets))
        return false;
    // O_NOFOLLOW makes the open fail if a link appears after the test above. A regular file
    // already there is emptied and reused.
    const int fd =
        ::open(action.patchOctets.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // The range from position to position + longueur must lie inside tamponDonnees before this is
    // called.
    char const* octets = modele.tamponDonnees.get() + action.action.position;
    size_t reste = static_cast<size_t>(action.action.longueur);
    bool ecrit = true;
    while (reste > 0)
    {
        // write may take fewer bytes than asked: with 10000 left and 4096 written, the next turn
        // sends the remaining 5904. An interrupted call is repeated from the same place.
        const ssize_t n = ::write(fd, octets, reste);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            ecrit = false;
            break;
        }
        octets += n;
        reste -= size_t(n);
    }
    // close comes first in the expression so the descriptor is released even after a failed write;
    // its own error also counts, since it can report a late write failure.
    return ::close(fd) == 0 && ecrit;
}

void EffacePatch(QByteArray const& chemin)
{
    // Up to four tries with a pause before each of the last three. A file already gone counts as
    // done, and a final failure is silent because the update itself has succeeded.
    for (int essai = 0; essai < 4; ++essai)
    {
        if (essai > 0)
            RoutinesGeneralesQt::FaisDodo(1000);
        if (::unlink(chemin.constData()) == 0 || errno == ENOENT)
            return;
    }
}

// The new size a patch's header declares, or -1 when the patch is too short to say.
int64_t TailleDeclaree(ControleurMiseAJour const& modele, Action const& action)
{
    // The size occupies 8 bytes at offset 24, so 24 + 8 = 32 bytes are the least that can be read.
    if (action.longueur < 32)
        return -1;
    unsigned char entete[8];
    std::memcpy(entete, modele.tamponDonnees.get() + action.position + 24, 8);
    return ApplicateurMiseAJourThreadTraitement::offtin(entete);
}

UniChaine TexteA(QString const& fichier)
{
    return FormateTexte(_Tr(gLocalePourScribane,
                            "Le fichier installé suivant ne peut pas être ouvert. La mise à "
                            "jour ne pourra pas être appliquée.\n\n{1}"),
                        {Utf8(fichier)});
}

UniChaine TexteDossier(QString const& dossier)
{
    return _Tr(gLocalePourScribane,
               "Le dossier suivant ne peut pas être créé. La mise à jour ne pourra pas être appliquée.\n\n") +
           UniChaine(dossier);
}

} // namespace

ApplicateurMiseAJourThreadTraitement::ApplicateurMiseAJourThreadTraitement(ControleurMiseAJour* modele,
                                                                           QObject* parent)
    : QThread(parent), minuterie(nullptr), modele(modele), tailleTraitee(0), annulationDemandee(false),
      codeSortie(0)
{
    // A new folder of its own: a name planted in advance by someone else is never taken over.
    QByteArray modeleNom = ApplicateurPrive::RacineVarTmp() + "Scribane_" +
                           QDateTime::currentDateTime().toString(Qt::TextDate).toUtf8() + "_XXXXXX";
    // mkdtemp replaces the six X in place and creates the folder for its owner only. On failure
    // repertoireVarTmp stays empty and the destructor removes nothing.
    if (::mkdtemp(modeleNom.data()))
        repertoireVarTmp = QFile::decodeName(modeleNom) + QLatin1Char('/');
}

ApplicateurMiseAJourThreadTraitement::~ApplicateurMiseAJourThreadTraitement()
{
    const QString dossier = repertoireVarTmp;
    // A recursive delete follows, so the path must be non-empty and start with the temporary root.
    if (!dossier.isEmpty() && dossier.startsWith(QFile::decodeName(ApplicateurPrive::RacineVarTmp())))
        QDir(dossier).removeRecursively();
}

// Runs in the caller's thread and only sets the flag; the work stops where the worker next tests
// it.
void ApplicateurMiseAJourThreadTraitement::PriseAnnuleMiseAJour()
{
    annulationDemandee.store(true);
}

void ApplicateurMiseAJourThreadTraitement::run()
{
    // Created here, not in the constructor, so that the timer belongs to the new thread and its
    // loop can fire it.
    auto* const minuteur = new QTimer;
    minuterie = minuteur;
    minuteur->setInterval(1);
    minuteur->setSingleShot(true);
    // This QThread object lives in the thread that created it, so an automatic connection would
    // queue the slot there and run the whole update on the GUI thread.
    connect(minuteur, &QTimer::timeout, this, &ApplicateurMiseAJourThreadTraitement::PriseCommenceTraitement,
            Qt::DirectConnection);
    minuteur->start();
    codeSortie = exec();
}

// exit only asks the loop to end and does not interrupt the running slot, which is why callers
// return straight after it.
void ApplicateurMiseAJourThreadTraitement::Termine(int code)
{
    exit(code);
}

void ApplicateurMiseAJourThreadTraitement::PriseCommenceTraitement()
{
    // Deleted later: the timer is still inside its own timeout signal here.
    if (minuterie)
        minuterie->deleteLater();
    minuterie = nullptr;

    TraitementsCommun* const dossiers = TraitementsCommun::Instance();
    // A nonzero result is passed on unchanged as the final status, with any text placed in
    // messageEchec.
    if (const int r = dossiers->PrepareCopiePourTravail(messageEchec))
        return Termine(r);
    if (!modele->ExecuteScriptPre())
        return Termine(6);

    emit SignalDebuteTraitementMiseAJour(modele->DonneSommeTaillesPost());

    QString travail = dossiers->repertoireTemporaire;
    // Taken after the copy is prepared, because a missing folder has no canonical path. It keeps
    // no trailing slash, as DossierDansLaCopie adds one, while travail needs one for the paths
    // appended to it.
    const QString travailCanonique = QFileInfo(travail).canonicalFilePath();
    if (!travail.endsWith(QLatin1Char('/')))
        travail += QLatin1Char('/');

    modele->actionCourante = modele->listeActions.begin();
    ActionEnCours enCours;
    while (modele->DonneProchaineAction(enCours.action))
    {
        Action const& action = enCours.action;
        const QString chemin = action.chemin;
        if (action.tailleApres > 0)
            emit SignalDebuteTraitementFichier(chemin, action.tailleApres);

        enCours.fichier = travail + chemin;
        // The patch sits beside its target, so the single folder check below covers both files.
        enCours.patch = enCours.fichier + QStringLiteral(".diff");
        enCours.fichierOctets = QFile::encodeName(enCours.fichier);
        enCours.patchOctets = QFile::encodeName(enCours.patch);

        const bool estDossier =
            action.type == Action::kDetruitRepertoire || action.type == Action::kCreeRepertoire;
        // Relies on the order of the enumeration: the types that touch files must stay between
        // these two, or they would skip the link check.
        const bool agit = action.type >= Action::kDetruitFichier && action.type <= Action::kCreeFichier;
        if (agit)
        {
            // Nothing is done through a symbolic link that leads out of the work copy.
            const QString dossier = QFileInfo(QDir::cleanPath(enCours.fichier)).path();
            // Only the parent folder is checked here, a/b for a/b/x; each action deals with a link
            // at the target itself. cleanPath first drops a trailing slash, which would otherwise
            // make a/b/ its own parent.
            if (!DossierDansLaCopie(dossier, travailCanonique))
            {
                messageEchec = estDossier ? TexteDossier(travail + chemin) : TexteA(enCours.fichier);
                return Termine(7);
            }
        }
        if (const int r = AppliqueAction(enCours))
            return Termine(r);

        // Added only after the action, because the progress signals sent during it add the current
        // file's size themselves.
        tailleTraitee += action.tailleApres;
        // Also turns into status 2 the 0 that AppliqueDifference and AppliqueCreeFichier return
        // when they see a cancel. The flag is not read again in this method after the last action.
        if (annulationDemandee.load())
            return Termine(2);
    }

    if (!modele->ExecuteScriptPost())
        return Termine(6);
    // Menus come from the product folder as it is before the swap; a failure is no failure.
    InstalleMenusScribane(dossiers->repertoireScribane);
    // Any failure of the finishing step becomes 7, so the text it left in messageEchec is the one
    // shown.
    Termine(dossiers->TermineCorrectement(messageEchec) != 0 ? 7 : 0);
}

// Gives 0 to go on or 7 with messageEchec filled. Removing something already absent is a success,
// and the results of unlink and rm are not examined.
int ApplicateurMiseAJourThreadTraitement::AppliqueAction(ActionEnCours const& enCours)
{
    Action const& action = enCours.action;
    switch (action.type)
    {
    case Action::kDetruitFichier:
        // A link is removed itself, never what it points to.
        if (ExisteSansSuivre(enCours.fichierOctets))
            ::unlink(enCours.fichierOctets.constData());
        return 0;
    case Action::kDetruitRepertoire:
    {
        // The trailing slash must go before the link test: with one, lstat would follow the link
        // and report the folder behind it.
        QString dossier = QDir::cleanPath(enCours.fichier);
        const QByteArray octets = QFile::encodeName(dossier);
        if (EstLien(octets))
            ::unlink(octets.constData());
        else
            QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), QStringLiteral("--"), dossier});
        return 0;
    }
    case Action::kDifference:
        return AppliqueDifference(enCours);
    case Action::kCreeRepertoire:
    {
        const QString dossier = enCours.fichier;
        // mkpath creates missing parents and succeeds for a folder that already exists, so only a
        // link at the path or a real failure stops the update.
        if (EstLien(QFile::encodeName(QDir::cleanPath(dossier))) || !QDir().mkpath(dossier))
        {
            messageEchec = TexteDossier(dossier);
            return 7;
        }
        return 0;
    }
    case Action::kCreeFichier:
        return AppliqueCreeFichier(enCours);
    default:
        return 0;
    }
}

int ApplicateurMiseAJourThreadTraitement::Patche(ActionEnCours const& enCours, QByteArray const& ancien)
{
    // A header that declares another size than the package would make the patcher reserve it.
    const int64_t declaree = TailleDeclaree(*modele, enCours.action);
    // 18 is this method's own code, shown in the same message as the patcher's. A patch too short
    // to declare a size (-1) goes on to the patcher, whose result then decides.
    if (declaree != -1 && declaree != enCours.action.tailleApres)
        return 18;
    const QString& fichier = enCours.fichier;
    // The lock is lifted for the write and put back only after a success.
    const bool verrouille = EstVerrouillayFichier(fichier);
    if (verrouille)
        DeverrouilleFichier(fichier);
    // The order is program name, old file, new file, patch. A difference gives the same path for
    // old and new, so the file is replaced in place.
    char* argv[] = {const_cast<char*>("bspatch"), const_cast<char*>(ancien.constData()),
                    const_cast<char*>(enCours.fichierOctets.constData()),
                    const_cast<char*>(enCours.patchOctets.constData())};
    // Remains the result if the patcher throws, so an exception becomes an ordinary error code and
    // does not leave the thread.
    int r = 999;
    try
    {
        r = bspatch_main(4, argv);
    }
    catch (...)
    {
    }
    if (r == 0 && verrouille)
        VerrouilleFichier(fichier);
    return r;
}

int ApplicateurMiseAJourThreadTraitement::AppliqueDifference(ActionEnCours const& enCours)
{
    Action const& action = enCours.action;
    const QString& fichier = enCours.fichier;
    // The link test is needed as well because isFile follows links and would accept one that leads
    // to a regular file.
    if (EstLien(enCours.fichierOctets) || !QFileInfo(fichier).isFile())
    {
        messageEchec = TexteA(fichier);
        return 7;
    }
    {
        const Empreinte avant = LisEmpreinte(fichier);
        if (!avant.lue)
        {
            messageEchec = TexteA(fichier);
            return 7;
        }
        // Checked before anything is written, so a file that differs from the expected one is left
        // as it was.
        if (avant.crc != action.crcAvant || avant.taille != action.tailleAvant)
        {
            messageEchec =
                FormateTexte(_Tr(gLocalePourScribane,
                                 "Le fichier installé suivant ne correspond pas au fichier original. La "
                                 "mise à jour ne pourra pas être appliquée.\n\n{1}",
                                 "L'argument est un nom de fichier"),
                             {Utf8(fichier)});
            return 7;
        }
    }
    if (!EcrisPatch(*modele, enCours))
    {
        messageEchec =
            FormateTexte(_Tr(gLocalePourScribane, "Impossible d'écrire dans le fichier suivant (2). La "
                                                  "mise à jour ne pourra pas être appliquée.\n\n{1}"),
                         {Utf8(enCours.patch)});
        return 7;
    }

    if (const int r = Patche(enCours, enCours.fichierOctets))
    {
        messageEchec =
            FormateTexte(_Tr(gLocalePourScribane, "La mise à jour ne pourra pas être appliquée.\n\nErreur "
                                                  "\"bspatch\" code={1}, fichier=\n\n{2}"),
                         {Decimal(r), Utf8(fichier)});
        return 7;
    }
    // Cancelled: the patcher wrote nothing and the patch file stays for the next run to sweep.
    if (annulationDemandee.load())
        return 0;

    // With 1000 bytes already done and a file of 250, this sends 250 and 1250; the main loop then
    // brings tailleTraitee to the same 1250.
    emit SignalEnvoieProgression(action.tailleApres, tailleTraitee + action.tailleApres);
    // Read back from disk, so the check covers what was really written and not just the patcher's
    // return value.
    const Empreinte apres = LisEmpreinte(fichier);
    if (!apres.lue || apres.crc != action.crcApres || apres.taille != action.tailleApres)
    {
        messageEchec =
            FormateTexte(_Tr(gLocalePourScribane, "Le fichier suivant n'a pas été mis à jour correctement. "
                                                  "La mise à jour ne pourra pas être appliquée.\n\n{1}"),
                         {Utf8(fichier)});
        return 7;
    }
    // Reached only after the result has been verified; on a failure the patch stays beside the
    // file.
    EffacePatch(enCours.patchOctets);
    return 0;
}

int ApplicateurMiseAJourThreadTraitement::AppliqueCreeFichier(ActionEnCours const& enCours)
{
    Action const& action = enCours.action;
    const QString& fichier = enCours.fichier;
    if (EstLien(enCours.fichierOctets))
    {
        messageEchec = TexteA(fichier);
        return 7;
    }
    const QString dossier = QFileInfo(fichier).absolutePath();
    // The result is not tested here: if the folder is still missing, EcrisPatch cannot open its
    // file and reports the failure.
    if (!QFileInfo::exists(dossier))
        QDir().mkpath(dossier);
    if (!EcrisPatch(*modele, enCours))
    {
        messageEchec =
            _Tr(gLocalePourScribane, "Impossible d'écrire dans le fichier suivant (1). La mise à jour ne "
                                     "pourra pas être appliquée.\n\n") +
            UniChaine(fichier);
        return 7;
    }
    // /dev/null serves as an empty old file, so the whole content comes from the patch.
    if (const int r = Patche(enCours, QByteArrayLiteral("/dev/null")))
    {
        messageEchec =
            FormateTexte(_Tr(gLocalePourScribane, "La mise à jour ne pourra pas être appliquée.\n\nErreur "
                                                  "\"bspatch\" code={1} , fichier=\n\n{2}"),
                         {Decimal(r), Utf8(fichier)});
        return 7;
    }
    // Must precede the permissions: after a cancel the file may not exist, and setPermissions
    // would then turn the cancel into failure 7.
    if (annulationDemandee.load())
        return 0;
    // 0 leaves the permissions as created. Other values are Qt's permission bits, not a Unix mode:
    // rw-r--r-- is 0x6044 here, not 0644.
    if (action.permissions != 0 &&
        !QFile::setPermissions(fichier,
                               QFileDevice::Permissions(QFileDevice::Permission(action.permissions))))
    {
        messageEchec =
            FormateTexte(_Tr(gLocalePourScribane, "Impossible d'écrire les permissions du fichier suivant. "
                                                  "La mise à jour ne pourra pas être appliquée.\n\n{1}"),
                         {Utf8(fichier)});
        return 7;
    }
    EffacePatch(enCours.patchOctets);
    emit SignalEnvoieProgression(action.tailleApres, tailleTraitee + action.tailleApres);
    return 0;
}
