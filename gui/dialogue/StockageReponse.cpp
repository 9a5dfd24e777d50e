/*
 * Keeps dialog answers in a settings file, one integer under each question's GUID. Initialise
 * records the file of a store type; Instance opens it on first use and sets the GUID that later
 * reads and writes go by. The first Instance call fixes the file, so a registration takes effect
 * only before it or after LibereSingletons. Writes and removals are synced at once.
 */
#include "gui/dialogue/StockageReponse.h"

#include <QString>

namespace
{
QString const kGroupe = QStringLiteral("messageMemoire");

// Opens the answers' group for one read or write and closes it again.
class StGroupe
{
public:
    // beginGroup and endGroup must pair up, or later keys would fall below a leftover prefix.
    // Inside the group, GUID abc is stored as messageMemoire/abc.
    explicit StGroupe(QSettings* reglages) : reglages(reglages) { reglages->beginGroup(kGroupe); }
    ~StGroupe() { reglages->endGroup(); }
    StGroupe(StGroupe const&) = delete;
    StGroupe& operator=(StGroupe const&) = delete;

private:
    QSettings* reglages;
};
} // namespace

StockageReponse::typAssociation& StockageReponse::assocTypQSettings()
{
    static typAssociation association;
    return association;
}

StockageReponse::typListeStockeurs& StockageReponse::laListeStockeurDefaut()
{
    static typListeStockeurs liste;
    return liste;
}

void StockageReponse::Initialise(DDialogue::eTypStockeur type, UniChaine const& chemin,
                                 QSettings::Format format)
{
    assocTypQSettings()[type] = std::make_pair(chemin, format);
}

StockageReponse* StockageReponse::Instance(DDialogue::eTypStockeur type, UniChaine const& guid)
{
    typListeStockeurs& liste = laListeStockeurDefaut();
    auto trouve = liste.find(type);
    if (trouve == liste.end())
    {
        // A type never registered gets an empty path: nothing is found, nothing useful stored.
        auto const& entree = assocTypQSettings()
                                 .emplace(type, std::make_pair(UniChaine(), QSettings::NativeFormat))
                                 .first->second;
        // Only carries file name, format and parent; the store opens its own QSettings, so this
        // one may end with the block.
        QSettings const modele(QString(entree.first), entree.second);
        trouve = liste.emplace(type, new StockageReponse(type, &modele)).first;
    }
    // The store is shared, so this changes the GUID for every holder of the pointer; a copy keeps
    // its own.
    trouve->second->guid = guid;
    return trouve->second;
}

void StockageReponse::LibereSingletons()
{
    typListeStockeurs& liste = laListeStockeurDefaut();
    for (auto& entree : liste)
        delete entree.second;
    // Without the clear, Instance would find and return deleted stores. Pointers it handed out
    // earlier dangle from here on.
    liste.clear();
}

void StockageReponse::ReinitialiseToutLeStockeur(DDialogue::eTypStockeur type)
{
    Instance(type, UniChaine())->Reinitialise(UniChaine());
}

StockageReponse::StockageReponse(DDialogue::eTypStockeur type, QSettings const* modele)
    : nePlusMAviser(type == DDialogue::kStockeurNePlusMAviser), guid(), type(type),
      settings(new QSettings(modele->fileName(), modele->format(), modele->parent()))
{
}

// QSettings cannot be copied, so the copy opens a second object on the same file and deletes that
// one itself.
StockageReponse::StockageReponse(StockageReponse const& autre)
    : nePlusMAviser(autre.nePlusMAviser), guid(autre.guid), type(autre.type),
      settings(new QSettings(autre.settings->fileName(), autre.settings->format(), autre.settings->parent()))
{
}

StockageReponse::~StockageReponse()
{
    delete settings;
}

void StockageReponse::Reinitialise(UniChaine const& cle)
{
    {
        StGroupe groupe(settings);
        // Inside the group, an empty key removes the whole group and nothing else.
        settings->remove(cle);
    }
    // Written at once: the next process that asks must not see the old answer.
    settings->sync();
}

void StockageReponse::ReinitialiseSelonGuid()
{
    // An empty GUID arrives as the empty key and clears the whole group.
    Reinitialise(guid);
}

void StockageReponse::ActualiseReponse(int reponse)
{
    if (guid.EstVide())
        return;
    {
        StGroupe groupe(settings);
        settings->setValue(guid, reponse);
    }
    settings->sync();
}

int StockageReponse::DonneReponseEnregistree() const
{
    if (guid.EstVide())
        return 0;
    StGroupe groupe(settings);
    // The value is read before groupe is destroyed and closes the group. A missing entry, or one
    // that is not a number, gives 0.
    return settings->value(guid, 0).toInt();
}

bool StockageReponse::UtilisateurADejaRepondu() const
{
    return DonneReponseEnregistree() != 0;
}

UniChaine StockageReponse::DonneMessagePourJournalisation() const
{
    QString texte;
    // The store type is named only when an answer exists; the GUID part is added in both cases.
    if (UtilisateurADejaRepondu())
    {
        texte += QStringLiteral("TypeDeStockeur: ");
        if (type == DDialogue::kStockeurParDefaut)
            texte += QStringLiteral("StockeurParDefaut");
        else if (type == DDialogue::kStockeurNePlusMAviser)
            texte += QStringLiteral("StockeurNePlusMAviser");
        texte += QLatin1Char('\t');
    }
    texte += QStringLiteral("GUID: ") + QString(guid) + QLatin1Char('\t');
    return texte;
}
