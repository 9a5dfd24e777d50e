/*
 * Finds where the product is installed and derives its other folders from there.
 * DonneDossierInstallationScribane() tries its sources in order and DonneDossierScribane() turns
 * the answer into a program folder, on which the extensions, dictionary display and "Connect"
 * folders are built. Nothing is cached, so each call searches again and reads the settings files
 * as far as it needs. The product actions are empty or give fixed answers. The launcher function
 * at the end is independent: it only follows symbolic links.
 */
#include "product/dossiers/RoutinesConnexionScribane.h"

#include "core/reglages/PrefsGeneralesQt.h"
#include "core/systeme/RoutinesGeneralesNoyauLinux.h"
#include "core/systeme/RoutinesGeneralesQt.h"
#include "core/systeme/RoutinesRepertoire.h"
#include "core/texte/UniChemin.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace
{
// Serves both as the text sought in the running program's name and as the exact name of the
// executable in the program folder.
const char kNomScribane[] = "Scribane9";
const char kNomTisserand[] = "Tisserand";
const char kDossierUtilisateur[] = ".scribane/9.0";
// Must begin with kDossierUtilisateur: other code writes to "scribane.conf" in that folder, and
// this path reads it back.
const char kFichierReglagesUtilisateur[] = ".scribane/9.0/scribane.conf";
const char kCleDossierInstallation[] = "Installation/DossierScribane";
const char kFichierReglagesSysteme[] = "/etc/scribane.conf";
const char kDossierInstallationParDefaut[] = "/opt/Velbor/Scribane9";
const char kSousDossierApplication[] = "/Application";
const char kLienLancement[] = "/usr/local/bin/Scribane";

QString Separateur()
{
    return QString(QDir::separator());
}

// The canonical form of `dossier` followed by "/..", `niveaux` times.
QString Remonte(const QString& dossier, int niveaux)
{
    QString chemin = dossier;
    for (int i = 0; i < niveaux; ++i)
        chemin += QStringLiteral("/..");
    // From "/opt/Velbor/Scribane9/Application/Bin64", two levels give "/opt/Velbor/Scribane9".
    // canonicalFilePath() also resolves symbolic links, and gives an empty text when the path does
    // not exist, which sends the search on to the next source.
    return QFileInfo(chemin).canonicalFilePath();
}

// The installation folder as the running program's own place gives it, or empty.
QString DossierSelonLeProgramme()
{
    const QFileInfo executable(QString(RoutinesGeneralesNoyauLinux::DonneNomBinaire(0)));
    // baseName() stops at the first dot: "Scribane9.bin" gives "Scribane9".
    const QString nom = executable.baseName();
    const QString dossier = executable.absolutePath();
    // Two levels up, past "Bin64" and "Application". A name that merely contains "Scribane9" is
    // enough.
    if (nom.contains(QLatin1String(kNomScribane)))
        return Remonte(dossier, 2);
    // The configuration program is installed beside the product executable.
    if (nom.contains(QLatin1String(kNomTisserand)) &&
        QDir(dossier).entryList().contains(QLatin1String(kNomScribane)))
        return Remonte(dossier, 1);
    // Any other program says nothing about the installation; the settings files are asked next.
    return QString();
}

// An existing path named by a settings file, or empty.
QString SiExiste(const QString& chemin)
{
    // A setting that names a removed folder counts as no answer, so the search goes on instead of
    // stopping at a dead path.
    return !chemin.isEmpty() && QFileInfo::exists(chemin) ? chemin : QString();
}

QString DossierSelonLesReglagesUtilisateur()
{
    PrefsGeneralesQt reglages(
        UniChaine(QDir::homePath() + QLatin1Char('/') + QLatin1String(kFichierReglagesUtilisateur)),
        PrefsGeneralesQt::kPrefsGenModeDirect, PrefsGeneralesQt::kPrefsGenAccesLecture,
        QSettings::NativeFormat);
    // A missing key gives a null QVariant, whose text is empty, and so no answer.
    return SiExiste(reglages.Donne(UniChaine(kCleDossierInstallation), QVariant(), true).toString());
}

QString DossierSelonLesReglagesSysteme()
{
    QSettings reglages(QLatin1String(kFichierReglagesSysteme), QSettings::NativeFormat);
    reglages.beginGroup(QStringLiteral("Scribane9"));
    reglages.beginGroup(QStringLiteral("enregistrement"));
    // With the two groups open, the full key is "Scribane9/enregistrement/Repertoire".
    const QString dossier = reglages.value(QStringLiteral("Repertoire"), QVariant()).toString();
    reglages.endGroup();
    reglages.endGroup();
    return SiExiste(dossier);
}

} // namespace

namespace RoutinesConnexionScribane
{
UniChaine DonneNomScribane()
{
    return UniChaine(kNomScribane);
}

UniChaine DonneNomTisserand()
{
    return UniChaine(kNomTisserand);
}

UniChaine DonneDossierUtilisateurScribane()
{
    return UniChaine(QDir::homePath() + Separateur() + QLatin1String(kDossierUtilisateur));
}

UniChaine DonneDossierInstallationScribane()
{
    // The sources are function pointers called one at a time: once one answers, the later ones are
    // not run and their files not opened.
    for (QString (*source)() :
         {DossierSelonLeProgramme, DossierSelonLesReglagesUtilisateur, DossierSelonLesReglagesSysteme})
    {
        const QString dossier = source();
        if (!dossier.isEmpty())
            return UniChaine(dossier);
    }
    return UniChaine(kDossierInstallationParDefaut);
}

UniChaine DonneDossierScribane(bool programmes32Bits)
{
    // This may be the installation folder or, when the configuration program is running, already
    // its "Application" folder; both lead to the same result.
    QString dossier = DonneDossierInstallationScribane();
    // The configuration program's place already names the application folder.
    if (!dossier.endsWith(QLatin1String(kSousDossierApplication)))
        dossier += QLatin1String(kSousDossierApplication);
    // "/opt/Velbor/Scribane9" has become "/opt/Velbor/Scribane9/Application/Bin64" for false.
    dossier += programmes32Bits ? QStringLiteral("/Bin32") : QStringLiteral("/Bin64");
    return QFileInfo::exists(dossier) ? UniChaine(dossier) : UniChaine();
}

UniChaine DonneDossierEtNomScribane(bool programmes32Bits)
{
    // The folder comes without a final "/", which must be added before the name is joined.
    UniChaine dossier = DonneDossierScribane(programmes32Bits);
    RoutinesRepertoire::AjouteBackslashFinRepertoire(dossier);
    return dossier + DonneNomScribane();
}

QList<UniChaine> DonneDossiersExtensions()
{
    const QString extensions = Separateur() + QStringLiteral("Extensions");
    return {DonneDossierUtilisateurScribane() + extensions,
            DonneDossierScribane(!RoutinesGeneralesQt::EstOS64Bits()) + extensions};
}

UniChaine DonneDossierAffichageDictionnaires()
{
    // Not the folder that RoutinesScribaneQt gives under the same function name: this one lies in
    // the program folder (".../Application/Bin64/AffichageDictionnaires"), the other under "Ling"
    // in the base folder.
    return DonneDossierScribane(!RoutinesGeneralesQt::EstOS64Bits()) + Separateur() +
           QStringLiteral("AffichageDictionnaires");
}

UniChaine DonneDossierTexteurs()
{
    // The installation folder is the 64-bit program folder less ".../Application/Bin64"; with no
    // program folder the result degenerates to the bare "Connect/".
    UniChaine programmes = DonneDossierScribane(false);
    RoutinesRepertoire::EnleveBackslashFinRepertoire(programmes);
    UniChaine dossier = UniChemin(programmes)
                            .DonneChaineEnEnlevantDernierComposantChemin()
                            .DonneChaineEnEnlevantDernierComposantChemin()
                            .DonneChaineEnAjoutantComposantChemin(UniChemin(QStringLiteral("Connect")));
    // RoutinesScribaneQt::DonneDossierTexteurs() removes this "/" again; callers of this form can
    // append a file name directly.
    RoutinesRepertoire::AjouteBackslashFinRepertoire(dossier);
    return dossier;
}

void OuvreAProposScribane(QString) {}

void OuvrePreferences(QString) {}

void OuvreDictionnairePersonnel(QString) {}

void AfficheCacheFenetresScribane(bool, QString) {}

void NouveauDocumentInterne(QString) {}

bool DonneDialogModalOuvert(QString)
{
    return false;
}

bool ScribaneEnUtilisation()
{
    return false;
}

int QuitterScribane()
{
    // Nothing is asked to stop; the value is fixed.
    return 0;
}
} // namespace RoutinesConnexionScribane

UniChaine DonneFichierLancementScribane(UniChaine nom)
{
    QByteArray lien(kLienLancement);
    QByteArray cible;
    if (!nom.EstVide())
    {
        // `nom` is joined without a separator: "-x" reads the link "/usr/local/bin/Scribane-x".
        // One link is followed and its target returned as read, even if relative.
        lien += QString(nom).toUtf8();
        cible = RoutinesGeneralesNoyauLinux::LisLienSymbolique(lien);
    }
    else
    {
        // Without a name, two links are followed: the launcher, then the file it names, which must
        // itself be a link or the result is empty. A launcher target "../lib/s" is first made
        // "/usr/local/bin/../lib/s", because the second read would otherwise start from the
        // current folder.
        cible = RoutinesGeneralesNoyauLinux::LisLienSymbolique(lien);
        if (cible.isEmpty())
            return UniChaine();
        // A relative target names a file of the link's own folder.
        if (!cible.startsWith('/'))
            cible = lien.left(lien.lastIndexOf('/') + 1) + cible;
        cible = RoutinesGeneralesNoyauLinux::LisLienSymbolique(cible);
    }
    return cible.isEmpty() ? UniChaine() : UniChaine(QString::fromUtf8(cible));
}
