#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "LogCore/CSLock.h"
#include "os/CString.h"

namespace TaskMonitor {

// One progress line; the names are the history file's attributes.
struct StProcDetail {
    CString pdtime;     // "%Y-%m-%d %H:%M:%S", local
    CString pdcontent;  // as the scheduler reported it
};

// The progress lines of the projects being processed, by (ppid, md5): ppid ascending (signed), then
// md5 in ordinal order, so md5s that differ in case are separate projects.
class CProcLogStore {
public:
    // The one store of the process, made by the first caller even when two threads race.
    static CProcLogStore& Get();
    // Drops the store (Quit); the next Get makes an empty one.
    static void Destroy();

    void Add(int ppid, const CString& md5, const CString& text);
    // The last line's text; empty for a project without lines.
    CString Latest(int ppid, const CString& md5) const;
    // Replaces `lines` by the project's lines; false, `lines` untouched, for a project without lines.
    bool Copy(int ppid, const CString& md5, std::vector<StProcDetail>& lines) const;
    void Erase(int ppid, const CString& md5);

private:
    using Key = std::pair<int, std::wstring>;
    mutable logcore::CSLock m_lock;
    std::map<Key, std::vector<StProcDetail>> m_logs;
};

}  // namespace TaskMonitor
