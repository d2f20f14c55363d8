#pragma once

#include "os/CString.h"
#include "os/Export.h"

// Uploads of a project's 3-D model files to the model-database store, registered with the
// extraction service.
namespace V_8_0 {

// Slot order is part of the contract.
class IUpload3DFile {
public:
    virtual ~IUpload3DFile() = default;
    // True when the file is stored and registered (now, or already before).
    virtual bool Upload3DFile(int proxyId, const CString& projKey, const CString& filePath, int kind) = 0;
    // Stored without a kind and without the completion report; the stored file's id when stored now.
    virtual bool UploadNamed3DFile(int proxyId, const CString& projKey, const CString& filePath, CString& storedId) = 0;
    // The kind's display text; empty outside the table.
    virtual CString GetKindName(int kind) = 0;
    // From another thread (a pause, the worker's exit): the project's uploads under way send no further
    // chunk and fail. The project's next upload starts afresh. Added after the older slots.
    virtual void StopUploads(int proxyId, const CString& projKey)
    {
        (void)proxyId;
        (void)projKey;
    }
};

}  // namespace V_8_0

// The process-wide object; callers never free it.
extern "C" KVX_API V_8_0::IUpload3DFile* GetUpload3DFileInterface();
