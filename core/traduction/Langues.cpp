/*
 * Settles which supported language is in use and derives its ISO code and locale.
 * InitLangueLibNoyau stores the choice in the globals below; DonneELangueValide reads it back when
 * asked for kLangueInvalide, and the functions that build the ISO code and the locale go through
 * it. Before the initialisation, the same request ends at the system language or French.
 */
#include "core/traduction/Langues.h"

#include "core/systeme/RoutinesGeneralesQt.h"
#include "core/vqz/ListeT.h"

#include <QString>

#include <utility>

namespace
{

eLangue gLanguePourApplicationCourante = kLangueInvalide;
bool gLanguePourApplicationCouranteInitialisay = false;

// First two letters of LANG, read once for the process.
UniChaine const& LangueSysteme()
{
    static const UniChaine langueSysteme = RoutinesGeneralesQt::DonneLangueDAffichageDuSysteme();
    return langueSysteme;
}

} // namespace

UniChaine const& kCodeISO_fr()
{
    static const UniChaine code("fr");
    return code;
}

UniChaine const& kCodeISO_en()
{
    static const UniChaine code("en");
    return code;
}

UniChaine const& kCodeISO_FR()
{
    static const UniChaine code("FR");
    return code;
}

UniChaine const& kCodeISO_EN()
{
    static const UniChaine code("EN");
    return code;
}

eLangue eLangueSelonELangueAffichage(eLangueAffichage langue)
{
    // The two enums number the languages differently, so a cast will not do: setting 2 is French,
    // while 2 as an eLangue is English.
    switch (langue)
    {
    case kLangueAffichageFrancais:
        return kLangueFrancais;
    case kLangueAffichageAnglais:
        return kLangueAnglais;
    default:
        return kLangueInvalide;
    }
}

eLangue Traductions::DonneLanguePourApplicationCourante()
{
    return gLanguePourApplicationCourante;
}

eLangue DonneELangueValide(eLangue demande)
{
    const eLangue voulue = demande == kLangueInvalide ? gLanguePourApplicationCourante : demande;
    vqz::ListeT<std::pair<eLangue, UniChaine>> langues;
    langues.Ajoute(std::make_pair(kLangueFrancais, kCodeISO_fr()));
    langues.Ajoute(std::make_pair(kLangueAnglais, kCodeISO_en()));

    UniChaine const& systeme = LangueSysteme();
    eLangue retenue = kLangueInvalide;
    vqz::ListeT<std::pair<eLangue, UniChaine>>::IterateurConst it(langues);
    while (it.Avance())
    {
        const std::pair<eLangue, UniChaine>& langue = it.Objet();
        if (voulue == langue.first)
            return langue.first;
        // A system match is only remembered, as the language asked for may come later in the list:
        // asking for English on an "fr" system notes French first, then returns English.
        if (QString(systeme) == QString(langue.second))
            retenue = langue.first;
    }
    return retenue != kLangueInvalide ? retenue : kLangueFrancais;
}

UniChaine DonneLangueEnFormatISO(eLangue langue)
{
    return DonneELangueValide(langue) == kLangueAnglais ? kCodeISO_en() : kCodeISO_fr();
}

UniChaine DonneLocaleEnFormatISO(eLangue langue)
{
    return UniChaine(
        QStringLiteral("%1_%2").arg(QString(DonneLangueEnFormatISO(langue)), QStringLiteral("CA")));
}

void InitLangueLibNoyau(eLangue langue)
{
    if (gLanguePourApplicationCouranteInitialisay)
        return;
    gLanguePourApplicationCourante = DonneELangueValide(langue);
    UniChaine::InitialiseLocale(DonneLocaleEnFormatISO(gLanguePourApplicationCourante));
    // Set last: if InitialiseLocale throws, a later call tries again, and kLangueInvalide then
    // stands for the language already stored above.
    gLanguePourApplicationCouranteInitialisay = true;
}
