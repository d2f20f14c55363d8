#pragma once

#include <chrono>

#include "os/CString.h"
#include "os/Export.h"

// The public cost library fetcher: the local path of a bill (QD, ".qdk") or quota (DE, ".dek")
// library, found in the installed library tree or downloaded into the data folder's "Lib".
namespace ZJPUBLIB {

// A quota library of the installed tree: <root>/<big version>/<folder name>/<folder number>/定额库.
struct QuotaLibraryQuery {
    int bigVersion = 0;
    int folderNumber = 0;
    CString folderName;
    CString libraryName;  // with or without ".dek"
    CString libraryGuid;  // for the log only
};

// A bill library of the installed tree: <root>/<big version>/清单库/<folder name>.
struct BillLibraryQuery {
    int bigVersion = 0;
    CString libraryName;  // with or without ".qdk"
    CString libraryGuid;  // for the log only
    CString folderName;
};

// Slot order is part of the contract (destructor first). Every call runs on the caller's thread;
// DownloadLibrary waits for its transfer.
class IPubLibMng {
public:
    virtual ~IPubLibMng() = default;
    // True with the path when the quota library file is in the installed tree.
    virtual bool FindLocalLibrary(const QuotaLibraryQuery& query, CString& path) = 0;
    // True with the path when the bill library file is in the installed tree.
    virtual bool GetLocalLibraryPath(const BillLibraryQuery& query, CString& path) = 0;
    // True when `path` names a usable library file: the newest local copy the server calls the same,
    // or a file downloaded now. `type` is "QD" or "DE".
    virtual bool DownloadLibrary(CString baseUrl, const CString& type, const CString& guid, int bigVersion,
                                 CString& path) = 0;
    // From another thread: a download of this object under way, and every later one, stops within a
    // poll of its transfer and fails (a pause or the worker's exit). Returns at once. Added after the
    // older slots; an implementation without it lets the download run to its end.
    virtual void Cancel() {}
};

// How long a transfer may go without progress before it fails (default 10 minutes); for tests.
KVX_API void SetTransferStallLimit(std::chrono::milliseconds limit);

}  // namespace ZJPUBLIB

// A new object on every call; the caller destroys it.
extern "C" KVX_API ZJPUBLIB::IPubLibMng* GetPubLibMng();
