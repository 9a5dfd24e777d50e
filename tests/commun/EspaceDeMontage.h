#pragma once

// One program run in a private mount namespace where fixed system folders ("/etc",
// "/usr/share/applications", ...) are replaced by test folders, so that tests of code with
// built-in system paths never touch the real ones. Needs root and unshare; the caller skips the
// test when the namespace cannot be made.

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <unistd.h>

#include <memory>
#include <vector>

struct Montage
{
    enum Genre
    {
        // `source` is bound over `cible`: the program sees only the test folder, and what it
        // writes there stays visible to the test afterwards.
        kLien,
        // `cible` keeps its content, with the files of `source` laid over it (an overlay on a
        // tmpfs of the namespace): what the program writes there vanishes with the namespace.
        kSuperposition
    };
    Genre genre;
    QString source;
    QString cible;
    // How the mount is proven; by default a marker file written into `source` and looked for under
    // `cible`. Otherwise the shell test `sonde` (for example "-c") of the path `temoin`.
    const char* sonde = nullptr;
    QString temoin = QString();
};

struct ResultatEspace
{
    bool lance = false; // false: no namespace here (see raison), the test should skip
    QString raison;
    int code = -1;
    QByteArray sortie;
    QByteArray erreurs;
};

inline bool PeutMonter()
{
    return geteuid() == 0 && !QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty();
}

// Runs `programme` once every mount is in place. Each mount is proven by a marker file written
// into its source and looked for under its target before the program starts: a mount that did not
// take effect stops the run, so the program never runs against the real folder.
inline ResultatEspace LanceDansUnEspaceDeMontage(
    const std::vector<Montage>& montages, const QString& programme, const QStringList& arguments,
    const QProcessEnvironment& environnement = QProcessEnvironment::systemEnvironment(), int ms = 60000)
{
    static const char kMarqueur[] = ".marqueur-espace-ravaudeur";
    static const char kImpossible[] = "espace-de-montage-impossible";
    ResultatEspace resultat;
    if (!PeutMonter())
    {
        resultat.raison = QStringLiteral("a mount namespace needs root and unshare");
        return resultat;
    }
    // Mount points of the overlays' tmpfs, made outside the namespace and left empty.
    std::vector<std::unique_ptr<QTemporaryDir>> points;
    QStringList parametres{QString::number(montages.size())};
    for (const Montage& montage : montages)
    {
        QString sonde = QStringLiteral("-e");
        QString temoin = montage.temoin;
        if (montage.sonde)
        {
            sonde = QString::fromLatin1(montage.sonde);
        }
        else
        {
            QFile marqueur(montage.source + QLatin1Char('/') + QLatin1String(kMarqueur));
            if (!marqueur.open(QIODevice::WriteOnly))
            {
                resultat.raison = QStringLiteral("cannot write a marker into ") + montage.source;
                return resultat;
            }
            temoin = montage.cible + QLatin1Char('/') + QLatin1String(kMarqueur);
        }
        points.emplace_back(new QTemporaryDir);
        parametres << (montage.genre == Montage::kLien ? QStringLiteral("lien") : QStringLiteral("sup"))
                   << montage.source << montage.cible << points.back()->path() << sonde << temoin;
    }
    const QString script =
        QStringLiteral("n=$1; shift\n"
                       "while [ \"$n\" -gt 0 ]; do\n"
                       "  g=$1 s=$2 c=$3 t=$4 p=$5 v=$6; shift 6; n=$((n - 1))\n"
                       "  if [ \"$g\" = lien ]; then mount --bind \"$s\" \"$c\"\n"
                       "  else mount -t tmpfs ravaudeur \"$t\" && mkdir \"$t/h\" \"$t/t\" && cp -a \"$s/.\" "
                       "\"$t/h/\" &&\n"
                       "    mount -t overlay ravaudeur -o \"lowerdir=$c,upperdir=$t/h,workdir=$t/t\" \"$c\"\n"
                       "  fi 2>/dev/null && [ \"$p\" \"$v\" ] || { echo %1 >&2; exit 77; }\n"
                       "done\n"
                       "exec \"$@\"\n")
            .arg(QLatin1String(kImpossible));
    QProcess espace;
    espace.setProcessEnvironment(environnement);
    espace.start(QStringLiteral("unshare"),
                 QStringList{QStringLiteral("-m"), QStringLiteral("--propagation"), QStringLiteral("private"),
                             QStringLiteral("sh"), QStringLiteral("-c"), script, QStringLiteral("sh")} +
                     parametres + QStringList{programme} + arguments);
    if (!espace.waitForStarted(10000))
    {
        resultat.raison = QStringLiteral("unshare did not start");
        return resultat;
    }
    if (!espace.waitForFinished(ms))
    {
        espace.kill();
        espace.waitForFinished(1000);
        resultat.lance = true; // it ran and hung: that is the program's fault, not the machine's
        resultat.raison = QStringLiteral("timed out");
        return resultat;
    }
    resultat.sortie = espace.readAllStandardOutput();
    resultat.erreurs = espace.readAllStandardError();
    if (espace.exitStatus() != QProcess::NormalExit)
    {
        resultat.lance = true;
        resultat.raison = QStringLiteral("crashed");
        return resultat;
    }
    resultat.code = espace.exitCode();
    if (resultat.code == 77 && resultat.erreurs.contains(kImpossible))
    {
        resultat.raison = QStringLiteral("the mounts could not be made here");
        return resultat;
    }
    if (resultat.code == 1 && resultat.erreurs.startsWith("unshare:"))
    {
        resultat.raison = QString::fromLocal8Bit(resultat.erreurs.trimmed());
        return resultat;
    }
    resultat.lance = true;
    return resultat;
}
