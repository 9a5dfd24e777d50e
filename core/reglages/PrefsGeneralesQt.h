#pragma once

#include "core/texte/UniChaine.h"

#include <QMap>
#include <QSettings>
#include <QStringList>
#include <QVariant>

#include <functional>

// Access to one settings file (INI text on Linux). Keys are "/"-separated paths; a backslash
// counts as a slash.
//
// Direct mode: every access opens its own QSettings on the file and writes when it ends.
// Adapter modes: values live in a cache, loaded from and saved to the group "Adaptateurs" (mode 1)
// or "Adaptateurs2" (mode 2) on request; empty list elements are stored as a sentinel there.
class PrefsGeneralesQt
{
public:
    enum ePrefsGenMode : int
    {
        kPrefsGenModeDirect = 0,
        kPrefsGenModeAdaptateur = 1,
        kPrefsGenModeAdaptateur2 = 2
    };

    // 1 is read-write; every other value is read-only.
    enum ePrefsGenAcces : int
    {
        kPrefsGenAccesLecture = 0,
        kPrefsGenAccesLectureEcriture = 1
    };

    // Stands for an empty element of a list in the adapter groups.
    static const char* const kSentinelleChaineVide;

    PrefsGeneralesQt(UniChaine const& chemin, ePrefsGenMode mode, ePrefsGenAcces acces,
                     QSettings::Format format = QSettings::NativeFormat);
    PrefsGeneralesQt(PrefsGeneralesQt const& autre);
    PrefsGeneralesQt& operator=(PrefsGeneralesQt const&) = delete;
    virtual ~PrefsGeneralesQt();

    QVariant Donne(UniChaine const& cle, QVariant const& defaut = QVariant(), bool seulementSiExiste = false);
    bool Mets(UniChaine const& cle, QVariant const& valeur);
    bool Existe(UniChaine const& cle) const;
    bool PeutEcrire() const;
    UniChaine DonneChemin() const;
    static UniChaine DonneChemin(QSettings const* reglages);
    void Sync();
    bool Detruit(UniChaine const& cle);
    bool DetruitEtElimineCleVides(UniChaine const& cle);
    QStringList DonneSousCles(UniChaine const& groupe) const;
    QStringList DonneSousValeurs(UniChaine const& groupe) const;

    bool Lis();
    bool Ecris();
    bool EcrisUneValeurEnModeAdaptateur(UniChaine const& cle, QVariant const& valeur);
    void Insere(PrefsGeneralesQt autre, UniChaine const& prefixe);

private:
    void Aide_Lis(QSettings& reglages, QString const& prefixe);
    static void Aide_Ecris(QSettings& reglages, QString const& cle, QVariant const& valeur);
    // Sub-groups or value names of a group (direct mode), read on a fresh settings object.
    QStringList Enfants(UniChaine const& groupe, QStringList (QSettings::*quoi)() const) const;
    // Runs 'ecriture' inside the adapter group of a fresh settings object and writes the file;
    // false when the store cannot write or is in direct mode.
    bool EcrisDansLeGroupeAdaptateur(std::function<void(QSettings&)> const& ecriture);
    QSettings* CreeReglagesFrais() const;
    QString GroupeAdaptateur() const;
    bool EstModeAdaptateur() const;

    // Ordered by key like the texts themselves (UTF-16 unit order).
    QMap<QString, QVariant> cache;
    QSettings* reglages;
    ePrefsGenMode mode;
    ePrefsGenAcces acces;
};
