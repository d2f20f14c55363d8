/*
 * Declares the shared base of the error and run logs and the two logs themselves. The base keeps
 * the switches, the path and the common fields, and its WriteLog drives the whole output; a
 * derived class supplies the lines through FileLines and ConsoleLines. Setters just store values,
 * so a record is built up over several calls and goes out with WriteLog. That makes the object's
 * fields shared state between threads, to be guarded for the length of a record.
 */
#pragma once

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "Journal/LogManager.h"

// What the error and the run log share: the switches, the path, the record's common fields and
// the writing of a record through the file operator.
class CLogManagerBase : public TKVX_SERV_LOG::ILogManager {
public:
    explicit CLogManagerBase(const CString& defaultPath);

    bool IsInitialized() override { return m_initialized; }
    void SetWriteToFile(bool on) override { m_writeToFile = on; }
    void SetShowOnConsole(bool on) override { m_showOnConsole = on; }
    void SetLogFilePath(const wchar_t* path) override;
    void SetDetailed(bool on) override { m_detailed = on; }
    void SetOccurFile(const wchar_t* v) override { Copy(m_file, v); }
    void SetOccurLine(int line) override { m_line = line; }
    void SetOccurTime(TKVX_SERV_LOG::LogTime time) override { m_time = time; }
    void SetOccurModule(const wchar_t* v) override { Copy(m_module, v); }
    void SetOccurClass(const wchar_t* v) override { Copy(m_class, v); }
    void SetOccurFunction(const wchar_t* v) override { Copy(m_function, v); }
    void SetMessage(const wchar_t* v) override { Copy(m_message, v); }
    void Reset() override;
    bool WriteLog() override;
    CString GetErrInfo() override { return m_errInfo; }

    void MarkInitialized() { m_initialized = true; }
    // Serialises whole records of the exports between threads.
    std::mutex& RecordMutex() { return m_recordMutex; }

protected:
    using Lines = std::vector<std::pair<const wchar_t*, CString>>;
    // The lines of the file record; false with the last error text set when none can be written.
    virtual bool FileLines(Lines& lines) = 0;
    // An empty result means nothing is printed, and is not treated as a failure.
    virtual Lines ConsoleLines() = 0;
    // Labelled lines; empty values left out, the time line always present.
    void Add(Lines& lines, const wchar_t* label, const CString& value) const;
    void AddNumber(Lines& lines, const wchar_t* label, int value) const;
    CString TimeText() const;
    bool OpenFile();

    // Null leaves the field as it was, while an empty string clears it, so callers can pass null
    // for values they do not have.
    static void Copy(CString& field, const wchar_t* v)
    {
        if (v) field = v;
    }

    bool m_initialized = false;
    bool m_writeToFile = true;
    bool m_showOnConsole = false;
    CString m_path;
    // Kept beside m_path to tell whether the caller chose another file: the folder is created just
    // for the default path.
    CString m_defaultPath;
    // Computed once at construction; m_time equal to it means no time was given.
    TKVX_SERV_LOG::LogTime m_unsetMark;
    TKVX_SERV_LOG::LogTime m_time;
    CString m_file;
    int m_line = 0;
    CString m_module;
    CString m_class;
    CString m_function;
    CString m_message;
    bool m_detailed = true;
    std::unique_ptr<TKVX_SERV_LOG::ILogOperate> m_operator;
    CString m_errInfo;
    // Neither the setters nor WriteLog take this lock. A caller sharing the object must hold it
    // from the first setter until WriteLog returns, or two records mix their fields.
    std::mutex m_recordMutex;
};

// Adds code, reason and solution to the record, and a type that selects the full or brief layout.
class CErrorLogManager : public CLogManagerBase {
public:
    CErrorLogManager();
    void SetLogType(int type) override;
    void SetErrorCode(int code) override { m_code = code; }
    void SetReason(const wchar_t* v) override { Copy(m_reason, v); }
    void SetSolution(const wchar_t* v) override { Copy(m_solution, v); }
    void Reset() override;

protected:
    bool FileLines(Lines& lines) override;
    Lines ConsoleLines() override;

private:
    Lines Full() const;
    Lines Brief() const;

    // Reset leaves the type alone, so it holds for later records until SetLogType changes it.
    int m_type = kErrorLogFull;
    int m_code = 0;
    CString m_reason;
    CString m_solution;
};

// Has no type, code, reason or solution; those setters do nothing, so callers can use both logs
// through one interface.
class CRunLogManager : public CLogManagerBase {
public:
    CRunLogManager();
    void SetLogType(int) override {}
    void SetErrorCode(int) override {}
    void SetReason(const wchar_t*) override {}
    void SetSolution(const wchar_t*) override {}
    virtual bool WriteSimpleLog(const CString& text, bool withTime);

protected:
    bool FileLines(Lines& lines) override;
    Lines ConsoleLines() override;
};
