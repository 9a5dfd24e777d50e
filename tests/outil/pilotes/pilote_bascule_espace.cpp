// One disk state of the folder handler's failures, made with mounts: run as root inside a private
// mount namespace (unshare -m), under the test's folder given as argument 2. A mount point cannot
// be renamed or removed, a read-only bind cannot be changed: the handler meets real refusals.
// Prints the result code, the text and the version found in each of the three folders.

#include "app/application/TraitementsCommun.h"
#include "app/application/TraitementsCommun_p.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/mount.h>

namespace
{

// Must be set from the arguments before Produit() is first called, since the product path is built
// from it each time.
QString gBase;

QString Produit()
{
    return gBase + QStringLiteral("/opt/Velbor/Scribane9");
}

// The new file system hides whatever the folder already held, so a tree meant to be seen must be
// written after this call.
bool Monte(QString const& dossier)
{
    QDir().mkpath(dossier);
    return ::mount("none", QFile::encodeName(dossier).constData(), "tmpfs", 0, "size=4m") == 0;
}

bool LectureSeule(QString const& dossier)
{
    const QByteArray d = QFile::encodeName(dossier);
    // Two steps are needed: Linux ignores the read-only flag when it creates a bind mount, and
    // applies it when that mount is remounted.
    return ::mount(d.constData(), d.constData(), nullptr, MS_BIND, nullptr) == 0 &&
           ::mount(nullptr, d.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

// Existing folders are accepted, so this can fill a fresh mount point. The version has no newline,
// which keeps it on one line of the report.
void EcrisArbre(QString const& racine, QByteArray const& version)
{
    QDir().mkpath(racine + QStringLiteral("/Application/Bin64"));
    QDir().mkpath(racine + QStringLiteral("/Donnees"));
    QFile f(racine + QStringLiteral("/Donnees/version"));
    f.open(QIODevice::WriteOnly);
    f.write(version);
}

// Tells three states apart: no folder, a folder with its version file, and a folder whose version
// file is gone or unreadable, reported as "partiel".
QByteArray Version(QString const& racine)
{
    if (!QFileInfo::exists(racine))
        return "absent";
    QFile f(racine + QStringLiteral("/Donnees/version"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("partiel");
}

// Fails with EINVAL, as Linux's renameat2 does where the file system does not support the
// exchange.
int SansEchange(char const*, char const*)
{
    errno = EINVAL;
    return -1;
}

} // namespace

// Exit status 2 means wrong arguments and 3 a failed mount. A refusal by the handler still exits
// with 0, because its result is part of the printed report.
int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    QCoreApplication application(argc, argv);
    const QByteArray scenario = argv[1];
    gBase = QFile::decodeName(argv[2]);
    TraitementsCommun* const dossiers = TraitementsCommun::Instance();
    dossiers->repertoireScribane = Produit();
    dossiers->cheminExecutableScribane = Produit() + QStringLiteral("/Application/Bin64");
    // The product paths must be set before this call, and the work and copy folders are read after
    // it.
    dossiers->CalculeLesRepertoires();
    const QString travail = dossiers->repertoireTemporaire;
    const QString copie = dossiers->repertoireCopieDeSecurite;
    const QString parent = QFileInfo(Produit()).absolutePath();
    QDir().mkpath(parent);

    bool monte = true;
    int code = -1;
    UniChaine texte;
    if (scenario == "80")
    {
        // Mounted before the tree is written, or the old version would be hidden under an empty
        // file system.
        monte = Monte(Produit());
        EcrisArbre(Produit(), "ancien");
        EcrisArbre(travail, "nouveau");
        code = dossiers->TermineCorrectement(texte);
    }
    else if (scenario == "80-lecture-seule")
    {
        EcrisArbre(Produit(), "ancien");
        EcrisArbre(travail, "nouveau");
        // Comes after both trees are written, since nothing can be created or renamed through this
        // mount afterwards.
        monte = LectureSeule(parent);
        code = dossiers->TermineCorrectement(texte);
    }
    else if (scenario == "60")
    {
        // A file system without the exchange: the two renames, the second one refused.
        TraitementsCommunPrive::Echange() = SansEchange;
        EcrisArbre(Produit(), "ancien");
        // Here the work folder is the mount point, so the product can be moved away but the new
        // tree cannot take its place.
        monte = Monte(travail);
        EcrisArbre(travail, "nouveau");
        code = dossiers->TermineCorrectement(texte);
    }
    else if (scenario == "70")
    {
        EcrisArbre(Produit(), "ancien");
        // The mount sits inside the product, not on it: Linux can still rename the product folder,
        // but removing the old tree stops at this busy subfolder.
        monte = Monte(Produit() + QStringLiteral("/Donnees/Occupe"));
        EcrisArbre(travail, "nouveau");
        code = dossiers->TermineCorrectement(texte);
    }
    else if (scenario == "10" || scenario == "20")
    {
        // Simulates a folder left by an earlier run. The mount inside it prevents its complete
        // removal.
        const QString reste = scenario == "10" ? travail : copie;
        EcrisArbre(Produit(), "ancien");
        EcrisArbre(reste, "reste");
        monte = Monte(reste + QStringLiteral("/Donnees/Occupe"));
        // The boolean is turned into 0 or 1 here, unlike the codes returned by
        // TermineCorrectement, and texte stays empty.
        code = dossiers->PrepareLesRepertoires(nullptr, nullptr, nullptr) ? 0 : 1;
    }
    else
        return 2;
    if (!monte)
    {
        std::printf("montage impossible: %s\n", std::strerror(errno));
        return 3;
    }
    // Line breaks in the text become '|', so each field of the report stays on its own line.
    std::printf("code=%d\ntexte=%s\nproduit=%s\ntravail=%s\ncopie=%s\n", code,
                QString(texte).replace(QLatin1Char('\n'), QLatin1Char('|')).toUtf8().constData(),
                Version(Produit()).constData(), Version(travail).constData(), Version(copie).constData());
    TraitementsCommun::Detruis();
    return 0;
}
