#include "app/generation/StructureDeFichiers.h"

#include "core/systeme/Crc32.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace StructureDeFichiers
{

namespace
{

constexpr qint64 kLimite = qint64(1) << 31;

// CRC-32 of the whole file, read piece by piece; false when it cannot be read to its end.
bool CalculeCrc(QString const& chemin, qint64 taille, std::uint32_t& crc)
{
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        return false;
    unsigned long valeur = 0;
    QByteArray morceau;
    qint64 lu = 0;
    while (!(morceau = fichier.read(1 << 20)).isEmpty())
    {
        valeur = crc32(valeur, reinterpret_cast<unsigned char const*>(morceau.constData()),
                       static_cast<unsigned int>(morceau.size()));
        lu += morceau.size();
    }
    crc = static_cast<std::uint32_t>(valeur);
    return fichier.error() == QFileDevice::NoError && lu == taille;
}

// Folders first, each kind by name in UTF-16 code units (upper case before lower case).
bool AvantDansListe(QFileInfo const& a, QFileInfo const& b)
{
    if (a.isDir() != b.isDir())
        return a.isDir();
    return a.fileName() < b.fileName();
}

// The folder at 'reel' (already cleaned), recorded under 'repertoire' + 'nom'. 'chemin' holds
// the canonical paths of the folders being read, so that a link leading back up is not
// followed into an endless walk.
Repertoire* LisRepertoire(QString const& reel, QString const& repertoire, QString const& nom,
                          QStringList& chemin, QStringList* erreurs)
{
    Repertoire* dossier = new Repertoire;
    dossier->repertoire = repertoire;
    dossier->nom = nom;
    QString const propre = repertoire + nom;

    QString const canonique = QFileInfo(reel).canonicalFilePath();
    chemin.append(canonique);

    QDir const qdir(reel);
    QFileInfoList entrees = qdir.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    std::sort(entrees.begin(), entrees.end(), AvantDansListe);
    for (QFileInfo const& entree : entrees)
    {
        QString const nomEntree = entree.fileName();
        QString const cheminEntree = QDir::cleanPath(reel + QLatin1Char('/') + nomEntree);
        QFileInfo const info(cheminEntree);
        if (info.isDir())
        {
            // A link to a folder is followed, and read under its own name in the tree.
            if (chemin.contains(info.canonicalFilePath()))
            {
                if (erreurs)
                    erreurs->append(QStringLiteral("Lien vers un dossier qui le contient (boucle) : ") +
                                    cheminEntree);
                continue;
            }
            dossier->contenu.append(
                LisRepertoire(cheminEntree, propre, nomEntree + QLatin1Char('/'), chemin, erreurs));
        }
        else if (info.isFile() && !info.isSymLink())
        {
            Fichier* fichier = new Fichier;
            fichier->repertoire = propre;
            fichier->nom = nomEntree;
            fichier->permissions = static_cast<std::uint16_t>(info.permissions());
            qint64 const taille = info.size();
            if (taille >= kLimite)
            {
                fichier->taille = -1;
                if (erreurs)
                    erreurs->append(QStringLiteral("Fichier trop volumineux (2 Gio ou plus) : ") +
                                    cheminEntree);
            }
            else
            {
                fichier->taille = static_cast<std::int32_t>(taille);
                if (!CalculeCrc(cheminEntree, taille, fichier->crc))
                {
                    fichier->crc = 0;
                    if (erreurs)
                        erreurs->append(QStringLiteral("Fichier illisible : ") + cheminEntree);
                }
            }
            dossier->contenu.append(fichier);
        }
        // Links to files, broken links, devices, pipes and sockets are left out.
    }
    chemin.removeLast();
    return dossier;
}

Fichier* Copie(Fichier const* entree)
{
    if (auto dossier = dynamic_cast<Repertoire const*>(entree))
        return new Repertoire(*dossier);
    return new Fichier(*entree);
}

Repertoire const* TrouveRepertoire(Repertoire const* dossier, UniChaine const& nom)
{
    if (!dossier)
        return nullptr;
    for (Fichier const* entree : dossier->contenu)
    {
        auto sousDossier = dynamic_cast<Repertoire const*>(entree);
        if (sousDossier && QString(sousDossier->nom) == QString(nom))
            return sousDossier;
    }
    return nullptr;
}

Fichier const* TrouveFichier(Repertoire const* dossier, UniChaine const& nom)
{
    if (!dossier)
        return nullptr;
    for (Fichier const* entree : dossier->contenu)
    {
        if (!dynamic_cast<Repertoire const*>(entree) && QString(entree->nom) == QString(nom))
            return entree;
    }
    return nullptr;
}

void Aplatis(PaireDeRepertoires const* paire, QList<PaireDeFichiers*>& liste)
{
    for (PaireDeFichiers* enfant : paire->paires)
    {
        if (auto dossier = dynamic_cast<PaireDeRepertoires const*>(enfant))
            Aplatis(dossier, liste);
        liste.append(enfant);
    }
}

} // namespace

Repertoire::Repertoire(Repertoire const& autre) : Fichier(autre)
{
    for (Fichier const* entree : autre.contenu)
        contenu.append(Copie(entree));
}

Repertoire::~Repertoire()
{
    qDeleteAll(contenu);
}

PaireDeFichiers::~PaireDeFichiers()
{
    delete ancien;
    delete nouveau;
}

PaireDeRepertoires::~PaireDeRepertoires()
{
    qDeleteAll(paires);
}

Repertoire* CreeStructure(UniChaine const& chemin, QStringList* erreurs)
{
    QFileInfo const info(chemin);
    if (!info.isDir())
        return nullptr;
    QString propre = QDir::cleanPath(info.canonicalFilePath());
    if (!propre.endsWith(QLatin1Char('/')))
        propre += QLatin1Char('/');
    QString parent;
    if (propre != QLatin1String("/"))
    {
        parent = QDir::cleanPath(QFileInfo(propre.left(propre.size() - 1)).absolutePath());
        if (!parent.endsWith(QLatin1Char('/')))
            parent += QLatin1Char('/');
    }
    QString nom = propre.mid(parent.size());
    if (nom.startsWith(QLatin1Char('/')))
        nom.remove(0, 1);
    QStringList cheminLecture;
    return LisRepertoire(propre, parent, nom, cheminLecture, erreurs);
}

PaireDeRepertoires* CreePaireDeRepertoires(UniChaine const& ancien, UniChaine const& nouveau,
                                           QStringList* erreurs)
{
    return CreePaireDeRepertoires(CreeStructure(ancien, erreurs), CreeStructure(nouveau, erreurs));
}

PaireDeRepertoires* CreePaireDeRepertoires(Repertoire const* ancien, Repertoire const* nouveau)
{
    auto paire = new PaireDeRepertoires(const_cast<Repertoire*>(ancien), const_cast<Repertoire*>(nouveau));
    if (ancien)
    {
        for (Fichier const* entree : ancien->contenu)
        {
            if (auto dossier = dynamic_cast<Repertoire const*>(entree))
            {
                Repertoire const* trouve = TrouveRepertoire(nouveau, dossier->nom);
                paire->paires.append(CreePaireDeRepertoires(new Repertoire(*dossier),
                                                            trouve ? new Repertoire(*trouve) : nullptr));
            }
            else
            {
                Fichier const* trouve = TrouveFichier(nouveau, entree->nom);
                paire->paires.append(
                    new PaireDeFichiers(new Fichier(*entree), trouve ? new Fichier(*trouve) : nullptr));
            }
        }
    }
    if (nouveau)
    {
        for (Fichier const* entree : nouveau->contenu)
        {
            if (auto dossier = dynamic_cast<Repertoire const*>(entree))
            {
                if (!TrouveRepertoire(ancien, dossier->nom))
                    paire->paires.append(CreePaireDeRepertoires(nullptr, new Repertoire(*dossier)));
            }
            else if (!TrouveFichier(ancien, entree->nom))
            {
                paire->paires.append(new PaireDeFichiers(nullptr, new Fichier(*entree)));
            }
        }
    }
    return paire;
}

QList<PaireDeFichiers*> DonneListeAplatie(PaireDeRepertoires const* racine)
{
    QList<PaireDeFichiers*> liste;
    if (racine)
        Aplatis(racine, liste);
    return liste;
}

} // namespace StructureDeFichiers
