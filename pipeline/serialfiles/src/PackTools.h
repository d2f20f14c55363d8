#pragma once

#include <chrono>
#include <vector>

#include "os/CString.h"

namespace serial_files {

// One pack upload and what it gave.
struct SerialUploadJob {
    int proxyId = 0;
    CString projKey;
    CString packPath;
    CString name;
    std::vector<CString> items;  // MD5(name) "_" document id "_" pack MD5
    CString docId;
};

// What the serial folders need of the server: its packs, their transfer, its check codes.
class ISerialPackTools {
public:
    virtual ~ISerialPackTools() = default;
    // The document id of the server's pack of that name; unchanged when there is none.
    virtual bool FindSerialFileUuid(int proxyId, const CString& key, const CString& name, CString& id) = 0;
    // The pack downloaded into the folder under its document id; true with an empty id when none.
    virtual bool DownloadSerialFile(int proxyId, const CString& key, const CString& folder, const CString& name,
                                    CString& id) = 0;
    virtual bool UploadSerialFile(SerialUploadJob& job) = 0;
    // The block check codes the server holds for the project.
    virtual bool GetServerCheckCodes(int proxyId, const CString& key, std::vector<CString>& codes) = 0;
    // Drops what is known of the server's packs: a new merge asks again.
    virtual void Forget() = 0;
};

// How long a pack transfer may stay without progress before it counts as failed (10 minutes); tests
// shorten it.
void SetTransferStallLimit(std::chrono::milliseconds limit);

// The tools in use: the library's unless a test put its own in place (null restores them).
ISerialPackTools& ThePackTools();
void UsePackTools(ISerialPackTools* tools);

}  // namespace serial_files
