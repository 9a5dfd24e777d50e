/*
 * Checks path handling on text alone: joining, extensions, parents, splitting into components,
 * constants and conversions, with no file system access. Most cases are rows of one table that
 * names an operation; Trouve turns that name into a callable, and the loop compares both the
 * returned path and the state of the path it was called on. Results go through Affiche, so they
 * are compared as UTF-8 text. "/" is the only separator here, and a backslash is an ordinary
 * character.
 */
#include "core/texte/UniChemin.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace
{

// The qualified call picks the conversion of UniChaine even when the object is a UniChemin, so the
// text is read without going through the path's own conversion, which has a separate check at the
// end.
QString Texte(UniChaine const& c)
{
    return c.UniChaine::operator QString();
}

std::string Affiche(UniChaine const& c)
{
    return Texte(c).toStdString();
}

struct CasChemin
{
    const char* operation;
    const char* chemin;
    const char* argument;
    const char* attendu;
};

using Operation = std::function<UniChemin(UniChemin&, UniChemin const&)>;

// The parameter is not const, so a plain call picks the changing form where both exist. The
// constant form is reached through a cast to a const reference. An unknown name gives an empty
// function, which the caller must test before calling.
Operation Trouve(std::string const& nom)
{
    if (nom == "AjouteComposantChemin")
        return [](UniChemin& c, UniChemin const& a) { return c.AjouteComposantChemin(a); };
    if (nom == "DonneChaineEnAjoutantComposantChemin")
        return [](UniChemin& c, UniChemin const& a)
        { return static_cast<UniChemin const&>(c).DonneChaineEnAjoutantComposantChemin(a); };
    if (nom == "AjouteExtension")
        return [](UniChemin& c, UniChemin const& a) { return c.AjouteExtension(a); };
    if (nom == "AjouteExtension const")
        return [](UniChemin& c, UniChemin const& a)
        { return static_cast<UniChemin const&>(c).AjouteExtension(a); };
    if (nom == "DonneChaineEnAjoutantExtension")
        return [](UniChemin& c, UniChemin const& a) { return c.DonneChaineEnAjoutantExtension(a); };
    if (nom == "Parent")
        return [](UniChemin& c, UniChemin const&) { return c.DonneChaineEnEnlevantDernierComposantChemin(); };
    if (nom == "SansExtension")
        return [](UniChemin& c, UniChemin const&) { return c.DonneChaineEnEnlevantExtension(); };
    if (nom == "Extension")
        return [](UniChemin& c, UniChemin const&) { return c.DonneExtension(); };
    if (nom == "Dernier")
        return [](UniChemin& c, UniChemin const&) { return c.DonneDernierComposantChemin(); };
    if (nom == "DernierSansExtension")
        return [](UniChemin& c, UniChemin const&) { return c.DonneDernierComposantCheminSaufExtension(); };
    if (nom == "NormaliseSeparateurs")
        return [](UniChemin& c, UniChemin const&) { return c.NormaliseSeparateurs(); };
    return nullptr;
}

// Joining leaves one "/" at the seam, so "/usr/" and "//bin" give "/usr/bin", while an empty
// argument still leaves "/usr/". AjouteExtension reuses a final dot ("a." gives "a.txt"), but
// DonneChaineEnAjoutantExtension adds its own ("a..txt"). Extension and SansExtension cut at the
// last dot of the whole path, so "/d.x/f" gives "x/f" and "/d". DernierSansExtension looks inside
// the last component and keeps a leading dot, as in ".profile".
const CasChemin kCas[] = {
    {"AjouteComposantChemin", "/usr", "bin", "/usr/bin"},
    {"AjouteComposantChemin", "/usr/", "//bin", "/usr/bin"},
    {"AjouteComposantChemin", "", "bin", "bin"},
    {"AjouteComposantChemin", "", "/bin", "bin"},
    {"AjouteComposantChemin", "/usr", "", "/usr/"},
    {"AjouteComposantChemin", "/", "etc", "/etc"},
    {"AjouteComposantChemin", "a", "b/c", "a/b/c"},
    {"AjouteComposantChemin", "a\\", "b", "a\\/b"},
    {"DonneChaineEnAjoutantComposantChemin", "/usr", "bin", "/usr/bin"},
    {"DonneChaineEnAjoutantComposantChemin", "/usr/", "//bin", "/usr/bin"},
    {"AjouteExtension", "a", "txt", "a.txt"},
    {"AjouteExtension", "a.", "txt", "a.txt"},
    {"AjouteExtension", "a", "", "a"},
    {"AjouteExtension", "a.tar", "gz", "a.tar.gz"},
    {"AjouteExtension const", "a", "txt", "a.txt"},
    {"AjouteExtension const", "a.", "txt", "a.txt"},
    {"AjouteExtension const", "a", "", "a"},
    {"DonneChaineEnAjoutantExtension", "a", "txt", "a.txt"},
    {"DonneChaineEnAjoutantExtension", "a.", "txt", "a..txt"},
    {"DonneChaineEnAjoutantExtension", "a", "", "a."},
    {"Parent", "/a/b", "", "/a"},
    {"Parent", "/a", "", "/"},
    {"Parent", "/", "", "/"},
    {"Parent", "a", "", ""},
    {"Parent", "/a/", "", "/a"},
    {"Parent", "", "", ""},
    {"Parent", "a\\b", "", ""},
    {"Extension", "/d/f.tar.gz", "", "gz"},
    {"Extension", "/d.x/f", "", "x/f"},
    {"Extension", "f", "", ""},
    {"Extension", "f.", "", ""},
    {"SansExtension", "/d.x/f", "", "/d"},
    {"SansExtension", "/d/f.tar.gz", "", "/d/f.tar"},
    {"SansExtension", "f", "", "f"},
    {"Dernier", "/a/b.c", "", "b.c"},
    {"Dernier", "/a/", "", ""},
    {"Dernier", "b", "", "b"},
    {"Dernier", "a\\b", "", "a\\b"},
    {"DernierSansExtension", "/a/b.c", "", "b"},
    {"DernierSansExtension", "/a.d/b", "", "b"},
    {"DernierSansExtension", "/h/.profile", "", ".profile"},
    {"DernierSansExtension", "b.c", "", "b"},
    {"DernierSansExtension", "/a/b.c.d", "", "b.c"},
    {"DernierSansExtension", "/a/", "", ""},
    {"NormaliseSeparateurs", "a\\b/c", "", "a\\b/c"},
};

} // namespace

TEST(UniCheminOperations, Table)
{
    for (const CasChemin& cas : kCas)
    {
        SCOPED_TRACE(testing::Message()
                     << cas.operation << "('" << cas.chemin << "', '" << cas.argument << "')");
        const Operation operation = Trouve(cas.operation);
        // A misspelt operation in the table stops the test here rather than throwing from an empty
        // function.
        ASSERT_TRUE(operation);
        UniChemin chemin(cas.chemin);
        // Taken before the operation runs, as the reference for forms that must leave the path
        // alone.
        const UniChemin avant(chemin);
        const UniChemin resultat = operation(chemin, UniChemin(cas.argument));
        EXPECT_EQ(Affiche(resultat), cas.attendu);
        const std::string nom = cas.operation;
        // The names are compared whole, so "AjouteExtension const" goes to the other branch and
        // must leave its path unchanged.
        if (nom == "AjouteComposantChemin" || nom == "AjouteExtension")
            EXPECT_EQ(Affiche(chemin), cas.attendu) << "the changing form changes the path";
        else
            EXPECT_EQ(Affiche(chemin), Affiche(avant)) << "the constant form leaves the path";
    }
}

TEST(UniCheminOperations, Composants)
{
    struct Cas
    {
        const char* chemin;
        std::vector<const char*> composants;
    };
    // There is one more component than there are separators, empty ones included: "a//b/" has
    // three and gives "a", "", "b" and "". An empty path therefore gives one empty component, not
    // none.
    const Cas cas[] = {
        {"/a/b", {"", "a", "b"}}, {"a//b/", {"a", "", "b", ""}}, {"", {""}}, {"/", {"", ""}},
        {"a\\b", {"a\\b"}},
    };
    for (const Cas& c : cas)
    {
        SCOPED_TRACE(c.chemin);
        const std::vector<UniChemin> composants = UniChemin(c.chemin).DonneLesComposantsChemin();
        std::vector<std::string> obtenus;
        for (const UniChemin& composant : composants)
            obtenus.push_back(Affiche(composant));
        // The expected pointers are turned into std::string first, since comparing them directly
        // would compare addresses.
        EXPECT_EQ(obtenus, std::vector<std::string>(c.composants.begin(), c.composants.end()));
    }
}

TEST(UniCheminOperations, ConstantesEtConversions)
{
    EXPECT_EQ(Affiche(kUniCheminSeparationChemin), "/");
    EXPECT_TRUE(kUniCheminNul.EstVide());
    EXPECT_EQ(Affiche(kUniCheminSeparationExtension), ".");
    EXPECT_EQ(Affiche(UniChemin::DonneUniChaineSeparationChemin()), "/");

    // The native form of a Linux path is the text itself; a "\" stays.
    const UniChemin chemin(QString("/tmp/a\\b"));
    EXPECT_EQ(static_cast<QString>(chemin), QString("/tmp/a\\b"));

    // Construction forms all give the same text.
    const char16_t unites[] = u"/x/y";
    EXPECT_EQ(Affiche(UniChemin(unites)), "/x/y");
    // The count is in units and stops before the terminator: 2 of "/x/y" leave "/x".
    EXPECT_EQ(Affiche(UniChemin(unites, 2)), "/x");
    // The two bytes C3 A9 are read as UTF-8 and come back unchanged.
    EXPECT_EQ(Affiche(UniChemin(std::string("/x/\xC3\xA9"))), "/x/\xC3\xA9");
    EXPECT_EQ(Affiche(UniChemin("/x/yz", UniChaine::kCodageUTF8, 3)), "/x/");
    EXPECT_EQ(Affiche(UniChemin(UniChaine(QString("/z")))), "/z");

    UniChemin copie;
    copie = chemin;
    // Equal paths must also have equal hashes, or a lookup in a hashed container would miss them.
    EXPECT_EQ(copie, chemin);
    EXPECT_EQ(copie.hash(), chemin.hash());
}
