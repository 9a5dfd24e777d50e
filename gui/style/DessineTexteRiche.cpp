/*
 * Splits a tagged text into tags and runs, and draws the runs with the painter from a running
 * position. DessineTexteRiche hands the tokens to one Peintre: a tag changes the current font, the
 * baseline shift or the painter's state, while a run is measured with that font, drawn, and its
 * width taken from what remains of the line. Opening tags stack the font and shift that closing
 * tags take back. The attribution comes last, once colour states left open are undone, so that it
 * has the caller's pen.
 */
#include "gui/style/DessineTexteRiche.h"

#include "gui/style/ModulateurFont.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStack>

namespace RoutinesGeneralesQt
{
namespace
{
// The limit holds for one run between two tags, not for the whole text.
constexpr int kLongueurMaximaleDUnTexte = 200;
const QColor kCouleurSurlignement(250, 250, 0, 255);

// Where the next token of `texte` from `debut` ends (excluded): a tag runs to its first ">", or
// stops before a "<" met first; a text run stops before the next "<".
int FinDuJeton(QString const& texte, int debut)
{
    // Needs debut inside the text, and the end returned is always past it, so the caller's loop
    // advances on each turn. In "a<b>c" the calls from 0, 1 and 4 give 1, 4 and 5.
    if (texte.at(debut) == QLatin1Char('<'))
    {
        for (int i = debut + 1; i < texte.size(); ++i)
        {
            if (texte.at(i) == QLatin1Char('>'))
                return i + 1;
            if (texte.at(i) == QLatin1Char('<'))
                return i;
        }
        return texte.size();
    }
    const int suivant = texte.indexOf(QLatin1Char('<'), debut);
    return suivant < 0 ? texte.size() : suivant;
}

class Peintre
{
public:
    Peintre(QPainter& peintre, QRect const& rectangle, QFont const& font, bool deuxLignes)
        : p(peintre), largeur(rectangle.width()), fontDonnee(font), fontCourante(font)
    {
        p.setFont(fontCourante);
        const int hauteurLigne = QFontMetrics(font, p.device()).height();
        // drawText takes a baseline, so the first line sits one full line height below the origin.
        y = hauteurLigne;
        reste = largeur;
        uneLigne = !deuxLignes || rectangle.height() < 2 * hauteurLigne;
        // The given font lies under those of the tags, so a closing tag with no opening one falls
        // back on it.
        fonts.push(font);
    }

    void Balise(QString const& balise)
    {
        if (balise.startsWith(QLatin1String("</")))
            Fermante(balise);
        else
            Ouvrante(balise);
        // Texte measures and draws with the painter's font, so it must follow fontCourante after
        // each tag, including a closing colour tag whose restore also brings back an older font.
        p.setFont(fontCourante);
    }

    // False once the text is cut: nothing but the attribution follows.
    bool Texte(UniChaine const& brut, int largeurAttribution)
    {
        QString texte = brut.DonneChaineDesechappeePourcent(UniChaine());
        texte.truncate(kLongueurMaximaleDUnTexte);
        // QFont::SmallCaps shrinks lower-case letters only; capitals would keep their full height.
        if (p.font().capitalization() == QFont::SmallCaps)
            texte = UniChaine(texte).Minusculise();
        const QFontMetrics metriques = p.fontMetrics();
        if (metriques.horizontalAdvance(texte) <= reste)
        {
            Dessine(x, texte, metriques);
            return true;
        }
        if (uneLigne)
        {
            // The ellipsis marks the cut, and false makes the caller stop, so x and reste need no
            // update here.
            p.drawText(QPoint(x, y + decalage), metriques.elidedText(texte, Qt::ElideRight, reste));
            return false;
        }
        // The first line ends at the last space that fits; a width too small for any word leaves
        // it empty (and ends the cutting, whatever the width).
        QString premiere = texte;
        // If only "un deux" fits of "un deux trois", one turn cuts at the last space and the loop
        // ends. Each turn shortens the text.
        while (!premiere.isEmpty() && metriques.horizontalAdvance(premiere) > reste)
        {
            const int espace = premiere.lastIndexOf(QLatin1Char(' '));
            premiere.truncate(espace < 0 ? 0 : espace);
        }
        // The spaces at the break are dropped, so the second line does not start with a blank.
        int debutSuite = premiere.size();
        while (debutSuite < texte.size() && texte.at(debutSuite).isSpace())
            ++debutSuite;
        p.drawText(QPoint(x, y + decalage), premiere);
        y += metriques.height();
        // The second line keeps room for the attribution at its right end: with a width of 300 and
        // an attribution of 80, the rest of the text gets 220.
        reste = largeur - largeurAttribution;
        const QString suite = metriques.elidedText(texte.mid(debutSuite), Qt::ElideRight, reste);
        Dessine(0, suite, metriques);
        // Any later overflow elides and ends the drawing.
        uneLigne = true;
        return true;
    }

    // uneLigne is still false here only when two lines were allowed and no run was broken. After a
    // break it is true and y is already on the second line, so y must not move again.
    void Attribution(UniChaine const& attribution)
    {
        if (attribution.EstVide())
            return;
        // Two lines, the text on the first: the attribution goes on the second.
        if (!uneLigne)
            y += p.fontMetrics().height() - 1;
        // Built from the given font rather than the current one, so font tags left open do not
        // affect the attribution.
        QFont italique(fontDonnee);
        italique.setItalic(true);
        p.setFont(italique);
        const QFontMetrics metriques = p.fontMetrics();
        const QString texte = metriques.elidedText(attribution, Qt::ElideRight, largeur);
        p.drawText(QPoint(largeur - metriques.horizontalAdvance(texte), y), texte);
    }

    // Colour tags left open keep a saved state: it goes before the caller's own.
    void Termine()
    {
        for (; sauvegardesCouleur > 0; --sauvegardesCouleur)
            p.restore();
    }

    // The font is a copy, so the italic, needed to measure what Attribution draws, stays local.
    static int LargeurAttribution(QFont font, UniChaine const& attribution)
    {
        font.setItalic(true);
        return attribution.EstVide() ? 0 : QFontMetrics(font).horizontalAdvance(attribution);
    }

private:
    // Along a line the sum of x and reste stays the same, so reste is the width still free after
    // x.
    void Dessine(int position, QString const& texte, QFontMetrics const& metriques)
    {
        p.drawText(QPoint(position, y + decalage), texte);
        const int avance = metriques.horizontalAdvance(texte);
        x = position + avance;
        reste -= avance;
    }

    void Ouvrante(QString const& balise)
    {
        // Pushed for every opening tag, even one that changes nothing, because Fermante pops an
        // entry whatever the tag's name.
        decalages.push(decalage);
        fonts.push(fontCourante);
        if (balise == QLatin1String("<s>"))
            fontCourante.setCapitalization(QFont::SmallCaps);
        else if (balise == QLatin1String("<m>"))
        {
            fontCourante.setCapitalization(QFont::SmallCaps);
            if (puce)
                fontCourante.setItalic(true);
            fontCourante = ModulateurFont::DonneFontPointVersPixelsAvecDiff(fontCourante, 1.0);
        }
        else if (balise == QLatin1String("<b>"))
            fontCourante.setWeight(QFont::Bold);
        else if (balise == QLatin1String("<i>"))
            fontCourante.setItalic(true);
        else if (balise == QLatin1String("<sub>"))
        {
            fontCourante = ModulateurFont::DonneFontPointVersPixelsAvecDiff(fontCourante, -2.0);
            // The shift adds up, so a subscript inside another is lowered by 4; the closing tag
            // brings back the stacked value.
            decalage += 2;
        }
        else if (balise == QLatin1String("<sup>"))
        {
            // The smaller font is less high, so the difference is negative and raises the text:
            // heights of 16 and then 13 give -3. It replaces the current shift instead of adding
            // to it.
            const int avant = QFontMetrics(fontCourante, p.device()).height();
            fontCourante = ModulateurFont::DonneFontPointVersPixelsAvecDiff(fontCourante, -2.0);
            decalage = QFontMetrics(fontCourante, p.device()).height() - avant;
        }
        else if (balise.startsWith(QLatin1String("<span class=\"surlignement\"")))
        {
            p.setBackground(QBrush(kCouleurSurlignement));
            // drawText fills the background behind the glyphs only in opaque mode.
            p.setBackgroundMode(Qt::OpaqueMode);
        }
        else if (balise.startsWith(QLatin1String("<span")))
        {
        }
        else if (balise.startsWith(QLatin1String("<pn>")))
            puce = true;
        else if (balise.startsWith(QLatin1String("<font color =")))
        {
            // The saved state holds the former pen; the count lets Fermante and Termine restore
            // exactly as many states as were saved here.
            p.save();
            ++sauvegardesCouleur;
            QColor couleur;
            // In <font color ="#ff0000"> the quote is at index 13, so the 7 characters from 14 are
            // "#ff0000".
            couleur.setNamedColor(balise.mid(14, 7));
            p.setPen(QPen(couleur));
        }
    }

    void Fermante(QString const& balise)
    {
        if (!fonts.isEmpty())
            fontCourante = fonts.pop();
        if (!decalages.isEmpty())
            decalage = decalages.pop();
        if (balise.startsWith(QLatin1String("</font>")))
        {
            // A closing tag with no colour open restores nothing: the caller's state stays.
            if (sauvegardesCouleur > 0)
            {
                p.restore();
                --sauvegardesCouleur;
            }
        }
        else if (balise.startsWith(QLatin1String("</span")))
            p.setBackgroundMode(Qt::TransparentMode);
        else if (balise == QLatin1String("</pn>"))
        {
            // The diamond is drawn at the current position in a 7-point font, then x and reste
            // move by its width so that the next run starts after it.
            const QFont petite = ModulateurFont::DonneFontPointVersPixels(7.0, fontCourante);
            const QString puceTexte = QStringLiteral("  \u25C6");
            p.save();
            p.setFont(petite);
            p.drawText(QPoint(x, y + decalage), puceTexte);
            const int avance = p.fontMetrics().horizontalAdvance(puceTexte);
            p.restore();
            x += avance;
            reste -= avance;
            puce = false;
        }
    }

    QPainter& p;
    const int largeur;
    const QFont fontDonnee;
    QFont fontCourante;
    QStack<QFont> fonts;
    QStack<int> decalages;
    int decalage = 0;
    int x = 0;
    int y = 0;
    int reste = 0;
    bool uneLigne = true;
    bool puce = false;
    int sauvegardesCouleur = 0;
};
} // namespace

void DessineTexteRiche(QPainter& peintre, QRect const& rectangle, QFont font, UniChaine texte,
                       UniChaine attribution, bool deuxLignes)
{
    peintre.save();
    texte.ConsolideBlancs();
    if (!attribution.EstVide())
        attribution.AjouteDebut(UniChaine(QStringLiteral("\u2014  ")));
    // Measured after the dash is added, since the dash is drawn too and takes its share of the
    // second line.
    const int largeurAttribution = Peintre::LargeurAttribution(font, attribution);
    Peintre dessin(peintre, rectangle, font, deuxLignes);
    const QString source = texte;
    for (int debut = 0; debut < source.size();)
    {
        const int fin = FinDuJeton(source, debut);
        const UniChaine jeton = UniChaine(source.mid(debut, fin - debut)).ConsolideBlancs();
        // The advance uses the end found in the source, because consolidating blanks can make the
        // token shorter than the part it came from.
        debut = fin;
        const QString brut = jeton;
        // In "a < b <i>" the token "< b " stops before the next "<" and has no ">" at its end, so
        // it is drawn as text.
        const bool estBalise = brut.startsWith(QLatin1Char('<')) && brut.endsWith(QLatin1Char('>')) &&
                               !brut.contains(QLatin1String("< >"));
        if (estBalise)
            dessin.Balise(brut);
        else if (!dessin.Texte(jeton, largeurAttribution))
            break;
    }
    dessin.Termine();
    dessin.Attribution(attribution);
    peintre.restore();
}

} // namespace RoutinesGeneralesQt
