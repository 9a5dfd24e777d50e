// Exact, tolerant and locale comparison of UniChaine.
//
// The tolerant forms walk the UTF-16 units in place with the character table: no copy, no
// allocation per comparison.

#include "core/texte/UniChaine.h"
#include "core/texte/UniChaineTolerance_p.h"

#include "core/unicode/TablesUnicode.h"
#include "core/vqz/Exceptions.h"

#include <unicode/ucol.h>
#include <unicode/utypes.h>

// Compares whole texts, prefixes, suffixes and given stretches, either exactly or under a mask of
// tolerated differences. A zero mask can short-cut to Qt's exact comparison, a mask with the
// ligature flag goes to a walk that accepts stretches of unequal length, and other masks compare
// unit by unit over equal lengths. Locale ordering stands apart: it depends on this one collator
// shared by the whole class, which is null until InitialiseLocale opens it, and CompareLocale
// orders by code units until then.
UCollator* UniChaine::monCollatorLocale = nullptr;

namespace
{

int Signe(int valeur)
{
    // Each test yields 0 or 1, so -7 gives 0 - 1 = -1; callers get -1, 0 or 1 whatever the size of
    // the difference.
    return (valeur > 0) - (valeur < 0);
}

// The units of a stretch of a text; a stretch outside the text is a caller's error.
QChar const* Troncon(QString const& texte, int debut, int longueur)
{
    // The room left is computed as size minus debut because debut + longueur could overflow an
    // int. With 5 units, debut 3 and longueur 3 ask for more than the 2 left and are refused,
    // while debut 5 with longueur 0 is a valid empty stretch.
    if (debut < 0 || longueur < 0 || debut > texte.size() || longueur > texte.size() - debut)
    {
        std::int64_t const fin = static_cast<std::int64_t>(debut) + longueur;
        vqz::exceptions::LanceIndexHorsBorne(static_cast<std::uint64_t>(fin), 0,
                                             static_cast<std::uint64_t>(texte.size()));
    }
    return texte.constData() + debut;
}

bool TronconsEgaux(QChar const* a, int na, QChar const* b, int nb, unsigned malgray)
{
    // Must come before the length test: one œ can answer to the two units of oe, so unequal counts
    // do not yet mean unequal texts.
    if (malgray & UniChaine::kMalgrayLigatures)
        return UniChaineTolerance::ParcoursLigature(a, na, b, nb, malgray, true);
    if (na != nb)
        return false;
    for (int i = 0; i < na; ++i)
        if (!UniChaineTolerance::UnitesEgales(a[i].unicode(), b[i].unicode(), malgray))
            return false;
    return true;
}

} // namespace

int UniChaine::Compare(UniChaine const& autre) const
{
    // Orders by UTF-16 unit value, not alphabetically: Z (90) comes before a (97).
    return Signe(texte.compare(autre.texte, Qt::CaseSensitive));
}

bool UniChaine::Egal(UniChaine const& autre) const
{
    return texte == autre.texte;
}

bool UniChaine::Egal(UniChaine const& autre, Malgray malgray) const
{
    if (malgray == kMalgrayAucun)
        return Egal(autre);
    return TronconsEgaux(texte.constData(), texte.size(), autre.texte.constData(), autre.texte.size(),
                         malgray);
}

bool UniChaine::CommencePar(UniChaine const& prefixe) const
{
    return texte.startsWith(prefixe.texte, Qt::CaseSensitive);
}

bool UniChaine::TerminePar(UniChaine const& suffixe) const
{
    return texte.endsWith(suffixe.texte, Qt::CaseSensitive);
}

bool UniChaine::CommencePar(UniChaine const& prefixe, Malgray malgray, unsigned debut) const
{
    if (malgray == kMalgrayAucun && debut == 0)
        return CommencePar(prefixe);
    // Compared as unsigned before the cast below, so a huge debut cannot turn into a negative int.
    // A debut equal to the size passes and leaves reste at 0.
    if (debut > static_cast<unsigned>(texte.size()))
        return false;
    int const reste = texte.size() - static_cast<int>(debut);
    int const n = prefixe.texte.size();
    // A ligature stands for two letters: the prefix may cover fewer or more units of this text
    // than it has itself, so walk until the prefix is used up rather than cutting a stretch of
    // its length.
    if (malgray & kMalgrayLigatures)
        return UniChaineTolerance::ParcoursLigature(texte.constData() + debut, reste,
                                                    prefixe.texte.constData(), n, malgray, false);
    if (reste < n)
        return false;
    return TronconsEgaux(texte.constData() + debut, n, prefixe.texte.constData(), n, malgray);
}

bool UniChaine::TerminePar(UniChaine const& suffixe, Malgray malgray) const
{
    if (malgray == kMalgrayAucun)
        return TerminePar(suffixe);
    int const n = suffixe.texte.size();
    if (malgray & kMalgrayLigatures)
        return UniChaineTolerance::ParcoursLigature<true>(texte.constData(), texte.size(),
                                                          suffixe.texte.constData(), n, malgray, false);
    // Without this test, a suffix longer than the text would make the start offset below negative.
    if (texte.size() < n)
        return false;
    return TronconsEgaux(texte.constData() + (texte.size() - n), n, suffixe.texte.constData(), n, malgray);
}

bool UniChaine::UniCarEgalOption(char16_t a, char16_t b, Malgray malgray)
{
    return UniChaineTolerance::UnitesEgales(a, b, malgray);
}

bool UniChaine::UniCarPtrEgalOption(UniChaine const& a, int debutA, int longueurA, UniChaine const& b,
                                    int debutB, int longueurB, Malgray malgray)
{
    QChar const* pa = Troncon(a.texte, debutA, longueurA);
    QChar const* pb = Troncon(b.texte, debutB, longueurB);
    return TronconsEgaux(pa, longueurA, pb, longueurB, malgray);
}

bool UniChaine::ContientMalgrayLigature(UniChaine const& a, int debutA, int longueurA, UniChaine const& b,
                                        int debutB, int longueurB, Malgray malgray)
{
    QChar const* pa = Troncon(a.texte, debutA, longueurA);
    QChar const* pb = Troncon(b.texte, debutB, longueurB);
    // Takes the ligature walk whatever malgray holds, and compares the two stretches as wholes
    // rather than looking for one inside the other.
    return UniChaineTolerance::ParcoursLigature(pa, longueurA, pb, longueurB, malgray, true);
}

int UniChaine::LongueurPrefixeCommun(UniChaine const& autre) const
{
    QChar const* a = texte.constData();
    QChar const* b = autre.texte.constData();
    int const n = qMin(texte.size(), autre.texte.size());
    int i = 0;
    while (i < n && a[i] == b[i])
        ++i;
    return i;
}

int UniChaine::LongueurSuffixeCommun(UniChaine const& autre) const
{
    // Both pointers sit one past the last unit, so index -1 - i reads backwards. For aaa and aa
    // the result is 2, and so is the common prefix: the two lengths can overlap and must not
    // simply be added.
    QChar const* a = texte.constData() + texte.size();
    QChar const* b = autre.texte.constData() + autre.texte.size();
    int const n = qMin(texte.size(), autre.texte.size());
    int i = 0;
    while (i < n && a[-1 - i] == b[-1 - i])
        ++i;
    return i;
}

bool UniChaine::EstToutEnMinuscules() const
{
    // True when lower-casing changes nothing, so an empty text or one made of digits passes here
    // and in EstToutEnMajuscules too.
    return Egal(Minusculise());
}

bool UniChaine::EstToutEnMajuscules() const
{
    return Egal(Majusculise());
}

bool UniChaine::ContientMajuscule() const
{
    return !Egal(Minusculise());
}

bool UniChaine::CommenceParMajuscule() const
{
    // The emptiness test comes first because at(0) needs at least one unit.
    return !texte.isEmpty() && PossedeDrapeau(texte.at(0).unicode(), kMajuscule);
}

int UniChaine::CompareLocale(UniChaine const& autre) const
{
    // Before the language set-up there is no collator: order by code units rather than
    // hand ICU a null collator.
    if (!monCollatorLocale)
        return Compare(autre);
    // The lengths are passed explicitly, so a zero unit inside a text does not end the comparison.
    auto const resultat =
        ucol_strcoll(monCollatorLocale, reinterpret_cast<UChar const*>(texte.utf16()), texte.size(),
                     reinterpret_cast<UChar const*>(autre.texte.utf16()), autre.texte.size());
    return resultat == UCOL_LESS ? -1 : (resultat == UCOL_GREATER ? 1 : 0);
}

void UniChaine::InitialiseLocale(UniChaine const& nomLocale)
{
    // A fallback locale (ICU answers en_CA from its root data) is a warning, not a failure.
    UErrorCode etat = U_ZERO_ERROR;
    monCollatorLocale = ucol_open(nomLocale.PreteUTF8(), &etat);
    if (U_FAILURE(etat) || !monCollatorLocale)
        throw vqz::exceptions::OuvertureEchouee();
    // Secondary strength weighs letters and accents but not case, so Été and été compare as 0
    // although Egal tells them apart.
    ucol_setStrength(monCollatorLocale, UCOL_SECONDARY);
    // Shifted handling makes spaces and punctuation ignorable at this strength: vice-versa and
    // vice versa compare as 0.
    ucol_setAttribute(monCollatorLocale, UCOL_ALTERNATE_HANDLING, UCOL_SHIFTED, &etat);
    if (U_FAILURE(etat))
        throw vqz::exceptions::OuvertureEchouee();
}
