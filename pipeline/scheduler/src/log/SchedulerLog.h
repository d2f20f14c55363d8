#pragma once

#include "os/CString.h"

namespace QX_LOG {
class IQXLogFile;
}

// The scheduler's logs in its log folder: the run log "SchedulerSrv.log" and the worker records'
// communication log "SchedulerComm.log" go through Journal and hold one loading of the library
// (the holder deletes them when it is made); the start and exit trace "SchedulerTest.log" is
// appended directly and grows across runs.
namespace conductor {

inline constexpr const wchar_t* kSrvLogName = L"SchedulerSrv.log";
inline constexpr const wchar_t* kCommLogName = L"SchedulerComm.log";
inline constexpr const wchar_t* kTestLogName = L"SchedulerTest.log";

class CSchedulerLog {
public:
    CSchedulerLog();

    // A line of the run log, of the communication log; dropped when the file has no log object
    // (its folder could not be made). An empty text writes nothing.
    void WriteSrv(const CString& text) const;
    void WriteComm(const CString& text) const;

    QX_LOG::IQXLogFile* SrvLog() const { return m_srvLog; }
    QX_LOG::IQXLogFile* CommLog() const { return m_commLog; }

private:
    QX_LOG::IQXLogFile* m_srvLog = nullptr;
    QX_LOG::IQXLogFile* m_commLog = nullptr;
};

// The process-wide holder, made on first use.
CSchedulerLog& GetSchedulerLog();
// Drops it (the scheduler front does at its end) and writes the lines its logs have queued, so they are
// on disk when the scheduler ends and a pass of the log writer made after it leaves the log folder
// alone (whoever removes the folder then removes it whole); the next use makes a new one.
void ReleaseSchedulerLog();

// A formatted line of the run log.
template <class... Args>
void WriteSrvF(const wchar_t* format, const Args&... args)
{
    CString text;
    text.Format(format, args...);
    GetSchedulerLog().WriteSrv(text);
}

// Appends "[%Y-%m-%d %H:%M:%S]" + text + CR LF, in the local code page, to "SchedulerTest.log"; a
// file that cannot be opened loses the line.
void WriteTestLog(const CString& text);
// Makes "SchedulerTest.log" (empty) where it is not there yet, so that the exit's lines only append: a new
// file costs the kernel up to a millisecond and more here, which the exit would otherwise spend.
void PrepareTestLog();

}  // namespace conductor
