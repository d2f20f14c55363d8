#pragma once

#include <string>

#include "TransferRecords/UploadTask.h"
#include "os/CString.h"
#include "os/Export.h"

// What the client hands to the transfer manager: the download folders it keeps, and uploads.

class KVX_API IDownloadSetting {
public:
    virtual ~IDownloadSetting() = default;
    // Copies the current download folder into `folder`; always 1.
    virtual int GetDownloadDir(CString& folder) = 0;
    // The download folder becomes `folder` and one '/' (always appended), kept by the path manager.
    virtual void SetDownloadDir(const CString& folder) = 0;
    // Reads the three folders again from the path manager.
    virtual void LoadDefaults() = 0;
};

class KVX_API IProjUploadData {
public:
    virtual ~IProjUploadData() = default;
    // Hands one upload to the transfer manager: 1 when it took the task, 0 otherwise.
    virtual int SendUpload(const UploadRequest* task) = 0;
    // Always empty.
    virtual std::wstring GetUploadKey() = 0;
};
