#pragma once

#include "os/CString.h"

namespace Doc_Download {

// What the HTTP worker reads of its task and reports to it.
class IHttpDownLTask {
public:
    virtual ~IHttpDownLTask() = default;
    virtual CString GetUrl() = 0;
    virtual CString GetSavePath() = 0;
    virtual void SetStatusText(const CString& text) = 0;
    virtual void SetDoneSize(int size) = 0;
    virtual void SetTotalSize(int size) = 0;
    virtual void SetState(int state) = 0;
    virtual int GetDoneSize() = 0;
    virtual int GetTotalSize() = 0;
    virtual void Stop() = 0;
    virtual bool IsStopped() = 0;
};

}  // namespace Doc_Download
