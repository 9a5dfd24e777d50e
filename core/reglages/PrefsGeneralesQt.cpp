/*
 * Reads and writes settings in one of two ways, chosen by the mode. In direct mode each read or
 * write opens a fresh QSettings, enters the groups named in the key and acts on the file at once.
 * In adapter mode Donne and Mets work on the cache; Lis fills it from the adapter group and Ecris
 * saves it there. The long-lived reglages supplies the path, the format, the write permission, the
 * existence test and the source for Lis. Backslashes in keys become slashes first, so both
 * spellings reach the same value.
 */
#include "core/reglages/PrefsGeneralesQt.h"

#include <functional>
#include <memory>

// Stands for an empty text when a list is saved: Aide_Ecris puts it in and Aide_Lis takes it out.
// With another value here, files already written would show the old marker as ordinary text.
const char* const PrefsGeneralesQt::kSentinelleChaineVide = "ZZZVelborChaineVideZZZ";

namespace
{

QString AvecBarresObliques(QString texte)
{
    return texte.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// Enters the groups named by 'pieces' and leaves them again when it goes.
class StGroupes
{
public:
    // The guard holds a reference, so the QSettings must be declared before it and outlive it.
    StGroupes(QSettings& r, QStringList const& pieces) : reglages(r), nombre(pieces.size())
    {
        for (QString const& p : pieces)
            reglages.beginGroup(p);
    }
    ~StGroupes()
    {
        for (int i = 0; i < nombre; ++i)
            reglages.endGroup();
    }
    StGroupes(StGroupes const&) = delete;
    StGroupes& operator=(StGroupes const&) = delete;

private:
    QSettings& reglages;
    int nombre;
};

// A direct-mode key: the groups to enter (empty pieces kept) and the value's name inside them.
struct CleDecoupee
{
    QStringList groupes;
    QString nom;
};

// "a\b/c" gives the groups a and b and the name c; "c" gives no group. The split yields at least
// one piece even for an empty key, so takeLast has something to take.
CleDecoupee Decoupe(QString const& cle)
{
    CleDecoupee d{AvecBarresObliques(cle).split(QLatin1Char('/'), Qt::KeepEmptyParts), QString()};
    d.nom = d.groupes.takeLast();
    return d;
}

bool EstUneListe(QVariant const& v)
{
    return v.userType() == QMetaType::QStringList || v.userType() == QMetaType::QVariantList;
}

} // namespace

PrefsGeneralesQt::PrefsGeneralesQt(UniChaine const& chemin, ePrefsGenMode m, ePrefsGenAcces a,
                                   QSettings::Format format)
    : reglages(nullptr), mode(m), acces(a)
{
    const QString fichier = AvecBarresObliques(chemin);
    // An adapter store without a path lives in the cache alone: reglages stays null, and Lis and
    // Ecris answer false.
    if (fichier.isEmpty() && EstModeAdaptateur())
        return;
    reglages = new QSettings(fichier, format);
    reglages->setFallbacksEnabled(false);
}

// QSettings cannot be copied, so the copy opens its own on the same file. The cache comes along
// with any values not yet saved.
PrefsGeneralesQt::PrefsGeneralesQt(PrefsGeneralesQt const& autre)
    : cache(autre.cache), reglages(nullptr), mode(autre.mode), acces(autre.acces)
{
    if (autre.reglages)
    {
        reglages = new QSettings(autre.reglages->fileName(), autre.reglages->format());
        reglages->setFallbacksEnabled(false);
    }
}

PrefsGeneralesQt::~PrefsGeneralesQt()
{
    delete reglages;
}

bool PrefsGeneralesQt::EstModeAdaptateur() const
{
    return mode == kPrefsGenModeAdaptateur || mode == kPrefsGenModeAdaptateur2;
}

// The two adapter modes differ in this group name alone, so both sets can share one file without
// mixing.
QString PrefsGeneralesQt::GroupeAdaptateur() const
{
    return mode == kPrefsGenModeAdaptateur2 ? QStringLiteral("Adaptateurs2") : QStringLiteral("Adaptateurs");
}

// The caller owns the result.
QSettings* PrefsGeneralesQt::CreeReglagesFrais() const
{
    auto* frais = new QSettings(AvecBarresObliques(DonneChemin()),
                                reglages ? reglages->format() : QSettings::NativeFormat);
    frais->setFallbacksEnabled(false);
    return frais;
}

QVariant PrefsGeneralesQt::Donne(UniChaine const& cle, QVariant const& defaut, bool seulementSiExiste)
{
    if (EstModeAdaptateur())
    {
        const QString k = AvecBarresObliques(cle);
        auto trouve = cache.constFind(k);
        // On an empty cache, asking for "a/b" with default 5 returns 5 and stores it; asking again
        // with default 7 then returns 5. The seulementSiExiste flag plays no part in this mode.
        const QVariant valeur = trouve != cache.constEnd() ? trouve.value() : defaut;
        // Defaults that were read are learnt, so that the next Ecris saves them.
        if (!defaut.isNull() && defaut == valeur)
            cache.insert(k, defaut);
        return valeur;
    }
    if (seulementSiExiste && !Existe(cle))
        return defaut;
    std::unique_ptr<QSettings> frais(CreeReglagesFrais());
    const CleDecoupee d = Decoupe(cle);
    QVariant valeur;
    {
        StGroupes groupes(*frais, d.groupes);
        valeur = frais->value(d.nom, QVariant());
    }
    // A key that names a group passes the existence test but has no value of its own, so it ends
    // here with the default.
    return valeur.isNull() ? defaut : valeur;
}

bool PrefsGeneralesQt::Mets(UniChaine const& cle, QVariant const& valeur)
{
    if (EstModeAdaptateur())
    {
        // Succeeds even in a read-only store, because nothing reaches the file before Ecris.
        cache.insert(AvecBarresObliques(cle), valeur);
        return true;
    }
    if (!PeutEcrire())
        return false;
    std::unique_ptr<QSettings> frais(CreeReglagesFrais());
    const CleDecoupee d = Decoupe(cle);
    {
        StGroupes groupes(*frais, d.groupes);
        frais->setValue(d.nom, valeur);
    }
    // Written now, so that the answer says whether the file really holds the value.
    frais->sync();
    return frais->status() == QSettings::NoError;
}

bool PrefsGeneralesQt::Existe(UniChaine const& cle) const
{
    if (EstModeAdaptateur())
        return cache.contains(AvecBarresObliques(cle));
    const QString k = AvecBarresObliques(cle);
    if (k.isEmpty() || !reglages)
        return false;
    // Picks up what another process wrote since this store last looked at the file.
    reglages->sync();
    // A key exists as a value or as a group. With "a/b/c" stored, "a/b" is no value, but b is
    // found among the child groups of a, whatever its case.
    if (reglages->contains(k))
        return true;
    const CleDecoupee d = Decoupe(k);
    StGroupes groupes(*reglages, d.groupes);
    return reglages->childGroups().contains(d.nom, Qt::CaseInsensitive);
}

bool PrefsGeneralesQt::PeutEcrire() const
{
    return acces == kPrefsGenAccesLectureEcriture && reglages && reglages->isWritable();
}

UniChaine PrefsGeneralesQt::DonneChemin() const
{
    return DonneChemin(reglages);
}

UniChaine PrefsGeneralesQt::DonneChemin(QSettings const* r)
{
    return r ? UniChaine(r->fileName()) : UniChaine();
}

void PrefsGeneralesQt::Sync()
{
    if (reglages)
        reglages->sync();
}

// QSettings removes a key together with everything below it, so "a/b" also takes "a/b/c" away. The
// final test goes through Existe, so success means that the key is no longer found.
bool PrefsGeneralesQt::Detruit(UniChaine const& cle)
{
    if (!PeutEcrire())
        return false;
    bool ecrit;
    {
        std::unique_ptr<QSettings> frais(CreeReglagesFrais());
        frais->remove(AvecBarresObliques(cle));
        frais->sync();
        ecrit = frais->status() == QSettings::NoError;
    }
    return ecrit && !Existe(cle);
}

bool PrefsGeneralesQt::DetruitEtElimineCleVides(UniChaine const& cle)
{
    if (EstModeAdaptateur() || !PeutEcrire())
        return false;
    QString groupe = AvecBarresObliques(cle);
    if (groupe.isEmpty())
        return false;
    // Climbs one level per turn and stops at the first group that still holds something. With
    // "a/b/c" and "a/x" stored, "a/b/c" is removed, the now empty "a/b" is passed, and "a" still
    // holds x, so the answer is false although the key is gone. A true answer means that the whole
    // path up to its first piece was cleared.
    for (;;)
    {
        if (!DonneSousCles(groupe).isEmpty() || !DonneSousValeurs(groupe).isEmpty())
            return false;
        const bool detruit = Detruit(groupe);
        const int barre = groupe.lastIndexOf(QLatin1Char('/'));
        if (barre < 0)
            return detruit;
        groupe.truncate(barre);
    }
}

// The member pointer selects child groups or child keys. The list is built before the guard leaves
// the groups, and the guard goes before the QSettings it refers to.
QStringList PrefsGeneralesQt::Enfants(UniChaine const& groupe, QStringList (QSettings::*quoi)() const) const
{
    if (EstModeAdaptateur())
        return QStringList();
    std::unique_ptr<QSettings> frais(CreeReglagesFrais());
    StGroupes groupes(*frais, AvecBarresObliques(groupe).split(QLatin1Char('/'), Qt::KeepEmptyParts));
    return ((*frais).*quoi)();
}

QStringList PrefsGeneralesQt::DonneSousCles(UniChaine const& groupe) const
{
    return Enfants(groupe, &QSettings::childGroups);
}

QStringList PrefsGeneralesQt::DonneSousValeurs(UniChaine const& groupe) const
{
    return Enfants(groupe, &QSettings::childKeys);
}

bool PrefsGeneralesQt::Lis()
{
    if (!EstModeAdaptateur() || !reglages)
        return false;
    // The file as it is now, also when another process wrote it after this store was opened.
    reglages->sync();
    StGroupes groupe(*reglages, QStringList{GroupeAdaptateur()});
    // What is read is merged into the cache: a key in the file replaces the cached value, and a
    // cached key that the file lacks stays.
    Aide_Lis(*reglages, QString());
    return true;
}

// Goes down through the groups and builds the cache key on the way: value b in group a under the
// adapter group is cached as "a/b", without the adapter group's name.
void PrefsGeneralesQt::Aide_Lis(QSettings& r, QString const& prefixe)
{
    const QString debut = prefixe.isEmpty() ? QString() : prefixe + QLatin1Char('/');
    const QStringList sousGroupes = r.childGroups();
    for (QString const& g : sousGroupes)
    {
        StGroupes groupe(r, QStringList{g});
        Aide_Lis(r, debut + g);
    }
    const QStringList cles = r.childKeys();
    for (QString const& k : cles)
    {
        QVariant valeur = r.value(k);
        if (EstUneListe(valeur))
        {
            QStringList liste = valeur.toStringList();
            if (!liste.isEmpty())
            {
                for (QString& element : liste)
                {
                    // The whole element must equal the marker; a text that merely contains it is
                    // kept.
                    if (element == QLatin1String(kSentinelleChaineVide))
                        element.clear();
                }
                valeur = liste;
            }
        }
        else if (valeur.userType() == QMetaType::QString &&
                 valeur.toString() == QLatin1String(kSentinelleChaineVide))
        {
            // A one-element list comes back from the file as a plain string.
            valeur = QString(QLatin1String(""));
        }
        cache.insert(debut + k, valeur);
    }
}

void PrefsGeneralesQt::Aide_Ecris(QSettings& r, QString const& cle, QVariant const& valeur)
{
    // Empty pieces are dropped here, unlike in direct mode: "/a//b" is saved as b in group a. A
    // key with no piece left is skipped without an error.
    QStringList pieces = cle.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return;
    const QString nom = pieces.takeLast();
    StGroupes groupes(r, pieces);
    if (EstUneListe(valeur))
    {
        QStringList liste = valeur.toStringList();
        for (QString& element : liste)
        {
            // A list holding one empty text is saved as the marker, may come back as a plain
            // string, and Aide_Lis then turns it into an empty text.
            if (element.isEmpty())
                element = QLatin1String(kSentinelleChaineVide);
        }
        r.setValue(nom, liste);
    }
    else
    {
        r.setValue(nom, valeur);
    }
}

// Shared by both adapter writers: checks permission and mode, runs the callback inside the adapter
// group of a fresh QSettings, then syncs so that the answer reflects the write. The callback must
// leave the groups as it found them.
bool PrefsGeneralesQt::EcrisDansLeGroupeAdaptateur(std::function<void(QSettings&)> const& ecriture)
{
    if (!PeutEcrire() || !EstModeAdaptateur())
        return false;
    std::unique_ptr<QSettings> frais(CreeReglagesFrais());
    {
        StGroupes groupe(*frais, QStringList{GroupeAdaptateur()});
        ecriture(*frais);
    }
    frais->sync();
    return frais->status() == QSettings::NoError;
}

bool PrefsGeneralesQt::Ecris()
{
    return EcrisDansLeGroupeAdaptateur(
        [this](QSettings& r)
        {
            // Entries are added or overwritten, not removed: a key present in the file but absent
            // from the cache survives the save.
            for (auto it = cache.constBegin(); it != cache.constEnd(); ++it)
                Aide_Ecris(r, it.key(), it.value());
        });
}

// Writes to the file without updating the cache. Donne keeps giving the cached value until Lis
// runs, and an Ecris before that would put the cached value back in the file.
bool PrefsGeneralesQt::EcrisUneValeurEnModeAdaptateur(UniChaine const& cle, QVariant const& valeur)
{
    return EcrisDansLeGroupeAdaptateur([&](QSettings& r) { Aide_Ecris(r, AvecBarresObliques(cle), valeur); });
}

// The source is taken by value, so a store can be inserted into itself while the loop walks a
// separate copy. With prefix "p", key "a/b" becomes "p/a/b"; a key already present is overwritten.
void PrefsGeneralesQt::Insere(PrefsGeneralesQt autre, UniChaine const& prefixe)
{
    if (!EstModeAdaptateur() || !autre.EstModeAdaptateur())
        return;
    QString debut = prefixe;
    if (!debut.isEmpty())
        debut += QLatin1Char('/');
    for (auto it = autre.cache.constBegin(); it != autre.cache.constEnd(); ++it)
        cache.insert(debut + it.key(), it.value());
}
