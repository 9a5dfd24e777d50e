// The differs' memory budget: shares held at once never pass the total, and a share larger than
// the total is still granted, alone.

#include "app/generation/BudgetMemoire.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <thread>
#include <vector>

namespace
{

// One thread per share asks for its part at the same moment, and each checks the sum held while it
// has its own. The order inside the thread matters: the counters go up after the grant and down
// before p is destroyed, so they never count a share that is not held.
TEST(BudgetMemoire, PartsSimultaneesDansLeTotal)
{
    struct Cas
    {
        char const* nom;
        std::vector<std::int64_t> parts;
    } const cas[] = {
        {"petites", {10, 20, 30, 40, 10, 20, 30, 40}},
        {"une plus grande que le total", {60, 250, 60, 60, 250}},
        {"toutes plus grandes", {200, 300, 400}},
    };
    for (Cas const& c : cas)
    {
        SCOPED_TRACE(c.nom);
        BudgetMemoire budget(100);
        std::atomic<std::int64_t> tenu{0};
        std::atomic<int> ensemble{0};
        std::atomic<bool> depasse{false};
        std::vector<std::thread> fils;
        for (std::int64_t part : c.parts)
        {
            fils.emplace_back(
                [&, part]
                {
                    BudgetMemoire::Part const p(budget, part);
                    std::int64_t const somme = tenu += part;
                    int const n = ++ensemble;
                    // A sum above the total is allowed for a lone holder: 250 out of 100 with n =
                    // 1 passes, while 250 + 60 = 310 with n = 2 is a failure.
                    if (somme > budget.Total() && n > 1)
                        depasse = true;
                    // Keeps the share long enough for the other threads to overlap with it.
                    QThread::msleep(5);
                    --ensemble;
                    tenu -= part;
                });
        }
        for (std::thread& f : fils)
            f.join();
        EXPECT_FALSE(depasse);
    }
}

} // namespace
