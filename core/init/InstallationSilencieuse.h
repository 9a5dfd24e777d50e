#pragma once

#include "core/texte/UniChaine.h"

class JournalAbs;

// Whether an installation runs silently. On this platform it never does and records nothing;
// the dialog library asks before it shows any dialog.
class InstallationSilencieuse
{
public:
    static InstallationSilencieuse* Instance();
    static void LibereSingleton();

    bool EstSilencieux() const;
    void JournaliseDialogueSilencieux(UniChaine const& texte);

    virtual ~InstallationSilencieuse();

private:
    InstallationSilencieuse(UniChaine const& premier, UniChaine const& second);
    InstallationSilencieuse(InstallationSilencieuse const&) = delete;
    InstallationSilencieuse& operator=(InstallationSilencieuse const&) = delete;

    UniChaine premier;
    UniChaine second;
    bool drapeau1;
    bool drapeau2;

    static InstallationSilencieuse* monInstance;
    static JournalAbs* monJournal;
};
