#pragma once

#include "os/Export.h"
#include "os/OleDateTime.h"

namespace KVX_VEDIVOV {

// The cockpit's time: observers hear every new current time, in the order they were attached.
class KVX_API IVedivovObserver {
public:
    virtual ~IVedivovObserver() = default;
    virtual void OnTimeChanged(const COleDateTime& current) = 0;
};

class KVX_API IVedivovSubject {
public:
    virtual ~IVedivovSubject() = default;
    // A null observer is ignored; the same observer may be attached twice.
    virtual void Attach(IVedivovObserver* observer) = 0;
    // Removes the first entry of the observer; nothing when absent.
    virtual void Detach(IVedivovObserver* observer) = 0;
    virtual void Notify() = 0;
};

}  // namespace KVX_VEDIVOV
