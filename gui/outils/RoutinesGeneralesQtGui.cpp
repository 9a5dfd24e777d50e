/*
 * Provides independent helpers that keep no state between calls. The three colour calculations end
 * in Rgb, which turns an out-of-range component into an invalid colour. The two tool-tip functions
 * share BaliseInfobulle, so the tag written and the tag looked for agree as long as the
 * application font stays the same. Both DonneParcours overloads run one recursive walk and differ
 * only in what they append for an item.
 */
#include "gui/outils/RoutinesGeneralesQtGui.h"

#include "core/systeme/RoutinesGeneralesQt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopWidget>
#include <QDir>
#include <QFileDialog>
#include <QLayout>
#include <QObject>
#include <QPainter>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QTextDocument>
#include <QWidget>

#include <cmath>

namespace RoutinesGeneralesQt
{

namespace
{
// Qt refuses components outside 0..255 and would warn: such a colour is invalid.
QColor Rgb(int rouge, int vert, int bleu, int alpha)
{
    auto const horsBornes = [](int c) { return c < 0 || c > 255; };
    if (horsBornes(rouge) || horsBornes(vert) || horsBornes(bleu) || horsBornes(alpha))
        return QColor();
    QColor couleur;
    couleur.setRgb(rouge, vert, bleu, alpha);
    return couleur;
}

// Pads to two digits: 10 gives "0a", 255 gives "ff".
QString DeuxChiffres(int composante)
{
    return QString::number(composante, 16).rightJustified(2, QLatin1Char('0'));
}

// The opening tag of a wrapped tool tip, for the current application font.
QString BaliseInfobulle()
{
    QFont const font = QApplication::font();
    QString const style =
        QStringLiteral("font: %1px %2;").arg(QString::number(font.pixelSize()), font.family());
    return QStringLiteral("span style = \"") + style + QLatin1Char('"');
}

bool EstRacineInvisible(QStandardItem const* item)
{
    // An item outside a model has no root to be compared with, so model() is tested first.
    return item->model() && item == item->model()->invisibleRootItem();
}

// The walk shared by both DonneParcours; `visite` lists one item.
template <typename Visite> void Parcours(QStandardItem* item, eTypeParcours type, Visite const& visite)
{
    // child() gives null for an empty cell; the recursion simply skips it.
    if (!item)
        return;
    bool const liste = !EstRacineInvisible(item);
    int const enfants = item->rowCount();
    switch (type)
    {
    case kParcoursPrefixe:
        if (liste)
            visite(item);
        for (int ligne = 0; ligne < enfants; ++ligne)
            Parcours(item->child(ligne, 0), type, visite);
        break;
    case kParcoursInfixe:
        // For an item P with children A, B and C the order is A, P, B, C. With a single child,
        // that child comes before P; a leaf is just listed.
        if (enfants > 0)
            Parcours(item->child(0, 0), type, visite);
        if (liste)
            visite(item);
        for (int ligne = 1; ligne < enfants; ++ligne)
            Parcours(item->child(ligne, 0), type, visite);
        break;
    case kParcoursSuffixe:
        for (int ligne = 0; ligne < enfants; ++ligne)
            Parcours(item->child(ligne, 0), type, visite);
        if (liste)
            visite(item);
        break;
    default:
        break;
    }
}
} // namespace

QString CouleurVersHtml(QColor const& couleur)
{
    // Alpha is left out, so colours that differ only in transparency give the same text.
    return QStringLiteral("#%1%2%3").arg(DeuxChiffres(couleur.red()), DeuxChiffres(couleur.green()),
                                         DeuxChiffres(couleur.blue()));
}

QColor MelangeCouleurs(QColor const& a, QColor const& b)
{
    // Integer division drops the half: 255 and 0 give 127.
    return Rgb((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2,
               (a.alpha() + b.alpha()) / 2);
}

QColor PlusPale(QColor couleur, unsigned int pourcentage)
{
    double const p = pourcentage > 100 ? 100.0 : pourcentage;
    // The distance to 255 is truncated before it is added: 100 at 50 % gains 77 of 77.5 and
    // becomes 177; at 100 % every component reaches 255.
    auto const palir = [p](int x) { return x + static_cast<int>(std::trunc((255 - x) * p / 100.0)); };
    return Rgb(palir(couleur.red()), palir(couleur.green()), palir(couleur.blue()), couleur.alpha());
}

QColor PlusFonce(QColor couleur, unsigned int pourcentage)
{
    double const p = pourcentage;
    // The loss is truncated too: 101 at 50 % loses 50 and becomes 51. Just above 100 % the result
    // depends on the component: at 101 %, 50 loses 50 and stays valid at 0, while 200 loses 202
    // and makes Rgb return an invalid colour. Black stays black.
    auto const foncer = [p](int x) { return x - static_cast<int>(std::trunc(x * p / 100.0)); };
    return Rgb(foncer(couleur.red()), foncer(couleur.green()), foncer(couleur.blue()), couleur.alpha());
}

UniChaine DonneTexteRichePourInfobulle(UniChaine const& texte)
{
    if (texte.EstVide())
        return texte;
    // One pass: a "%1" inside the text or the family stays as it is.
    return QStringLiteral("<%1>%2</%3>").arg(BaliseInfobulle(), QString(texte), QStringLiteral("span"));
}

bool InfobulleContientTexteRiche(UniChaine const& texte)
{
    UniChaine const balise(QLatin1Char('<') + BaliseInfobulle() + QLatin1Char('>'));
    // The whole opening tag has to match, so a text wrapped under another application font is not
    // recognised.
    return texte.LongueurPrefixeCommun(balise) == QString(balise).size();
}

QObject* TrouveComposant(QObject* parent, QString const& nom)
{
    if (!parent)
        return nullptr;
    // Each child's subtree is searched before the next sibling, so a match deep under the first
    // child wins over a second child of the same name.
    for (QObject* enfant : parent->children())
    {
        if (enfant->objectName() == nom)
            return enfant;
        if (!enfant->children().isEmpty())
        {
            if (QObject* trouve = TrouveComposant(enfant, nom))
                return trouve;
        }
    }
    return nullptr;
}

void EnleveMargesDuLayout(QLayout* layout)
{
    if (!layout)
        return;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void SimuleClicSurBouton(QAbstractButton* bouton, bool anime)
{
    if (!bouton)
        return;
    if (anime)
    {
        // Returns at once; the release and its signals come later from the event loop, so the
        // caller must let that loop run.
        bouton->animateClick(100);
        return;
    }
    if (!bouton->isEnabled())
        return;
    bouton->setDown(true);
    // The sleep below blocks the event loop, so the pressed look has to be painted now; a queued
    // update would not show in time.
    bouton->repaint();
    FaisDodo(100);
    bouton->setDown(false);
    bouton->repaint();
}

bool ParcoursLesDossiers(QWidget* parent, UniChaine& dossier, UniChaine const& legende)
{
    QString const choisi =
        QFileDialog::getExistingDirectory(parent, legende, dossier, QFileDialog::ShowDirsOnly);
    if (choisi.isEmpty())
        return false;
    dossier = QDir::toNativeSeparators(choisi);
    return true;
}

void DonneParcours(QStandardItem* debut, eTypeParcours type, QList<QStandardItem*>& items)
{
    Parcours(debut, type, [&items](QStandardItem* item) { items.append(item); });
}

void DonneParcours(QStandardItem* debut, eTypeParcours type, QList<QList<QStandardItem*>>& lignes)
{
    Parcours(debut, type, [&lignes](QStandardItem* item) { AjouteLigneAuParcours(item, lignes); });
}

void AjouteLigneAuParcours(QStandardItem* item, QList<QList<QStandardItem*>>& lignes)
{
    if (!item || EstRacineInvisible(item))
        return;
    QStandardItem* parent = item->parent();
    // parent() is null for a top-level item although the invisible root holds it. Going through
    // the root gives access to the other columns of the row.
    if (!parent && item->model())
        parent = item->model()->invisibleRootItem();
    QList<QStandardItem*> ligne;
    if (!parent)
    {
        // An item in no model and under no item is a row of its own.
        ligne.append(item);
    }
    else
    {
        for (int colonne = 0; colonne < parent->columnCount(); ++colonne)
        {
            // Empty cells are left out, so an index in the list is not a column number: cells in
            // columns 0 and 2 only give a list of two.
            if (QStandardItem* voisin = parent->child(item->row(), colonne))
                ligne.append(voisin);
        }
    }
    lignes.append(ligne);
}

unsigned long long EnumereFenMonApplication(QSet<unsigned long long>* handles)
{
    if (!handles)
        return 0;
    unsigned long long premier = 0;
    unsigned long long const bureau = QApplication::desktop()->winId();
    // This list is a copy, so windows that winId() creates during the loop do not disturb the
    // iteration.
    QWidgetList const widgets = QApplication::allWidgets();
    for (QWidget* widget : widgets)
    {
        if (!widget->isVisible())
            continue;
        unsigned long long const handle = widget->winId();
        if (handle == bureau)
            continue;
        handles->insert(handle);
        // allWidgets() promises no order, so the handle returned is that of an arbitrary visible
        // widget, not of the main or active window.
        if (!premier)
            premier = handle;
    }
    return premier;
}

void DessineUniChaineFormatee(UniChaineFormatee const&, QPainter& peintre, QRect, Qt::AlignmentFlag,
                              Qt::TextElideMode)
{
    peintre.save();
    peintre.restore();
}

QIcon DonneIconElevationSysteme()
{
    return QIcon();
}

QIcon DonneIconDeApplication(UniChemin const&)
{
    return QIcon();
}

} // namespace RoutinesGeneralesQt

QString DonneTexteBrutAvecEspacesInsecables(QTextDocument const& document)
{
    QString texte = document.toRawText();
    for (QChar& c : texte)
    {
        ushort const u = c.unicode();
        // These are the line and paragraph separators, then the marks Qt puts at the start and end
        // of a frame. Each is replaced by one character, so positions in the result still match
        // positions in the document.
        if (u == 0x2028 || u == 0x2029 || u == 0xFDD0 || u == 0xFDD1)
            c = QLatin1Char('\n');
    }
    return texte;
}
