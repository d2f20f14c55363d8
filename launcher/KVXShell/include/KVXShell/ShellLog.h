#pragma once

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "os/CString.h"

namespace SHELL_LOG {

class IShellLogFile {
public:
    virtual ~IShellLogFile() = default;
    // Queues one line (the time and the calling thread in front); an empty text is ignored.
    virtual void Write(const CString& text) = 0;
};

class IShellLogMng {
public:
    virtual ~IShellLogMng() = default;
    // The one file object of the path; its folder is made when missing. None when it cannot be, or
    // when the path names no folder.
    virtual IShellLogFile* GetLogFile(const CString& path) = 0;
};

// The launcher's log files: callers queue lines from any thread, a writer thread appends them to
// their files (GBK, CR LF) every two seconds, so no caller waits for the disk. What is still queued
// when the object goes is written then.
class CShellLog : public IShellLogMng {
public:
    CShellLog();
    ~CShellLog() override;
    CShellLog(const CShellLog&) = delete;
    CShellLog& operator=(const CShellLog&) = delete;

    IShellLogFile* GetLogFile(const CString& path) override;
    // Writes what is queued now (the writer thread's pass).
    void Flush();

private:
    class File;
    void Writer();
    std::mutex m_lock;
    std::map<CString, std::unique_ptr<File>> m_files;
    std::mutex m_stopLock;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_writer;
};

// The process's log, made on first use and flushed when the process ends normally.
IShellLogMng* GetShellLog();

// One line as it goes to the file: "%04d-%02d-%02d %02d:%02d:%02d:%03d TID:0x%x %s" + CR LF, every line
// feed of the text also written as CR LF.
CString FormatLine(int year, int month, int day, int hour, int minute, int second, int millisecond, unsigned threadId,
                   const CString& text);

}  // namespace SHELL_LOG
