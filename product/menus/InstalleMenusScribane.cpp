#include "product/menus/InstalleMenusScribane.h"

#include "product/menus/FichiersMenu.h"
#include "core/systeme/RoutinesGeneralesNoyauLinux.h"
#include "core/systeme/RoutinesGeneralesQt.h"
#include "core/systeme/RoutinesRepertoire.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdio>

namespace
{
const char kDossierEntrees[] = "/usr/share/applications";
const char kDossierConfigurationParDefaut[] = "/etc/xdg";
const char kSousDossierMenusFusionnes[] = "/menus/applications-merged/";

// The first folder of XDG_CONFIG_DIRS, or the default one when there is none.
QString DossierConfiguration()
{
    const QString dossiers = QString::fromUtf8(qgetenv("XDG_CONFIG_DIRS"));
    const QString premier = dossiers.section(QLatin1Char(':'), 0, 0);
    return premier.isEmpty() ? QString::fromLatin1(kDossierConfigurationParDefaut) : premier;
}

void SignaleCommandeManquante()
{
    std::fputs("Erreur 403\n", stderr);
    std::fflush(stderr);
}

// Runs the command with its arguments (no shell) and waits for it; its outcome is not looked at.
void Execute(const QString& programme, const QStringList& arguments)
{
    QProcess processus;
    processus.start(programme, arguments, QIODevice::ReadWrite);
    if (processus.waitForStarted(-1))
        processus.waitForFinished(-1);
}

// Writes the entry from its template. A template that cannot be read, or holds nothing, leaves
// the installed entry as it is: an empty launcher would only hide the product from the menu.
// `remplis` fills the placeholders.
template <typename Remplissage>
void EcrisEntree(const QString& modele, const QString& entree, Remplissage remplis)
{
    const QString texte = RoutinesGeneralesQt::ContenuFichierUtf8(modele);
    if (texte.isEmpty())
        return;
    QFile fichier(entree);
    if (!fichier.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    fichier.write(remplis(texte).toUtf8());
    fichier.close();
}
} // namespace

bool InstalleMenusScribane(UniChaine dossierScribane, UniChaine dossierModeles)
{
    using namespace FichiersMenu;
    RoutinesRepertoire::EnleveBackslashFinRepertoire(dossierScribane);
    RoutinesRepertoire::EnleveBackslashFinRepertoire(dossierModeles);
    const QString scribane = dossierScribane;
    const QString modeles = dossierModeles;

    const QString configuration = DossierConfiguration();
    const QString menusFusionnes = configuration + QLatin1String(kSousDossierMenusFusionnes);
    RoutinesRepertoire::CreeRepertoire(UniChaine(menusFusionnes));
    const QStringList anciensMenus{menusFusionnes + kNomFichierMenu, menusFusionnes + kNomFichierMenuHD};

    QString rm;
    if (!RoutinesGeneralesNoyauLinux::CommandeExiste(QStringLiteral("rm"), &rm))
    {
        SignaleCommandeManquante();
        return false;
    }

    // Joined, never formatted: a folder name may itself hold "%1".
    const QString dossierMenu = scribane + QLatin1Char('/') + kSousDossierMenu;
    const QString dossierDesModeles = modeles + QLatin1Char('/') + kSousDossierMenu;
    const QString dossierEntrees = QString::fromLatin1(kDossierEntrees);

    for (const QString& ancien : anciensMenus)
    {
        // "--": a configuration folder from the environment may begin with "-".
        if (QFileInfo::exists(ancien))
            Execute(rm, {QStringLiteral("-f"), QStringLiteral("--"), ancien});
    }

    EcrisEntree(dossierDesModeles + QLatin1Char('/') + kNomFichierScribaneBinaire,
                dossierEntrees + QLatin1Char('/') + kNomFichierScribaneBinaire,
                [&](const QString& texte) { return texte.arg(dossierMenu); });
    // Both placeholders in one pass, so that a "%2" inside the product folder's name stays as it is.
    EcrisEntree(dossierDesModeles + QLatin1Char('/') + kNomFichierScribaneDocumentation,
                dossierEntrees + QLatin1Char('/') + kNomFichierScribaneDocumentation,
                [&](const QString& texte) { return texte.arg(scribane, dossierMenu); });

    QString icones;
    if (!RoutinesGeneralesNoyauLinux::CommandeExiste(QStringLiteral("xdg-icon-resource"), &icones))
    {
        SignaleCommandeManquante();
        return false;
    }
    for (int taille : {16, 32, 128})
    {
        const QString texteTaille = QString::number(taille);
        Execute(icones,
                {QStringLiteral("install"), QStringLiteral("--size"), texteTaille,
                 dossierMenu + QStringLiteral("/fiole_") + texteTaille + QStringLiteral(".png"), kNomIcones});
    }

    QString menus;
    if (RoutinesGeneralesNoyauLinux::CommandeExiste(QStringLiteral("xdg-desktop-menu"), &menus))
        Execute(menus, {QStringLiteral("forceupdate")});
    return true;
}

bool InstalleMenusScribane(UniChaine dossier)
{
    return InstalleMenusScribane(dossier, dossier);
}
