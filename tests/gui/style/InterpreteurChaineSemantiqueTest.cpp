// The semantic markup engine: its tag index, the test for applicable rules, and the rewriting of
// a table of texts by rules that replace tags, record their calls or shrink their element.

#include "gui/style/InterpreteurChaineSemantique.h"

#include "tests/gui/style/InterpreteurChaineSemantiqueRegles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Interpreteur = InterpreteurChaineSemantiqueT<UniChaine>;
using Paire = Interpreteur::Paire;

// Replaces the whole element by four characters.
int EnQuatre(UniChaine* texte, Paire& o, Paire& f)
{
    texte->Remplace(int(o.first), int(f.first + f.second - o.first), UniChaine(QStringLiteral("####")));
    return 4;
}

Interpreteur::TableRegles Regles()
{
    return {
        {UniChaine(QStringLiteral("b")), RegleRemplaceBalises("<strong>", "</strong>")},
        {UniChaine(QStringLiteral("i")), RegleRemplaceBalises("[", "]")},
        {UniChaine(QStringLiteral("span class=x")), RegleRemplaceBalises("<em>", "</em>")},
        {UniChaine(QStringLiteral("br/")), RegleRemplaceBalises("<br>", "")},
        {UniChaine(QStringLiteral("u")), EnQuatre},
    };
}

std::string Texte(UniChaine const& texte)
{
    return QString(texte).toStdString();
}

TEST(InterpreteurChaineSemantique, IndexDesBalises)
{
    const struct
    {
        const char* texte;
        std::vector<Paire> index;
    } cas[] = {
        {"a <b>x</b> c", {{2, 3}, {6, 4}}},
        // The first "<" meets another one before its ">".
        {"a < b <i>x", {{6, 3}}},
        {"<<b>>", {{1, 3}}},
        {"x<b>y<", {{1, 3}}},
        {"x<b>y<z", {{1, 3}}},
        {"<br/><>", {{0, 5}, {5, 2}}},
        {"", {}},
        {"<", {}},
        {"sans balise >", {}},
    };
    for (const auto& c : cas)
    {
        SCOPED_TRACE(c.texte);
        EXPECT_EQ(Interpreteur::IndexBalises(UniChaine(c.texte)), c.index);
    }
}

TEST(InterpreteurChaineSemantique, ReglesApplicables)
{
    Interpreteur::TableRegles regles = Regles();
    regles[UniChaine()] = RegleRemplaceBalises("", "");
    const struct
    {
        const char* texte;
        bool applicable;
    } cas[] = {
        {"a <b>x</b> c", true},
        {"<span class=x>t</span>", true},
        {"<span>t</span>", false},
        {"ligne<br/>", true},
        {"<br>", false},
        // Closing tags and the whole-text rule alone do not count.
        {"</b>", false},
        {"sans balise", false},
        // The empty tag names the whole-text rule.
        {"a<>b", true},
        {"<q>x</q>", false},
    };
    for (const auto& c : cas)
    {
        SCOPED_TRACE(c.texte);
        EXPECT_EQ(Interpreteur::DonneSiTextePossedeReglesApplicables(UniChaine(c.texte), regles),
                  c.applicable);
    }
}

TEST(InterpreteurChaineSemantique, ChainesFormatees)
{
    const struct
    {
        const char* texte;
        const char* attendu;
    } cas[] = {
        {"a <b>x</b> c", "a <strong>x</strong> c"},
        {"<span class=x>t</span> fin", "<em>t</em> fin"},
        {"l1<br/>l2<br/>", "l1<br>l2<br>"},
        {"<b>a<i>b</i>c</b>d", "<strong>a[b]c</strong>d"},
        {"<i><i>x</i>y</i><b>z</b>", "[[x]y]<strong>z</strong>"},
        {"<b>a<br/>b</b>", "<strong>a<br>b</strong>"},
        // A tag without a rule is matched and left as it is.
        {"<q>x</q> <b>y</b>", "<q>x</q> <strong>y</strong>"},
        {"<b x>y</b>", "<b x>y</b>"},
        // Later tags move back with a shrunk element (8 characters to 4).
        {"<u>ab</u><b>y</b><i>z</i>", "####<strong>y</strong>[z]"},
        {"<b><u>ab</u>c</b>", "<strong>####c</strong>"},
        // A closing tag at the top level ends the processing.
        {"<b>x</b></i><b>y</b>", "<strong>x</strong></i><b>y</b>"},
        {"texte sans balise", "texte sans balise"},
        {"", ""},
    };
    for (const auto& c : cas)
    {
        SCOPED_TRACE(c.texte);
        EXPECT_EQ(Texte(Interpreteur::DonneChaineFormatee(UniChaine(c.texte), Regles())), c.attendu);
    }
}

// Inner elements first, then the one that holds them, whose closing pair already counts the inner
// change; the whole-text rule runs first, on the whole text, even without tags.
TEST(InterpreteurChaineSemantique, OrdreDesReglesEtPaires)
{
    std::vector<std::string> appels;
    const auto enregistre = [&](const char* nom, Interpreteur::Regle regle)
    {
        return [&appels, nom, regle](UniChaine* texte, Paire& o, Paire& f)
        {
            appels.push_back(std::string(nom) + " " + std::to_string(o.first) + "," +
                             std::to_string(o.second) + " " + std::to_string(f.first) + "," +
                             std::to_string(f.second));
            return regle(texte, o, f);
        };
    };
    Interpreteur::TableRegles regles{
        {UniChaine(QStringLiteral("a")), enregistre("a", RegleRemplaceBalises("<A>", "</A>"))},
        {UniChaine(QStringLiteral("b")), enregistre("b", RegleRemplaceBalises("<bb>", "</bb>"))},
        {UniChaine(), enregistre("tout",
                                 [](UniChaine* t, Paire& o, Paire& f)
                                 {
                                     t->AjouteFin(UniChaine(QStringLiteral("!")));
                                     return int(f.first - o.first);
                                 })},
    };
    EXPECT_EQ(Texte(Interpreteur::DonneChaineFormatee(UniChaine("<a>x<b>y</b>z</a>"), regles)),
              "<A>x<bb>y</bb>z</A>!");
    EXPECT_EQ(appels, (std::vector<std::string>{"tout 0,0 17,0", "b 4,3 8,4", "a 0,3 15,4"}));
    appels.clear();
    EXPECT_EQ(Texte(Interpreteur::DonneChaineFormatee(UniChaine("sans"), regles)), "sans!");
    EXPECT_EQ(appels, (std::vector<std::string>{"tout 0,0 4,0"}));
}

// Malformed markup throws an interpreter with an empty table; the edits made before it stay.
TEST(InterpreteurChaineSemantique, BalisageMalformeLanceUneErreur)
{
    const char* const malformes[] = {"<b>x",          "<b>x</i>",    "<>",
                                     "<b><>x</b>",    "<b>x</b><i>", "<b><i>x</b></i>",
                                     "a<b>b<i>c</i>", "a < b > c"};
    for (const char* texte : malformes)
    {
        SCOPED_TRACE(texte);
        try
        {
            Interpreteur::DonneChaineFormatee(UniChaine(texte), Regles());
            ADD_FAILURE() << "no error";
        }
        catch (Interpreteur const& erreur)
        {
            EXPECT_TRUE(erreur.regles.empty());
        }
    }
    const UniChaine source("<b>x</b><i>y");
    UniChaine texte(source);
    std::vector<Paire> index = Interpreteur::IndexBalises(source);
    std::int64_t decalage = 0;
    EXPECT_THROW(Interpreteur::AppliquerRegles(source, Regles(), index, &texte, 0, decalage, 0),
                 Interpreteur);
    EXPECT_EQ(Texte(texte), "<strong>x</strong><i>y");
}

// Deep nesting and long texts end, with no exhausted stack.
TEST(InterpreteurChaineSemantique, TextesEnormes)
{
    const int n = 5000;
    const QString imbrique = QStringLiteral("<i>").repeated(n) + "x" + QStringLiteral("</i>").repeated(n);
    const UniChaine formate = Interpreteur::DonneChaineFormatee(UniChaine(imbrique), Regles());
    EXPECT_EQ(QString(formate), QString(n, QLatin1Char('[')) + "x" + QString(n, QLatin1Char(']')));
    EXPECT_THROW(Interpreteur::DonneChaineFormatee(UniChaine(QStringLiteral("<q>").repeated(n)), Regles()),
                 Interpreteur);
    const QString plat = QStringLiteral("<b>m</b> ").repeated(n);
    EXPECT_EQ(QString(Interpreteur::DonneChaineFormatee(UniChaine(plat), Regles())),
              QStringLiteral("<strong>m</strong> ").repeated(n));
    const QString bizarre = QStringLiteral("<<<>>>\u00e9\u0000<\u2028>").repeated(n);
    EXPECT_THROW(Interpreteur::DonneChaineFormatee(UniChaine(bizarre), Regles()), Interpreteur);
}
} // namespace
