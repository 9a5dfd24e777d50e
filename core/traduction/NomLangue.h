#pragma once

#include "core/traduction/Langues.h"

// Names and codes of the languages.
class NomLangue
{
public:
    // "kLangueInvalide" ... "kNbLangues"; empty for other values.
    static UniChaine NomEnum(eLangue langue);
    // "français" or "anglais", translated through the core catalog; empty for other values.
    static UniChaine ChaineLongue(eLangue langue);
    static UniChaine ChaineLongueMaj(eLangue langue);
    // "fr"/"en" (or "FR"/"EN"); the shared empty text for other values.
    static UniChaine const& CodeISO(eLangue langue);
    static UniChaine const& CodeISOMaj(eLangue langue);
    // French for "fr", English for "en", both compared ignoring case; else kLangueInvalide.
    static eLangue LanguePourCodeISO(UniChaine const& code);
};
