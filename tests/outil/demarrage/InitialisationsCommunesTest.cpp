/*
 * Each row of a table is played in a process of its own: the driver program starts with a fresh
 * home directory and an environment built from nothing, prints key=value lines, and exits. The
 * test writes the row's settings file before the start, turns the output into a map, compares it
 * with the expected lines, then opens the settings file again to see what the driver left there. A
 * process per row is needed because the environment variables under test are read and set at
 * start-up. The expected maps for the two languages come from small builders, so several rows
 * share them.
 */
#include "tests/commun/OutilsTests.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>

namespace
{

// Put in front of the short keys of Cas::ecrits to give the full key. The rows write the same path
// with backslashes under [Adaptateurs2], which QSettings reads back as slashes.
const char kGroupe[] = "Adaptateurs2/preferences/interfaceGenerale/";

// One scenario: the starting state of the process, then what must be seen afterwards. Only the
// keys listed in the two maps are compared, so a further line of the driver or a further key of
// the file goes unnoticed, and an empty map checks nothing.
struct Cas
{
    // Also becomes the name of the test, so it must be unique in the table and hold nothing but
    // ASCII letters, digits or underscores.
    char const* nom;
    // The settings file's text; null: no file at all.
    char const* reglages;
    char const* mode; // argument of the driver
    char const* lang;
    bool facteurPrealable;           // QT_SCALE_FACTOR=7 and QT_AUTO_SCREEN_SCALE_FACTOR=1 beforehand
    QMap<QString, QString> attendus; // lines of the driver
    QMap<QString, QString> ecrits;   // keys of the settings file afterwards ("" : absent)
};

// Expected where the driver reports an unset variable. It must differ from the default used for a
// line that was not printed, and must stay above kCas, which copies it while the globals are being
// built in order.
QString const kAbsente = QStringLiteral("(absente)");

// What follows "tr." in a key is the French source text, and the value is the text the user should
// see.
QMap<QString, QString> Anglais()
{
    return {{"langue", "en"},
            {"tr.Veuillez fermer Scribane", "Please close Scribane"},
            {"tr.La mise à jour a été appliquée avec succès", "The update was successfully applied"},
            {"tr.Ceci appliquera la mise à jour suivante :", "This will apply the following update:"},
            {"tr.Annuler", "Cancel"}};
}

// French is the language of the source texts, so each one must come back unchanged.
QMap<QString, QString> Francais()
{
    return {{"langue", "fr"},
            {"tr.Veuillez fermer Scribane", "Veuillez fermer Scribane"},
            {"tr.La mise à jour a été appliquée avec succès", "La mise à jour a été appliquée avec succès"},
            {"tr.Annuler", "Annuler"}};
}

// Both maps are merged, and b wins where a key is in both, since insert replaces. With Anglais()
// and the four licence lines the result has 5 + 4 = 9 entries.
QMap<QString, QString> Avec(QMap<QString, QString> a, QMap<QString, QString> const& b)
{
    for (auto it = b.begin(); it != b.end(); ++it)
        a.insert(it.key(), it.value());
    return a;
}

// The driver's display runs at 144 dpi: a measured modulator is 1.5.
Cas const kCas[] = {
    {"EtatFauxNeToucheARien",
     "[Adaptateurs2]\npreferences\\interfaceGenerale\\hidpi\\etat=false\n",
     "",
     "C",
     true,
     {{"QT_SCALE_FACTOR", "7"}, {"QT_AUTO_SCREEN_SCALE_FACTOR", "1"}, {"modulateur", "1"}},
     {{"hidpi/interface", ""}, {"hidpi/modulateur", ""}}},
    {"Modulateur15InterfaceDeduite",
     "[Adaptateurs2]\npreferences\\interfaceGenerale\\hidpi\\modulateur=1.5\n"
     "preferences\\interfaceGenerale\\hidpi\\interface=-1\n",
     "",
     "C",
     false,
     {{"QT_SCALE_FACTOR", "2"},
      {"QT_AUTO_SCREEN_SCALE_FACTOR", kAbsente},
      {"instantane.QT_SCALE_FACTOR", kAbsente},
      {"modulateur", "1.5"}},
     {{"hidpi/interface", "2"}, {"hidpi/modulateur", "1.5"}}},
    {"ModulateurMesureInterfaceGardee",
     "[Adaptateurs2]\npreferences\\interfaceGenerale\\hidpi\\modulateur=-1\n"
     "preferences\\interfaceGenerale\\hidpi\\interface=1\n",
     "",
     "C",
     false,
     {{"QT_SCALE_FACTOR", "1"}, {"modulateur", "1.5"}},
     {{"hidpi/interface", "1"}, {"hidpi/modulateur", "1.5"}}},
    {"SansFichierToutEstMesureEtEcrit",
     nullptr,
     "",
     "C",
     false,
     {{"QT_SCALE_FACTOR", "2"}, {"modulateur", "1.5"}},
     {{"hidpi/interface", "2"}, {"hidpi/modulateur", "1.5"}}},
    {"DemiArrondiVersLeHaut",
     "[Adaptateurs2]\npreferences\\interfaceGenerale\\hidpi\\modulateur=2.5\n",
     "",
     "C",
     false,
     {{"QT_SCALE_FACTOR", "3"}, {"modulateur", "2.5"}},
     {{"hidpi/interface", "3"}}},
    {"ConsoleNeMesureRien",
     nullptr,
     "console",
     "C",
     true,
     {{"QT_SCALE_FACTOR", "7"}, {"QT_AUTO_SCREEN_SCALE_FACTOR", "1"}, {"modulateur", "1"}},
     {{"hidpi/interface", ""}, {"hidpi/modulateur", ""}}},
    {"LangueAnglaise",
     "[Adaptateurs2]\npreferences\\interfaceGenerale\\langueAffichage=3\n",
     "",
     "fr_CA.UTF-8",
     false,
     Anglais(),
     {}},
    {"LangueFrancaise",
     "[Adaptateurs2]\npreferences\\interfaceGenerale\\langueAffichage=2\n",
     "",
     "en_US.UTF-8",
     false,
     Francais(),
     {}},
    {"LangueDuSystemeAnglaise",
     "[Adaptateurs2]\npreferences\\interfaceGenerale\\langueAffichage=0\n",
     "",
     "en_US.UTF-8",
     false,
     Anglais(),
     {}},
    {"LangueDuSystemeAutreQueFrOuEn", nullptr, "", "de_DE.UTF-8", false, Francais(), {}},
    {"ConsoleAnglaise",
     "[Adaptateurs2]\npreferences\\interfaceGenerale\\langueAffichage=3\n",
     "console",
     "C",
     false,
     Anglais(),
     {}},
    {"LicenceAnglaise",
     "[Adaptateurs2]\npreferences\\interfaceGenerale\\langueAffichage=3\n",
     "licence",
     "C",
     false,
     Avec(Anglais(), {{"licence.titre", "Software usage licence"},
                      {"licence.langue", "English"},
                      {"licence.texte", "Scribane 9 software licence agreement\\n"},
                      {"licence.continuer", "Continue"}}),
     {}},
    {"LicenceFrancaise",
     "[Adaptateurs2]\npreferences\\interfaceGenerale\\langueAffichage=2\n",
     "licence",
     "C",
     false,
     Avec(Francais(), {{"licence.titre", "Licence d'utilisation du logiciel"},
                       {"licence.langue", "français"},
                       {"licence.continuer", "Continuer"}}),
     {}},
};

// googletest finds this overload by the type of its argument and uses it in failure messages;
// without it a row would be shown as raw bytes.
void PrintTo(Cas const& cas, std::ostream* flux)
{
    *flux << cas.nom;
}

// Holds no state: whatever a scenario needs is local to the test body and goes away with it.
class Demarrage : public testing::TestWithParam<Cas>
{
};

TEST_P(Demarrage, UnProcessusParScenario)
{
    Cas const& cas = GetParam();
    QTemporaryDir maison;
    // The driver is given only HOME and has to arrive at this same path by itself, which the
    // fichierReponses line confirms at the end.
    QString const reglages = maison.filePath(QStringLiteral(".scribane/9.0/scribane.conf"));
    // A null text leaves the file out altogether, which is a different start from an empty file.
    if (cas.reglages)
        EcrisFichier(reglages, cas.reglages);

    // Starts empty rather than as a copy of the current environment, so a QT_ variable or a
    // language set on the machine running the tests cannot change a result.
    QProcessEnvironment env;
    env.insert(QStringLiteral("HOME"), maison.path());
    env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    env.insert(QStringLiteral("LANG"), QString::fromLatin1(cas.lang));
    // Lets Qt run its graphical part without a display server.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_FONT_DPI"), QStringLiteral("144"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), maison.path());
    // The sanitizer build's settings reach the driver too.
    for (char const* nom : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (qEnvironmentVariableIsSet(nom))
            env.insert(QString::fromLatin1(nom), qEnvironmentVariable(nom));
    // Values that no measurement here would give: if 7 is still there at the end, the driver left
    // the variables alone.
    if (cas.facteurPrealable)
    {
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("7"));
        env.insert(QStringLiteral("QT_AUTO_SCREEN_SCALE_FACTOR"), QStringLiteral("1"));
    }
    QProcess pilote;
    pilote.setProcessEnvironment(env);
    // An empty mode is still passed, as one empty argument, so the driver's argument count is the
    // same in all rows.
    pilote.start(QStringLiteral(PILOTE_DEMARRAGE), QStringList{QString::fromLatin1(cas.mode)});
    // Fails on a timeout and also when the driver cannot be started; the checks below only mean
    // something for a process that has ended.
    ASSERT_TRUE(pilote.waitForFinished(30000));
    // Comes before the exit code, which has no meaning after a crash.
    ASSERT_EQ(pilote.exitStatus(), QProcess::NormalExit) << pilote.readAllStandardError().toStdString();
    ASSERT_EQ(pilote.exitCode(), 0) << pilote.readAllStandardError().toStdString();

    QMap<QString, QString> lignes;
    for (QByteArray const& ligne : pilote.readAllStandardOutput().split('\n'))
    {
        // The cut is made at the first equals sign, so a value may contain others. Text without
        // one, such as the empty piece after the last newline, is dropped, and so is a line with
        // an empty key.
        int const egal = ligne.indexOf('=');
        if (egal > 0)
            lignes.insert(QString::fromUtf8(ligne.left(egal)), QString::fromUtf8(ligne.mid(egal + 1)));
    }
    for (auto it = cas.attendus.begin(); it != cas.attendus.end(); ++it)
    {
        // Only the first 20 characters of the licence text are compared, here "Scribane 9 software
        // ", because the table holds just its beginning.
        if (it.key() == QLatin1String("licence.texte"))
            EXPECT_TRUE(lignes.value(it.key()).startsWith(it.value().left(20)))
                << lignes.value(it.key()).toStdString();
        else
            EXPECT_EQ(lignes.value(it.key(), QStringLiteral("(pas de ligne)")), it.value())
                << it.key().toStdString();
    }
    EXPECT_EQ(lignes.value(QStringLiteral("fichierReponses")), reglages);
    EXPECT_EQ(lignes.value(QStringLiteral("ressource.fiole")), QStringLiteral("oui"));

    // Opened only now that the driver has exited, so it reads what was really written to disk.
    QSettings lus(reglages, QSettings::NativeFormat);
    for (auto it = cas.ecrits.begin(); it != cas.ecrits.end(); ++it)
    {
        QVariant const valeur = lus.value(QLatin1String(kGroupe) + it.key());
        // An empty expectation means that the key must not exist at all; a key stored with an
        // empty value would be valid and fail.
        if (it.value().isEmpty())
            EXPECT_FALSE(valeur.isValid()) << it.key().toStdString();
        else
            EXPECT_EQ(valeur.toString(), it.value()) << it.key().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Demarrage, testing::ValuesIn(kCas),
                         [](testing::TestParamInfo<Cas> const& info) { return std::string(info.param.nom); });

} // namespace
