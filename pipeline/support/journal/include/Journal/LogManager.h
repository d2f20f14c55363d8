#pragma once

#include <cstdint>

#include "os/CString.h"
#include "os/Export.h"

// Journal's labelled logs: the error log (where a failure happened, a code, a message, the reason
// and a solution) and the run log (where something happened and a message). Each manager holds one
// record: the caller fills its fields and writes it. Records are echoed to the console and appended
// to a GBK text file with CR LF line ends, each as switched on.
namespace TKVX_SERV_LOG {

// Seconds since 1970-01-01 UTC.
using LogTime = int64_t;

class KVX_API ILogOperate {
public:
    virtual ~ILogOperate() = default;
    virtual void SetFilePath(const wchar_t* path) = 0;
    virtual bool Open() = 0;
    virtual void Close() = 0;
    virtual bool WriteLine(const wchar_t* text) = 0;
    virtual bool WriteItem(const wchar_t* label, const wchar_t* value) = 0;
    virtual CString GetErrInfo() = 0;
};

class KVX_API ILogManager {
public:
    virtual ~ILogManager() = default;
    virtual bool IsInitialized() = 0;
    virtual void SetLogType(int type) = 0;
    virtual void SetWriteToFile(bool on) = 0;
    virtual void SetShowOnConsole(bool on) = 0;
    virtual void SetLogFilePath(const wchar_t* path) = 0;
    virtual void SetDetailed(bool on) = 0;
    virtual void SetOccurFile(const wchar_t* file) = 0;
    virtual void SetOccurLine(int line) = 0;
    virtual void SetOccurTime(LogTime time) = 0;
    virtual void SetOccurModule(const wchar_t* module) = 0;
    virtual void SetOccurClass(const wchar_t* className) = 0;
    virtual void SetOccurFunction(const wchar_t* function) = 0;
    virtual void SetErrorCode(int code) = 0;
    virtual void SetMessage(const wchar_t* message) = 0;
    virtual void SetReason(const wchar_t* reason) = 0;
    virtual void SetSolution(const wchar_t* solution) = 0;
    virtual void Reset() = 0;
    virtual bool WriteLog() = 0;
    virtual CString GetErrInfo() = 0;
};

}  // namespace TKVX_SERV_LOG

// Record types of the error log.
constexpr int kErrorLogFull = 1;
constexpr int kErrorLogBrief = 2;

KVX_EXTERN_C void InitErrorLogManager(const wchar_t* path, int logType, bool writeToFile, bool showOnConsole,
                                      bool detailed);
KVX_EXTERN_C void InitRunLogManager(const wchar_t* path, bool writeToFile, bool showOnConsole, bool detailed);
KVX_EXTERN_C TKVX_SERV_LOG::ILogManager* GetErrorLogManager();
KVX_EXTERN_C TKVX_SERV_LOG::ILogManager* GetRunLogManager();
// One whole record each; safe to call from several threads (records are not mixed).
KVX_API bool RecordErrorLogInfo(const wchar_t* message, const wchar_t* reason, const wchar_t* solution,
                                const wchar_t* module, const wchar_t* file, const wchar_t* className,
                                const wchar_t* function, int line, int code, TKVX_SERV_LOG::LogTime time);
KVX_API bool RecordRunLogInfo(const wchar_t* message, bool writeToFile, const wchar_t* module, const wchar_t* file,
                              const wchar_t* className, const wchar_t* function, int line, TKVX_SERV_LOG::LogTime time);
KVX_API bool RunSimpleLogInfo(const CString& text, bool withTime);
KVX_API CString GetErrorLogManagerErrInfo();
KVX_API CString GetRunLogManagerErrInfo();
KVX_API void PushErrorCode(CString code);
KVX_API bool GetInnerErrorCode(CString& code);
// The current time as the records take it.
KVX_API TKVX_SERV_LOG::LogTime CurrentLogTime();
