// Prints, one per line, what this process finds: the web browser (looked up once per process),
// the PDF viewer, and 1 or 0 for an installed graphical root requester.
#include "core/systeme/RoutinesGeneralesNoyauLinux.h"

#include <cstdio>

int main()
{
    using namespace RoutinesGeneralesNoyauLinux;
    std::printf("%s\n", DonneCheminFureteur().toUtf8().constData());
    std::printf("%s\n", DonneCheminApplicationPDF().toUtf8().constData());
    std::printf("%d\n", PossedeApplicationPourElever() ? 1 : 0);
    return 0;
}
