#include "core/vqz/OperationUnique.h"

namespace vqz
{

OperationUnique::OperationUnique() : mutex(DMutex::kMutexNonRecursif), fait(false) {}

OperationUnique::~OperationUnique() = default;

void OperationUnique::operator()(std::function<void()> f)
{
    if (fait.load(std::memory_order_acquire))
        return;
    StVerrouilleDMutex verrou(&mutex);
    if (!fait.load(std::memory_order_acquire))
    {
        // A throwing callable leaves the flag down, so the next call tries again.
        f();
        fait.store(true, std::memory_order_release);
    }
}

} // namespace vqz
