/*
 * Checks translation lookup, plural choice, catalog loading and language codes on handles that are
 * passed in explicitly, so the tests do not depend on a process-wide language. Catalogs come from
 * embedded .mo resources: LisFichier gives the bytes, Charge turns them into a handle, and T or
 * _TrP queries it. CatalogueTest keeps one shared handle per language for the whole run, while
 * handles that a test loads for itself end in Libere. One test edits the .mo bytes before loading
 * them, to make a translation empty.
 */
#include "core/init/RessourcesNoyau.h"
#include "tests/commun/OutilsTests.h"
#include "core/traduction/NomLangue.h"
#include "core/traduction/Traduction.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QtEndian>

#include <string>
#include <vector>

// Handles built here are local to each test; the process-wide ones (language, core catalog,
// loader queue) are tested by pilote_services_traduction, one process per scenario.

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void InitCataloguesTest()
{
    Q_INIT_RESOURCE(cataloguesTestServices);
}

namespace
{

// Returns a new handle that the caller owns and frees with Libere. Bytes that are no catalog make
// _InitLocale throw, so nothing is returned then.
typLocaleTraduction Charge(QByteArray const& mo, char const* code)
{
    typLocaleTraduction h = nullptr;
    _InitLocale(&h, CallbackPourChargerMo(mo), UniChaine(code));
    return h;
}

// The test catalogs, embedded in this executable by the catalog mechanism.
typLocaleTraduction CatalogueTest(bool anglais)
{
    // Comes before the statics, whose initialisers read the test resources.
    InitCataloguesTest();
    // Both catalogs load on the first call, whichever is asked for, and are then shared between
    // tests: never pass them to Libere.
    static typLocaleTraduction fr =
        Charge(LisFichier(QStringLiteral(":/fichiers/TestServicesFr.mo")), "fr");
    static typLocaleTraduction en =
        Charge(LisFichier(QStringLiteral(":/fichiers/TestServicesEn.mo")), "en");
    return anglais ? en : fr;
}

// The library never frees a handle; the tests free the ones they make for themselves.
void Libere(typLocaleTraduction h)
{
    if (h)
    {
        // The object behind first is owned through the handle, so it goes before the handle that
        // holds its address. A null handle is accepted.
        delete h->first;
        delete h;
    }
}

// A null contexte looks for an entry stored without context, not for an entry with any context.
QString T(typLocaleTraduction h, char const* id, char const* contexte = nullptr)
{
    return _Tr(h, id, contexte);
}

TEST(TraductionRecherche, RepliSurLIdFrancaisIntact)
{
    const typLocaleTraduction en = CatalogueTest(true);
    ASSERT_NE(en, nullptr);
    EXPECT_EQ(QString(en->second), QStringLiteral("en"));
    struct Cas
    {
        const char* nom;
        typLocaleTraduction poignee;
        const char* id;
        const char* contexte;
        QString attendu;
    };
    // A context must match both ways: "Ouvrir" is stored under "Menu" and is not found without it;
    // "Fermer" is stored without context and is not found under "Menu". A miss gives the id back
    // unchanged, accents included. The empty id must give an empty text, because in a .mo file it
    // is the key of the header.
    const Cas cas[] = {
        {"traduit", en, "Fichier à l'écart", nullptr, QStringLiteral("File set aside")},
        {"sans catalogue", nullptr, "Fichier à l'écart", nullptr, QStringLiteral("Fichier à l'écart")},
        {"id absent", en, "Déjà vu « ici »", nullptr, QStringLiteral("Déjà vu « ici »")},
        {"contexte exact", en, "Ouvrir", "Menu", QStringLiteral("Open…")},
        {"sans le contexte du catalogue", en, "Ouvrir", nullptr, QStringLiteral("Ouvrir")},
        {"contexte absent du catalogue", en, "Fermer", "Menu", QStringLiteral("Fermer")},
        {"sans contexte", en, "Fermer", nullptr, QStringLiteral("Close")},
        {"id vide", en, "", nullptr, QString()},
    };
    for (Cas const& c : cas)
    {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(T(c.poignee, c.id, c.contexte), c.attendu);
        EXPECT_EQ(__Tr(c.poignee, c.id, c.contexte), c.attendu.toStdString());
    }
    // The French catalog maps the ids to French.
    EXPECT_EQ(T(CatalogueTest(false), "Fichier à l'écart"), QStringLiteral("Fichier à l’écart"));
}

TEST(TraductionRecherche, TraductionVideRendLId)
{
    QByteArray mo = LisFichier(QStringLiteral(":/fichiers/TestServicesEn.mo"));
    // The .mo header takes 28 bytes, and the reads at 8, 12 and 16 below need it.
    ASSERT_GT(mo.size(), 28);
    // Make that entry's translation empty: length 0 in the translation table, and its text
    // reduced to its terminator.
    const auto lis = [&](int pos) { return qFromLittleEndian<quint32>(mo.constData() + pos); };
    // The header holds the number of entries at 8, then the positions of the table of ids and of
    // the table of translations. Each table has 8 bytes per entry, the length and then the text's
    // position: for i = 2 the length is at originaux + 16 and the position at originaux + 20.
    const quint32 n = lis(8), originaux = lis(12), traductions = lis(16);
    bool trouve = false;
    for (quint32 i = 0; i < n; ++i)
    {
        const QByteArray id = mo.mid(int(lis(int(originaux + 8 * i + 4))), int(lis(int(originaux + 8 * i))));
        if (id == "Sans traduction")
        {
            // Edited in place, so the file keeps its size and the positions of the other entries
            // stay valid.
            qToLittleEndian<quint32>(0, mo.data() + traductions + 8 * i);
            mo[int(lis(int(traductions + 8 * i + 4)))] = '\0';
            trouve = true;
        }
    }
    // Without this, a catalog that lost the entry would still give the id back and the test would
    // pass for the wrong reason.
    ASSERT_TRUE(trouve);
    const typLocaleTraduction h = Charge(mo, "en");
    EXPECT_EQ(T(h, "Sans traduction"), QStringLiteral("Sans traduction"));
    EXPECT_EQ(T(h, "Fermer"), QStringLiteral("Close"));
    Libere(h);
}

TEST(TraductionRecherche, PlurielsSelonLaRegleDuCatalogue)
{
    struct Cas
    {
        bool anglais;
        int n;
        const char* contexte;
        QString attendu;
    };
    const Cas cas[] = {
        // French: plural from 2 on, so 0 takes the singular; English: plural for all but 1.
        {false, 0, nullptr, QStringLiteral("{1} fichier")},
        {false, 1, nullptr, QStringLiteral("{1} fichier")},
        {false, 2, nullptr, QStringLiteral("{1} fichiers")},
        {true, 0, nullptr, QStringLiteral("{1} files")},
        {true, 1, nullptr, QStringLiteral("{1} file")},
        {true, 2, nullptr, QStringLiteral("{1} files")},
        {false, 0, "Dossiers", QStringLiteral("{1} élément (dossier)")},
        {true, 5, "Dossiers", QStringLiteral("{1} items (folder)")},
        {true, 1, "Dossiers", QStringLiteral("{1} item (folder)")},
    };
    for (Cas const& c : cas)
    {
        SCOPED_TRACE(std::string(c.anglais ? "en " : "fr ") + std::to_string(c.n) +
                     (c.contexte ? " avec contexte" : ""));
        const char* singulier = c.contexte ? "{1} élément" : "{1} fichier";
        const char* pluriel = c.contexte ? "{1} éléments" : "{1} fichiers";
        // n only picks the form; {1} stays in the text that comes back.
        EXPECT_EQ(QString(_TrP(CatalogueTest(c.anglais), singulier, pluriel, c.n, c.contexte)), c.attendu);
    }
}

TEST(TraductionRecherche, PlurielsDeRepli)
{
    const typLocaleTraduction en = CatalogueTest(true);
    // With no entry to use, the form follows n alone: 1 takes the singular, and 0, -1 and 3 take
    // the plural. The French catalog's own rule differs, as it gives the singular for 0.
    EXPECT_EQ(QString(_TrP(nullptr, "un «é»", "des «é»", 0)), QStringLiteral("des «é»"));
    EXPECT_EQ(QString(_TrP(nullptr, "un «é»", "des «é»", 1)), QStringLiteral("un «é»"));
    EXPECT_EQ(QString(_TrP(nullptr, "un «é»", "des «é»", -1)), QStringLiteral("des «é»"));
    EXPECT_EQ(QString(_TrP(en, "un «é»", "des «é»", 1)), QStringLiteral("un «é»"));
    EXPECT_EQ(QString(_TrP(en, "un «é»", "des «é»", 3)), QStringLiteral("des «é»"));
    // These ids are in the catalog without context; the unknown context "Autre" makes this a miss,
    // so the French plural comes back instead of "{1} files".
    EXPECT_EQ(QString(_TrP(en, "{1} fichier", "{1} fichiers", 3, "Autre")), QStringLiteral("{1} fichiers"));
    EXPECT_EQ(__TrP(nullptr, "a", "b", 1), std::string("a"));
}

TEST(TraductionCatalogue, LeRappelEstInterrogeSurLeCheminEnUS)
{
    const QByteArray mo = LisFichier(QStringLiteral(":/fichiers/TestServicesEn.mo"));
    std::vector<std::string> demandes;
    typLocaleTraduction h = nullptr;
    _InitLocale(
        &h,
        [&](std::string const& nom, std::string const& encodage)
        {
            demandes.push_back(nom);
            return CallbackPourChargerMo(mo)(nom, encodage);
        },
        UniChaine("en"));
    ASSERT_FALSE(demandes.empty());
    EXPECT_EQ(demandes.front(), std::string("/en_US/LC_MESSAGES/messages.mo"));
    // Asked once only: the first path gives a catalog, so no other one is tried.
    EXPECT_EQ(demandes.size(), 1u);
    EXPECT_EQ(T(h, "Fermer"), QStringLiteral("Close"));
    Libere(h);
}

TEST(TraductionCatalogue, CatalogueIllisibleLanceUneException)
{
    typLocaleTraduction h = nullptr;
    EXPECT_ANY_THROW(
        _InitLocale(&h, CallbackPourChargerMo(QByteArray("pas un catalogue .mo ici")), UniChaine("en")));
    // A failed load leaves the handle null, so there is nothing to free.
    EXPECT_EQ(h, nullptr);
}

TEST(TraductionCatalogue, CataloguesDuNoyau)
{
    InitRessourcesLibOutilsNoyau();
    typLocaleTraduction en = nullptr;
    typLocaleTraduction fr = nullptr;
    InitLocaleAvecQRC(&en, UniChaine(":/fichiers/NoyauEn.mo"), kLangueAnglais, true);
    InitLocaleAvecQRC(&fr, UniChaine(":/fichiers/NoyauFr.mo"), kLangueFrancais, true);
    ASSERT_NE(en, nullptr);
    ASSERT_NE(fr, nullptr);
    EXPECT_EQ(QString(en->second), QStringLiteral("en"));
    EXPECT_EQ(QString(fr->second), QStringLiteral("fr"));
    // Part of the lookup key, so it must match the catalog to the letter; the same id without it
    // gives itself back below.
    const char* contexte =
        "Pour message d'erreur général avec des numéros d'erreurs. Point-virgule à la fin.";
    EXPECT_EQ(T(en, "Code Erreur: {1};", contexte), QStringLiteral("Error Code: {1};"));
    EXPECT_EQ(T(en, "Code Erreur: {1};"), QStringLiteral("Code Erreur: {1};"));
    EXPECT_EQ(T(en, "Impossible d'ouvrir le fichier suivant (code d'erreur {1}): {2}"),
              QStringLiteral("Unable to open the following file (error code {1}): {2}"));
    EXPECT_EQ(T(fr, "aout", "Mois pour l'affichage de la date en texte"), QStringLiteral("août"));
    EXPECT_EQ(T(en, "aout", "Mois pour l'affichage de la date en texte"), QStringLiteral("August"));
    EXPECT_EQ(T(en, "{1}\u00A0%"), QStringLiteral("{1}%"));
    EXPECT_EQ(T(fr, "{1}\u00A0%"), QStringLiteral("{1}\u00A0%"));

    // A missing resource leaves the handle as it was.
    typLocaleTraduction absent = nullptr;
    InitLocaleAvecQRC(&absent, UniChaine(":/fichiers/Absent.mo"), kLangueAnglais, true);
    EXPECT_EQ(absent, nullptr);
    // en already holds a catalog here; the failed load must neither clear nor replace it, so
    // "anglais" still gives "English".
    InitLocaleAvecQRC(&en, UniChaine(":/fichiers/Absent.mo"), kLangueAnglais, true);
    EXPECT_EQ(T(en, "anglais"), QStringLiteral("English"));
    Libere(en);
    Libere(fr);
}

TEST(TraductionLangues, NomsEtCodes)
{
    EXPECT_EQ(QString(NomLangue::NomEnum(kLangueInvalide)), QStringLiteral("kLangueInvalide"));
    EXPECT_EQ(QString(NomLangue::NomEnum(kLangueFrancais)), QStringLiteral("kLangueFrancais"));
    EXPECT_EQ(QString(NomLangue::NomEnum(kLangueAnglais)), QStringLiteral("kLangueAnglais"));
    EXPECT_EQ(QString(NomLangue::NomEnum(kNbLangues)), QStringLiteral("kNbLangues"));
    EXPECT_TRUE(NomLangue::NomEnum(static_cast<eLangue>(7)).EstVide());
    EXPECT_EQ(QString(NomLangue::CodeISO(kLangueFrancais)), QStringLiteral("fr"));
    EXPECT_EQ(QString(NomLangue::CodeISO(kLangueAnglais)), QStringLiteral("en"));
    // Compares addresses: a value without a code must give the shared null string itself, not just
    // an empty one.
    EXPECT_EQ(&NomLangue::CodeISO(kNbLangues), &kUniChaineNulle);
    EXPECT_EQ(QString(NomLangue::CodeISOMaj(kLangueFrancais)), QStringLiteral("FR"));
    EXPECT_EQ(QString(NomLangue::CodeISOMaj(kLangueAnglais)), QStringLiteral("EN"));
    EXPECT_EQ(&NomLangue::CodeISOMaj(kLangueInvalide), &kUniChaineNulle);
    EXPECT_TRUE(NomLangue::ChaineLongue(kLangueInvalide).EstVide());

    // Either case is accepted, but only for exactly two known letters: "fra" is refused although
    // it begins with "fr".
    const struct
    {
        const char* code;
        eLangue langue;
    } codes[] = {{"Fr", kLangueFrancais}, {"FR", kLangueFrancais}, {"EN", kLangueAnglais},
                 {"en", kLangueAnglais},  {"es", kLangueInvalide}, {"", kLangueInvalide},
                 {"fra", kLangueInvalide}};
    for (auto const& c : codes)
    {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(NomLangue::LanguePourCodeISO(UniChaine(c.code)), c.langue);
    }

    // Of the display values tried, only 2 and 3 name a language; their neighbours 1 and 4, like -1
    // and 0, give kLangueInvalide.
    EXPECT_EQ(eLangueSelonELangueAffichage(static_cast<eLangueAffichage>(2)), kLangueFrancais);
    EXPECT_EQ(eLangueSelonELangueAffichage(static_cast<eLangueAffichage>(3)), kLangueAnglais);
    for (int v : {-1, 0, 1, 4})
        EXPECT_EQ(eLangueSelonELangueAffichage(static_cast<eLangueAffichage>(v)), kLangueInvalide);
}

} // namespace
