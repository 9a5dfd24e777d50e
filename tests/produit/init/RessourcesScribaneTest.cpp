// The product library's bundle carries the tool's catalogs unchanged: what msgfmt makes of the
// tool's own catalog sources now, byte for byte.

#include "product/init/RessourcesScribane.h"
#include "tests/commun/OutilsTests.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
struct Catalogue
{
    const char* ressource;
    const char* source;
};

// A failing row shows as its name, not as raw bytes.
void PrintTo(const Catalogue& c, std::ostream* os)
{
    *os << c.ressource;
}

class RessourcesScribane : public testing::TestWithParam<Catalogue>
{
};

TEST_P(RessourcesScribane, CatalogueDeLOutilOctetPourOctet)
{
    // Twice: a second registration changes nothing.
    InitRessourcesLibOutilsScribane();
    InitRessourcesLibOutilsScribane();
    const QByteArray embarque = LisFichier(QString::fromLatin1(GetParam().ressource));
    ASSERT_FALSE(embarque.isEmpty()) << GetParam().ressource;

    QTemporaryDir dossier;
    const QString compile = dossier.filePath("catalogue.mo");
    const QString source =
        QStringLiteral(RAVAUDEUR_DOSSIER_TESTS "/../../resources/outil/") + GetParam().source;
    ASSERT_EQ(QProcess::execute("msgfmt", {"--check", "--output-file=" + compile, source}), 0);
    EXPECT_EQ(embarque, LisFichier(compile));
}

INSTANTIATE_TEST_SUITE_P(Langues, RessourcesScribane,
                         testing::Values(Catalogue{":/fichiers/LibOutilsScribaneFr.mo", "fr.po"},
                                         Catalogue{":/fichiers/LibOutilsScribaneEn.mo", "en.po"}));
} // namespace
