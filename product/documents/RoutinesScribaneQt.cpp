/*
 * Derives the places inside the installed product, chooses its documents and style sheets, and
 * stores two status codes in the user settings. The paths start from the folders of
 * RoutinesConnexionScribane; each step strips a final "/" where there may be one, drops or adds
 * whole components, and hands the result to the next. The two namespaces lean on each other: the
 * documentation folder is built on the base folder, and the legal notice and the documents are
 * built on the documentation folder. The composed paths are not checked for existence here.
 */
#include "product/documents/RoutinesScribaneQt.h"

#include "core/reglages/PrefsGeneralesQt.h"
#include "core/systeme/RoutinesGeneralesNoyauLinux.h"
#include "core/systeme/RoutinesGeneralesQt.h"
#include "core/systeme/RoutinesRepertoire.h"
#include "gui/outils/RoutinesGeneralesQtGui.h"
#include "product/dossiers/RoutinesConnexionScribane.h"

#include <QColor>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QProcess>
#include <QSettings>
#include <QUrl>

#include <limits>

namespace
{
const char kFichierReglagesSysteme[] = "/etc/scribane.conf";
const char kCleDossierPanorel[] = "QZV/Repertoire";
// Both codes go into the "Installation" group of the user's file, the group that also holds the
// "DossierScribane" key read when looking for the installation.
const char kCleDerniereErreur[] = "Installation/DerniereErreur";
const char kCleEtatDernierLanceOutil[] = "Installation/EtatDernierLanceOutil";
const char kDossierStyles[] = ":/Style/";

// The folder without its trailing "/".
UniChemin SansSeparateurFinal(UniChaine dossier)
{
    // `dossier` is a copy, so stripping it in place leaves the caller's text alone. The
    // documentation folder, for one, arrives with a final "/".
    RoutinesRepertoire::EnleveBackslashFinRepertoire(dossier);
    return UniChemin(dossier);
}

UniChaine Compose(UniChaine const& dossier, const char* composant)
{
    return UniChemin(dossier).DonneChaineEnAjoutantComposantChemin(UniChemin(composant));
}

void EnregistreDansReglagesUtilisateur(const char* cle, int valeur)
{
    // The same file, in the same format, gives RoutinesConnexionScribane the user's installation
    // folder: the path must stay identical on both sides. The settings object lives for this one
    // write only.
    PrefsGeneralesQt reglages(RoutinesConnexionScribane::DonneDossierUtilisateurScribane() +
                                  QStringLiteral("/scribane.conf"),
                              PrefsGeneralesQt::kPrefsGenModeDirect,
                              PrefsGeneralesQt::kPrefsGenAccesLectureEcriture, QSettings::NativeFormat);
    reglages.Mets(UniChaine(cle), QVariant(valeur));
}

// A relative path beginning with "-" would reach the opener as an option: it goes as an absolute
// path, which names the same file.
QString CheminPourArgument(QString const& chemin)
{
    // With "/tmp" as current folder, "-a.pdf" becomes "/tmp/-a.pdf"; "a.pdf" goes through
    // unchanged.
    return chemin.startsWith(QLatin1Char('-')) ? QFileInfo(chemin).absoluteFilePath() : chemin;
}

// "%1" to "%6" replaced in one pass, so that a colour never gets its own text replaced; "%1"
// followed by a digit is another placeholder and stays.
QString RemplaceCouleurs(QString const& modele, QString const (&couleurs)[6])
{
    QString resultat;
    // Room for the template plus six texts of seven characters. It is only a hint: a template that
    // repeats a placeholder still grows as needed.
    resultat.reserve(modele.size() + 6 * 7);
    for (int i = 0; i < modele.size(); ++i)
    {
        const QChar c = modele.at(i);
        // "%1;" is a placeholder; "%7", "%12" and a "%" ending the text are copied as they are.
        // The length tests come first in each condition, so that at() stays within the text.
        const bool place = c == QLatin1Char('%') && i + 1 < modele.size() &&
                           modele.at(i + 1) >= QLatin1Char('1') && modele.at(i + 1) <= QLatin1Char('6') &&
                           !(i + 2 < modele.size() && modele.at(i + 2).isDigit());
        if (place)
        {
            // The digit gives the index: "%1" takes couleurs[0], the lightest, and "%3" takes
            // couleurs[2], the button colour itself.
            resultat += couleurs[modele.at(i + 1).unicode() - '1'];
            // Skips the digit; the loop's own increment skips the "%".
            ++i;
        }
        else
            resultat += c;
    }
    return resultat;
}

// Nothing is cached: each call reads both files again and takes the colours from the palette of
// that moment.
QString FeuilleGenerale()
{
    // The application palette needs a QGuiApplication. In a console program, or before any
    // application object exists, the cast gives null and a default palette serves instead.
    const QPalette palette = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                 ? QGuiApplication::palette()
                                 : QPalette();
    const QColor bouton = palette.color(palette.currentColorGroup(), QPalette::Button);
    using namespace RoutinesGeneralesQt;
    // From the lightest to the darkest.
    const QString couleurs[6] = {CouleurVersHtml(PlusPale(bouton, 50)),
                                 CouleurVersHtml(PlusPale(bouton, 10)),
                                 CouleurVersHtml(bouton),
                                 CouleurVersHtml(PlusFonce(bouton, 5)),
                                 CouleurVersHtml(PlusFonce(bouton, 25)),
                                 CouleurVersHtml(PlusFonce(bouton, 60))};
    const QString dossier = QLatin1String(kDossierStyles);
    // The Linux sheet comes second, so that its rules win over equally specific ones of the
    // general sheet. Only it goes through the replacement: a "%1" in the first sheet would stay as
    // text.
    return ContenuFichier(dossier + QStringLiteral("StyleGeneral.qss")) +
           RemplaceCouleurs(ContenuFichier(dossier + QStringLiteral("StyleGeneralLinux.qss")), couleurs);
}

// The files of the product's windows, by value; null for the general sheet and the value that
// names none.
const char* const kFichiersDeStyle[] = {"Correcteur.qss",
                                        "Dictionnaires.qss",
                                        "Guides.qss",
                                        "Preferences.qss",
                                        "BarreOutils.qss",
                                        "Conjugueur.qss",
                                        "Statistiques.qss",
                                        "Accueil.qss",
                                        "TableauDeBord.qss",
                                        "Infobulles.qss",
                                        nullptr,
                                        "Recherche.qss",
                                        "Historique.qss",
                                        nullptr,
                                        "Details.qss",
                                        "Notifications.qss",
                                        "Assistant.qss",
                                        "APropos.qss"};
} // namespace

namespace RoutinesScribaneQt
{
// The product's folders own the computation from the program folder; these are its forms without
// the final "/".
UniChaine DonneDossierDeBase()
{
    // "/opt/Velbor/Scribane9/Connect" gives "/opt/Velbor/Scribane9". The final "/" must already be
    // gone, hence the call to this namespace's DonneDossierTexteurs().
    return UniChemin(DonneDossierTexteurs()).DonneChaineEnEnlevantDernierComposantChemin();
}

UniChaine DonneDossierTexteurs()
{
    // The qualified name is needed: without it this function would call itself.
    UniChaine dossier = RoutinesConnexionScribane::DonneDossierTexteurs();
    RoutinesRepertoire::EnleveBackslashFinRepertoire(dossier);
    return dossier;
}

UniChaine DonneDossierConfiguration()
{
    // "/opt/Velbor/Scribane9/Application/Bin32" gives "/opt/Velbor/Scribane9/Application/Config".
    // The start is the 32-bit folder whatever the system, so the result is the bare "Config" when
    // "Bin32" does not exist, even if "Bin64" does.
    return Compose(SansSeparateurFinal(RoutinesConnexionScribane::DonneDossierScribane(true))
                       .DonneChaineEnEnlevantDernierComposantChemin(),
                   "Config");
}

UniChaine DonneDossierDictionnaires()
{
    return Compose(DonneDossierDeBase(), "Ling");
}

UniChaine DonneDossierAffichageDictionnaires()
{
    return Compose(DonneDossierDictionnaires(), "AffichageDictionnaires");
}

UniChemin DonneCheminModuleDossierTex()
{
    // The parameter asks for the 32-bit programs, hence the negation: a 64-bit system passes false
    // and gets "Bin64".
    return UniChemin(Compose(SansSeparateurFinal(RoutinesConnexionScribane::DonneDossierScribane(
                                 !RoutinesGeneralesQt::EstOS64Bits())),
                             "FiltrerTeX.bin"));
}

UniChemin DonneCheminMentionsLegales()
{
    // ".../Documents/Documentation-xx/" loses its "/", then its last component, which gives
    // ".../Documents/Legal.html".
    return UniChemin(Compose(SansSeparateurFinal(RoutinesScribane::DonneCheminDocumentation())
                                 .DonneChaineEnEnlevantDernierComposantChemin(),
                             "Legal.html"));
}

UniChaine DonneDossierPanorel()
{
    PrefsGeneralesQt reglages(UniChaine(kFichierReglagesSysteme), PrefsGeneralesQt::kPrefsGenModeDirect,
                              PrefsGeneralesQt::kPrefsGenAccesLecture, QSettings::NativeFormat);
    const UniChaine cle(kCleDossierPanorel);
    if (!reglages.Existe(cle))
        return UniChaine();
    const QString dossier = reglages.Donne(cle, QVariant(QString()), true).toString();
    // The test accepts a plain file as well as a folder.
    return !dossier.isEmpty() && QFileInfo::exists(dossier) ? UniChaine(dossier) : UniChaine();
}

UniChaine DonneNomFichierDocumentationSelonLangue(eFichierDocumentation fichier, eLangue langue,
                                                  eTypeDocumentExterne* type)
{
    const bool anglais = langue == kLangueAnglais;
    const char* nom = nullptr;
    // HTML unless a case says otherwise; only the guide does.
    eTypeDocumentExterne genre = kTypeHtml;
    switch (fichier)
    {
    case kFichierLisezMoi:
        nom = anglais ? "Read Me.html" : "Lisez-moi.html";
        break;
    case kFichierGuide:
        nom = anglais ? "User guide.pdf" : "Quillarde.pdf";
        genre = kTypePdf;
        break;
    case kFichierRaccourcis:
        nom = anglais ? "Shortcuts.html" : "Raccourcis.html";
        break;
    default:
        return UniChaine();
    }
    // `type` may be null for a caller that wants only the path.
    if (type)
        *type = genre;
    // The guide lands in ".../Documents/Documentation-xx/Quillarde.pdf", whereas the read-me goes
    // one level up, to ".../Documents/Lisez-moi.html".
    UniChemin dossier = SansSeparateurFinal(RoutinesScribane::DonneCheminDocumentation());
    if (fichier == kFichierLisezMoi)
        dossier = dossier.DonneChaineEnEnlevantDernierComposantChemin();
    return Compose(dossier, nom);
}

void LanceDocumentExterne(QString const& chemin, eTypeDocumentExterne type)
{
    QString ouvreur;
    if (RoutinesGeneralesNoyauLinux::CommandeExiste(QStringLiteral("xdg-open"), &ouvreur))
    {
        // Started without a shell, so a path with spaces needs no quoting, and without waiting for
        // the opener to end. The branches below serve only a system that has no "xdg-open".
        QProcess::startDetached(ouvreur, {CheminPourArgument(chemin)});
        return;
    }
    if (type == kTypeHtml)
    {
        // The URL encodes the path once: spaces as "%20", other characters as their UTF-8 bytes.
        RoutinesGeneralesQt::LanceFureteurExterne(
            QUrl::fromLocalFile(CheminPourArgument(chemin)).toString(QUrl::FullyEncoded));
    }
    else if (type == kTypePdf)
    {
        // An empty answer means no viewer: nothing is opened and the caller is not told.
        const QString lecteur = RoutinesGeneralesNoyauLinux::DonneCheminApplicationPDF();
        if (!lecteur.isEmpty())
            QProcess::startDetached(lecteur, {CheminPourArgument(chemin)});
    }
}

int DonneNombreDeJoursAvantDate(int annee, int mois, int jour)
{
    const QDate date(annee, mois, jour);
    // For example 31 February. Today also gives 0, so the result alone does not tell the two
    // apart.
    if (!date.isValid())
        return 0;
    const qint64 jours = QDate::currentDate().daysTo(date);
    // Tomorrow gives 1; yesterday and last year both give -1. The cap matters for years in the
    // millions, whose distance in days exceeds an int.
    return jours < 0 ? -1 : int(qMin<qint64>(jours, std::numeric_limits<int>::max()));
}

QString FeuilleDeStyle(eFeuilleDeStyleQt feuille)
{
    // Must come before the table, where the slot of the general sheet is null.
    if (feuille == kFeuilleStyleGeneral)
        return FeuilleGenerale();
    // The range is tested before the table is indexed. The table is read by enumeration value,
    // from 0 to kFeuilleAPropos (17): a new value needs its entry at the same position, and this
    // upper bound moved if it comes last.
    if (feuille < 0 || feuille > kFeuilleAPropos || !kFichiersDeStyle[feuille])
        return QString();
    return RoutinesGeneralesQt::ContenuFichier(QLatin1String(kDossierStyles) +
                                               QLatin1String(kFichiersDeStyle[feuille]));
}

void EnregistreErreur(int code, UniChaine)
{
    // Each call replaces the code stored before; there is no history.
    EnregistreDansReglagesUtilisateur(kCleDerniereErreur, code);
}
} // namespace RoutinesScribaneQt

namespace RoutinesScribane
{
UniChaine DonneCheminDocumentation()
{
    UniChaine chemin = Compose(RoutinesScribaneQt::DonneDossierDeBase(), "Documents");
    chemin += QStringLiteral("/Documentation-");
    // kLangueInvalide names no language of its own: it asks for the interface language.
    chemin += DonneLangueEnFormatISO(kLangueInvalide);
    chemin += QStringLiteral("/");
    // The final "/" is part of the result; functions here that go on from this folder strip it
    // first.
    return UniChaine(QDir::toNativeSeparators(chemin));
}

UniChaine DonneCheminAffichageDictionnaires()
{
    // Made once (a thread-safe static), then filled on the main thread while still empty.
    static UniChaine chemin;
    // The first non-empty result is kept until the process ends, so an installation folder that
    // changes later is not noticed.
    if (chemin.EstVide())
        chemin = RoutinesScribaneQt::DonneDossierAffichageDictionnaires();
    return chemin;
}

UniChaine DonneCheminAffichagePanneauxDetails()
{
    return RoutinesScribaneQt::DonneDossierDictionnaires();
}

void EnregistreEtatLorsAppelScribane(int etat)
{
    EnregistreDansReglagesUtilisateur(kCleEtatDernierLanceOutil, etat);
}
} // namespace RoutinesScribane
