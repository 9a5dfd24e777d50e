#pragma once

// A style that draws item texts and menu-item texts carrying semantic tags through the rules of
// the drawing context, rendered as Qt rich text by a hidden label. Texts no rule applies to, and
// markup the rules cannot read, are drawn by the base style.

#include "gui/style/InterpreteurChaineSemantique.h"

#include <QMap>
#include <QProxyStyle>

#include <cstdint>

// The drawing context of the rich-text style.
enum eContextePourStyle : std::int32_t
{
    kContexteNormal = 0,
    kContexteSelection = 2 // the item is selected
};

class DStyleProxyPourTexteRiche : public QProxyStyle
{
    Q_OBJECT

public:
    using Interpreteur = InterpreteurChaineSemantiqueT<UniChaine>;
    using TableRegles = Interpreteur::TableRegles;

    // The rules of each context; with `toujoursRiche`, texts go through the rules even when no
    // rule names one of their tags. The base is a new style of the application style's kind
    // (owned by the proxy, as QProxyStyle owns its base); the proxy belongs to `parent` when given.
    explicit DStyleProxyPourTexteRiche(QMap<eContextePourStyle, TableRegles> regles,
                                       bool toujoursRiche = false, QObject* parent = nullptr);
    ~DStyleProxyPourTexteRiche() override;

    // kContexteSelection for a selected item, else (no option included) kContexteNormal.
    static eContextePourStyle DonneContexte(QStyleOption const* option);
    // The context's rules, else those of kContexteNormal, else none.
    TableRegles DonneInterpreteurPourContexte(eContextePourStyle contexte) const;

    // Renders the formatted text in the rectangle moved by the shifts, with the palette's text
    // colour; false (nothing drawn) when no rule applies (unless toujoursRiche) or the markup is
    // malformed.
    bool DessinerTexteRiche(QPainter* peintre, QString const& texte, QRect const& rectangle, bool actif,
                            QPalette const& palette, int decalageX, int decalageY,
                            eContextePourStyle contexte, int drapeaux) const;

    void drawItemText(QPainter* peintre, QRect const& rectangle, int drapeaux, QPalette const& palette,
                      bool actif, QString const& texte,
                      QPalette::ColorRole role = QPalette::NoRole) const override;
    void drawControl(ControlElement element, QStyleOption const* option, QPainter* peintre,
                     QWidget const* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, QStyleOption const* option, QSize const& taille,
                           QWidget const* widget = nullptr) const override;

private:
    // Whether the rules are to be used for the text, and the formatted text when they are.
    bool Formate(QString const& texte, eContextePourStyle contexte, QString* formate) const;

    QMap<eContextePourStyle, TableRegles> reglesParContexte;
    bool toujoursRiche;
};
