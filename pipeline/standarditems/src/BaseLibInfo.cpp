/*
 * Opens a library through a visitor from the ItemVault module, loaded at run time, and turns the
 * chapter table into paths and top chapter names. A manager calls Connect, reads its tables
 * through m_visitor and ends with Disconnect or, on a failed read, FailRead. FillChapter answers
 * from the index alone, so IndexChapters must run after the table is read; TopChapterName walks
 * the table itself. The hold on the module outlasts Disconnect and ends with the manager.
 */
#include "BaseLibInfo.h"

#include <algorithm>
#include <set>

#include "Journal/QXLog.h"
#include "os/Files.h"

namespace StandardItems {

namespace {

const wchar_t* const kPhi = L"φ";

std::mutex g_initLock;

// The chapters an upward walk has met: chains are short, so the first ones are kept in place and only
// a long chain allocates.
class VisitedChapters {
public:
    // False when `id` was met before.
    bool Insert(int32_t id)
    {
        // The search stops at m_count, so the zeros in unused slots are not taken for a visited id
        // 0.
        if (std::find(m_first, m_first + m_count, id) != m_first + m_count || m_more.count(id)) return false;
        if (m_count < kInPlace) m_first[m_count++] = id;
        else m_more.insert(id);
        return true;
    }

private:
    static constexpr int kInPlace = 16;
    int32_t m_first[kInPlace] = {};
    int m_count = 0;
    std::set<int32_t> m_more;
};

}  // namespace

std::mutex& InitLock() { return g_initLock; }

void WriteLog(const CString& text)
{
    // Kept for the life of the process: Journal owns the file object.
    static QX_LOG::IQXLogFile* const s_log = QX_LOG::GetProgramLogFile(L"StandardItems.log");
    // Without a log file the line is dropped and the caller goes on.
    if (s_log) s_log->Write(text);
}

CBaseLibInfo::~CBaseLibInfo()
{
    for (auto& [id, chapter] : m_chapters) delete chapter;
    m_chapters.clear();
    // Released last: a derived manager's members, its item records among them, are destroyed
    // before this destructor runs, and the chapters just above.
    if (m_itemVault) os::FreeModule(m_itemVault);
}

bool CBaseLibInfo::Connect(const CString& libraryPath)
{
    const wchar_t* const name = L"ItemVault.dll";
    // Loaded before the old hold is given up, so a failed load leaves the earlier one as it was.
    os::ModuleHandle module = os::LoadModule(os::GetProgramFolder() + name);
    if (!module) {
        WriteLog(CString::Formatted(L"加载%s失败", name));
        return false;
    }
    // A new connection replaces the hold on the library.
    if (m_itemVault) os::FreeModule(m_itemVault);
    m_itemVault = module;
    using Get = ItemVault::ICommonVisitor* (*)();
    const auto get = reinterpret_cast<Get>(os::FindSymbol(module, "GetCommonVisitor"));
    if (!get) {
        WriteLog(L"函数GetCommonVisitor不可用或未导出!");
        return false;
    }
    m_visitor = get();
    if (!m_visitor) {
        WriteLog(L"获取ICommonVisitor接口指针失败!");
        return false;
    }
    if (m_visitor->OpenLibrary(libraryPath, -1)) return true;
    // The error text comes from the visitor, so it is logged before the visitor is given back.
    // PrepareClose and CloseLibrary are left out, as nothing was opened.
    WriteLog(m_visitor->GetLastErrorText());
    using Free = void (*)(ItemVault::ICommonVisitor*);
    if (const auto free = reinterpret_cast<Free>(os::FindSymbol(module, "FreeCommonVisitor"))) {
        free(m_visitor);
        m_visitor = nullptr;
    }
    return false;
}

void CBaseLibInfo::Disconnect()
{
    // Makes a second call harmless.
    if (!m_visitor) return;
    m_visitor->PrepareClose(7);
    // A failed close is logged and the visitor is still given back.
    if (!m_visitor->CloseLibrary()) WriteLog(m_visitor->GetLastErrorText());
    using Free = void (*)(ItemVault::ICommonVisitor*);
    if (const auto free = reinterpret_cast<Free>(os::FindSymbol(m_itemVault, "FreeCommonVisitor"))) free(m_visitor);
    else WriteLog(L"函数FreeCommonVisitor不可用或未导出!");
    m_visitor = nullptr;
}

bool CBaseLibInfo::FailRead(const CString& what)
{
    // Needs a live visitor and must come before Disconnect, which clears m_visitor.
    WriteLog(what + L"\r\n" + m_visitor->GetLastErrorText());
    Disconnect();
    return false;
}

void CBaseLibInfo::IndexChapters()
{
    m_chapterIndex.clear();
    m_chapterIndex.reserve(m_chapters.size());
    for (const auto& [id, record] : m_chapters) {
        CString prefix;
        // A cycle of parent ids in a library file would never end the walk: a chapter already
        // visited ends it like a top chapter.
        VisitedChapters visited;
        for (auto it = m_chapters.find(id); it != m_chapters.end() && visited.Insert(it->first);) {
            const ItemVault::ChapterRecord& chapter = *it->second;
            // Separator first, then the name before it: for B under A the prefix grows from "Bφ"
            // to "AφBφ".
            prefix.insert(0, kPhi);
            prefix.insert(0, chapter.Name);
            // A top chapter has parent 0 or names itself as parent; a parent id that is not in the
            // table ends the walk as well.
            if (chapter.ParentId == chapter.Id || chapter.ParentId == 0) break;
            it = m_chapters.find(chapter.ParentId);
        }
        // The record is borrowed from m_chapters, so the index has to be rebuilt when that table's
        // records change.
        m_chapterIndex.emplace(id, IndexedChapter{record, std::move(prefix)});
    }
}

void CBaseLibInfo::FillChapter(int32_t chapterId, CString& chapterCode, CString& chapterPath) const
{
    const auto it = m_chapterIndex.find(chapterId);
    if (it == m_chapterIndex.end()) return;
    chapterCode = it->second.record->Code;
    // With an empty chapterPath, "AφBφ" goes in and the loop below leaves "AφB".
    chapterPath.insert(0, it->second.pathPrefix);
    while (chapterPath.GetLength() > 0 && chapterPath.back() == kPhi[0]) chapterPath.pop_back();
}

bool CBaseLibInfo::TopChapterName(int32_t chapterId, CString& name) const
{
    auto it = m_chapters.find(chapterId);
    if (it == m_chapters.end()) return false;
    VisitedChapters visited;
    visited.Insert(it->first);
    for (;;) {
        const ItemVault::ChapterRecord& chapter = *it->second;
        if (chapter.ParentId == chapter.Id || chapter.ParentId == 0) break;
        const auto parent = m_chapters.find(chapter.ParentId);
        // The last chapter reached counts as the top when its parent is absent or already met:
        // with 5 and 6 as each other's parent, a walk from 5 ends at 6.
        if (parent == m_chapters.end() || !visited.Insert(parent->first)) break;
        it = parent;
    }
    name = it->second->Name;
    return true;
}

}  // namespace StandardItems
