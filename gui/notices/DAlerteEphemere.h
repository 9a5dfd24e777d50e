#pragma once

#include "core/texte/UniChaine.h"

#include <QPixmap>
#include <QWidget>

#include <cstdint>

class DAlerteInfo;
class QGridLayout;
class QLabel;
class QTimer;

// A small rounded grey notice above every window: it never takes the focus, stays 1.1 s, fades out
// over 0.8 s and destroys itself. Shown through Affiche, one at a time.
class DAlerteEphemere : public QWidget
{
    Q_OBJECT

public:
    // Replaces the notice shown by Affiche, if any, with a new one (message as title, explanation as
    // detail).
    static void Affiche(QWidget* parent, DAlerteInfo const& info, QPixmap image);

    // Both build and show the notice.
    DAlerteEphemere(QWidget* parent, UniChaine titre, UniChaine detail, QPixmap image);
    // Without a parent; the native window id is only kept.
    DAlerteEphemere(unsigned long long idFenetre, UniChaine titre, UniChaine detail, QPixmap image);
    ~DAlerteEphemere() override;

    void Initialise(UniChaine titre, UniChaine detail, QPixmap image);

    // Destroys the notice shown by Affiche, if any.
    static void LibereSingleton();
    // The notice shown by Affiche, null when none.
    static DAlerteEphemere* DonneSingleton() { return singleton; }

    // Window opacity d milliseconds after the fading began (0.9 down to 0 at 800 ms).
    static float DonneOpacite(std::uint32_t d);
    // The rich text of the label.
    static QString DonneTexte(QString const& titre, QString const& detail);

    unsigned long long DonneIdFenetre() const { return idFenetre; }

public slots:
    void PriseFermerDialogue();

private slots:
    void Animation1();
    void Animation2();

private:
    QGridLayout* grille = nullptr;
    QLabel* texte = nullptr;
    std::int32_t debut = 0;
    QTimer* minuterie = nullptr;
    QWidget* parent = nullptr;
    unsigned long long idFenetre = 0;

    static DAlerteEphemere* singleton;
};
