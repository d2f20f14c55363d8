#pragma once

#include <cstdint>
#include <vector>

#include "os/CString.h"
#include "os/Export.h"

// The file service's client: booking a finished upload, the file server's address, the download
// information of versions, 3-D files and libraries, download notices and the removal of proxy
// projects. A group hands out one service object per kind and key (compared case-sensitively);
// callers use one key per thread. The objects belong to the library.

// The caller's account, as it signs in (the password as the sign-in sends it).
struct StFileServUser {
    CString userName;
    CString password;
    int enterpriseId = 0;
};

// A finished upload to book.
struct StProjUploadInfo {
    int deptId = 0;
    int proxyId = 0;
    int fileSize = 0;
    int status = 0;
    std::int64_t createDate = 0;  // seconds since 1970-01-01 UTC
    CString description;
    CString guid;
    CString md5;
    CString oriFileName;
    CString projMemo;
    CString projName;
    CString projType;
    CString uuid;  // the stored file's, as the block upload answered it
    CString projVersion;
};

// The booked version; made new by GetResult, freed by the caller.
struct StFileProjInfo {
    int projId = -1;
    CString projName;
    CString guid;
    CString md5;
    CString projType;
    int deptId = -1;
    CString uploadDateStr;
    CString createDateStr;
    CString uploadUserName;
    CString projMemo;
    int status = -1;
    int projSize = -1;
    int zjCount = -1;
    int proxyId = -1;
    // Not filled by this library.
    int nReserved = 3;
    CString strReserved1, strReserved2, strReserved3, strReserved4;
};

struct StZJLibDLInfo {
    CString blockInfo;
    CString p2pServerURL;
    CString smallVersion;
    std::vector<CString> urls;
    bool canFindLib = false;
    bool same = false;
    bool compress = false;
};

namespace File_Serv {

// Run of every service: 1 when the call succeeded and only then; 101 for a wrong user name or
// password, 102 for an unknown proxy project; -1 for a failure without special meaning to the
// caller, or the fault rules' rating (2 permission denied, 5 signed out) otherwise.

class IWSInUpComplete {
public:
    virtual ~IWSInUpComplete() = default;
    virtual void SetInfo(const StFileServUser& user, const StProjUploadInfo& proj) = 0;
};
class IWSOutUpComplete {
public:
    virtual ~IWSOutUpComplete() = default;
    // Null when the answer carried no version.
    virtual StFileProjInfo* GetResult() = 0;
};
class IUpCompleteServ {
public:
    virtual ~IUpCompleteServ() = default;
    virtual IWSInUpComplete* GetInput() = 0;
    virtual IWSOutUpComplete* GetOutput() = 0;
    virtual int Run(const CString& strBaseUrl) = 0;
};

class IWSInGetFileUrl {
public:
    virtual ~IWSInGetFileUrl() = default;
};
class IWSOutGetFileUrl {
public:
    virtual ~IWSOutGetFileUrl() = default;
    virtual CString GetUrl() = 0;
};
class IGetFileUrlServ {
public:
    virtual ~IGetFileUrlServ() = default;
    virtual IWSInGetFileUrl* GetInput() = 0;
    virtual IWSOutGetFileUrl* GetOutput() = 0;
    virtual int Run(const CString& strBaseUrl) = 0;
};

// The download information of the three download services: block table, peer-exchange server,
// mirror URLs; all emptied first.
class IWSOutDLInfo {
public:
    virtual ~IWSOutDLInfo() = default;
    virtual void GetDLInfo(CString& blockInfo, CString& p2pServerURL, std::vector<CString>& urls) = 0;
};

// The sign-in a download information call goes with: the session cookie ("name=value") of the client that handed
// over the download, sent as the call's cookie; none is sent while it is empty.
class IWSInSession {
public:
    virtual ~IWSInSession() = default;
    virtual void SetSessionCookie(const CString& cookie) = 0;
};

class IWSInGetProjDL : public IWSInSession {
public:
    virtual void SetProjId(int projId) = 0;
};
class IWSOutGetProjDL : public IWSOutDLInfo {};
class IGetProjDLServ {
public:
    virtual ~IGetProjDLServ() = default;
    virtual IWSInGetProjDL* GetInput() = 0;
    virtual IWSOutGetProjDL* GetOutput() = 0;
    virtual int Run(const CString& strBaseUrl) = 0;
};

class IWSInGetSLProj3D : public IWSInSession {
public:
    virtual void SetPPID(int ppid) = 0;
};
class IWSOutGetSLProj3D : public IWSOutDLInfo {};
class IGetSLProj3DServ {
public:
    virtual ~IGetSLProj3DServ() = default;
    virtual IWSInGetSLProj3D* GetInput() = 0;
    virtual IWSOutGetSLProj3D* GetOutput() = 0;
    virtual int Run(const CString& strBaseUrl) = 0;
};

class IWSInGetZJProj3D : public IWSInSession {
public:
    virtual void SetUnitProjKey(const CString& key) = 0;
};
class IWSOutGetZJProj3D : public IWSOutDLInfo {};
class IGetZJProj3DServ {
public:
    virtual ~IGetZJProj3DServ() = default;
    virtual IWSInGetZJProj3D* GetInput() = 0;
    virtual IWSOutGetZJProj3D* GetOutput() = 0;
    virtual int Run(const CString& strBaseUrl) = 0;
};

class IWSInNotifyDL {
public:
    virtual ~IWSInNotifyDL() = default;
    virtual void SetProjId(const CString& projId) = 0;
    virtual void SetUserName(const CString& userName) = 0;
    virtual void SetStatus(const CString& status) = 0;
    virtual void SetEnterpriseId(const CString& enterpriseId) = 0;
};
class IWSOutNotifyDL {
public:
    virtual ~IWSOutNotifyDL() = default;
};
class INotifyDLServ {
public:
    virtual ~INotifyDLServ() = default;
    virtual IWSInNotifyDL* GetInput() = 0;
    virtual IWSOutNotifyDL* GetOutput() = 0;
    virtual int Run(const CString& strBaseUrl) = 0;
};

class IWSInGetStdLibFileInfo {
public:
    virtual ~IWSInGetStdLibFileInfo() = default;
    virtual void SetLibName(CString libName) = 0;
    virtual void SetLibType(CString libType) = 0;
    virtual void SetProfession(CString profession) = 0;
    virtual void SetMd5(CString md5) = 0;
};
class IWSOutGetStdLibFileInfo {
public:
    virtual ~IWSOutGetStdLibFileInfo() = default;
    // Hands out the held answer, then empties the held inputs and answer.
    virtual void GetLibDLInfo(CString& blockInfo, CString& p2pServerURL, std::vector<CString>& urls, bool& same) = 0;
};
class IGetStdLibFileInfoServ {
public:
    virtual ~IGetStdLibFileInfoServ() = default;
    virtual IWSInGetStdLibFileInfo* GetInput() = 0;
    virtual IWSOutGetStdLibFileInfo* GetOutput() = 0;
    virtual int Run(const CString& strBaseUrl) = 0;
};

class IWSInDelProxyProj {
public:
    virtual ~IWSInDelProxyProj() = default;
    virtual void SetInfo(const StFileServUser& user, int proxyId) = 0;
};
class IDelProxyProject {
public:
    virtual ~IDelProxyProject() = default;
    virtual IWSInDelProxyProj* GetInput() = 0;
    virtual int Run(const CString& strBaseUrl) = 0;
};

class IWSInGetZjStdLibFileInfo {
public:
    virtual ~IWSInGetZjStdLibFileInfo() = default;
    virtual void SetLibGuid(const CString& libGuid) = 0;
    virtual void SetLibType(const CString& libType) = 0;
    virtual void SetBigVersion(int bigVersion) = 0;
    virtual void SetSmallVersion(const CString& smallVersion) = 0;
};
class IWSOutGetZjStdLibFileInfo {
public:
    virtual ~IWSOutGetZjStdLibFileInfo() = default;
    virtual void GetZJLibDLInfo(StZJLibDLInfo& info) = 0;
};
// Run: 1 when the call succeeded, 0 when it failed.
class IGetZjStdLibFileInfoServ {
public:
    virtual ~IGetZjStdLibFileInfoServ() = default;
    virtual IWSInGetZjStdLibFileInfo* GetInput() = 0;
    virtual IWSOutGetZjStdLibFileInfo* GetOutput() = 0;
    virtual int Run(const CString& strBaseUrl) = 0;
};

class IFileServGrp {
public:
    virtual ~IFileServGrp() = default;
    virtual IUpCompleteServ* GetUpCompleteServ(const CString& key) = 0;
    virtual IGetFileUrlServ* GetFileUrlServ(const CString& key) = 0;
    virtual IGetProjDLServ* GetProjDLServ(const CString& key) = 0;
    virtual IGetSLProj3DServ* GetSLProj3DServ(const CString& key) = 0;
    virtual IGetZJProj3DServ* GetZJProj3DServ(const CString& key) = 0;
    virtual INotifyDLServ* GetNotifyDLServ(const CString& key) = 0;
    virtual IGetStdLibFileInfoServ* GetStdLibFileInfoServ(const CString& key) = 0;
    virtual IDelProxyProject* GetDelProxyProjServ(const CString& key) = 0;
    virtual IGetZjStdLibFileInfoServ* GetZjStdLibFileInfoServ(const CString& key) = 0;
};

}  // namespace File_Serv

extern "C" KVX_API File_Serv::IFileServGrp* GetFileServGrp();
