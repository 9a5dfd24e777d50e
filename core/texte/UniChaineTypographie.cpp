// Typography, case and line-end edits of UniChaine.

#include "texte/UniChaine.h"

#include "unicode/TablesUnicode.h"
#include "unicode/UniCaractere.h"

#include <algorithm>
#include <array>
#include <utility>

namespace
{

// The typographic sets flattened into (member, canonical) pairs sorted by member. Every member
// maps to one canonical character and no canonical character is a member of a later set, so one
// pass over the units gives what replacing the sets one after the other gives.
struct TableTypographique
{
    std::array<std::pair<char16_t, char16_t>, 41> paires{};
    int nombre = 0;

    TableTypographique()
    {
        for (int l = 0; l < UniCaractere::sNbListesARemplacer; ++l)
            for (int i = 0; i < UniCaractere::sNbCarsARemplacer[l]; ++i)
                paires[nombre++] = {UniCaractere::sCarsARemplacer[l][i], UniChaine::sCarsCanoniques[l]};
        std::sort(paires.begin(), paires.begin() + nombre);
    }

    // The canonical character of the unit, or the unit itself.
    char16_t Plie(char16_t u) const
    {
        // Every member is U+0085 or lies at or above U+058A: most text never gets past this.
        if (u < 0x058A && u != 0x0085)
            return u;
        auto fin = paires.begin() + nombre;
        auto it = std::lower_bound(paires.begin(), fin, std::make_pair(u, char16_t(0)));
        return (it != fin && it->first == u) ? it->second : u;
    }
};

TableTypographique const& DonneTableTypographique()
{
    static const TableTypographique table;
    return table;
}

} // namespace

UniChaine& UniChaine::ConvertisCarsTypographiques(UniChaine::Codage codage)
{
    if (codage == kCodageUTF8 || codage == kCodageUTF16)
        return *this;
    TableTypographique const& table = DonneTableTypographique();
    // Look before writing, so that an unchanged text stays shared.
    QChar const* debut = texte.constData();
    int const n = texte.size();
    int i = 0;
    while (i < n && table.Plie(debut[i].unicode()) == debut[i].unicode())
        ++i;
    if (i == n)
        return *this;
    QChar* unites = texte.data();
    for (; i < n; ++i)
        unites[i] = QChar(table.Plie(unites[i].unicode()));
    // The folded characters are no combining marks: the mark cache stays right.
    return *this;
}

UniChaine UniChaine::ConvertisCarsTypographiques(UniChaine::Codage codage) const
{
    UniChaine copie(*this);
    copie.ConvertisCarsTypographiques(codage);
    return copie;
}

// Case changes ------------------------------------------------------------------------------------

namespace
{

// Qt's case mapping may bring a combining mark in (U+0130 lowers to "i" U+0307): a cache that
// said "none" must be looked at again; one that said "some" may keep saying so.
inline void OublieAbsenceDeMarque(std::uint8_t& etat)
{
    if (etat == 0)
        etat = 255;
}

} // namespace

UniChaine& UniChaine::Minusculise()
{
    texte = texte.toLower();
    OublieAbsenceDeMarque(etatAccent);
    return *this;
}

UniChaine UniChaine::Minusculise() const
{
    UniChaine copie(*this);
    copie.Minusculise();
    return copie;
}

UniChaine& UniChaine::Majusculise()
{
    texte = texte.toUpper();
    OublieAbsenceDeMarque(etatAccent);
    return *this;
}

UniChaine UniChaine::Majusculise() const
{
    UniChaine copie(*this);
    copie.Majusculise();
    return copie;
}
