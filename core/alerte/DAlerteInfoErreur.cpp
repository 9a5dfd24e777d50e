/*
 * Keeps up to three numeric codes beside the base alert and composes them into the explanation on
 * each call of DonneExplication, leaving the stored text unchanged.
 */
#include "core/alerte/DAlerteInfoErreur.h"

#include "core/traduction/Traduction.h"

#include <boost/locale/format.hpp>

#include <QString>

#include <sstream>

DAlerteInfoErreur::DAlerteInfoErreur(eTypeDialogue type, UniChaine const& message,
                                     UniChaine const& explication, int code, UniChaine const& titre,
                                     int complementaire1, int complementaire2)
    : DAlerteInfo(type, message, explication, titre), codeErreur(code), codeComplementaire1(complementaire1),
      codeComplementaire2(complementaire2)
{
}

DAlerteInfoErreur::~DAlerteInfoErreur() = default;

UniChaine DAlerteInfoErreur::DonneExplication() const
{
    // Works on a copy of the stored text. With explanation "X", code 12 and complementary codes 3
    // and -1, an untranslated pattern gives "X", two line feeds, then " Code Erreur: 12; 3;".
    QString resultat = explication;
    if (codeErreur != -1)
    {
        const UniChaine motif =
            _Tr(gLocalePourNoyau, "Code Erreur: {1};",
                "Pour message d'erreur général avec des numéros d'erreurs. Point-virgule à la fin.");
        std::ostringstream flux;
        // The catalog's generated locale when there is one, else the process's global locale.
        flux.imbue(gLocalePourNoyau && gLocalePourNoyau->first ? *gLocalePourNoyau->first : std::locale());
        flux << (boost::locale::format(motif.PreteUTF8()) % codeErreur);
        resultat += QStringLiteral("\n\n ") + QString::fromUtf8(flux.str().c_str());
    }
    // Each complementary code is tested by itself, so one can appear without the other or without
    // the main code.
    if (codeComplementaire1 != -1)
        resultat += QStringLiteral(" %1;").arg(codeComplementaire1);
    if (codeComplementaire2 != -1)
        resultat += QStringLiteral(" %1;").arg(codeComplementaire2);
    return UniChaine(resultat);
}
