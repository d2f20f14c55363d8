#pragma once

#include "Reservoir/DataSupport.h"
#include "os/Export.h"

// Tells every part that shows project data to reload it after the data changed on the server.
class KVX_API IRefreshSubject {
public:
    virtual ~IRefreshSubject() = default;
    // Appends the observer (not owned); null is ignored, and an observer attached twice runs twice.
    virtual void Attach(IRefreshObserver* observer) = 0;
    // Refreshes every observer in the order attached, under the progress window.
    virtual void NotifyAll() = 0;
};

namespace Arbor {
// The process's refresh subject, made on the first call.
KVX_API IRefreshSubject* GetRefreshSubject();
}  // namespace Arbor
