#pragma once

#include "core/alerte/DAlerteInfo.h"

// An alert that reports an assertion; always with the default title.
class DAlerteInfoAssertionQt : public DAlerteInfo
{
public:
    DAlerteInfoAssertionQt(eTypeDialogue type, UniChaine const& message, UniChaine const& explication);
    ~DAlerteInfoAssertionQt() override;
};
