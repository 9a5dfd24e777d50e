// Desktop detection, the main-thread test, Wayland, the desktop font and the terminal window.

#include "gui/bureau/RoutinesGeneralesGuiLinux.h"

#include "tests/commun/OutilsTests.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

using namespace RoutinesGeneralesGuiLinux;

namespace
{
using Variables = std::vector<std::pair<const char*, const char*>>;

// EnvironnementBureau clears these names before applying a row, so the session the tests run in
// cannot decide the result. A variable used by a row but missing here would keep its outside value
// in the other rows.
const char* const kVariablesBureau[] = {"DESKTOP_SESSION",     "DESKTOP",
                                        "KDE_SESSION_VERSION", "KDE_FULL_SESSION",
                                        "XDG_CURRENT_DESKTOP", "GNOME_DESKTOP_SESSION_ID"};

// The six variables as one row gives them; every other one unset.
class EnvironnementBureau
{
public:
    explicit EnvironnementBureau(std::vector<std::pair<const char*, const char*>> const& valeurs)
    {
        // A null QByteArray unsets the variable. This pass has to come before the next loop, which
        // would otherwise have its values wiped.
        for (const char* nom : kVariablesBureau)
            variables_.emplace_back(new VariableTemporaire(nom, QByteArray()));
        // QByteArray("") is empty but not null, so a row giving "" leaves the variable present and
        // empty. GnomeIdVide depends on this: an empty GNOME_DESKTOP_SESSION_ID still expects
        // kBureauGnome, while no variable at all expects kBureauAutre.
        for (const auto& valeur : valeurs)
            variables_.emplace_back(new VariableTemporaire(valeur.first, QByteArray(valeur.second)));
    }

private:
    // Held by pointer, so growth of the vector moves pointers and never the VariableTemporaire
    // objects, which last as long as the environment.
    std::vector<std::unique_ptr<VariableTemporaire>> variables_;
};

struct CasBureau
{
    // Also used as the test name suffix, so it must be unique in the table and made of ASCII
    // letters, digits or underscores.
    const char* nom;
    // Leaving a variable out means unset, which is not the same case as giving it "".
    std::vector<std::pair<const char*, const char*>> variables;
    eEnvironnementBureau attendu;
};

// A failing row shows as its name, not as raw bytes.
void PrintTo(const CasBureau& c, std::ostream* os)
{
    *os << c.nom;
}

// The rows fix both matching and precedence. With DESKTOP_SESSION at "default", a set DESKTOP
// decides: "xfce" or "" gives kBureauInconnu, even with KDE_FULL_SESSION present. If DESKTOP is
// unset, detection goes on to KDE_FULL_SESSION. Version 5 depends on the route: through a KDE
// session name it expects kBureauKde3, through KDE_FULL_SESSION it expects kBureauKde4. Matching
// is case-sensitive, so "KDE" and "unity" in XDG_CURRENT_DESKTOP both end in kBureauAutre.
const CasBureau kCasBureau[] = {
    {"Rien", {}, kBureauAutre},
    {"GnomeIdVide", {{"GNOME_DESKTOP_SESSION_ID", ""}}, kBureauGnome},
    {"SessionKdePlasma5", {{"DESKTOP_SESSION", "kde-plasma"}, {"KDE_SESSION_VERSION", "5"}}, kBureauKde3},
    {"SessionKde4", {{"DESKTOP_SESSION", "kde"}, {"KDE_SESSION_VERSION", "4"}}, kBureauKde4},
    {"SessionKdeSansVersion", {{"DESKTOP_SESSION", "kde"}}, kBureauKde3},
    {"KdeCompletVersion5", {{"KDE_FULL_SESSION", "true"}, {"KDE_SESSION_VERSION", "5"}}, kBureauKde4},
    {"KdeCompletVersion3", {{"KDE_FULL_SESSION", "true"}, {"KDE_SESSION_VERSION", "3"}}, kBureauKde3},
    {"KdeCompletSansVersion", {{"KDE_FULL_SESSION", "true"}}, kBureauKde3},
    {"KdeCompletVide", {{"KDE_FULL_SESSION", ""}, {"KDE_SESSION_VERSION", "4"}}, kBureauKde4},
    {"SessionGnomeClassic", {{"DESKTOP_SESSION", "gnome-classic"}}, kBureauGnome},
    {"SessionUnity2d", {{"DESKTOP_SESSION", "unity-2d"}}, kBureauUnity},
    {"SessionUbuntuXdgUnity",
     {{"DESKTOP_SESSION", "ubuntu"}, {"XDG_CURRENT_DESKTOP", "Unity"}},
     kBureauUnity},
    {"XdgUnityMinuscule", {{"XDG_CURRENT_DESKTOP", "unity"}}, kBureauAutre},
    {"XdgUnityPrefixe", {{"XDG_CURRENT_DESKTOP", "Unity:Unity7"}}, kBureauUnity},
    {"SessionMajuscules", {{"DESKTOP_SESSION", "KDE"}, {"KDE_SESSION_VERSION", "4"}}, kBureauAutre},
    {"DefautXfce",
     {{"DESKTOP_SESSION", "default"}, {"DESKTOP", "xfce"}, {"KDE_FULL_SESSION", "true"}},
     kBureauInconnu},
    {"DefautKde4",
     {{"DESKTOP_SESSION", "default"}, {"DESKTOP", "kde4"}, {"KDE_SESSION_VERSION", "4"}},
     kBureauKde4},
    {"DefautKdeVersion5",
     {{"DESKTOP_SESSION", "default"}, {"DESKTOP", "kde"}, {"KDE_SESSION_VERSION", "5"}},
     kBureauKde3},
    {"DefautGnome", {{"DESKTOP_SESSION", "default"}, {"DESKTOP", "gnome"}}, kBureauGnome},
    {"DefautDesktopVide", {{"DESKTOP_SESSION", "default"}, {"DESKTOP", ""}}, kBureauInconnu},
    {"DefautSansDesktopKdeComplet5",
     {{"DESKTOP_SESSION", "default"}, {"KDE_FULL_SESSION", "true"}, {"KDE_SESSION_VERSION", "5"}},
     kBureauKde4},
    {"DefautSansDesktopKdeComplet3",
     {{"DESKTOP_SESSION", "default"}, {"KDE_FULL_SESSION", "true"}, {"KDE_SESSION_VERSION", "3"}},
     kBureauKde3},
    {"SessionInconnueGnomeId",
     {{"DESKTOP_SESSION", "xfce"}, {"GNOME_DESKTOP_SESSION_ID", "x"}},
     kBureauGnome},
    {"SessionVidePuisKde", {{"DESKTOP_SESSION", ""}, {"KDE_FULL_SESSION", "1"}}, kBureauKde3},
    {"DesktopSeulIgnore", {{"DESKTOP", "kde"}}, kBureauAutre},
    {"UnityAvantKdeComplet", {{"DESKTOP_SESSION", "unity"}, {"KDE_FULL_SESSION", "true"}}, kBureauUnity},
};

class Bureau : public ::testing::TestWithParam<CasBureau>
{
};

TEST_P(Bureau, EnvironnementSelonLesVariables)
{
    // Must be a named object: an unnamed temporary would be destroyed at the end of this
    // statement, before the detection runs.
    const EnvironnementBureau environnement(GetParam().variables);
    EXPECT_EQ(DonneEnvironnementBureau(), GetParam().attendu);
}

// The lambda replaces the numeric suffix with the row name, giving for example
// Cas/Bureau.EnvironnementSelonLesVariables/SessionKde4.
INSTANTIATE_TEST_SUITE_P(Cas, Bureau, ::testing::ValuesIn(kCasBureau),
                         [](const ::testing::TestParamInfo<CasBureau>& info)
                         { return std::string(info.param.nom); });

TEST(ThreadGraphique, VraiSeulementSurLeThreadPrincipal)
{
    EXPECT_TRUE(EstThreadGraphique());
    // Starts at the wrong answer, so the check passes only if the lambda ran and wrote false.
    bool dansStdThread = true;
    // join() returns after the lambda has finished, which makes reading the captured flag free of
    // a race.
    std::thread([&] { dansStdThread = EstThreadGraphique(); }).join();
    EXPECT_FALSE(dansStdThread);
    bool dansQThread = true;
    // QThread::create returns a thread that has not started, owned here by the unique_ptr.
    std::unique_ptr<QThread> thread(QThread::create([&] { dansQThread = EstThreadGraphique(); }));
    thread->start();
    // The wait is bounded at 30 seconds, and the flag is read only once the thread has ended.
    ASSERT_TRUE(thread->wait(30000));
    EXPECT_FALSE(dansQThread);
}

TEST(Wayland, SelonXdgSessionType)
{
    // "xwayland-bis" expects true and "Wayland" false: the value is searched for a lower-case
    // "wayland" rather than compared whole.
    const struct
    {
        const char* valeur;
        bool attendu;
    } cas[] = {{nullptr, false}, {"wayland", true}, {"Wayland", false},
               {"x11", false},   {"", false},       {"xwayland-bis", true}};
    for (const auto& c : cas)
    {
        SCOPED_TRACE(c.valeur ? c.valeur : "(unset)");
        const VariableTemporaire type("XDG_SESSION_TYPE", c.valeur ? QByteArray(c.valeur) : QByteArray());
        EXPECT_EQ(EstWayland(), c.attendu);
    }
}

TEST(PoliceParDefaut, VariableOuPremiereFamilleInstallee)
{
    // Set before the application is built, because Qt chooses its platform plugin at that moment;
    // "offscreen" needs no display.
    const VariableTemporaire plateforme("QT_QPA_PLATFORM", "offscreen");
    const QTemporaryDir execution;
    const VariableTemporaire dossierExecution("XDG_RUNTIME_DIR", QFile::encodeName(execution.path()));
    // QGuiApplication keeps a reference to argc and uses argv for its whole life, so both are
    // static.
    static int argc = 1;
    static char nom[] = "test_gui";
    static char* argv[] = {nom, nullptr};
    std::unique_ptr<QGuiApplication> application;
    // Qt allows one application object per process. If one exists, the pointer stays empty and the
    // test does not destroy it.
    if (!QCoreApplication::instance())
        application.reset(new QGuiApplication(argc, argv));

    QString familleDeLaListe;
    for (const char* famille : {"Ubuntu", "DejaVu Sans Condensed", "Cantarell", "DejaVu Sans",
                                "DejaVu LGC Sans", "Bitstream Vera Sans", "Liberation Sans", "Monospace"})
    {
        // The first installed family in list order wins. With just "DejaVu Sans" and "Monospace"
        // installed, the result is "DejaVu Sans"; with none installed it stays empty.
        if (familleDeLaListe.isEmpty() && QFontDatabase().families().contains(QLatin1String(famille)))
            familleDeLaListe = QLatin1String(famille);
    }
    // A value containing "Cantarell" is replaced, whereas lower-case "cantarell" is returned
    // unchanged. Empty and unset both fall back to the family list, where Cantarell itself remains
    // a possible answer.
    const struct
    {
        const char* valeur;
        QString attendu;
    } cas[] = {{"Cantarell Bold", QStringLiteral("DejaVu Sans Condensed")},
               {"Ma Cantarell", QStringLiteral("DejaVu Sans Condensed")},
               {"cantarell", QStringLiteral("cantarell")},
               {"Noto Serif", QStringLiteral("Noto Serif")},
               {"", familleDeLaListe},
               {nullptr, familleDeLaListe}};
    for (const auto& c : cas)
    {
        SCOPED_TRACE(c.valeur ? c.valeur : "(unset)");
        const VariableTemporaire police("ENV_FONT_VELBOR", c.valeur ? QByteArray(c.valeur) : QByteArray());
        EXPECT_EQ(DonnePoliceParDefaut(), c.attendu);
    }
}

// The line reaches xterm split as a shell would quote it, after "-e", and nothing else.
TEST(ConsoleGraphique, XtermAvecLaLigneDecoupee)
{
    CommandesFactices faux;
    faux.Ajoute(QStringLiteral("xterm"), false);
    faux.Active();
    const EnvironnementBureau environnement(Variables{});
    // The quoted part checks that a space inside quotes does not split an argument, and "é" that
    // non-ASCII text survives the trip.
    const UniChaine ligne(QStringLiteral("ls -l \"deux mots\" é"));
    const QStringList attendus{QStringLiteral("-e"), QStringLiteral("ls"), QStringLiteral("-l"),
                               QStringLiteral("deux mots"), QStringLiteral("é")};

    // With true the call waits for the terminal to end, so the arguments can be read at once.
    EXPECT_TRUE(ExecuteDansUneConsoleGraphique(ligne, true));
    EXPECT_EQ(faux.Arguments(QStringLiteral("xterm")), attendus);

    EXPECT_TRUE(ExecuteDansUneConsoleGraphique(ligne, false));
    // With false the call may return before xterm has logged anything, hence the wait. The log
    // accumulates: five arguments from each call make ten.
    ASSERT_TRUE(faux.AttendsArguments(QStringLiteral("xterm"), 2 * attendus.size()));
    EXPECT_EQ(faux.Arguments(QStringLiteral("xterm")), attendus + attendus);
}

TEST(ConsoleGraphique, EchecsEtUnity)
{
    QTemporaryDir dossier;
    EcrisFichier(dossier.filePath(QStringLiteral("xterm")), "#!/bin/sh\nexit 1\n");
    // The execute permission lets the script start, so the failure tested below comes from its
    // exit code 1.
    QFile::setPermissions(dossier.filePath(QStringLiteral("xterm")), QFile::ReadOwner | QFile::ExeOwner);
    const VariableTemporaire chemin("PATH", QFile::encodeName(dossier.path()));
    {
        const EnvironnementBureau environnement(Variables{});
        EXPECT_FALSE(ExecuteDansUneConsoleGraphique(UniChaine(QStringLiteral("true")), true));
    }
    {
        // Under Unity nothing is started: an xterm that logs would show it.
        CommandesFactices faux;
        faux.Ajoute(QStringLiteral("xterm"), false);
        faux.Active();
        const EnvironnementBureau environnement(Variables{{"DESKTOP_SESSION", "unity"}});
        EXPECT_FALSE(ExecuteDansUneConsoleGraphique(UniChaine(QStringLiteral("true")), true));
        EXPECT_FALSE(ExecuteDansUneConsoleGraphique(UniChaine(QStringLiteral("true")), false));
        // An empty log covers both calls above, with and without waiting.
        EXPECT_TRUE(faux.Ordre().isEmpty());
    }
    // PATH names a directory that does not exist, so xterm cannot be found; failure to start is
    // reported even without waiting.
    const VariableTemporaire vide("PATH", QFile::encodeName(dossier.filePath(QStringLiteral("absent"))));
    const EnvironnementBureau environnement(Variables{});
    EXPECT_FALSE(ExecuteDansUneConsoleGraphique(UniChaine(QStringLiteral("true")), true));
    EXPECT_FALSE(ExecuteDansUneConsoleGraphique(UniChaine(QStringLiteral("true")), false));
}
} // namespace
