#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "LogCore/CSLock.h"
#include "ProcLogStore.h"
#include "XmlKit/IXMLTree.h"
#include "os/CString.h"
#include "os/OleDateTime.h"

namespace TaskMonitor {

constexpr const wchar_t* kResultDone = L"处理完成";
constexpr const wchar_t* kResultFailed = L"处理失败";
constexpr const wchar_t* kResultInterrupted = L"中断";

constexpr const wchar_t* kHistoryFileName = L"DataProcessRec.xml";
// What a new history file holds, byte for byte.
constexpr const char* kNewHistoryFile = "<?xml version=\"1.0\" encoding=\"gb2312\"?><dataprocess version=\"1\"/>";

// One finished run; the field names are the file's attribute names.
struct StProcessRec {
    CString rectime;
    CString projname;
    CString projtype;
    CString dept;
    CString runtime;
    CString result;
    int proxyid = 0;
    CString projmd5;
    CString errcode;
    std::vector<StProcDetail> procdetail;
};

// "%Y-%m-%d %A %H:%M:%S" with the weekday in Chinese from a table of our own (never the process
// locale, which other threads share).
CString RecTimeText(const COleDateTime& when);

// The history of finished runs, oldest first, mirrored in DataProcessRec.xml (gb2312).
class CProcessHistory {
public:
    explicit CProcessHistory(CString path);
    // Heard after each Append, under the history lock: posts only.
    void SetListener(std::function<void()> listener);

    // Fills the list from the file, making the file first when it is missing.
    void Load();
    // Appends and saves.
    void Append(const StProcessRec& record);
    // Removes every record of the project (md5 exact); the caller saves.
    void RemoveRecords(int proxyid, const CString& projmd5);
    // Rewrites the file with the list. A file missing or unreadable by now is written afresh (an
    // unreadable one kept beside it as ".bak"), so no outcome is lost silently.
    bool Save();
    std::vector<StProcessRec> Records() const;
    const CString& GetPath() const { return m_path; }

private:
    // The file's size and time as the last save left them.
    struct Stamp {
        std::uintmax_t size = 0;
        std::int64_t time = 0;
        bool operator==(const Stamp& o) const { return size == o.size && time == o.time; }
    };
    std::optional<Stamp> FileStamp() const;

    mutable logcore::CSLock m_lock;
    CString m_path;
    // The document the last save wrote, reused while the file is as it left it (instead of reading
    // it back before every save).
    std::unique_ptr<XmlKit::IXMLTree> m_saved;
    Stamp m_savedStamp;
    // How many records, from the first, the kept document holds as a save wrote them (and the list
    // still holds them so); none for a document read from the file or after a removal.
    std::optional<size_t> m_savedRecords;
    std::vector<StProcessRec> m_records;
    std::function<void()> m_listener;
};

}  // namespace TaskMonitor
