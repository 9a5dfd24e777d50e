/*
 * Holds one pixmap, taken from another pixmap or loaded from a file, and hands it out at a
 * requested size.
 */
#include "gui/outils/ImageCommune.h"

#include <QColor>
#include <QString>

ImageCommune::ImageCommune() : pixmap(1, 1)
{
    pixmap.fill(Qt::white);
}

ImageCommune::ImageCommune(QPixmap image)
{
    Prends(image);
}

ImageCommune::ImageCommune(UniChaine const& chemin)
{
    Prends(chemin);
}

ImageCommune::~ImageCommune() = default;

void ImageCommune::Prends(QPixmap& image)
{
    pixmap = image;
}

void ImageCommune::Prends(UniChaine const& chemin)
{
    if (!pixmap.load(QString(chemin)))
        pixmap = QPixmap();
}

QPixmap ImageCommune::Prete(int largeur, int hauteur) const
{
    if (pixmap.isNull())
        return QPixmap();
    if (pixmap.width() == largeur && pixmap.height() == hauteur)
        return pixmap;
    // The result fits inside the requested box: a 100 x 50 image asked for at 40 x 40 comes out as
    // 40 x 20.
    return pixmap.scaled(largeur, hauteur, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}
