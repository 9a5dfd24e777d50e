/*
 * Locates the installed product, prepares work and backup folders beside it, copies the product
 * and swaps the updated copy into place. Preparation fills the path members that the copy and the
 * swap read later, so it must finish first. The swap exchanges the two folders in one step when
 * the file system can, and otherwise uses two renames with a rollback. Erasures and swap steps are
 * retried with pauses, and a failed copy or swap comes back as 7 with a numbered text. A swap cut
 * short is repaired at the next start by moving the backup back.
 */
#include "app/application/TraitementsCommun.h"

#include "app/application/AlertesApplication.h"
#include "app/application/TraitementsCommun_p.h"
#include "app/application/TraitementsLinux.h"
#include "core/alerte/DAlerteInfo.h"
#include "core/systeme/RoutinesGeneralesQt.h"
#include "core/systeme/RoutinesRepertoire.h"
#include "core/texte/UniChemin.h"
#include "core/traduction/Traduction.h"
#include "core/vqz/Fichier.h"
#include "product/dossiers/RoutinesConnexionScribane.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace
{
const char kNomProduit[] = "Scribane9";
const char kNomTravail[] = "Scribane9.MiseAJour_Temporaire";
const char kNomCopieDeSecurite[] = "Scribane9.MiseAJour_CopieDeSecurite";
const int kEssais = 6;

int EchangeSysteme(char const* a, char const* b)
{
    // RENAME_EXCHANGE needs both paths to exist and trades them in one step, so the product's name
    // is not missing at any moment.
    return ::renameat2(AT_FDCWD, a, AT_FDCWD, b, RENAME_EXCHANGE);
}

// Up to six attempts, the first at once, one pause apart; true at the first success.
bool Essaie(std::function<bool()> const& essai)
{
    for (int i = 0; i < kEssais; ++i)
    {
        // With the default pause of 1000 ms, six failures make five pauses, about 5 seconds; there
        // is no pause after the last failure.
        if (i > 0)
            RoutinesGeneralesQt::FaisDodo(TraitementsCommunPrive::PauseEntreEssaisMs());
        if (essai())
            return true;
    }
    return false;
}

bool EffaceAvecEssais(UniChaine const& dossier, char const* nom)
{
    return Essaie(
        [&]
        {
            // Success is judged by the folder being gone, not by what the erasure reports, so a
            // folder that is already absent counts as erased.
            RoutinesRepertoire::EffaceRecursivement(dossier, UniChaine(nom));
            return !RoutinesRepertoire::RepertoireExiste(dossier);
        });
}

bool Renomme(UniChaine const& de, UniChaine const& vers)
{
    // QFile::rename does not overwrite: an existing target makes it fail, so a leftover backup
    // would block the swap.
    return QFile::rename(de, vers);
}

// Flushes the parent folder, so that the renames made in it survive a power loss.
void SynchroniseParent(UniChaine const& dossier)
{
    const QByteArray parent = QFile::encodeName(QFileInfo(dossier).absolutePath());
    // Best effort: if the folder cannot be opened the flush is skipped silently, since the rename
    // itself is already done.
    const int fd = ::open(parent.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        ::fsync(fd);
        ::close(fd);
    }
}

// Flushes the whole file system that holds the folder, so that no updated file is left empty
// by a power loss after the swap.
void SynchroniseSystemeDeFichiers(UniChaine const& dossier)
{
    const QByteArray chemin = QFile::encodeName(dossier);
    const int fd = ::open(chemin.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        ::syncfs(fd);
        ::close(fd);
    }
}

// A leftover work folder is still there after the six attempts.
UniChaine Texte10()
{
    return _Tr(gLocalePourScribane,
               "La préparation du dossier a échoué (code d'erreur 10).\nLa mise à jour ne "
               "pourra pas être appliquée.");
}

// Same as code 10, for the leftover backup folder.
UniChaine Texte20()
{
    return _Tr(gLocalePourScribane,
               "La préparation du dossier a échoué (code d'erreur 20).\nLa mise à jour ne "
               "pourra pas être appliquée.");
}

// The copy reported success, yet there is no work folder.
UniChaine Texte30()
{
    return _Tr(gLocalePourScribane,
               "La préparation du dossier a échoué (code d'erreur 30).\nLa mise à jour ne "
               "pourra pas être appliquée.");
}

// The total size of the copy differs from that of the product.
UniChaine Texte40()
{
    return _Tr(gLocalePourScribane,
               "La préparation du dossier a échoué (code d'erreur 40).\nLa mise à jour ne "
               "pourra pas être appliquée.");
}

// Ends with a heading line because PrepareCopiePourTravail appends the details given by the copy.
UniChaine Texte50()
{
    return _Tr(gLocalePourScribane,
               "La préparation du dossier a échoué (code d'erreur 50).\nLa mise à jour ne "
               "pourra pas être appliquée.\n\nDétails à propos de l'erreur :\n");
}

// The work folder could not take the product's name.
UniChaine Texte60()
{
    return _Tr(
        gLocalePourScribane,
        "La finition du dossier a échoué (code d'erreur 60).\nLa mise à jour ne pourra pas être appliquée.");
}

UniChaine Texte70()
{
    return _Tr(
        gLocalePourScribane,
        "La finition du dossier a échoué (code d'erreur 70).\nLa mise à jour ne pourra pas être appliquée.");
}

// The exchange kept failing on a file system that supports it, or the fallback could not move the
// product to the backup name.
UniChaine Texte80()
{
    return _Tr(
        gLocalePourScribane,
        "La finition du dossier a échoué (code d'erreur 80).\nLa mise à jour ne pourra pas être appliquée.");
}

// The path less its last `n` components.
UniChaine SansDerniersComposants(UniChaine const& chemin, int n)
{
    // With n = 3, "/opt/Velbor/Scribane9/Application/Bin64/Scribane9.bin" becomes
    // "/opt/Velbor/Scribane9", which is how the product folder is derived from the executable.
    UniChemin resultat(chemin);
    for (int i = 0; i < n; ++i)
        resultat = resultat.DonneChaineEnEnlevantDernierComposantChemin();
    return resultat;
}

} // namespace

namespace TraitementsCommunPrive
{
// Handed out by reference so that another function can be assigned; TermineCorrectement reads it
// at each attempt.
typEchange& Echange()
{
    static typEchange echange = EchangeSysteme;
    return echange;
}

int& PauseEntreEssaisMs()
{
    static int pause = 1000;
    return pause;
}
} // namespace TraitementsCommunPrive

TraitementsCommun* TraitementsCommun::monInstance = nullptr;

// Creation takes no lock, so the first call must be made before a second thread can call it.
TraitementsCommun* TraitementsCommun::Instance()
{
    if (!monInstance)
        monInstance = new TraitementsLinux;
    return monInstance;
}

// Deleting null is harmless, so this may be called twice; a later Instance() makes a new handler
// whose folders are empty again.
void TraitementsCommun::Detruis()
{
    delete monInstance;
    monInstance = nullptr;
}

TraitementsCommun::~TraitementsCommun() = default;

bool TraitementsCommun::PostTraitements(bool)
{
    return true;
}

void TraitementsCommun::VerifieRepertoireScribaneNomLong() {}

// Tries three sources in turn: the folder already set, the location known to the product library,
// then the user. Each way out sets the product folder and then calls
// VerifieRepertoireScribaneNomLong.
void TraitementsCommun::TrouverOuDemanderRepertoireScribane()
{
    std::fputs("TrouverOuDemanderRepertoireScribane\n", stdout);
    std::fflush(stdout);

    if (!repertoireScribane.EstVide() && vqz::Fichier::FichierExiste(UniChemin(repertoireScribane)))
    {
        repertoireScribane = SansDerniersComposants(cheminExecutableScribane, 3);
        VerifieRepertoireScribaneNomLong();
        return;
    }

    const QString executable =
        RoutinesConnexionScribane::DonneDossierEtNomScribane(!RoutinesGeneralesQt::EstOS64Bits());
    if (vqz::Fichier::FichierExiste(UniChemin(executable)))
    {
        // Up to the component that names the product; a path without one ends at the root and
        // the user is asked instead.
        QString dossier = RoutinesConnexionScribane::DonneDossierInstallationScribane();
        while (!dossier.endsWith(QLatin1String(kNomProduit)))
        {
            const QString parent = SansDerniersComposants(dossier, 1);
            // The comparison with dossier stops the loop when removing a component changes
            // nothing; without it such a path would loop forever.
            if (parent.isEmpty() || parent == dossier || parent == QLatin1String("/"))
            {
                dossier.clear();
                break;
            }
            dossier = parent;
        }
        // The executable must lie under the folder found; if the two sources disagree, neither is
        // used and the user is asked.
        if (!dossier.isEmpty() && executable.contains(dossier))
        {
            repertoireScribane = dossier;
            UniChaine parent(executable);
            RoutinesRepertoire::EnleveNomFichierDuRepertoire(parent);
            cheminExecutableScribane = parent;
            VerifieRepertoireScribaneNomLong();
            return;
        }
    }

    const UniChaine demande = FormateTexte(
        _Tr(gLocalePourScribane, "Veuillez indiquer l’emplacement de l’exécutable d’Scribane ({1})."),
        {kNomProduit});
    // Follows the pointer size of this program: 8 bytes suggests Bin64, 4 bytes Bin32.
    const char* const suggere = sizeof(void*) == 4 ? "/opt/Velbor/Scribane9/Application/Bin32"
                                                   : "/opt/Velbor/Scribane9/Application/Bin64";
    const UniChaine suggestion =
        FormateTexte(_Tr(gLocalePourScribane, "Emplacement suggéré: {1}"), {suggere});
    AfficheAlerteApplication(DAlerteInfo(
        DAlerteInfo::kDialogueInformation,
        FormateTexte(UniChaine(QStringLiteral("{1}\n\n{2}")), {demande.PreteUTF8(), suggestion.PreteUTF8()}),
        UniChaine(), UniChaine()));
    const UniChaine titre = FormateTexte(
        _Tr(gLocalePourScribane, "Veuillez indiquer l’emplacement de l’exécutable d’Scribane ({1})"),
        {kNomProduit});
    for (;;)
    {
        const QString choix = QFileDialog::getOpenFileName(nullptr, titre, QStringLiteral("/"),
                                                           QStringLiteral("Fichier Scribane9"));
        // The dialog returns an empty string when it is cancelled.
        if (choix.isEmpty())
            std::exit(0);
        cheminExecutableScribane = choix;
        // Only the end of the path is tested: "Scribane9.bin" and "Scribane9" pass, while
        // "Scribane9.txt" shows the alert and asks again.
        if (choix.endsWith(QLatin1String("Scribane9.bin")) || choix.endsWith(QLatin1String(kNomProduit)))
            break;
        const UniChaine erreur =
            _Tr(gLocalePourScribane, "Vous n’avez pas indiqué l’emplacement du fichier.");
        AfficheAlerteApplication(
            DAlerteInfo(DAlerteInfo::kDialogueAlerte,
                        FormateTexte(UniChaine(QStringLiteral("{1} {2}\n\n{3}")),
                                     {erreur.PreteUTF8(), demande.PreteUTF8(), suggestion.PreteUTF8()}),
                        UniChaine(), UniChaine()));
    }
    const QString choix = cheminExecutableScribane;
    // A link has to be replaced by its target before components are removed: "/usr/bin/Scribane9"
    // less three would give the root, not the product folder.
    if (!QFile::symLinkTarget(choix).isEmpty())
        cheminExecutableScribane = QDir::toNativeSeparators(QFileInfo(choix).symLinkTarget());
    else
        cheminExecutableScribane = QDir::toNativeSeparators(choix);
    repertoireScribane = SansDerniersComposants(cheminExecutableScribane, 3);
    VerifieRepertoireScribaneNomLong();
}

void TraitementsCommun::CalculeLesRepertoires()
{
    // One level up, read from the path itself: QDir::cdUp leaves the path as it was when the
    // parent cannot be entered, which would put both folders inside the product.
    QString parent = QDir::toNativeSeparators(
        QDir::cleanPath(QDir(repertoireScribane).absolutePath() + QStringLiteral("/..")));
    // A product directly under the root has "/" as parent, which already ends with the separator.
    if (!parent.endsWith(QLatin1Char('/')))
        parent += QLatin1Char('/');
    // Both folders are siblings of the product because a rename or an exchange works only within
    // one file system. For "/opt/Velbor/Scribane9" the backup is
    // "/opt/Velbor/Scribane9.MiseAJour_CopieDeSecurite".
    repertoireCopieDeSecurite = parent + QLatin1String(kNomCopieDeSecurite);
    repertoireTemporaire = parent + QLatin1String(kNomTravail);
}

void TraitementsCommun::RestaureCopieDeSecuriteOrpheline()
{
    // Where the product may be expected. The product library names only folders that exist, so
    // the settings are read here as well: a product folder gone with the swap is still named.
    QStringList attendus{RoutinesConnexionScribane::DonneDossierInstallationScribane()};
    {
        QSettings utilisateur(RoutinesConnexionScribane::DonneDossierUtilisateurScribane() +
                                  QStringLiteral("/scribane.conf"),
                              QSettings::NativeFormat);
        attendus << utilisateur.value(QStringLiteral("Installation/DossierScribane")).toString();
        QSettings systeme(QStringLiteral("/etc/scribane.conf"), QSettings::NativeFormat);
        attendus << systeme.value(QStringLiteral("Scribane9/enregistrement/Repertoire")).toString();
    }
    // Taken by value because the loop below shortens it. The same product may be listed several
    // times: once restored, it exists and later passes leave it alone.
    for (QString produit : attendus)
    {
        // Up to the component that names the product.
        while (!produit.isEmpty() && !produit.endsWith(QLatin1String(kNomProduit)))
        {
            const QString parent = SansDerniersComposants(produit, 1);
            produit = parent == produit || parent == QLatin1String("/") ? QString() : parent;
        }
        // A missing setting or a path that never names the product ends up empty here.
        if (produit.isEmpty())
            continue;
        // Built here rather than read from repertoireCopieDeSecurite, which CalculeLesRepertoires
        // sets only later.
        const QString copie =
            QFileInfo(produit).absolutePath() + QLatin1Char('/') + QLatin1String(kNomCopieDeSecurite);
        const QFileInfo infoProduit(produit);
        // exists() is false for a link whose target is gone, so isSymLink() is needed to treat
        // such a link as a product that must not be replaced. The rename comes last and runs only
        // when the other tests hold.
        if (!infoProduit.exists() && !infoProduit.isSymLink() && QFileInfo(copie).isDir() &&
            Essaie([&] { return Renomme(copie, produit); }))
            SynchroniseParent(produit);
    }
}

bool TraitementsCommun::PrepareLesRepertoires(const char*, const char*, ControleurMiseAJour*)
{
    if (DonneVersionScribane(cheminExecutableScribane).EstVide())
    {
        // Both folders present means that the old product was set aside but the new one not yet
        // moved in, so only the second half of the swap remains.
        if (RoutinesRepertoire::RepertoireExiste(repertoireCopieDeSecurite) &&
            RoutinesRepertoire::RepertoireExiste(repertoireTemporaire))
        {
            UniChaine texte;
            if (TermineCorrectementAide(texte) == 0)
            {
                PostTraitements(true);
                AfficheAlerteApplication(DAlerteInfo(
                    DAlerteInfo::kDialogueInformation,
                    _Tr(gLocalePourScribane,
                        "La version d'Scribane installée sur le disque dur est maintenant à jour."),
                    UniChaine(), UniChaine()));
            }
            else
                MessageEchec(texte);
        }
        else
            AfficheAlerteApplication(
                DAlerteInfo(DAlerteInfo::kDialogueAlerte,
                            _Tr(gLocalePourScribane,
                                "La mise à jour ne trouve pas le dossier d'Scribane.\n\nAssurez-vous d'avoir "
                                "lancé Scribane une fois dans le compte utilisateur qui applique la mise à "
                                "jour."),
                            UniChaine(), UniChaine()));
        // False even when the swap has just been completed: there is nothing left to apply, so the
        // caller must not go on.
        return false;
    }
    // An absent folder skips the erasure. Files left from an earlier run would mix with the new
    // copy and upset its size check.
    if (RoutinesRepertoire::RepertoireExiste(repertoireTemporaire) &&
        !EffaceAvecEssais(repertoireTemporaire, kNomTravail))
    {
        MessageEchec(Texte10());
        return false;
    }
    if (RoutinesRepertoire::RepertoireExiste(repertoireCopieDeSecurite) &&
        !EffaceAvecEssais(repertoireCopieDeSecurite, kNomCopieDeSecurite))
    {
        MessageEchec(Texte20());
        return false;
    }
    return true;
}

int TraitementsCommun::PrepareCopiePourTravail(UniChaine& texte)
{
    // Measured before the copy, to be compared with the result: a copy that is even one byte short
    // or long gives code 40.
    const int64_t taille = RoutinesRepertoire::DonneTailleRepertoire(repertoireScribane);
    UniChaine details;
    if (!RoutinesRepertoire::CopieRecursivement(repertoireScribane, repertoireTemporaire, details))
    {
        texte = Texte50() + details;
        return 7;
    }
    if (!RoutinesRepertoire::RepertoireExiste(repertoireTemporaire))
    {
        texte = Texte30();
        return 7;
    }
    if (RoutinesRepertoire::DonneTailleRepertoire(repertoireTemporaire) != taille)
    {
        texte = Texte40();
        return 7;
    }
    return 0;
}

int TraitementsCommun::TermineCorrectement(UniChaine& texte)
{
    // Must come before the swap: otherwise the new names could reach the disk before the contents
    // of the files they lead to.
    SynchroniseSystemeDeFichiers(repertoireTemporaire);
    const QByteArray travail = QFile::encodeName(repertoireTemporaire);
    const QByteArray produit = QFile::encodeName(repertoireScribane);
    bool sansEchange = false;
    const bool echange = Essaie(
        [&]
        {
            // errno is read right after the failed call, before anything else can change it.
            // EINVAL or ENOSYS ends the attempts at once, as repeating cannot help; other errors
            // are tried again.
            if (TraitementsCommunPrive::Echange()(travail.constData(), produit.constData()) == 0)
                return true;
            // A file system that cannot exchange: the two renames below.
            sansEchange = errno == EINVAL || errno == ENOSYS;
            return sansEchange;
        });
    // Essaie also returns true when the exchange is unsupported, so both flags are needed to
    // recognise a real exchange.
    if (echange && !sansEchange)
    {
        SynchroniseParent(repertoireScribane);
        // The old product now lies at the work folder's path: it becomes the backup, then goes.
        if (!Essaie([&] { return Renomme(repertoireTemporaire, repertoireCopieDeSecurite); }))
        {
            texte = Texte70();
            return 7;
        }
        if (!EffaceAvecEssais(repertoireCopieDeSecurite, kNomCopieDeSecurite))
        {
            texte = Texte70();
            return 7;
        }
        return 0;
    }
    // The exchange failed six times for another reason; the product is still at its own path.
    if (!sansEchange)
    {
        texte = Texte80();
        return 7;
    }
    // From this rename until the next one there is no product folder. If the process stops in
    // between, RestaureCopieDeSecuriteOrpheline moves the backup back at the next start.
    if (!Essaie([&] { return Renomme(repertoireScribane, repertoireCopieDeSecurite); }))
    {
        texte = Texte80();
        return 7;
    }
    return TermineCorrectementAide(texte);
}

// Second half of the two-rename swap. Expects the product's path to be free, the work folder
// complete and the old product in the backup folder.
int TraitementsCommun::TermineCorrectementAide(UniChaine& texte)
{
    if (!Essaie([&] { return Renomme(repertoireTemporaire, repertoireScribane); }))
    {
        // One attempt to give the old product its name back; the result is 7 with code 60 whether
        // or not it succeeds.
        Renomme(repertoireCopieDeSecurite, repertoireScribane);
        texte = Texte60();
        return 7;
    }
    // Flushed before the backup is erased, so that a power loss cannot leave the disk without the
    // new name and without the old product.
    SynchroniseParent(repertoireScribane);
    if (!EffaceAvecEssais(repertoireCopieDeSecurite, kNomCopieDeSecurite))
    {
        texte = Texte70();
        return 7;
    }
    return 0;
}

void TraitementsCommun::MessageEchec(UniChaine texte)
{
    AfficheAlerteApplication(DAlerteInfo(DAlerteInfo::kDialogueAlerte, texte, UniChaine(), UniChaine()));
}
