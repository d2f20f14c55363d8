#pragma once

#include "os/CString.h"

// The transfer manager's task records, as it keeps them in its task list and hands them to the two
// transfer libraries (which copy what they need before the call returns).
namespace Ferry {

struct BaseProjXUnit {
    virtual ~BaseProjXUnit() = default;

    CString TaskID;
    int Kind = 0;    // 1 upload, 2 download
    int Status = 0;  // the display status of the task
    int TotalSize = 0;
    int DeptID = 0;
    CString ProjName;
    CString ProjType;
    CString ServUrl;
    CString FilePath;
    CString GUID;
    CString MD5;
    CString LocalPath;
    CString EPID;
    CString UsrName;
    CString Password;
    CString ClientType;
    CString ProjAttr;  // uploads only, from the upload message; never stored in the task list
};

struct UpProjXUnit : BaseProjXUnit {
    int ProxyID = 0;
    CString ProjTitle;
    CString CreateDate;
    CString Desc;
    CString ProjVersion;
    CString UUID;
    CString QXUrl;
    CString DeptName;
};

struct DownProjXUnit : BaseProjXUnit {
    CString ProjKey;
    CString DLType;
    CString DLPath;
    CString HoopsDLPath;
    bool Unpack = false;    // from the download message; never stored in the task list
    CString SessionCookie;  // from the download message, for the address calls; a secret, never stored
};

}  // namespace Ferry
