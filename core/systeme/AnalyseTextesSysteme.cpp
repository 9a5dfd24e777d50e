/*
 * Turns the text of system files into numbers, names and lists, working on text already in memory;
 * DistributionLinux alone fetches its texts, through the reader it is given. Digit scanning sits
 * in the unnamed namespace: NombreApres finds a key and hands back the offset where it ends, and
 * NombreApresPoint goes on from that offset to the minor number. No call leaves state behind for
 * another, so the order of calls is free. A missing or malformed text shows in the result, as 0,
 * -1, false or an empty value depending on the function.
 */
#include "core/systeme/AnalyseTextesSysteme.h"

#include <QRegularExpression>

#include <climits>

namespace
{
// The six blanks of isspace in the C locale, but defined for a negative char too, which isspace is
// not.
bool EstBlanc(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool EstChiffre(char c)
{
    return c >= '0' && c <= '9';
}

// Decimal number at `position` of the text, leading blanks skipped, as atoi would read it but
// never past the text and never overflowing (it saturates). No digits gives 0.
uint32_t NombreA(const QByteArray& texte, int position)
{
    if (position < 0 || position >= texte.size())
        return 0;
    int i = position;
    while (i < texte.size() && EstBlanc(texte.at(i)))
        ++i;
    uint32_t valeur = 0;
    for (; i < texte.size() && EstChiffre(texte.at(i)); ++i)
    {
        const uint32_t chiffre = uint32_t(texte.at(i) - '0');
        // Tested before multiplying, so the product cannot wrap. With 214748364 read so far, a 7
        // still fits and gives 2147483647, while an 8 saturates.
        if (valeur > (uint32_t(INT_MAX) - chiffre) / 10)
            return uint32_t(INT_MAX);
        valeur = valeur * 10 + chiffre;
    }
    return valeur;
}

// The number that follows `cle` in the text; 0 without the key.
uint32_t NombreApres(const QByteArray& texte, const QByteArray& cle, int* fin = nullptr)
{
    const int position = texte.indexOf(cle);
    if (position < 0)
    {
        if (fin)
            *fin = -1;
        return 0;
    }
    // The offset just past the key, or -1 without it; NombreApresPoint accepts that -1 and gives
    // 0, so the two calls chain without a test.
    if (fin)
        *fin = position + cle.size();
    return NombreA(texte, position + cle.size());
}

// The number after the first "." found from `depuis` on; 0 when there is none.
uint32_t NombreApresPoint(const QByteArray& texte, int depuis)
{
    if (depuis < 0)
        return 0;
    const int point = texte.indexOf('.', depuis);
    return point < 0 ? 0 : NombreA(texte, point + 1);
}

// Major in the high 16 bits: 10.04 is read as 10 and 4, which gives 655364.
uint32_t Version(uint32_t majeur, uint32_t mineur)
{
    return (majeur << 16) + mineur;
}
} // namespace

namespace RoutinesAnalyseTextesSysteme
{
int NumeroEntreeProc(const char* nomEntree)
{
    if (!nomEntree)
        return 0;
    int valeur = 0;
    for (const char* c = nomEntree; EstChiffre(*c); ++c)
    {
        const int chiffre = *c - '0';
        // Overflow gives 0 here, where NombreA saturates: an oversized name then looks like one
        // without a number, such as "self".
        if (valeur > (INT_MAX - chiffre) / 10)
            return 0;
        valeur = valeur * 10 + chiffre;
    }
    return valeur;
}

QByteArray NomDeBaseLigneDeCommande(const QByteArray& ligneDeCommande)
{
    QByteArray programme = ligneDeCommande;
    const int finLigne = programme.indexOf('\n');
    if (finLigne >= 0)
        programme.truncate(finLigne);
    const int nul = programme.indexOf('\0');
    if (nul >= 0)
        programme.truncate(nul);
    // The cut at the NUL has to come first: in "/usr/bin/vi", NUL, "/etc/hosts", the last slash of
    // the whole text belongs to the argument and the result would be "hosts".
    const int barre = programme.lastIndexOf('/');
    return barre < 0 ? programme : programme.mid(barre + 1);
}

bool LigneDeCommandeCorrespond(const QByteArray& ligneDeCommande, const QByteArray& nom)
{
    QByteArray premiereLigne = ligneDeCommande;
    const int finLigne = premiereLigne.indexOf('\n');
    if (finLigne >= 0)
        premiereLigne.truncate(finLigne);
    // An empty `nom` is contained in any text, so without this test it would match an empty
    // command line.
    if (premiereLigne.isEmpty())
        return false;
    return NomDeBaseLigneDeCommande(premiereLigne).contains(nom);
}

int64_t ValeurChampStatus(const QByteArray& texte, const QByteArray& champ)
{
    int debut = 0;
    while (debut < texte.size())
    {
        int fin = texte.indexOf('\n', debut);
        if (fin < 0)
            fin = texte.size();
        const QByteArray ligne = texte.mid(debut, fin - debut);
        debut = fin + 1;

        // Tabs and runs of blanks shrink to one space: "VmRSS:", a tab, then "1234 kB" gives three
        // words. The first must equal `champ` whole, hence the final colon.
        const QList<QByteArray> mots = ligne.simplified().split(' ');
        if (mots.isEmpty() || mots.first() != champ)
            continue;
        if (mots.size() < 2)
            return -1;
        // Kilobytes in the file; 64-bit arithmetic so that a 3 GiB process stays positive.
        int64_t kilo = 0;
        const QByteArray& valeur = mots.at(1);
        for (int i = 0; i < valeur.size() && EstChiffre(valeur.at(i)); ++i)
        {
            // Leaves room for a last digit of 9 and for the multiplication by 1024: the largest
            // value let through is 900719925474098, which becomes at most 9007199254740989
            // kilobytes and still fits in bytes.
            if (kilo > (INT64_MAX / 1024 - 9) / 10)
                return -1;
            kilo = kilo * 10 + (valeur.at(i) - '0');
        }
        return kilo * 1024;
    }
    return -1;
}

int64_t TicksThreadDepuisStat(const QByteArray& texte)
{
    // The command name (field 2) sits between parentheses and may hold blanks or ")" itself:
    // the fields are counted from the last ")".
    const int parenthese = texte.lastIndexOf(')');
    if (parenthese < 0)
        return -1;
    QByteArray suite = texte.mid(parenthese + 1);
    const int finLigne = suite.indexOf('\n');
    if (finLigne >= 0)
        suite.truncate(finLigne);
    if (!suite.startsWith(' '))
        return -1;
    // The leading space is dropped first, otherwise an empty element would take index 0 and shift
    // every field by one. Empty parts are kept, so the indexes count on single spaces.
    const QList<QByteArray> champs = suite.mid(1).split(' ');
    // champs[0] is field 3 (the state): fields 14 and 15 are champs[11] and champs[12].
    if (champs.size() < 13)
        return -1;
    int64_t total = 0;
    for (int i : {11, 12})
    {
        bool ok = false;
        const qlonglong valeur = champs.at(i).toLongLong(&ok);
        // Each count stays within a quarter of the range, so the sum of the two cannot overflow.
        if (!ok || valeur < 0 || valeur > INT64_MAX / 4)
            return -1;
        total += valeur;
    }
    return total;
}

uint32_t DistributionLinux(const LecteurFichierRelease& lis, uint32_t* version)
{
    QByteArray texte;
    // Without `version` the reader gets null: opening the file is enough to decide. The SUSE
    // branch passes the text in both cases, because it separates code 2 from 3.
    if (lis("/etc/fedora-release", version ? &texte : nullptr))
    {
        if (version)
        {
            uint32_t majeur = 0;
            // The offsets count from the start of the text: "Fedora Core release" has 19
            // characters and "Fedora release" 14, so 20 and 15 fall after the space that follows.
            if (texte.contains("Fedora Core release"))
                majeur = NombreA(texte, 20);
            else if (texte.contains("Fedora release"))
                majeur = NombreA(texte, 15);
            *version = Version(majeur, 0);
        }
        return 1;
    }
    texte.clear();
    if (lis("/etc/SuSE-release", &texte))
    {
        if (version)
        {
            int fin = -1;
            const uint32_t majeur = NombreApres(texte, "VERSION = ", &fin);
            *version = fin < 0 ? 0 : Version(majeur, NombreApresPoint(texte, fin));
        }
        return texte.contains("Linux Enterprise Desktop") ? 2 : 3;
    }
    texte.clear();
    // Debian's file is tested for presence alone; the text of the second file must also name
    // Ubuntu, otherwise the search goes on to Mandriva.
    if (lis("/etc/debian_version", nullptr) && lis("/etc/lsb-release", &texte) && texte.contains("Ubuntu"))
    {
        if (version)
        {
            int fin = -1;
            const uint32_t majeur = NombreApres(texte, "DISTRIB_RELEASE=", &fin);
            *version = Version(majeur, NombreApresPoint(texte, fin));
        }
        return 4;
    }
    texte.clear();
    if (lis("/etc/mandriva-release", version ? &texte : nullptr))
    {
        if (version)
        {
            if (texte.contains("Mandriva Linux release"))
            {
                int fin = -1;
                const uint32_t majeur = NombreApres(texte, "Mandriva Linux release ", &fin);
                *version = Version(majeur, NombreApresPoint(texte, fin));
            }
            else
                *version = 0;
        }
        return 6;
    }
    return 0;
}

QStringList ListeDepuisTexteRelease(const QByteArray& texte)
{
    // A line is read into a buffer of 1,024 bytes: at most 1,023 bytes come at a time, a longer
    // line comes back in several pieces.
    const int kMorceauMax = 1023;
    QStringList liste;
    int debut = 0;
    while (debut < texte.size())
    {
        int fin = texte.indexOf('\n', debut);
        fin = fin < 0 ? texte.size() : fin + 1;
        // The line feed counts in the length: a line of 1,023 bytes plus its line feed gives two
        // entries, the second one empty.
        if (fin - debut > kMorceauMax)
            fin = debut + kMorceauMax;
        QString ligne = QString::fromUtf8(texte.constData() + debut, fin - debut);
        debut = fin;

        const int egal = ligne.indexOf(QLatin1Char('='));
        if (egal >= 0)
        {
            const int suivant = ligne.indexOf(QLatin1Char('='), egal + 1);
            // "a=b=c" gives "b"; with a single "=", the length -1 takes the rest of the piece.
            // Quotes around a value are kept.
            ligne = ligne.mid(egal + 1, suivant < 0 ? -1 : suivant - egal - 1);
        }
        ligne.remove(QLatin1Char('\n'));
        ligne.remove(QLatin1Char('\r'));
        liste.append(ligne);
    }
    return liste;
}

QStringList EnvironnementAvecCheminEtendu(QStringList environnement, const QString& extension)
{
    for (QString& entree : environnement)
    {
        if (entree.startsWith(QLatin1String("PATH=")))
        {
            // Added as it stands, so `extension` must bring its own ":" separator. The first PATH
            // entry alone is changed, in the by-value list; without one the list comes back as it
            // was.
            entree.append(extension);
            break;
        }
    }
    return environnement;
}

QString DossierBureauDepuisUserDirs(const QString& texte, const QString& home)
{
    static const QRegularExpression kLigne(QStringLiteral("^XDG_(.*)_DIR=(.*)$"));
    QString bureau;
    bool trouve = false;
    for (QString ligne : texte.split(QLatin1Char('\n')))
    {
        // A carriage return left at the end would hide the closing quote from the test below.
        if (ligne.endsWith(QLatin1Char('\r')))
            ligne.chop(1);
        const QRegularExpressionMatch correspondance = kLigne.match(ligne);
        if (!correspondance.hasMatch())
            continue;
        QString valeur = correspondance.captured(2);
        if (valeur.size() > 2 && valeur.startsWith(QLatin1Char('"')) && valeur.endsWith(QLatin1Char('"')))
            valeur = valeur.mid(1, valeur.size() - 2);
        if (correspondance.captured(1) == QLatin1String("DESKTOP"))
        {
            // No break here: when several lines name the desktop, the last one wins.
            bureau = valeur;
            trouve = true;
        }
    }
    if (!trouve)
        return QString();
    if (bureau.startsWith(QLatin1String("$HOME")))
        bureau.replace(0, 5, home);
    // Null is kept for "no entry found", so an entry with an empty value is turned into an empty
    // text that is not null.
    if (bureau.isNull())
        bureau = QLatin1String("");
    return bureau;
}
} // namespace RoutinesAnalyseTextesSysteme
