// UniChaine storage: construction, appending, indexing, the lent buffer and the mark cache.

#include "core/texte/NormalisationUniChaine.h"
#include "core/texte/UniChaine.h"
#include "core/unicode/UniCaractere.h"
#include "core/vqz/Exceptions.h"

#include <gtest/gtest.h>

#include <QString>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{

// The explicit size carries zero units through: u"a\0b" of 3 units gives a QString of length 3,
// where a search for the terminator would stop at 1.
QString Q(std::u16string const& unites)
{
    return QString(reinterpret_cast<const QChar*>(unites.data()), static_cast<int>(unites.size()));
}

// Lets a test put a zero unit inside a UniChaine, which the accent scan and the stream output
// treat as the end of the text.
UniChaine U(std::u16string const& unites)
{
    return UniChaine(Q(unites));
}

// The string is built by a function rather than stored ready-made, so each construction runs
// inside the loop, under the trace that names its row.
struct CasConstruction
{
    char const* nom;
    std::function<UniChaine()> construit;
    // Kept with its own length, so a row can expect a zero unit in the middle, as "std_string"
    // does with 3 units.
    std::u16string attendu;
};

TEST(UniChaineStockageConstruction, Table)
{
    // The byte order mark and its swapped form sit in the middle to show that both are kept as
    // ordinary units. The final zero is what ends the form that takes no count.
    const char16_t unites[] = {u'a', 0xFEFF, 0xFFFE, u'b', 0};
    // One wide element holds the whole code point 0x1F600, which needs a wchar_t wider than 16
    // bits. The expected text holds it as the surrogate pair D83D DE00, so the result has 3 units
    // from 2 elements.
    const wchar_t larges[] = {L'\u00E9', static_cast<wchar_t>(0x1F600), 0};
    // Lengths given with bytes count bytes: "page_longueur" passes 2 for three bytes and loses the
    // last one. A null pointer gives an empty text whether the length is -1 or positive. Some rows
    // capture the arrays above by reference, so those arrays must outlive the table.
    const std::vector<CasConstruction> cas = {
        {"vide", [] { return UniChaine(); }, u""},
        {"octets_nuls", [] { return UniChaine(nullptr, UniChaine::kCodageUTF8, -1); }, u""},
        {"octets_nuls_page", [] { return UniChaine(nullptr, UniChaine::kCodageMacRoman, 4); }, u""},
        {"qstring", [] { return UniChaine(QStringLiteral("abc")); }, u"abc"},
        {"utf8", [] { return UniChaine("\xC3\xA9t\xC3\xA9"); }, u"\u00E9t\u00E9"},
        {"page_longueur", [] { return UniChaine("\xE9t\xE9", UniChaine::kCodageWinLatin1, 2); }, u"\u00E9t"},
        {"unites_jusqu_au_zero", [&] { return UniChaine(unites); }, u"a\uFEFF\uFFFEb"},
        {"unites_compte", [&] { return UniChaine(unites, 2); }, u"a\uFEFF"},
        {"unites_nulles", [] { return UniChaine(static_cast<char16_t const*>(nullptr), 3); }, u""},
        {"larges", [&] { return UniChaine(larges); }, u"\u00E9\U0001F600"},
        {"une_unite", [] { return UniChaine(char16_t(0xFEFF)); }, u"\uFEFF"},
        {"std_string", [] { return UniChaine(std::string("a\0b", 3)); }, std::u16string(u"a\0b", 3)},
        {"copie",
         []
         {
             // The source dies when the function returns, so the copy must keep the text alive by
             // itself.
             UniChaine a(QStringLiteral("xy"));
             return UniChaine(a);
         },
         u"xy"},
        {"format", [] { return UniChaine(UniChaine::kCodageWinLatin1, "caf\xE9 %d", 5); }, u"caf\u00E9 5"},
    };
    for (auto const& c : cas)
    {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(QString(c.construit()), Q(c.attendu));
    }
}

// Changing and constant forms share one name and differ in the constness of the object. The
// parameter types of the two functions therefore decide which overload a row calls.
struct CasAjout
{
    char const* nom;
    std::function<void(UniChaine&)> change;
    std::function<UniChaine(UniChaine const&)> jumeau; // the const twin, or null
    std::u16string attendu;
};

TEST(UniChaineStockageAjout, TableAvecJumeauxConstants)
{
    // Every row starts from "ab". Accented results come from one byte read in the given code page:
    // 0x8E in Mac Roman and 0x82 in DOS both give U+00E9, and 0xA4 in Latin-9 gives U+20AC.
    // "debut_octets" passes a count of 4, so the zero byte is kept and the result has 4 + 2 = 6
    // units. "soi_meme" and "mets_soi" pass the string to itself, where the source must stay
    // readable while the target changes.
    const std::vector<CasAjout> cas = {
        {"fin_chaine", [](UniChaine& s) { s.AjouteFin(UniChaine(QStringLiteral("yz"))); },
         [](UniChaine const& s) { return s.AjouteFin(UniChaine(QStringLiteral("yz"))); }, u"abyz"},
        {"fin_octets", [](UniChaine& s) { s.AjouteFin("\x8E", UniChaine::kCodageMacRoman); },
         [](UniChaine const& s) { return s.AjouteFin("\x8E", UniChaine::kCodageMacRoman); }, u"ab\u00E9"},
        {"fin_octets_nuls", [](UniChaine& s) { s.AjouteFin(nullptr, UniChaine::kCodageUTF8, -1); },
         [](UniChaine const& s) { return s.AjouteFin(nullptr, UniChaine::kCodageUTF8, -1); }, u"ab"},
        {"fin_unite_marque", [](UniChaine& s) { s.AjouteFin(char16_t(0xFEFF)); },
         [](UniChaine const& s) { return s.AjouteFin(char16_t(0xFEFF)); }, u"ab\uFEFF"},
        {"fin_unite_inverse", [](UniChaine& s) { s.AjouteFin(char16_t(0xFFFE)); },
         [](UniChaine const& s) { return s.AjouteFin(char16_t(0xFFFE)); }, u"ab\uFFFE"},
        {"debut_chaine", [](UniChaine& s) { s.AjouteDebut(UniChaine(QStringLiteral("yz"))); },
         [](UniChaine const& s) { return s.AjouteDebut(UniChaine(QStringLiteral("yz"))); }, u"yzab"},
        {"debut_octets", [](UniChaine& s) { s.AjouteDebut("xy\0z", UniChaine::kCodageUTF8, 4); },
         [](UniChaine const& s) { return s.AjouteDebut("xy\0z", UniChaine::kCodageUTF8, 4); },
         std::u16string(u"xy\0zab", 6)},
        {"debut_octets_nuls", [](UniChaine& s) { s.AjouteDebut(nullptr, UniChaine::kCodageUTF8, -1); },
         [](UniChaine const& s) { return s.AjouteDebut(nullptr, UniChaine::kCodageUTF8, -1); }, u"ab"},
        {"debut_unite_marque", [](UniChaine& s) { s.AjouteDebut(char16_t(0xFEFF)); },
         [](UniChaine const& s) { return s.AjouteDebut(char16_t(0xFEFF)); }, u"\uFEFFab"},
        {"soi_meme", [](UniChaine& s) { s.AjouteFin(s); }, nullptr, u"abab"},
        {"plus_egal", [](UniChaine& s) { s += UniChaine(QStringLiteral("!")); }, nullptr, u"ab!"},
        {"mets_chaine", [](UniChaine& s) { s.Mets(UniChaine(QStringLiteral("z"))); }, nullptr, u"z"},
        {"mets_soi", [](UniChaine& s) { s.Mets(s); }, nullptr, u"ab"},
        {"mets_octets", [](UniChaine& s) { s.Mets("\x82", UniChaine::kCodageDOS); }, nullptr, u"\u00E9"},
        {"mets_octets_nuls", [](UniChaine& s) { s.Mets(nullptr, UniChaine::kCodageUTF8); }, nullptr, u""},
        {"mets_std_string", [](UniChaine& s) { s.Mets(std::string("\xA4", 1), UniChaine::kCodageLatin9); },
         nullptr, u"\u20AC"},
        {"egal_qstring", [](UniChaine& s) { s = QStringLiteral("q"); }, nullptr, u"q"},
        {"chaine_plus_chaine", [](UniChaine& s) { s = s + UniChaine(QStringLiteral("c")); }, nullptr, u"abc"},
        {"chaine_plus_qstring", [](UniChaine& s) { s = s + QStringLiteral("c"); }, nullptr, u"abc"},
        {"chaine_plus_qchar", [](UniChaine& s) { s = s + QChar(0x2019); }, nullptr, u"ab\u2019"},
    };
    for (auto const& c : cas)
    {
        SCOPED_TRACE(c.nom);
        const UniChaine origine(QStringLiteral("ab"));
        // Rows without a constant form hold an empty function, and calling one would throw
        // std::bad_function_call.
        if (c.jumeau)
        {
            EXPECT_EQ(QString(c.jumeau(origine)), Q(c.attendu));
            EXPECT_EQ(QString(origine), QStringLiteral("ab")) << "the const twin changed its string";
        }
        // The change is made on a copy, so the last check can tell whether writing to one string
        // reaches another that started with the same text.
        UniChaine s(origine);
        c.change(s);
        EXPECT_EQ(QString(s), Q(c.attendu));
        EXPECT_EQ(QString(origine), QStringLiteral("ab")) << "a copy shares its text until changed";
    }
}

TEST(UniChaineStockageIndex, LectureEtEcriture)
{
    const UniChaine s(QStringLiteral("abcde"));
    EXPECT_EQ(s[0], u'a');
    EXPECT_EQ(s[4u], u'e');
    // A signed -1 reads as zero without throwing, while the same bits passed as unsigned throw
    // further down. The type of the index matters as well as its value.
    EXPECT_EQ(s[-1], 0);
    // Written as a try block because EXPECT_THROW would not give access to the message. The
    // reported max is the length, 5, although the last readable index is 4.
    try
    {
        (void)s[5];
        FAIL() << "no exception";
    }
    catch (vqz::exceptions::IndexHorsBorne const& e)
    {
        EXPECT_EQ(QString(e.Explication()), QStringLiteral("index=5 min=0 max=5"));
    }
    // An index that is negative as a signed number still counts as past the end.
    EXPECT_THROW((void)s[0xFFFFFFFFu], vqz::exceptions::IndexHorsBorne);
    // An empty text has no valid index, so even 0 throws.
    EXPECT_THROW((void)UniChaine()[0], vqz::exceptions::IndexHorsBorne);

    UniChaine t(QStringLiteral("ab"));
    // Writing past the end lengthens the text and fills the gap with spaces: from length 2, index
    // 4 puts spaces at 2 and 3 and the letter at 4, for a length of 5.
    t.MetsCarAIndex(u'x', 4);
    EXPECT_EQ(QString(t), QStringLiteral("ab  x"));
    // Inside the text the unit is replaced and the length stays the same.
    t.MetsCarAIndex(u'y', 0);
    EXPECT_EQ(QString(t), QStringLiteral("yb  x"));
    // Here the index is refused instead of being padded up to, and the next check shows that the
    // refused write left the text as it was.
    EXPECT_THROW(t.MetsCarAIndex(u'z', 0xFFFFFFFFu), vqz::exceptions::IndexHorsBorne);
    EXPECT_EQ(QString(t), QStringLiteral("yb  x"));
}

TEST(UniChaineStockageHash, NeRegardeQueLeTexte)
{
    // Both strings end up as the same four units, one built at once and the other by appending.
    // Their mark caches and lent buffers are then put in different states, none of which may enter
    // the hash.
    UniChaine a(QString::fromUtf8("e\u0301t\u00E9"));
    UniChaine b(QString::fromUtf8("e"));
    b.AjouteFin(UniChaine(QString::fromUtf8("\u0301t\u00E9")));
    (void)a.ContientUnCaractereAccentuayNonBaseUniCode();
    (void)a.PreteUTF8();
    (void)b.PreteCString(UniChaine::kCodageMacRoman);
    EXPECT_EQ(a.hash(), b.hash());
}

struct CasAccent
{
    char const* nom;
    std::function<UniChaine()> construit;
    bool attendu;
};

// Asking the question once makes the string remember the answer "no mark". A later change that
// failed to clear that memory would then show up as a wrong false. The check is an EXPECT because
// ASSERT macros cannot be used in a function that returns a value.
UniChaine SansMarqueConnue(QString const& texte)
{
    UniChaine s(texte);
    EXPECT_FALSE(s.ContientUnCaractereAccentuayNonBaseUniCode());
    return s;
}

TEST(UniChaineStockageAccent, CacheSuitLesChangements)
{
    // A base letter followed by a combining acute, two units. The precomposed U+00E9 of the first
    // row is one unit and does not count as a mark.
    const QString marque = QString::fromUtf8("e\u0301");
    const std::vector<CasAccent> cas = {
        {"sans", [] { return UniChaine(QString::fromUtf8("\u00E9t\u00E9")); }, false},
        {"avec", [&] { return UniChaine(marque); }, true},
        {"enfermante", [] { return UniChaine(QString::fromUtf8("a\u20DD")); }, true},
        // The scan ends at a zero unit.
        {"apres_zero", [] { return U(std::u16string(u"a\0\u0301", 3)); }, false},
        {"qstring_sur_cache_0",
         [&]
         {
             UniChaine s = SansMarqueConnue("ab");
             s = marque;
             return s;
         },
         true},
        {"ajout_sur_cache_0",
         [&]
         {
             UniChaine s = SansMarqueConnue("ab");
             s.AjouteFin(UniChaine(marque));
             return s;
         },
         true},
        {"ajout_debut_sur_cache_0",
         []
         {
             // The mark lands in front of "ab" with no base letter before it, and still counts.
             UniChaine s = SansMarqueConnue("ab");
             s.AjouteDebut(char16_t(0x0301));
             return s;
         },
         true},
        {"octets_sur_cache_0",
         []
         {
             // These two bytes are the UTF-8 form of U+0301, so the mark only appears once they
             // are decoded.
             UniChaine s = SansMarqueConnue("ab");
             s.AjouteFin("\xCC\x81");
             return s;
         },
         true},
        {"ecriture_sur_cache_0",
         []
         {
             // Replaces the "b", so the length stays 2 and could not reveal that the answer has
             // changed.
             UniChaine s = SansMarqueConnue("ab");
             s.MetsCarAIndex(0x0301, 1);
             return s;
         },
         true},
        {"copie_cache_1",
         [&]
         {
             UniChaine a(marque);
             (void)a.ContientUnCaractereAccentuayNonBaseUniCode();
             return UniChaine(a);
         },
         true},
        {"affectation_copie_cache_0",
         [&]
         {
             // The opposite direction: a text with a mark receives one whose known answer is
             // false, and must not keep reporting its old mark.
             UniChaine s(marque);
             s = SansMarqueConnue("ab");
             return s;
         },
         false},
    };
    for (auto const& c : cas)
    {
        SCOPED_TRACE(c.nom);
        const UniChaine s = c.construit();
        EXPECT_EQ(s.ContientUnCaractereAccentuayNonBaseUniCode(), c.attendu);
        // Asked twice on purpose: the first call may have to scan the text, and the second must
        // give the same answer from what was remembered.
        EXPECT_EQ(s.ContientUnCaractereAccentuayNonBaseUniCode(), c.attendu);
    }
}

TEST(UniChaineStockageAccent, CompositionCanoniqueIdentite)
{
    // No normalisation is applied in this system: the mark stays apart.
    const UniChaine s(QString::fromUtf8("e\u0301"));
    EXPECT_EQ(QString(s.DonneCompositionCanonique()), QString::fromUtf8("e\u0301"));
    EXPECT_EQ(QString(RoutinesGeneralesQt::NormaliseUniChaine(&s)), QString::fromUtf8("e\u0301"));
    EXPECT_TRUE(QString(RoutinesGeneralesQt::NormaliseUniChaine(nullptr)).isEmpty());
    // Starts with text in it to show that the result replaces the old content rather than being
    // added to it.
    UniChaine resultat(QStringLiteral("ancien"));
    EXPECT_TRUE(RoutinesGeneralesQt::NormaliseUniChaineAvecICU(s, resultat));
    EXPECT_EQ(QString(resultat), QString::fromUtf8("e\u0301"));
}

TEST(UniChaineStockagePret, ValableJusquAuPretSuivant)
{
    UniChaine s(QStringLiteral("bonjour"));
    // This pointer is followed through the whole test, so the order of the steps below matters:
    // each one states what the bytes behind it must hold at that moment.
    char const* p = s.PreteUTF8();
    EXPECT_STREQ(p, "bonjour");
    // Operations that lend nothing leave the lent bytes alone.
    EXPECT_EQ(s.Longueur(UniChaine::kCodageWinLatin1), 7);
    // The length is in bytes of the requested encoding, without terminator: 7 units of 2 bytes
    // make 14.
    EXPECT_EQ(s.Longueur(UniChaine::kCodageUTF16), 14);
    UniChaine copie(s);
    EXPECT_NE(copie.PreteUTF8(), p) << "a copy has its own buffer";
    (void)s.hash();
    (void)s.DonneCompositionCanonique();
    EXPECT_STREQ(p, "bonjour");
    // A new text makes the bytes stale but does not release them.
    s = QStringLiteral("salut");
    EXPECT_STREQ(p, "bonjour");
    // Room enough: the same buffer again.
    EXPECT_EQ(s.PreteUTF8(), p);
    // "salut" and its zero need 6 bytes and the buffer already has 8, so it is written over in
    // place. Whoever still holds the earlier pointer now reads the new text.
    EXPECT_STREQ(p, "salut");
    // Eight bytes hold "abc" in UTF-16 too.
    s = QStringLiteral("abc");
    // Three units and a terminator take 4 x 2 = 8 bytes, exactly what "bonjour" and its zero took,
    // so the pointer does not move even though the encoding changes.
    EXPECT_EQ(reinterpret_cast<char const*>(s.PreteUniCString()), p);
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const ushort*>(p)), QStringLiteral("abc"));
    // Growing gives the whole new text.
    s = QString(200, QLatin1Char('x'));
    // 201 bytes no longer fit, so the buffer may move, and the old pointer is not read from here
    // on.
    EXPECT_EQ(std::string(s.PreteUTF8()), std::string(200, 'x'));
    EXPECT_STREQ(copie.PreteUTF8(), "bonjour");
}

TEST(UniChaineStockagePret, FluxEcritLUTF8JusquAuZero)
{
    std::ostringstream flux;
    // The bars make empty output visible: the second text stops at its zero unit and the null
    // string writes nothing between its two bars.
    flux << UniChaine(QString::fromUtf8("\u00E9t\u00E9")) << '|' << U(std::u16string(u"a\0b", 3)) << '|'
         << kUniChaineNulle << '|';
    EXPECT_EQ(flux.str(), "\xC3\xA9t\xC3\xA9|a||");
}

TEST(UniChaineStockagePret, TexteVideSurPlusieursThreads)
{
    EXPECT_TRUE(kUniChaineNulle.EstVide());
    // An empty text lends one shared terminator and writes nothing.
    EXPECT_EQ(UniChaine().PreteUTF8(), kUniChaineNulle.PreteUTF8());
    // The workers only count errors and the assertion is made once, after the joins. The counter
    // is atomic because they share it.
    std::atomic<int> erreurs{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
    {
        threads.emplace_back(
            [&erreurs]
            {
                for (int i = 0; i < 2000; ++i)
                {
                    // The remainder runs from 0 to 5, so each thread keeps switching encodings on
                    // the one shared string.
                    const UniChaine::Codage codage = static_cast<UniChaine::Codage>(i % 6);
                    if (kUniChaineNulle.PreteCString(codage)[0] != 0 || kUniChaineNulle.PreteUTF8()[0] != 0 ||
                        kUniChaineNulle.PreteUniCString()[0] != 0 || kUniChaineNulle.Longueur(codage) != 0 ||
                        kUniChaineNulle.ContientUnCaractereAccentuayNonBaseUniCode() ||
                        !kUniChaineNulle.DonneCompositionCanonique().EstVide())
                        ++erreurs;
                    std::ostringstream flux;
                    flux << kUniChaineNulle;
                    if (!flux.str().empty())
                        ++erreurs;
                }
            });
    }
    // The threads hold a reference to the counter, and destroying a std::thread that was not
    // joined ends the program.
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(erreurs.load(), 0);
}

TEST(UniChaineStockageTypographie, TableDePliage)
{
    const auto table = UniChaine().DonneTableCarTypographiques();
    for (int liste = 0; liste < UniCaractere::sNbListesARemplacer; ++liste)
    {
        SCOPED_TRACE(liste);
        // A table shorter than the number of lists makes at() throw instead of reading beyond its
        // end.
        auto const& paire = table.at(static_cast<std::size_t>(liste));
        EXPECT_TRUE(paire.first.isValid());
        EXPECT_EQ(paire.second, QString(QChar(UniChaine::sCarsCanoniques[liste])));
        for (int i = 0; i < UniCaractere::sNbCarsARemplacer[liste]; ++i)
        {
            const QString membre(QChar(UniCaractere::sCarsARemplacer[liste][i]));
            EXPECT_TRUE(paire.first.match(membre).hasMatch()) << i;
        }
        // A plain letter must not match, otherwise a pattern that accepts anything would pass the
        // loop above.
        EXPECT_FALSE(paire.first.match(QStringLiteral("a")).hasMatch());
    }
}

// The first code-page encoding of the process builds the folding table: several threads
// doing it at once, in a fresh process.
TEST(UniChaineStockageTypographieDeathTest, PremierPliageSurPlusieursThreads)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The "threadsafe" style runs this statement in a re-executed test program, so no earlier test
    // has already built the table there. The exit code carries the result back: 0 when every
    // thread got the right text.
    EXPECT_EXIT(
        {
            std::atomic<bool> depart{false};
            std::atomic<int> erreurs{0};
            std::vector<std::thread> threads;
            for (int t = 0; t < 8; ++t)
            {
                threads.emplace_back(
                    [&]
                    {
                        // The threads wait here until all have been created, so that their first
                        // encodings start as close together as possible.
                        while (!depart.load())
                            std::this_thread::yield();
                        // U+2003 folds to a space and U+2011 to a hyphen, giving "a b-c". Each
                        // thread has its own string, which leaves the folding table as what they
                        // share.
                        const UniChaine s(QString::fromUtf8("a\u2003b\u2011c"));
                        if (std::string(s.PreteCString(UniChaine::kCodageWinLatin1)) != "a b-c")
                            ++erreurs;
                    });
            }
            depart = true;
            for (auto& t : threads)
                t.join();
            std::exit(erreurs.load() == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
