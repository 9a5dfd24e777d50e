#include "app/generation/BudgetMemoire.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <sys/resource.h>

namespace
{

// A "<clé>: <nombre> kB" line of a /proc file, in bytes; -1 when absent.
std::int64_t LisKio(char const* fichier, char const* cle)
{
    std::FILE* f = std::fopen(fichier, "re");
    if (!f)
        return -1;
    char ligne[256];
    std::int64_t valeur = -1;
    std::size_t const n = std::strlen(cle);
    while (std::fgets(ligne, sizeof ligne, f))
    {
        long long kio = 0;
        if (std::strncmp(ligne, cle, n) == 0 && ligne[n] == ':' &&
            std::sscanf(ligne + n + 1, "%lld", &kio) == 1)
        {
            valeur = std::int64_t(kio) * 1024;
            break;
        }
    }
    std::fclose(f);
    return valeur;
}

} // namespace

std::int64_t BudgetMemoire::DuSysteme(int fils)
{
    std::int64_t constexpr kMio = std::int64_t(1) << 20;
    std::int64_t budget = LisKio("/proc/meminfo", "MemAvailable");
    if (budget < 0)
        budget = std::int64_t(1) << 30;
    budget -= budget / 10; // what the rest of the system goes on using meanwhile

    // The address space: 4 GiB at most for a 32-bit process (3 GiB on a 32-bit kernel), less
    // whatever a resource limit takes off.
    std::int64_t espace = sizeof(void*) == 4 ? std::int64_t(3) << 30 : -1;
    struct rlimit limite;
    if (::getrlimit(RLIMIT_AS, &limite) == 0 && limite.rlim_cur != RLIM_INFINITY)
    {
        std::int64_t const l = std::int64_t(limite.rlim_cur);
        espace = espace < 0 ? l : std::min(espace, l);
    }
    if (espace >= 0)
    {
        std::int64_t const utilise = std::max<std::int64_t>(LisKio("/proc/self/status", "VmSize"), 0);
        // A thread's stack, and the heap the allocator may reserve for it.
        std::int64_t const parFil = 8 * kMio + (sizeof(void*) == 4 ? 1 : 64) * kMio;
        budget = std::min(budget, espace - utilise - fils * parFil - 64 * kMio);
    }
    return std::max<std::int64_t>(budget, 0);
}

void BudgetMemoire::Prends(std::int64_t octets)
{
    std::unique_lock<std::mutex> verrouille(verrou);
    libere.wait(verrouille, [&] { return enCours == 0 || pris + octets <= total; });
    pris += octets;
    ++enCours;
}

void BudgetMemoire::Rends(std::int64_t octets)
{
    {
        std::lock_guard<std::mutex> verrouille(verrou);
        pris -= octets;
        --enCours;
    }
    libere.notify_all();
}
