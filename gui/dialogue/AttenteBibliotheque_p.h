#pragma once

// TEMPORARY, for the integrator to remove: stand-ins for the library set-up's catalog handle, the
// shared image and the layout helper until they are merged; each has the real one's name and use.

#include "core/traduction/Traduction.h"

#include <QLayout>
#include <QPixmap>

namespace AttenteBibliotheque
{
inline typLocaleTraduction gLocalePourGUI = nullptr;

inline void EnleveMargesDuLayout(QLayout* disposition)
{
    if (!disposition)
        return;
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(0);
}
} // namespace AttenteBibliotheque

class ImageCommune
{
public:
    ImageCommune() : pixmap(1, 1) { pixmap.fill(Qt::white); }
    explicit ImageCommune(QPixmap image) : pixmap(image) {}
    virtual ~ImageCommune() = default;
    QPixmap Prete(int largeur, int hauteur) const
    {
        if (pixmap.width() == largeur && pixmap.height() == hauteur)
            return pixmap;
        return pixmap.scaled(largeur, hauteur, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    QPixmap pixmap;
};
