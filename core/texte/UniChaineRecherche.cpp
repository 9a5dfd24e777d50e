// Search, whole words and separator tests of UniChaine; the replacements that are driven by a
// search live here too.

#include "core/texte/UniChaine.h"
#include "core/texte/UniChaineEdition_p.h"
#include "core/texte/UniChaineTolerance_p.h"

#include "core/unicode/TablesUnicode.h"

#include <QChar>
#include <QVarLengthArray>

namespace
{

inline bool EstSeparateurMot(char16_t u)
{
    return PossedeDrapeau(u, kSeparateurMot);
}

// First match of motif in texte at or after debut under the tolerances, with the number of
// units of texte it covers (the motif's length, except where a ligature stands for two
// letters). Walks the units in place; allocates only for a tolerant motif over 64 units.
bool TrouveTolerant(QString const& texte, QString const& motif, unsigned debut, unsigned malgray,
                    int& position, int& etendue)
{
    int const n = texte.size();
    int const m = motif.size();
    if (debut > unsigned(n))
        return false;
    int const d = int(debut);
    QChar const* t = texte.constData();
    QChar const* p = motif.constData();

    if (malgray & UniChaine::kMalgrayLigatures)
    {
        // From each start the walk stops at the end of the text: a match may cover fewer or
        // more units than the motif has, never units past the end.
        // A walk can only start where the first units agree, or where either one is a ligature
        // whose first letter agrees with the other: skip the other starts without walking.
        char16_t const premier = m > 0 ? UniChaineTolerance::Plie(p[0].unicode(), malgray) : 0;
        char16_t const* lettres = m > 0 ? UniChaineTolerance::LettresLigature(p[0].unicode()) : nullptr;
        char16_t const premiereLettre = lettres ? UniChaineTolerance::Plie(lettres[0], malgray) : premier;
        for (int i = d; i <= n; ++i)
        {
            if (m > 0 && i < n)
            {
                char16_t const u = t[i].unicode();
                char16_t const f = UniChaineTolerance::Plie(u, malgray);
                if (f != premier && f != premiereLettre && !UniChaineTolerance::LettresLigature(u))
                    continue;
            }
            int consomme = 0;
            if (UniChaineTolerance::ParcoursLigature(t + i, n - i, p, m, malgray, false, &consomme))
            {
                position = i;
                etendue = consomme;
                return true;
            }
        }
        return false;
    }

    if (malgray & ~unsigned(UniChaine::kMalgrayCasse))
    {
        if (m > n)
            return false;
        if (m == 0)
        {
            position = d;
            etendue = 0;
            return true;
        }
        // Units are equal under the tolerances when their folds are: fold the motif once.
        QVarLengthArray<char16_t, 64> plie(m);
        for (int k = 0; k < m; ++k)
            plie[k] = UniChaineTolerance::Plie(p[k].unicode(), malgray);
        for (int i = d; i <= n - m; ++i)
        {
            if (UniChaineTolerance::Plie(t[i].unicode(), malgray) != plie[0])
                continue;
            int k = 1;
            while (k < m && UniChaineTolerance::Plie(t[i + k].unicode(), malgray) == plie[k])
                ++k;
            if (k == m)
            {
                position = i;
                etendue = m;
                return true;
            }
        }
        return false;
    }

    int const trouve = texte.indexOf(
        motif, d, (malgray & UniChaine::kMalgrayCasse) ? Qt::CaseInsensitive : Qt::CaseSensitive);
    if (trouve < 0)
        return false;
    position = trouve;
    etendue = m;
    return true;
}

// Whether the match [k, k + etendue) of mot stands as a whole word in texte.
bool EstMotEntier(QString const& texte, QString const& mot, int k, int etendue)
{
    QChar const* t = texte.constData();
    int const n = texte.size();
    bool const gauche =
        k == 0 || EstSeparateurMot(t[k - 1].unicode()) || EstSeparateurMot(mot.front().unicode());
    bool const droite = k + etendue >= n || EstSeparateurMot(t[k + etendue].unicode()) ||
                        EstSeparateurMot(mot.back().unicode());
    return gauche && droite;
}

// Whole-word search shared by both forms; mot is not empty.
bool TrouveMotEntier(QString const& texte, QString const& mot, unsigned debut, unsigned malgray,
                     int& position, int& etendue)
{
    unsigned depart = debut;
    int k = 0;
    int e = 0;
    while (TrouveTolerant(texte, mot, depart, malgray, k, e))
    {
        if (EstMotEntier(texte, mot, k, e))
        {
            position = k;
            etendue = e;
            return true;
        }
        depart = unsigned(k) + 1;
    }
    return false;
}

// An index found by Qt (-1: none) goes to the optional position as it is.
template <typename Position> bool Rapporte(int trouve, Position* position)
{
    if (position)
        *position = Position(trouve);
    return trouve >= 0;
}

} // namespace

// Search ------------------------------------------------------------------------------------------

bool UniChaine::Contient(char16_t unite, unsigned* position, unsigned debut) const
{
    return Rapporte(debut > unsigned(texte.size()) ? -1 : texte.indexOf(QChar(unite), int(debut)), position);
}

bool UniChaine::Contient(UniChaine const& motif, unsigned* position, unsigned debut) const
{
    return Rapporte(debut > unsigned(texte.size()) ? -1 : texte.indexOf(motif.texte, int(debut)), position);
}

bool UniChaine::Contient(UniChaine const& motif, unsigned* position, unsigned debut, Malgray malgray) const
{
    int k = 0;
    int etendue = 0;
    if (!TrouveTolerant(texte, motif.texte, debut, unsigned(malgray), k, etendue))
        return false;
    if (position)
        *position = unsigned(k);
    return true;
}

bool UniChaine::TrouveDernier(char16_t unite, int* position, int debut) const
{
    return Rapporte(texte.lastIndexOf(QChar(unite), debut), position);
}

bool UniChaine::TrouveDernier(UniChaine const& motif, int* position, int debut) const
{
    return Rapporte(texte.lastIndexOf(motif.texte, debut), position);
}

bool UniChaine::ContientUnCarDe(UniChaine const& ensemble, unsigned* position, unsigned debut) const
{
    QChar const* t = texte.constData();
    QChar const* e = ensemble.texte.constData();
    int const n = texte.size();
    int const ne = ensemble.texte.size();
    for (int i = VersInt(debut); i < n; ++i)
        for (int k = 0; k < ne; ++k)
            if (t[i] == e[k])
            {
                if (position)
                    *position = unsigned(i);
                return true;
            }
    return false;
}

bool UniChaine::ContientMotEntier(UniChaine const& mot, unsigned* position, unsigned debut) const
{
    int k = -1;
    int etendue = 0;
    // An empty word is no word: not found (looking for it would never move forward).
    bool const trouve =
        !mot.texte.isEmpty() && TrouveMotEntier(texte, mot.texte, debut, kMalgrayAucun, k, etendue);
    if (position)
        *position = trouve ? unsigned(k) : unsigned(-1);
    return trouve;
}

bool UniChaine::ContientMotEntier(UniChaine const& mot, unsigned* position, unsigned debut,
                                  Malgray malgray) const
{
    if (mot.texte.isEmpty())
        return true;
    int k = 0;
    int etendue = 0;
    if (!TrouveMotEntier(texte, mot.texte, debut, unsigned(malgray), k, etendue))
        return false;
    if (position)
        *position = unsigned(k);
    return true;
}

bool UniChaine::AUnSeparateurDeMot(unsigned const& index) const
{
    if (index >= unsigned(texte.size()))
        return false;
    char16_t const u = texte.constData()[index].unicode();
    return PossedeDrapeau(u, kSeparateurMot) && !PossedeDrapeau(u, kFinDeLigne);
}

bool UniChaine::AUnSeparateurDePhrase(unsigned const& index) const
{
    if (index >= unsigned(texte.size()))
        return false;
    char16_t const u = texte.constData()[index].unicode();
    return PossedeDrapeau(u, kFinDeLigne) || u == u'.' || u == u'!' || u == u'?' || u == 0x2026 ||
           u == 0x2029;
}

bool UniChaine::AUnRetourDeChariot(unsigned const& index) const
{
    if (index >= unsigned(texte.size()))
        return false;
    return PossedeDrapeau(texte.constData()[index].unicode(), kFinDeLigne);
}

bool UniChaine::ContientUnSeparateurDeMot(int* positions, unsigned maximum) const
{
    unsigned ecrits = 0;
    for (unsigned i = unsigned(texte.size()); i-- > 0;)
    {
        if (!AUnSeparateurDeMot(i))
            continue;
        if (ecrits == maximum)
            return true;
        if (positions)
            positions[ecrits] = int(i);
        ++ecrits;
    }
    return ecrits > 0;
}

bool UniChaine::PossedeCaractereAlphaNumeriqueAbsent(char& manquant) const
{
    QString const majuscules = texte.toUpper();
    static constexpr char kAttendus[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (char const* c = kAttendus; *c; ++c)
        if (!majuscules.contains(QChar(*c)))
        {
            manquant = *c;
            return true;
        }
    manquant = 'Z';
    return false;
}

// Replacements driven by a search ---------------------------------------------------------------

UniChaine& UniChaine::RemplaceMotEntier(UniChaine const& mot, UniChaine const& par)
{
    // An empty word is never found, so nothing is replaced.
    if (mot.texte.isEmpty())
        return *this;
    unsigned depart = 0;
    int k = 0;
    int etendue = 0;
    bool remplace = false;
    while (TrouveMotEntier(texte, mot.texte, depart, kMalgrayAucun, k, etendue))
    {
        texte.replace(k, etendue, par.texte);
        remplace = true;
        depart = unsigned(k + par.texte.size());
    }
    if (remplace)
        AjusteEtatAccentApresRemplacement(etatAccent, par, ContientZero(mot.texte));
    return *this;
}

UniChaine UniChaine::RemplaceMotEntier(UniChaine const& mot, UniChaine const& par) const
{
    return UniChaine(*this).RemplaceMotEntier(mot, par);
}
