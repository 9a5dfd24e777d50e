// The core library's after-application set-up installs process-wide translators and runs its
// callbacks once: each scenario runs pilote_services_traduction in a process of its own.
#include "tests/noyau/traduction/LancePiloteServices.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <string>

namespace
{

TEST(InitialisationApresQApp, TraductionsDeQtEnFrancais)
{
    // The same "C" is passed in the English cases, so it is "1" against "2" that decides whether
    // the French translations are loaded.
    const auto sortie = LancePilote({QStringLiteral("qt"), QStringLiteral("1")}, "C");
    // Created by the set-up, since the program made none.
    EXPECT_EQ(sortie.value(QStringLiteral("application")), QStringLiteral("1"));
    // Compared as one joined string, so the order of the seven files, given by the prefixes 0 to
    // 6, is checked along with their names.
    EXPECT_EQ(sortie.value(QStringLiteral("traducteurs")),
              QStringLiteral(":/traductionQt/0_qtbase_fr.qm,:/traductionQt/1_qt_help_fr.qm,"
                             ":/traductionQt/2_qtdeclarative_fr.qm,:/traductionQt/3_qtlocation_fr.qm,"
                             ":/traductionQt/4_qtmultimedia_fr.qm,:/traductionQt/5_qtscript_fr.qm,"
                             ":/traductionQt/6_qtxmlpatterns_fr.qm"));
    EXPECT_EQ(sortie.value(QStringLiteral("annulerTraduit")), QStringLiteral("1"));
    // The count is 1 after the first set-up and must still be 1 after the second, so the callbacks
    // do not run again.
    EXPECT_EQ(sortie.value(QStringLiteral("appels")), QStringLiteral("1"));
    EXPECT_EQ(sortie.value(QStringLiteral("memeApplication")), QStringLiteral("1"));
    EXPECT_EQ(sortie.value(QStringLiteral("appelsApresSecond")), QStringLiteral("1"));
}

TEST(InitialisationApresQApp, AucuneTraductionDeQtEnAnglais)
{
    const auto sortie =
        LancePilote({QStringLiteral("qt"), QStringLiteral("2"), QStringLiteral("avecApp")}, "C");
    // With "avecApp" the program brings its own application object, and the set-up must keep it
    // instead of creating another.
    EXPECT_EQ(sortie.value(QStringLiteral("applicationPropre")), QStringLiteral("1"));
    EXPECT_EQ(sortie.value(QStringLiteral("traducteurs")), QString());
    // With no Qt translator installed, the text looked up stays untranslated.
    EXPECT_EQ(sortie.value(QStringLiteral("annulerTraduit")), QStringLiteral("0"));
    EXPECT_EQ(sortie.value(QStringLiteral("appels")), QStringLiteral("1"));
    EXPECT_EQ(sortie.value(QStringLiteral("appelsApresSecond")), QStringLiteral("1"));
}

TEST(InitialisationSilencieuse, SingletonJamaisSilencieux)
{
    const auto sortie = LancePilote({QStringLiteral("qt"), QStringLiteral("2")}, "C");
    // Two separate answers: the silent request is checked on its own, while the shared object must
    // still report that it is not silent.
    EXPECT_EQ(sortie.value(QStringLiteral("silenceUnique")), QStringLiteral("1"));
    EXPECT_EQ(sortie.value(QStringLiteral("silencieux")), QStringLiteral("0"));
}

} // namespace
