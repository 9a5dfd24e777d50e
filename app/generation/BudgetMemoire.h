#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

// Memory shared out between the generator's differ tasks: a task waits until its known peak
// fits beside the others'; one larger than the whole budget waits until it can run alone.
class BudgetMemoire
{
public:
    explicit BudgetMemoire(std::int64_t total) : total(total) {}

    // What the machine lets this process hold beside what it holds already: the memory the
    // system has available and, where the address space is bounded (32-bit, a resource limit),
    // the room left in it, less what 'fils' more threads take for their stacks and heaps.
    static std::int64_t DuSysteme(int fils);

    std::int64_t Total() const { return total; }

    void Prends(std::int64_t octets);
    void Rends(std::int64_t octets);

    // Holds its share for its lifetime.
    class Part
    {
    public:
        Part(BudgetMemoire& budget, std::int64_t octets) : budget(budget), octets(octets)
        {
            budget.Prends(octets);
        }
        ~Part() { budget.Rends(octets); }
        Part(Part const&) = delete;
        Part& operator=(Part const&) = delete;

    private:
        BudgetMemoire& budget;
        std::int64_t octets;
    };

private:
    std::int64_t const total;
    std::int64_t pris = 0;
    int enCours = 0;
    std::mutex verrou;
    std::condition_variable libere;
};
