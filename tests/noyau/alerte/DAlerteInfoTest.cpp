/*
 * Checks the alert records and how they reach a presenter. Texts are normalised when a record is
 * built, an empty title is replaced by a default one, and a log form joins the type's label, the
 * message and the explanation. Error records add their codes to the explanation, and copying one
 * into the base type freezes that composed text. Alerts go through a registered delegate, with 0
 * as the answer when there is none.
 */
#include "core/alerte/DAlerteDeleguay.h"
#include "core/alerte/DAlerteInfoAssertionQt.h"
#include "core/alerte/DAlerteInfoErreur.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QString>

namespace
{

using A = DAlerteInfo;

// Converts to QString so that comparisons, and the texts shown on failure, use Qt's type.
QString Q(UniChaine const& u)
{
    return u;
}

TEST(AlerteInfo, NormalisationDesTextes)
{
    struct Cas
    {
        const char* nom;
        QString entree;
        QString attendu;
    };
    // Spaces become non-breaking just inside the guillemets and stay ordinary outside them. A \r\n
    // pair is one line end and a lone \r is another, so "d\r\r\n" gives two, not three.
    const Cas cas[] = {
        {"apostrophe", QStringLiteral("l'alerte d'ici"), QStringLiteral("l\u2019alerte d\u2019ici")},
        {"guillemets avec espaces", QStringLiteral("« oui »"), QStringLiteral("«\u00A0oui\u00A0»")},
        {"guillemets sans espace", QStringLiteral("«oui»"), QStringLiteral("«oui»")},
        {"espaces hors des guillemets", QStringLiteral("a «b» c"), QStringLiteral("a «b» c")},
        {"espace avant « et après »", QStringLiteral("x « y » z"), QStringLiteral("x «\u00A0y\u00A0» z")},
        {"fins de ligne", QStringLiteral("a\r\nb\rc\nd\r\r\n"), QStringLiteral("a\nb\nc\nd\n\n")},
        {"tout ensemble", QStringLiteral("L'« essai »\r\nfini\r"),
         QStringLiteral("L\u2019«\u00A0essai\u00A0»\nfini\n")},
    };
    for (Cas const& c : cas)
    {
        SCOPED_TRACE(c.nom);
        // The same text goes in as message, explanation and title, as all three are normalised
        // alike.
        const A a(A::kDialogueInformation, UniChaine(c.entree), UniChaine(c.entree), UniChaine(c.entree));
        EXPECT_EQ(Q(a.DonneMessage()), c.attendu);
        EXPECT_EQ(Q(a.DonneExplication()), c.attendu);
        EXPECT_EQ(Q(a.DonneTitreFenetre()), c.attendu);
    }
}

TEST(AlerteInfo, TitreParDefaut)
{
    const A sansTitre(A::kDialogueQuestion, UniChaine("m"), UniChaine(), UniChaine());
    EXPECT_EQ(Q(sansTitre.DonneTitreFenetre()), QStringLiteral("Scribane 9"));
    EXPECT_TRUE(sansTitre.DonneTitreParDefaut());
    // One space is not an empty title: it is kept and does not count as the default.
    const A espace(A::kDialogueQuestion, UniChaine("m"), UniChaine(), UniChaine(" "));
    EXPECT_EQ(Q(espace.DonneTitreFenetre()), QStringLiteral(" "));
    EXPECT_FALSE(espace.DonneTitreParDefaut());

    // The copy keeps both the title and the fact that it is the default.
    const A copie(sansTitre);
    EXPECT_TRUE(copie.DonneTitreParDefaut());
    EXPECT_EQ(Q(copie.DonneTitreFenetre()), QStringLiteral("Scribane 9"));

    const DAlerteInfoAssertionQt assertion(A::kDialogueAlerte, UniChaine("m"), UniChaine("e"));
    EXPECT_EQ(Q(assertion.DonneTitreFenetre()), QStringLiteral("Scribane 9"));
    EXPECT_TRUE(assertion.DonneTitreParDefaut());

    // With the decoration switch on, the title is the decorated application name.
    A::avecDecoration = true;
    const A decore(A::kDialogueQuestion, UniChaine("m"), UniChaine(), UniChaine());
    // Copying a plain default title while the switch is on gives a record that no longer counts as
    // having the default title, unlike one built under the switch.
    const A copieDecoree(sansTitre);
    A::avecDecoration = false;
    EXPECT_TRUE(decore.DonneTitreParDefaut());
    EXPECT_TRUE(Q(decore.DonneTitreFenetre()).startsWith(QStringLiteral(" (")));
    EXPECT_TRUE(Q(decore.DonneTitreFenetre()).endsWith(QLatin1Char(')')));
    EXPECT_FALSE(copieDecoree.DonneTitreParDefaut());

    const A vide;
    EXPECT_TRUE(vide.EstNULL());
    EXPECT_TRUE(vide.DonneTitreParDefaut());
    // A message alone is enough for a record not to be null.
    EXPECT_FALSE(sansTitre.EstNULL());
}

TEST(AlerteInfo, FormeJournalDeChaqueType)
{
    // Plain integers, so that values outside the named types, such as -1, can be tried as well;
    // they fall under "(Autre)". Types 3 and 6 share a label.
    const struct
    {
        int type;
        const char* etiquette;
    } types[] = {{0, "(Inconnu)"},     {1, "(Question)"}, {2, "(Information)"}, {3, "(Attention)"},
                 {4, "(ALERTE)"},      {5, "(Autre)"},    {6, "(Attention)"},   {7, "(Autre)"},
                 {8, "(IconeMaison)"}, {9, "(Autre)"},    {-1, "(Autre)"}};
    for (auto const& t : types)
    {
        SCOPED_TRACE(t.type);
        const auto type = static_cast<A::eTypeDialogue>(t.type);
        const A a(type, UniChaine(QStringLiteral("Le\tmessage\n")), UniChaine("expl"), UniChaine("Titre"));
        // Label, message and explanation are separated by tabs, with one more tab at the end. Tabs
        // and line ends inside the message stay as they are, and the title is left out.
        EXPECT_EQ(Q(a.DonneMessagePourJournalisation()),
                  QString::fromLatin1(t.etiquette) + QStringLiteral("\tLe\tmessage\n\texpl\t"));
        const A vide(type, UniChaine(), UniChaine(), UniChaine());
        // Empty fields keep their separators, so three tabs remain.
        EXPECT_EQ(Q(vide.DonneMessagePourJournalisation()),
                  QString::fromLatin1(t.etiquette) + QStringLiteral("\t\t\t"));
    }
}

TEST(AlerteInfo, ErreurNumeroteeEtSesCopies)
{
    // -1 stands for no code: with three of them the explanation is just the normalised text.
    const DAlerteInfoErreur sansCode(A::kDialogueAlerte, UniChaine("m"), UniChaine("l'explication"), -1,
                                     UniChaine(), -1, -1);
    EXPECT_EQ(Q(sansCode.DonneExplication()), QStringLiteral("l\u2019explication"));

    // The core catalog may or may not be loaded in this process: the code's text is either form.
    const DAlerteInfoErreur erreur(A::kDialogueAlerte, UniChaine("m"), UniChaine("expl"), 12, UniChaine("T"),
                                   3, -1);
    const QString e = Q(erreur.DonneExplication());
    EXPECT_TRUE(e == QStringLiteral("expl\n\n Code Erreur: 12; 3;") ||
                e == QStringLiteral("expl\n\n Error Code: 12; 3;"))
        << e.toStdString();
    // The log form holds the stored explanation only.
    EXPECT_EQ(Q(erreur.DonneMessagePourJournalisation()), QStringLiteral("(ALERTE)\tm\texpl\t"));
    EXPECT_EQ(Q(erreur.DonneTitreFenetre()), QStringLiteral("T"));

    // Complementary codes are appended on their own, also without an error code.
    const DAlerteInfoErreur complements(A::kDialogueAlerte, UniChaine("m"), UniChaine("x"), -1, UniChaine(),
                                        -5, 7);
    EXPECT_EQ(Q(complements.DonneExplication()), QStringLiteral("x -5; 7;"));

    // A copy is a plain record holding the composed explanation, which its log form shows.
    const A copie(complements);
    EXPECT_EQ(Q(copie.DonneExplication()), QStringLiteral("x -5; 7;"));
    EXPECT_EQ(Q(copie.DonneMessagePourJournalisation()), QStringLiteral("(ALERTE)\tm\tx -5; 7;\t"));
    EXPECT_TRUE(copie.DonneTitreParDefaut());
    // Message and explanation, joined by a space.
    EXPECT_EQ(Q(copie.DonneChainePourStdException()), QStringLiteral("m x -5; 7;"));
}

// Keeps the last text received and answers a different number from each method, so the test can
// tell which one was called.
class Presentateur : public DAlerteDeleguay
{
public:
    int TraiteDAlerte(DAlerteInfo const& a) override
    {
        dernier = a.DonneMessage();
        return 0x400;
    }
    int TraiteDAlerteRappel(DAlerteInfo const& a, UniChaine const& id) override
    {
        dernier = UniChaine(QString(a.DonneMessage()) + QString(id));
        return 0x800;
    }
    UniChaine dernier;
};

TEST(AlerteDeleguay, SansPresentateurLaReponseEst0)
{
    const A a(A::kDialogueQuestion, UniChaine("question"), UniChaine(), UniChaine());
    EXPECT_EQ(DAlerteDeleguay::DAlerteParDeleguay(a), 0);
    EXPECT_EQ(DAlerteDeleguay::DAlerteRappelParDeleguay(a, UniChaine("id")), 0);

    Presentateur p;
    // The delegate is reached by its address, not through a copy: p.dernier changes with the calls
    // below. It must therefore stay alive while registered.
    DAlerteDeleguay::MetsDAlerteDeleguay(&p);
    EXPECT_EQ(DAlerteDeleguay::DAlerteParDeleguay(a), 0x400);
    EXPECT_EQ(Q(p.dernier), QStringLiteral("question"));
    EXPECT_EQ(DAlerteDeleguay::DAlerteRappelParDeleguay(a, UniChaine("-id")), 0x800);
    EXPECT_EQ(Q(p.dernier), QStringLiteral("question-id"));
    // Unregisters p before it goes out of scope, which also brings back the answer 0.
    DAlerteDeleguay::MetsDAlerteDeleguay(nullptr);
    EXPECT_EQ(DAlerteDeleguay::DAlerteParDeleguay(a), 0);
}

} // namespace
