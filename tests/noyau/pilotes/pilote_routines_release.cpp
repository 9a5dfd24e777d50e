// Prints, one per line, the length of the release file's text, the number of its entries, and
// the peak resident size of this process in bytes: run where the release file never ends, it
// shows that the file is read bounded.
#include "core/systeme/RoutinesGeneralesNoyauLinux.h"

#include <cstdio>

int main()
{
    using namespace RoutinesGeneralesNoyauLinux;
    const int longueur = DonneContenuFichierEtcRelease().size();
    const int entrees = DonneContenuFichierEtcReleaseEnListe().size();
    std::printf("%d\n%d\n%lld\n", longueur, entrees,
                static_cast<long long>(DonneValeurFichierProcStatus(UniChaine(QStringLiteral("VmHWM")))));
    return 0;
}
