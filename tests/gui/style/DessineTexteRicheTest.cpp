// The rich-text painter, drawn on a paint device that records every text item with its font, pen
// and background, so that runs, fonts, colours and positions can be checked exactly.

#include "gui/style/DessineTexteRiche.h"

#include "gui/style/ModulateurFont.h"
#include "tests/commun/ApplicationTests.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QScreen>
#include <QTextItem>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using RoutinesGeneralesQt::ModulateurFont;

// A font as the tests compare it: family, size, weight, slant and capitals.
std::string Decris(QFont const& font)
{
    // A font sized in pixels reports no point size and the reverse, so the unit is written into
    // the text: two fonts of the same visible size still differ here if one was set in points and
    // the other in pixels.
    QString taille = font.pixelSize() > 0 ? QStringLiteral("%1px").arg(font.pixelSize())
                                          : QStringLiteral("%1pt").arg(font.pointSizeF());
    return QStringLiteral("%1 %2 w%3%4%5")
        .arg(font.family(), taille, QString::number(font.weight()),
             font.italic() ? QStringLiteral(" italique") : QString(),
             font.capitalization() == QFont::SmallCaps ? QStringLiteral(" petites-capitales") : QString())
        .toStdString();
}

// One text item as the engine received it. The background colour is stored even when the mode is
// transparent, so it means something just when opaque is true.
struct Passage
{
    QString texte;
    std::string font;
    QColor stylo;
    QPointF position;
    bool opaque;
    QColor fond;
};

// Stands at the end of the painter's path: QPainter hands its text items to drawTextItem, which
// stores them, while pixmaps and paths are dropped.
class MoteurEnregistreur : public QPaintEngine
{
public:
    // Declaring all features keeps QPainter from emulating missing ones, which could turn calls
    // into other primitives before they arrive here.
    MoteurEnregistreur() : QPaintEngine(AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    // Nothing is tracked between calls, because drawTextItem reads the font, pen and background
    // from the painter at the moment of drawing.
    void updateState(QPaintEngineState const&) override {}
    void drawPixmap(QRectF const&, QPixmap const&, QRectF const&) override {}
    void drawPath(QPainterPath const&) override {}
    void drawTextItem(QPointF const& position, QTextItem const& item) override
    {
        // The painter's font: Qt draws small capitals as items of a smaller font.
        passages.push_back({item.text(), Decris(painter()->font()), painter()->pen().color(), position,
                            painter()->backgroundMode() == Qt::OpaqueMode, painter()->background().color()});
    }
    Type type() const override { return User; }

    // In drawing order, and never cleared: a new device is needed to start from an empty list.
    std::vector<Passage> passages;
};

// Fonts are matched at the screen's resolution, so the device has it too.
class AppareilEnregistreur : public QPaintDevice
{
public:
    // QPaintDevice declares this method const yet wants a modifiable engine, which is why the
    // member is mutable.
    QPaintEngine* paintEngine() const override { return &moteur; }
    std::vector<Passage> const& Passages() const { return moteur.passages; }

protected:
    int metric(PaintDeviceMetric metrique) const override
    {
        // Needs a running application, as primaryScreen() has no screen to give without one; the
        // fixture calls ApplicationDeTest() before its first test.
        const int dpi = qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchY());
        switch (metrique)
        {
        case PdmWidth:
            return 2000;
        case PdmHeight:
            return 200;
        case PdmWidthMM:
            // Inches times 25.4, kept in integers as 254 / 10. At 96 dpi the width is 508000 / 960
            // = 529 mm, truncated, so size and resolution agree with each other.
            return 2000 * 254 / (10 * dpi);
        case PdmHeightMM:
            return 200 * 254 / (10 * dpi);
        case PdmNumColors:
            return 1 << 24;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Qt expects this ratio multiplied by its fixed scale, so the scale alone stands for a
            // ratio of 1.
            return int(devicePixelRatioFScale());
        default:
            // The remaining metrics asked for are resolutions, logical and physical, horizontal
            // and vertical, and they share one value.
            return dpi;
        }
    }

private:
    mutable MoteurEnregistreur moteur;
};

QFont Base()
{
    return QFont(QStringLiteral("DejaVu Sans"), 12);
}
QFont Gras()
{
    QFont f = Base();
    f.setWeight(QFont::Bold);
    return f;
}
// Takes its font by value, so attributes can be stacked, as in Italique(Gras()), without touching
// the argument.
QFont Italique(QFont f = Base())
{
    f.setItalic(true);
    return f;
}
QFont Capitales(QFont f = Base())
{
    f.setCapitalization(QFont::SmallCaps);
    return f;
}
// The expected font of both subscripts and superscripts. It goes through the same conversion
// helper as other expected fonts, so the active modulator affects the expectation too.
QFont PlusPetite()
{
    return ModulateurFont::DonneFontPointVersPixelsAvecDiff(Base(), -2.0);
}

// Dessine paints on a fresh recording device and leaves that device in the fixture, where Largeur
// then measures texts with the metrics of the surface just painted.
class DessineTexteRicheTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { ApplicationDeTest(); }

    // Draws with the caller's own state around the call; checks that state is intact afterwards.
    std::vector<Passage> Dessine(QString const& texte, int largeur, int hauteur, bool deuxLignes,
                                 QString const& attribution = QString())
    {
        // Replacing the device empties the recorded list. The previous painter was local to its
        // own call, so none is still active on the device being destroyed.
        appareil.reset(new AppareilEnregistreur);
        QPainter peintre(appareil.get());
        // Differs from Base() in family and size, so a font left behind by the drawing would show
        // in the comparison below.
        const QFont fontAppelant(QStringLiteral("DejaVu Serif"), 9);
        // Blue is set before the save and replaced after it. If the drawing left one save too
        // many, the restore below would bring back (10, 20, 30) instead of blue; one restore too
        // many would lose the caller's later settings.
        peintre.setPen(QColor(0, 0, 255));
        peintre.save();
        peintre.setFont(fontAppelant);
        peintre.setPen(QColor(10, 20, 30));
        peintre.setBackground(QBrush(QColor(1, 2, 3)));
        peintre.setBackgroundMode(Qt::TransparentMode);
        RoutinesGeneralesQt::DessineTexteRiche(peintre, QRect(5, 7, largeur, hauteur), Base(),
                                               UniChaine(texte), UniChaine(attribution), deuxLignes);
        EXPECT_EQ(Decris(peintre.font()), Decris(fontAppelant));
        EXPECT_EQ(peintre.pen().color(), QColor(10, 20, 30));
        EXPECT_EQ(peintre.backgroundMode(), Qt::TransparentMode);
        EXPECT_EQ(peintre.background().color(), QColor(1, 2, 3));
        // The caller's own save is still the next one to restore.
        peintre.restore();
        EXPECT_EQ(peintre.pen().color(), QColor(0, 0, 255));
        return appareil->Passages();
    }

    int Hauteur(QFont const& font) const { return QFontMetrics(font, appareil.get()).height(); }
    // Measures on the device of the latest Dessine call, so a drawing has to come first.
    int Largeur(QFont const& font, QString const& texte) const
    {
        return QFontMetrics(font, appareil.get()).horizontalAdvance(texte);
    }

    std::unique_ptr<AppareilEnregistreur> appareil;
};

// One expected run. The defaults describe plain text: the pen that Dessine sets for the caller,
// and no highlight.
struct Attendu
{
    QString texte;
    QFont font;
    int decalage; // below the first baseline
    QColor stylo = QColor(10, 20, 30);
    bool surligne = false;
};

struct CasBalises
{
    const char* nom;
    QString texte;
    std::vector<Attendu> attendus;
};

// One line, wide enough: each run follows the previous one on the first baseline.
TEST_F(DessineTexteRicheTest, BalisesDonnentLesPassagesLesFontsEtLesCouleurs)
{
    const QColor rouge(255, 0, 0);
    // The lozenge that closes a pn element is drawn at 7 points whatever the size of the text
    // around it.
    const QFont puce = ModulateurFont::DonneFontPointVersPixels(7.0, Base());
    // The first baseline lies one full height of the base font below the top, not one ascent.
    const int hauteurBase = QFontMetrics(Base()).height();
    // Negative, since the smaller font is lower: heights of 16 and 19 would give -3, which lifts a
    // superscript by three pixels. A subscript goes down by a fixed 2 instead.
    const int montee = QFontMetrics(PlusPetite()).height() - hauteurBase;
    // Nesting adds up: a subscript inside a subscript loses 2 points twice and sinks by 2 + 2 = 4
    // pixels. Tags are recognised before percent sequences are decoded, so %3Cb%3E ends as the
    // visible text <b> and switches no font. A chevron that opens no tag still starts a new run,
    // which is why "a < b" gives two passages.
    const CasBalises cas[] = {
        {"gras", "Le <b>chat</b> dort", {{"Le ", Base(), 0}, {"chat", Gras(), 0}, {" dort", Base(), 0}}},
        {"italique", "<i>vite</i>", {{"vite", Italique(), 0}}},
        {"petites capitales en minuscules", "<s>Nom</s>", {{"nom", Capitales(), 0}}},
        {"m: capitales un point plus grandes",
         "<m>Mot</m>",
         {{"mot", ModulateurFont::DonneFontPointVersPixelsAvecDiff(Capitales(), 1.0), 0}}},
        {"m dans pn: italique aussi",
         "<pn><m>Mot</m></pn>",
         {{"mot", ModulateurFont::DonneFontPointVersPixelsAvecDiff(Italique(Capitales()), 1.0), 0},
          {"  \u25C6", puce, 0}}},
        {"indice", "H<sub>2</sub>O", {{"H", Base(), 0}, {"2", PlusPetite(), 2}, {"O", Base(), 0}}},
        {"exposant", "x<sup>2</sup>", {{"x", Base(), 0}, {"2", PlusPetite(), montee}}},
        {"imbrication",
         "<b>a<i>b</i>c</b>d",
         {{"a", Gras(), 0}, {"b", Italique(Gras()), 0}, {"c", Gras(), 0}, {"d", Base(), 0}}},
        {"indice dans l'indice",
         "<sub>a<sub>b</sub></sub>",
         {{"a", PlusPetite(), 2},
          {"b", ModulateurFont::DonneFontPointVersPixelsAvecDiff(PlusPetite(), -2.0), 4}}},
        {"surlignement",
         "<span class=\"surlignement\">mot</span> fin",
         {{"mot", Base(), 0, QColor(10, 20, 30), true}, {" fin", Base(), 0}}},
        {"autre span", "<span class=\"x\">mot</span>", {{"mot", Base(), 0}}},
        {"couleur",
         "<font color =\"#ff0000\">rouge</font> noir",
         {{"rouge", Base(), 0, rouge}, {" noir", Base(), 0}}},
        {"couleur, blancs consolides", "<font   color  =\"#ff0000\">r</font>", {{"r", Base(), 0, rouge}}},
        {"puce", "<pn>mot</pn>", {{"mot", Base(), 0}, {"  \u25C6", puce, 0}}},
        {"balise inconnue", "<au>x</au><b>y</b>", {{"x", Base(), 0}, {"y", Gras(), 0}}},
        {"un chevron seul est du texte", "a < b", {{"a ", Base(), 0}, {"< b", Base(), 0}}},
        {"< > est du texte", "a< >b", {{"a", Base(), 0}, {"< >", Base(), 0}, {"b", Base(), 0}}},
        {"un chevron avant la fin", "<b<i>x</i>", {{"<b", Base(), 0}, {"x", Italique(), 0}}},
        {"pourcentages decodes", "%3Cb%3E 100%25", {{"<b> 100%", Base(), 0}}},
        {"blancs consolides", "a  \t\n b", {{"a b", Base(), 0}}},
        {"200 caracteres au plus",
         QString(300, QLatin1Char('a')),
         {{QString(200, QLatin1Char('a')), Base(), 0}}},
    };
    for (const CasBalises& c : cas)
    {
        SCOPED_TRACE(c.nom);
        // At 5000 pixels no case reaches the right edge, so neither elision nor line breaking can
        // alter the runs.
        const std::vector<Passage> passages = Dessine(c.texte, 5000, 20, false);
        // Must stop the test on a mismatch, because the loop indexes both lists with the same i.
        ASSERT_EQ(passages.size(), c.attendus.size());
        // Grows by the measured width of each expected run. For "Le <b>chat</b> dort" the second
        // run starts at the width of "Le " in the base font, the third after the bold width of
        // "chat" as well.
        qreal x = 0;
        for (size_t i = 0; i < passages.size(); ++i)
        {
            SCOPED_TRACE(i);
            const Passage& p = passages[i];
            const Attendu& a = c.attendus[i];
            EXPECT_EQ(p.texte.toStdString(), a.texte.toStdString());
            EXPECT_EQ(p.font, Decris(a.font));
            EXPECT_EQ(p.stylo, a.stylo);
            EXPECT_EQ(p.opaque, a.surligne);
            // Without a highlight the background colour is not painted, so its value is left
            // unchecked.
            if (a.surligne)
            {
                EXPECT_EQ(p.fond, QColor(250, 250, 0));
            }
            // The rectangle starts at (5, 7), yet positions are expected from 0: they are recorded
            // relative to its corner.
            EXPECT_EQ(p.position, QPointF(x, hauteurBase + a.decalage));
            x += Largeur(a.font, a.texte);
        }
    }
}

const QString kPhrase = QStringLiteral("alpha beta gamma delta epsilon zeta eta theta iota kappa lambda");

// One line: the run that overflows ends with an ellipsis, and nothing after it is drawn.
TEST_F(DessineTexteRicheTest, UneLigneCoupeeParUneEllipse)
{
    // The limit for two lines is 2 * h, so a height of 2 * h - 1 is the tallest rectangle that
    // must still fall back to one line.
    const int h = QFontMetrics(Base()).height();
    for (bool deuxLignes : {false, true})
    {
        SCOPED_TRACE(deuxLignes);
        // With the two-line flag, a rectangle lower than two lines holds one.
        const std::vector<Passage> passages =
            Dessine(kPhrase + QStringLiteral(" <b>fin</b>"), 120, deuxLignes ? 2 * h - 1 : 100, deuxLignes);
        // A single passage also proves that the bold word after the cut was not drawn.
        ASSERT_EQ(passages.size(), 1u);
        EXPECT_TRUE(passages[0].texte.endsWith(QChar(0x2026))) << passages[0].texte.toStdString();
        // Without its last character, the ellipsis, the text must be an untouched beginning of the
        // phrase.
        EXPECT_TRUE(kPhrase.startsWith(passages[0].texte.chopped(1)));
        EXPECT_LE(Largeur(Base(), passages[0].texte), 120);
        EXPECT_EQ(passages[0].position, QPointF(0, h));
    }
}

// Two lines: the first ends at the last space that fits, the second starts with the next word and
// is elided to the width left of the attribution; a later overflow is elided and ends the drawing.
TEST_F(DessineTexteRicheTest, DeuxLignesCoupeesAuDernierEspace)
{
    // Three line heights leave room to spare, yet no third line may appear.
    const int h = QFontMetrics(Base()).height();
    const int largeur = 150;
    const std::vector<Passage> passages =
        Dessine(QStringLiteral("un deux trois quatre cinq <b>huit neuf dix onze douze treize</b> fin"),
                largeur, 3 * h, true);
    // First line, rest of the plain run on the second line, then the elided bold run; " fin" must
    // be missing.
    ASSERT_EQ(passages.size(), 3u);
    const QString premiere = passages[0].texte;
    const QString suite = passages[1].texte;
    EXPECT_LE(Largeur(Base(), premiere), largeur);
    EXPECT_FALSE(premiere.endsWith(QLatin1Char(' ')));
    const QString source = QStringLiteral("un deux trois quatre cinq ");
    // The break has to fall at a space of the plain run, and that space belongs to neither line.
    ASSERT_TRUE(source.startsWith(premiere + QLatin1Char(' ')));
    // The next word would not have fitted.
    const QString motSuivant = source.mid(premiere.size() + 1).section(QLatin1Char(' '), 0, 0);
    EXPECT_GT(Largeur(Base(), premiere + QLatin1Char(' ') + motSuivant), largeur);
    EXPECT_EQ(passages[0].position, QPointF(0, h));
    EXPECT_TRUE(suite.startsWith(motSuivant)) << suite.toStdString();
    EXPECT_EQ(passages[1].position, QPointF(0, 2 * h));
    EXPECT_EQ(passages[2].font, Decris(Gras()));
    EXPECT_TRUE(passages[2].texte.endsWith(QChar(0x2026))) << passages[2].texte.toStdString();
    // The bold run continues where the plain one ends, so the space after "cinq" counts in its
    // offset.
    EXPECT_EQ(passages[2].position, QPointF(Largeur(Base(), suite), 2 * h));
    EXPECT_LE(Largeur(Base(), suite) + Largeur(Gras(), passages[2].texte), largeur);
}

TEST_F(DessineTexteRicheTest, AttributionEnItaliqueALaFinDeLaDerniereLigne)
{
    const int h = QFontMetrics(Base()).height();
    // The dash and its two spaces are added by the drawing, since the caller passes just the name;
    // this double space is not merged as blanks in the text are.
    const QString attribution = QStringLiteral("\u2014  Auteur");
    const int largeurAttribution = QFontMetrics(Italique()).horizontalAdvance(attribution);
    const struct
    {
        const char* nom;
        QString texte;
        bool deuxLignes;
        // With h = 19 the three cases expect 37, 19 and 38: on a free second line the attribution
        // sits one pixel higher than beside a wrapped text.
        int ligne; // baseline of the attribution
    } cas[] = {
        {"deux lignes, le texte tient sur une: la ligne suivante", "court", true, 2 * h - 1},
        {"une ligne: la ligne du texte", "court", false, h},
        // The second line is elided short of the attribution, which ends it.
        {"deux lignes, texte coupe: la seconde ligne", kPhrase + kPhrase, true, 2 * h},
    };
    for (const auto& c : cas)
    {
        SCOPED_TRACE(c.nom);
        const int largeur = 300;
        const std::vector<Passage> passages = Dessine(c.texte, largeur, 3 * h, c.deuxLignes, "Auteur");
        // Guards back() and the comparison with the text run: at least one run of text must come
        // before the attribution.
        ASSERT_GE(passages.size(), 2u);
        const Passage& derniere = passages.back();
        EXPECT_EQ(derniere.texte, attribution);
        EXPECT_EQ(derniere.font, Decris(Italique()));
        // Right-aligned: its left edge is the rectangle's width less its own.
        EXPECT_EQ(derniere.position, QPointF(largeur - largeurAttribution, c.ligne));
        // Three passages mean two lines of text plus the attribution, the case where the second
        // line must give up room for it.
        if (passages.size() == 3)
        {
            EXPECT_LE(Largeur(Base(), passages[1].texte), largeur - largeurAttribution);
        }
    }
}

// Widths at or below zero, stray or unbalanced tags, odd characters and huge texts: the drawing
// ends and the caller's painter is as it was (checked by Dessine).
TEST_F(DessineTexteRicheTest, EntreesDifficilesSansBlocageNiEtatChange)
{
    // Each repetition opens a colour that is never closed, so 5000 of them pile up by the end of
    // the text.
    const QString longue = QStringLiteral("<b>mot</b> <font color =\"#00ff00\">vert ").repeated(5000);
    const struct
    {
        const char* nom;
        QString texte;
        int largeur;
    } cas[] = {
        {"largeur negative", kPhrase, -50},
        {"largeur nulle", kPhrase, 0},
        {"largeur minuscule", kPhrase, 1},
        {"couleurs jamais fermees", "<font color =\"#00ff00\">a<font color =\"#0000ff\">b", 500},
        {"fermetures en trop", "</font></font></b></pn></span>x", 500},
        {"font sans couleur", "<font color =>x</font>", 500},
        {"chevrons", "<<<>>> < > <> <", 500},
        {"pourcentages isoles", "% %z %G0 %", 500},
        {"vide", "", 500},
        {"enorme", longue, 500},
    };
    for (const auto& c : cas)
    {
        SCOPED_TRACE(c.nom);
        // The returned passages are ignored: these inputs are judged by the call ending and by the
        // state checks inside Dessine.
        for (bool deuxLignes : {false, true})
            Dessine(c.texte, c.largeur, 100, deuxLignes, "Auteur");
    }
    // A stray closing colour tag restores nothing: the text after it keeps the caller's pen.
    const std::vector<Passage> passages = Dessine("</font>x", 500, 100, false);
    ASSERT_EQ(passages.size(), 1u);
    EXPECT_EQ(passages[0].stylo, QColor(10, 20, 30));
}
} // namespace
