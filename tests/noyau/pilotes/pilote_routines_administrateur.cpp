// Prints 1 when the core library's administrator test answers true, 0 otherwise: run under
// another user, it shows what that user gets.
#include "core/systeme/RoutinesGeneralesNoyauLinux.h"

#include <cstdio>

int main()
{
    std::printf("%d\n", DonneEstAdministrateur() ? 1 : 0);
    return 0;
}
