/*
 * Maps eLangue values to their texts, and ISO codes back to values. The translated names depend on
 * the catalog loaded at the time of the call, while the codes are references to static texts that
 * can be kept.
 */
#include "core/traduction/NomLangue.h"

#include "core/traduction/Traduction.h"

UniChaine NomLangue::NomEnum(eLangue langue)
{
    switch (langue)
    {
    case kLangueInvalide:
        return UniChaine("kLangueInvalide");
    case kLangueFrancais:
        return UniChaine("kLangueFrancais");
    case kLangueAnglais:
        return UniChaine("kLangueAnglais");
    case kNbLangues:
        return UniChaine("kNbLangues");
    }
    // Reached by a value outside the enum, such as 7 from a cast.
    return UniChaine();
}

UniChaine NomLangue::ChaineLongue(eLangue langue)
{
    switch (langue)
    {
    case kLangueFrancais:
        return _Tr(gLocalePourNoyau, "français");
    case kLangueAnglais:
        return _Tr(gLocalePourNoyau, "anglais");
    default:
        return UniChaine();
    }
}

UniChaine NomLangue::ChaineLongueMaj(eLangue langue)
{
    // The capital is put on after the lookup, so the catalog id stays in lower case.
    return ChaineLongue(langue).MajusculisePremiereLettre();
}

UniChaine const& NomLangue::CodeISO(eLangue langue)
{
    switch (langue)
    {
    case kLangueFrancais:
        return kCodeISO_fr();
    case kLangueAnglais:
        return kCodeISO_en();
    default:
        // No fallback here: kLangueInvalide gives an empty code, where DonneLangueEnFormatISO
        // would give that of the current language.
        return kUniChaineNulle;
    }
}

UniChaine const& NomLangue::CodeISOMaj(eLangue langue)
{
    switch (langue)
    {
    case kLangueFrancais:
        return kCodeISO_FR();
    case kLangueAnglais:
        return kCodeISO_EN();
    default:
        return kUniChaineNulle;
    }
}

eLangue NomLangue::LanguePourCodeISO(UniChaine const& code)
{
    if (code.Egal(kCodeISO_fr(), UniChaine::kMalgrayCasse))
        return kLangueFrancais;
    if (code.Egal(kCodeISO_en(), UniChaine::kMalgrayCasse))
        return kLangueAnglais;
    return kLangueInvalide;
}
