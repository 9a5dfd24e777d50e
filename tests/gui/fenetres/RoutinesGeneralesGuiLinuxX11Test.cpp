// The X11 window routines under a bare Xvfb of the test's own: the test builds the window tree
// (names, process ids, WM_STATE) through a connection of its own, as a client and a window
// manager would, then asks the routines, which open their own connections.

#include "gui/fenetres/RoutinesGeneralesGuiLinuxX11.h"
#include "gui/fenetres/RoutinesFenetre.h"

#include "tests/gui/fenetres/ServeurX.h"

#include <QProcess>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <thread>
#include <vector>

using namespace RoutinesGeneralesGuiLinux::X11;

namespace
{
class X11 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        serveur_.reset(new ServeurX());
        ASSERT_TRUE(serveur_->Pret()) << "Xvfb did not start";
        connexion_ = XOpenDisplay(serveur_->Affichage().constData());
        ASSERT_NE(connexion_, nullptr);
        racine_ = DefaultRootWindow(connexion_);
    }
    void TearDown() override
    {
        if (connexion_)
            XCloseDisplay(connexion_);
        serveur_.reset();
    }

    Window Cree(Window parent, int x = 0, int y = 0, unsigned largeur = 50, unsigned hauteur = 40,
                bool surRedirection = false)
    {
        XSetWindowAttributes attributs;
        attributs.override_redirect = surRedirection ? True : False;
        const Window fenetre = XCreateWindow(connexion_, parent, x, y, largeur, hauteur, 0, CopyFromParent,
                                             InputOutput, CopyFromParent, CWOverrideRedirect, &attributs);
        XMapWindow(connexion_, fenetre);
        XSync(connexion_, False);
        return fenetre;
    }

    // As toolkits write it: Latin-1 STRING when every character allows, else COMPOUND_TEXT.
    void MetsNomWm(Window fenetre, const char* utf8)
    {
        XTextProperty propriete;
        char* liste[] = {const_cast<char*>(utf8)};
        ASSERT_GE(Xutf8TextListToTextProperty(connexion_, liste, 1, XStdICCTextStyle, &propriete), Success);
        XSetWMName(connexion_, fenetre, &propriete);
        XFree(propriete.value);
        XSync(connexion_, False);
    }
    void MetsNetWmName(Window fenetre, const char* utf8)
    {
        XChangeProperty(connexion_, fenetre, XInternAtom(connexion_, "_NET_WM_NAME", False),
                        XInternAtom(connexion_, "UTF8_STRING", False), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(utf8), int(std::strlen(utf8)));
        XSync(connexion_, False);
    }
    void MetsPid(Window fenetre, unsigned long pid)
    {
        const long valeur = long(pid);
        XChangeProperty(connexion_, fenetre, XInternAtom(connexion_, "_NET_WM_PID", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&valeur), 1);
        XSync(connexion_, False);
    }
    // What a window manager puts on the client windows it manages.
    void MetsWmState(Window fenetre)
    {
        const Atom etat = XInternAtom(connexion_, "WM_STATE", False);
        const long valeurs[2] = {NormalState, None};
        XChangeProperty(connexion_, fenetre, etat, etat, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(valeurs), 2);
        XSync(connexion_, False);
    }
    void Detruis(Window fenetre)
    {
        XDestroyWindow(connexion_, fenetre);
        XSync(connexion_, False);
    }
    // Children bottom of the stacking order first.
    std::vector<Window> Enfants(Window fenetre)
    {
        Window racine = 0;
        Window parent = 0;
        Window* liste = nullptr;
        unsigned int nombre = 0;
        std::vector<Window> enfants;
        if (XQueryTree(connexion_, fenetre, &racine, &parent, &liste, &nombre))
            enfants.assign(liste, liste + nombre);
        if (liste)
            XFree(liste);
        return enfants;
    }
    Window Focus()
    {
        Window focus = None;
        int retour = 0;
        XGetInputFocus(connexion_, &focus, &retour);
        return focus;
    }

    std::unique_ptr<ServeurX> serveur_;
    Display* connexion_ = nullptr;
    Window racine_ = 0;
};

TEST_F(X11, RechercheParNom)
{
    // Created bottom to top: later siblings lie above earlier ones.
    const Window doublonBas = Cree(racine_);
    MetsNomWm(doublonBas, "Doublon");
    const Window profondBas = Cree(racine_);
    MetsNomWm(profondBas, "Profond");
    const Window contenant = Cree(racine_);
    const Window profondHaut = Cree(contenant);
    MetsNomWm(profondHaut, "Profond");
    const Window editeur = Cree(racine_);
    MetsNomWm(editeur, "Éditeur de texte"); // Latin-1 STRING
    const Window miseAJour = Cree(racine_);
    MetsNomWm(miseAJour, "Ravaudeur Ωμέγα à jour"); // COMPOUND_TEXT
    const Window preferences = Cree(racine_);
    MetsNomWm(preferences, "autre titre");
    MetsNetWmName(preferences, "Préférences de Scribane");
    const Window doublonHaut = Cree(racine_);
    MetsNomWm(doublonHaut, "Doublon");

    const unsigned long rien = 0xDEAD;
    const struct
    {
        const char* nom;
        Window attendue;
    } cas[] = {
        {"Éditeur", editeur},
        {"Éditeur de texte", editeur},
        {"Ravaudeur Ωμ", miseAJour},
        {"Préférences de Scribane", preferences}, // _NET_WM_NAME whole
        {"Préférences", rien},                    // ... never by prefix
        {"Préférences de Scribane 9", rien},
        {"autre", preferences},
        {"Doublon", doublonHaut}, // the top of the stacking order first
        {"Profond", profondHaut}, // a child before the lower siblings of its parent
        {"Editeur", rien},        // no accent tolerance
        {"Absent", rien},
    };
    for (const auto& c : cas)
    {
        SCOPED_TRACE(c.nom);
        unsigned long trouvee = rien;
        EXPECT_EQ(TrouvePremiereFenetreAvecNom(UniChaine(QString::fromUtf8(c.nom)), trouvee),
                  c.attendue != rien);
        EXPECT_EQ(trouvee, c.attendue);
    }
    unsigned long trouvee = rien;
    EXPECT_TRUE(ChercheFenetreNommeeRecursivement(connexion_, "Profond", profondBas, trouvee));
    EXPECT_EQ(trouvee, profondBas);
    EXPECT_TRUE(ChercheFenetreRecursivement(connexion_, profondHaut, racine_));
    EXPECT_TRUE(ChercheFenetreRecursivement(connexion_, profondHaut, contenant));
    EXPECT_FALSE(ChercheFenetreRecursivement(connexion_, profondHaut, profondBas));
    EXPECT_FALSE(ChercheFenetreRecursivement(connexion_, racine_, racine_));
}

TEST_F(X11, PidEtFenetreActive)
{
    const Window grand = Cree(racine_);
    MetsPid(grand, 4000000); // above 65535: read whole
    const Window sans = Cree(racine_);
    const Window detruite = Cree(racine_);
    MetsPid(detruite, 77);
    Detruis(detruite);
    EXPECT_EQ(TrouvePidPourFenetre(grand), 4000000);
    EXPECT_EQ(TrouvePidPourFenetre(sans), -1);
    EXPECT_EQ(TrouvePidPourFenetre(detruite), -1);

    XSetInputFocus(connexion_, sans, RevertToPointerRoot, CurrentTime);
    XSync(connexion_, False);
    unsigned long active = 0;
    EXPECT_TRUE(TrouveFenetreActive(active));
    EXPECT_EQ(active, sans);
    active = 0;
    EXPECT_TRUE(TrouveFenetreEnAvantPlan(active));
    EXPECT_EQ(active, sans);
}

TEST_F(X11, ExisteSeulementAvecWmState)
{
    const Window geree = Cree(racine_);
    MetsWmState(geree);
    const Window nonGeree = Cree(racine_);
    const Window menu = Cree(racine_, 0, 0, 50, 40, true);
    const Window enfantGere = Cree(Cree(racine_));
    MetsWmState(enfantGere);
    const Window detruite = Cree(racine_);
    MetsWmState(detruite);
    Detruis(detruite);
    EXPECT_TRUE(FenetreExiste(geree));
    EXPECT_TRUE(FenetreExiste(enfantGere));
    EXPECT_FALSE(FenetreExiste(nonGeree));
    EXPECT_FALSE(FenetreExiste(menu));
    EXPECT_FALSE(FenetreExiste(detruite));
    EXPECT_FALSE(FenetreExiste(racine_)); // not below itself
    unsigned long fenetres[] = {geree};
    EXPECT_TRUE(ReordonneFenetres(fenetres, 1));
}

TEST_F(X11, SouleveLeClientDansSonCadreEtLeCadre)
{
    // Two frames as a window manager makes them; the client of the lower one lies under a sibling.
    const Window cadreBas = Cree(racine_, 0, 0, 300, 300);
    const Window client = Cree(cadreBas, 5, 20, 200, 200);
    MetsWmState(client);
    const Window decor = Cree(cadreBas, 0, 0, 300, 300);
    const Window cadreHaut = Cree(racine_, 0, 0, 300, 300);
    const Window autreClient = Cree(cadreHaut);
    XSetInputFocus(connexion_, autreClient, RevertToPointerRoot, CurrentTime);
    XSync(connexion_, False);

    // Without WM_STATE nothing moves.
    SouleveFenetre(decor, true);
    EXPECT_EQ(Enfants(cadreBas), (std::vector<Window>{client, decor}));
    EXPECT_EQ(Focus(), autreClient);

    SouleveFenetre(client, false);
    EXPECT_EQ(Enfants(cadreBas), (std::vector<Window>{decor, client}));
    std::vector<Window> hautNiveau = Enfants(racine_);
    ASSERT_GE(hautNiveau.size(), 2u);
    EXPECT_EQ(hautNiveau.back(), cadreBas);
    EXPECT_EQ(Focus(), autreClient);

    XRaiseWindow(connexion_, cadreHaut);
    XSync(connexion_, False);
    SouleveFenetre(client, true);
    EXPECT_EQ(Enfants(racine_).back(), cadreBas);
    EXPECT_EQ(Focus(), client);
}

TEST_F(X11, DescriptionDuPlusProcheAvecPid)
{
    const Window application = Cree(racine_, 100, 50, 300, 200);
    MetsPid(application, 4242);
    MetsNomWm(application, "Mise à jour de Scribane");
    XClassHint indice;
    indice.res_name = const_cast<char*>("ravaudeur");
    indice.res_class = const_cast<char*>("Ravaudeur");
    XSetClassHint(connexion_, application, &indice);
    const Window controle = Cree(Cree(application, 10, 10, 100, 100), 3, 4, 20, 10);

    const InfoFenetre info = DonneInfoFenetre(controle);
    EXPECT_EQ(info.fenetre, application);
    EXPECT_EQ(info.pid, 4242);
    EXPECT_EQ(QString(info.nom), QStringLiteral("Mise à jour de Scribane"));
    EXPECT_EQ(QString(info.classe), QStringLiteral("ravaudeur:Ravaudeur"));
    EXPECT_EQ(info.x, 100);
    EXPECT_EQ(info.y, 50);
    EXPECT_EQ(info.largeur, 300);
    EXPECT_EQ(info.hauteur, 200);

    // The window in front, as the window routines hand it back: the described one.
    XSetInputFocus(connexion_, controle, RevertToPointerRoot, CurrentTime);
    XSync(connexion_, False);
    unsigned long long avantPlan = 0;
    RoutinesFenetre::DonneFenetreAvantPlan(avantPlan);
    EXPECT_EQ(avantPlan, application);

    const Window sansPid = Cree(racine_, 7, 8, 30, 20);
    const Window enfant = Cree(sansPid, 1, 2, 10, 5);
    const InfoFenetre seule = DonneInfoFenetre(enfant);
    EXPECT_EQ(seule.fenetre, enfant);
    EXPECT_EQ(seule.pid, 0);
    EXPECT_TRUE(QString(seule.nom).isEmpty());
    EXPECT_TRUE(QString(seule.classe).isEmpty());
    EXPECT_EQ(seule.x, 8);
    EXPECT_EQ(seule.y, 10);
    EXPECT_EQ(seule.largeur, 10);
    EXPECT_EQ(seule.hauteur, 5);
}

// A window destroyed before the call, and windows that come and go during calls: the failed
// requests are answered as "not there", and the process goes on.
TEST_F(X11, FenetreDisparueNeTerminePasLeProcessus)
{
    const Window disparue = Cree(racine_);
    MetsWmState(disparue);
    MetsNomWm(disparue, "Disparue");
    Detruis(disparue);
    const InfoFenetre info = DonneInfoFenetre(disparue);
    EXPECT_EQ(info.fenetre, disparue);
    EXPECT_EQ(info.pid, 0);
    EXPECT_EQ(info.largeur, -1);
    SouleveFenetre(disparue, true);
    unsigned long trouvee = 0;
    EXPECT_FALSE(TrouvePremiereFenetreAvecNom(UniChaine(QStringLiteral("Disparue")), trouvee));

    QProcess remous;
    remous.setProgram(QString::fromLocal8Bit(PILOTE_FENETRES_REMOUS));
    remous.start();
    ASSERT_TRUE(remous.waitForStarted(20000));
    ASSERT_TRUE(remous.waitForReadyRead(20000)); // its first windows exist
    int trouvees = 0;
    for (int i = 0; i < 100; ++i)
    {
        unsigned long fenetre = 0;
        if (TrouvePremiereFenetreAvecNom(UniChaine(QStringLiteral("Remous")), fenetre))
        {
            ++trouvees;
            DonneInfoFenetre(fenetre);
            SouleveFenetre(fenetre, true);
            TrouvePidPourFenetre(fenetre);
            FenetreExiste(fenetre);
        }
    }
    remous.kill();
    remous.waitForFinished(10000);
    EXPECT_GT(trouvees, 0);
}

// The server killed while the routines walk a large tree or open their connections: calls under
// way fail, and the process goes on.
TEST_F(X11, ServeurQuiDisparaitNeTerminePasLeProcessus)
{
    for (int i = 0; i < 100; ++i)
    {
        const Window fenetre = Cree(racine_);
        for (int j = 0; j < 5; ++j)
            Cree(fenetre);
    }
    const Window geree = Cree(racine_);
    MetsWmState(geree);
    MetsPid(geree, 99);
    // The test's own connection stays open (closing it would take its windows away) and idle.
    XSetIOErrorExitHandler(
        connexion_, [](Display*, void*) {}, nullptr);

    const pid_t serveur = pid_t(serveur_->PidServeur());
    std::thread tueur(
        [serveur]
        {
            QThread::msleep(50);
            ::kill(serveur, SIGTERM); // SIGTERM: the server still removes its lock and socket
        });
    // Until the routines see the server gone (the kill usually lands inside the first walk).
    QElapsedTimer garde;
    garde.start();
    bool disparu = false;
    while (!disparu && garde.elapsed() < 30000)
    {
        unsigned long trouvee = 0;
        TrouvePremiereFenetreAvecNom(UniChaine(QStringLiteral("Absente")), trouvee);
        DonneInfoFenetre(geree);
        SouleveFenetre(geree, true);
        // Short calls too, so that the server also dies while a connection is being opened.
        for (int i = 0; i < 20; ++i)
            TrouvePidPourFenetre(geree);
        disparu = TrouvePidPourFenetre(geree) == -1 && !FenetreExiste(geree);
    }
    tueur.join();
    // Nothing is asked afterwards: another test's server may take the freed display number.
    EXPECT_TRUE(disparu) << "the server was not stopped";
}

TEST(X11SansAffichage, ReponsesVides)
{
    for (const char* affichage : {static_cast<const char*>(nullptr), ":9999", "nulle-part:0"})
    {
        SCOPED_TRACE(affichage ? affichage : "(unset)");
        const VariableTemporaire variable("DISPLAY", affichage ? QByteArray(affichage) : QByteArray());
        unsigned long fenetre = 0xBEEF;
        EXPECT_FALSE(TrouvePremiereFenetreAvecNom(UniChaine(QStringLiteral("x")), fenetre));
        EXPECT_FALSE(TrouveFenetreActive(fenetre));
        EXPECT_FALSE(TrouveFenetreEnAvantPlan(fenetre));
        EXPECT_EQ(fenetre, 0xBEEFul);
        EXPECT_EQ(TrouvePidPourFenetre(1), -1);
        EXPECT_FALSE(FenetreExiste(1));
        SouleveFenetre(1, true);
        const InfoFenetre info = DonneInfoFenetre(1);
        EXPECT_EQ(info.fenetre, 0u);
        EXPECT_EQ(info.pid, 0);
        EXPECT_TRUE(QString(info.nom).isEmpty());
        EXPECT_TRUE(QString(info.classe).isEmpty());
        EXPECT_EQ(info.x, 0);
        EXPECT_EQ(info.y, 0);
        EXPECT_EQ(info.largeur, -1);
        EXPECT_EQ(info.hauteur, -1);
        EXPECT_FALSE(ChercheFenetreNommeeRecursivement(nullptr, "x", 1, fenetre));
        EXPECT_FALSE(ChercheFenetreRecursivement(nullptr, 1, 2));
    }
}
} // namespace

namespace
{
// Raising and focus through Qt and the X11 routines under openbox, in a process on xcb.
TEST(X11AvecGestionnaire, AvantPlanEtFocus)
{
    const ServeurX serveur(true);
    ASSERT_TRUE(serveur.Pret()) << "Xvfb or openbox did not start";
    QProcess pilote;
    QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
    environnement.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environnement.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(serveur.Affichage()));
    pilote.setProcessEnvironment(environnement);
    pilote.start(QString::fromLocal8Bit(PILOTE_FENETRES_AVANT_PLAN), QStringList());
    ASSERT_TRUE(pilote.waitForFinished(50000));
    EXPECT_EQ(QString::fromUtf8(pilote.readAllStandardOutput()).trimmed().toStdString(), "ok");
    EXPECT_EQ(pilote.exitCode(), 0);
}
} // namespace
