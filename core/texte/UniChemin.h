#pragma once

#include "core/texte/UniChaine.h"

#include <QString>

#include <string>
#include <vector>

// A text used as a file or folder path: "/" separates components, "." the extension. Paths are
// plain text; nothing here touches the file system. Every path operation works on the native
// form (QDir::toNativeSeparators), which on Linux is the text unchanged: a "\" is no separator.
class UniChemin : public UniChaine
{
public:
    UniChemin();
    explicit UniChemin(char const* octets, Codage codage = kCodageUTF8, int longueur = -1);
    explicit UniChemin(std::string const& octets, Codage codage = kCodageUTF8);
    UniChemin(UniChemin const& autre);
    UniChemin(UniChaine const& texte);
    UniChemin(QString const& texte);
    UniChemin(char16_t const* unites, int nombre = -1);
    ~UniChemin() override;

    UniChemin& operator=(UniChemin const& autre);

    // The native form (this hides UniChaine's conversion, which gives the text unchanged).
    operator QString() const;

    static UniChemin DonneUniChaineSeparationChemin();

    UniChemin NormaliseSeparateurs() const;

    // Appends a component, its leading "/" dropped, with one "/" in between unless this path is
    // empty or already ends with one.
    UniChemin& AjouteComposantChemin(UniChemin const& composant);
    UniChemin DonneChaineEnAjoutantComposantChemin(UniChemin const& composant) const;

    // Appends "." (unless the path already ends with one) and a non-empty extension.
    UniChemin& AjouteExtension(UniChemin const& extension);
    UniChemin AjouteExtension(UniChemin const& extension) const;
    // Always appends "." and the extension, even an empty one.
    UniChemin DonneChaineEnAjoutantExtension(UniChaine const& extension) const;

    // Split at every "/", empty components kept.
    std::vector<UniChemin> DonneLesComposantsChemin() const;

    // The last "/" and the last "." are searched in the whole text.
    UniChemin DonneChaineEnEnlevantDernierComposantChemin() const;
    UniChemin DonneChaineEnEnlevantExtension() const;
    UniChemin DonneExtension() const;
    UniChemin DonneDernierComposantChemin() const;
    // A name beginning with "." keeps it, and a "." in a folder name is no extension.
    UniChemin DonneDernierComposantCheminSaufExtension() const;
};

extern const UniChemin kUniCheminSeparationChemin;
extern const UniChemin kUniCheminNul;
extern const UniChemin kUniCheminSeparationExtension;
