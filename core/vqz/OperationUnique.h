#pragma once

#include "core/vqz/DMutex.h"

#include <atomic>
#include <functional>

namespace vqz
{

// Runs a callable once per guard, the first time it completes without throwing.
// Concurrent first callers wait on the mutex and only one of them runs the callable; a caller
// that finds the work done returns at once, without locking, and sees everything it did.
class OperationUnique
{
public:
    OperationUnique();
    ~OperationUnique();
    OperationUnique(const OperationUnique&) = delete;
    OperationUnique& operator=(const OperationUnique&) = delete;

    void operator()(std::function<void()> f);

private:
    DMutex mutex;
    std::atomic<bool> fait;
};

} // namespace vqz
