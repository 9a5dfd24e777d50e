// Typography, case and line-end edits of UniChaine.

#include "core/texte/UniChaine.h"
#include "core/texte/UniChaineEdition_p.h"

#include "core/unicode/TablesUnicode.h"
#include "core/unicode/UniCaractere.h"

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
    return UniChaine(*this).ConvertisCarsTypographiques(codage);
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
    return UniChaine(*this).Minusculise();
}

UniChaine& UniChaine::Majusculise()
{
    texte = texte.toUpper();
    OublieAbsenceDeMarque(etatAccent);
    return *this;
}

UniChaine UniChaine::Majusculise() const
{
    return UniChaine(*this).Majusculise();
}

// First letter and per-unit mappings --------------------------------------------------------------

namespace
{

// The first unit becomes its 'forme' from the character table unless it has the flag 'deja';
// true when it was written.
bool ChangePremiereLettre(QString& texte, typDrapeauUniCaractere deja, char16_t typInfoUniCaractere::*forme)
{
    if (texte.isEmpty())
        return false;
    char16_t const u = texte.front().unicode();
    if (PossedeDrapeau(u, deja))
        return false;
    texte[0] = QChar(gInfoUniCaractere[u].*forme);
    return true;
}

// A copy of the text in which every unit is replaced by pli(unit).
template <typename Pli> UniChaine CopieTransformee(QString texte, Pli pli)
{
    QChar* t = texte.data();
    for (int i = 0, n = texte.size(); i < n; ++i)
        t[i] = QChar(pli(t[i].unicode()));
    return UniChaine(texte);
}

} // namespace

UniChaine& UniChaine::MajusculisePremiereLettre()
{
    if (ChangePremiereLettre(texte, kMajuscule, &typInfoUniCaractere::majuscule))
        etatAccent = 255;
    return *this;
}

UniChaine UniChaine::DonneChaineMajusculiseePremiereLettre() const
{
    return UniChaine(*this).MajusculisePremiereLettre();
}

UniChaine& UniChaine::MinusculisePremiereLettre()
{
    if (ChangePremiereLettre(texte, kMinuscule, &typInfoUniCaractere::minuscule))
        etatAccent = 255;
    return *this;
}

UniChaine UniChaine::MinusculisePremiereLettre() const
{
    return UniChaine(*this).MinusculisePremiereLettre();
}

// Accents and ligatures --------------------------------------------------------------------------

UniChaine UniChaine::DonneChaineSansAccents() const
{
    return CopieTransformee(texte, [](char16_t u) { return gInfoUniCaractere[u].sansAccent; });
}

UniChaine UniChaine::DonneChaineMinusculiseSansAccents() const
{
    return CopieTransformee(texte, [](char16_t u)
                            { return gInfoUniCaractere[gInfoUniCaractere[u].sansAccent].minuscule; });
}

UniChaine& UniChaine::Deligature()
{
    static const struct
    {
        QString ligature;
        QString lettres;
    } kLigatures[] = {{QString(QChar(0x0153)), QStringLiteral("oe")},
                      {QString(QChar(0x0152)), QStringLiteral("OE")},
                      {QString(QChar(0x00E6)), QStringLiteral("ae")},
                      {QString(QChar(0x00C6)), QStringLiteral("AE")}};
    bool change = false;
    for (auto const& l : kLigatures)
        change |= RemplaceTout(texte, l.ligature, l.lettres);
    // Only letters were put in: no mark appeared.
    if (change)
        AjusteEtatAccentApresSuppression(etatAccent);
    return *this;
}

UniChaine UniChaine::Deligature() const
{
    return UniChaine(*this).Deligature();
}

UniChaine& UniChaine::AjusteTypographieSansEspaceFine()
{
    // The narrow no-break space inside guillemets becomes a plain no-break space; before
    // ! ? ; it goes altogether.
    static const QString kFine(QChar(0x202F));
    static const QString kInsecable(QChar(0x00A0));
    static const QString kOuvrant(QChar(0x00AB));
    static const QString kFermant(QChar(0x00BB));
    static const std::pair<QString, QString> kPaires[] = {{kFine + kFermant, kInsecable + kFermant},
                                                          {kOuvrant + kFine, kOuvrant + kInsecable},
                                                          {kFine + u'!', QStringLiteral("!")},
                                                          {kFine + u'?', QStringLiteral("?")},
                                                          {kFine + u';', QStringLiteral(";")}};
    if (!texte.contains(kFine))
        return *this;
    bool change = false;
    for (auto const& p : kPaires)
        change |= RemplaceTout(texte, p.first, p.second);
    if (change)
        AjusteEtatAccentApresSuppression(etatAccent);
    return *this;
}

UniChaine UniChaine::AjusteTypographieSansEspaceFine() const
{
    return UniChaine(*this).AjusteTypographieSansEspaceFine();
}

UniChaine& UniChaine::NormaliseApostrophe(char16_t apostrophe)
{
    if (texte.size() < 2)
        return *this;
    QChar* t = texte.data();
    for (int i = 0, n = texte.size(); i < n; ++i)
        if (PossedeDrapeau(t[i].unicode(), kApostrophe))
            t[i] = QChar(apostrophe);
    etatAccent = 255;
    return *this;
}

UniChaine UniChaine::NormaliseApostrophe(char16_t apostrophe) const
{
    return UniChaine(*this).NormaliseApostrophe(apostrophe);
}

// Line ends ----------------------------------------------------------------------------------

UniChaine& UniChaine::ConvertisRetoursDeCharriot(UniChaine::Codage codage)
{
    QString cible;
    switch (codage)
    {
    case kCodageMacRoman:
        cible = QStringLiteral("\r");
        break;
    case kCodageLatin9:
        cible = QStringLiteral("\n");
        break;
    case kCodageWinLatin1:
        cible = QStringLiteral("\r\n");
        break;
    default:
        return *this;
    }
    QChar const* t = texte.constData();
    int const n = texte.size();
    int premier = 0;
    while (premier < n && t[premier] != u'\r' && t[premier] != u'\n')
        ++premier;
    if (premier == n)
        return *this;
    // One pass: CR LF, a lone CR and a lone LF are each one line end; nothing else is.
    QString resultat;
    resultat.reserve(n + n / 8);
    resultat.append(t, premier);
    for (int i = premier; i < n; ++i)
    {
        if (t[i] == u'\r')
        {
            resultat.append(cible);
            if (i + 1 < n && t[i + 1] == u'\n')
                ++i;
        }
        else if (t[i] == u'\n')
            resultat.append(cible);
        else
            resultat.append(t[i]);
    }
    texte = resultat;
    return *this;
}

UniChaine UniChaine::ConvertisRetoursDeCharriot(UniChaine::Codage codage) const
{
    return UniChaine(*this).ConvertisRetoursDeCharriot(codage);
}
