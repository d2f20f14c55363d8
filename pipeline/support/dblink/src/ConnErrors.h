/*
 * Gives the connection classes shared error codes, advice texts and one reporting call, so their
 * log records have the same form.
 */
#pragma once

#include "Journal/LogManager.h"
#include "os/CString.h"

namespace dblink {

constexpr const wchar_t* kModule = L"DbLink";
constexpr int kCodeExecute = 120;
constexpr int kCodeConnect = 121;
constexpr int kCodeRecordset = 125;
constexpr const wchar_t* kInnerSqlCode = L"02050001";
constexpr const wchar_t* kSolutionConnect = L"请联系数据库管理员,查看数据库连接参数是否正确!";
constexpr const wchar_t* kSolutionSql = L"请确认SQL语句是否可以正确执行!";

// One error record of a connection; an empty reason writes no reason line.
inline void Report(const wchar_t* file, const wchar_t* className, const wchar_t* function, const CString& message,
                   const CString& reason, const wchar_t* solution, int code)
{
    // An empty reason is passed as null, which is what drops its line; the time is taken at the
    // moment of reporting.
    RecordErrorLogInfo(message, reason.IsEmpty() ? nullptr : reason.c_str(), solution, kModule, file, className,
                       function, 0, code, CurrentLogTime());
}

}  // namespace dblink
