#include "core/vqz/DMutex.h"

#include <QMutex>

namespace vqz
{

DMutex::DMutex(eTypeMutex type)
    : mutex(new QMutex(type == kMutexRecursif ? QMutex::Recursive : QMutex::NonRecursive))
{
}

DMutex::~DMutex()
{
    delete mutex;
}

void DMutex::Verrouille()
{
    mutex->lock();
}

bool DMutex::EssaieVerrouille()
{
    return mutex->tryLock();
}

void DMutex::Deverrouille()
{
    mutex->unlock();
}

StVerrouilleDMutex::StVerrouilleDMutex(DMutex* m) : mutex(m)
{
    if (mutex)
        mutex->Verrouille();
}

StVerrouilleDMutex::~StVerrouilleDMutex()
{
    if (mutex)
        mutex->Deverrouille();
}

} // namespace vqz
