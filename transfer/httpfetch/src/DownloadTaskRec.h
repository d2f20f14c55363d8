#pragma once

#include "Swarm/P2SPDownload.h"
#include "os/CString.h"

namespace httpfetch {

// One download as the downloader keeps it. Every field is guarded by the manager lock.
struct DownloadTaskRec {
    P2SP_DL::IP2SPTask* task = nullptr;  // the engine's; null for a file already on disk or a failed creation
    int state = 0;                       // JWN_APPCLIENT::QvDownloadState
    long long lastDownloaded = 0;        // the engine's downloaded size at the last speed query
    bool reported = false;               // display status 2 has been given
    bool active = false;                 // UpdateStatus follows the engine task
    int status = 0;                      // JWN_APPCLIENT::QvDownloadStatus, or the transfer manager's own
    CString TaskID;
    CString ProjKey;
    CString DLType;
    CString DLPath;  // the download folder; the file name is appended to it as it stands
    CString DLName;
    CString ServUrl;
    CString UsrName;
    CString EPID;
    CString ProjType;
    long long speedSum = 0;
    int speedQueries = 0;

    CString FilePath() const { return DLPath + DLName; }
};

}  // namespace httpfetch
