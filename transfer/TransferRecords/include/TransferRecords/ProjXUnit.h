#pragma once

#include "os/CString.h"
#include "os/Export.h"

// The transfer manager's task records. The transfer manager owns them; the block sender and the
// downloader read them when a task is handed over and copy what they keep.
namespace Ferry {

struct KVX_API BaseProjXUnit {
    virtual ~BaseProjXUnit() = default;

    CString TaskID;
    int kind = 0;    // 1 upload, 2 download
    int status = 0;  // display status; 3 is idle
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

struct KVX_API UpProjXUnit : BaseProjXUnit {
    int ProxyID = 0;
    CString ProjTitle;
    CString CreateDate;
    CString Desc;
    CString ProjVersion;
    CString UUID;
    CString QXUrl;
    CString DeptName;
};

struct KVX_API DownProjXUnit : BaseProjXUnit {
    CString ProjKey;
    CString DLType;
    CString DLPath;
    CString HoopsDLPath;
    bool Unpack = false;  // from the download message; not stored in the task list
};

}  // namespace Ferry
