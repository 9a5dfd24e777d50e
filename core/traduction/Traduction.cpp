/*
 * Loads gettext catalogs from memory and looks texts up in them. Components register loaders in a
 * queue that InitialiseLesDomainesDeTraduction runs; InitLocaleAvecQRC keeps a catalog if it suits
 * the interface language, and _InitLocale turns it into a handle. The lookups take that handle,
 * with __Tr and __TrP doing the work for the UniChaine and ChaineN variants. InitLangueLibNoyau
 * has to come before the loaders, since they compare against the current language.
 */
#include "core/traduction/Traduction.h"

#include "core/init/RessourcesNoyau.h"
#include "core/systeme/RoutinesGeneralesQt.h"

#include <boost/locale/format.hpp>
#include <boost/locale/generator.hpp>
#include <boost/locale/gnu_gettext.hpp>
#include <boost/locale/message.hpp>

#include <QString>

#include <cstdio>
#include <list>
#include <memory>
#include <sstream>

// Null is a constant initialiser, so both handles can already be tested while the static
// initialisers of other units register their loaders.
typLocaleTraduction gLocalePourNoyau = nullptr;
typLocaleTraduction gLocalePourScribane = nullptr;

namespace
{

using typListeFonctions = std::list<std::unique_ptr<std::function<void()>>>;

// Set when the core library's own loader is queued; nothing reads it.
bool initDomaine = false;

// The loader queue. A static library drops static initialisers that nothing references, so the
// core library's own loader is queued here, when the queue is first used, rather than by a
// static initialiser of its own; it therefore always runs first.
typListeFonctions& Prive_DonneListeFonctions()
{
    static typListeFonctions ListeFonctionDomainesDeTraduction = []
    {
        typListeFonctions liste;
        liste.push_back(std::make_unique<std::function<void()>>(&Prive_InitLocalePourTraduction));
        initDomaine = true;
        return liste;
    }();
    return ListeFonctionDomainesDeTraduction;
}

} // namespace

CallbackPourChargerMo::CallbackPourChargerMo(QByteArray o) : octets(std::move(o)) {}

std::vector<char> CallbackPourChargerMo::operator()(std::string const&, std::string const&) const
{
    return std::vector<char>(octets.constBegin(), octets.constEnd());
}

void AjouterAuxDomainesDeTraduction(std::function<void()> chargeur)
{
    typListeFonctions& liste = Prive_DonneListeFonctions();
    if (gLocalePourNoyau)
    {
        chargeur();
        return;
    }
    liste.push_back(std::make_unique<std::function<void()>>(std::move(chargeur)));
}

void InitialiseLesDomainesDeTraduction()
{
    typListeFonctions& liste = Prive_DonneListeFonctions();
    // The loaders queued now, in order; each is released once it has run (also when it throws).
    // Loaders queued while these run are dropped with the queue.
    for (std::size_t n = liste.size(); n > 0 && !liste.empty(); --n)
    {
        // Ownership is taken before pop_front destroys the node, so the loader lives through its
        // call. If it throws, it has left the queue, and those behind it wait for the next call.
        std::unique_ptr<std::function<void()>> chargeur = std::move(liste.front());
        liste.pop_front();
        (*chargeur)();
    }
    liste.clear();
}

void InitLocaleAvecQRC(typLocaleTraduction* cible, UniChaine const& chemin, eLangue langue, bool forcer)
{
    // kLangueInvalide yields the code of the current language. In an English interface the "en"
    // catalog passes and the "fr" one stops here; before InitLangueLibNoyau, the system language
    // or French decides.
    if (!forcer &&
        QString(DonneLangueEnFormatISO(langue)) != QString(DonneLangueEnFormatISO(kLangueInvalide)))
        return;
    const QByteArray octets = RoutinesGeneralesQt::LisFichierEntier(QString(chemin));
    if (octets.isEmpty())
        return;
    _InitLocale(cible, CallbackPourChargerMo(octets), DonneLangueEnFormatISO(langue));
}

void _InitLocale(typLocaleTraduction* cible, typChargeurCatalogue chargeur, UniChaine const& codeISO)
{
    namespace gg = boost::locale::gnu_gettext;
    gg::messages_info info;
    info.language = "en";
    info.country = "US";
    info.encoding = "UTF-8";
    info.variant.clear();
    info.locale_category = "LC_MESSAGES";
    info.paths.push_back(std::string());
    info.domains.push_back(gg::messages_info::domain("messages"));
    // Only steers the names the locale library asks for: every name gets the catalog.
    info.callback = chargeur;

    // Gives "en_US.UTF-8", 11 characters plus the terminator, well within the buffer. The name is
    // the same for every catalog: the language of the texts is recorded only in codeISO.
    char nom[64];
    std::snprintf(nom, sizeof nom, "%s_%s.%s", info.language.c_str(), info.country.c_str(),
                  info.encoding.c_str());
    boost::locale::generator generateur;
    const std::locale base = generateur(nom);
    // The new locale takes ownership of the facet and keeps the others of base. The handle is
    // stored only afterwards, so a catalog that fails to parse leaves *cible unchanged.
    const std::locale avecCatalogue(base, gg::create_messages_facet<char>(info));
    *cible = new typLocaleEtCode(new std::locale(avecCatalogue), codeISO);
}

void Prive_InitLocalePourTraduction()
{
    if (gLocalePourNoyau)
        return;
    InitRessourcesLibOutilsNoyau();
    // At most one of these two calls loads a catalog, as the current language has a single code.
    InitLocaleAvecQRC(&gLocalePourNoyau, UniChaine(":/fichiers/NoyauEn.mo"), kLangueAnglais, false);
    InitLocaleAvecQRC(&gLocalePourNoyau, UniChaine(":/fichiers/NoyauFr.mo"), kLangueFrancais, false);
}

std::string __Tr(typLocaleTraduction locale, char const* id, char const* contexte)
{
    std::string resultat;
    // Without a catalog the locale library would strip the id's non-ASCII characters: it is
    // never asked then.
    if (locale && locale->first)
    {
        const boost::locale::basic_message<char> message =
            contexte ? boost::locale::translate(contexte, id) : boost::locale::translate(id);
        resultat = message.str(*locale->first);
    }
    if (resultat.empty())
        return id;
    return resultat;
}

UniChaine _Tr(typLocaleTraduction locale, char const* id, char const* contexte)
{
    return UniChaine(__Tr(locale, id, contexte), UniChaine::kCodageUTF8);
}

std::string __TrP(typLocaleTraduction locale, char const* singulier, char const* pluriel, int n,
                  char const* contexte)
{
    std::string resultat;
    if (locale && locale->first)
    {
        const boost::locale::basic_message<char> message =
            contexte ? boost::locale::translate(contexte, singulier, pluriel, n)
                     : boost::locale::translate(singulier, pluriel, n);
        // The catalog's own plural rule picks the form from n; the number itself is not written
        // into the text.
        resultat = message.str(*locale->first);
    }
    // The fallback has a fixed rule, in which 0 takes the plural, whatever a catalog's rule would
    // say.
    if (resultat.empty())
        return n == 1 ? singulier : pluriel;
    return resultat;
}

UniChaine _TrP(typLocaleTraduction locale, char const* singulier, char const* pluriel, int n,
               char const* contexte)
{
    return UniChaine(__TrP(locale, singulier, pluriel, n, contexte), UniChaine::kCodageUTF8);
}

vqz::ChaineN _TrN(typLocaleTraduction locale, char const* id, char const* contexte)
{
    return vqz::ChaineN(__Tr(locale, id, contexte), vqz::ChaineN::kCodageUTF8);
}

vqz::ChaineN _TrNP(typLocaleTraduction locale, char const* singulier, char const* pluriel, int n,
                   char const* contexte)
{
    return vqz::ChaineN(__TrP(locale, singulier, pluriel, n, contexte), vqz::ChaineN::kCodageUTF8);
}

UniChaine FormateMotif(typLocaleTraduction locale, UniChaine const& motif,
                       std::vector<std::string> const& valeurs)
{
    std::ostringstream flux;
    if (locale && locale->first)
        flux.imbue(*locale->first);
    boost::locale::format format{std::string(motif.PreteUTF8())};
    // The formatter keeps a reference to each value and reads it only when written to the stream,
    // so the loop must bind to the vector's elements, not to copies. "{1} sur {2}" with "3" and
    // "10" gives "3 sur 10".
    for (std::string const& valeur : valeurs)
        format % valeur;
    flux << format;
    return UniChaine(flux.str(), UniChaine::kCodageUTF8);
}
