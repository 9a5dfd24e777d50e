// The toolkit string's collator of the interface language, which its cache opens at first use:
// one process per language.
//   pilote_tri_chainen <interface language 1 (French) or 2 (English)>
// Prints "ordre=<sign of the comparison of "côte" with "coté">".

#include "core/traduction/Langues.h"
#include "core/vqz/ChaineN.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    InitLangueLibNoyau(static_cast<eLangue>(std::atoi(argv[1])));
    vqz::TriChaineNLocale const tri(nullptr);
    int const ordre = tri.Compare(vqz::ChaineN(u"c\u00F4te", false), vqz::ChaineN(u"cot\u00E9", false));
    std::printf("ordre=%d\n", ordre < 0 ? -1 : ordre > 0 ? 1 : 0);
    return 0;
}
