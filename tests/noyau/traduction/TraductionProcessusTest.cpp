// Language choice, catalog loading and the core set-up are set once per process: every row runs
// pilote_services_traduction in a process of its own, with its own environment.
#include "tests/noyau/traduction/LancePiloteServices.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <ostream>
#include <string>

namespace
{

// The inputs are lang and demande; the other fields but nom are what the driver must print. nom
// also ends the test's name, so it must be unique and hold only letters, digits and underscores.
struct CasLangue
{
    const char* nom;
    const char* lang; // null: unset
    // Passed to the driver as text: 1 asks for French, 2 for English; with 0, 3 or 7 the rows
    // expect the choice to follow LANG.
    int demande;
    const char* langue;
    const char* locale;
    // Follows LANG even when demande wins: LANG fr_CA with demande 2 gives kLangueAnglais for
    // langue but kLangueFrancais here.
    const char* valide3; // DonneELangueValide(kNbLangues) afterwards
};

// Each row shows as its name (and not as raw bytes holding addresses) in the test list.
void PrintTo(const CasLangue& c, std::ostream* os)
{
    *os << c.nom;
}

class TraductionChoixLangue : public ::testing::TestWithParam<CasLangue>
{
};

TEST_P(TraductionChoixLangue, LangueFixeeUneFois)
{
    const CasLangue& c = GetParam();
    const auto sortie = LancePilote({QStringLiteral("langue"), QString::number(c.demande)}, c.lang);
    // The same for every row, whatever LANG and demande are: no language is chosen at that point.
    EXPECT_EQ(sortie.value(QStringLiteral("avant")), QStringLiteral("kLangueInvalide"));
    EXPECT_EQ(sortie.value(QStringLiteral("langue")), QString::fromLatin1(c.langue));
    EXPECT_EQ(sortie.value(QStringLiteral("locale")), QString::fromLatin1(c.locale));
    EXPECT_EQ(sortie.value(QStringLiteral("iso")), QString::fromLatin1(c.locale).left(2));
    EXPECT_EQ(sortie.value(QStringLiteral("valide3")), QString::fromLatin1(c.valide3));
}

// The rows pin that LANG is matched in lower case: "en" and "en_GB.UTF-8" give English, "EN_us"
// does not. The other values, an empty or unset one included, fall back to French. The region is
// CA in each row, so en_GB gives en_CA.
const CasLangue kCasLangues[] = {
    {"allemand_sans_demande", "de_DE.UTF-8", 0, "kLangueFrancais", "fr_CA", "kLangueFrancais"},
    {"anglais_britannique", "en_GB.UTF-8", 0, "kLangueAnglais", "en_CA", "kLangueAnglais"},
    {"casse_differente", "EN_us", 0, "kLangueFrancais", "fr_CA", "kLangueFrancais"},
    {"lang_absent", nullptr, 0, "kLangueFrancais", "fr_CA", "kLangueFrancais"},
    {"lang_vide", "", 0, "kLangueFrancais", "fr_CA", "kLangueFrancais"},
    {"lang_c", "C", 0, "kLangueFrancais", "fr_CA", "kLangueFrancais"},
    {"lang_deux_lettres", "en", 0, "kLangueAnglais", "en_CA", "kLangueAnglais"},
    {"demande_anglais_systeme_francais", "fr_CA.UTF-8", 2, "kLangueAnglais", "en_CA", "kLangueFrancais"},
    {"demande_francais_systeme_anglais", "en_US.UTF-8", 1, "kLangueFrancais", "fr_CA", "kLangueAnglais"},
    {"demande_hors_liste_systeme_anglais", "en_US.UTF-8", 3, "kLangueAnglais", "en_CA", "kLangueAnglais"},
    {"demande_hors_liste_systeme_autre", "es_ES.UTF-8", 7, "kLangueFrancais", "fr_CA", "kLangueFrancais"},
};

INSTANTIATE_TEST_SUITE_P(Lang, TraductionChoixLangue, ::testing::ValuesIn(kCasLangues),
                         [](const ::testing::TestParamInfo<CasLangue>& i)
                         { return std::string(i.param.nom); });

TEST(TraductionProcessus, CollateurOuvertUneSeuleFois)
{
    // LANG is French while the language expected below is English, so a result taken from the
    // environment would fail.
    const auto sortie = LancePilote({QStringLiteral("collateur")}, "fr_FR.UTF-8");
    EXPECT_EQ(sortie.value(QStringLiteral("collateur")), QStringLiteral("1"));
    EXPECT_EQ(sortie.value(QStringLiteral("memeCollateur")), QStringLiteral("1"));
    // A second call, with any language, changes nothing.
    EXPECT_EQ(sortie.value(QStringLiteral("langue")), QStringLiteral("kLangueAnglais"));
}

struct CasCatalogue
{
    const char* nom;
    int demande;
    const char* code;
    const char* anglais;
    const char* francaisMaj;
    const char* fermer;
};

void PrintTo(const CasCatalogue& c, std::ostream* os)
{
    *os << c.nom;
}

class TraductionCataloguesCourants : public ::testing::TestWithParam<CasCatalogue>
{
};

TEST_P(TraductionCataloguesCourants, SeulLeCatalogueDeLaLangueEstLu)
{
    const CasCatalogue& c = GetParam();
    // With LANG at "C" and no request, French is chosen, so the "anglais" row passes only if
    // demande is honoured.
    const auto sortie = LancePilote({QStringLiteral("catalogues"), QString::number(c.demande)}, "C");
    // Before the set-up there is no core catalog: the id itself comes back.
    EXPECT_EQ(sortie.value(QStringLiteral("anglaisAvant")), QStringLiteral("anglais"));
    // The flag goes from 0 to 1 across the set-up: a loader given earlier waits for it.
    EXPECT_EQ(sortie.value(QStringLiteral("chargeurAvantInit")), QStringLiteral("0"));
    EXPECT_EQ(sortie.value(QStringLiteral("chargeurApresInit")), QStringLiteral("1"));
    // The core library's own loader runs first.
    EXPECT_EQ(sortie.value(QStringLiteral("noyauAvantChargeur")), QStringLiteral("1"));
    EXPECT_EQ(sortie.value(QStringLiteral("noyau")), QString::fromLatin1(c.code));
    // The component read its current-language catalog only: reading the other one, second,
    // would have replaced it.
    EXPECT_EQ(sortie.value(QStringLiteral("test")), QString::fromLatin1(c.code));
    EXPECT_EQ(sortie.value(QStringLiteral("anglais")), QString::fromUtf8(c.anglais));
    EXPECT_EQ(sortie.value(QStringLiteral("francaisMaj")), QString::fromUtf8(c.francaisMaj));
    EXPECT_EQ(sortie.value(QStringLiteral("fermer")), QString::fromUtf8(c.fermer));
    // A literal text, not an empty value: a key the driver failed to print would read as empty and
    // fail here.
    EXPECT_EQ(sortie.value(QStringLiteral("outil")), QStringLiteral("(nul)"));
    EXPECT_EQ(sortie.value(QStringLiteral("tardifImmediat")), QStringLiteral("1"));
    EXPECT_EQ(sortie.value(QStringLiteral("videLance")), QStringLiteral("1"));
    // Same code as noyau above: nothing in between may have swapped the core catalog.
    EXPECT_EQ(sortie.value(QStringLiteral("noyauApres")), QString::fromLatin1(c.code));
}

// In the French row "anglais" comes back equal to its id. The ç of "Français" is why these texts
// are read as UTF-8 and not as Latin-1.
const CasCatalogue kCasCatalogues[] = {
    {"anglais", 2, "en", "English", "French", "Close"},
    {"francais", 1, "fr", "anglais", "Français", "Fermer"},
};

INSTANTIATE_TEST_SUITE_P(Langue, TraductionCataloguesCourants, ::testing::ValuesIn(kCasCatalogues),
                         [](const ::testing::TestParamInfo<CasCatalogue>& i)
                         { return std::string(i.param.nom); });

TEST(TraductionProcessus, CodeDErreurDansLaLangueCourante)
{
    // The expected text holds a backslash and an n, not a line break: LancePilote cuts the output
    // at line breaks, so a raw one would end the value early. Both runs use the same LANG, so only
    // the argument, 2 or 1, changes the label; each code, 12 then 3, ends with its own semicolon.
    EXPECT_EQ(LancePilote({QStringLiteral("erreur"), QStringLiteral("2")}, "C")
                  .value(QStringLiteral("explication")),
              QStringLiteral("expl\\n\\n Error Code: 12; 3;"));
    EXPECT_EQ(LancePilote({QStringLiteral("erreur"), QStringLiteral("1")}, "C")
                  .value(QStringLiteral("explication")),
              QStringLiteral("expl\\n\\n Code Erreur: 12; 3;"));
}

} // namespace
