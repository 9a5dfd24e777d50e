#pragma once

// The GUI half of RoutinesGeneralesQt: colours, tool-tip text, object and item-tree searches,
// layout margins, button clicks, the folder chooser and the application's native windows. The
// core half is core/systeme/RoutinesGeneralesQt.h; the screen half lives with window placement.

#include "core/texte/UniChaine.h"
#include "core/texte/UniChemin.h"
#include "gui/outils/UniChaineFormatee.h"

#include <QColor>
#include <QIcon>
#include <QList>
#include <QRect>
#include <QSet>
#include <QString>

class QAbstractButton;
class QLayout;
class QObject;
class QPainter;
class QStandardItem;
class QTextDocument;
class QWidget;

namespace RoutinesGeneralesQt
{

// Orders of a walk over a tree of QStandardItem (children of column 0 only; the model's invisible
// root is walked through, never listed). Any other value visits nothing.
enum eTypeParcours : int
{
    kParcoursPrefixe = 0, // the item, then each child walked
    kParcoursInfixe = 1,  // the first child walked, the item, then the other children walked
    kParcoursSuffixe = 2  // every child walked, then the item
};

// "#rrggbb" in lower case.
QString CouleurVersHtml(QColor const& couleur);
// The component-wise mean of red, green, blue and alpha, rounded toward zero.
QColor MelangeCouleurs(QColor const& a, QColor const& b);
// Each of red, green and blue moved `pourcentage` % (at most 100) of the way to 255; alpha kept.
QColor PlusPale(QColor couleur, unsigned int pourcentage);
// Each of red, green and blue lowered by `pourcentage` % of itself; above 100 % the components
// fall below 0 and the result is an invalid colour.
QColor PlusFonce(QColor couleur, unsigned int pourcentage);

// The text in a span element with the application font's pixel size and family; an empty text is
// returned unchanged.
UniChaine DonneTexteRichePourInfobulle(UniChaine const& texte);
// The text begins with the span tag that DonneTexteRichePourInfobulle puts in front.
bool InfobulleContientTexteRiche(UniChaine const& texte);

// The first descendant of `parent` (depth-first, in child order) named `nom`; the parent itself is
// not tested. Null when none.
QObject* TrouveComposant(QObject* parent, QString const& nom);
// Contents margins 0 and spacing 0.
void EnleveMargesDuLayout(QLayout* layout);
// With `anime`, a real click held 100 ms. Without, an enabled button is only shown pressed for
// 100 ms (the thread sleeps) and sends no signal.
void SimuleClicSurBouton(QAbstractButton* bouton, bool anime);
// Qt's folder chooser started at `dossier`; the chosen folder (native separators) goes into
// `dossier`. False, `dossier` unchanged, when nothing was chosen.
bool ParcoursLesDossiers(QWidget* parent, UniChaine& dossier, UniChaine const& legende);

// Appends the items met from `debut` in the given order.
void DonneParcours(QStandardItem* debut, eTypeParcours type, QList<QStandardItem*>& items);
// Appends, for each item met, the items of its row (see AjouteLigneAuParcours).
void DonneParcours(QStandardItem* debut, eTypeParcours type, QList<QList<QStandardItem*>>& lignes);
// Appends the non-null items of the item's row, column by column, as one list (nothing for the
// invisible root).
void AjouteLigneAuParcours(QStandardItem* item, QList<QList<QStandardItem*>>& lignes);

// Inserts the native handle of every visible widget of the application other than the desktop
// (asking gives each a native window); the first one found, 0 when none (or no set given).
unsigned long long EnumereFenMonApplication(QSet<unsigned long long>* handles);

// Draws nothing on Linux; the painter's state is saved and restored.
void DessineUniChaineFormatee(UniChaineFormatee const& texte, QPainter& peintre, QRect rectangle,
                              Qt::AlignmentFlag alignement, Qt::TextElideMode elision);
// Empty icons on Linux.
QIcon DonneIconElevationSysteme();
QIcon DonneIconDeApplication(UniChemin const& application);

} // namespace RoutinesGeneralesQt

// The document's text as stored, paragraph and line separators and frame markers as line feeds;
// unlike QTextDocument::toPlainText(), no-break spaces stay U+00A0.
QString DonneTexteBrutAvecEspacesInsecables(QTextDocument const& document);
