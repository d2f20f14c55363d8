#pragma once

#include "BlockUploadKit/UploadRecords.h"
#include "os/CString.h"
#include "os/Export.h"

// Document uploads in blocks (the block upload protocol): one service object per key, each with a
// context of its own; the caller sets a block through the input, runs it, and after 1 reads the
// answer through the output. The objects belong to the library.

// The file information of every block of one document.
struct UploadFileInfo {
    CString epid;
    CString md5;  // of the whole file, lower-case hex
    CString uuid;
    CString ppid;
    CString extension;  // without the dot
};

namespace KVXDoc_Serv {

class IWSIn_UploadFile {
public:
    virtual ~IWSIn_UploadFile() = default;
    // The block's bytes stay the caller's and must live until Run returns.
    virtual void SetData(const char* pData) = 0;
    virtual void SetSize(int nSize) = 0;
    virtual void SetOffset(const CString& strOffset) = 0;
    virtual void SetIsOver(bool bIsOver) = 0;
    virtual void SetFileInfo(const UploadFileInfo& info) = 0;
};

class IWSOut_UploadFile {
public:
    virtual ~IWSOut_UploadFile() = default;
    // The last call's answer; an absent answer leaves the record as it was.
    virtual void GetResult(UploadFileResult& result) = 0;
};

class IServ_UploadFile {
public:
    virtual ~IServ_UploadFile() = default;
    virtual IWSIn_UploadFile* GetInput() = 0;
    virtual IWSOut_UploadFile* GetOutput() = 0;
    // 1: the block was taken; 0: empty base address, or a failure worth another try (the context
    // is made anew); -1: refused, unreachable, or the server's storage is full.
    virtual int Run(const CString& strBaseUrl) = 0;
};

class IKVXDocServGrp {
public:
    virtual ~IKVXDocServGrp() = default;
    virtual IServ_UploadFile* GetServ(const CString& strKey) = 0;
};

}  // namespace KVXDoc_Serv

extern "C" KVX_API KVXDoc_Serv::IKVXDocServGrp* GetKVXDocServGrp();
