#pragma once

#include "SvcDataUpload/ExtractConnInfo.h"
#include "os/CString.h"
#include "os/Export.h"

// A data file uploaded in blocks of 5120 bytes to the file web service, with the caller's account
// in the SOAP header. The object belongs to the library.
namespace TKVX_WebServ {

struct DataFileBlockInfo {
    const char* data = nullptr;  // the caller's; not copied
    int size = 0;
    CString offsetText;  // "%d" of the block's offset
    CString uuid;
    bool isOver = false;
    int fileType = 0;
};

class IDataFileUpload {
public:
    // True once the server has taken the whole file; false at the first block it refuses, for a
    // file that cannot be read (or of 2 GiB or more), or when the server's answers do not reach the
    // file's end.
    virtual bool UploadFile(const ExtractConnInfo& info, const CString& strPath, const CString& strUuid,
                            int nFileType) = 0;
    // True when the server took the block; nOffset then holds where the next block starts.
    virtual bool UploadBlock(const ExtractConnInfo& info, const DataFileBlockInfo& block, int& nOffset) = 0;

protected:
    ~IDataFileUpload() = default;
};

}  // namespace TKVX_WebServ

extern "C" KVX_API TKVX_WebServ::IDataFileUpload* GetDataFileUploadInterface();
