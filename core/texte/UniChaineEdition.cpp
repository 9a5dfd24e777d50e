// Editing, escaping, tokens and percent-encoding of UniChaine.

#include "core/texte/UniChaine.h"
#include "core/texte/UniChaineEdition_p.h"

#include "core/unicode/TablesUnicode.h"

#include <QByteArray>
#include <QStringList>
#include <QUrl>

#include <algorithm>

namespace
{

// Edits a text, escapes and unescapes it with backslashes, joins and splits it, and
// percent-encodes it. Many operations come as a pair of overloads: the non-const one changes the
// object and returns it, the const one applies the same change to a copy, so the constness of the
// object decides whether it is altered. Beside the text they share etatAccent, where 0 records
// that no marks were found, and many edits reset or adjust it along with the text. Joindre and
// Jetonise use the backslash methods to carry separators inside tokens.
inline QChar const kBarreInverse(u'\\');

} // namespace

// Emptying and cutting ----------------------------------------------------------------------------

UniChaine& UniChaine::Vide()
{
    texte.clear();
    etatAccent = 255;
    return *this;
}

UniChaine UniChaine::Vide() const
{
    // On a const object nothing is emptied; the caller gets a fresh empty text instead.
    return UniChaine();
}

UniChaine UniChaine::SousChaine(int position, int longueur) const
{
    int const n = texte.size();
    // A negative position moves to 0 without shortening longueur: on abcdef, position -2 with
    // longueur 3 gives abc.
    if (position < 0)
        position = 0;
    UniChaine resultat;
    if (position < n && longueur != 0)
    {
        // A negative longueur means up to the end, so position 2 with -1 on abcdef gives cdef.
        // Comparing with n - position avoids the overflow that position + longueur could cause.
        if (longueur < 0 || longueur > n - position)
            longueur = n - position;
        resultat.texte = texte.mid(position, longueur);
    }
    // A part of a text without marks has none either; but the text's own look stopped at its
    // first zero unit, so a part that begins further on is looked at for itself.
    if (etatAccent == 0)
    {
        if (position == 0)
            resultat.etatAccent = 0;
        else
            resultat.ContientUnCaractereAccentuayNonBaseUniCode();
    }
    return resultat;
}

UniChaine& UniChaine::EnleveFin(unsigned n)
{
    // Qt's chop empties the text when the count reaches or passes its length, so no range test is
    // needed here.
    texte.chop(VersInt(n));
    etatAccent = 255;
    return *this;
}

UniChaine UniChaine::EnleveFin(unsigned n) const
{
    // The temporary copy is not const, so this picks the modifying overload; calling EnleveFin
    // directly on this const object would recurse without end. The other const twins built this
    // way rely on the same rule.
    return UniChaine(*this).EnleveFin(n);
}

UniChaine& UniChaine::EnleveDebut(unsigned n)
{
    texte.remove(0, VersInt(n));
    etatAccent = 255;
    return *this;
}

UniChaine UniChaine::EnleveDebut(unsigned n) const
{
    return UniChaine(*this).EnleveDebut(n);
}

UniChaine& UniChaine::EnleveIntervalle(unsigned position, unsigned n)
{
    // The range test is made in unsigned, before the cast: a position too large for an int would
    // become negative, and Qt counts negative positions from the end. A position at or past the
    // end removes nothing.
    if (position < unsigned(texte.size()))
        texte.remove(int(position), std::min(VersInt(n), texte.size() - int(position)));
    etatAccent = 255;
    return *this;
}

UniChaine UniChaine::EnleveIntervalle(unsigned position, unsigned n) const
{
    return UniChaine(*this).EnleveIntervalle(position, n);
}

UniChaine& UniChaine::CoupeAuPremierRC()
{
    QChar const* t = texte.constData();
    int const n = texte.size();
    for (int i = 0; i < n; ++i)
        if (PossedeDrapeau(t[i].unicode(), kFinDeLigne))
        {
            // The break itself goes too: with one at index 2, only units 0 and 1 remain. The loop
            // must stop here, since t was taken before the text changed.
            texte.truncate(i);
            etatAccent = 255;
            break;
        }
    return *this;
}

UniChaine UniChaine::CoupeAuPremierRC() const
{
    return UniChaine(*this).CoupeAuPremierRC();
}

UniChaine& UniChaine::CoupeAuDernierRC()
{
    // Without a line break the text stays whole.
    QChar const* t = texte.constData();
    // Scans from the end, so the first hit is the last break. Everything up to and including it is
    // removed, which leaves an empty text when the break is the final unit.
    for (int i = texte.size(); i-- > 0;)
        if (PossedeDrapeau(t[i].unicode(), kFinDeLigne))
        {
            texte.remove(0, i + 1);
            etatAccent = 255;
            break;
        }
    return *this;
}

UniChaine UniChaine::CoupeAuDernierRC() const
{
    return UniChaine(*this).CoupeAuDernierRC();
}

// Replacing ---------------------------------------------------------------------------------------

UniChaine& UniChaine::Remplace(char16_t ancienne, char16_t nouvelle)
{
    texte.replace(QChar(ancienne), QChar(nouvelle));
    // The new character may carry a mark, so an earlier 0 must not survive: SousChaine would hand
    // it on to a part taken from the start.
    etatAccent = 255;
    return *this;
}

UniChaine UniChaine::Remplace(char16_t ancienne, char16_t nouvelle) const
{
    return UniChaine(*this).Remplace(ancienne, nouvelle);
}

UniChaine& UniChaine::Remplace(UniChaine const& ancien, UniChaine const& nouveau)
{
    // The state is adjusted only if something was replaced. Whether ancien holds a zero unit
    // matters because the look for marks stops at the first zero; removing it can expose units
    // that were not looked at.
    if (RemplaceTout(texte, ancien.texte, nouveau.texte))
        AjusteEtatAccentApresRemplacement(etatAccent, nouveau, ContientZero(ancien.texte));
    return *this;
}

UniChaine UniChaine::Remplace(UniChaine const& ancien, UniChaine const& nouveau) const
{
    return UniChaine(*this).Remplace(ancien, nouveau);
}

UniChaine& UniChaine::Remplace(int position, int longueur, UniChaine const& nouveau)
{
    // A position equal to the size is accepted and appends; one outside the text leaves everything
    // as it was.
    if (position < 0 || position > texte.size())
        return *this;
    // Here a negative longueur becomes 0 and makes a pure insertion, unlike in SousChaine. An
    // excessive one is cut to what is left: on abcdef, position 4 with longueur 10 replaces just
    // ef.
    longueur = std::clamp(longueur, 0, texte.size() - position);
    // Read before the replacement, while the stretch about to go is still in the text.
    bool const zeroEnleve = texte.midRef(position, longueur).contains(QChar(0));
    texte.replace(position, longueur, nouveau.texte);
    AjusteEtatAccentApresRemplacement(etatAccent, nouveau, zeroEnleve);
    return *this;
}

UniChaine UniChaine::Remplace(int position, int longueur, UniChaine const& nouveau) const
{
    return UniChaine(*this).Remplace(position, longueur, nouveau);
}

// White space and markup --------------------------------------------------------------------------

UniChaine& UniChaine::NettoieBlancs()
{
    texte = texte.trimmed();
    return *this;
}

UniChaine UniChaine::NettoieBlancs() const
{
    return UniChaine(*this).NettoieBlancs();
}

UniChaine& UniChaine::ConsolideBlancs()
{
    // front() and back() below need at least one unit.
    if (texte.isEmpty())
        return *this;
    // The outer blanks may carry meaning (indentation, a separator): one of each end survives.
    QChar const premier = texte.front();
    QChar const dernier = texte.back();
    // simplified() drops the outer blanks and turns each inner run into one space, which is why
    // both ends were read beforehand. A tab, a space, a, two spaces, b and a space become a tab,
    // a, one space, b and a space.
    QString resultat = texte.simplified();
    if (premier.isSpace())
        resultat.prepend(premier);
    if (dernier.isSpace())
        resultat.append(dernier);
    texte = resultat;
    return *this;
}

UniChaine UniChaine::ConsolideBlancs() const
{
    return UniChaine(*this).ConsolideBlancs();
}

UniChaine& UniChaine::NettoieHTML()
{
    int const ouvrant = texte.indexOf(QChar(u'<'));
    if (ouvrant < 0)
        return *this;
    QString resultat;
    resultat.reserve(texte.size());
    QChar const* t = texte.constData();
    int const n = texte.size();
    bool enleve = false;
    resultat.append(t, ouvrant);
    for (int i = ouvrant; i < n;)
    {
        if (t[i] != u'<')
        {
            resultat.append(t[i++]);
            continue;
        }
        // Whatever stands between < and the next > is dropped, without a check that it is a real
        // tag: a<b>c gives ac.
        int const fermant = texte.indexOf(QChar(u'>'), i + 1);
        if (fermant < 0)
        {
            // A < that is never closed is ordinary text, so the rest is kept as it stands.
            resultat.append(t + i, n - i);
            break;
        }
        enleve = true;
        i = fermant + 1;
    }
    if (!enleve)
        return *this;
    // Must run before the assignment below, because ContientZero has to see the text as it was
    // before the removal.
    AjusteEtatAccentApresSuppression(etatAccent, ContientZero(texte));
    texte = resultat;
    return *this;
}

UniChaine UniChaine::NettoieHTML() const
{
    return UniChaine(*this).NettoieHTML();
}

// Character transform -----------------------------------------------------------------------------

UniChaine& UniChaine::CrypterRot13()
{
    // The non-const data() detaches the string from any copy that shares its buffer, so writing
    // through t changes this object alone.
    QChar* t = texte.data();
    int const n = texte.size();
    for (int i = 0; i < n; ++i)
    {
        char16_t const u = t[i].unicode();
        // Letters turn by 13 of 26 and digits by 5 of 10, so a second call restores the text. Az9
        // becomes Nm4: z is 25, and (25 + 13) % 26 = 12 is m. Other units stay as they are.
        if (u >= u'a' && u <= u'z')
            t[i] = QChar(char16_t(u'a' + (u - u'a' + 13) % 26));
        else if (u >= u'A' && u <= u'Z')
            t[i] = QChar(char16_t(u'A' + (u - u'A' + 13) % 26));
        else if (u >= u'0' && u <= u'9')
            t[i] = QChar(char16_t(u'0' + (u - u'0' + 5) % 10));
    }
    etatAccent = 255;
    return *this;
}

UniChaine UniChaine::CrypterRot13() const
{
    return UniChaine(*this).CrypterRot13();
}

// Backslash escaping ------------------------------------------------------------------------------

UniChaine UniChaine::ListeCaracteresTraitementBackslashAvecCaracteresSupplementaires(UniChaine const& extra)
{
    // The backslash first, so that existing backslashes are doubled before the others are escaped.
    QString liste(kBarreInverse);
    for (QChar c : extra.texte)
        if (c != kBarreInverse)
            liste.append(c);
    return UniChaine(liste);
}

UniChaine& UniChaine::EncodeBackslash(UniChaine const& extra)
{
    QString const liste = ListeCaracteresTraitementBackslashAvecCaracteresSupplementaires(extra).texte;
    for (QChar u : liste)
    {
        QString const echappe = QString(kBarreInverse) + u;
        // One pass per listed character. With ; as extra, a;b\c becomes a;b\\c and then a\;b\\c;
        // in the opposite order, the backslash just added before ; would itself be doubled.
        if (RemplaceTout(texte, QString(u), echappe))
            AjusteEtatAccentApresRemplacement(etatAccent, UniChaine(echappe));
    }
    return *this;
}

UniChaine UniChaine::EncodeBackslash(UniChaine const& extra) const
{
    return UniChaine(*this).EncodeBackslash(extra);
}

UniChaine& UniChaine::DecodeBackslash(UniChaine const& extra)
{
    if (!texte.contains(kBarreInverse))
        return *this;
    QString const liste = ListeCaracteresTraitementBackslashAvecCaracteresSupplementaires(extra).texte;
    for (QChar u : liste)
    {
        QString const echappe = QString(kBarreInverse) + u;
        if (RemplaceTout(texte, echappe, QString(u)))
            AjusteEtatAccentApresRemplacement(etatAccent, UniChaine(QString(u)));
    }
    return *this;
}

UniChaine UniChaine::DecodeBackslash(UniChaine const& extra) const
{
    return UniChaine(*this).DecodeBackslash(extra);
}

// Tokens ------------------------------------------------------------------------------------------

UniChaine UniChaine::Joindre(std::vector<UniChaine> const& parties, bool echappe) const
{
    // Escaping applies only when the separator is a single unit; with a longer or empty one the
    // parts are joined raw, even if echappe is true.
    bool const encode = echappe && texte.size() == 1;
    QString resultat;
    for (std::size_t i = 0; i < parties.size(); ++i)
    {
        if (i > 0)
            resultat.append(texte);
        // The parts are const, so this escapes a copy and leaves the caller's vector alone.
        // Joining a;b and c with ; gives a\;b;c, which Jetonise with echappements splits back into
        // the same two.
        if (encode)
            resultat.append(parties[i].EncodeBackslash(*this).texte);
        else
            resultat.append(parties[i].texte);
    }
    return UniChaine(resultat);
}

namespace
{

QStringList Decoupe(QString const& texte, char16_t separateur, bool garderVides)
{
    // Splitting a,,b at the comma gives three pieces when empty ones are kept and two otherwise.
    // An empty text gives one empty piece or none.
    return texte.split(QChar(separateur), garderVides ? Qt::KeepEmptyParts : Qt::SkipEmptyParts,
                       Qt::CaseSensitive);
}

} // namespace

std::vector<UniChaine> UniChaine::Jetonise(char16_t separateur, bool garderVides, bool echappements) const
{
    QStringList morceaux = Decoupe(texte, separateur, garderVides);
    std::vector<UniChaine> jetons;
    jetons.reserve(std::size_t(morceaux.size()));
    if (!echappements)
    {
        for (QString const& m : morceaux)
            jetons.emplace_back(m);
        return jetons;
    }
    UniChaine const extra{QString(QChar(separateur))};
    for (int i = 0; i < morceaux.size(); ++i)
    {
        QString courant = morceaux[i];
        // A separator behind an odd run of backslashes was escaped: glue the next token back.
        while (i + 1 < morceaux.size())
        {
            int barres = 0;
            for (int k = courant.size(); k-- > 0 && courant[k] == kBarreInverse;)
                ++barres;
            if (barres % 2 == 0)
                break;
            courant.append(QChar(separateur));
            courant.append(morceaux[i + 1]);
            // The glued piece leaves the list, so the outer loop does not produce it again and the
            // next turn tests the new end of courant.
            morceaux.removeAt(i + 1);
        }
        UniChaine jeton(courant);
        // Decoding waits until the gluing is done, because the test above counts the backslashes
        // still in the text.
        jeton.DecodeBackslash(extra);
        jetons.push_back(jeton);
    }
    return jetons;
}

std::list<UniChaine> UniChaine::JetoniseEnListe(char16_t separateur, bool garderVides) const
{
    std::list<UniChaine> jetons;
    for (QString const& m : Decoupe(texte, separateur, garderVides))
        jetons.emplace_back(m);
    return jetons;
}

// Percent-encoding --------------------------------------------------------------------------------

UniChaine UniChaine::DonneChaineEchappayPourcent(UniChaine const& garder, UniChaine const& toujours,
                                                 UniChaine::Codage codage) const
{
    QByteArray octets;
    if (codage == kCodageWinLatin1)
    {
        // Lent by a copy, so that a buffer this object lent earlier stays good.
        UniChaine const copie(*this);
        // The bytes are copied into octets because copie, which owns the lent buffer, is destroyed
        // at the end of this block.
        octets = QByteArray(copie.PreteCString(kCodageWinLatin1));
    }
    else
        octets = texte.toUtf8();
    // Colon and slash are kept along with garder, so the structure of a path or address stays
    // readable: in UTF-8, /a é becomes /a%20%C3%A9.
    QByteArray const exclus = garder.texte.toLatin1() + ":/";
    QByteArray const inclus = toujours.texte.toLatin1();
    QByteArray encode = octets.toPercentEncoding(exclus, inclus, '%');
    int const zero = encode.indexOf('\0');
    if (zero >= 0)
        encode.truncate(zero);
    return UniChaine(QString::fromLatin1(encode));
}

UniChaine UniChaine::DonneChaineDesechappeePourcent(UniChaine const&) const
{
    // Units that are not escapes are taken as their UTF-8 bytes, so literal accented text
    // survives next to escaped text.
    return UniChaine(QUrl::fromPercentEncoding(texte.toUtf8()));
}
