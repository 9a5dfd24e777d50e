#pragma once

#include "core/texte/UniChaine.h"

#include <cstdint>

// Interface languages. The supported ones, in order, are French then English.
enum eLangue : std::int32_t
{
    kLangueInvalide = 0,
    kLangueFrancais = 1,
    kLangueAnglais = 2,
    kNbLangues = 3 // the count of values, never a language
};

// Value of the display-language setting: 2 is French, 3 English, anything else none.
enum eLangueAffichage : std::int32_t
{
    kLangueAffichageAucune = 0,
    kLangueAffichageFrancais = 2,
    kLangueAffichageAnglais = 3
};

eLangue eLangueSelonELangueAffichage(eLangueAffichage langue);

// The ISO codes "fr", "en", "FR", "EN". Built on first use rather than by static initialisers,
// which a static library may drop or run after their first user.
UniChaine const& kCodeISO_fr();
UniChaine const& kCodeISO_en();
UniChaine const& kCodeISO_FR();
UniChaine const& kCodeISO_EN();

namespace Traductions
{
// kLangueInvalide until InitLangueLibNoyau.
eLangue DonneLanguePourApplicationCourante();
} // namespace Traductions

// A supported language: the one asked for (0 asks for the current one) when supported; else the
// system language (first two letters of LANG, exactly "fr" or "en"); else French.
eLangue DonneELangueValide(eLangue demande);
// "fr" or "en".
UniChaine DonneLangueEnFormatISO(eLangue langue);
// "fr_CA" or "en_CA".
UniChaine DonneLocaleEnFormatISO(eLangue langue);
// Fixes the interface language and opens the collator of UniChaine for it, once per process;
// later calls change nothing. The collator's exception passes through.
void InitLangueLibNoyau(eLangue langue);
