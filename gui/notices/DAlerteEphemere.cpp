/*
 * Builds a small notice window, shows it and drives its fade with one timer member used twice.
 * Both constructors end in Initialise, which lays out the labels, shapes and places the window and
 * starts a single-shot wait. Animation1 then swaps in a repeating timer and notes the start time;
 * Animation2 lowers the opacity at each tick until the fade time has passed, then has the notice
 * hidden and its deletion queued. Only Affiche records a notice in the static pointer, which the
 * destructor clears when it points to that notice.
 */
#include "gui/notices/DAlerteEphemere.h"

#include "core/alerte/DAlerteInfo.h"
#include "core/systeme/RoutinesGeneralesNoyauLinux.h"
#include "gui/fenetres/RoutinesFenetre.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainterPath>
#include <QPalette>
#include <QRegion>
#include <QTimer>

DAlerteEphemere* DAlerteEphemere::singleton = nullptr;

namespace
{
constexpr int kAttenteAvantFondu = 1100;
constexpr int kPasDuFondu = 50;
constexpr std::uint32_t kDureeDuFondu = 800;
constexpr double kOpaciteInitiale = 0.9;

std::int32_t MaintenantEnMs()
{
    return static_cast<std::int32_t>(DonneTempsAbsolu(1000));
}
} // namespace

void DAlerteEphemere::Affiche(QWidget* parent, DAlerteInfo const& info, QPixmap image)
{
    if (singleton)
        LibereSingleton();
    singleton = new DAlerteEphemere(parent, info.DonneMessage(), info.DonneExplication(), image);
}

DAlerteEphemere::DAlerteEphemere(QWidget* parent_, UniChaine titre, UniChaine detail, QPixmap image)
    : QWidget(parent_), parent(parent_)
{
    Initialise(titre, detail, image);
}

DAlerteEphemere::DAlerteEphemere(unsigned long long idFenetre_, UniChaine titre, UniChaine detail,
                                 QPixmap image)
    : QWidget(nullptr), idFenetre(idFenetre_)
{
    Initialise(titre, detail, image);
}

DAlerteEphemere::~DAlerteEphemere()
{
    // A notice built by a constructor is not the one Affiche keeps.
    if (singleton == this)
        singleton = nullptr;
}

QString DAlerteEphemere::DonneTexte(QString const& titre, QString const& detail)
{
    // Both texts go in unescaped, so markup inside them is rendered too.
    QString html = QStringLiteral("<html><font size=+1><b>") + titre;
    if (detail.isEmpty())
        html += QStringLiteral("</b></font>");
    else
        html += QStringLiteral("</b></font><br><br><font size=+1>") + detail + QStringLiteral("</font>");
    return html + QStringLiteral("</html>");
}

float DAlerteEphemere::DonneOpacite(std::uint32_t d)
{
    // Linear fade: d = 400 gives a fraction of 0.5, so 0.9 - 0.45 = 0.45.
    const float fraction = static_cast<float>(d) / static_cast<float>(kDureeDuFondu);
    return static_cast<float>(kOpaciteInitiale - static_cast<double>(fraction) * kOpaciteInitiale);
}

void DAlerteEphemere::Initialise(UniChaine titre, UniChaine detail, QPixmap image)
{
    setAttribute(Qt::WA_ShowWithoutActivating);

    grille = new QGridLayout(this);
    auto* etiquetteImage = new QLabel(this);
    etiquetteImage->setPixmap(image);
    texte = new QLabel(this);
    texte->setWordWrap(false);
    texte->setText(DonneTexte(titre, detail));
    if (!image.isNull())
        grille->addWidget(etiquetteImage, 0, 0, Qt::AlignCenter);
    else
        etiquetteImage->hide();
    grille->addWidget(texte, 0, 1, Qt::AlignCenter);

    // The size must be final here, because the rounded mask below is cut from rect().
    adjustSize();
    // These flags make the widget a window even with a parent, which the opacity needs. Changing
    // flags hides a widget, so show() has to come later.
    setWindowFlags(Qt::ToolTip | Qt::WindowStaysOnTopHint);
    setWindowOpacity(kOpaciteInitiale);

    QPainterPath contour;
    contour.addRoundedRect(QRectF(rect()), 10, 10, Qt::AbsoluteSize);
    setMask(QRegion(contour.toFillPolygon().toPolygon(), Qt::OddEvenFill));

    setAutoFillBackground(true);
    QPalette palette = this->palette();
    const QColor gris(210, 210, 210, 255);
    for (QPalette::ColorGroup groupe : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(groupe, QPalette::Window, gris);
    setPalette(palette);

    RoutinesFenetre::CentrageWidgetDansParentOuEcran(this, false);
    show();

    minuterie = new QTimer(this);
    minuterie->setSingleShot(true);
    connect(minuterie, &QTimer::timeout, this, &DAlerteEphemere::Animation1, Qt::UniqueConnection);
    minuterie->start(kAttenteAvantFondu);
}

void DAlerteEphemere::LibereSingleton()
{
    // The pointer is cleared before the delete, so nobody can reach a half-destroyed notice
    // through it.
    DAlerteEphemere* courante = singleton;
    singleton = nullptr;
    delete courante;
}

void DAlerteEphemere::PriseFermerDialogue()
{
    // This notice goes, whether Affiche showed it or a constructor built it.
    hide();
    // Deferred, because Animation2 gets here from a signal of a timer this widget owns.
    deleteLater();
}

void DAlerteEphemere::Animation1()
{
    if (minuterie)
    {
        // This slot runs inside the old timer's own signal, so that timer is released later, not
        // deleted on the spot.
        minuterie->stop();
        minuterie->deleteLater();
    }
    minuterie = new QTimer(this);
    connect(minuterie, &QTimer::timeout, this, &DAlerteEphemere::Animation2, Qt::UniqueConnection);
    debut = MaintenantEnMs();
    minuterie->start(kPasDuFondu);
}

void DAlerteEphemere::Animation2()
{
    // Unsigned subtraction survives a wrap of the 32-bit clock: from 2147483600 to -2147483646 it
    // still gives 50 ms.
    const std::uint32_t d = static_cast<std::uint32_t>(MaintenantEnMs()) - static_cast<std::uint32_t>(debut);
    // At d = 800 the opacity is still set, to 0; the first tick after that ends the notice.
    if (d <= kDureeDuFondu)
    {
        setWindowOpacity(DonneOpacite(d));
        return;
    }
    if (minuterie)
    {
        minuterie->stop();
        minuterie->deleteLater();
        minuterie = nullptr;
    }
    PriseFermerDialogue();
}
