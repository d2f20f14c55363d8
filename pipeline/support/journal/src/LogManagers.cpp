/*
 * Builds error and run records and sends them to the console and a file. A caller sets the path
 * and switches, fills the fields, then calls WriteLog, which settles the time, asks the derived
 * class for labelled lines and passes them to the file operator. The file is opened and closed
 * around a single record, so its lock is held no longer than that. Fields outlive WriteLog, so
 * without a Reset old values would turn up in the next record.
 */
#include "LogManagers.h"

#include <cstdio>
#include <ctime>

#include "LogFileOperate.h"
#include "os/Files.h"
#include "os/LogFolder.h"
#include "os/TextCodec.h"
#include "os/Time.h"

namespace {

// Default files live in the programs' log folder (os::GetLogFolder).
const wchar_t* const kErrorLogName = L"Error.log";
const wchar_t* const kRunLogName = L"Run.log";
const wchar_t* const kBadType = L"日志系统使用对象设置错误!";
const wchar_t* const kTimeFormat = L"%Y-%m-%d %H:%M:%S";
const wchar_t* const kRecordEnd = L"\r\n";

// Gives the mark for "time not set", 2000-01-01 00:00:00 local: tm_year counts from 1900, so 100
// is 2000, and tm_mon from 0. With tm_isdst at -1, mktime works out daylight saving itself.
TKVX_SERV_LOG::LogTime LocalMillenniumStart()
{
    std::tm t{};
    t.tm_year = 100;
    t.tm_mon = 0;
    t.tm_mday = 1;
    t.tm_isdst = -1;
    return static_cast<TKVX_SERV_LOG::LogTime>(std::mktime(&t));
}

CString DefaultPath(const wchar_t* name) { return os::GetLogFolder() + name; }

// Joins the record into one string so that it reaches stdout in a single call, as UTF-8 and closed
// by an empty line.
void Echo(const std::vector<std::pair<const wchar_t*, CString>>& lines)
{
    std::string out;
    for (const auto& [label, value] : lines) out += os::text::ToUtf8(CString(label) + L" : " + value) + "\n";
    out += "\n";
    std::fputs(out.c_str(), stdout);
    std::fflush(stdout);
}

}  // namespace

CLogManagerBase::CLogManagerBase(const CString& defaultPath)
    : m_path(defaultPath), m_defaultPath(defaultPath), m_unsetMark(LocalMillenniumStart()), m_time(m_unsetMark),
      m_operator(new CLogFileOperate)
{}

void CLogManagerBase::SetLogFilePath(const wchar_t* path)
{
    // Virtual, so an error log drops its code, reason and solution too. A null path still clears
    // the fields but keeps the path in use.
    Reset();
    if (path) m_path = path;
}

void CLogManagerBase::Reset()
{
    m_file.Empty();
    m_line = 0;
    m_module.Empty();
    m_class.Empty();
    m_function.Empty();
    m_message.Empty();
    m_time = m_unsetMark;
}

CString CLogManagerBase::TimeText() const { return os::FormatLocalTime(kTimeFormat, static_cast<std::time_t>(m_time)); }

void CLogManagerBase::Add(Lines& lines, const wchar_t* label, const CString& value) const
{
    if (!value.IsEmpty()) lines.emplace_back(label, value);
}

void CLogManagerBase::AddNumber(Lines& lines, const wchar_t* label, int value) const
{
    if (value != 0) lines.emplace_back(label, CString::Formatted(L"%d", value));
}

bool CLogManagerBase::OpenFile()
{
    // The default log folder is made on first use; a folder the caller named must exist.
    if (m_path == m_defaultPath) os::CreateDirectory(os::FolderOf(m_path));
    m_operator->SetFilePath(m_path);
    if (m_operator->Open()) return true;
    m_errInfo = m_operator->GetErrInfo();
    return false;
}

bool CLogManagerBase::WriteLog()
{
    // Settled before either output, so console and file show the same time. A caller passing the
    // mark's own second also gets the current time.
    if (m_time == m_unsetMark) SetOccurTime(CurrentLogTime());
    if (m_showOnConsole) {
        Lines echo = ConsoleLines();
        if (!echo.empty()) Echo(echo);
    }
    // Writing switched off is a success, not an error.
    if (!m_writeToFile) return true;
    m_operator->SetFilePath(m_path);
    Lines lines;
    // The lines are built before the file is opened, so a wrong log type fails without creating a
    // file.
    if (!FileLines(lines)) return false;
    if (!OpenFile()) return false;
    bool ok = true;
    for (const auto& [label, value] : lines) {
        if (!m_operator->WriteItem(label, value)) {
            ok = false;
            break;
        }
    }
    // kRecordEnd is CR LF and WriteLine adds an LF, stored as CR LF in text mode: two empty lines
    // end the record.
    if (ok) ok = m_operator->WriteLine(kRecordEnd);
    if (!ok) m_errInfo = m_operator->GetErrInfo();
    m_operator->Close();
    return ok;
}

CErrorLogManager::CErrorLogManager() : CLogManagerBase(DefaultPath(kErrorLogName)) {}

void CErrorLogManager::SetLogType(int type)
{
    // The type has to be chosen before the fields are filled, as this clears them.
    Reset();
    m_type = type;
}

void CErrorLogManager::Reset()
{
    CLogManagerBase::Reset();
    m_code = 0;
    m_reason.Empty();
    m_solution.Empty();
}

CErrorLogManager::Lines CErrorLogManager::Full() const
{
    Lines l;
    l.emplace_back(L"Error Occur Time", TimeText());
    Add(l, L"Error Occur Module", m_module);
    Add(l, L"Error Occur File", m_file);
    Add(l, L"Error Occur Class", m_class);
    Add(l, L"Error Occur Function", m_function);
    AddNumber(l, L"Error Occur Line", m_line);
    AddNumber(l, L"Error Occur Code", m_code);
    Add(l, L"Error Message", m_message);
    Add(l, L"Error Occur Reason", m_reason);
    Add(l, L"Error Solution", m_solution);
    return l;
}

CErrorLogManager::Lines CErrorLogManager::Brief() const
{
    Lines l;
    l.emplace_back(L"Error Occur Time", TimeText());
    Add(l, L"Error Message", m_message);
    Add(l, L"Error Occur Reason", m_reason);
    Add(l, L"Error Solution", m_solution);
    return l;
}

bool CErrorLogManager::FileLines(Lines& lines)
{
    if (m_type == kErrorLogFull) lines = Full();
    else if (m_type == kErrorLogBrief) lines = Brief();
    else {
        m_errInfo = kBadType;
        return false;
    }
    return true;
}

CErrorLogManager::Lines CErrorLogManager::ConsoleLines()
{
    // For the error log the detail switch shortens the console copy alone; the file record follows
    // m_type.
    if (m_type == kErrorLogFull) return m_detailed ? Full() : Brief();
    if (m_type == kErrorLogBrief) return Brief();
    return Lines();
}

CRunLogManager::CRunLogManager() : CLogManagerBase(DefaultPath(kRunLogName)) {}

CRunLogManager::Lines CRunLogManager::ConsoleLines()
{
    Lines l;
    l.emplace_back(L"Behavior Occur Time", TimeText());
    if (m_detailed) {
        Add(l, L"Behavior Occur Module", m_module);
        Add(l, L"Behavior Occur File", m_file);
        Add(l, L"Behavior Occur Class", m_class);
        Add(l, L"Behavior Occur Function", m_function);
        AddNumber(l, L"Behavior Occur Line", m_line);
    }
    Add(l, L"Behavior Message", m_message);
    return l;
}

bool CRunLogManager::FileLines(Lines& lines)
{
    // The run log has one layout for both outputs, so the detail switch shortens its file record
    // as well.
    lines = ConsoleLines();
    return true;
}

// Prints and writes one line whatever the console and file switches say, and leaves the record
// fields untouched. With the time, "done" becomes "done", a tab and, say, 09:41:07.
bool CRunLogManager::WriteSimpleLog(const CString& text, bool withTime)
{
    CString line = text;
    if (withTime) line += L"\t" + os::FormatLocalTime(L"%H:%M:%S");
    std::string out = os::text::ToUtf8(line) + "\n";
    std::fputs(out.c_str(), stdout);
    std::fflush(stdout);
    if (!OpenFile()) return false;
    bool ok = m_operator->WriteLine(line);
    if (!ok) m_errInfo = m_operator->GetErrInfo();
    m_operator->Close();
    return ok;
}
