/*
 * Turns a job file and two folder trees into a list of actions, from which ControleurMiseAJour
 * makes the package. Control goes from CreeGenerateurMiseAJour through the constructor to Prepare,
 * then from LanceGeneration to the pool threads, where GenereDifference and Genere build one
 * action per pair, and ends in PriseTermine. The roots, patch names and memory budget are filled
 * in before the tasks start and are just read by them. Failures go into echecs under verrouEchecs,
 * with echoue as the quick signal, while actions pass through AjouteAction into the model's
 * listeActions. The tasks use the generator's members, so its destructor waits for them.
 */
#include "app/generation/GenerateurMiseAJour.h"

#include "app/bsdiff/RoutinesBsdiff.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTextCodec>
#include <QThreadPool>
#include <QVariant>
#include <QtConcurrent>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

using StructureDeFichiers::Fichier;
using StructureDeFichiers::PaireDeFichiers;
using StructureDeFichiers::PaireDeRepertoires;
using StructureDeFichiers::Repertoire;
using Action = ControleurMiseAJour::Action;

namespace
{

// The generator that the static map and reduce functions reach through Instance(), as Qt hands
// them no object. It is set once the constructor has returned, so it is still null while Prepare
// runs.
GenerateurMiseAJour* gGenerateur = nullptr;

void EcrisErreur(QString const& message)
{
    // Local 8-bit encoding, as the text is meant for the terminal; the flush shows it even if the
    // process ends abruptly afterwards.
    std::fputs(message.toLocal8Bit().constData(), stderr);
    std::fputs("\n", stderr);
    std::fflush(stderr);
}

// A job value as text. Qt's INI format reads an unquoted comma as a list separator, which would
// silently turn the value into an empty text: refused instead.
bool LisTexte(QSettings& tache, QString const& cle, QString& valeur)
{
    // An unquoted a,b comes back as a list of two texts, while "a,b" in quotes stays one text.
    QVariant const v = tache.value(cle);
    if (v.type() == QVariant::StringList)
    {
        EcrisErreur(QStringLiteral("Valeur contenant une virgule hors guillemets : ") + cle);
        return false;
    }
    // An absent key gives an empty text and still counts as read: each caller decides whether
    // empty is acceptable.
    valeur = v.toString();
    return true;
}

QStringList DecoupeExclusions(QString const& texte)
{
    // "doc/::a.txt" gives "doc/" and "a.txt"; an empty text gives an empty list, which excludes
    // nothing.
    return texte.split(QLatin1Char(':'), Qt::SkipEmptyParts);
}

bool EstVersionSure(QString const& version)
{
    // "1.2" passes and "../x" fails on its slash. An empty version passes too.
    return !version.contains(QLatin1Char('/')) && version != QLatin1String(".") &&
           version != QLatin1String("..");
}

// A path is written into the package in Windows-1252: it must come back unchanged.
bool EstRepresentableEnWindows1252(QString const& chemin)
{
    // Encodes the path and decodes it again. "é" has a byte in this code page and can come back; a
    // Greek letter has none, so the comparison fails and Prepare refuses the job.
    UniChaine const texte(chemin);
    QByteArray const octets(texte.PreteCString(UniChaine::kCodageWinLatin1));
    return QString(UniChaine(octets.constData(), UniChaine::kCodageWinLatin1, octets.size())) == chemin;
}

QString Complete(QString const& texte, int largeur, bool aDroite)
{
    // Pads and does not cut: a text longer than the width comes back whole, and its report row is
    // then wider than the others.
    return aDroite ? texte.rightJustified(largeur, QLatin1Char(' '))
                   : texte.leftJustified(largeur, QLatin1Char(' '));
}

} // namespace

GenerateurMiseAJour* GenerateurMiseAJour::CreeGenerateurMiseAJour(QString const& fichierTache,
                                                                  QObject* parent)
{
    // The previous generator goes first, while gGenerateur still points to it: its destructor
    // waits for tasks that may yet call Instance(). On the first call the pointer is null and the
    // delete does nothing.
    delete gGenerateur;
    gGenerateur = nullptr;
    gGenerateur = new GenerateurMiseAJour(fichierTache, parent);
    return gGenerateur;
}

GenerateurMiseAJour* GenerateurMiseAJour::Instance()
{
    return gGenerateur;
}

GenerateurMiseAJour::GenerateurMiseAJour(QString const& fichierTache, QObject* parent) : QObject(parent)
{
    // A failed set-up is kept as a flag rather than thrown, so the object exists either way and
    // its destructor cleans up whatever Prepare had already made.
    pret = Prepare(fichierTache);
}

GenerateurMiseAJour::~GenerateurMiseAJour()
{
    // Tasks not yet begun are dropped, but those already running go on to their end. They read the
    // pairs, the budget and the work folder, so nothing below may be freed before the wait is
    // over.
    futur.cancel();
    // The wait gives back a task's exception; the run's end has already dealt with it.
    try
    {
        futur.waitForFinished();
    }
    catch (...)
    {
    }
    // The two deletions do not overlap: a replacement pair owns copies of its entries, and the
    // pair it stands for still belongs to paireRacine. listePaires merely points into both sets.
    qDeleteAll(pairesRemplacement);
    delete paireRacine;
    // Only the folder this run made; nobody else could write into it (mode 0700).
    if (!dossierTravail.isEmpty())
        QDir(dossierTravail).removeRecursively();
    // Cleared after the wait, since a running task finds this object through the pointer. The test
    // leaves the pointer alone when it designates another generator.
    if (gGenerateur == this)
        gGenerateur = nullptr;
}

bool GenerateurMiseAJour::Prepare(QString const& fichierTache)
{
    ControleurMiseAJour& modele = ControleurMiseAJour::Instance();

    // Tested by hand because QSettings takes a file that does not exist as an empty one, without
    // an error status.
    if (!QFileInfo(fichierTache).isFile())
    {
        EcrisErreur(QStringLiteral("Fichier de tâche introuvable : ") + fichierTache);
        return false;
    }
    QSettings tache(fichierTache, QSettings::IniFormat);
    // Set before any value is read: without a codec Qt 5 reads the bytes of an INI file as
    // Latin-1, and accented paths would come out wrong.
    tache.setIniCodec(QTextCodec::codecForName("UTF-8"));
    if (tache.status() != QSettings::NoError)
    {
        EcrisErreur(QStringLiteral("Fichier de tâche illisible : ") + fichierTache);
        return false;
    }

    QString exclusionsSource, exclusionsDestination;
    // The chain stops at the first refused value, for which LisTexte has already written the
    // message.
    if (!LisTexte(tache, QStringLiteral("Source/Repertoire"), racineSource) ||
        !LisTexte(tache, QStringLiteral("Destination/Repertoire"), racineDestination) ||
        !LisTexte(tache, QStringLiteral("Source/Exclusion"), exclusionsSource) ||
        !LisTexte(tache, QStringLiteral("Destination/Exclusion"), exclusionsDestination))
        return false;

    // Both folders are tested before returning, so that a job with two wrong paths gets both
    // messages in one run.
    bool const sourceExiste = !racineSource.isEmpty() && QFileInfo(racineSource).isDir();
    bool const destinationExiste = !racineDestination.isEmpty() && QFileInfo(racineDestination).isDir();
    if (!sourceExiste)
        qCritical() << "Dossier source introuvable : " << racineSource;
    if (!destinationExiste)
        qCritical() << "Dossier destination introuvable : " << racineDestination;
    if (!sourceExiste || !destinationExiste)
        return false;
    // Relative paths are cut from canonical entry paths: the roots are measured in that form
    // too, so that a root written through a link or with "." or ".." still gives tree paths.
    racineSource = QFileInfo(racineSource).canonicalFilePath();
    racineDestination = QFileInfo(racineDestination).canonicalFilePath();

    QString versionSource, versionDestination, description, donnees, controle, metsAJour, pre, post;
    if (!LisTexte(tache, QStringLiteral("Source/Version"), versionSource) ||
        !LisTexte(tache, QStringLiteral("Destination/Version"), versionDestination) ||
        !LisTexte(tache, QStringLiteral("MAJ/Description"), description) ||
        !LisTexte(tache, QStringLiteral("MAJ/Donnees"), donnees) ||
        !LisTexte(tache, QStringLiteral("MAJ/Controle"), controle) ||
        !LisTexte(tache, QStringLiteral("MAJ/MetsAJourScribane"), metsAJour) ||
        !LisTexte(tache, QStringLiteral("Scripts/Pre"), pre) ||
        !LisTexte(tache, QStringLiteral("Scripts/Post"), post))
        return false;
    // Copied to the shared model once all the texts have been read, so a refused value leaves
    // these fields of the model untouched.
    modele.versionSource = versionSource;
    modele.versionDestination = versionDestination;
    modele.description = description;
    // Relative paths are taken against the folder the tool was started in, before the work
    // folder becomes the current one.
    auto absolu = [](QString const& chemin)
    { return chemin.isEmpty() ? chemin : QFileInfo(chemin).absoluteFilePath(); };
    modele.cheminDonnees = absolu(donnees);
    modele.cheminControle = absolu(controle);
    // Empty, "0" and "false" in any case mean no; any other text, even "no", means yes.
    modele.metsAJourScribane = !(metsAJour.isEmpty() || metsAJour == QLatin1String("0") ||
                                 metsAJour.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0);
    // A script that does not exist is dropped without a message and its path left empty. The test
    // runs while the starting folder is still the current one, so it looks at the same file as
    // absolu.
    modele.scriptPre = (!pre.isEmpty() && QFile::exists(pre)) ? absolu(pre) : QString();
    modele.scriptPost = (!post.isEmpty() && QFile::exists(post)) ? absolu(post) : QString();

    // The versions are part of the work folder's name: they must not lead out of its folder.
    if (!EstVersionSure(versionSource) || !EstVersionSure(versionDestination))
    {
        // At least one of the two is refused here: when the source version passes, the destination
        // version is the one to show.
        EcrisErreur(QStringLiteral("Version non valable (« / », « . » ou « .. ») : ") +
                    (EstVersionSure(versionSource) ? versionDestination : versionSource));
        return false;
    }
    // Changes the current folder. The tree roots are canonical, hence absolute, by now, so the
    // reading below is not affected.
    if (!CreeDossierTravail(versionSource, versionDestination))
        return false;

    QStringList erreurs;
    paireRacine = StructureDeFichiers::CreePaireDeRepertoires(UniChaine(racineSource),
                                                              UniChaine(racineDestination), &erreurs);
    // The reading goes on past its errors, so all of them are shown together. Exclusions apply
    // later: an unreadable file stops the set-up even when it is on an exclusion list.
    if (!erreurs.isEmpty())
    {
        for (QString const& erreur : erreurs)
            EcrisErreur(erreur);
        return false;
    }
    // The list holds pointers to pairs that paireRacine owns, so replacing or filtering items in
    // it frees nothing.
    listePaires = StructureDeFichiers::DonneListeAplatie(paireRacine);

    QStringList const exclusSource = DecoupeExclusions(exclusionsSource);
    QStringList const exclusDestination = DecoupeExclusions(exclusionsDestination);
    // Taken by reference to the pointer, so that the assignment at the end of the loop body
    // changes the list itself.
    for (PaireDeFichiers*& paire : listePaires)
    {
        // Each side has its own list: the old entry is tested against the source exclusions, the
        // new one against the destination exclusions.
        bool const exclueAncien =
            paire->ancien && EstExclu(DonneCheminRelatif(paire->ancien, racineSource), exclusSource);
        bool const exclueNouveau =
            paire->nouveau &&
            EstExclu(DonneCheminRelatif(paire->nouveau, racineDestination), exclusDestination);
        if (!exclueAncien && !exclueNouveau)
            continue;
        // The replacement keeps the kind of the pair; its entries are copies (a folder's without
        // its contents, whose pairs are in the list on their own).
        bool const dossier = dynamic_cast<PaireDeRepertoires*>(paire) != nullptr;
        auto copie = [dossier](Fichier const* entree) -> Fichier*
        {
            if (!entree)
                return nullptr;
            Fichier* resultat = dossier ? new Repertoire : new Fichier;
            resultat->repertoire = entree->repertoire;
            resultat->nom = entree->nom;
            resultat->permissions = entree->permissions;
            resultat->crc = entree->crc;
            resultat->taille = entree->taille;
            resultat->reserve = entree->reserve;
            return resultat;
        };
        // An excluded side counts as absent, which changes what the pair means. With the new side
        // excluded, a modified file becomes a deletion; with the old side excluded, it becomes a
        // creation. With both excluded the pair is empty and the filter below drops it.
        Fichier* ancien = exclueAncien ? nullptr : copie(paire->ancien);
        Fichier* nouveau = exclueNouveau ? nullptr : copie(paire->nouveau);
        PaireDeFichiers* remplacement =
            dossier ? new PaireDeRepertoires(ancien, nouveau) : new PaireDeFichiers(ancien, nouveau);
        pairesRemplacement.append(remplacement);
        paire = remplacement;
    }

    // Runs after the exclusions, because they can empty a pair or leave it one-sided, and the
    // filter's answer depends on which sides remain.
    listePaires =
        QtConcurrent::blockingFiltered(listePaires, &GenerateurMiseAJour::FiltreFichiersNonModifies);

    // Each patch is named after its pair's place in the list, in one flat folder: no tree name
    // can reach such a name, nor a folder's name of the tree.
    modele.fichiersPatchs.clear();
    // Incremented before use, so the first patch is 1.bsdiff. Folder pairs take a number too,
    // although no patch is written for them.
    int numero = 0;
    for (PaireDeFichiers const* paire : qAsConst(listePaires))
    {
        // Genere works out the same path, old side first, and looks the patch up under it: the two
        // must stay in step. When both sides exist their relative paths agree, since entries are
        // paired by name at every level.
        QString const chemin = paire->ancien    ? DonneCheminRelatif(paire->ancien, racineSource)
                               : paire->nouveau ? DonneCheminRelatif(paire->nouveau, racineDestination)
                                                : QString();
        if (!chemin.isEmpty() && !EstRepresentableEnWindows1252(chemin))
        {
            EcrisErreur(QStringLiteral("Nom non représentable en Windows-1252 : ") + chemin);
            return false;
        }
        modele.fichiersPatchs.insert(chemin, dossierTravail + QStringLiteral("/%1.bsdiff").arg(++numero));
    }
    return true;
}

// Makes the run's folder, records it here and in the model, and makes it the current one. On
// failure dossierTravail stays empty, so the destructor removes nothing.
bool GenerateurMiseAJour::CreeDossierTravail(QString const& versionSource, QString const& versionDestination)
{
    // A new folder of our own, never one found there: another user of the shared temporary
    // folder could have planted links or patches in it.
    QString const modele =
        QDir(QDir::tempPath())
            .filePath(QStringLiteral("Maj-%1-%2-XXXXXX").arg(versionSource, versionDestination));
    // mkdtemp writes the final name over the six X's, so it needs a modifiable buffer in the file
    // system's encoding. Versions 1.0 and 1.1 give Maj-1.0-1.1- and six characters of its choice.
    QByteArray nom = QFile::encodeName(modele);
    if (!::mkdtemp(nom.data()))
    {
        EcrisErreur(QStringLiteral("Impossible de créer le dossier de travail : %1 : %2")
                        .arg(modele, QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    // Read back from the buffer, which now holds the real name, and made canonical because the
    // temporary folder may itself be reached through a link.
    dossierTravail = QFileInfo(QFile::decodeName(nom)).canonicalFilePath();
    ControleurMiseAJour::Instance().repertoireTravail = dossierTravail;
    QDir::setCurrent(dossierTravail);
    return true;
}

QString GenerateurMiseAJour::DonneCheminRelatif(Fichier const* entree, QString const& racine)
{
    // Cuts by length without comparing, so the entry's path must begin with the root. With root
    // "/a/src" (6 characters), "/a/src/bin/x" gives "/bin/x", then "bin/x" once the separator is
    // removed.
    QString chemin = QString(entree->DonneChemin()).mid(racine.size());
    if (chemin.startsWith(QLatin1Char('/')) || chemin.startsWith(QLatin1Char('\\')))
        chemin.remove(0, 1);
    return chemin;
}

// Compares exact texts, case included and without wildcards. "doc/" matches "doc/" and
// "doc/a.txt"; "doc" matches neither.
bool GenerateurMiseAJour::EstExclu(QString const& cheminRelatif, QStringList const& exclusions)
{
    for (QString const& exclusion : exclusions)
    {
        if (exclusion == cheminRelatif)
            return true;
        if (exclusion.endsWith(QLatin1Char('/')) && cheminRelatif.startsWith(exclusion))
            return true;
    }
    return false;
}

void GenerateurMiseAJour::LanceGeneration()
{
    if (!pret)
        return;
    // Must exist before the first task starts, as Genere dereferences it. The pool's thread count
    // is passed because each thread's stack and heap take address space from the patches.
    budget.reset(
        new BudgetMemoire(BudgetMemoire::DuSysteme(QThreadPool::globalInstance()->maxThreadCount())));
    // SequentialReduce lets one thread at a time run AjouteAction, which is why it appends without
    // a lock. UnorderedReduce lets it take results as tasks finish, so the actions do not follow
    // the order of the pairs.
    futur = QtConcurrent::mappedReduced<Action>(
        listePaires, &GenerateurMiseAJour::GenereDifference, &GenerateurMiseAJour::AjouteAction,
        QtConcurrent::UnorderedReduce | QtConcurrent::SequentialReduce);
    // Connected before setFuture, so that no signal is missed when the tasks finish quickly.
    // UniqueConnection keeps a second call from having each signal handled twice.
    connect(&surveillant, &QFutureWatcher<Action>::progressValueChanged, this,
            &GenerateurMiseAJour::PriseProgression, Qt::UniqueConnection);
    connect(&surveillant, &QFutureWatcher<Action>::finished, this, &GenerateurMiseAJour::PriseTermine,
            Qt::UniqueConnection);
    surveillant.setFuture(futur);
}

// Keeps a pair with a single side, drops an empty one, and compares CRC and size when both sides
// exist. A change of permissions alone does not keep a pair.
bool GenerateurMiseAJour::FiltreFichiersNonModifies(PaireDeFichiers const* paire)
{
    if (!paire->ancien)
        return paire->nouveau != nullptr;
    if (!paire->nouveau)
        return true;
    return paire->ancien->crc != paire->nouveau->crc || paire->ancien->taille != paire->nouveau->taille;
}

Action GenerateurMiseAJour::GenereDifference(PaireDeFichiers const* paire)
{
    GenerateurMiseAJour* generateur = Instance();
    // Declared outside the try so that the handlers can name the entry; it is still empty if the
    // exception came before Genere had worked out the path.
    QString relatif;
    try
    {
        return generateur->Genere(paire, relatif);
    }
    catch (std::exception const& exception)
    {
        generateur->SignaleEchec(QStringLiteral("Echec de la génération du patch de %1 : %2")
                                     .arg(relatif, QString::fromLocal8Bit(exception.what())));
    }
    catch (...)
    {
        generateur->SignaleEchec(
            QStringLiteral("Echec de la génération du patch de %1 : exception inconnue").arg(relatif));
    }
    // The failure is already recorded, and that is what stops the package: the returned action
    // just fills the task's place in the map.
    return Action();
}

// Picks the action from the sides present: both make a difference, the new one alone a creation,
// the old one alone a deletion. It writes the patch file where there is one, then copies sizes and
// CRCs from the entries. Runs on several pool threads at once, so it changes no member except
// through SignaleEchec.
Action GenerateurMiseAJour::Genere(PaireDeFichiers const* paire, QString& relatif)
{
    Action action;
    Fichier const* ancien = paire->ancien;
    Fichier const* nouveau = paire->nouveau;
    if ((!ancien && !nouveau) ||
        (ancien && nouveau && ancien->taille == nouveau->taille && ancien->crc == nouveau->crc))
        return action;

    relatif =
        ancien ? DonneCheminRelatif(ancien, racineSource) : DonneCheminRelatif(nouveau, racineDestination);
    // After a failure the run ends without a package: the remaining pairs are not worth a patch.
    if (echoue)
        return action;
    // value() looks up without inserting, so tasks can read the table at the same time.
    QString const cheminPatch = ControleurMiseAJour::Instance().fichiersPatchs.value(relatif);

    bool const dossier = dynamic_cast<PaireDeRepertoires const*>(paire) != nullptr;
    // Uses nouveau for the memory estimate, so it may be called just for pairs that have a new
    // side. Returns false when no usable patch was made; the caller then gives up its action.
    auto differ = [&](QString const& vieux, std::int64_t tailleVieux, QString const& neuf)
    {
        // May block until other patches give memory back, which is why echoue is tested again
        // right after. The share is returned on every way out of the lambda, exceptions included.
        BudgetMemoire::Part const part(*budget, RoutinesBsdiff::PicMemoire(tailleVieux, nouveau->taille));
        if (echoue)
            return false;
        // Whole paths, in UTF-8: the differ takes them as they are.
        std::string erreur;
        if (!RoutinesBsdiff::Differe(vieux.toUtf8().constData(), neuf.toUtf8().constData(),
                                     cheminPatch.toUtf8().constData(), &erreur))
        {
            SignaleEchec(QStringLiteral("Echec de la génération du patch de %1 : %2")
                             .arg(relatif, QString::fromLocal8Bit(erreur.c_str())));
            return false;
        }
        return true;
    };
    if (ancien && nouveau)
    {
        if (!differ(ancien->DonneChemin(), ancien->taille, nouveau->DonneChemin()))
            return Action();
        action.type = Action::kDifference;
    }
    else if (nouveau)
    {
        if (dossier)
        {
            action.type = Action::kCreeRepertoire;
        }
        else
        {
            // A new file is written as a patch against an empty old file, so a creation goes
            // through the same differ as a modification.
            if (!differ(QStringLiteral("/dev/null"), 0, nouveau->DonneChemin()))
                return Action();
            action.type = Action::kCreeFichier;
        }
    }
    else
    {
        if (dossier)
        {
            action.type = Action::kDetruitRepertoire;
        }
        else
        {
            // The patch of a deleted file is an empty file, so longueur below comes out as 0.
            QFile vide(cheminPatch);
            if (!vide.open(QIODevice::WriteOnly | QIODevice::Truncate))
            {
                SignaleEchec(
                    QStringLiteral("Impossible de créer le fichier : %1 (%2)").arg(cheminPatch, relatif));
                return Action();
            }
            action.type = Action::kDetruitFichier;
        }
    }

    action.chemin = relatif;
    if (ancien && !dossier)
    {
        action.tailleAvant = ancien->taille;
        action.crcAvant = ancien->crc;
    }
    // Permissions and reserve come from the new side: a deletion keeps the values the action was
    // constructed with.
    if (nouveau && !dossier)
    {
        action.tailleApres = nouveau->taille;
        action.crcApres = nouveau->crc;
        action.permissions = nouveau->permissions;
        action.reserve = nouveau->reserve;
    }
    QFileInfo const patch(cheminPatch);
    if (!dossier && patch.isFile())
    {
        // longueur is a signed 32-bit number, whose largest value is 2147483647; one byte more
        // would not fit the cast below.
        if (patch.size() >= (qint64(1) << 31))
        {
            SignaleEchec(QStringLiteral("Patch trop volumineux (2 Gio ou plus) : %1").arg(relatif));
            return Action();
        }
        action.longueur = static_cast<std::int32_t>(patch.size());
    }
    action.position = 0;
    return action;
}

void GenerateurMiseAJour::SignaleEchec(QString const& message)
{
    // Tasks test echoue without this lock, hence its atomic type; the lock protects the list of
    // messages.
    QMutexLocker verrouille(&verrouEchecs);
    echecs << message;
    echoue = true;
}

void GenerateurMiseAJour::AjouteAction(Action& resultat, Action const& action)
{
    // The reduction's own result stays unused: the model's list collects the actions.
    Q_UNUSED(resultat);
    if (action.type != Action::kAucune)
        ControleurMiseAJour::Instance().listeActions.push_back(action);
}

void GenerateurMiseAJour::PriseProgression(int valeur)
{
    // Progress goes to the error stream, which leaves standard output to the report.
    std::fprintf(stderr, "GenerateurMiseAJour::PriseProgression( %d / %d )\n", valeur,
                 surveillant.progressMaximum());
    std::fflush(stderr);
}

void GenerateurMiseAJour::PriseTermine()
{
    // A failed or cancelled map-reduce gives no package: the actions would be incomplete.
    bool const annule = futur.isCanceled();
    // Waiting throws again an exception kept by the future. GenereDifference lets none out, so
    // this covers the rest of the map-reduce, such as memory running out in AjouteAction.
    try
    {
        futur.waitForFinished();
    }
    catch (std::exception const& exception)
    {
        SignaleEchec(QStringLiteral("Echec d'une tâche de génération : ") +
                     QString::fromLocal8Bit(exception.what()));
    }
    catch (...)
    {
        SignaleEchec(QStringLiteral("Echec d'une tâche de génération : exception inconnue"));
    }
    // Copied under the lock, so that the messages are printed without holding it.
    QStringList const raisons = [this]
    {
        QMutexLocker verrouille(&verrouEchecs);
        return echecs;
    }();
    if (!raisons.isEmpty() || annule)
    {
        for (QString const& raison : raisons)
            EcrisErreur(raison);
        // A cancelled run may have recorded no failure; this gives it a message all the same.
        if (raisons.isEmpty())
            EcrisErreur(QStringLiteral("Génération interrompue"));
        // exit() just asks the event loop to end and comes back here, so the return is needed to
        // keep the package from being made.
        QCoreApplication::exit(1);
        return;
    }

    ControleurMiseAJour& modele = ControleurMiseAJour::Instance();
    QString message;
    if (!modele.CreeMiseAJour(&message))
    {
        EcrisErreur(message);
        QCoreApplication::exit(1);
        return;
    }
    // Reached once the package is written, so a printed report means that CreeMiseAJour succeeded.
    for (QString const& ligne : DonneRapport(modele.listeActions))
    {
        std::fputs(ligne.toLocal8Bit().constData(), stdout);
        std::fputs("\n", stdout);
        std::fflush(stdout);
    }
    QCoreApplication::exit(0);
}

// Goes through the actions twice: first to find the column widths, then to write the rows with
// them.
QStringList GenerateurMiseAJour::DonneRapport(std::list<Action> const& actions)
{
    QString const entetes[6] = {QStringLiteral("Action"),          QStringLiteral("Fichier"),
                                QStringLiteral("Taille initiale"), QStringLiteral("Taille finale"),
                                QStringLiteral("Taille patch"),    QStringLiteral("Compression")};
    // The two zeros are placeholders: the three size columns share one width, which starts from
    // "Taille initiale", the longest of their titles.
    int largeurs[6] = {entetes[0].size(), entetes[1].size(), entetes[2].size(), 0, 0, entetes[5].size()};
    for (Action const& action : actions)
    {
        // The clamp keeps a type outside 0 to 5 from indexing beyond the names; the rows below do
        // the same, so width and text agree.
        largeurs[0] =
            std::max(largeurs[0], int(std::strlen(Action::eActionsStr[std::clamp<int>(action.type, 0, 5)])));
        largeurs[1] = std::max(largeurs[1], UniChaine(action.chemin).Longueur());
        for (std::int32_t nombre : {action.tailleAvant, action.tailleApres, action.longueur})
            largeurs[2] = std::max(largeurs[2], QString::number(nombre).size());
    }
    largeurs[3] = largeurs[4] = largeurs[2];

    auto ligne = [&largeurs](QString const(&textes)[6], bool const(&aDroite)[6])
    {
        QString resultat = QStringLiteral("|");
        for (int i = 0; i < 6; ++i)
            resultat +=
                QLatin1Char(' ') + Complete(textes[i], largeurs[i], aDroite[i]) + QStringLiteral(" |");
        return resultat;
    };
    // Two dashes more than the width, for the blank that ligne puts on each side of a cell: the
    // plus signs then stand under the bars.
    QString regle = QStringLiteral("+");
    for (int largeur : largeurs)
        regle += QString(largeur + 2, QLatin1Char('-')) + QLatin1Char('+');
    QString const vides[6];
    bool const aGauche[6] = {false, false, false, false, false, false};
    bool const alignements[6] = {false, false, true, true, true, true};

    QStringList lignes;
    lignes << regle << ligne(vides, aGauche) << ligne(entetes, aGauche) << ligne(vides, aGauche) << regle;
    int typePrecedent = -1;
    bool premier = true;
    for (Action const& action : actions)
    {
        // A rule separates runs of equal types. The list is not sorted here, so one type can
        // appear in several runs; the first action gets a rule in any case.
        if (premier || action.type != typePrecedent)
            lignes << regle;
        premier = false;
        typePrecedent = action.type;
        // The share saved against the final size: a patch of 250 bytes for a file of 1000 gives
        // 75.00, one of 1200 gives -20.00. A final size of 0, as for a deletion, gives 0 instead
        // of a division by zero.
        double const compression = action.tailleApres == 0
                                       ? 0.0
                                       : (1.0 - double(action.longueur) / double(action.tailleApres)) * 100.0;
        QString const textes[6] = {
            QString::fromLatin1(Action::eActionsStr[std::clamp<int>(action.type, 0, 5)]),
            action.chemin,
            QString::number(action.tailleAvant),
            QString::number(action.tailleApres),
            QString::number(action.longueur),
            QStringLiteral("%1 %").arg(QString::number(compression, 'f', 2))};
        lignes << ligne(textes, alignements);
    }
    lignes << regle;
    return lignes;
}
