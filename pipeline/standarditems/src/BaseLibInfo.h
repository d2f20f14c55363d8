#pragma once

#include <mutex>
#include <unordered_map>
#include <vector>

#include "ItemVault/CommonVisitor.h"
#include "StandardItems/StdLibInfo.h"
#include "os/Module.h"

namespace StandardItems {

// One line of "<program folder>/log/StandardItems.log" (the file is made on the first line).
void WriteLog(const CString& text);

// What every manager holds: the ItemVault visitor while a library is open, the chapter table, the
// hold on ItemVault (from the first connection to the destruction) and, for the series question, the
// loaded CatalogReader.
class CBaseLibInfo {
public:
    virtual ~CBaseLibInfo();

protected:
    CBaseLibInfo() = default;
    CBaseLibInfo(const CBaseLibInfo&) = delete;
    CBaseLibInfo& operator=(const CBaseLibInfo&) = delete;

    bool Connect(const CString& libraryPath);
    void Disconnect();
    // Logs `what` ("获取清单数据失败!" ...) with "\r\n" and ItemVault's error text, disconnects, false.
    bool FailRead(const CString& what);
    // Indexes the chapter table as it now stands for FillChapter; its users call it after each read.
    void IndexChapters();
    // Code and path of a chapter (the path is put in front of what `chapterPath` holds); nothing is
    // filled when the id is not in the table.
    void FillChapter(int32_t chapterId, CString& chapterCode, CString& chapterPath) const;
    // Name of the top chapter above a chapter; false when the id is not in the table.
    bool TopChapterName(int32_t chapterId, CString& name) const;

    ItemVault::ICommonVisitor* m_visitor = nullptr;
    ItemVault::ChapterTable m_chapters;
    // Each chapter of the table with the names of its upward walk, top down, a "φ" after each: made
    // once per read of the table, where every look-up walked and joined them again.
    struct IndexedChapter {
        const ItemVault::ChapterRecord* record;
        CString pathPrefix;
    };
    std::unordered_map<int32_t, IndexedChapter> m_chapterIndex;
    os::ModuleHandle m_itemVault = nullptr;
    os::ModuleHandle m_catalogReader = nullptr;
};

// Every InitLibrary of every manager runs under this one lock.
std::mutex& InitLock();

}  // namespace StandardItems
