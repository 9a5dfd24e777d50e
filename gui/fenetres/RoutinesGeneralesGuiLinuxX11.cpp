#include "gui/fenetres/RoutinesGeneralesGuiLinuxX11.h"

#include "core/vqz/Exceptions.h"

#include <QGuiApplication>
#include <QString>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <pthread.h>
#include <setjmp.h>
#include <signal.h>

#include <cstring>
#include <mutex>
#include <vector>

namespace RoutinesGeneralesGuiLinux
{
namespace X11
{
namespace
{
int IgnoreErreurX(Display*, XErrorEvent*)
{
    return 0;
}
// Set while this thread opens a connection of ours: Xlib reads the root window's resources inside
// XOpenDisplay, before a connection exists to which an exit handler could be given.
thread_local sigjmp_buf* tOuvertureEnCours = nullptr;

int IgnoreRuptureX(Display*)
{
    if (tOuvertureEnCours)
        siglongjmp(*tOuvertureEnCours, 1);
    return 0;
}
void NeQuittePas(Display*, void*) {}

// Xlib's default handlers end the process on an X error and when a connection breaks. Qt's xcb
// plug-in installs its own; on any other platform (offscreen, or no application object) a window
// that vanishes between two requests, or a server that goes away, would end the process. Our
// connections live for one call: a failed request is answered as "not there" instead.
void InstalleGestionnaireErreurs()
{
    static std::once_flag installe;
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return;
    std::call_once(installe,
                   []
                   {
                       XSetErrorHandler(IgnoreErreurX);
                       XSetIOErrorHandler(IgnoreRuptureX);
                   });
}

// A write to a server that has gone away raises SIGPIPE, which ends the process. While one of our
// connections lives, SIGPIPE is held back in the calling thread, and one raised meanwhile is
// consumed before the thread's mask is put back.
class StSigPipeRetenu
{
public:
    StSigPipeRetenu()
    {
        sigemptyset(&sigpipe_);
        sigaddset(&sigpipe_, SIGPIPE);
        sigset_t enAttente;
        sigpending(&enAttente);
        dejaEnAttente_ = sigismember(&enAttente, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &sigpipe_, &ancien_);
    }
    ~StSigPipeRetenu()
    {
        sigset_t enAttente;
        sigpending(&enAttente);
        if (!dejaEnAttente_ && sigismember(&enAttente, SIGPIPE) == 1)
        {
            const timespec immediat{0, 0};
            sigtimedwait(&sigpipe_, nullptr, &immediat);
        }
        pthread_sigmask(SIG_SETMASK, &ancien_, nullptr);
    }
    StSigPipeRetenu(const StSigPipeRetenu&) = delete;
    StSigPipeRetenu& operator=(const StSigPipeRetenu&) = delete;

private:
    sigset_t sigpipe_;
    sigset_t ancien_;
    bool dejaEnAttente_ = false;
};

// A connection of our own to the DISPLAY of the environment, closed on every path.
class Connexion
{
public:
    Connexion()
    {
        InstalleGestionnaireErreurs();
        sigjmp_buf retour;
        if (sigsetjmp(retour, 0) != 0)
        {
            // The server went away while the connection was being set up; that half-made
            // connection is left behind, as closing it would fail the same way.
            tOuvertureEnCours = nullptr;
            affichage_ = nullptr;
            return;
        }
        tOuvertureEnCours = &retour;
        affichage_ = XOpenDisplay(nullptr);
        tOuvertureEnCours = nullptr;
        if (affichage_)
            XSetIOErrorExitHandler(affichage_, NeQuittePas, nullptr);
    }
    ~Connexion()
    {
        if (affichage_)
            XCloseDisplay(affichage_);
    }
    Connexion(const Connexion&) = delete;
    Connexion& operator=(const Connexion&) = delete;

    explicit operator bool() const { return affichage_ != nullptr; }
    Display* operator*() const { return affichage_; }

private:
    StSigPipeRetenu sigpipe_; // first: held back until the connection is closed
    Display* affichage_ = nullptr;
};

// Frees what Xlib handed over.
template <typename T> class TamponX
{
public:
    TamponX() = default;
    ~TamponX()
    {
        if (donnees_)
            XFree(donnees_);
    }
    TamponX(const TamponX&) = delete;
    TamponX& operator=(const TamponX&) = delete;
    T** Adresse() { return &donnees_; }
    T* Donnees() const { return donnees_; }

private:
    T* donnees_ = nullptr;
};

// The children of a window, bottom of the stacking order first; empty when the query fails.
// The parent goes to `parent` when asked and the query succeeds.
class Enfants
{
public:
    Enfants(Display* connexion, Window fenetre, Window* parent = nullptr)
    {
        Window racine = 0;
        Window pere = 0;
        reussi_ = XQueryTree(connexion, fenetre, &racine, &pere, &liste_, &nombre_) != 0;
        if (!reussi_)
        {
            liste_ = nullptr;
            nombre_ = 0;
        }
        else if (parent)
            *parent = pere;
    }
    ~Enfants()
    {
        if (liste_)
            XFree(liste_);
    }
    Enfants(const Enfants&) = delete;
    Enfants& operator=(const Enfants&) = delete;

    bool Reussi() const { return reussi_; }
    unsigned int Nombre() const { return nombre_; }
    Window operator[](unsigned int i) const { return liste_[i]; }

private:
    Window* liste_ = nullptr;
    unsigned int nombre_ = 0;
    bool reussi_ = false;
};

// A window property read whole up to `longueur` 32-bit units; empty when absent or unreadable.
struct Propriete
{
    Propriete(Display* connexion, Window fenetre, Atom atome, long longueur)
    {
        if (atome == None)
            return;
        Atom typeLu = None;
        unsigned long restant = 0;
        if (XGetWindowProperty(connexion, fenetre, atome, 0, longueur, False, AnyPropertyType, &typeLu,
                               &format, &nombre, &restant, donnees.Adresse()) != Success)
            nombre = 0;
        if (typeLu == None)
            nombre = 0;
    }
    bool Existe() const { return donnees.Donnees() != nullptr && nombre > 0; }

    int format = 0;
    unsigned long nombre = 0;
    TamponX<unsigned char> donnees;
};

// WM_NAME as UTF-8 text, whatever encoding the client chose (Latin-1 STRING, COMPOUND_TEXT or
// UTF8_STRING); false when the window has none.
bool LisNomWm(Display* connexion, Window fenetre, QByteArray& nom)
{
    XTextProperty propriete;
    std::memset(&propriete, 0, sizeof propriete);
    if (!XGetWMName(connexion, fenetre, &propriete))
        return false;
    TamponX<unsigned char> valeur;
    *valeur.Adresse() = propriete.value;
    if (!propriete.value)
        return false;
    char** liste = nullptr;
    int nombre = 0;
    if (Xutf8TextPropertyToTextList(connexion, &propriete, &liste, &nombre) < Success || !liste)
        return false;
    nom.clear();
    for (int i = 0; i < nombre; ++i)
        nom += liste[i];
    XFreeStringList(liste);
    return true;
}

bool NomCorrespond(Display* connexion, Window fenetre, const char* voulu, Atom netWmName)
{
    QByteArray nom;
    const size_t longueur = std::strlen(voulu);
    if (LisNomWm(connexion, fenetre, nom) && std::strncmp(nom.constData(), voulu, longueur) == 0)
        return true;
    const Propriete netNom(connexion, fenetre, netWmName, 1024);
    return netNom.Existe() && netNom.format == 8 && netNom.nombre == longueur &&
           std::memcmp(netNom.donnees.Donnees(), voulu, longueur) == 0;
}

bool ChercheNommee(Display* connexion, const char* voulu, Window fenetre, Atom netWmName, Window& trouvee)
{
    if (NomCorrespond(connexion, fenetre, voulu, netWmName))
    {
        trouvee = fenetre;
        return true;
    }
    const Enfants enfants(connexion, fenetre);
    for (unsigned int i = enfants.Nombre(); i-- > 0;)
    {
        if (ChercheNommee(connexion, voulu, enfants[i], netWmName, trouvee))
            return true;
    }
    return false;
}

int LisPid(Display* connexion, Window fenetre)
{
    const Propriete pid(connexion, fenetre, XInternAtom(connexion, "_NET_WM_PID", True), 32);
    if (!pid.Existe() || pid.format != 32)
        return -1;
    // Xlib hands format-32 items as long; the value is a CARDINAL, read whole.
    return static_cast<int>(static_cast<uint32_t>(*reinterpret_cast<const long*>(pid.donnees.Donnees())));
}

QString DepuisUtf8(const char* texte)
{
    return texte ? QString::fromUtf8(texte) : QString();
}
} // namespace

bool ChercheFenetreNommeeRecursivement(Display* connexion, const char* nomVoulu, unsigned long depart,
                                       unsigned long& trouvee)
{
    if (!connexion || !nomVoulu)
        return false;
    InstalleGestionnaireErreurs();
    const Atom netWmName = XInternAtom(connexion, "_NET_WM_NAME", False);
    Window fenetre = 0;
    if (!ChercheNommee(connexion, nomVoulu, depart, netWmName, fenetre))
        return false;
    trouvee = fenetre;
    return true;
}

bool ChercheFenetreRecursivement(Display* connexion, unsigned long voulue, unsigned long sous)
{
    if (!connexion)
        return false;
    const Enfants enfants(connexion, sous);
    for (unsigned int i = enfants.Nombre(); i-- > 0;)
    {
        if (enfants[i] == voulue || ChercheFenetreRecursivement(connexion, voulue, enfants[i]))
            return true;
    }
    return false;
}

bool TrouvePremiereFenetreAvecNom(UniChaine const& nom, unsigned long& trouvee)
{
    const Connexion connexion;
    if (!connexion)
        return false;
    const QByteArray voulu = QString(nom).toUtf8();
    return ChercheFenetreNommeeRecursivement(*connexion, voulu.constData(), DefaultRootWindow(*connexion),
                                             trouvee);
}

int TrouvePidPourFenetre(unsigned long fenetre)
{
    const Connexion connexion;
    if (!connexion)
        return -1;
    return LisPid(*connexion, fenetre);
}

bool TrouveFenetreActive(unsigned long& fenetre)
{
    const Connexion connexion;
    if (!connexion)
        return false;
    Window focus = None;
    int retour = 0;
    XGetInputFocus(*connexion, &focus, &retour);
    fenetre = focus;
    return true;
}

bool TrouveFenetreEnAvantPlan(unsigned long& fenetre)
{
    return TrouveFenetreActive(fenetre);
}

bool FenetreExiste(unsigned long fenetre)
{
    const Connexion connexion;
    if (!connexion)
        return false;
    if (!ChercheFenetreRecursivement(*connexion, fenetre, DefaultRootWindow(*connexion)))
        return false;
    const Propriete etat(*connexion, fenetre, XInternAtom(*connexion, "WM_STATE", True), 1);
    return etat.Existe();
}

bool ReordonneFenetres(unsigned long*, int)
{
    return true;
}

void SouleveFenetre(unsigned long fenetre, bool activer)
{
    const Connexion connexion;
    if (!connexion || !FenetreExiste(fenetre))
        return;
    const Window racine = DefaultRootWindow(*connexion);
    // The window first, its top-level ancestor (a child of the root) last.
    std::vector<Window> chaine{fenetre};
    for (;;)
    {
        Window parent = 0;
        const Enfants enfants(*connexion, chaine.back(), &parent);
        if (!enfants.Reussi() || parent == 0 || parent == racine)
            break;
        chaine.push_back(parent);
    }
    for (Window maillon : chaine)
        XRaiseWindow(*connexion, maillon);
    if (activer)
        XSetInputFocus(*connexion, fenetre, RevertToPointerRoot, CurrentTime);
    // Closing the connection delivers the requests.
}

InfoFenetre DonneInfoFenetre(unsigned long long fenetre)
{
    InfoFenetre info;
    const Connexion connexion;
    if (!connexion)
        return info;
    const Window racine = DefaultRootWindow(*connexion);
    Window decrite = static_cast<Window>(fenetre);
    try
    {
        Window courante = decrite;
        for (;;)
        {
            const int pid = TrouvePidPourFenetre(courante);
            if (pid > 0)
            {
                decrite = courante;
                info.pid = pid;
                break;
            }
            Window parent = 0;
            const Enfants enfants(*connexion, courante, &parent);
            if (!enfants.Reussi())
                throw vqz::exceptions::ExceptionX11(courante);
            if (parent == 0 || parent == racine)
                throw vqz::exceptions::ExceptionX11(racine);
            courante = parent;
        }
    }
    catch (const vqz::exceptions::ExceptionX11&)
    {
        // No ancestor has a process id: the given window is described as it is.
        decrite = static_cast<Window>(fenetre);
        info.pid = 0;
    }

    info.fenetre = decrite;
    QByteArray nom;
    if (LisNomWm(*connexion, decrite, nom))
        info.nom = UniChaine(QString::fromUtf8(nom));
    XClassHint indice{nullptr, nullptr};
    if (XGetClassHint(*connexion, decrite, &indice))
    {
        info.classe =
            UniChaine(DepuisUtf8(indice.res_name) + QLatin1Char(':') + DepuisUtf8(indice.res_class));
        if (indice.res_name)
            XFree(indice.res_name);
        if (indice.res_class)
            XFree(indice.res_class);
    }
    XWindowAttributes attributs;
    if (XGetWindowAttributes(*connexion, decrite, &attributs))
    {
        info.largeur = attributs.width;
        info.hauteur = attributs.height;
        int x = 0;
        int y = 0;
        Window enfant = 0;
        if (XTranslateCoordinates(*connexion, decrite, attributs.root, 0, 0, &x, &y, &enfant))
        {
            info.x = x;
            info.y = y;
        }
    }
    return info;
}
} // namespace X11
} // namespace RoutinesGeneralesGuiLinux
