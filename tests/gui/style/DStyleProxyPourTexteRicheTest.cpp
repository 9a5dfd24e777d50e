// The rich-text style: its context and rule choice, item and menu texts rendered through the
// hidden label with the requested colour, and the base style's drawing wherever no rule applies or
// the markup cannot be read.

#include "gui/style/DStyleProxyPourTexteRiche.h"

#include "tests/commun/ApplicationTests.h"
#include "tests/gui/style/InterpreteurChaineSemantiqueRegles.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QStyleOptionMenuItem>

#include <gtest/gtest.h>

namespace
{
using Interpreteur = InterpreteurChaineSemantiqueT<UniChaine>;

// Builds a table with a single rule: the tag `balise` is replaced by the given opening and closing
// markup.
Interpreteur::TableRegles Table(const char* balise, QString ouvrante, QString fermante)
{
    return {{UniChaine(balise), RegleRemplaceBalises(ouvrante, fermante)}};
}

// The hidden labels that hold `texte`.
QList<QLabel*> LabelsDeRendu(QString const& texte)
{
    // The search goes through all widgets of the application because the labels are never shown
    // and the test holds no pointer to them. The text compared is the one after the rules were
    // applied, such as "<b>x</b>" for "<t>x</t>".
    QList<QLabel*> labels;
    for (QWidget* widget : QApplication::allWidgets())
    {
        QLabel* label = qobject_cast<QLabel*>(widget);
        if (label && label->objectName() == QLatin1String("lblPourRendu") && label->text() == texte)
            labels.append(label);
    }
    return labels;
}

// The size matches the 300 by 40 rectangles the tests draw in, and the opaque white gives every
// rendering the same start, so that two images can be compared whole.
QImage Blanche()
{
    QImage image(300, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    return image;
}

// Pixels close to the colour, right of `gauche`.
int Pixels(QImage const& image, QColor const& couleur, int gauche = 0)
{
    int nombre = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = gauche; x < image.width(); ++x)
        {
            // Each channel may differ by up to 59, which takes in slightly blended glyph edges:
            // for pure red, (255, 50, 50) counts but (255, 128, 128) does not, and neither does
            // the white background.
            const QColor pixel = image.pixelColor(x, y);
            if (qAbs(pixel.red() - couleur.red()) < 60 && qAbs(pixel.green() - couleur.green()) < 60 &&
                qAbs(pixel.blue() - couleur.blue()) < 60)
                ++nombre;
        }
    return nombre;
}

class DStyleProxyPourTexteRicheTest : public testing::Test
{
protected:
    // Widgets and styles need the application object, so it is set up once before the first test
    // of the suite.
    static void SetUpTestSuite() { ApplicationDeTest(); }

    // Gives the two contexts different markup for the same tag, bold for normal and italic for
    // selected, so the text found in a label tells which table was used. Each call destroys the
    // previous proxy: a pointer kept from an earlier call is no longer valid.
    DStyleProxyPourTexteRiche* Proxy(bool toujoursRiche = false)
    {
        QMap<eContextePourStyle, Interpreteur::TableRegles> regles;
        regles[kContexteNormal] = Table("t", "<b>", "</b>");
        regles[kContexteSelection] = Table("t", "<i>", "</i>");
        proxy.reset(new DStyleProxyPourTexteRiche(regles, toujoursRiche));
        return proxy.get();
    }

    // Draws one item text on a fresh image. Passing the proxy and then its base style with the
    // same arguments gives two images that differ only by what the proxy does.
    QImage TexteItem(QStyle const* style, QString const& texte, QPalette const& palette)
    {
        QImage image = Blanche();
        QPainter peintre(&image);
        style->drawItemText(&peintre, QRect(0, 0, 300, 40), Qt::AlignLeft | Qt::AlignVCenter, palette, true,
                            texte, QPalette::ButtonText);
        return image;
    }

    std::unique_ptr<DStyleProxyPourTexteRiche> proxy;
};

TEST_F(DStyleProxyPourTexteRicheTest, ContexteEtReglesParContexte)
{
    // A null option counts as the normal context, like an option without the selected state.
    EXPECT_EQ(DStyleProxyPourTexteRiche::DonneContexte(nullptr), kContexteNormal);
    QStyleOption option;
    EXPECT_EQ(DStyleProxyPourTexteRiche::DonneContexte(&option), kContexteNormal);
    option.state |= QStyle::State_Selected;
    EXPECT_EQ(DStyleProxyPourTexteRiche::DonneContexte(&option), kContexteSelection);

    QMap<eContextePourStyle, Interpreteur::TableRegles> regles;
    regles[kContexteNormal] = Table("n", "", "");
    DStyleProxyPourTexteRiche normalSeul(regles);
    // The selected context falls back on the normal rules when it has none of its own.
    EXPECT_EQ(normalSeul.DonneInterpreteurPourContexte(kContexteSelection).count(UniChaine("n")), 1u);
    DStyleProxyPourTexteRiche sansRegles({{kContexteSelection, Table("s", "", "")}});
    // The fallback does not work the other way: rules given for the selection alone leave the
    // normal context empty.
    EXPECT_TRUE(sansRegles.DonneInterpreteurPourContexte(kContexteNormal).empty());
    EXPECT_EQ(sansRegles.DonneInterpreteurPourContexte(kContexteSelection).count(UniChaine("s")), 1u);
    EXPECT_STREQ(sansRegles.metaObject()->className(), "DStyleProxyPourTexteRiche");
    EXPECT_TRUE(sansRegles.inherits("QProxyStyle"));
}

// An item text with a tag a rule names is rendered by the hidden label in the requested role's
// colour; without one, or with malformed markup, the base style draws it as it would.
TEST_F(DStyleProxyPourTexteRicheTest, TexteDItemParLeLabelCache)
{
    const DStyleProxyPourTexteRiche* style = Proxy();
    QPalette palette;
    palette.setColor(QPalette::ButtonText, QColor(255, 0, 0));
    const QImage riche = TexteItem(style, "<t>Rouge</t>", palette);
    const QList<QLabel*> labels = LabelsDeRendu("<b>Rouge</b>");
    ASSERT_EQ(labels.size(), 1);
    // The text was asked for in the ButtonText role, yet the label must carry that colour in both
    // of its own text roles, whatever role was requested.
    EXPECT_EQ(labels[0]->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(labels[0]->palette().color(QPalette::Text), QColor(255, 0, 0));
    // A transparent window colour keeps the label from covering what is already painted under the
    // text.
    EXPECT_EQ(labels[0]->palette().color(QPalette::Window).alpha(), 0);
    EXPECT_EQ(labels[0]->textFormat(), Qt::RichText);
    EXPECT_FALSE(labels[0]->isVisible());
    EXPECT_GT(Pixels(riche, QColor(255, 0, 0)), 10);
    // The base style does not know the tag "t", so its image must differ from the rich one.
    EXPECT_NE(riche, TexteItem(style->baseStyle(), "<t>Rouge</t>", palette));

    // In order: no tag, a tag without a rule, a tag left open, an empty tag name, and a closing
    // tag that does not match. The palette stays red, so a colour lost on the way to the base
    // style would show in the comparison.
    for (const char* texte : {"sans balise", "<q>autre</q>", "<t>jamais fermee", "<t><>x</t>", "<t>x</q>"})
    {
        SCOPED_TRACE(texte);
        EXPECT_EQ(TexteItem(style, texte, palette), TexteItem(style->baseStyle(), texte, palette));
    }
}

TEST_F(DStyleProxyPourTexteRicheTest, DessinerTexteRicheSelonLesRegles)
{
    QImage image = Blanche();
    QPainter peintre(&image);
    const QRect rectangle(0, 0, 300, 40);
    // The return value tells whether the text was drawn. On false nothing has been rendered, and
    // the caller is left to use the base style.
    EXPECT_FALSE(Proxy()->DessinerTexteRiche(&peintre, "sans balise", rectangle, true, QPalette(), 0, 0,
                                             kContexteNormal, 0));
    EXPECT_TRUE(Proxy()->DessinerTexteRiche(&peintre, "<t>x</t>", rectangle, true, QPalette(), 0, 0,
                                            kContexteSelection, 0));
    // Italic markup shows that the context passed as argument chose the table, with no style
    // option involved.
    EXPECT_EQ(LabelsDeRendu("<i>x</i>").size(), 1);
    // Always rich: a text without tags goes through the rules too; malformed markup still does not.
    EXPECT_TRUE(Proxy(true)->DessinerTexteRiche(&peintre, "sans balise", rectangle, true, QPalette(), 0, 0,
                                                kContexteNormal, 0));
    EXPECT_FALSE(Proxy(true)->DessinerTexteRiche(&peintre, "<t>x", rectangle, true, QPalette(), 0, 0,
                                                 kContexteNormal, 0));
    // A null painter is refused even though the text has a rule and is well formed.
    EXPECT_FALSE(Proxy()->DessinerTexteRiche(nullptr, "<t>x</t>", rectangle, true, QPalette(), 0, 0,
                                             kContexteNormal, 0));
}

// The highlighted text is green, a colour used for no other role set here, so green pixels can be
// traced to the text of a selected item. The icon width of 0 keeps an icon column from adding to
// the layout.
QStyleOptionMenuItem OptionMenu(QString const& texte, bool selectionne)
{
    QStyleOptionMenuItem option;
    option.menuItemType = QStyleOptionMenuItem::Normal;
    option.text = texte;
    option.rect = QRect(0, 0, 300, 40);
    option.state = QStyle::State_Enabled;
    if (selectionne)
        option.state |= QStyle::State_Selected;
    option.palette.setColor(QPalette::HighlightedText, QColor(0, 200, 0));
    option.palette.setColor(QPalette::Highlight, QColor(0, 0, 0));
    option.palette.setColor(QPalette::Window, QColor(255, 255, 255));
    option.maxIconWidth = 0;
    return option;
}

// The option is passed by const reference and the image starts white, so both styles can draw the
// same item from the same state.
QImage Menu(QStyle const* style, QStyleOptionMenuItem const& option)
{
    QImage image = Blanche();
    QPainter peintre(&image);
    style->drawControl(QStyle::CE_MenuItem, &option, &peintre);
    return image;
}

// A selected menu item: the base style draws it without its text, then the selection's rules
// render the text 27 pixels right, in the highlighted-text colour; its width is the label's plus 71.
TEST_F(DStyleProxyPourTexteRicheTest, ElementDeMenuRiche)
{
    const DStyleProxyPourTexteRiche* style = Proxy();
    const QStyleOptionMenuItem option = OptionMenu("<t>Ouvrir</t>", true);
    const QImage riche = Menu(style, option);
    // The copy differs from the item only by its empty text, so its image is the background on
    // which the rich text should have been drawn.
    QStyleOptionMenuItem sansTexte(option);
    sansTexte.text.clear();
    const QImage fond = Menu(style->baseStyle(), sansTexte);
    const QList<QLabel*> labels = LabelsDeRendu("<i>Ouvrir</i>");
    // Finding the italic form proves that the selected state of the option led to the selection's
    // rules.
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0]->palette().color(QPalette::WindowText), QColor(0, 200, 0));
    EXPECT_EQ(labels[0]->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_NE(riche, fond);
    EXPECT_GT(Pixels(riche, QColor(0, 200, 0), 27), 10);
    // Green left of column 27 may come only from the background. If the background has 0 green
    // pixels and the item 120, all 120 must lie at column 27 or beyond.
    EXPECT_EQ(Pixels(riche, QColor(0, 200, 0)),
              Pixels(riche, QColor(0, 200, 0), 27) + Pixels(fond, QColor(0, 200, 0)));

    const QSize base =
        style->baseStyle()->sizeFromContents(QStyle::CT_MenuItem, &option, QSize(40, 20), nullptr);
    const QSize taille = style->sizeFromContents(QStyle::CT_MenuItem, &option, QSize(40, 20), nullptr);
    // A separate label with the same markup measures the expected text, so the check does not
    // depend on the fonts installed.
    QLabel mesure;
    mesure.setTextFormat(Qt::RichText);
    mesure.setText("<i>Ouvrir</i>");
    mesure.adjustSize();
    // Only the width comes from the label; the height stays that of the base style. A label 50
    // pixels wide gives an item 121 wide.
    EXPECT_EQ(taille, QSize(mesure.width() + 71, base.height()));
    // Other contents keep the base size.
    QStyleOptionButton bouton;
    EXPECT_EQ(style->sizeFromContents(QStyle::CT_PushButton, &bouton, QSize(40, 20)),
              style->baseStyle()->sizeFromContents(QStyle::CT_PushButton, &bouton, QSize(40, 20)));
}

TEST_F(DStyleProxyPourTexteRicheTest, ElementDeMenuSansRegleOuMalformeParLeStyleDeBase)
{
    const DStyleProxyPourTexteRiche* style = Proxy();
    // Plain text, a tag without a rule, and three malformed texts: an open tag, an empty tag name
    // and a mismatched closing tag.
    for (const char* texte : {"Ouvrir", "<q>Ouvrir</q>", "<t>Ouvrir", "<>", "<t>x</u>"})
    {
        // Both states are tried because each one picks its own rule table, and both must leave
        // such texts to the base style.
        for (bool selectionne : {false, true})
        {
            SCOPED_TRACE(std::string(texte) + (selectionne ? " selected" : ""));
            const QStyleOptionMenuItem option = OptionMenu(texte, selectionne);
            // Drawing and size are checked together: an item measured by one style and drawn by
            // the other would not fit its text.
            EXPECT_EQ(Menu(style, option), Menu(style->baseStyle(), option));
            EXPECT_EQ(
                style->sizeFromContents(QStyle::CT_MenuItem, &option, QSize(40, 20), nullptr),
                style->baseStyle()->sizeFromContents(QStyle::CT_MenuItem, &option, QSize(40, 20), nullptr));
        }
    }
    // No option at all: the base size.
    EXPECT_EQ(style->sizeFromContents(QStyle::CT_MenuItem, nullptr, QSize(40, 20), nullptr),
              style->baseStyle()->sizeFromContents(QStyle::CT_MenuItem, nullptr, QSize(40, 20), nullptr));
}
} // namespace
