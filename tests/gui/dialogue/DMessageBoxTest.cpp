// What a box shows (icon, title, texts, style sheet) and how it treats activated links.

#include "gui/dialogue/DMessageBox.h"
#include "core/alerte/DAlerteInfo.h"
#include "gui/dialogue/DAlerteInfoMaison.h"
#include "gui/dialogue/DDialogue.h"
#include "gui/dialogue/DDialogueAbs.h"
#include "gui/dialogue/StockageReponse.h"
#include "tests/commun/OutilsTests.h"
#include "tests/gui/dialogue/OutilsBoites.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>

#include <gtest/gtest.h>

#include <memory>

using namespace DDialogue;

namespace
{
const UniChaine kVide;

class DMessageBoxTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ApplicationPourWidgets(); }
    void TearDown() override { VideSuppressionsDifferees(); }

    // A box built by its controller, not run; deleting the box deletes the controller.
    static std::unique_ptr<DMessageBox> Boite(DAlerteInfo const& info, QWidget* parent = nullptr,
                                              StockageReponse* stockage = nullptr, int boutons = kBoutonOk)
    {
        // The raw pointer is not kept: the caller gets the box, and reaches the controller through
        // it if needed.
        auto* controleur =
            new DDialogueAbs(parent, nullptr, info, stockage, static_cast<unsigned int>(boutons), kBoutonOk,
                             kBoutonOk, kVide, kVide, kVide, kVide, kVide);
        DMessageBox* boite = controleur->DonneBoite();
        // The unique_ptr owns the box, so a close must not delete it too.
        boite->setAttribute(Qt::WA_DeleteOnClose, false);
        return std::unique_ptr<DMessageBox>(boite);
    }

    static QString SansBlancs(QString texte)
    {
        // This also removes the blank inside a quoted font name, which is why the expected style
        // sheet below says "DejaVuSans".
        return texte.remove(QRegularExpression(QStringLiteral("\\s")));
    }
};

struct IconeAttendue
{
    // An int, so that the table can hold numbers such as -3 or 99; the test casts it to the enum.
    int type;
    QMessageBox::Icon icone;
};
} // namespace

TEST_F(DMessageBoxTest, LIconeSuitLeType)
{
    // Types 1 to 4 have an icon each and 6 shares the warning icon with 3. The other rows,
    // negative or too large ones included, must fall back to no icon.
    const IconeAttendue cas[] = {
        {0, QMessageBox::NoIcon},  {1, QMessageBox::Question}, {2, QMessageBox::Information},
        {3, QMessageBox::Warning}, {4, QMessageBox::Critical}, {5, QMessageBox::NoIcon},
        {6, QMessageBox::Warning}, {7, QMessageBox::NoIcon},   {8, QMessageBox::NoIcon},
        {-3, QMessageBox::NoIcon}, {99, QMessageBox::NoIcon},
    };
    for (IconeAttendue const& c : cas)
    {
        SCOPED_TRACE(c.type);
        auto boite = Boite(DAlerteInfo(static_cast<DAlerteInfo::eTypeDialogue>(c.type), UniChaine("M"),
                                       UniChaine(), UniChaine()));
        EXPECT_EQ(boite->icon(), c.icone);
        // Qt also reports NoIcon for a box that carries a custom pixmap, so for this type the
        // absence of an image is checked on its own.
        if (c.type == 8)
        {
            EXPECT_TRUE(boite->iconPixmap().isNull());
        }
    }
}

TEST_F(DMessageBoxTest, UneAlerteMaisonMontreSonImageA32Pixels)
{
    QPixmap image(64, 48);
    image.fill(Qt::red);
    auto boite = Boite(DAlerteInfoMaison(UniChaine("M"), UniChaine(), UniChaine(), ImageCommune(image)));
    // The image is scaled with its proportions kept: 64 x 48 is halved to fit a width of 32, so
    // the height is 24.
    EXPECT_EQ(boite->iconPixmap().size(), QSize(32, 24));
}

TEST_F(DMessageBoxTest, LeTitreParDefautPrendCeluiDuParent)
{
    QWidget parent;
    parent.setWindowTitle(QStringLiteral("Fenêtre mère"));
    const DAlerteInfo parDefaut(DAlerteInfo::kDialogueInformation, UniChaine("M"), UniChaine(), UniChaine());
    const DAlerteInfo titre(DAlerteInfo::kDialogueInformation, UniChaine("M"), UniChaine(),
                            UniChaine("Titre"));
    // Order of choice for the title: one given in the record wins, then the parent's, then the
    // record's default when there is no parent.
    EXPECT_EQ(Boite(parDefaut, &parent)->windowTitle(), QStringLiteral("Fenêtre mère"));
    EXPECT_EQ(Boite(parDefaut)->windowTitle(), QString(parDefaut.DonneTitreFenetre()));
    EXPECT_EQ(Boite(parDefaut)->windowTitle(), QStringLiteral("Scribane 9"));
    EXPECT_EQ(Boite(titre, &parent)->windowTitle(), QStringLiteral("Titre"));
    // With decorated titles the record's own title stays, parent or not.
    DAlerteInfo::avecDecoration = true;
    const DAlerteInfo decore(DAlerteInfo::kDialogueInformation, UniChaine("M"), UniChaine(), UniChaine());
    // The title is copied out while the flag is still on, and compared only after the flag is put
    // back.
    const QString titreDecore = Boite(decore, &parent)->windowTitle();
    // The flag is static, so leaving it on would change the titles seen by the tests that run
    // later.
    DAlerteInfo::avecDecoration = false;
    EXPECT_EQ(titreDecore, QString(decore.DonneTitreFenetre()));
}

TEST_F(DMessageBoxTest, LesTextesSontLeMessageEtLExplication)
{
    const DAlerteInfo info(DAlerteInfo::kDialogueQuestion, UniChaine("Message"), UniChaine("Explication"),
                           UniChaine());
    auto boite = Boite(info);
    EXPECT_EQ(boite->text(), QStringLiteral("Message"));
    EXPECT_EQ(boite->informativeText(), QStringLiteral("Explication"));
    // Closing the box as the last window must not end the application.
    EXPECT_FALSE(boite->testAttribute(Qt::WA_QuitOnClose));
    // Without an application icon the library's own one serves.
    EXPECT_FALSE(boite->windowIcon().isNull());
    EXPECT_FALSE(boite->windowFlags() & Qt::WindowContextHelpButtonHint);
    for (QLabel* etiquette : boite->findChildren<QLabel*>())
    {
        // With this property on, QLabel opens links itself and does not emit linkActivated, so the
        // box would never get to handle them.
        EXPECT_FALSE(etiquette->openExternalLinks());
        // Links can be reached by mouse and keyboard, but the text cannot be selected, as no
        // selection flag is set.
        EXPECT_EQ(etiquette->textInteractionFlags(),
                  Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    }
}

TEST_F(DMessageBoxTest, LaFeuilleDeStyleGrossitLeMessageDeDeuxPoints)
{
    QFont police(QStringLiteral("DejaVu Sans"));
    police.setPointSize(10);
    // The pixel size of a point size depends on the resolution and on the font really used, so it
    // is asked of Qt instead of being written as a number.
    auto pixels = [&police](double points)
    {
        QFont copie(police);
        copie.setPointSizeF(points);
        return QFontInfo(copie).pixelSize();
    };
    // %1 is the message size, 10 + 2 = 12 points, and %2 the plain 10 points. One arg() call fills
    // both places where %2 stands.
    const QString attendu =
        QStringLiteral("QLabel#qt_msgbox_label{color:#003399;font-family:\"DejaVuSans\";"
                       "font-size:%1px;}"
                       "QLabel#qt_msgbox_informativelabel{font-family:\"DejaVuSans\";"
                       "font-size:%2px;}"
                       "QCheckBox#NePlusMAviser{font-family:\"DejaVuSans\";font-size:%2px;}")
            .arg(pixels(12))
            .arg(pixels(10));
    EXPECT_EQ(SansBlancs(DDialogueAbs::DonneStyleSheet(police)), attendu);
    auto boite =
        Boite(DAlerteInfo(DAlerteInfo::kDialogueInformation, UniChaine("M"), UniChaine(), UniChaine()));
    // A real box must use the same sheet, computed from its own font.
    EXPECT_EQ(boite->styleSheet(), QString(DDialogueAbs::DonneStyleSheet(boite->font())));
}

TEST_F(DMessageBoxTest, LaCaseACocherSuitLExplicationDUnSautDeLigne)
{
    // Answers go to a file in a temporary folder, away from the user's settings.
    QTemporaryDir dossier;
    StockageReponse::Initialise(kStockeurNePlusMAviser, UniChaine(dossier.filePath(QStringLiteral("r.conf"))),
                                QSettings::IniFormat);
    StockageReponse* stockage = StockageReponse::Instance(kStockeurNePlusMAviser, UniChaine("{G}"));
    struct Cas
    {
        char const* explication;
        char const* attendue;
    };
    // The break separates the explanation from the check box. An empty explanation stays empty, so
    // no blank line appears.
    for (Cas const& c : {Cas{"Détail", "Détail\n"}, Cas{"", ""}})
    {
        SCOPED_TRACE(c.explication);
        auto boite = Boite(DAlerteInfo(DAlerteInfo::kDialogueQuestion, UniChaine("M"),
                                       UniChaine(c.explication), UniChaine()),
                           nullptr, stockage);
        // Passing a store is what makes the controller build the variant with the check box.
        ASSERT_NE(qobject_cast<DMessageBoxAvecCaseACocher*>(boite.get()), nullptr);
        EXPECT_EQ(boite->informativeText(), QString::fromUtf8(c.attendue));
        auto* caseACocher = boite->findChild<QCheckBox*>(QStringLiteral("NePlusMAviser"));
        ASSERT_NE(caseACocher, nullptr);
        EXPECT_EQ(caseACocher->text(), QStringLiteral("Ne plus afficher ce dialogue"));
        // The check box has a style object of its own, not the application's.
        EXPECT_NE(caseACocher->style(), QApplication::style());
        // Nothing is to be stored until the user ticks the box.
        EXPECT_FALSE(boite->DonneSiOnStockeReponse());
        caseACocher->setChecked(true);
        EXPECT_TRUE(boite->DonneSiOnStockeReponse());
    }
    // The stores are shared and outlive the boxes, so they are released before the folder with
    // their file is removed.
    StockageReponse::LibereSingletons();
}

// A link number n closes the box with n + 0x400000; the receiver sees the escape answer.
TEST_F(DMessageBoxTest, UnLienNumeroteFermeLaBoiteAvecSonNumero)
{
    struct Cas
    {
        char const* lien;
        int attendu;
    };
    // The last row has all 22 low bits set: 4194303 is 0x3FFFFF, and 0x400000 + 0x3FFFFF =
    // 0x7FFFFF.
    for (Cas const& c : {Cas{"7", 0x400007}, Cas{"0", 0x400000}, Cas{"4194303", 0x7FFFFF}})
    {
        SCOPED_TRACE(c.lien);
        // The last argument leaves the alert blocking, so DAlerte returns only once the box has
        // closed.
        ReceveurTest receveur(3, true, false, false);
        PiloteBoite pilote(
            [&c](DMessageBox* boite)
            {
                QLabel* etiquette = boite->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                // A failed assertion leaves only this lambda. The box would stay open until the
                // pilot closes it after its 20 s limit.
                ASSERT_NE(etiquette, nullptr);
                // Emitting the label's own signal also tests that it is connected to the box. The
                // link sent is the row's, whatever the message text contains.
                emit etiquette->linkActivated(QString::fromLatin1(c.lien));
            });
        const DAlerteInfo info(DAlerteInfo::kDialogueInformation, UniChaine("Voir <a href=\"7\">ici</a>"),
                               UniChaine(), UniChaine());
        EXPECT_EQ(DAlerte(nullptr, info, kBoutonOk | kBoutonAnnuler, kBoutonOk, kBoutonAnnuler, &receveur),
                  c.attendu);
        // Exactly one answer arrives, with the receiver's id 3. The link number goes to the caller
        // alone.
        EXPECT_EQ(receveur.recus, (std::vector<std::pair<int, int>>{{3, kBoutonAnnuler}}));
        VideSuppressionsDifferees();
    }
}

// Without an escape button the base box refuses the close: the box stays until answered.
TEST_F(DMessageBoxTest, UnLienNumeroteSansBoutonDEchappementLaisseLaBoiteOuverte)
{
    bool resteOuverte = false;
    PiloteBoite pilote(
        [&resteOuverte](DMessageBox* boite)
        {
            boite->PriseHyperlien(QStringLiteral("5"));
            // Read straight after the link, before the click below ends the run.
            resteOuverte = boite->isVisible();
            boite->DonneControleur()->DonneBoutonSelonResultat(kBoutonOui)->click();
        });
    EXPECT_EQ(DAlerte(nullptr,
                      DAlerteInfo(DAlerteInfo::kDialogueQuestion, UniChaine("M"), UniChaine(), UniChaine()),
                      kBoutonOui | kBoutonAppliquer, kBoutonOui, static_cast<eBoutons>(0)),
              kBoutonOui);
    EXPECT_TRUE(resteOuverte);
}

// Other links go to the external browser ("xdg-open", faked here) and leave the box open.
TEST_F(DMessageBoxTest, UnAutreLienSOuvreDansLeFureteurExterne)
{
    CommandesFactices fausses;
    fausses.Ajoute(QStringLiteral("xdg-open"), false);
    fausses.Active();
    // The first link checks that "&" reaches the command unchanged. The second is all digits but
    // does not fit a 32-bit int, so it is treated as an address and not as an answer number.
    const QStringList liens = {QStringLiteral("https://exemple.org/page?a=1&b=2"),
                               QStringLiteral("9999999999")};
    bool resteOuverte = true;
    PiloteBoite pilote(
        [&](DMessageBox* boite)
        {
            for (QString const& lien : liens)
                boite->PriseHyperlien(lien);
            // An empty link must start nothing: only the two links above are expected in the end.
            boite->PriseHyperlien(QString());
            resteOuverte = boite->isVisible();
            boite->DonneControleur()->DonneBoutonSelonResultat(kBoutonOk)->click();
        });
    EXPECT_EQ(DAlerte(nullptr, DAlerteInfo(DAlerteInfo::kDialogueInformation, UniChaine("M"), UniChaine(),
                                           UniChaine())),
              kBoutonOk);
    EXPECT_TRUE(resteOuverte);
    QElapsedTimer chrono;
    chrono.start();
    // The command runs as a separate process and may record its argument after the box has closed,
    // hence the wait of up to 20 s.
    while (fausses.Arguments(QStringLiteral("xdg-open")).size() < liens.size() && chrono.elapsed() < 20000)
        QThread::msleep(20);
    QStringList recus = fausses.Arguments(QStringLiteral("xdg-open"));
    // The two launches may finish in either order, so both lists are sorted before comparison.
    recus.sort();
    QStringList attendus = liens;
    attendus.sort();
    EXPECT_EQ(recus, attendus);
}
