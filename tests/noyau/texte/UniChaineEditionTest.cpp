// Editing, tokens, percent-encoding, line ends, typography, case and the combining-mark cache of
// UniChaine.

#include "core/texte/UniChaine.h"

#include <gtest/gtest.h>

#include <QString>

#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <utility>
#include <vector>

namespace
{

// Hands the UTF-8 straight to the UniChaine constructor. The literal ends at its first zero byte,
// so texts with a zero unit inside are built further down from a pointer and an explicit length
// instead.
UniChaine U(char const* utf8)
{
    return UniChaine(utf8);
}

// Brings a text back to UTF-8, so that it can be compared with the literals in the tables and be
// read in failure messages. Only the characters are seen this way: two texts that differ in their
// combining-mark cache give the same string.
std::string S(UniChaine const& u)
{
    return QString(u).toStdString();
}

// Reads the combining-mark cache, which is no part of the value.
class Sonde : public UniChaine
{
public:
    explicit Sonde(char const* utf8) : UniChaine(utf8) {}
    // Returns the stored byte without computing it, so that looking does not change what is being
    // tested. 0 means no combining mark, 1 at least one, and 255 not known.
    std::uint8_t Etat() const { return etatAccent; }
    // Puts the cache in its computed state (0 or 1).
    Sonde& Calcule()
    {
        // Asking the question fills the cache as a side effect; the answer itself is dropped here.
        // Returning the object allows a further call in the same expression.
        ContientUnCaractereAccentuayNonBaseUniCode();
        return *this;
    }
};

// A changing operation and the text it should give; the const twin must give the same and leave
// its object alone.
struct CasEdition
{
    char const* nom;
    char const* texte;
    // Has to return the very object it was given, since Verifie compares the addresses.
    std::function<UniChaine&(UniChaine&)> change;
    // Works on a const text, so the same call written in the lambda picks the const twin, which
    // returns a new text.
    std::function<UniChaine(UniChaine const&)> copie;
    char const* resultat;
};

// Expands to two lambdas with a comma between them, which fill change and copie of a row from one
// written call; the constness of s chooses the overload. The explicit return type keeps the
// reference, where a deduced one would make a copy. Commas inside the parentheses of a call, as in
// Remplace(1, 2, U("XY Z")), do not split the macro argument.
#define OP(appel)                                                                                            \
    [](UniChaine& s) -> UniChaine& { return s.appel; }, [](UniChaine const& s) { return s.appel; }

// Tries the const twin first on the untouched text, then the changing form on a copy of it, so
// both start from the same text and must reach the same result.
void Verifie(std::vector<CasEdition> const& cas)
{
    for (CasEdition const& c : cas)
    {
        SCOPED_TRACE(c.nom);
        UniChaine const original = U(c.texte);
        EXPECT_EQ(S(c.copie(original)), c.resultat);
        // A const twin that altered its object would also spoil the copy taken on the next line,
        // so this is checked in between.
        EXPECT_EQ(S(original), c.texte);
        UniChaine t = original;
        UniChaine& r = c.change(t);
        // Equal addresses prove that the operation gave back the object itself and not a
        // temporary, which is what makes chained calls act on one text.
        EXPECT_EQ(&r, &t);
        EXPECT_EQ(S(t), c.resultat);
    }
}

// Editing ------------------------------------------------------------------------------------

TEST(UniChaineEdition, SousChaine)
{
    struct Cas
    {
        int position;
        int longueur;
        char const* resultat;
    };
    // A negative position is moved to 0 without shortening the length: (-2, 3) gives the three
    // units "abc" and not just "a". A negative length means up to the end, so (2, -1) gives
    // "cdef". Too great a length stops at the end, and a start at or behind the end gives the
    // empty text.
    const Cas cas[] = {{-2, 3, "abc"}, {7, 1, ""},       {6, 1, ""},  {2, -1, "cdef"},   {2, 100, "cdef"},
                       {2, 0, ""},     {0, 6, "abcdef"}, {5, 1, "f"}, {-5, -5, "abcdef"}};
    UniChaine const t = U("abcdef");
    for (Cas const& c : cas)
    {
        SCOPED_TRACE(std::to_string(c.position) + "," + std::to_string(c.longueur));
        EXPECT_EQ(S(t.SousChaine(c.position, c.longueur)), c.resultat);
    }
}

// Counts that are too large are cut down to what is there: (4, 10) on "abcdef" removes e and f,
// while a start behind the end removes nothing. 4000000000 does not fit a signed 32-bit integer,
// so the count must not pass through one and turn negative. CoupeAuPremierRC keeps what stands
// before the first break, CoupeAuDernierRC what follows the last, which is nothing when the text
// ends with a break.
TEST(UniChaineEdition, CouperEtEnlever)
{
    // clang-format off
    Verifie({
        {"vide",                "abc",          OP(Vide()),                  ""},
        {"enleve_fin",          "abcdef",       OP(EnleveFin(2)),            "abcd"},
        {"enleve_fin_tout",     "abcdef",       OP(EnleveFin(4000000000u)),  ""},
        {"enleve_debut",        "abcdef",       OP(EnleveDebut(2)),          "cdef"},
        {"enleve_debut_tout",   "abcdef",       OP(EnleveDebut(10)),         ""},
        {"enleve_intervalle",   "abcdef",       OP(EnleveIntervalle(1, 2)),  "adef"},
        {"intervalle_jusquau_bout", "abcdef",   OP(EnleveIntervalle(4, 10)), "abcd"},
        {"intervalle_au_dela",  "abcdef",       OP(EnleveIntervalle(10, 1)), "abcdef"},
        {"premier_rc",          "ab\ncd\ref",   OP(CoupeAuPremierRC()),      "ab"},
        {"premier_rc_aucun",    "abc",          OP(CoupeAuPremierRC()),      "abc"},
        {"premier_rc_crlf",     "ab\r\ncd",     OP(CoupeAuPremierRC()),      "ab"},
        {"dernier_rc",          "ab\ncd\ref",   OP(CoupeAuDernierRC()),      "ef"},
        {"dernier_rc_crlf",     "ab\r\ncd",     OP(CoupeAuDernierRC()),      "cd"},
        {"dernier_rc_en_fin",   "abc\n",        OP(CoupeAuDernierRC()),      ""},
        // Without a line break nothing is cut.
        {"dernier_rc_aucun",    "abc",          OP(CoupeAuDernierRC()),      "abc"},
        {"dernier_rc_ls",       "ab\u2028cd",   OP(CoupeAuDernierRC()),      "cd"},
    });
    // clang-format on
}

// Text replacement runs from left to right, respects case and does not reuse units: in "aaa" the
// first two give b and the third stays, hence "ba". In the stretch form a position equal to the
// length is valid and appends, as (3, 0) does on "abc". A position beyond that or below 0 changes
// nothing; it is not moved to 0 as in SousChaine.
TEST(UniChaineEdition, Remplacer)
{
    // clang-format off
    Verifie({
        {"unite",               "banana",       OP(Remplace(u'a', u'o')),                 "bonono"},
        {"texte",               "abab",         OP(Remplace(U("ab"), U("x"))),            "xx"},
        {"texte_sans_chevauchement", "aaa",     OP(Remplace(U("aa"), U("b"))),            "ba"},
        {"texte_casse_comptee", "Abab",         OP(Remplace(U("ab"), U("x"))),            "Abx"},
        {"texte_absent",        "abc",          OP(Remplace(U("z"), U("y"))),             "abc"},
        {"intervalle",          "abcdef",       OP(Remplace(1, 2, U("XY Z"))),            "aXY Zdef"},
        {"intervalle_au_bout",  "abcdef",       OP(Remplace(4, 100, U("!"))),             "abcd!"},
        {"intervalle_a_la_fin", "abc",          OP(Remplace(3, 0, U("d"))),               "abcd"},
        {"intervalle_au_dela",  "abc",          OP(Remplace(4, 1, U("d"))),               "abc"},
        {"intervalle_negatif",  "abc",          OP(Remplace(-1, 1, U("d"))),              "abc"},
    });
    // clang-format on
}

// NettoieBlancs trims both ends. ConsolideBlancs turns a run of blanks inside the text into one
// space but leaves a blank at either end as it is, so the final tab of the third row survives.
// NettoieHTML removes from a < to the next >, starting at the first < when two come before it:
// "a<<b>c" gives "ac". A < that is not closed, or a > alone, stays in the text.
TEST(UniChaineEdition, Blancs)
{
    // clang-format off
    Verifie({
        {"nettoie",             "  a b \t",     OP(NettoieBlancs()),   "a b"},
        {"nettoie_vide",        "",             OP(NettoieBlancs()),   ""},
        {"consolide",           " a  b\t",      OP(ConsolideBlancs()), " a b\t"},
        {"consolide_interieur", "a \t\n b",     OP(ConsolideBlancs()), "a b"},
        {"consolide_bouts",     "\ta\n",        OP(ConsolideBlancs()), "\ta\n"},
        // A lone blank is both the first and the last one: it comes back twice.
        {"consolide_un_espace", " ",            OP(ConsolideBlancs()), "  "},
        {"consolide_vide",      "",             OP(ConsolideBlancs()), ""},
        {"html",                "a<b>c</b>d<e", OP(NettoieHTML()),     "acd<e"},
        {"html_vide",           "<>x<y z=1>",   OP(NettoieHTML()),     "x"},
        {"html_fermant_seul",   "a>b",          OP(NettoieHTML()),     "a>b"},
        {"html_ouvrants",       "a<<b>c",       OP(NettoieHTML()),     "ac"},
    });
    // clang-format on
}

// Letters move by 13 within their own case and digits by 5, so Z gives M, 9 gives 4 and 123 gives
// 678. Both shifts are half of their cycle, 26 letters and 10 digits, so a second pass restores
// the text. Other units, accented letters among them, pass unchanged.
TEST(UniChaineEdition, Rot13)
{
    // clang-format off
    Verifie({
        {"exemple",   "Abc-123",     OP(CrypterRot13()), "Nop-678"},
        {"bords",     "Zz9aA0",      OP(CrypterRot13()), "Mm4nN5"},
        {"non_ascii", "é ß",         OP(CrypterRot13()), "é ß"},
    });
    // clang-format on
    EXPECT_EQ(S(U("Hello 42").CrypterRot13().CrypterRot13()), "Hello 42");
}

// Backslash escaping and tokens ---------------------------------------------------------------

TEST(UniChaineEditionJetons, Backslash)
{
    // clang-format off
    Verifie({
        {"encode",             "a\\b,c",      OP(EncodeBackslash(U(","))),   "a\\\\b\\,c"},
        {"decode",             "a\\\\b\\,c",  OP(DecodeBackslash(U(","))),   "a\\b,c"},
        {"encode_sans_extra",  "a\\b,c",      OP(EncodeBackslash(U(""))),    "a\\\\b,c"},
        {"encode_extra_barre", "a\\b;c",      OP(EncodeBackslash(U("\\;"))), "a\\\\b\\;c"},
        {"decode_orphelin",    "a\\b",        OP(DecodeBackslash(U(","))),   "a\\b"},
    });
    // clang-format on
    EXPECT_EQ(S(UniChaine::ListeCaracteresTraitementBackslashAvecCaracteresSupplementaires(U(",\\;"))),
              "\\,;");
}

TEST(UniChaineEditionJetons, Jetonise)
{
    struct Cas
    {
        char const* nom;
        char const* texte;
        // When empty tokens are kept, n separators that count give n + 1 tokens: ",a," gives
        // three, and the empty text gives one empty token. When they are dropped, the empty text
        // gives no token at all, so a caller cannot rely on a first element.
        bool garderVides;
        // When set, a backslash protects a separator or another backslash and is itself removed.
        // Three of them before a comma give one backslash and a comma that stays inside the token.
        // A backslash at the very end protects nothing and is kept.
        bool echappements;
        std::vector<std::string> jetons;
    };
    // clang-format off
    const Cas cas[] = {
        {"echappe",             "a\\,b,c",     true,  true,  {"a,b", "c"}},
        {"sans_vides",          "a,,b",        false, false, {"a", "b"}},
        {"avec_vides",          "a,,b",        true,  false, {"a", "", "b"}},
        {"bords_vides",         ",a,",         true,  false, {"", "a", ""}},
        {"barre_doublee",       "a\\\\,b",     true,  true,  {"a\\", "b"}},
        {"trois_barres",        "a\\\\\\,b,c", true,  true,  {"a\\,b", "c"}},
        {"barre_en_fin",        "a,b\\",       true,  true,  {"a", "b\\"}},
        {"sans_echappement",    "a\\,b",       true,  false, {"a\\", "b"}},
        {"vide_gardé",          "",            true,  false, {""}},
        {"vide_sans_vides",     "",            false, false, {}},
    };
    // clang-format on
    for (Cas const& c : cas)
    {
        SCOPED_TRACE(c.nom);
        std::vector<std::string> jetons;
        for (UniChaine const& j : U(c.texte).Jetonise(u',', c.garderVides, c.echappements))
            jetons.push_back(S(j));
        EXPECT_EQ(jetons, c.jetons);
        // JetoniseEnListe has no parameter for escapes, so only the rows that do not use them can
        // be compared. It must give the same tokens in the same order as Jetonise.
        if (!c.echappements)
        {
            std::vector<std::string> liste;
            for (UniChaine const& j : U(c.texte).JetoniseEnListe(u',', c.garderVides))
                liste.push_back(S(j));
            EXPECT_EQ(liste, c.jetons);
        }
    }
}

TEST(UniChaineEditionJetons, Joindre)
{
    std::vector<UniChaine> const parties = {U("a,b"), U("c\\"), U("")};
    EXPECT_EQ(S(U(",").Joindre(parties, true)), "a\\,b,c\\\\,");
    EXPECT_EQ(S(U(",").Joindre(parties, false)), "a,b,c\\,");
    // Only a one-unit separator escapes.
    EXPECT_EQ(S(U(", ").Joindre(parties, true)), "a,b, c\\, ");
    // With no parts there is nothing to separate, so no lone separator appears.
    EXPECT_EQ(S(U(",").Joindre({}, true)), "");
    // Joined with escapes, split with escapes: the parts come back.
    std::vector<UniChaine> const retour = U(",").Joindre(parties, true).Jetonise(u',', true, true);
    // This one is an ASSERT because the loop reads retour at the positions of parties; with fewer
    // tokens than parts it would read behind the end.
    ASSERT_EQ(retour.size(), parties.size());
    for (std::size_t i = 0; i < parties.size(); ++i)
        EXPECT_EQ(S(retour[i]), S(parties[i]));
}

// Percent-encoding ----------------------------------------------------------------------------

TEST(UniChaineEditionPourcent, Echappe)
{
    // By default the letters, digits and - . _ ~ stay as they are, and so do / and the colon. The
    // percent sign is itself written as %25, so that decoding cannot take one that belongs to the
    // text for the start of an escape.
    struct Cas
    {
        char const* nom;
        char const* texte;
        // Characters to leave alone although the default would encode them, such as the space and
        // the question mark.
        char const* garder;
        // The opposite wish: characters to encode although the default would leave them, such as
        // the hyphen and the slash.
        char const* toujours;
        // Decides which bytes are written behind the percent signs: é is the single byte E9 in
        // Windows-1252 and the pair C3 A9 in UTF-8. The Latin-9 row gets the UTF-8 pair as well,
        // so this value does not always name the encoding of the result.
        UniChaine::Codage codage;
        char const* resultat;
    };
    // clang-format off
    const Cas cas[] = {
        {"utf8",              "a b/é:",       "",  "",  UniChaine::kCodageUTF8,       "a%20b/%C3%A9:"},
        {"windows_1252",      "a b/é:",       "",  "",  UniChaine::kCodageWinLatin1,  "a%20b/%E9:"},
        {"autre_codage_utf8", "é",            "",  "",  UniChaine::kCodageLatin9,     "%C3%A9"},
        {"non_reserves",      "AZaz09-._~",   "",  "",  UniChaine::kCodageUTF8,       "AZaz09-._~"},
        {"reserves",          "?#&=+%",       "",  "",  UniChaine::kCodageUTF8,       "%3F%23%26%3D%2B%25"},
        {"garder",            "a b?c",        " ?","",  UniChaine::kCodageUTF8,       "a b?c"},
        {"toujours",          "a-b/c",        "",  "-/",UniChaine::kCodageUTF8,       "a%2Db%2Fc"},
        {"symbole_hors_page", "€ 中",         "",  "",  UniChaine::kCodageWinLatin1,  "%80%20%07"},
        // 'garder' is taken as Latin-1 bytes: "é" keeps its Windows-1252 byte, not its UTF-8 pair.
        {"garder_latin1_cp",  "é",            "é", "",  UniChaine::kCodageWinLatin1,  "\xC3\xA9"},
        {"garder_latin1_utf8","é",            "é", "",  UniChaine::kCodageUTF8,       "%C3%A9"},
        {"vide",              "",             "",  "",  UniChaine::kCodageUTF8,       ""},
    };
    // clang-format on
    for (Cas const& c : cas)
    {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(S(U(c.texte).DonneChaineEchappayPourcent(U(c.garder), U(c.toujours), c.codage)),
                  c.resultat);
    }
}

TEST(UniChaineEditionPourcent, Desechappe)
{
    // Escapes are read as UTF-8 bytes, so the two escapes %C3%A9 give the one letter é. In "100%"
    // no digits follow the percent sign, and it stays as text.
    struct Cas
    {
        char const* texte;
        char const* resultat;
    };
    // clang-format off
    const Cas cas[] = {
        {"a%20b/%C3%A9:", "a b/é:"},
        {"%41%62", "Ab"},
        // Literal accented text beside escapes keeps its characters.
        {"é%20à", "é à"},
        {"中%2Fx", "中/x"},
        {"100%", "100%"},
        {"", ""},
    };
    // clang-format on
    for (Cas const& c : cas)
    {
        SCOPED_TRACE(c.texte);
        // The argument is the null text here and an empty one in the round trip below; the decoded
        // text comes out whole with either.
        EXPECT_EQ(S(U(c.texte).DonneChaineDesechappeePourcent(kUniChaineNulle)), c.resultat);
    }
    // A round trip over accents, reserved signs, guillemets, spaces and a Chinese character.
    // Escaping in UTF-8 can write each of them, so decoding must give back the same text with
    // nothing lost or encoded twice.
    UniChaine const texte = U("Crème brûlée & «pain» 中/x?y");
    EXPECT_EQ(S(texte.DonneChaineEchappayPourcent(U(""), U(""), UniChaine::kCodageUTF8)
                    .DonneChaineDesechappeePourcent(U(""))),
              S(texte));
}

// Line ends ------------------------------------------------------------------------------------

TEST(UniChaineEditionTypographie, RetoursDeCharriot)
{
    // clang-format off
    Verifie({
        {"windows",          "a\rb\nc\r\nd",  OP(ConvertisRetoursDeCharriot(UniChaine::kCodageWinLatin1)), "a\r\nb\r\nc\r\nd"},
        {"latin9",           "a\rb\nc\r\nd",  OP(ConvertisRetoursDeCharriot(UniChaine::kCodageLatin9)),    "a\nb\nc\nd"},
        {"mac",              "a\rb\nc\r\nd",  OP(ConvertisRetoursDeCharriot(UniChaine::kCodageMacRoman)),  "a\rb\rc\rd"},
        {"utf8_inchange",    "a\rb\nc\r\nd",  OP(ConvertisRetoursDeCharriot(UniChaine::kCodageUTF8)),      "a\rb\nc\r\nd"},
        {"dos_inchange",     "a\rb\n",        OP(ConvertisRetoursDeCharriot(UniChaine::kCodageDOS)),       "a\rb\n"},
        {"lf_cr_deux_fins",  "a\n\rb",        OP(ConvertisRetoursDeCharriot(UniChaine::kCodageLatin9)),    "a\n\nb"},
        {"suite",            "\r\r\n\n",      OP(ConvertisRetoursDeCharriot(UniChaine::kCodageWinLatin1)), "\r\n\r\n\r\n"},
        // Replacement characters in the text are text, not line ends.
        {"fffd_garde",       "a\uFFFD\uFFFDb\r\n", OP(ConvertisRetoursDeCharriot(UniChaine::kCodageWinLatin1)), "a\uFFFD\uFFFDb\r\n"},
        {"fffd_garde_mac",   "a\uFFFD\uFFFDb",     OP(ConvertisRetoursDeCharriot(UniChaine::kCodageMacRoman)),  "a\uFFFD\uFFFDb"},
        {"sans_fin",         "abc",           OP(ConvertisRetoursDeCharriot(UniChaine::kCodageWinLatin1)), "abc"},
    });
    // clang-format on
}

// Typography and case --------------------------------------------------------------------------

TEST(UniChaineEditionTypographie, Typographie)
{
    // clang-format off
    Verifie({
        {"plis_code_page",     "x\u2003y\u2011z\u2028\u2009\u2015\u2212\u0085\u3000",
                               OP(ConvertisCarsTypographiques(UniChaine::kCodageWinLatin1)),
                               "x y-z\n\u00A0\u2014\u2013\n "},
        {"plis_mac",           "a\u202Fb\u2010c\u2053",
                               OP(ConvertisCarsTypographiques(UniChaine::kCodageMacRoman)), "a\u00A0b-c\u2014"},
        {"plis_dos",           "\uFF0D\uFE32\u2014\u2013",
                               OP(ConvertisCarsTypographiques(UniChaine::kCodageDOS)), "-\u2013\u2014\u2013"},
        {"utf8_inchange",      "x\u2003y\u2011",
                               OP(ConvertisCarsTypographiques(UniChaine::kCodageUTF8)), "x\u2003y\u2011"},
        {"utf16_inchange",     "x\u2003y",
                               OP(ConvertisCarsTypographiques(UniChaine::kCodageUTF16)), "x\u2003y"},
        {"rien_a_plier",       "école — «oui»",
                               OP(ConvertisCarsTypographiques(UniChaine::kCodageLatin9)), "école — «oui»"},
        {"fines",              "«\u202Fa\u202F» b\u202F! c\u202F? d\u202F; e\u202Ff",
                               OP(AjusteTypographieSansEspaceFine()), "«\u00A0a\u00A0» b! c? d; e\u202Ff"},
        {"deligature",         "Œuvre cœur Æ æ ß",   OP(Deligature()),                "OEuvre coeur AE ae ß"},
        {"apostrophes",        "l’ami d‘x `y´ z\u02BC", OP(NormaliseApostrophe(u'\'')), "l'ami d'x 'y' z'"},
        {"apostrophe_vers",    "l'ami",              OP(NormaliseApostrophe(u'\u2019')), "l\u2019ami"},
        // Texts under two units are left alone.
        {"apostrophe_seule",   "’",                  OP(NormaliseApostrophe(u'\'')),  "’"},
        {"apostrophes_deux",   "’’",                 OP(NormaliseApostrophe(u'\'')),  "''"},
    });
    // clang-format on
}

// Upper case can lengthen a text: "straße" has 6 units and "STRASSE" 7, so positions taken before
// the change may no longer fit afterwards. The first-letter operations leave a digit, an empty
// text or a letter already in the right case alone. The copying form of MajusculisePremiereLettre
// has a name of its own, so OP cannot write both lambdas and those rows spell them out.
TEST(UniChaineEditionTypographie, Casse)
{
    // clang-format off
    Verifie({
        {"minuscules",          "ÉCOLE Œuvre ÇA",  OP(Minusculise()),               "école œuvre ça"},
        {"majuscules",          "école œuvre ça",  OP(Majusculise()),               "ÉCOLE ŒUVRE ÇA"},
        {"majuscules_qt",       "straße",          OP(Majusculise()),               "STRASSE"},
        {"premiere_majuscule",  "école",           [](UniChaine& s) -> UniChaine& { return s.MajusculisePremiereLettre(); },
                                                   [](UniChaine const& s) { return s.DonneChaineMajusculiseePremiereLettre(); }, "École"},
        {"premiere_deja",       "École",           [](UniChaine& s) -> UniChaine& { return s.MajusculisePremiereLettre(); },
                                                   [](UniChaine const& s) { return s.DonneChaineMajusculiseePremiereLettre(); }, "École"},
        {"premiere_chiffre",    "1er",             [](UniChaine& s) -> UniChaine& { return s.MajusculisePremiereLettre(); },
                                                   [](UniChaine const& s) { return s.DonneChaineMajusculiseePremiereLettre(); }, "1er"},
        {"premiere_vide",       "",                [](UniChaine& s) -> UniChaine& { return s.MajusculisePremiereLettre(); },
                                                   [](UniChaine const& s) { return s.DonneChaineMajusculiseePremiereLettre(); }, ""},
        {"premiere_minuscule",  "École",           OP(MinusculisePremiereLettre()), "école"},
        {"premiere_min_deja",   "école",           OP(MinusculisePremiereLettre()), "école"},
    });
    // clang-format on
    UniChaine const t = U("élan");
    EXPECT_EQ(S(t.DonneChaineMajusculiseePremiereLettre()), "Élan");
    EXPECT_EQ(S(t), "élan");
    // Removing accents keeps the case, so É gives E and Ç would give C; the variant on the next
    // line lowers the letters as well.
    EXPECT_EQ(S(U("Élève à Noël, ça").DonneChaineSansAccents()), "Eleve a Noel, ca");
    EXPECT_EQ(S(U("Élève À NOËL, Ça").DonneChaineMinusculiseSansAccents()), "eleve a noel, ca");
}

// Combining-mark cache ------------------------------------------------------------------------

struct CasEtat
{
    // Identifies the row in the trace. It names the operation and what the text or the cache held
    // before, since one operation appears several times with different starting states.
    char const* nom;
    char const* texte;
    bool calcule; // the cache is computed before the operation
    // Returns nothing, because the text is not compared in this table: only the cache left in s
    // and the answer it leads to matter.
    std::function<void(UniChaine&)> operation;
    // A 0 or 1 left here is a claim about the changed text, so an operation may keep it only where
    // it surely still holds. 255 claims nothing and makes the next question look at the text
    // again, which costs time but cannot give a stale answer.
    std::uint8_t etat; // the cache afterwards
};

// clang-format off
const std::vector<CasEtat> kCasEtat = {
    // Case changes: a "none" may turn wrong (U+0130 lowers to i + U+0307), a "some" stays.
    {"minuscule_aucune",        "abc",        true,  [](UniChaine& s) { s.Minusculise(); }, 255},
    {"minuscule_une",           "e\u0301",    true,  [](UniChaine& s) { s.Minusculise(); }, 1},
    {"minuscule_inconnu",       "abc",        false, [](UniChaine& s) { s.Minusculise(); }, 255},
    {"majuscule_aucune",        "abc",        true,  [](UniChaine& s) { s.Majusculise(); }, 255},
    {"majuscule_une",           "e\u0301",    true,  [](UniChaine& s) { s.Majusculise(); }, 1},
    // Replacing a stretch: 0 takes the inserted text's state, 1 becomes unknown.
    {"remplace_insere_marque",  "abc",        true,  [](UniChaine& s) { s.Remplace(U("b"), U("e\u0301")); }, 1},
    {"remplace_insere_rien",    "abc",        true,  [](UniChaine& s) { s.Remplace(U("b"), U("x")); }, 0},
    {"remplace_absent",         "abc",        true,  [](UniChaine& s) { s.Remplace(U("z"), U("e\u0301")); }, 0},
    {"remplace_avait_marque",   "ae\u0301",   true,  [](UniChaine& s) { s.Remplace(U("e\u0301"), U("é")); }, 255},
    {"remplace_inconnu",        "abc",        false, [](UniChaine& s) { s.Remplace(U("b"), U("x")); }, 255},
    {"remplace_intervalle",     "abc",        true,  [](UniChaine& s) { s.Remplace(1, 1, U("\u0301")); }, 1},
    {"remplace_mot",            "un mot",     true,  [](UniChaine& s) { s.RemplaceMotEntier(U("mot"), U("e\u0301")); }, 1},
    {"html_aucune",             "a<b>c",      true,  [](UniChaine& s) { s.NettoieHTML(); }, 0},
    {"html_une",                "a<b>e\u0301",true,  [](UniChaine& s) { s.NettoieHTML(); }, 255},
    {"deligature",              "cœur",       true,  [](UniChaine& s) { s.Deligature(); }, 0},
    // Untouched by trimming, collapsing, line ends and typographic folding.
    {"nettoie_garde_0",         " a ",        true,  [](UniChaine& s) { s.NettoieBlancs(); }, 0},
    {"nettoie_garde_1",         " e\u0301 ",  true,  [](UniChaine& s) { s.NettoieBlancs(); }, 1},
    {"consolide_garde",         "a  b",       true,  [](UniChaine& s) { s.ConsolideBlancs(); }, 0},
    {"fins_garde",              "e\u0301\r\n",true,  [](UniChaine& s) { s.ConvertisRetoursDeCharriot(UniChaine::kCodageLatin9); }, 1},
    {"plis_garde",              "a\u2003b",   true,  [](UniChaine& s) { s.ConvertisCarsTypographiques(UniChaine::kCodageWinLatin1); }, 0},
    // Writing units, cutting, emptying: unknown.
    {"unite",                   "abc",        true,  [](UniChaine& s) { s.Remplace(u'a', u'b'); }, 255},
    {"apostrophe",              "l'a",        true,  [](UniChaine& s) { s.NormaliseApostrophe(u'\u2019'); }, 255},
    {"enleve",                  "abc",        true,  [](UniChaine& s) { s.EnleveFin(1); }, 255},
    {"vide",                    "abc",        true,  [](UniChaine& s) { s.Vide(); }, 255},
    {"premiere_lettre",         "abc",        true,  [](UniChaine& s) { s.MajusculisePremiereLettre(); }, 255},
};
// clang-format on

TEST(UniChaineEditionAccent, EtatApresOperation)
{
    for (CasEtat const& c : kCasEtat)
    {
        SCOPED_TRACE(c.nom);
        // If Calcule is not called, the operation meets the cache as the constructor left it. The
        // rows named "inconnu" use this to check that an operation does not claim a state nobody
        // has computed.
        Sonde s(c.texte);
        if (c.calcule)
            s.Calcule();
        c.operation(s);
        // The byte has to be read before the question below is asked, since asking computes the
        // cache and would replace a 255. The conversion to int makes the values print as numbers
        // and not as characters.
        EXPECT_EQ(int(s.Etat()), int(c.etat));
        // Whatever the cache says must be true of the text.
        bool const marque = QString(s).contains(QChar(0x0301)) || QString(s).contains(QChar(0x0307));
        // The truth is found by searching the text for U+0301 and U+0307 only; a row that brings
        // in another combining mark has to extend that search, or this comparison fails although
        // the cache is right.
        EXPECT_EQ(s.ContientUnCaractereAccentuayNonBaseUniCode(), marque);
    }
}

TEST(UniChaineEditionAccent, CasseQuiAjouteUneMarque)
{
    // U+0130 is a single precomposed unit, so its dot is no combining mark and the computed state
    // is "none".
    Sonde s("\u0130");
    EXPECT_FALSE(s.Calcule().ContientUnCaractereAccentuayNonBaseUniCode());
    // Lowering gives i followed by U+0307: one unit becomes two and a mark appears that was not
    // there before. If the earlier "none" were kept, the last check would answer false. This is
    // why the table above expects 255 after a case change, even for "abc".
    s.Minusculise();
    EXPECT_EQ(QString(s), QString::fromUtf16(u"i\u0307"));
    EXPECT_TRUE(s.ContientUnCaractereAccentuayNonBaseUniCode());
}

// The cache looks up to the first zero unit: once an operation takes that zero away, or keeps
// only what lies behind it, the marks there must be seen.
TEST(UniChaineEditionAccent, MarquesDerriereUnZeroEnleve)
{
    struct Cas
    {
        char const* nom;
        // The rows give a length because of the zero unit inside; built from the pointer alone,
        // the string would stop in front of it.
        std::u16string texte;
        // Returns by value, so that SousChaine, which gives a new text, and the operations that
        // change s and return a reference to it fit the same type. The test then looks at the
        // returned text, not at s.
        std::function<UniChaine(UniChaine&)> operation;
        // No result contains a zero unit, since each operation takes it away or leaves it behind,
        // so a plain literal is enough here.
        std::u16string resultat;
    };
    // clang-format off
    const Cas cas[] = {
        {"sous_chaine",       std::u16string(u"a\0e\u0301", 4),   [](UniChaine& s) { return s.SousChaine(2, -1); },                     u"e\u0301"},
        {"remplace_texte",    std::u16string(u"a\0e\u0301", 4),   [](UniChaine& s) { return s.Remplace(UniChaine(u"\0", 1), U(" ")); }, u"a e\u0301"},
        {"remplace_troncon",  std::u16string(u"a\0e\u0301", 4),   [](UniChaine& s) { return s.Remplace(1, 1, U(" ")); },                u"a e\u0301"},
        {"remplace_mot",      std::u16string(u"a \0 e\u0301", 6), [](UniChaine& s) { return s.RemplaceMotEntier(UniChaine(u"\0", 1), U("x")); }, u"a x e\u0301"},
        {"html",              std::u16string(u"a<\0>e\u0301", 6), [](UniChaine& s) { return s.NettoieHTML(); },                         u"ae\u0301"},
    };
    // clang-format on
    for (Cas const& c : cas)
    {
        SCOPED_TRACE(c.nom);
        // The size is passed along, otherwise the text would again end at its zero unit.
        UniChaine s(c.texte.data(), int(c.texte.size()));
        // This fills the cache with "none", as the search stops at the zero: in a, 0, e, U+0301
        // the zero is at index 1 and the mark at index 3. That state is the one the operation must
        // not carry over. If it were already true the rest of the row would prove nothing, hence
        // the ASSERT.
        ASSERT_FALSE(s.ContientUnCaractereAccentuayNonBaseUniCode());
        UniChaine const r = c.operation(s);
        EXPECT_EQ(QString(r), QString::fromUtf16(c.resultat.data(), int(c.resultat.size())));
        // In kCasEtat a replacement that inserts no mark keeps the state 0. Here the same kind of
        // replacement removes the zero that hid the mark, so keeping 0 would be wrong.
        EXPECT_TRUE(r.ContientUnCaractereAccentuayNonBaseUniCode());
    }
}

TEST(UniChaineEditionAccent, SousChaine)
{
    // A text known to hold no mark has none in any stretch, so its 0 can pass to the piece,
    // provided no zero unit cut the search short as in the test above. A 1 says that there is a
    // mark but not where, so it cannot be passed on.
    Sonde sans("abcdef");
    sans.Calcule();
    Sonde avec("ae\u0301f");
    avec.Calcule();
    // SousChaine returns a UniChaine, and Sonde can only be built from UTF-8, so a second class is
    // needed to reach the protected state. It copies the text, and the check below relies on the
    // copy taking the cache along.
    struct Lecteur : UniChaine
    {
        explicit Lecteur(UniChaine const& u) : UniChaine(u) {}
        int Etat() const { return etatAccent; }
    };
    EXPECT_EQ(Lecteur(sans.SousChaine(1, 2)).Etat(), 0);
    // The mark is at index 2 and the stretch holds only the a at index 0. Passing on the 1 would
    // be wrong, and 255 leaves the matter open.
    EXPECT_EQ(Lecteur(avec.SousChaine(0, 1)).Etat(), 255);
    // Once asked, the open state settles on the truth about the piece, whatever the whole text
    // contains.
    EXPECT_FALSE(avec.SousChaine(0, 1).ContientUnCaractereAccentuayNonBaseUniCode());
}

} // namespace
