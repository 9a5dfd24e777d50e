// The root requester chosen per desktop and per installed requester, and what the launchers
// start: the exact argv of the requester and of the credential reset, recorded by a compiled
// fake on PATH. The launchers fork, so they run in a driver that reaps its children.

#include "gui/bureau/RoutinesGeneralesGuiLinux.h"

#include "tests/commun/OutilsTests.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace RoutinesGeneralesGuiLinux;

namespace
{
// The order matters. PremierInstalleDansLOrdreDuBureau uses the expected eDemandeurRoot value as
// an index here, so a name expected by a row must stand at the position of its enumerator. beesu
// is the exception: its index, 6, is written out there.
const char* const kDemandeurs[] = {"gksudo", "gksu", "gtksu", "gnomesu", "kdesu", "kdesudo", "beesu"};
// Overridden with an empty value before each choice case sets its own, so that the session running
// the tests cannot decide which desktop is seen.
const char* const kVariablesBureau[] = {"DESKTOP_SESSION",     "DESKTOP",
                                        "KDE_SESSION_VERSION", "KDE_FULL_SESSION",
                                        "XDG_CURRENT_DESKTOP", "GNOME_DESKTOP_SESSION_ID"};

// The command look-up also searches these folders; a requester installed there would be found
// whatever the test puts on PATH.
QString DemandeurReelInstalle()
{
    for (const char* dossier : {"/sbin", "/usr/sbin", "/usr/lib64/kde4/libexec", "/usr/lib/kde4/libexec"})
    {
        for (const char* demandeur : kDemandeurs)
        {
            const QString chemin = QLatin1String(dossier) + QLatin1Char('/') + QLatin1String(demandeur);
            if (QFileInfo::exists(chemin))
                return chemin;
        }
    }
    // The null string means that none was found; the fixtures test it with isEmpty() and otherwise
    // show the path in the skip message.
    return QString();
}

// A PATH of its own: "which", a fake "sudo" and the fake requesters asked for.
class Demandeurs
{
public:
    // Fills the temporary folder with links. As this folder is the whole PATH given to the code
    // under test, a name that is not linked here cannot be found through PATH, and "sudo" resolves
    // to the fake instead of the system's command.
    explicit Demandeurs(QStringList const& installes)
    {
        // findExecutable searches the PATH of the test process itself, so the object has to be
        // built before a test replaces that variable.
        QFile::link(QStandardPaths::findExecutable(QStringLiteral("which")), Chemin(QStringLiteral("which")));
        // One fake program serves under every name. The first entry of the argv it records is the
        // path of the link, which tells the runs apart.
        for (const QString& nom : installes + QStringList{QStringLiteral("sudo")})
            QFile::link(QString::fromLocal8Bit(PILOTE_BUREAU_DEMANDEUR_FACTICE), Chemin(nom));
    }

    // Only builds the path; the file need not exist. DemandeurQuiNePeutEtreLanceFinitLEnfant
    // relies on this to name a requester that is absent.
    QString Chemin(QString const& nom) const { return dossier_.filePath(nom); }
    QString Journal() const { return dossier_.filePath(QStringLiteral("demandeurs.log")); }

    QProcessEnvironment Environnement() const
    {
        // Starts empty instead of copying the system environment, so the driver sees no desktop
        // variable and no other PATH than the ones a test hands it.
        QProcessEnvironment environnement;
        environnement.insert(QStringLiteral("PATH"), dossier_.path());
        environnement.insert(QStringLiteral("RAVAUDEUR_JOURNAL_DEMANDEUR"), Journal());
        return environnement;
    }

    // Every run of a fake so far, each as its argv, sorted (runs at once come in any order).
    std::vector<QStringList> Executions() const
    {
        std::vector<QStringList> executions;
        QFile fichier(Journal());
        // A log that cannot be opened counts as no run at all, which is the normal state until a
        // fake has written its first record.
        if (!fichier.open(QIODevice::ReadOnly))
            return executions;
        // A record is the number of arguments, then the arguments, each ended by a NUL. The bytes
        // "2", "/x/sudo", "-k" with their NULs split into four pieces, the last one empty: the
        // count 2 takes the next two pieces, and the loop stops at the fourth.
        const QList<QByteArray> morceaux = fichier.readAll().split('\0');
        for (int i = 0; i + 1 < morceaux.size();)
        {
            const int nombre = morceaux[i++].toInt();
            QStringList argv;
            // The second condition keeps a record that is cut short from reading past the end; it
            // then yields a shorter argv, which fails the comparison in the test.
            for (int j = 0; j < nombre && i + 1 < morceaux.size(); ++j)
                argv << QString::fromUtf8(morceaux[i++]);
            executions.push_back(argv);
        }
        std::sort(executions.begin(), executions.end());
        return executions;
    }

    // For runs that outlive the driver (a reset child left to itself).
    bool AttendsExecutions(size_t nombre) const
    {
        QElapsedTimer minuterie;
        minuterie.start();
        // Polls until at least this many runs are in the log. Callers still compare the full list
        // afterwards, since a surplus run also satisfies this wait.
        while (Executions().size() < nombre)
        {
            // Gives up after 20 seconds, so that a child that never starts fails the test instead
            // of hanging it.
            if (minuterie.elapsed() > 20000)
                return false;
            QThread::msleep(10);
        }
        return true;
    }

private:
    // The folder, its links and the log are removed with this object, so it has to outlive the
    // processes that use them.
    QTemporaryDir dossier_;
};

struct Resultat
{
    // Stays false when the driver could not be started or did not end in time; tests assert it
    // before they trust the other two fields.
    bool termine = false;
    int statut = -1;
    // The driver's trimmed output: a positive child id when a requester was forked, "0" when there
    // was none to start, and empty when the driver's own process was replaced.
    QString sortie;
};

// Runs the driver once: `chaines` are the command and its arguments, or the single line.
Resultat LancePilote(Demandeurs const& demandeurs, QStringList const& variables, QString const& mode,
                     QStringList const& chaines, QStringList const& impose = {})
{
    // The arguments travel in a file rather than on the driver's command line. The folder is
    // local, so it must last until waitForFinished has returned.
    QTemporaryDir dossier;
    QByteArray octets;
    // Ending each string with a NUL, instead of separating them, keeps an empty argument visible:
    // "deux mots" followed by an empty string gives two NULs in a row.
    for (const QString& chaine : chaines)
        octets += chaine.toUtf8() + '\0';
    const QString fichier = dossier.filePath(QStringLiteral("arguments"));
    EcrisFichier(fichier, octets);

    QProcessEnvironment environnement = demandeurs.Environnement();
    // Splits at the first "=" only, so a value may itself contain that sign.
    for (const QString& variable : variables)
        environnement.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
    QProcess pilote;
    pilote.setProcessEnvironment(environnement);
    // `impose` is either empty, which leaves the choice to the look-up, or a requester code
    // followed by a path, which replaces it.
    pilote.start(QString::fromLocal8Bit(PILOTE_BUREAU_ELEVATION), QStringList{mode, fichier} + impose);
    Resultat resultat;
    resultat.termine = pilote.waitForFinished(30000);
    resultat.statut = pilote.exitCode();
    resultat.sortie = QString::fromUtf8(pilote.readAllStandardOutput()).trimmed();
    return resultat;
}

// Every kind of argument a shell would change: each must reach the requester as it is.
const QString kCommande = QStringLiteral("/opt/Scribane 9/Ravaudeur");
// The empty string must survive as an argument of its own. "-s" and "--" look like options, and
// "-s" is also what the KDE requesters get for their own reset. The last entry mixes a literal
// backslash and "n" with a real tab and a real newline.
const QStringList kArguments{QStringLiteral("/home/é à/mise à jour.pkg"),
                             QStringLiteral("deux mots"),
                             QStringLiteral("it's \"cité\""),
                             QStringLiteral("$(id)"),
                             QStringLiteral("`id`; rm -rf ~ &"),
                             QString(),
                             QStringLiteral("-s"),
                             QStringLiteral("--"),
                             QStringLiteral("a\\nb\tc\nd")};

class Elevation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping from SetUp keeps the test body from running, so a real requester is never
        // launched by a test.
        const QString reel = DemandeurReelInstalle();
        if (!reel.isEmpty())
            GTEST_SKIP() << "a real requester is installed: " << reel.toStdString();
    }
};

struct CasChoix
{
    // Becomes the suffix of the test name through the generator below, so it has to be unique and
    // made of letters and digits.
    const char* nom;
    // Entries of the form NAME=value, set after the variables in kVariablesBureau have been
    // overridden.
    QStringList variables;
    QStringList installes;
    eDemandeurRoot attendu;
};

// A failing row shows as its name, not as raw bytes.
void PrintTo(const CasChoix& c, std::ostream* os)
{
    *os << c.nom;
}

class ChoixDuDemandeur : public ::testing::TestWithParam<CasChoix>
{
protected:
    void SetUp() override
    {
        const QString reel = DemandeurReelInstalle();
        if (!reel.isEmpty())
            GTEST_SKIP() << "a real requester is installed: " << reel.toStdString();
    }
};

// Session version 5 is expected to follow the same order of preference as the rows named Kde4.
const QStringList kKde4{QStringLiteral("KDE_FULL_SESSION=true"), QStringLiteral("KDE_SESSION_VERSION=5")};
const QStringList kGnome{QStringLiteral("DESKTOP_SESSION=gnome")};
const QStringList kTous{QStringLiteral("gksudo"),  QStringLiteral("gksu"),  QStringLiteral("gtksu"),
                        QStringLiteral("gnomesu"), QStringLiteral("kdesu"), QStringLiteral("kdesudo"),
                        QStringLiteral("beesu")};

// Rows with two requesters list the expected one second, so a choice by order of installation
// would fail. Under GNOME, gksu wins over kdesu; under the KDE of kKde4, kdesu wins over gksudo
// and kdesudo comes first of all; with DESKTOP_SESSION=kde alone, kdesu goes before kdesudo.
const CasChoix kCasChoix[] = {
    {"GnomeSeulKdesu", kGnome, {QStringLiteral("kdesu")}, kDemandeurKdesu},
    {"GnomeTous", kGnome, kTous, kDemandeurGksudo},
    {"GnomeGksuEtKdesu", kGnome, {QStringLiteral("kdesu"), QStringLiteral("gksu")}, kDemandeurGksu},
    {"GnomeGtksuAvantKde", kGnome, {QStringLiteral("kdesudo"), QStringLiteral("gtksu")}, kDemandeurGtksu},
    {"Kde4Tous", kKde4, kTous, kDemandeurKdesudo},
    {"Kde4GksudoEtKdesu", kKde4, {QStringLiteral("gksudo"), QStringLiteral("kdesu")}, kDemandeurKdesu},
    {"Kde4GksuAvantGksudo", kKde4, {QStringLiteral("gksudo"), QStringLiteral("gksu")}, kDemandeurGksu},
    {"AutreTous", {}, kTous, kDemandeurKdesu},
    {"AutreGksudoAvantGnomesu", {}, {QStringLiteral("gnomesu"), QStringLiteral("gksudo")}, kDemandeurGksudo},
    {"Kde3KdesuAvantKdesudo",
     {QStringLiteral("DESKTOP_SESSION=kde")},
     {QStringLiteral("kdesudo"), QStringLiteral("kdesu")},
     kDemandeurKdesu},
    {"AutreSeulBeesu", {}, {QStringLiteral("beesu")}, kDemandeurBeesu},
    {"AucunInstalle", kGnome, {}, kDemandeurAucun},
};

TEST_P(ChoixDuDemandeur, PremierInstalleDansLOrdreDuBureau)
{
    const CasChoix& cas = GetParam();
    const Demandeurs demandeurs(cas.installes);
    // The overrides have to be in force during the look-up, so the vector keeps them alive to the
    // end of the test.
    std::vector<std::unique_ptr<VariableTemporaire>> variables;
    for (const char* nom : kVariablesBureau)
        variables.emplace_back(new VariableTemporaire(nom, QByteArray()));
    // Comes after the loop that blanks the desktop variables; in the other order the case's own
    // values would be lost.
    for (const QString& variable : cas.variables)
        variables.emplace_back(
            new VariableTemporaire(variable.section(QLatin1Char('='), 0, 0).toLatin1().constData(),
                                   variable.section(QLatin1Char('='), 1).toUtf8()));
    // The log lies directly in the temporary folder, so the path of its parent is that folder.
    // PATH goes last, once the links have been made.
    variables.emplace_back(
        new VariableTemporaire("PATH", QFile::encodeName(QFileInfo(demandeurs.Journal()).path())));

    // A marker value: when no requester is found, the look-up must leave the caller's string
    // untouched, and an empty string would not show that.
    QString chemin = QStringLiteral("inchangé");
    EXPECT_EQ(DonneDemandeurRoot(chemin), cas.attendu);
    if (cas.attendu == kDemandeurAucun)
        EXPECT_EQ(chemin, QStringLiteral("inchangé"));
    else
        EXPECT_EQ(chemin, demandeurs.Chemin(
                              QLatin1String(kDemandeurs[cas.attendu == kDemandeurBeesu ? 6 : cas.attendu])));
}

INSTANTIATE_TEST_SUITE_P(Cas, ChoixDuDemandeur, ::testing::ValuesIn(kCasChoix),
                         [](const ::testing::TestParamInfo<CasChoix>& info)
                         { return std::string(info.param.nom); });

// One row per requester: the list form's argv and the credential reset that comes with it.
struct CasLancement
{
    const char* demandeur;
    // How the cached credentials are dropped: kSudo expects a run of "sudo -k", kLuiMeme a second
    // run of the requester itself with "-s", and kAucune no extra run.
    // FormeLigneUnSeulArgumentEntreGuillemets also uses kLuiMeme to recognise the KDE requesters.
    enum
    {
        kSudo,
        kLuiMeme,
        kAucune
    } reinitialisation;
};

// A failing row shows as its name, not as raw bytes.
void PrintTo(const CasLancement& c, std::ostream* os)
{
    *os << c.demandeur;
}

class Lancement : public ::testing::TestWithParam<CasLancement>
{
protected:
    void SetUp() override
    {
        const QString reel = DemandeurReelInstalle();
        if (!reel.isEmpty())
            GTEST_SKIP() << "a real requester is installed: " << reel.toStdString();
    }

    // Builds the full list of runs for the current row. For kdesu that is the path with the given
    // arguments, then the same path with "-s"; for beesu it is the first run alone.
    std::vector<QStringList> Attendues(Demandeurs const& demandeurs,
                                       QStringList const& argumentsDemandeur) const
    {
        const QString chemin = demandeurs.Chemin(QLatin1String(GetParam().demandeur));
        std::vector<QStringList> attendues{QStringList{chemin} + argumentsDemandeur};
        if (GetParam().reinitialisation == CasLancement::kSudo)
            attendues.push_back({demandeurs.Chemin(QStringLiteral("sudo")), QStringLiteral("-k")});
        else if (GetParam().reinitialisation == CasLancement::kLuiMeme)
            attendues.push_back({chemin, QStringLiteral("-s")});
        // Must be sorted as Executions() sorts, since the two lists are compared with ==.
        std::sort(attendues.begin(), attendues.end());
        return attendues;
    }
};

const CasLancement kCasLancement[] = {
    {"gksudo", CasLancement::kSudo},  {"gksu", CasLancement::kSudo},     {"gtksu", CasLancement::kSudo},
    {"gnomesu", CasLancement::kSudo}, {"kdesu", CasLancement::kLuiMeme}, {"kdesudo", CasLancement::kLuiMeme},
    {"beesu", CasLancement::kAucune},
};

TEST_P(Lancement, FormeListeChaqueArgumentIntact)
{
    // Only one requester is linked, so the look-up can return no other, whatever order of
    // preference applies.
    const Demandeurs demandeurs({QLatin1String(GetParam().demandeur)});
    const Resultat resultat =
        LancePilote(demandeurs, {}, QStringLiteral("liste"), QStringList{kCommande} + kArguments);
    ASSERT_TRUE(resultat.termine);
    EXPECT_GT(resultat.sortie.toInt(), 0) << resultat.sortie.toStdString();
    // The driver has reaped its children before it ends, so the log is complete here and needs no
    // waiting.
    EXPECT_EQ(demandeurs.Executions(), Attendues(demandeurs, QStringList{kCommande} + kArguments));
}

TEST_P(Lancement, FormeLigneUnSeulArgumentEntreGuillemets)
{
    const Demandeurs demandeurs({QLatin1String(GetParam().demandeur)});
    const QString ligne = QStringLiteral("deux mots \"$(id)\" é");
    const Resultat resultat = LancePilote(demandeurs, {}, QStringLiteral("ligne"), {ligne});
    ASSERT_TRUE(resultat.termine);
    EXPECT_GT(resultat.sortie.toInt(), 0) << resultat.sortie.toStdString();
    const bool kde = GetParam().reinitialisation == CasLancement::kLuiMeme;
    // The whole line is a single argv entry, wrapped in one more pair of quotes while its own
    // quotes stay as they are. For the KDE requesters, "-c " is part of that same entry and not an
    // argument before it.
    const QString argument =
        (kde ? QStringLiteral("-c ") : QString()) + QLatin1Char('"') + ligne + QLatin1Char('"');
    EXPECT_EQ(demandeurs.Executions(), Attendues(demandeurs, {argument}));
}

TEST_P(Lancement, ReexecutionLeProcessusDevientLeDemandeur)
{
    const Demandeurs demandeurs({QLatin1String(GetParam().demandeur)});
    const Resultat resultat =
        LancePilote(demandeurs, {}, QStringLiteral("reexecute"), QStringList{kCommande} + kArguments);
    ASSERT_TRUE(resultat.termine);
    // This is the exit status of the fake, since it took over the driver's process.
    EXPECT_EQ(resultat.statut, 0);
    // The driver became the fake, which prints nothing; the reset child may end after it.
    EXPECT_TRUE(resultat.sortie.isEmpty()) << resultat.sortie.toStdString();
    const std::vector<QStringList> attendues = Attendues(demandeurs, QStringList{kCommande} + kArguments);
    ASSERT_TRUE(demandeurs.AttendsExecutions(attendues.size()));
    EXPECT_EQ(demandeurs.Executions(), attendues);
}

INSTANTIATE_TEST_SUITE_P(Cas, Lancement, ::testing::ValuesIn(kCasLancement),
                         [](const ::testing::TestParamInfo<CasLancement>& info)
                         { return std::string(info.param.demandeur); });

TEST_F(Elevation, AucunDemandeurDonneZero)
{
    const Demandeurs demandeurs({});
    const QString sudo = demandeurs.Chemin(QStringLiteral("sudo"));
    const std::vector<QStringList> seulSudo{{sudo, QStringLiteral("-k")}};
    for (const QString& mode : {QStringLiteral("liste"), QStringLiteral("reexecute")})
    {
        SCOPED_TRACE(mode.toStdString());
        // The log would otherwise still hold the reset of the previous mode, and the comparison
        // would see two runs.
        QFile::remove(demandeurs.Journal());
        const Resultat resultat = LancePilote(demandeurs, {}, mode, QStringList{kCommande} + kArguments);
        ASSERT_TRUE(resultat.termine);
        EXPECT_EQ(resultat.sortie, QStringLiteral("0"));
        // Only the credential reset was started, and the driver reaped it.
        EXPECT_EQ(demandeurs.Executions(), seulSudo);
    }
    QFile::remove(demandeurs.Journal());
    const Resultat resultat =
        LancePilote(demandeurs, {}, QStringLiteral("ligne"), {QStringLiteral("deux mots")});
    ASSERT_TRUE(resultat.termine);
    EXPECT_EQ(resultat.sortie, QStringLiteral("0"));
    // Unlike the two other forms, the line form starts no credential reset when there is no
    // requester.
    EXPECT_TRUE(demandeurs.Executions().empty());
}

TEST_F(Elevation, DemandeurQuiNePeutEtreLanceFinitLEnfant)
{
    // A requester path that is not executable: the child ends with status 1, the parent has its id.
    const Demandeurs demandeurs({});
    // Nothing is linked under this name, so the fork succeeds and the exec fails.
    const QString absent = demandeurs.Chemin(QStringLiteral("absent"));
    const Resultat resultat = LancePilote(demandeurs, {}, QStringLiteral("liste"), {kCommande},
                                          {QString::number(kDemandeurGksu), absent});
    ASSERT_TRUE(resultat.termine);
    EXPECT_GT(resultat.sortie.toInt(), 0);
    const std::vector<QStringList> seulSudo{
        {demandeurs.Chemin(QStringLiteral("sudo")), QStringLiteral("-k")}};
    // The failed requester leaves no record, yet the reset that goes with gksu still runs.
    EXPECT_EQ(demandeurs.Executions(), seulSudo);
}

TEST_F(Elevation, CodeReserveLigneRemplaceLeProcessus)
{
    // "reserve" is not among the known requesters, so it is reached only because its code and path
    // are imposed below.
    const Demandeurs demandeurs({QStringLiteral("reserve")});
    const QString chemin = demandeurs.Chemin(QStringLiteral("reserve"));
    const Resultat resultat =
        LancePilote(demandeurs, {}, QStringLiteral("ligne"), {QStringLiteral("deux mots")},
                    {QString::number(kDemandeurReserve), chemin});
    ASSERT_TRUE(resultat.termine);
    EXPECT_EQ(resultat.statut, 0);
    // In line mode the other requesters give a child id on the output. Here nothing is printed,
    // because the process was replaced before it could report.
    EXPECT_TRUE(resultat.sortie.isEmpty());
    // The reserved code gets the quoted line without "-c", and its reset goes through sudo.
    std::vector<QStringList> attendues{{chemin, QStringLiteral("\"deux mots\"")},
                                       {demandeurs.Chemin(QStringLiteral("sudo")), QStringLiteral("-k")}};
    std::sort(attendues.begin(), attendues.end());
    ASSERT_TRUE(demandeurs.AttendsExecutions(attendues.size()));
    EXPECT_EQ(demandeurs.Executions(), attendues);
}
} // namespace
