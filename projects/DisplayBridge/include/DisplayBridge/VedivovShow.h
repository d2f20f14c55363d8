#pragma once

#include "os/CString.h"
#include "os/Export.h"

// The cockpit as the project trees and the client open it. The cockpit module (modules/Vedivov) implements
// it and defines GetVedivov; the header lives here, below all its users, as the 3-D seam does.

// What the cockpit is opened for: one processed unit project.
struct KVX_API StVedivovItem {
    int id = 0;
    CString type;
    CString name;
    CString fileName;
};

// The cockpit window object of the process; released (deleted) at client exit, never deleted by callers.
class KVX_API IVedivovShow {
public:
    virtual ~IVedivovShow() = default;
    virtual bool ShowVedivov(const StVedivovItem& item) = 0;
    // Destroys the open cockpit frame; nothing when none is open.
    virtual void CloseVedivov() = 0;
    // True while a cockpit frame exists and its window is alive.
    virtual bool IsVedivovOpen() = 0;
    // Deletes the object (client exit).
    virtual void Release() = 0;
};

KVX_API IVedivovShow* GetVedivov();
