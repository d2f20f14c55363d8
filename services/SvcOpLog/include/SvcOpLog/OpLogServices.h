#pragma once

#include <string>
#include <utility>
#include <vector>

#include "os/CString.h"
#include "os/Export.h"

// One operation-log entry to record: the departments and projects it concerns (department id,
// then project id), the function used (also the key the group is asked with), the kind of
// operation and its description.
struct StOperLogInParam {
    std::vector<std::pair<int, int>> vecDeptProj;
    CString strFuncName;
    int nOperType = 0;
    std::wstring strOperDesc;
};

// One filter of the log query.
struct StOperLogFilter {
    std::wstring strFilterName;
    int nFilterMode = 0;
    std::vector<std::wstring> vecFact;
};

// One log entry read back.
struct StOperLogItem {
    std::wstring strUserName;
    std::wstring strFuncDesc;
    std::wstring strOperDesc;
    std::wstring strDateTime;
};

// The operation-log add-in: the service "GetOperLog" and the group "AddOperLog", which gives one
// "AddOperLog" service object per function name.
namespace NORQ_WSNS {

constexpr const wchar_t* kServGetOperLog = L"GetOperLog";
constexpr const wchar_t* kServGrpAddOperLog = L"AddOperLog";
constexpr const wchar_t* kServAddOperLog = L"AddOperLog";

class KVX_API IWSInGetOperLog {
public:
    virtual ~IWSInGetOperLog() = default;
    virtual void SetCurPage(int nPage) = 0;  // pages count from 1
    virtual void SetCountPerPage(int nCount) = 0;
    // Replaces the query's filters.
    virtual void SetVDimFilter(const std::vector<StOperLogFilter>& filters) = 0;
};
class KVX_API IWSOutGetOperLog {
public:
    virtual ~IWSOutGetOperLog() = default;
    // The page size GetPageCount divides by; nothing is sent.
    virtual void SetPageSize(int nSize) = 0;
    // ceil(total rows / page size); 0 for page size 0 or a reply without an answer.
    virtual int GetPageCount() = 0;
    // Empties `items`, then fills it with the page's entries; false for a reply without an answer.
    virtual bool GetLogs(std::vector<StOperLogItem>& items) = 0;
};

class KVX_API IWSInAddOperLog {
public:
    virtual ~IWSInAddOperLog() = default;
    virtual void SetLogInfo(const StOperLogInParam& entry) = 0;
};
class KVX_API IWSOutAddOperLog {
public:
    virtual ~IWSOutAddOperLog() = default;
    // The server's answer; false when the reply had none.
    virtual bool GetResult() = 0;
};

}  // namespace NORQ_WSNS
