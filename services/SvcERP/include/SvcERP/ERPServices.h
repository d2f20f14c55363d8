#pragma once

#include "os/CString.h"
#include "os/Export.h"

// The services of the ERP output add-in: start the output of a project to the ERP system and read
// how far it got. Callers get the service object from the web-service core by key, cross-cast its
// input and output to these interfaces, set, Run, and read after Run.
namespace NORQ_WSNS {

constexpr const wchar_t* kServOutput = L"Output";
constexpr const wchar_t* kServGetProgress = L"GetProgress";

// The answer of an output request the server accepted.
constexpr const wchar_t* kOutputSucceeded = L"Successed";
// What GetResult of "Output" gives when the last reply carried no answer.
constexpr const wchar_t* kOutputNetErr = L"NetErr";

class KVX_API IWSInNotifyOutputERP {
public:
    virtual ~IWSInNotifyOutputERP() = default;
    virtual void SetProjId(int nProjId) = 0;
    // Kept for the callers that set it; every request carries the tag 0.
    virtual void SetOperTag(int nOperTag) = 0;
};
class KVX_API IWSOutNotifyOutputERP {
public:
    virtual ~IWSOutNotifyOutputERP() = default;
    // The server's answer in strResult ("NetErr" when the reply had none); true exactly for
    // "Successed".
    virtual bool GetResult(CString& strResult) = 0;
};

class KVX_API IWSInGetDataExportProgress {
public:
    virtual ~IWSInGetDataExportProgress() = default;
    virtual void SetNProjId(int nProjId) = 0;
};
class KVX_API IWSOutGetDataExportProgress {
public:
    virtual ~IWSOutGetDataExportProgress() = default;
    // The export's progress in percent; 0 before any reply and when the reply had none.
    virtual void GetResult(int& nProgress) = 0;
};

}  // namespace NORQ_WSNS
