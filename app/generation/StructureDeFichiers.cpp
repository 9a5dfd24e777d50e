/*
 * Reads two folder trees from disk and pairs their entries by name, level by level, into a tree of
 * pairs that can be flattened into a list. CreeStructure finds the canonical root and
 * LisRepertoire walks down from it; Apparie then matches the two results and Aplatis lists the
 * pairs. Problems met while reading are added to the caller's error list and the walk goes on, so
 * that list must be checked before the trees are used. Folders own their contents and pairs own
 * their two sides, which is why entries are copied when they go into child pairs.
 */
#include "app/generation/StructureDeFichiers.h"

#include "core/systeme/Crc32.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace StructureDeFichiers
{

namespace
{

// Sizes are kept as signed 32-bit numbers: 2147483648 is the first that does not fit.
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
    // Pieces of 1 MiB, so a large file is not held in memory whole. An empty piece means either
    // the end or an error, which the return below tells apart.
    while (!(morceau = fichier.read(1 << 20)).isEmpty())
    {
        valeur = crc32(valeur, reinterpret_cast<unsigned char const*>(morceau.constData()),
                       static_cast<unsigned int>(morceau.size()));
        lu += morceau.size();
    }
    crc = static_cast<std::uint32_t>(valeur);
    // The byte count also catches a file whose length changed since it was measured. An empty file
    // passes, with a CRC of 0.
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
    // The caller owns the result. Size, CRC and permissions are not filled in for a folder.
    Repertoire* dossier = new Repertoire;
    dossier->repertoire = repertoire;
    dossier->nom = nom;
    // The path recorded for the entries: "/a/" and "b/" give "/a/b/". It can differ from 'reel',
    // which is where they are read.
    QString const propre = repertoire + nom;

    QString const canonique = QFileInfo(reel).canonicalFilePath();
    // Removed again before returning, so the list holds the folders above the current one and no
    // others. Two links side by side to one folder are therefore both read, not taken for a loop.
    chemin.append(canonique);

    QDir const qdir(reel);
    QFileInfoList entrees = qdir.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    // The file system gives entries in no fixed order; sorting makes equal trees give equal lists,
    // and pairing and flattening keep to that order.
    std::sort(entrees.begin(), entrees.end(), AvantDansListe);
    for (QFileInfo const& entree : entrees)
    {
        QString const nomEntree = entree.fileName();
        // The first folder's path ends with "/", those below it do not: cleaning removes the
        // doubled slash.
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
            // The added "/" marks the name as a folder's, which Index relies on.
            dossier->contenu.append(
                LisRepertoire(cheminEntree, propre, nomEntree + QLatin1Char('/'), chemin, erreurs));
        }
        else if (info.isFile() && !info.isSymLink())
        {
            Fichier* fichier = new Fichier;
            fichier->repertoire = propre;
            fichier->nom = nomEntree;
            // Qt's permission flags go no higher than 0x7777 together, so 16 bits hold them all.
            fichier->permissions = static_cast<std::uint16_t>(info.permissions());
            qint64 const taille = info.size();
            if (taille >= kLimite)
            {
                // The entry stays in the tree with -1 as its size and no CRC computed; the message
                // is what tells the caller to refuse it.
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
                    // Replaces the partial value CalculeCrc may have stored. An empty file has 0
                    // too, so the error list alone shows the failure.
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
    // Asks for the real type first: copying a folder as a plain Fichier would lose its contents.
    // Together with Repertoire's copy constructor this copies a whole subtree.
    if (auto dossier = dynamic_cast<Repertoire const*>(entree))
        return new Repertoire(*dossier);
    return new Fichier(*entree);
}

// An entry's own fields; a folder without its contents, which its pair's child pairs hold.
Fichier* CopieSeule(Fichier const* entree)
{
    if (!dynamic_cast<Repertoire const*>(entree))
        return new Fichier(*entree);
    // Filled field by field because Repertoire's copy constructor would bring the contents along.
    Repertoire* copie = new Repertoire;
    copie->repertoire = entree->repertoire;
    copie->nom = entree->nom;
    copie->permissions = entree->permissions;
    copie->crc = entree->crc;
    copie->taille = entree->taille;
    copie->reserve = entree->reserve;
    return copie;
}

// A folder's entries by name; a folder's name ends with "/", so a file and a folder of the same
// name are apart.
QHash<QString, Fichier const*> Index(Repertoire const* dossier)
{
    QHash<QString, Fichier const*> index;
    // A null folder gives an empty index, so Apparie can treat an absent side as a folder without
    // entries.
    if (dossier)
    {
        index.reserve(dossier->contenu.size());
        for (Fichier const* entree : dossier->contenu)
            index.insert(QString(entree->nom), entree);
    }
    return index;
}

// Pairs the entries of 'ancien' and 'nouveau' below a pair whose sides are 'coteAncien' and
// 'coteNouveau'; every entry is copied once, whatever the depth.
PaireDeRepertoires* Apparie(Repertoire const* ancien, Repertoire const* nouveau, Fichier* coteAncien,
                            Fichier* coteNouveau)
{
    // The new pair takes ownership of both sides; either may be null. With a and b on the old side
    // and b and c on the new one, the pairs are a alone, b with b, then c alone.
    auto paire = new PaireDeRepertoires(coteAncien, coteNouveau);
    QHash<QString, Fichier const*> const indexAncien = Index(ancien), indexNouveau = Index(nouveau);
    auto trouve = [](QHash<QString, Fichier const*> const& index, Fichier const* entree, bool dossier)
    {
        Fichier const* resultat = index.value(QString(entree->nom));
        // The kind must match as well as the name, which makes the cast to Repertoire below
        // correct.
        return resultat && (dynamic_cast<Repertoire const*>(resultat) != nullptr) == dossier ? resultat
                                                                                             : nullptr;
    };
    if (ancien)
    {
        for (Fichier const* entree : ancien->contenu)
        {
            if (auto dossier = dynamic_cast<Repertoire const*>(entree))
            {
                auto autre = static_cast<Repertoire const*>(trouve(indexNouveau, entree, true));
                // Without a counterpart the recursion goes on with a null new side, so everything
                // below becomes old-only pairs.
                paire->paires.append(
                    Apparie(dossier, autre, CopieSeule(dossier), autre ? CopieSeule(autre) : nullptr));
            }
            else
            {
                Fichier const* autre = trouve(indexNouveau, entree, false);
                paire->paires.append(
                    new PaireDeFichiers(new Fichier(*entree), autre ? new Fichier(*autre) : nullptr));
            }
        }
    }
    if (nouveau)
    {
        for (Fichier const* entree : nouveau->contenu)
        {
            if (auto dossier = dynamic_cast<Repertoire const*>(entree))
            {
                // Entries with an old counterpart were paired in the first loop; skipping them
                // here keeps each one in a single pair.
                if (!trouve(indexAncien, entree, true))
                    paire->paires.append(Apparie(nullptr, dossier, nullptr, CopieSeule(dossier)));
            }
            else if (!trouve(indexAncien, entree, false))
            {
                paire->paires.append(new PaireDeFichiers(nullptr, new Fichier(*entree)));
            }
        }
    }
    return paire;
}

void Aplatis(PaireDeRepertoires const* paire, QList<PaireDeFichiers*>& liste)
{
    // Contents come before their folder: d/ holding x gives d/x, then d/. The pair passed by the
    // first caller is not listed itself.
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
    // Each entry is copied in depth, as both folders delete their contents and must not share any.
    for (Fichier const* entree : autre.contenu)
        contenu.append(Copie(entree));
}

Repertoire::~Repertoire()
{
    qDeleteAll(contenu);
}

PaireDeFichiers::~PaireDeFichiers()
{
    // Either side may be null, for an entry present in one tree alone; delete then does nothing.
    delete ancien;
    delete nouveau;
}

PaireDeRepertoires::~PaireDeRepertoires()
{
    // Frees the child pairs; the base destructor then frees the two sides, which for the root pair
    // are the complete trees as read.
    qDeleteAll(paires);
}

Repertoire* CreeStructure(UniChaine const& chemin, QStringList* erreurs)
{
    QFileInfo const info(chemin);
    if (!info.isDir())
        return nullptr;
    // "/opt/app" gives "/opt/app/" here, then "/opt/" as parent and "app/" as nom, the form
    // LisRepertoire uses for folders further down.
    QString propre = QDir::cleanPath(info.canonicalFilePath());
    if (!propre.endsWith(QLatin1Char('/')))
        propre += QLatin1Char('/');
    QString parent;
    if (propre != QLatin1String("/"))
    {
        // The final "/" is cut off first; with it, QFileInfo would give the folder itself as the
        // parent.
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
    // A path that is not a folder gives a null tree without a message, and the other tree's
    // entries all become one-sided pairs.
    return CreePaireDeRepertoires(CreeStructure(ancien, erreurs), CreeStructure(nouveau, erreurs));
}

PaireDeRepertoires* CreePaireDeRepertoires(Repertoire const* ancien, Repertoire const* nouveau)
{
    // The root pair takes over both trees despite the const parameters and deletes them with
    // itself: the caller must not free them, nor pass objects that are not on the heap.
    return Apparie(ancien, nouveau, const_cast<Repertoire*>(ancien), const_cast<Repertoire*>(nouveau));
}

QList<PaireDeFichiers*> DonneListeAplatie(PaireDeRepertoires const* racine)
{
    // The pairs still belong to 'racine', so the list is usable as long as it lives. A null root
    // gives an empty list.
    QList<PaireDeFichiers*> liste;
    if (racine)
        Aplatis(racine, liste);
    return liste;
}

} // namespace StructureDeFichiers
