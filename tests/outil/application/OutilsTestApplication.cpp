/*
 * Builds trees in memory, writes them to disk, reads them back and compares them, and turns two
 * written folders into a package loaded in a controller. Writer and reader keep the same key form,
 * a relative path with a final "/" for folders, so a tree written and then read compares equal.
 * The old and new trees have to be on disk before a package is made, because the generator is a
 * separate process that works on real folders. Its output files then fill the controller's
 * buffers, which the controller parses last.
 */
#include "OutilsTestApplication.h"

#include "core/systeme/RoutinesGeneralesQt.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTextCodec>

#include <gtest/gtest.h>

#include <cstring>

namespace OutilsTestApplication
{

Entree Fichier(QByteArray contenu, QFileDevice::Permissions permissions)
{
    Entree entree;
    entree.contenu = std::move(contenu);
    if (permissions)
        entree.permissions = permissions;
    return entree;
}

Entree Dossier()
{
    Entree entree;
    entree.genre = Entree::kDossier;
    // 0755, what mkpath gives under the usual umask of 022. EcrisArbre does not set folder
    // permissions, so another umask would make the folders differ from this entry when read back.
    entree.permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                         QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                         QFileDevice::ExeOther;
    return entree;
}

Entree Lien(QByteArray cible)
{
    Entree entree;
    entree.genre = Entree::kLien;
    entree.contenu = std::move(cible);
    return entree;
}

void EcrisArbre(QString const& racine, Arbre const& arbre)
{
    QDir().mkpath(racine);
    // The map is sorted, so "Donnees/" comes before "Donnees/a.txt". A failed ASSERT leaves this
    // function only: the caller carries on with a partial tree.
    for (auto it = arbre.begin(); it != arbre.end(); ++it)
    {
        const QString chemin = racine + QLatin1Char('/') + it.key();
        Entree const& entree = it.value();
        switch (entree.genre)
        {
        case Entree::kDossier:
            ASSERT_TRUE(QDir().mkpath(chemin)) << chemin.toStdString();
            break;
        case Entree::kLien:
            QDir().mkpath(QFileInfo(chemin).absolutePath());
            ASSERT_TRUE(QFile::link(QFile::decodeName(entree.contenu), chemin)) << chemin.toStdString();
            break;
        case Entree::kFichier:
        {
            QDir().mkpath(QFileInfo(chemin).absolutePath());
            QFile fichier(chemin);
            ASSERT_TRUE(fichier.open(QIODevice::WriteOnly)) << chemin.toStdString();
            ASSERT_EQ(fichier.write(entree.contenu), entree.contenu.size());
            fichier.close();
            ASSERT_TRUE(QFile::setPermissions(chemin, entree.permissions));
            break;
        }
        }
    }
}

Arbre LisArbre(QString const& racine)
{
    Arbre arbre;
    // Hidden brings in dot names and System the broken links; without them a comparison would miss
    // such entries. A missing root yields an empty tree, just as an empty folder does.
    QDirIterator it(racine, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
    {
        const QString chemin = it.next();
        const QFileInfo info(chemin);
        QString relatif = chemin.mid(racine.size() + 1);
        Entree entree;
        // Tested before isDir, which follows links and would take a link to a folder for a folder.
        if (info.isSymLink())
        {
            entree.genre = Entree::kLien;
            entree.contenu = QFile::encodeName(info.symLinkTarget());
            char cible[4096];
            // symLinkTarget gives an absolute path, readlink the bytes stored in the link, so
            // "version" stays "version" and equals Lien("version"). readlink writes no final null,
            // hence the length n.
            const ssize_t n = ::readlink(QFile::encodeName(chemin).constData(), cible, sizeof cible);
            entree.contenu = n > 0 ? QByteArray(cible, int(n)) : QByteArray();
        }
        else if (info.isDir())
        {
            entree.genre = Entree::kDossier;
            relatif += QLatin1Char('/');
        }
        else
        {
            QFile fichier(chemin);
            if (fichier.open(QIODevice::ReadOnly))
                entree.contenu = fichier.readAll();
        }
        // The User flags describe whoever runs the test, not the file's mode; without them the
        // rest compares with the owner, group and other flags of the fixtures. Links keep the
        // default, which equality ignores.
        if (entree.genre != Entree::kLien)
            entree.permissions =
                info.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
        arbre.insert(relatif, entree);
    }
    return arbre;
}

// Two passes: the first walks what is expected, the second finds what is only in `obtenu`.
// Expecting a and b but getting a changed b and c gives "missing: a", "differs: b", "extra: c",
// one per line.
QString CompareArbres(Arbre const& attendu, Arbre const& obtenu)
{
    QString ecarts;
    for (auto it = attendu.begin(); it != attendu.end(); ++it)
    {
        if (!obtenu.contains(it.key()))
            ecarts += QStringLiteral("missing: ") + it.key() + QLatin1Char('\n');
        else if (!(obtenu.value(it.key()) == it.value()))
            ecarts += QStringLiteral("differs: ") + it.key() + QLatin1Char('\n');
    }
    for (auto it = obtenu.begin(); it != obtenu.end(); ++it)
        if (!attendu.contains(it.key()))
            ecarts += QStringLiteral("extra: ") + it.key() + QLatin1Char('\n');
    return ecarts;
}

bool GenerePaquet(QString const& dossierTravail, QString const& ancien, QString const& nouveau,
                  ControleurMiseAJour& modele, QString* message, QString const& scriptPre,
                  QString const& scriptPost)
{
    QDir().mkpath(dossierTravail);
    const QString tache = dossierTravail + QStringLiteral("/tache.ini");
    const QString controle = dossierTravail + QStringLiteral("/paquet.ctl");
    const QString donnees = dossierTravail + QStringLiteral("/paquet.dat");
    {
        // The block ends before the generator starts because the destructor of QSettings writes
        // the file.
        QSettings ini(tache, QSettings::IniFormat);
        ini.setIniCodec(QTextCodec::codecForName("UTF-8"));
        ini.setValue(QStringLiteral("Source/Repertoire"), ancien);
        ini.setValue(QStringLiteral("Destination/Repertoire"), nouveau);
        ini.setValue(QStringLiteral("Source/Exclusion"), QString());
        ini.setValue(QStringLiteral("Destination/Exclusion"), QString());
        ini.setValue(QStringLiteral("Source/Version"), QStringLiteral("9.0"));
        ini.setValue(QStringLiteral("Destination/Version"), QStringLiteral("9.1"));
        ini.setValue(QStringLiteral("MAJ/Description"), QStringLiteral("Essai"));
        ini.setValue(QStringLiteral("MAJ/Donnees"), donnees);
        ini.setValue(QStringLiteral("MAJ/Controle"), controle);
        ini.setValue(QStringLiteral("MAJ/MetsAJourScribane"), QStringLiteral("0"));
        ini.setValue(QStringLiteral("Scripts/Pre"), scriptPre);
        ini.setValue(QStringLiteral("Scripts/Post"), scriptPost);
    }
    QProcess generateur;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), dossierTravail);
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    generateur.setProcessEnvironment(env);
    generateur.setProcessChannelMode(QProcess::MergedChannels);
    generateur.start(QStringLiteral(PILOTE_GENERATION_PAQUET), {tache});
    // waitForFinished is also false when the program did not start or ran past 60 seconds;
    // exitCode means something only after a normal exit, so it is tested last.
    if (!generateur.waitForFinished(60000) || generateur.exitStatus() != QProcess::NormalExit ||
        generateur.exitCode() != 0)
    {
        if (message)
            *message = QString::fromUtf8(generateur.readAll());
        return false;
    }
    QFile fControle(controle), fDonnees(donnees);
    if (!fControle.open(QIODevice::ReadOnly) || !fDonnees.open(QIODevice::ReadOnly))
    {
        if (message)
            *message = QStringLiteral("package files missing");
        return false;
    }
    const QByteArray octetsControle = fControle.readAll();
    const QByteArray octetsDonnees = fDonnees.readAll();
    // The buffer leaves out the first 4 bytes, yet LisDonnees receives the full file size: 104
    // bytes on disk give a block of 100 and a call with 104. A file under 4 bytes gives a negative
    // length, which the test below keeps from becoming a huge size_t.
    const int longueurBloc = octetsControle.size() - 4;
    modele.tamponControle.reset(new char[longueurBloc > 0 ? longueurBloc : 1]);
    if (longueurBloc > 0)
        std::memcpy(modele.tamponControle.get(), octetsControle.constData() + 4, size_t(longueurBloc));
    modele.tamponDonnees.reset(new char[octetsDonnees.isEmpty() ? 1 : octetsDonnees.size()]);
    std::memcpy(modele.tamponDonnees.get(), octetsDonnees.constData(), size_t(octetsDonnees.size()));
    if (!modele.LisDonnees(octetsControle.size(), octetsDonnees.size()))
    {
        if (message)
            *message = QStringLiteral("the package does not read back");
        return false;
    }
    return true;
}

QString CheminExecutable(QString const& produit)
{
    return produit + (RoutinesGeneralesQt::EstOS64Bits() ? QStringLiteral("/Application/Bin64/Scribane9")
                                                         : QStringLiteral("/Application/Bin32/Scribane9"));
}

} // namespace OutilsTestApplication
