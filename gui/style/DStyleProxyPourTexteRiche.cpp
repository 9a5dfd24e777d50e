/*
 * Draws menu items and item texts as rich text when the markup rules apply, and leaves the rest to
 * the base style. Formate decides: it picks the rule table for the context and converts the text
 * or refuses. DessinerTexteRiche puts the converted text in a hidden label and renders that label
 * onto the painter, while sizeFromContents measures menu texts with a second hidden label. The
 * labels are static and shared by every proxy, so this code belongs on the GUI thread.
 */
#include "gui/style/DStyleProxyPourTexteRiche.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

namespace
{
// Pixels between a menu item's left edge and its text, and added to the text's width.
constexpr int kDecalageTexteMenu = 27;
// Added to the measured text width in sizeFromContents; it covers the 27-pixel shift and leaves 44
// pixels more.
constexpr int kMargesMenu = 71;
// Keeps the alignment bits of the drawing flags; text flags such as Qt::TextWordWrap (0x1000) are
// dropped before setAlignment.
constexpr int kBitsAlignement = 0x1FF;

// QProxyStyle takes ownership of its base, so it gets a new style rather than the application's
// own; with null it chooses a default base itself.
QStyle* CreeStyleDeBase()
{
    QStyle const* application = QApplication::style();
    return application ? QStyleFactory::create(application->objectName()) : nullptr;
}

// A hidden label that renders rich text; never shown, kept (and never deleted) for the process.
QLabel* CreeLabelDeRendu()
{
    QLabel* label = new QLabel();
    label->setObjectName(QStringLiteral("lblPourRendu"));
    label->setTextFormat(Qt::RichText);
    label->setAttribute(Qt::WA_DontShowOnScreen);
    return label;
}

const QPalette::ColorGroup kGroupes[] = {QPalette::Active, QPalette::Disabled, QPalette::Inactive};
} // namespace

DStyleProxyPourTexteRiche::DStyleProxyPourTexteRiche(QMap<eContextePourStyle, TableRegles> regles,
                                                     bool toujoursRiche, QObject* parent)
    : QProxyStyle(CreeStyleDeBase()), reglesParContexte(std::move(regles)), toujoursRiche(toujoursRiche)
{
    if (parent)
        setParent(parent);
}

DStyleProxyPourTexteRiche::~DStyleProxyPourTexteRiche() = default;

eContextePourStyle DStyleProxyPourTexteRiche::DonneContexte(QStyleOption const* option)
{
    // A null option counts as the normal context.
    return option && option->state.testFlag(QStyle::State_Selected) ? kContexteSelection : kContexteNormal;
}

DStyleProxyPourTexteRiche::TableRegles
DStyleProxyPourTexteRiche::DonneInterpreteurPourContexte(eContextePourStyle contexte) const
{
    auto trouve = reglesParContexte.constFind(contexte);
    // A context without its own table falls back to the normal one; when that is missing too, an
    // empty table is used.
    if (trouve == reglesParContexte.constEnd())
        trouve = reglesParContexte.constFind(kContexteNormal);
    return trouve == reglesParContexte.constEnd() ? TableRegles() : trouve.value();
}

bool DStyleProxyPourTexteRiche::Formate(QString const& texte, eContextePourStyle contexte,
                                        QString* formate) const
{
    const TableRegles regles = DonneInterpreteurPourContexte(contexte);
    const UniChaine source(texte);
    // With toujoursRiche set, a text no rule applies to is converted as well and goes through the
    // label. On a false return *formate is left untouched.
    if (!toujoursRiche && !Interpreteur::DonneSiTextePossedeReglesApplicables(source, regles))
        return false;
    try
    {
        *formate = Interpreteur::DonneChaineFormatee(source, regles);
    }
    catch (Interpreteur const&)
    {
        // Markup the rules cannot read is drawn as the base style draws it.
        return false;
    }
    return true;
}

bool DStyleProxyPourTexteRiche::DessinerTexteRiche(QPainter* peintre, QString const& texte,
                                                   QRect const& rectangle, bool actif,
                                                   QPalette const& palette, int decalageX, int decalageY,
                                                   eContextePourStyle contexte, int drapeaux) const
{
    // Created on first use, because a QLabel needs a running application object.
    static QLabel* const lblPourRendu = CreeLabelDeRendu();
    if (!peintre)
        return false;
    QString formate;
    if (!Formate(texte, contexte, &formate))
        return false;
    QPalette transparente(palette);
    // render() below also draws the label's background; a transparent one keeps what is already
    // painted behind the text.
    for (QPalette::ColorGroup groupe : kGroupes)
        transparente.setColor(groupe, QPalette::Window, Qt::transparent);
    lblPourRendu->setPalette(transparente);
    lblPourRendu->setEnabled(actif);
    lblPourRendu->setFont(peintre->font());
    lblPourRendu->setAlignment(Qt::Alignment(drapeaux & kBitsAlignement));
    lblPourRendu->setText(formate);
    // Equal minimum and maximum sizes pin the label to the rectangle, so the alignment is worked
    // out inside it.
    lblPourRendu->setMinimumSize(rectangle.size());
    lblPourRendu->setMaximumSize(rectangle.size());
    peintre->save();
    // The shift goes on the painter and the rectangle stays as it is; restore() below undoes it
    // together with the brush and pen.
    peintre->translate(decalageX, decalageY);
    peintre->setBrush(QBrush(Qt::transparent, Qt::SolidPattern));
    peintre->setPen(palette.color(palette.currentColorGroup(), QPalette::Text));
    lblPourRendu->render(peintre, rectangle.topLeft(), QRegion(),
                         QWidget::DrawWindowBackground | QWidget::DrawChildren);
    peintre->restore();
    return true;
}

void DStyleProxyPourTexteRiche::drawItemText(QPainter* peintre, QRect const& rectangle, int drapeaux,
                                             QPalette const& palette, bool actif, QString const& texte,
                                             QPalette::ColorRole role) const
{
    // The label draws with its window-text colour: both text roles get the requested one.
    QPalette couleurs(palette);
    if (role != QPalette::NoRole)
    {
        const QColor couleur = palette.color(palette.currentColorGroup(), role);
        // All three groups get the colour, because the label picks its group from its own enabled
        // state, which may differ from the palette's current group.
        for (QPalette::ColorGroup groupe : kGroupes)
        {
            couleurs.setColor(groupe, QPalette::Text, couleur);
            couleurs.setColor(groupe, QPalette::WindowText, couleur);
        }
    }
    if (!DessinerTexteRiche(peintre, texte, rectangle, actif, couleurs, 0, 0, kContexteNormal, drapeaux))
        QProxyStyle::drawItemText(peintre, rectangle, drapeaux, palette, actif, texte, role);
}

void DStyleProxyPourTexteRiche::drawControl(ControlElement element, QStyleOption const* option,
                                            QPainter* peintre, QWidget const* widget) const
{
    // The cast gives null for a null option or one of another type, so controls other than menu
    // items go straight to the base style.
    const QStyleOptionMenuItem* menu = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    QString formate;
    const eContextePourStyle contexte = DonneContexte(option);
    // The converted text serves only as a yes or no here; DessinerTexteRiche converts menu->text
    // again with the same context.
    if (!menu || !Formate(menu->text, contexte, &formate))
    {
        QProxyStyle::drawControl(element, option, peintre, widget);
        return;
    }
    QPalette couleurs(menu->palette);
    if (menu->state.testFlag(State_Selected))
    {
        const QColor surligne =
            menu->palette.color(menu->palette.currentColorGroup(), QPalette::HighlightedText);
        // The label writes with WindowText, so a selected item needs its highlight colour there to
        // stay readable on the selection.
        for (QPalette::ColorGroup groupe : kGroupes)
            couleurs.setColor(groupe, QPalette::WindowText, surligne);
    }
    // The base style draws the item from a copy without text, so the raw markup does not appear.
    // It must run before the rich text, or its background would cover it.
    QStyleOptionMenuItem sansTexte(*menu);
    sansTexte.text.clear();
    QProxyStyle::drawControl(element, &sansTexte, peintre, widget);
    DessinerTexteRiche(peintre, menu->text, menu->rect, true, couleurs, kDecalageTexteMenu, 0, contexte,
                       Qt::AlignLeft | Qt::AlignVCenter);
}

QSize DStyleProxyPourTexteRiche::sizeFromContents(ContentsType type, QStyleOption const* option,
                                                  QSize const& taille, QWidget const* widget) const
{
    // This label is separate from the drawing one, whose pinned minimum and maximum sizes would
    // stop adjustSize() from measuring the text.
    static QLabel* const lblPourRendu = CreeLabelDeRendu();
    QSize resultat = QProxyStyle::sizeFromContents(type, option, taille, widget);
    if (type != CT_MenuItem)
        return resultat;
    const QStyleOptionMenuItem* menu = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    QString formate;
    if (!Formate(menu ? menu->text : QString(), DonneContexte(option), &formate))
        return resultat;
    lblPourRendu->setText(formate);
    lblPourRendu->adjustSize();
    // Only the width is replaced; the height stays the base style's. A label 100 pixels wide gives
    // an item of 171.
    resultat.setWidth(lblPourRendu->width() + kMargesMenu);
    return resultat;
}
