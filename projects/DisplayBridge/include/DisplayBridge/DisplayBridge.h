#pragma once

#include "os/CString.h"
#include "os/Export.h"

namespace displaybridge {

// The 3-D display as the project trees use it, in the order the trees call it.
class KVX_API IDisplayBridge {
public:
    virtual ~IDisplayBridge() = default;
    // Whether a 3-D model exists for a file key.
    virtual bool HasModel(const CString& fileKey) = 0;
    // Whether the 3-D file of a key is present on this machine.
    virtual bool IsFilePresent(const CString& fileKey) = 0;
    virtual void Download(const CString& displayName, const CString& fileKey) = 0;
    // Opens the 3-D view.
    virtual void Show() = 0;
};

// The process's display: the installed one, else the stand-in, which has no models and no files.
KVX_API IDisplayBridge* GetDisplayBridge();
// Installs a display (not owned); null puts the stand-in back.
KVX_API void SetDisplayBridge(IDisplayBridge* display);

}  // namespace displaybridge
