/*
 * Keeps one object, created on first request, that answers false to the silent question and
 * discards the text it is given. After LibereSingleton, pointers from earlier Instance calls are
 * dangling, and the next Instance makes a new object.
 */
#include "core/init/InstallationSilencieuse.h"

#include "core/journal/JournalAbs.h"

InstallationSilencieuse* InstallationSilencieuse::monInstance = nullptr;
JournalAbs* InstallationSilencieuse::monJournal = nullptr;

InstallationSilencieuse::InstallationSilencieuse(UniChaine const& p, UniChaine const& s)
    : premier(p), second(s), drapeau1(false), drapeau2(false)
{
}

InstallationSilencieuse::~InstallationSilencieuse()
{
    // The log is static but ends with the instance; resetting it keeps a later instance from
    // deleting it twice.
    delete monJournal;
    monJournal = nullptr;
}

InstallationSilencieuse* InstallationSilencieuse::Instance()
{
    if (!monInstance)
        monInstance = new InstallationSilencieuse(UniChaine(), UniChaine());
    return monInstance;
}

void InstallationSilencieuse::LibereSingleton()
{
    delete monInstance;
    monInstance = nullptr;
}

bool InstallationSilencieuse::EstSilencieux() const
{
    return false;
}

void InstallationSilencieuse::JournaliseDialogueSilencieux(UniChaine const&) {}
