#pragma once

#include "Timeline/TimelineData.h"
#include "os/Export.h"

namespace TavrelKVX_TP {

// The timing plan's entry: the plan manager over the plan module's data (valid for the call) and its
// context (null from the ribbon).
class ITimelinePort {
public:
    virtual ~ITimelinePort() = default;
    virtual bool ShowPlanMng(ITimelineData* data, void* context) = 0;
};

}  // namespace TavrelKVX_TP

// The process-wide port (callers never free it); bound by name from libTimeline.so.
extern "C" KVX_API TavrelKVX_TP::ITimelinePort* GetTimelinePort();
using PFN_GetTimelinePort = TavrelKVX_TP::ITimelinePort* (*)();
