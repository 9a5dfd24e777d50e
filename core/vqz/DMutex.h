#pragma once

class QMutex;

namespace vqz
{

// Mutex of the toolkit over a Qt mutex.
class DMutex
{
public:
    enum eTypeMutex : int
    {
        kMutexNonRecursif = 0,
        kMutexRecursif = 1
    };

    explicit DMutex(eTypeMutex type = kMutexNonRecursif);
    ~DMutex();
    DMutex(const DMutex&) = delete;
    DMutex& operator=(const DMutex&) = delete;

    void Verrouille();
    // True when the mutex was acquired; a non-recursive mutex already held by the calling
    // thread is not acquired again.
    bool EssaieVerrouille();
    void Deverrouille();

private:
    QMutex* mutex;
};

// Holds a mutex for the life of a scope; a null mutex holds nothing.
class StVerrouilleDMutex
{
public:
    explicit StVerrouilleDMutex(DMutex* m);
    ~StVerrouilleDMutex();
    StVerrouilleDMutex(const StVerrouilleDMutex&) = delete;
    StVerrouilleDMutex& operator=(const StVerrouilleDMutex&) = delete;

private:
    DMutex* mutex;
};

} // namespace vqz
