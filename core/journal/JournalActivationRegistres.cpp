/*
 * Ties a file log to a stored setting. The base is built with actif true, but writers ask the
 * overridden DonneEstActif, so the setting decides and that field stays as it was.
 */
#include "core/journal/JournalActivationRegistres.h"

#include "core/reglages/PrefsGeneralesQt.h"

#include <QString>

namespace
{

UniChaine AvecBarresInverses(UniChaine const& chemin)
{
    return UniChaine(QString(chemin).replace(QLatin1Char('/'), QLatin1Char('\\')));
}

} // namespace

JournalActivationRegistres::JournalActivationRegistres(UniChaine const& cheminJournal,
                                                       UniChaine const& fichier, UniChaine const& c,
                                                       bool const& i)
    : Journal(cheminJournal, true), fichierPreferences(AvecBarresInverses(fichier)), cle(c), indicateur(i),
      preferences(new PrefsGeneralesQt(fichierPreferences, PrefsGeneralesQt::kPrefsGenModeDirect,
                                       PrefsGeneralesQt::kPrefsGenAccesLecture, QSettings::NativeFormat))
{
}

JournalActivationRegistres::~JournalActivationRegistres()
{
    delete preferences;
}

bool JournalActivationRegistres::DonneEstActif()
{
    // A missing key gives the default, false, so the log stays silent until the setting exists.
    return preferences->Donne(cle, false, true).toBool();
}
