#pragma once

// A shared image for the custom-icon alerts; copies share the pixel data.

#include "core/texte/UniChaine.h"

#include <QPixmap>

class ImageCommune
{
public:
    // A white 1 x 1 image.
    ImageCommune();
    ImageCommune(ImageCommune const& autre) = default;
    ImageCommune& operator=(ImageCommune const& autre) = default;
    explicit ImageCommune(QPixmap image);
    // The image file at `chemin` (format from the file); a null image when it cannot be read.
    explicit ImageCommune(UniChaine const& chemin);
    virtual ~ImageCommune();

    void Prends(QPixmap& image);
    void Prends(UniChaine const& chemin);
    // The image at exactly that size: a copy, or the image scaled smoothly keeping its aspect
    // ratio. A null image gives a null image.
    QPixmap Prete(int largeur, int hauteur) const;

private:
    QPixmap pixmap;
};
