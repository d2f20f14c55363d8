#include "BaseLibInfo.h"

#include <set>

#include "Journal/QXLog.h"
#include "os/Files.h"

namespace StandardItems {

namespace {

const wchar_t* const kPhi = L"φ";

std::mutex g_initLock;

}  // namespace

std::mutex& InitLock() { return g_initLock; }

void WriteLog(const CString& text)
{
    // Kept for the life of the process: Journal owns the file object.
    static QX_LOG::IQXLogFile* const s_log = QX_LOG::GetProgramLogFile(L"StandardItems.log");
    if (s_log) s_log->Write(text);
}

CBaseLibInfo::~CBaseLibInfo()
{
    for (auto& [id, chapter] : m_chapters) delete chapter;
    m_chapters.clear();
    if (m_itemVault) os::FreeModule(m_itemVault);
}

bool CBaseLibInfo::Connect(const CString& libraryPath)
{
    const wchar_t* const name = L"ItemVault.dll";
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
    if (!m_visitor) return;
    m_visitor->PrepareClose(7);
    if (!m_visitor->CloseLibrary()) WriteLog(m_visitor->GetLastErrorText());
    using Free = void (*)(ItemVault::ICommonVisitor*);
    if (const auto free = reinterpret_cast<Free>(os::FindSymbol(m_itemVault, "FreeCommonVisitor"))) free(m_visitor);
    else WriteLog(L"函数FreeCommonVisitor不可用或未导出!");
    m_visitor = nullptr;
}

bool CBaseLibInfo::FailRead(const CString& what)
{
    WriteLog(what + L"\r\n" + m_visitor->GetLastErrorText());
    Disconnect();
    return false;
}

void CBaseLibInfo::FillChapter(int32_t chapterId, CString& chapterCode, CString& chapterPath) const
{
    auto it = m_chapters.find(chapterId);
    if (it == m_chapters.end()) return;
    chapterCode = it->second->Code;
    // A cycle of parent ids in a library file would never end the walk: a chapter already visited
    // ends it like a top chapter.
    std::set<int32_t> visited;
    while (it != m_chapters.end() && visited.insert(it->first).second) {
        const ItemVault::ChapterRecord& chapter = *it->second;
        chapterPath = chapter.Name + kPhi + chapterPath;
        if (chapter.ParentId == chapter.Id || chapter.ParentId == 0) break;
        it = m_chapters.find(chapter.ParentId);
    }
    while (chapterPath.GetLength() > 0 && chapterPath.back() == kPhi[0]) chapterPath.pop_back();
}

bool CBaseLibInfo::TopChapterName(int32_t chapterId, CString& name) const
{
    auto it = m_chapters.find(chapterId);
    if (it == m_chapters.end()) return false;
    std::set<int32_t> visited{it->first};
    for (;;) {
        const ItemVault::ChapterRecord& chapter = *it->second;
        if (chapter.ParentId == chapter.Id || chapter.ParentId == 0) break;
        const auto parent = m_chapters.find(chapter.ParentId);
        if (parent == m_chapters.end() || !visited.insert(parent->first).second) break;
        it = parent;
    }
    name = it->second->Name;
    return true;
}

}  // namespace StandardItems
