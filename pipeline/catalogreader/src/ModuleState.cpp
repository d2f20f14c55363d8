#include "ModuleState.h"

#include <algorithm>

#include "LogKeeper/LogManager.h"
#include "os/Files.h"
#include "os/Module.h"

namespace CatalogReader {

namespace {

struct TraceBinding {
    bool attempted = false;
    os::ModuleHandle module = nullptr;
    LogKeeper::ILogManager* manager = nullptr;
};

TraceBinding& Binding()
{
    static TraceBinding binding;
    return binding;
}

const wchar_t* const kModuleName = L"CatalogReader.dll";

}  // namespace

CString& ModuleFolder()
{
    static CString folder;
    return folder;
}

CString& LogFilePath()
{
    static CString path;
    return path;
}

void TraceLog(const CString& message, const CString& operation, const CString& source)
{
    TraceBinding& b = Binding();
    if (!b.attempted) {
        b.attempted = true;
        b.module = os::LoadModule(ModuleFolder() + L"LogKeeper.dll");
        if (!b.module) return;
        using Get = LogKeeper::ILogManager* (*)(const CString&);
        const auto get = reinterpret_cast<Get>(os::FindSymbol(b.module, "GetLogManager"));
        if (!get) return;
        if (LogFilePath().IsEmpty()) LogFilePath() = ModuleFolder() + L"LogMsg.lm";
        b.manager = get(LogFilePath());
    }
    if (!b.module || !b.manager) return;
    b.manager->SetLogFile(LogFilePath());
    b.manager->WriteLog(message, operation, source, kModuleName);
}

void ResetModuleState()
{
    TraceBinding& b = Binding();
    if (b.manager && b.module && b.attempted) {
        using Free = void (*)(LogKeeper::ILogManager*);
        if (const auto free = reinterpret_cast<Free>(os::FindSymbol(b.module, "FreeLogManager"))) free(b.manager);
    }
    if (b.module) os::FreeModule(b.module);
    b = TraceBinding();
    ModuleFolder().Empty();
    LogFilePath().Empty();
}

bool FileExists(const CString& path)
{
    if (path.IsEmpty()) return false;
    const std::vector<os::FindEntry> found = os::FindFiles(path);
    return std::any_of(found.begin(), found.end(), [](const os::FindEntry& e) { return !e.isDirectory; });
}

void SplitText(const CString& text, const CString& separator, std::vector<CString>& out)
{
    out.clear();
    if (text.IsEmpty()) return;
    if (separator.IsEmpty()) {
        out.push_back(text);
        return;
    }
    int start = 0;
    for (int at; (at = text.Find(separator, start)) >= 0; start = at + separator.GetLength())
        out.push_back(text.Mid(start, at - start));
    if (start < text.GetLength()) out.push_back(text.Mid(start));
}

void ListSubfolders(const CString& folder, std::vector<CString>& out, const std::vector<CString>& excluded)
{
    if (folder.IsEmpty()) return;
    const CString base = EndsWithSeparator(folder) ? folder : folder + L"/";
    for (const os::FindEntry& e : os::FindFiles(base + L"*.*"))
        if (e.isDirectory && e.name != L"." && e.name != L".." && !Contains(excluded, e.name)) out.push_back(e.name);
}

bool Contains(const std::vector<CString>& list, const CString& text)
{
    return std::find(list.begin(), list.end(), text) != list.end();
}

bool EndsWithSeparator(const CString& text) { return !text.IsEmpty() && (text.back() == L'/' || text.back() == L'\\'); }

CString OrEmpty(const wchar_t* text) { return text ? CString(text) : CString(); }

void TraceExport(const CString& message, const wchar_t* operation) { TraceLog(message, operation, L"CatalogReader"); }

}  // namespace CatalogReader
