// Exact, tolerant and locale comparison of UniChaine.

#include "core/texte/UniChaine.h"
#include "core/vqz/Exceptions.h"

#include <gtest/gtest.h>

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

using M = UniChaine::Malgray;

// Goes through a QString, so the accents, ligatures and signs typed in the tables reach UniChaine
// as UTF-16 units: œ is two bytes in the literal but one unit in the text. The positions and
// lengths used further down count those units, not bytes.
UniChaine U(char const* utf8)
{
    return UniChaine(QString::fromUtf8(utf8));
}

// One row of a tolerance table. The order of a and b carries no meaning, since VerifieTable
// compares both ways, so a mirrored row would add nothing.
struct CasEgal
{
    char const* a; // UTF-8
    char const* b;
    bool egal;
};

// Runs a whole table under one set of tolerances. The checks are EXPECT and not ASSERT, so the
// rows after a mismatch are still compared.
void VerifieTable(M malgray, std::initializer_list<CasEgal> cas)
{
    for (auto const& c : cas)
    {
        // A failure is reported at the same two lines whatever the row; the trace adds both texts,
        // which tells the rows apart.
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(U(c.a).Egal(U(c.b), malgray), c.egal);
        // The tolerances are symmetric.
        EXPECT_EQ(U(c.b).Egal(U(c.a), malgray), c.egal);
    }
}

TEST(UniChaineComparaison, Exacte)
{
    // Without a tolerance a curly apostrophe, a no-break space or an accent is a difference like
    // any letter. The last row checks that one text running out first is not taken for a match.
    VerifieTable(UniChaine::kMalgrayAucun, {
                                               {"abc", "abc", true},
                                               {"abc", "ABC", false},
                                               {"été", "ete", false},
                                               {"cœur", "coeur", false},
                                               {"l’eau", "l'eau", false},
                                               {"a\u00A0b", "a b", false},
                                               {"", "", true},
                                               {"a", "", false},
                                           });
}

TEST(UniChaineComparaison, ToleranceLigatures)
{
    // A ligature stands for two units of the other text, so equal texts may have different
    // lengths: "cœur" has 4 units and "coeur" 5, œ using up o and e together. The rows with
    // several ligatures check that the comparison is in step again after each one.
    VerifieTable(UniChaine::kMalgrayLigatures,
                 {
                     {"cœur", "coeur", true},
                     {"cœur", "cœur", true},
                     {"œuvre", "oeuvre", true},
                     {"ŒUVRE", "OEUVRE", true},
                     {"æther", "aether", true},
                     {"ÆGIS", "AEGIS", true},
                     {"sœurs et cœurs", "soeurs et coeurs", true},
                     {"Cœur", "coeur", false},     // case is another tolerance
                     {"Œuvre", "oeuvre", false},   // Œ is O E, not o e
                     {"straße", "strasse", false}, // ß is no ligature for this tolerance
                     {"cœur", "coer", false},
                     {"cœu", "coeur", false}, // both texts must be used up
                     {"oeu", "œx", false},
                     {"œ", "o", false},
                 });
}

TEST(UniChaineComparaison, ToleranceAccents)
{
    // An accented letter folds to its base letter, one unit for one unit. œ is a letter of its own
    // and not an accented o, so it stays different. "été" agrees with "etes" on three units and
    // then fails on the extra s.
    VerifieTable(UniChaine::kMalgrayAccents, {
                                                 {"été", "ete", true},
                                                 {"É", "E", true},
                                                 {"Ça", "Ca", true},
                                                 {"niño", "nino", true},
                                                 {"où", "ou", true},
                                                 {"É", "e", false}, // case is another tolerance
                                                 {"été", "etes", false},
                                                 {"œ", "o", false},
                                             });
}

TEST(UniChaineComparaison, ToleranceCasse)
{
    // Case folding goes beyond ASCII, as the accented and Greek rows show, but stays unit for
    // unit: "Straße" has 6 units and "STRASSE" 7, and ß is not expanded to make up for it.
    VerifieTable(UniChaine::kMalgrayCasse, {
                                               {"ABC", "abc", true},
                                               {"Éléphant", "éLÉPHANT", true},
                                               {"ΣΟΦΙΑ", "σοφια", true},
                                               {"É", "e", false}, // accents are another tolerance
                                               {"Straße", "STRASSE", false},
                                               {"l’Eau", "l'eau", false},
                                           });
}

TEST(UniChaineComparaison, ToleranceTypographie)
{
    // The curly and grave apostrophes, the dashes and the special blanks listed here match their
    // plain ASCII counterparts, and a tab matches a space. Guillemets do not match the straight
    // double quote, and letters keep their case and accents.
    VerifieTable(UniChaine::kMalgrayTypographie, {
                                                     {"l’eau", "l'eau", true}, // right single quotation mark
                                                     {"‘a’", "'a'", true},
                                                     {"l`eau", "l'eau", true},
                                                     {"1–2", "1-2", true},      // en dash
                                                     {"a—b", "a-b", true},      // em dash
                                                     {"a‑b", "a-b", true},      // non-breaking hyphen
                                                     {"−5", "-5", true},        // minus sign
                                                     {"a\u00A0b", "a b", true}, // no-break space
                                                     {"a\u2009b", "a b", true}, // thin space
                                                     {"a\u202Fb", "a b", true}, // narrow no-break space
                                                     {"a\tb", "a b", true},
                                                     {"L’eau", "l'eau", false},
                                                     {"«a»", "\"a\"", false},
                                                     {"l’été", "l'ete", false},
                                                 });
}

TEST(UniChaineComparaison, ToleranceEspaces)
{
    // Narrower than the typographic tolerance: blanks match one another, also two special ones
    // such as U+202F and U+00A0. A blank may stand for another blank but is not skipped, hence
    // "ab" against "a b" fails.
    VerifieTable(UniChaine::kMalgrayEspaces,
                 {
                     {"a\u00A0b", "a b", true},
                     {"a\u2009b", "a b", true},
                     {"a\u202Fb", "a\u00A0b", true},
                     {"a\u3000b", "a b", true},
                     {"a\tb", "a b", true},
                     {"l’eau", "l'eau", false}, // apostrophes are typography, not spaces
                     {"1–2", "1-2", false},
                     {"ab", "a b", false},
                 });
}

TEST(UniChaineComparaison, TolerancesCombinees)
{
    // Combined flags act together on the same place: Œ against oe needs the ligature opened into O
    // E and then the case ignored. The ligature table above refuses this very pair.
    VerifieTable(UniChaine::kMalgrayLigatures | UniChaine::kMalgrayCasse, {
                                                                              {"Cœur", "coeur", true},
                                                                              {"Cœur", "COEUR", true},
                                                                              {"Œuvre", "oeuvre", true},
                                                                              {"Cœur", "coeurs", false},
                                                                          });
    // É against e needs both flags, since folding the accent alone leaves E and folding the case
    // alone leaves é. œ against oe still fails, as neither flag opens a ligature.
    VerifieTable(UniChaine::kMalgrayAccents | UniChaine::kMalgrayCasse, {
                                                                            {"été", "ETE", true},
                                                                            {"É", "e", true},
                                                                            {"Ça", "ca", true},
                                                                            {"cœur", "coeur", false},
                                                                        });
    // Apostrophe, capital accented letters and em dash all fold within one text. The second row
    // differs by its final ! only, so a long match does not hide a leftover at the end.
    VerifieTable(UniChaine::kMalgrayAccents | UniChaine::kMalgrayCasse | UniChaine::kMalgrayTypographie,
                 {
                     {"L’ÉTÉ — déjà", "l'ete - deja", true},
                     {"L’ÉTÉ — déjà", "l'ete - dejà!", false},
                 });
    // Even with the five tolerances together something must still match: the third row of this
    // table lacks the blank before the ! and is refused, because a blank can be exchanged but not
    // left out.
    M const tout = UniChaine::kMalgrayLigatures | UniChaine::kMalgrayAccents | UniChaine::kMalgrayCasse |
                   UniChaine::kMalgrayTypographie | UniChaine::kMalgrayEspaces;
    VerifieTable(tout, {
                           {"Cœur d’été\u00A0!", "COEUR D'ETE !", true},
                           {"Sœur–Æther", "soeur-AETHER", true},
                           {"Cœur d’été\u00A0!", "COEUR D'ETE!", false},
                       });
    // After the ligature the two positions are one apart: U+202F is at index 4 of the first text
    // and the plain space at index 5 of the second, and they must still meet. The capital C is not
    // forgiven, as the case flag is absent.
    VerifieTable(UniChaine::kMalgrayLigatures | UniChaine::kMalgrayEspaces,
                 {
                     {"cœur\u202Fpur", "coeur pur", true},
                     {"cœur\u202Fpur", "Coeur pur", false},
                 });
}

TEST(UniChaineComparaison, UniCarEgalOption)
{
    // Each row carries its own flags here, unlike the CasEgal tables, because the same pair is
    // tried under several of them: É against e fails with accents alone and passes once case is
    // added.
    struct
    {
        char16_t a;
        char16_t b;
        M malgray;
        bool egal;
    } const cas[] = {
        {u'a', u'a', UniChaine::kMalgrayAucun, true},
        {u'a', u'A', UniChaine::kMalgrayAucun, false},
        {u'a', u'A', UniChaine::kMalgrayLigatures, false}, // no part at unit level
        {u'É', u'e', UniChaine::kMalgrayAccents, false},
        {u'É', u'e', UniChaine::kMalgrayAccents | UniChaine::kMalgrayCasse, true},
        {u'\u2019', u'\'', UniChaine::kMalgrayTypographie, true},
        {u'\u2013', u'\u2014', UniChaine::kMalgrayTypographie, true},
        {u'\u00A0', u' ', UniChaine::kMalgrayEspaces, true},
        {u'\u2019', u'\'', UniChaine::kMalgrayEspaces, false},
        {u'a', u'b',
         UniChaine::kMalgrayAccents | UniChaine::kMalgrayCasse | UniChaine::kMalgrayTypographie |
             UniChaine::kMalgrayEspaces,
         false},
    };
    for (auto const& c : cas)
    {
        // The units are turned into int so that they print as numbers; a no-break space or a curly
        // quote would be hard to recognise in a message. std::hex stays in force on the stream, so
        // the flags come out in hexadecimal too.
        SCOPED_TRACE(testing::Message() << std::hex << int(c.a) << " " << int(c.b) << " " << int(c.malgray));
        EXPECT_EQ(UniChaine::UniCarEgalOption(c.a, c.b, c.malgray), c.egal);
    }
}

TEST(UniChaineComparaison, Troncons)
{
    // The arguments are text, start and length for each side. Units 2 to 5 of texte are "cœur",
    // framed by x on both sides, so a walk that left its stretch would meet an x and fail.
    UniChaine const texte = U("xxcœurxx");
    UniChaine const motif = U("coeur");
    EXPECT_TRUE(UniChaine::UniCarPtrEgalOption(texte, 2, 4, motif, 0, 5, UniChaine::kMalgrayLigatures));
    EXPECT_FALSE(UniChaine::UniCarPtrEgalOption(texte, 2, 4, motif, 0, 5,
                                                UniChaine::kMalgrayCasse)); // lengths differ
    EXPECT_TRUE(UniChaine::UniCarPtrEgalOption(texte, 0, 2, U("XX"), 0, 2, UniChaine::kMalgrayCasse));
    // The ligature comparison called directly takes the same arguments and must give the same
    // answer as above. In the next check œ uses up o and e of "oeu", then u meets x, so the texts
    // differ in content and not in how far they reach.
    EXPECT_TRUE(UniChaine::ContientMalgrayLigature(texte, 2, 4, motif, 0, 5, UniChaine::kMalgrayLigatures));
    EXPECT_FALSE(
        UniChaine::ContientMalgrayLigature(U("oeu"), 0, 3, U("œx"), 0, 2, UniChaine::kMalgrayLigatures));
    // A stretch outside its text is refused, never read.
    EXPECT_THROW(UniChaine::UniCarPtrEgalOption(texte, 6, 5, motif, 0, 5, UniChaine::kMalgrayCasse),
                 vqz::exceptions::IndexHorsBorne);
    // Here the start is negative. The case above starts inside the 8 units of texte but would end
    // at 11.
    EXPECT_THROW(UniChaine::ContientMalgrayLigature(texte, -1, 2, motif, 0, 2, UniChaine::kMalgrayLigatures),
                 vqz::exceptions::IndexHorsBorne);
    // The bounds of the second text are checked as well. A negative length is an error here and
    // does not mean "up to the end".
    EXPECT_THROW(UniChaine::UniCarPtrEgalOption(texte, 0, 1, motif, 0, -1, UniChaine::kMalgrayCasse),
                 vqz::exceptions::IndexHorsBorne);
}

TEST(UniChaineComparaison, CommenceEtTerminePar)
{
    // The text has 9 units: "Été" fills 0 to 2, the space is at 3 and "chaud" starts at 4, the
    // position used below.
    UniChaine const s = U("Été chaud");
    EXPECT_TRUE(s.CommencePar(U("Été")));
    EXPECT_FALSE(s.CommencePar(U("été")));
    EXPECT_TRUE(s.CommencePar(U("ete"), UniChaine::kMalgrayAccents | UniChaine::kMalgrayCasse));
    EXPECT_TRUE(s.CommencePar(U("CHAUD"), UniChaine::kMalgrayCasse, 4));
    EXPECT_TRUE(s.CommencePar(U("chaud"), UniChaine::kMalgrayAucun, 4));
    EXPECT_FALSE(s.CommencePar(U("chaude"), UniChaine::kMalgrayCasse, 4)); // too few units left
    // A start far behind the end simply answers false, where the stretch functions above throw.
    EXPECT_FALSE(s.CommencePar(U("a"), UniChaine::kMalgrayCasse, 100));
    // Position 9 is just behind the last unit, and the empty text still counts as a prefix there.
    EXPECT_TRUE(s.CommencePar(U(""), UniChaine::kMalgrayCasse, 9));

    // Under the ligature tolerance a prefix or suffix may cover fewer or more units than it
    // has: the walk goes on until it is used up, never past the ends of the text.
    M const lig = UniChaine::kMalgrayLigatures;
    struct
    {
        char const* texte;
        char const* bout;
        M malgray;
        // Start position for CommencePar only. TerminePar is called without it and looks at the
        // end of the text, so the two verdicts of a row are independent.
        unsigned debut;
        bool commence;
        bool termine;
    } const cas[] = {
        {"cœur", "coeur", lig, 0, true, true},
        {"cœur", "coe", lig, 0, true, false},
        {"coeurs", "cœur", lig, 0, true, false},
        {"un cœur", "coeur", lig, 3, true, true},
        {"sœur", "SOEUR", lig | UniChaine::kMalgrayCasse, 0, true, true},
        {"soeur", "œur", lig, 0, false, true},
        {"cœ", "coeu", lig, 0, false, false},
        {"œur", "xoeur", lig, 0, false, false},
        {"æ", "ae", lig, 0, true, true},
        {"ae", "æ", lig, 0, true, true},
    };
    // In "soeur" the suffix "œur" covers the last four units and leaves the s, so it ends the text
    // but does not begin it. With "cœ" and "coeu" the text is used up while u is still waiting,
    // which makes both answers false.
    for (auto const& c : cas)
    {
        SCOPED_TRACE(std::string(c.texte) + " / " + c.bout);
        EXPECT_EQ(U(c.texte).CommencePar(U(c.bout), c.malgray, c.debut), c.commence);
        EXPECT_EQ(U(c.texte).TerminePar(U(c.bout), c.malgray), c.termine);
    }

    // With no tolerance given the comparison is exact, so the same suffix in capitals fails until
    // case is ignored.
    EXPECT_TRUE(s.TerminePar(U("aud")));
    EXPECT_FALSE(s.TerminePar(U("AUD")));
    EXPECT_TRUE(s.TerminePar(U("AUD"), UniChaine::kMalgrayCasse));
    EXPECT_TRUE(
        U("l’été").TerminePar(U("'ete"), UniChaine::kMalgrayAccents | UniChaine::kMalgrayTypographie));
    // The suffix is longer than the text, 5 units against 3, and its own tail matches the whole
    // text; that must not be enough.
    EXPECT_FALSE(U("été").TerminePar(U("x été"), UniChaine::kMalgrayAccents));
}

TEST(UniChaineComparaison, OrdreExact)
{
    // The order follows the unit values: B (0x42) comes before a (0x61), and é (0xE9) after f
    // (0x66). A text that is the beginning of another comes before it.
    struct
    {
        UniChaine a;
        UniChaine b;
        // Compared by equality with what Compare returns, so Compare must give exactly -1, 0 or 1
        // and not just the right sign.
        int ordre;
    } const cas[] = {
        {U("a"), U("b"), -1},
        {U("b"), U("a"), 1},
        {U("abc"), U("abc"), 0},
        {U("B"), U("a"), -1}, // code units, not dictionary order
        {U("é"), U("f"), 1},
        {U(""), U("a"), -1},
        {U("ab"), U("abc"), -1},
        // The null text and an empty one are one and the same text.
        {UniChaine(QString()), UniChaine(QString("")), 0},
    };
    for (auto const& c : cas)
    {
        SCOPED_TRACE(QString(c.a).toStdString() + " / " + QString(c.b).toStdString());
        EXPECT_EQ(c.a.Compare(c.b), c.ordre);
        // The operators must agree with Compare on each row, the null and the empty text included,
        // where < is false and == is true.
        EXPECT_EQ(c.a < c.b, c.ordre < 0);
        EXPECT_EQ(c.a == c.b, c.ordre == 0);
        EXPECT_EQ(c.a != c.b, c.ordre != 0);
    }
}

TEST(UniChaineComparaison, AvecUneQString)
{
    UniChaine const a = U("abc");
    QString const q = QStringLiteral("abd");
    EXPECT_TRUE(a != q);
    EXPECT_FALSE(a == q);
    EXPECT_TRUE(a < q);
    // The QString stands on the left here, so the operators have to work from both sides.
    EXPECT_TRUE(q != a);
    EXPECT_TRUE(a == QStringLiteral("abc"));
}

TEST(UniChaineComparaison, PrefixeEtSuffixeCommuns)
{
    // Builds the four units a, 0, b, c by appending, since a plain C string handed to U would end
    // at the zero.
    QString avecZero = QStringLiteral("a");
    avecZero.append(QChar(0));
    avecZero.append(QStringLiteral("bc"));
    // Units are compared exactly: "été" and "étÉ" share two units at the front and none at the
    // end, as é and É differ. For equal texts both lengths are the full length, so prefix and
    // suffix may overlap, and a caller cannot simply add them.
    struct
    {
        UniChaine a;
        UniChaine b;
        int prefixe;
        int suffixe;
    } const cas[] = {
        {U("abcd"), U("abxy"), 2, 0},
        {U("bc"), U("abc"), 0, 2},
        {U("abc"), U("abc"), 3, 3},
        {U(""), U("abc"), 0, 0},
        {U("x"), U("y"), 0, 0},
        {U("été"), U("étÉ"), 2, 0},
        {UniChaine(avecZero), U("a"), 1, 0},
        {UniChaine(avecZero), UniChaine(avecZero), 4, 4}, // a zero unit is no end here
    };
    for (auto const& c : cas)
    {
        SCOPED_TRACE(QString(c.a).toStdString() + " / " + QString(c.b).toStdString());
        // Asked from both sides, because the answer must not depend on which of the two texts is
        // the object.
        EXPECT_EQ(c.a.LongueurPrefixeCommun(c.b), c.prefixe);
        EXPECT_EQ(c.b.LongueurPrefixeCommun(c.a), c.prefixe);
        EXPECT_EQ(c.a.LongueurSuffixeCommun(c.b), c.suffixe);
        EXPECT_EQ(c.b.LongueurSuffixeCommun(c.a), c.suffixe);
    }
}

TEST(UniChaineComparaison, Casse)
{
    // A text without letters, such as "123 !" or the empty one, is both all lower and all upper
    // case, while "aBc" is neither. One answer is therefore not the negation of the other, and
    // neither proves that a letter is present.
    struct
    {
        char const* texte;
        bool minuscules;
        bool majuscules;
        bool contientMajuscule;
        bool commenceParMajuscule;
    } const cas[] = {
        {"abc é", true, false, false, false}, {"ABC É", false, true, true, true},
        {"Été", false, false, true, true},    {"été", true, false, false, false},
        {"aBc", false, false, true, false},   {"123 !", true, true, false, false},
        {"", true, true, false, false},
    };
    for (auto const& c : cas)
    {
        SCOPED_TRACE(c.texte);
        UniChaine const s = U(c.texte);
        EXPECT_EQ(s.EstToutEnMinuscules(), c.minuscules);
        EXPECT_EQ(s.EstToutEnMajuscules(), c.majuscules);
        // A capital anywhere counts here, but only the first character for the next check: "aBc"
        // gives true, then false.
        EXPECT_EQ(s.ContientMajuscule(), c.contientMajuscule);
        EXPECT_EQ(s.CommenceParMajuscule(), c.commenceParMajuscule);
    }
}

// The collator is set once for the process: each scenario runs in a child process, which
// reports the first mismatch on its error stream and its verdict in its exit code.
int Echec(char const* quoi)
{
    std::fprintf(stderr, "%s\n", quoi);
    std::fflush(stderr);
    return 1;
}

// EXPECT_EXIT needs a statement that ends the process, so this turns the verdict of a scenario
// into an exit code. std::_Exit runs no static destructors and no atexit handlers, and need not
// flush streams, hence the flush before it.
[[noreturn]] void Termine(int code)
{
    std::fflush(stderr);
    std::_Exit(code);
}

int OrdreFrancais()
{
    // The collator is tested right after the set-up: without one CompareLocale falls back on unit
    // order, and the later messages would point at the wrong cause.
    UniChaine::InitialiseLocale(U("fr_CA"));
    if (!UniChaine::monCollatorLocale)
        return Echec("no collator");
    // French orders by the last accent difference first.
    if (U("côte").CompareLocale(U("coté")) != -1)
        return Echec("côte < coté");
    // The same pair turned round must give the opposite sign. Both words have the base letters
    // cote; read from the end, the plain e of "côte" meets the é of "coté" and comes first, before
    // ô is looked at.
    if (U("coté").CompareLocale(U("côte")) != 1)
        return Echec("coté > côte");
    if (U("cote").CompareLocale(U("côte")) != -1)
        return Echec("cote < côte");
    // In unit order é would come after f, so this pair shows that the collator is really at work.
    if (U("élan").CompareLocale(U("fin")) != -1)
        return Echec("élan < fin");
    // Likewise in unit order Z (0x5A) would come before a (0x61).
    if (U("Zèbre").CompareLocale(U("abeille")) != 1)
        return Echec("Zèbre > abeille");
    // Secondary strength: case is no difference; shifted: neither are punctuation and spaces.
    if (U("Côte").CompareLocale(U("côte")) != 0)
        return Echec("Côte = côte");
    // The hyphen is passed over, so 9 units equal 8. A result of 0 here does not mean that Egal or
    // == would agree.
    if (U("porte-clé").CompareLocale(U("porteclé")) != 0)
        return Echec("porte-clé = porteclé");
    if (U("porte clé").CompareLocale(U("porteclé")) != 0)
        return Echec("porte clé = porteclé");
    if (U("cote").CompareLocale(U("côte")) == 0)
        return Echec("accents differ");
    return 0;
}

int OrdreAnglais()
{
    // ICU answers this locale from its root data with a warning, which is no failure.
    UniChaine::InitialiseLocale(U("en_CA"));
    if (!UniChaine::monCollatorLocale)
        return Echec("no collator");
    // The same pair as in OrdreFrancais with the opposite result: here the first accent difference
    // decides, and the o of "coté" comes before the ô of "côte". The order thus depends on the
    // locale given.
    if (U("côte").CompareLocale(U("coté")) != 1)
        return Echec("côte > coté");
    if (U("coté").CompareLocale(U("côte")) != -1)
        return Echec("coté < côte");
    if (U("Apple").CompareLocale(U("apple")) != 0)
        return Echec("Apple = apple");
    return 0;
}

int SansCollateur()
{
    // Cleared by hand, so the scenario does not depend on what the process did before. Nothing has
    // to put it back, as the child ends after the checks.
    UniChaine::monCollatorLocale = nullptr;
    // Before the language set-up: the exact order of code units.
    if (U("B").CompareLocale(U("a")) != -1)
        return Echec("B < a");
    // The reverse of "élan" before "fin" in OrdreFrancais: without a collator only the unit values
    // 0xE9 and 0x66 count.
    if (U("é").CompareLocale(U("f")) != 1)
        return Echec("é > f");
    if (U("abc").CompareLocale(U("abc")) != 0)
        return Echec("abc = abc");
    return 0;
}

int OuvertureRatee()
{
    try
    {
        // A locale name of 300 letters x, which the opening has to refuse. If the call returns,
        // the next line reports the missing exception.
        UniChaine::InitialiseLocale(UniChaine(QString(300, QChar(u'x'))));
        return Echec("no exception");
    }
    catch (vqz::exceptions::OuvertureEchouee const& e)
    {
        if (QString(e.Message()) != QString::fromUtf8("Ouverture échouée"))
            return Echec("message");
        if (!e.Explication().EstVide())
            return Echec("explanation");
    }
    // Nothing opened: comparisons still answer, in code-unit order.
    if (UniChaine::monCollatorLocale)
        return Echec("collator kept");
    // The same first check as in SansCollateur: a failed set-up leaves the comparison working as
    // it does without a collator.
    if (U("B").CompareLocale(U("a")) != -1)
        return Echec("B < a");
    return 0;
}

TEST(UniChaineComparaisonLocale, CoteAvantCoteEnFrancais)
{
    // The empty pattern accepts any output, so only the exit code decides; the line printed by
    // Echec serves the failure message.
    EXPECT_EXIT(Termine(OrdreFrancais()), testing::ExitedWithCode(0), "");
}

TEST(UniChaineComparaisonLocale, CoteApresCoteEnAnglais)
{
    // The child has its own copy of the collator pointer, so these tests can run in any order.
    EXPECT_EXIT(Termine(OrdreAnglais()), testing::ExitedWithCode(0), "");
}

TEST(UniChaineComparaisonLocale, SansCollateurOrdreExact)
{
    EXPECT_EXIT(Termine(SansCollateur()), testing::ExitedWithCode(0), "");
}

TEST(UniChaineComparaisonLocale, OuvertureRateeLance)
{
    // An exception of another type would leave the scenario before Termine is reached, and the
    // test would fail for want of exit code 0.
    EXPECT_EXIT(Termine(OuvertureRatee()), testing::ExitedWithCode(0), "");
}

} // namespace
