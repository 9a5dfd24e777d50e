// Two roles. Started as "/bin/ping" (inside a mount namespace where this program stands in for
// the real one), it appends its arguments, NUL-separated, to the file named by
// RAVAUDEUR_JOURNAL_PING and exits with 0 only for the host "hote-joignable". Started otherwise,
// it prints 1 or 0: the core library's Ping of its first argument.
#include "core/systeme/RoutinesGeneralesNoyauLinux.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc > 0 && std::strcmp(argv[0], "/bin/ping") == 0)
    {
        const char* journal = std::getenv("RAVAUDEUR_JOURNAL_PING");
        if (!journal)
            return 3;
        FILE* fichier = std::fopen(journal, "ab");
        if (!fichier)
            return 3;
        for (int i = 1; i < argc; ++i)
            std::fwrite(argv[i], 1, std::strlen(argv[i]) + 1, fichier);
        std::fclose(fichier);
        return argc > 1 && std::strcmp(argv[argc - 1], "hote-joignable") == 0 ? 0 : 1;
    }
    if (argc < 2)
        return 2;
    const bool joignable = RoutinesGeneralesNoyauLinux::Ping(UniChaine(QString::fromLocal8Bit(argv[1])));
    std::printf("%d\n", joignable ? 1 : 0);
    return 0;
}
