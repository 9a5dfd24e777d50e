#pragma once

#include "core/alerte/DAlerteInfo.h"

// An alert about a numbered error; -1 means no code. The codes are appended to the explanation
// that DonneExplication gives, not to the log form.
class DAlerteInfoErreur : public DAlerteInfo
{
public:
    // Note the order: the error code comes before the title.
    DAlerteInfoErreur(eTypeDialogue type, UniChaine const& message, UniChaine const& explication,
                      int codeErreur, UniChaine const& titre, int codeComplementaire1 = -1,
                      int codeComplementaire2 = -1);
    ~DAlerteInfoErreur() override;

    UniChaine DonneExplication() const override;

protected:
    std::int32_t codeErreur;
    std::int32_t codeComplementaire1;
    std::int32_t codeComplementaire2;
};
