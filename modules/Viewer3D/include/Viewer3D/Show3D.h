#pragma once

#include "os/CString.h"
#include "os/Export.h"

namespace TavrelKVX3D {

// The separate 3D frame window of the process.
class KVX_API I3DShow {
public:
    virtual ~I3DShow() = default;
    // True while the frame is open.
    virtual bool IsOpen() = 0;
    // Opens the frame on a folder whose subfolders hold "EngExp.hsf" (the same folder brings it up
    // again, another replaces it). False when the frame cannot be made.
    virtual bool Show(const CString& folder) = 0;
    // Closes and destroys the 3D frame when it is open.
    virtual bool Close() = 0;
};

class KVX_API C3DShowFactory {
public:
    // The process-wide 3D window object.
    static I3DShow* Get3DShowPtr();
};

}  // namespace TavrelKVX3D
