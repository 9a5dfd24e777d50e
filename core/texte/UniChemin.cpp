/*
 * Joins, splits and trims path texts. The constructors hand the text to UniChaine as given; the
 * path operations take its native form on each read, then search it for separators or dots.
 * Methods that return a reference change the object itself, while those that return a value leave
 * it alone and build a new path.
 */
#include "core/texte/UniChemin.h"

#include <QDir>

// Built in this order, like kUniChaineNulle before the ordinary static objects of the other
// units, which may use them as default arguments during their own initialisation.
#if defined(__GNUC__)
#define RAVAUDEUR_AVANT_LES_STATIQUES __attribute__((init_priority(1001)))
#else
#define RAVAUDEUR_AVANT_LES_STATIQUES
#endif
RAVAUDEUR_AVANT_LES_STATIQUES const UniChemin kUniCheminSeparationChemin("/", UniChaine::kCodageUTF8);
RAVAUDEUR_AVANT_LES_STATIQUES const UniChemin kUniCheminNul;
RAVAUDEUR_AVANT_LES_STATIQUES const UniChemin kUniCheminSeparationExtension(".", UniChaine::kCodageUTF8);
#undef RAVAUDEUR_AVANT_LES_STATIQUES

namespace
{

const QChar kSeparateur(u'/');
const QChar kPoint(u'.');

QString FormeNative(QString const& texte)
{
    return QDir::toNativeSeparators(texte);
}

} // namespace

UniChemin::UniChemin() : UniChaine() {}

UniChemin::UniChemin(char const* octets, Codage codage, int longueur) : UniChaine(octets, codage, longueur) {}

UniChemin::UniChemin(std::string const& octets, Codage codage) : UniChaine(octets, codage) {}

UniChemin::UniChemin(UniChemin const& autre) : UniChaine(autre) {}

UniChemin::UniChemin(UniChaine const& texte) : UniChaine(texte) {}

UniChemin::UniChemin(QString const& texte) : UniChaine(texte) {}

UniChemin::UniChemin(char16_t const* unites, int nombre) : UniChaine(unites, nombre) {}

UniChemin::~UniChemin() = default;

UniChemin& UniChemin::operator=(UniChemin const& autre)
{
    UniChaine::operator=(autre);
    return *this;
}

UniChemin::operator QString() const
{
    return FormeNative(texte);
}

UniChemin UniChemin::DonneUniChaineSeparationChemin()
{
    return UniChemin("/", kCodageUTF8);
}

UniChemin UniChemin::NormaliseSeparateurs() const
{
    return UniChemin(FormeNative(texte));
}

UniChemin& UniChemin::AjouteComposantChemin(UniChemin const& composant)
{
    QString chemin = FormeNative(texte);
    // Both texts are read before the assignment below, so a path can be appended to itself.
    QString suite = FormeNative(composant.texte);
    int debut = 0;
    // Every leading separator goes: "a" plus "//b" gives "a/b", and "" plus "/b" gives "b". An
    // empty component still turns "a" into "a/".
    while (debut < suite.size() && suite.at(debut) == kSeparateur)
        ++debut;
    if (!chemin.isEmpty() && !chemin.endsWith(kSeparateur))
        chemin += kSeparateur;
    chemin += suite.midRef(debut);
    UniChaine::operator=(chemin);
    return *this;
}

UniChemin UniChemin::DonneChaineEnAjoutantComposantChemin(UniChemin const& composant) const
{
    UniChemin copie(*this);
    return copie.AjouteComposantChemin(composant);
}

UniChemin& UniChemin::AjouteExtension(UniChemin const& extension)
{
    QString chemin = FormeNative(texte);
    if (!extension.texte.isEmpty())
    {
        // Only a dot at the end of the path is looked for: "a." plus "txt" gives "a.txt", while
        // "a" plus ".txt" gives "a..txt".
        if (!chemin.endsWith(kPoint))
            chemin += kPoint;
        chemin += extension.texte;
    }
    UniChaine::operator=(chemin);
    return *this;
}

UniChemin UniChemin::AjouteExtension(UniChemin const& extension) const
{
    // The copy must stay non-const: that selects the overload that appends in place, whereas a
    // const copy would call this method again without end.
    UniChemin copie(*this);
    return copie.AjouteExtension(extension);
}

UniChemin UniChemin::DonneChaineEnAjoutantExtension(UniChaine const& extension) const
{
    // No check for a dot already there, unlike AjouteExtension: "a." and "txt" give "a..txt".
    return UniChemin(FormeNative(texte) + kPoint + static_cast<QString>(extension));
}

std::vector<UniChemin> UniChemin::DonneLesComposantsChemin() const
{
    std::vector<UniChemin> composants;
    // "/a//b" gives "", "a", "", "b". An empty path gives one empty component, so the result is
    // never an empty vector.
    const QStringList morceaux = FormeNative(texte).split(kSeparateur, Qt::KeepEmptyParts);
    composants.reserve(static_cast<std::size_t>(morceaux.size()));
    for (QString const& morceau : morceaux)
        composants.emplace_back(morceau);
    return composants;
}

UniChemin UniChemin::DonneChaineEnEnlevantDernierComposantChemin() const
{
    const QString chemin = FormeNative(texte);
    const int dernier = chemin.lastIndexOf(kSeparateur);
    if (dernier < 0)
        return UniChemin();
    // left(0) would lose the root, so "/a" gives "/". The root gives itself too: a loop climbing
    // from parent to parent must not wait for an empty path.
    if (dernier == 0)
        return UniChemin(QString(kSeparateur));
    return UniChemin(chemin.left(dernier));
}

UniChemin UniChemin::DonneChaineEnEnlevantExtension() const
{
    const QString chemin = FormeNative(texte);
    const int point = chemin.lastIndexOf(kPoint);
    // Only the last dot counts: "a.tar.gz" becomes "a.tar".
    return UniChemin(point < 0 ? chemin : chemin.left(point));
}

UniChemin UniChemin::DonneExtension() const
{
    const QString chemin = FormeNative(texte);
    const int point = chemin.lastIndexOf(kPoint);
    return point < 0 ? UniChemin() : UniChemin(chemin.mid(point + 1));
}

UniChemin UniChemin::DonneDernierComposantChemin() const
{
    const QString chemin = FormeNative(texte);
    const int dernier = chemin.lastIndexOf(kSeparateur);
    return UniChemin(dernier < 0 ? chemin : chemin.mid(dernier + 1));
}

UniChemin UniChemin::DonneDernierComposantCheminSaufExtension() const
{
    const QString chemin = FormeNative(texte);
    const int debut = chemin.lastIndexOf(kSeparateur) + 1;
    const int point = chemin.lastIndexOf(kPoint);
    // "/a/b.txt" has debut 3 and point 4, so one character, "b", is taken. In ".profile" both are
    // 0, and in "a.d/b" point 1 lies before debut 4: the whole name is kept.
    if (point > debut)
        return UniChemin(chemin.mid(debut, point - debut));
    return UniChemin(chemin.mid(debut));
}
