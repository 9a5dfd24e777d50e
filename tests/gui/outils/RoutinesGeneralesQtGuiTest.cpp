/*
 * Tests a set of free GUI helpers: colour arithmetic, tool tip markup, layouts, object search,
 * simulated clicks, folder choice, item tree traversal, native window listing, document text and
 * painting. Most tests loop over a table of inputs and expected results, with SCOPED_TRACE naming
 * the failing row. Helpers that need user input or a delay depend on the event loop: a timer
 * answers the modal folder chooser, and a signal spy waits for the animated click. Fixtures
 * restore the application font or build the item tree where several tests share them.
 */
#include "gui/outils/RoutinesGeneralesQtGui.h"

#include "tests/commun/ApplicationTests.h"
#include "tests/commun/OutilsTests.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

using namespace RoutinesGeneralesQt;

namespace
{

// ---- Colours

struct CasCouleur
{
    char const* nom;
    // A function rather than a stored colour, so that rows calling different routines share one
    // table and each runs under its own trace.
    std::function<QColor()> calcul;
    QColor attendu; // invalid: an invalid result is expected
};

TEST(CouleursTest, TableDesCouleurs)
{
    // Mixing averages each channel, alpha included, and cuts the fraction: (20 + 41) / 2 = 30.
    // PlusPale moves each colour channel toward 255 and keeps alpha: 100 + 155 * 50 % = 177.5, cut
    // to 177. PlusFonce moves toward 0, and 51 at 50 % gives 26, not 25. Above 100 % the two
    // differ: PlusPale stops at white, PlusFonce answers an invalid colour.
    CasCouleur const cas[] = {
        {"MelangeBlancEtTransparent",
         [] { return MelangeCouleurs(QColor(255, 255, 255, 255), QColor(0, 0, 0, 0)); },
         QColor(127, 127, 127, 127)},
        {"Melange", [] { return MelangeCouleurs(QColor(10, 20, 31, 200), QColor(20, 41, 0, 100)); },
         QColor(15, 30, 15, 150)},
        {"PlusPale50", [] { return PlusPale(QColor(100, 200, 0), 50); }, QColor(177, 227, 127)},
        {"PlusPale0", [] { return PlusPale(QColor(100, 200, 0, 90), 0); }, QColor(100, 200, 0, 90)},
        {"PlusPale100", [] { return PlusPale(QColor(100, 200, 0, 90), 100); }, QColor(255, 255, 255, 90)},
        {"PlusPale250BorneA100", [] { return PlusPale(QColor(100, 200, 0, 77), 250); },
         QColor(255, 255, 255, 77)},
        {"PlusFonce50", [] { return PlusFonce(QColor(100, 200, 51), 50); }, QColor(50, 100, 26)},
        {"PlusFonce100", [] { return PlusFonce(QColor(100, 200, 51, 40), 100); }, QColor(0, 0, 0, 40)},
        {"PlusFonce0", [] { return PlusFonce(QColor(100, 200, 51, 40), 0); }, QColor(100, 200, 51, 40)},
        {"PlusFonce150Invalide", [] { return PlusFonce(QColor(100, 200, 51), 150); }, QColor()},
        {"PlusFonce101Invalide", [] { return PlusFonce(QColor(100, 200, 51), 101); }, QColor()},
        // Nothing to lower: black stays valid above 100 %.
        {"PlusFonceNoir150", [] { return PlusFonce(QColor(0, 0, 0), 150); }, QColor(0, 0, 0)},
    };
    for (CasCouleur const& c : cas)
    {
        SCOPED_TRACE(c.nom);
        QColor const obtenu = c.calcul();
        // Validity is compared first and is fatal, because an invalid QColor still has an rgba
        // value and could pass for black in the comparison below.
        ASSERT_EQ(obtenu.isValid(), c.attendu.isValid());
        if (c.attendu.isValid())
        {
            EXPECT_EQ(obtenu.rgba(), c.attendu.rgba())
                << obtenu.red() << "," << obtenu.green() << "," << obtenu.blue() << "," << obtenu.alpha();
        }
    }
}

TEST(CouleursTest, CouleurVersHtml)
{
    struct
    {
        QColor couleur;
        // Six lower-case digits, two per channel with a leading zero: 1 gives "01". Alpha is left
        // out, so a fully transparent black is still "#000000".
        char const* html;
    } const cas[] = {{QColor(255, 0, 128), "#ff0080"},
                     {QColor(1, 2, 3), "#010203"},
                     {QColor(0, 0, 0, 0), "#000000"},
                     {QColor(171, 205, 239, 12), "#abcdef"}};
    for (auto const& c : cas)
        EXPECT_EQ(CouleurVersHtml(c.couleur), QString::fromLatin1(c.html));
}

// ---- Tool tips

class InfobulleTest : public ::testing::Test
{
protected:
    // The application font is shared by the whole process and these tests change it, so it is
    // saved here and put back in TearDown.
    void SetUp() override
    {
        ApplicationDeTest();
        ancienne = QApplication::font();
    }
    void TearDown() override { QApplication::setFont(ancienne); }
    static void MetsFont(int pixels, QString const& famille)
    {
        QFont font(famille);
        // Sized in pixels, because the markup under test writes the font's pixel size.
        font.setPixelSize(pixels);
        QApplication::setFont(font);
    }
    QFont ancienne;
};

TEST_F(InfobulleTest, TexteRicheDeLInfobulle)
{
    MetsFont(13, QStringLiteral("DejaVu Sans"));
    // The wrapping takes size and family from the current application font. Empty text stays empty
    // instead of becoming an empty span.
    struct
    {
        char const* texte;
        char const* attendu;
    } const cas[] = {
        {"T", "<span style = \"font: 13px DejaVu Sans;\">T</span>"},
        {"", ""},
        // Placeholders inside the text are no placeholders of the wrapping.
        {"%1 de %2 fichiers", "<span style = \"font: 13px DejaVu Sans;\">%1 de %2 fichiers</span>"},
        {"é <b>gras</b>", "<span style = \"font: 13px DejaVu Sans;\">é <b>gras</b></span>"},
    };
    for (auto const& c : cas)
    {
        SCOPED_TRACE(c.texte);
        EXPECT_EQ(QString(DonneTexteRichePourInfobulle(UniChaine(c.texte))), QString::fromUtf8(c.attendu));
    }
}

TEST_F(InfobulleTest, UneFamilleAvecPourcentEtUneFontEnPoints)
{
    // A "%1" in the family name would be taken for a placeholder if the text were put in by a
    // second, chained arg() call; the name must come out unchanged.
    MetsFont(20, QStringLiteral("Famille %1"));
    EXPECT_EQ(QString(DonneTexteRichePourInfobulle(UniChaine("x"))),
              QStringLiteral("<span style = \"font: 20px Famille %1;\">x</span>"));
    QFont points(QStringLiteral("DejaVu Sans"));
    points.setPointSize(11);
    QApplication::setFont(points);
    // Qt answers -1 for the pixel size of a font sized in points.
    EXPECT_EQ(QString(DonneTexteRichePourInfobulle(UniChaine("x"))),
              QStringLiteral("<span style = \"font: -1px DejaVu Sans;\">x</span>"));
}

TEST_F(InfobulleTest, ReconnaitUnTexteDejaEnveloppe)
{
    MetsFont(13, QStringLiteral("DejaVu Sans"));
    UniChaine const enveloppe = DonneTexteRichePourInfobulle(UniChaine("Texte"));
    // What counts is a complete opening tag for the current font. A missing closing tag is
    // accepted, while a tag cut short or one with another size is not.
    struct
    {
        char const* nom;
        UniChaine texte;
        bool attendu;
    } const cas[] = {
        {"Enveloppe", enveloppe, true},
        {"SansFermeture", UniChaine("<span style = \"font: 13px DejaVu Sans;\">"), true},
        {"TexteSimple", UniChaine("Texte"), false},
        {"Vide", UniChaine(), false},
        {"BaliseCoupee", UniChaine("<span style = \"font: 13px DejaVu"), false},
        {"AutreTaille", UniChaine("<span style = \"font: 14px DejaVu Sans;\">Texte</span>"), false},
    };
    for (auto const& c : cas)
    {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(InfobulleContientTexteRiche(c.texte), c.attendu);
    }
    // Another application font: the old tag is no longer the one.
    MetsFont(15, QStringLiteral("DejaVu Sans"));
    EXPECT_FALSE(InfobulleContientTexteRiche(enveloppe));
}

// ---- Layouts, objects, buttons

TEST(LayoutTest, EnleveLesMargesEtLEspacement)
{
    ApplicationDeTest();
    QWidget widget;
    auto* vertical = new QVBoxLayout(&widget);
    vertical->setContentsMargins(9, 8, 7, 6);
    vertical->setSpacing(5);
    // On the stack and attached to no widget, unlike the vertical layout, which the widget owns
    // and deletes.
    QGridLayout grille;
    grille.setContentsMargins(3, 3, 3, 3);
    grille.setHorizontalSpacing(4);
    grille.setVerticalSpacing(6);
    // The casts give both pointers one type, which the braced list needs in order to be deduced.
    for (QLayout* layout : {static_cast<QLayout*>(vertical), static_cast<QLayout*>(&grille)})
    {
        EnleveMargesDuLayout(layout);
        EXPECT_EQ(layout->contentsMargins(), QMargins(0, 0, 0, 0));
        EXPECT_EQ(layout->spacing(), 0);
    }
    // Read separately because the grid started with different gaps, 4 across and 6 down, and each
    // has to be reset.
    EXPECT_EQ(grille.horizontalSpacing(), 0);
    EXPECT_EQ(grille.verticalSpacing(), 0);
    // A null layout must simply be accepted; reaching the end of the test is the check.
    EnleveMargesDuLayout(nullptr);
}

TEST(TrouveComposantTest, RechercheEnProfondeur)
{
    // The tree is racine with children a, b, c and d, then petitEnfant under a and profond under
    // petitEnfant. The name "cible" is borne by racine, profond and b, so the result tells which
    // of them the search meets first.
    QObject racine;
    racine.setObjectName(QStringLiteral("cible"));
    auto* a = new QObject(&racine);
    auto* petitEnfant = new QObject(a);
    petitEnfant->setObjectName(QStringLiteral("petit"));
    auto* profond = new QObject(petitEnfant);
    profond->setObjectName(QStringLiteral("cible"));
    auto* b = new QObject(&racine);
    b->setObjectName(QStringLiteral("cible"));
    auto* c = new QObject(&racine);
    c->setObjectName(QStringLiteral("frere"));
    auto* d = new QObject(&racine);
    d->setObjectName(QStringLiteral("frere"));

    // The search is depth first and starts below the given parent, so racine never matches itself.
    // A name that is not found and a null parent both give null.
    struct
    {
        QObject* parent;
        char const* nom;
        QObject* attendu;
    } const cas[] = {
        {&racine, "petit", petitEnfant}, // only a grandchild bears it
        {&racine, "cible", profond},     // a child's descendants come before the next sibling
        {&racine, "frere", c},           // two siblings: the first
        {a, "cible", profond},           {petitEnfant, "petit", nullptr}, // the parent itself is not tested
        {&racine, "absent", nullptr},    {nullptr, "cible", nullptr},
    };
    for (auto const& k : cas)
    {
        SCOPED_TRACE(k.nom);
        EXPECT_EQ(TrouveComposant(k.parent, QString::fromLatin1(k.nom)), k.attendu);
    }
    (void)d;
}

TEST(SimuleClicTest, SansAnimationLeBoutonSEnfonceSansCliquer)
{
    ApplicationDeTest();
    QPushButton bouton(QStringLiteral("Ok"));
    QSignalSpy clics(&bouton, &QAbstractButton::clicked);
    QSignalSpy enfonce(&bouton, &QAbstractButton::pressed);
    // Without animation neither signal may be emitted, and the button must be up again when the
    // call returns.
    SimuleClicSurBouton(&bouton, false);
    EXPECT_EQ(clics.count(), 0);
    EXPECT_EQ(enfonce.count(), 0);
    EXPECT_FALSE(bouton.isDown());

    // A disabled button and a null pointer must both be accepted.
    bouton.setEnabled(false);
    SimuleClicSurBouton(&bouton, false);
    SimuleClicSurBouton(nullptr, false);
    EXPECT_FALSE(bouton.isDown());
}

TEST(SimuleClicTest, AvecAnimationUnVraiClic)
{
    ApplicationDeTest();
    QPushButton bouton(QStringLiteral("Ok"));
    QSignalSpy clics(&bouton, &QAbstractButton::clicked);
    SimuleClicSurBouton(&bouton, true);
    // The button is still held down on return; the release and the click come later from a timer,
    // so they need the event loop that wait() runs below.
    EXPECT_TRUE(bouton.isDown());
    ASSERT_TRUE(clics.wait(5000));
    EXPECT_EQ(clics.count(), 1);
    EXPECT_FALSE(bouton.isDown());
}

// ---- Folder chooser, answered from the event loop

// Answers the first modal folder chooser that opens: accepts it in `dossier`, or cancels it.
void RepondsAuSelecteur(QString const& dossier)
{
    // On the heap because this function returns before the chooser opens. The caller must arm it
    // first, since the call that opens the chooser blocks until it is answered.
    auto* minuterie = new QTimer;
    QObject::connect(
        minuterie, &QTimer::timeout,
        [minuterie, dossier]
        {
            // Null until a modal file dialog is up; the tick then does nothing and the next one,
            // 20 ms later, looks again.
            auto* selecteur = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!selecteur)
                return;
            // Stopped before answering, so that no further tick can answer a second time.
            // deleteLater rather than delete, because this lambda and its captures belong to a
            // connection of that very timer and are still in use.
            minuterie->stop();
            minuterie->deleteLater();
            // An empty path stands for the user cancelling.
            if (dossier.isEmpty())
            {
                selecteur->reject();
                return;
            }
            // Typed, as a user would: the chooser's model may not have listed the folder yet.
            if (auto* saisie = selecteur->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                saisie->setText(dossier);
            static_cast<QDialog*>(selecteur)->accept(); // QFileDialog's own, through the public slot
        });
    minuterie->start(20);
}

TEST(ParcoursLesDossiersTest, AnnuleOuChoisi)
{
    ApplicationDeTest();
    QTemporaryDir dossier;
    ASSERT_TRUE(QDir(dossier.path()).mkdir(QStringLiteral("choisi")));
    QString const choisi = QDir(dossier.path()).filePath(QStringLiteral("choisi"));

    // Both the starting folder and the result: the same variable goes in as the place to start
    // from and comes back holding the choice.
    UniChaine depart(dossier.path());
    RepondsAuSelecteur(QString());
    EXPECT_FALSE(ParcoursLesDossiers(nullptr, depart, UniChaine("Choisir")));
    // After a cancel the starting folder must be untouched, which also makes it valid for the
    // second call below.
    EXPECT_EQ(QString(depart), dossier.path());

    RepondsAuSelecteur(choisi);
    EXPECT_TRUE(ParcoursLesDossiers(nullptr, depart, UniChaine("Choisir")));
    // The choice comes back with the platform's own separators, so the expected path is converted
    // as well.
    EXPECT_EQ(QString(depart), QDir::toNativeSeparators(choisi));
}

// ---- Item trees

// A (children B, C; B has child D), each with a second column "<name>2" except C.
class ParcoursTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Builds one row of one or two items. The model takes ownership when the row is appended,
        // so nothing is deleted here.
        auto ligne = [](char const* nom, bool deuxColonnes)
        {
            QList<QStandardItem*> items{new QStandardItem(QString::fromLatin1(nom))};
            if (deuxColonnes)
                items.append(new QStandardItem(QString::fromLatin1(nom) + QLatin1Char('2')));
            return items;
        };
        modele.appendRow(ligne("A", true));
        QStandardItem* a = modele.item(0, 0);
        a->appendRow(ligne("B", true));
        a->appendRow(ligne("C", false));
        // child(0, 0) is B, so D ends up two levels below A.
        a->child(0, 0)->appendRow(ligne("D", true));
    }
    // Items are joined by ',' and, in the overload below, rows by '|', giving for example
    // "A,A2|C". text() is read from each pointer, so a traversal must not put a null item in its
    // lists.
    static QString Noms(QList<QStandardItem*> const& items)
    {
        QStringList noms;
        for (QStandardItem const* item : items)
            noms << item->text();
        return noms.join(QLatin1Char(','));
    }
    static QString Noms(QList<QList<QStandardItem*>> const& lignes)
    {
        QStringList noms;
        for (auto const& ligne : lignes)
            noms << Noms(ligne);
        return noms.join(QLatin1Char('|'));
    }
    QStandardItemModel modele;
};

TEST_F(ParcoursTest, OrdresDeParcours)
{
    QStandardItem* b = modele.item(0, 0)->child(0, 0);
    struct
    {
        char const* nom;
        QStandardItem* debut;
        // An int rather than the enum, so that the table can also hold values outside the known
        // orders, such as 3 and -1. Those must yield empty lists.
        int ordre;
        char const* items;
        char const* lignes;
    } const cas[] = {
        {"Prefixe", modele.invisibleRootItem(), kParcoursPrefixe, "A,B,D,C", "A,A2|B,B2|D,D2|C"},
        {"Infixe", modele.invisibleRootItem(), kParcoursInfixe, "D,B,A,C", "D,D2|B,B2|A,A2|C"},
        {"Suffixe", modele.invisibleRootItem(), kParcoursSuffixe, "D,B,C,A", "D,D2|B,B2|C|A,A2"},
        {"DepuisB", b, kParcoursPrefixe, "B,D", "B,B2|D,D2"},
        {"AutreOrdre", modele.invisibleRootItem(), 3, "", ""},
        {"OrdreNegatif", b, -1, "", ""},
        {"Nul", nullptr, kParcoursPrefixe, "", ""},
    };
    for (auto const& c : cas)
    {
        SCOPED_TRACE(c.nom);
        // New lists for each case, because DonneParcours appends to what it is given. The list's
        // type selects between items of the first column and whole rows.
        QList<QStandardItem*> items;
        DonneParcours(c.debut, static_cast<eTypeParcours>(c.ordre), items);
        EXPECT_EQ(Noms(items), QString::fromLatin1(c.items));
        QList<QList<QStandardItem*>> lignes;
        DonneParcours(c.debut, static_cast<eTypeParcours>(c.ordre), lignes);
        EXPECT_EQ(Noms(lignes), QString::fromLatin1(c.lignes));
    }
}

TEST_F(ParcoursTest, LigneDUnItem)
{
    QList<QList<QStandardItem*>> lignes;
    // Neither the invisible root nor a null item has a row, so nothing may be added for them.
    AjouteLigneAuParcours(modele.invisibleRootItem(), lignes);
    EXPECT_TRUE(lignes.isEmpty());
    AjouteLigneAuParcours(nullptr, lignes);
    EXPECT_TRUE(lignes.isEmpty());
    // The second column of a row, listed from its own item too.
    AjouteLigneAuParcours(modele.item(0, 1), lignes);
    // C has no second column, so its row holds one item and not a null beside it.
    AjouteLigneAuParcours(modele.item(0, 0)->child(1, 0), lignes);
    EXPECT_EQ(Noms(lignes), QStringLiteral("A,A2|C"));
    // Appended, never replaced.
    QList<QStandardItem*> items{modele.item(0, 0)};
    // C is a leaf, so the traversal gives C alone, added after the A already in the list.
    DonneParcours(modele.item(0, 0)->child(1, 0), kParcoursSuffixe, items);
    EXPECT_EQ(Noms(items), QStringLiteral("A,C"));
}

// ---- Native windows, document text, painting, icons

TEST(EnumereFenetresTest, LesFenetresVisiblesDeLApplication)
{
    ApplicationDeTest();
    // A null set is allowed when only the return value matters. The 0 also requires that no
    // earlier test left a window visible.
    EXPECT_EQ(EnumereFenMonApplication(nullptr), 0u);
    QWidget premiere;
    QWidget seconde;
    QWidget cachee;
    premiere.show();
    seconde.show();
    QSet<unsigned long long> handles;
    unsigned long long const trouve = EnumereFenMonApplication(&handles);
    EXPECT_NE(trouve, 0u);
    // The value returned must be one of the windows listed, without saying which.
    EXPECT_TRUE(handles.contains(trouve));
    EXPECT_TRUE(handles.contains(premiere.winId()));
    EXPECT_TRUE(handles.contains(seconde.winId()));
    // Exactly the two shown windows; the hidden one must not be counted.
    EXPECT_EQ(handles.size(), 2);
    // Asking a widget for its winId() creates its native window, so this shows that the listing
    // did not do so for a hidden one.
    EXPECT_FALSE(cachee.testAttribute(Qt::WA_WState_Created));
}

TEST(TexteBrutTest, LesEspacesInsecablesRestent)
{
    ApplicationDeTest();
    struct
    {
        char const* nom;
        QString html;
        QString attendu;
    } const cas[] = {
        {"DeuxParagraphes", QStringLiteral("<p>un\u00a0deux</p><p>trois</p>"),
         QStringLiteral("un\u00a0deux\ntrois")},
        {"SautDeLigne", QStringLiteral("a<br>b\u00a0c"), QStringLiteral("a\nb\u00a0c")},
        {"Vide", QString(), QString()},
    };
    for (auto const& c : cas)
    {
        SCOPED_TRACE(c.nom);
        QTextDocument document;
        document.setHtml(c.html);
        EXPECT_EQ(DonneTexteBrutAvecEspacesInsecables(document), c.attendu);
    }
    QTextDocument document;
    document.setPlainText(QStringLiteral("x\u00a0y"));
    EXPECT_EQ(document.toPlainText(), QStringLiteral("x y")); // what Qt's own text gives
    EXPECT_EQ(DonneTexteBrutAvecEspacesInsecables(document), QStringLiteral("x\u00a0y"));
}

TEST(DessineUniChaineFormateeTest, NeDessineRienEtRendLePeintreIntact)
{
    ApplicationDeTest();
    QImage image(20, 10, QImage::Format_ARGB32);
    image.fill(Qt::white);
    // Shares its pixels with image until the first write, which detaches the two; it therefore
    // keeps the all-white state for the comparison.
    QImage const avant = image;
    QPainter peintre(&image);
    // A pen and an offset that differ from the painter's defaults, so that a helper that reset
    // them instead of restoring them would be noticed.
    peintre.setPen(Qt::red);
    peintre.translate(3, 4);
    DessineUniChaineFormatee(UniChaineFormatee(), peintre, QRect(0, 0, 20, 10), Qt::AlignLeft,
                             Qt::ElideRight);
    EXPECT_EQ(peintre.pen().color(), QColor(Qt::red));
    EXPECT_EQ(peintre.transform(), QTransform::fromTranslate(3, 4));
    // Painting is ended before the image is compared, and the painter's state has to be read
    // before this point because end() gives it up.
    peintre.end();
    EXPECT_EQ(image, avant);
    // Both icon helpers must answer a null icon here, the second one even for an absolute program
    // path.
    EXPECT_TRUE(DonneIconElevationSysteme().isNull());
    EXPECT_TRUE(DonneIconDeApplication(UniChemin("/usr/bin/env")).isNull());
}

} // namespace
