#pragma once

#include <QBrush>
#include <QPalette>
#include <QWidget>

// Both windows of the tool have a solid white background, in every state.
inline void MetsFondBlanc(QWidget* fenetre)
{
    QPalette palette = fenetre->palette();
    QBrush const blanc(Qt::white, Qt::SolidPattern);
    for (QPalette::ColorGroup groupe : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setBrush(groupe, QPalette::Window, blanc);
    fenetre->setPalette(palette);
}
