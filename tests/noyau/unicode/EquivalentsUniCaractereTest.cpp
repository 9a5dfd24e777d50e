/*
 * Checks which characters count as equal to a given one when case or accents are ignored. Contenu
 * copies each returned list into a string, so that content and order are compared together.
 */
#include "core/unicode/UniCaractere.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

std::u16string Contenu(vqz::ListeT<char16_t>* liste)
{
    // The caller owns the returned list, so it is freed here on return. It is read without a null
    // test: a unit with no equivalent must give an empty list, not null.
    std::unique_ptr<vqz::ListeT<char16_t>> possede(liste);
    std::u16string s;
    for (unsigned long i = 0; i < liste->DonneNombre(); ++i)
        s.push_back((*liste)[i]);
    return s;
}

TEST(EquivalentsUniCaractere, CassesEquivalentes)
{
    // The unit itself is left out of its own list. k, K and the Kelvin sign U+212A form one group,
    // so each gives the other two.
    const struct
    {
        char16_t unite;
        std::u16string attendu;
    } kCas[] = {
        {u'a', u"A"},    {u'A', u"a"},        {u'k', u"K\u212A"}, {u'K', u"k\u212A"},
        {0x212A, u"kK"}, {0x00E9, u"\u00C9"}, {u'1', u""},        {0x4E2D, u""},
    };
    for (const auto& cas : kCas)
    {
        SCOPED_TRACE(int(cas.unite));
        EXPECT_EQ(Contenu(UniCaractere::DonneCarsCassesEquivalentes(cas.unite)), cas.attendu);
    }
}

TEST(EquivalentsUniCaractere, AccentsEquivalents)
{
    const std::u16string deE = Contenu(UniCaractere::DonneCarsAccentsEquivalents(u'e'));
    EXPECT_NE(deE.find(0x00E9), std::u16string::npos);
    EXPECT_NE(deE.find(0x00E8), std::u16string::npos);
    EXPECT_EQ(deE.find(u'e'), std::u16string::npos);

    const std::u16string deEAigu = Contenu(UniCaractere::DonneCarsAccentsEquivalents(0x00E9));
    ASSERT_FALSE(deEAigu.empty());
    EXPECT_EQ(deEAigu.back(), u'e');
    EXPECT_EQ(deEAigu.find(0x00E9), std::u16string::npos);
    EXPECT_NE(deEAigu.find(0x00E8), std::u16string::npos);
    // The accented forms of e, then e itself.
    std::u16string attendu = deE;
    // Takes é out of the list for e and puts e at the end: the two lists must otherwise agree in
    // content and order.
    attendu.erase(attendu.find(0x00E9), 1);
    attendu.push_back(u'e');
    EXPECT_EQ(deEAigu, attendu);

    // Every letter whose unaccented form is c, in code point order: accented, modifier and
    // full-width forms; for an accented one, the others then c.
    EXPECT_EQ(Contenu(UniCaractere::DonneCarsAccentsEquivalents(u'c')),
              u"\u00E7\u0107\u0109\u010B\u010D\u1D9C\uFF43");
    EXPECT_EQ(Contenu(UniCaractere::DonneCarsAccentsEquivalents(0x00E7)),
              u"\u0107\u0109\u010B\u010D\u1D9C\uFF43c");

    EXPECT_EQ(Contenu(UniCaractere::DonneCarsAccentsEquivalents(u'1')), u"");
    EXPECT_EQ(Contenu(UniCaractere::DonneCarsAccentsEquivalents(0x4E2D)), u"");
}

} // namespace
