#pragma once

#include "core/alerte/DAlerteInfo.h"
#include "gui/outils/ImageCommune.h"

// An alert of type kDialogueIconeMaison with its own icon image.
class DAlerteInfoMaison : public DAlerteInfo
{
public:
    DAlerteInfoMaison(UniChaine const& message, UniChaine const& explication, UniChaine const& titre,
                      ImageCommune const& image_)
        : DAlerteInfo(kDialogueIconeMaison, message, explication, titre), image(image_)
    {
    }

    ImageCommune image;
};
