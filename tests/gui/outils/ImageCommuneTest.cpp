/*
 * Tests an image holder that can be filled from a pixmap or a file path and hands out a pixmap
 * fitted to a requested size. Prete scales within the requested box and keeps the proportions,
 * while a request for the exact size returns the stored pixmap itself. Equal cacheKey values are
 * the proof of sharing. Each test calls ApplicationDeTest first, because a QPixmap needs a running
 * GUI application.
 */
#include "gui/outils/ImageCommune.h"

#include "tests/commun/ApplicationTests.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

QPixmap Image(int largeur, int hauteur)
{
    QPixmap image(largeur, hauteur);
    image.fill(Qt::red);
    return image;
}

TEST(ImageCommuneTest, ParDefautUnPixelBlanc)
{
    ApplicationDeTest();
    QImage const image = ImageCommune().Prete(1, 1).toImage();
    EXPECT_EQ(image.size(), QSize(1, 1));
    EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(Qt::white));
}

TEST(ImageCommuneTest, PreteALaTailleDemandeeEnGardantLesProportions)
{
    ApplicationDeTest();
    struct Cas
    {
        // The smaller of the two ratios decides the scale. For 64x48 in 32x32, min(32/64, 32/48) =
        // 0.5 gives 32x24. For 10x10 in 40x20, min(4, 2) = 2 gives 20x20, so small images are
        // enlarged too.
        QSize source, demande, attendu;
    } const cas[] = {{{32, 32}, {32, 32}, {32, 32}},
                     {{64, 48}, {32, 32}, {32, 24}},
                     {{48, 64}, {32, 32}, {24, 32}},
                     {{10, 10}, {40, 20}, {20, 20}}};
    for (Cas const& c : cas)
    {
        SCOPED_TRACE(testing::Message() << c.source.width() << "x" << c.source.height());
        QPixmap const source = Image(c.source.width(), c.source.height());
        ImageCommune const commune(source);
        QPixmap const pretee = commune.Prete(c.demande.width(), c.demande.height());
        EXPECT_EQ(pretee.size(), c.attendu);
        if (c.source == c.demande)
        {
            EXPECT_EQ(pretee.cacheKey(), source.cacheKey()); // the same image, shared
        }
    }
}

TEST(ImageCommuneTest, LesCopiesPartagentLImage)
{
    ApplicationDeTest();
    QPixmap source = Image(8, 8);
    ImageCommune premiere;
    // Replaces the default white pixel before the copy is made; the copy must then hand out the
    // very pixmap given here.
    premiere.Prends(source);
    ImageCommune const copie(premiere);
    EXPECT_EQ(copie.Prete(8, 8).cacheKey(), source.cacheKey());
}

TEST(ImageCommuneTest, UnFichierIllisibleDonneUneImageNulle)
{
    ApplicationDeTest();
    QTemporaryDir dossier;
    QString const png = dossier.filePath(QStringLiteral("image.png"));
    ASSERT_TRUE(Image(6, 4).save(png, "PNG"));

    // The braces matter: with parentheses this line would declare a function taking a parameter
    // named png.
    ImageCommune depuisFichier{UniChaine(png)};
    EXPECT_EQ(depuisFichier.Prete(6, 4).size(), QSize(6, 4));
    // A failed load must drop the earlier image rather than keep it. Both the original size and a
    // scaled one are asked for, so scaling a null image is covered as well.
    depuisFichier.Prends(UniChaine(dossier.filePath(QStringLiteral("absente.png"))));
    EXPECT_TRUE(depuisFichier.Prete(6, 4).isNull());
    EXPECT_TRUE(depuisFichier.Prete(3, 2).isNull());
    // A path that exists but is a folder counts as unreadable too.
    EXPECT_TRUE(ImageCommune(UniChaine(dossier.path())).Prete(1, 1).isNull());
}

} // namespace
