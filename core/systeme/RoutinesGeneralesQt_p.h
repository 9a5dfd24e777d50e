#pragma once

// The wait behind FaisDodo, apart so that stray wake-ups can be sent to it.

class QMutex;
class QWaitCondition;

namespace RoutinesGeneralesQt
{
// Waits on `condition` with `verrou` (locked by the caller) until `ms` milliseconds have passed,
// whatever wakes the condition meanwhile.
void AttendsJusquAEcheance(QWaitCondition& condition, QMutex& verrou, int ms);
} // namespace RoutinesGeneralesQt
