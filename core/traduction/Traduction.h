#pragma once

// Translations of the French message ids through the embedded gettext catalogs.

#include "core/texte/UniChaine.h"
#include "core/traduction/Langues.h"
#include "core/vqz/ChaineN.h"

#include <QByteArray>

#include <functional>
#include <locale>
#include <string>
#include <utility>
#include <vector>

// A loaded catalog: the locale carrying its messages facet, and the ISO code of its language.
using typLocaleEtCode = std::pair<std::locale*, UniChaine>;
// Translation handle: null while no catalog is loaded. Handles are never freed.
using typLocaleTraduction = typLocaleEtCode*;

// The core library's catalog. While it is null, catalog loaders are queued; once it is set,
// they run at once.
extern typLocaleTraduction gLocalePourNoyau;
// The update tool's catalog.
extern typLocaleTraduction gLocalePourScribane;

// Gives a catalog's bytes for any file name the locale library asks for.
class CallbackPourChargerMo
{
public:
    explicit CallbackPourChargerMo(QByteArray octets);
    std::vector<char> operator()(std::string const& nomFichier, std::string const& encodage) const;

private:
    QByteArray octets;
};

using typChargeurCatalogue =
    std::function<std::vector<char>(std::string const& nomFichier, std::string const& encodage)>;

// Registers a component's catalog loader: run now when the core catalog is loaded, else queued
// for InitialiseLesDomainesDeTraduction.
void AjouterAuxDomainesDeTraduction(std::function<void()> chargeur);
// Runs the queued loaders in order (the core library's own first), then empties the queue.
void InitialiseLesDomainesDeTraduction();
// Loads the catalog at a resource path into *cible, only when 'langue' is the current
// language (unless forced). A missing or empty catalog leaves *cible as it was.
void InitLocaleAvecQRC(typLocaleTraduction* cible, UniChaine const& chemin, eLangue langue, bool forcer);
// Builds a locale over the catalog that 'chargeur' serves and stores a new handle in *cible.
// A catalog that the locale library cannot parse throws its exception.
void _InitLocale(typLocaleTraduction* cible, typChargeurCatalogue chargeur, UniChaine const& codeISO);
// The core library's loader.
void Prive_InitLocalePourTraduction();

// `motif` with "{1}", "{2}"... filled in order with `valeurs` (UTF-8) by the locale library, in
// the handle's locale (the global one when the handle is null). A pattern the formatter refuses
// throws its exception.
UniChaine FormateMotif(typLocaleTraduction locale, UniChaine const& motif,
                       std::vector<std::string> const& valeurs);

// Lookups. The ids, plural and context are NUL-terminated UTF-8 texts; a null context means
// none. Without a catalog, or without an entry for that exact context and id, or with an empty
// translation, the id itself comes back (for plurals: the singular for 1, else the plural).
std::string __Tr(typLocaleTraduction locale, char const* id, char const* contexte = nullptr);
UniChaine _Tr(typLocaleTraduction locale, char const* id, char const* contexte = nullptr);
std::string __TrP(typLocaleTraduction locale, char const* singulier, char const* pluriel, int n,
                  char const* contexte = nullptr);
UniChaine _TrP(typLocaleTraduction locale, char const* singulier, char const* pluriel, int n,
               char const* contexte = nullptr);
// The same lookups as toolkit strings.
vqz::ChaineN _TrN(typLocaleTraduction locale, char const* id, char const* contexte = nullptr);
vqz::ChaineN _TrNP(typLocaleTraduction locale, char const* singulier, char const* pluriel, int n,
                   char const* contexte = nullptr);
