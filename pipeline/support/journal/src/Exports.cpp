#include <chrono>
#include <optional>

#include "JournalState.h"

namespace journal {

namespace {
// Made at load time, as the library's attach step makes its managers.
JournalState g_state;
}  // namespace

JournalState& State() { return g_state; }

}  // namespace journal

using journal::State;

namespace {

// The path, the record type (the error log's only) and the switches, in the order the exports set them.
void InitSwitches(CLogManagerBase& m, const wchar_t* path, std::optional<int> logType, bool writeToFile,
                  bool showOnConsole, bool detailed)
{
    m.MarkInitialized();
    m.SetLogFilePath(path);
    if (logType) m.SetLogType(*logType);
    m.SetWriteToFile(writeToFile);
    m.SetShowOnConsole(showOnConsole);
    m.SetDetailed(detailed);
}

// Where and when a record happened, as both managers keep it.
void SetOccurrence(CLogManagerBase& m, TKVX_SERV_LOG::LogTime time, const wchar_t* module, const wchar_t* file,
                   const wchar_t* className, const wchar_t* function, int line)
{
    m.SetOccurTime(time);
    m.SetOccurModule(module);
    m.SetOccurFile(file);
    m.SetOccurClass(className);
    m.SetOccurFunction(function);
    m.SetOccurLine(line);
}

}  // namespace

TKVX_SERV_LOG::LogTime CurrentLogTime()
{
    return static_cast<TKVX_SERV_LOG::LogTime>(std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()));
}

void InitErrorLogManager(const wchar_t* path, int logType, bool writeToFile, bool showOnConsole, bool detailed)
{
    auto& m = State().errorLog;
    std::lock_guard<std::mutex> guard(m.RecordMutex());
    InitSwitches(m, path, logType, writeToFile, showOnConsole, detailed);
}

void InitRunLogManager(const wchar_t* path, bool writeToFile, bool showOnConsole, bool detailed)
{
    auto& m = State().runLog;
    std::lock_guard<std::mutex> guard(m.RecordMutex());
    InitSwitches(m, path, std::nullopt, writeToFile, showOnConsole, detailed);
}

TKVX_SERV_LOG::ILogManager* GetErrorLogManager() { return &State().errorLog; }
TKVX_SERV_LOG::ILogManager* GetRunLogManager() { return &State().runLog; }

bool RecordErrorLogInfo(const wchar_t* message, const wchar_t* reason, const wchar_t* solution, const wchar_t* module,
                        const wchar_t* file, const wchar_t* className, const wchar_t* function, int line, int code,
                        TKVX_SERV_LOG::LogTime time)
{
    auto& m = State().errorLog;
    std::lock_guard<std::mutex> guard(m.RecordMutex());
    m.Reset();
    SetOccurrence(m, time, module, file, className, function, line);
    m.SetErrorCode(code);
    m.SetMessage(message);
    m.SetReason(reason);
    m.SetSolution(solution);
    return m.WriteLog();
}

bool RecordRunLogInfo(const wchar_t* message, bool writeToFile, const wchar_t* module, const wchar_t* file,
                      const wchar_t* className, const wchar_t* function, int line, TKVX_SERV_LOG::LogTime time)
{
    auto& m = State().runLog;
    std::lock_guard<std::mutex> guard(m.RecordMutex());
    m.Reset();
    m.SetWriteToFile(writeToFile);
    SetOccurrence(m, time, module, file, className, function, line);
    m.SetMessage(message);
    return m.WriteLog();
}

bool RunSimpleLogInfo(const CString& text, bool withTime)
{
    auto& m = State().runLog;
    std::lock_guard<std::mutex> guard(m.RecordMutex());
    return m.WriteSimpleLog(text, withTime);
}

CString GetErrorLogManagerErrInfo() { return State().errorLog.GetErrInfo(); }
CString GetRunLogManagerErrInfo() { return State().runLog.GetErrInfo(); }

void PushErrorCode(CString code)
{
    std::lock_guard<std::mutex> guard(State().codesMutex);
    State().innerCodes.push_back(code);
}

bool GetInnerErrorCode(CString& code)
{
    std::lock_guard<std::mutex> guard(State().codesMutex);
    if (State().innerCodes.empty()) return false;
    code = State().innerCodes.front();
    return true;
}
