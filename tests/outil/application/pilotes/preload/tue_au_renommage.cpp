// Loaded (LD_PRELOAD) only into the interruption test's driver: the Nth rename of the process,
// N taken from RAVAUDEUR_TUER_AU_RENOMMAGE, kills the driver's whole process group with SIGKILL
// before it happens, as a crash or a power cut would. The variable is removed at load, so the
// commands the driver starts never inherit it.

#include <atomic>
#include <cstdlib>

#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

namespace
{
std::atomic<long> gRestants{0};

__attribute__((constructor)) void Initialise()
{
    if (const char* n = std::getenv("RAVAUDEUR_TUER_AU_RENOMMAGE"))
        gRestants = std::atol(n);
    unsetenv("RAVAUDEUR_TUER_AU_RENOMMAGE");
}

void Compte()
{
    if (gRestants.load() > 0 && --gRestants == 0)
    {
        ::kill(0, SIGKILL);
        ::raise(SIGKILL);
    }
}

template <typename F> F Suivante(const char* nom)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, nom));
}
} // namespace

extern "C" int rename(const char* a, const char* b)
{
    Compte();
    static auto suivante = Suivante<int (*)(const char*, const char*)>("rename");
    return suivante(a, b);
}

extern "C" int renameat(int fa, const char* a, int fb, const char* b)
{
    Compte();
    static auto suivante = Suivante<int (*)(int, const char*, int, const char*)>("renameat");
    return suivante(fa, a, fb, b);
}

extern "C" int renameat2(int fa, const char* a, int fb, const char* b, unsigned int drapeaux)
{
    Compte();
    static auto suivante = Suivante<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    return suivante(fa, a, fb, b, drapeaux);
}
