#pragma once

#include "BlockUploadKit/UploadRecords.h"
#include "os/CString.h"
#include "os/Export.h"

// Project files (model databases, 3-D model files) uploaded in blocks to the model-database
// server: the block upload protocol of the document uploads, with file information that has no
// extension. One service object per key; the objects belong to the library.

struct MDBUploadFileInfo {
    CString epid;
    CString md5;  // of the whole file, lower-case hex
    CString uuid;
    CString ppid;
    // The signed-in user's name and password digest, when the transfer manager uploads for one: they
    // travel in each block's header and prove the upload booked for its enterprise.
    CString userName;
    CString password;
};

namespace MongoDB_Serv {

class IWSInFileToMDB {
public:
    virtual ~IWSInFileToMDB() = default;
    // The block's bytes stay the caller's and must live until Run returns.
    virtual void SetData(const char* pData) = 0;
    virtual void SetSize(int nSize) = 0;
    virtual void SetOffset(const CString& strOffset) = 0;
    virtual void SetIsOver(bool bIsOver) = 0;
    virtual void SetFileInfo(const MDBUploadFileInfo& info) = 0;
};

class IWSOutFileToMDB {
public:
    virtual ~IWSOutFileToMDB() = default;
    // The last call's answer; an absent answer (also after a failed call) leaves the record as it was.
    virtual void GetResult(UploadFileResult& result) = 0;
};

class IFileToMDBServ {
public:
    virtual ~IFileToMDBServ() = default;
    virtual IWSInFileToMDB* GetInput() = 0;
    virtual IWSOutFileToMDB* GetOutput() = 0;
    // 1: the block was taken; 0: empty base address, or a failure worth another try (the context
    // is made anew); -1: refused, unreachable, or the server's storage is full.
    virtual int Run(const CString& strBaseUrl) = 0;
    // Reads now what the next upload's first block reads of the settings files, for that block to take
    // when it comes for this base address within a second (the calls before it may run meanwhile; any
    // thread). Sends nothing.
    virtual void ReadSettingsAhead(const CString& strBaseUrl) = 0;
};

class IMongoDBServGrp {
public:
    virtual ~IMongoDBServGrp() = default;
    virtual IFileToMDBServ* GetServ(const CString& strKey) = 0;
};

}  // namespace MongoDB_Serv

extern "C" KVX_API MongoDB_Serv::IMongoDBServGrp* GeMDBServGrp();
