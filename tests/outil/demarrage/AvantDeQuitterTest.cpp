// The routine offered for the end of a run frees the shared objects of the libraries; anything used
// after it makes them again.

#include "app/demarrage/InitialisationsCommunes.h"
#include "core/vqz/ChaineN.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::u16string Decode(const char* octets, vqz::ChaineN::Codage codage)
{
    const vqz::ChaineN texte(octets, codage);
    return std::u16string(texte.PreteUniCString(), texte.Longueur());
}

TEST(AvantDeQuitter, LesConvertisseursReviennentAuBesoin)
{
    EXPECT_EQ(Decode("\xC3\xA9t\xC3\xA9", vqz::ChaineN::kCodageUTF8), u"été");
    InitialisationsCommunes::AvantDeQuitter();
    EXPECT_EQ(Decode("\xE9t\xE9", vqz::ChaineN::kCodageWinLatin1), u"été");
    InitialisationsCommunes::AvantDeQuitter();
    InitialisationsCommunes::AvantDeQuitter();
    EXPECT_EQ(Decode("\xC3\xA9t\xC3\xA9", vqz::ChaineN::kCodageUTF8), u"été");
}
} // namespace
