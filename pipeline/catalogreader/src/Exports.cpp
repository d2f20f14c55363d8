// The reader's exports: initialisation, the visitor factories and their release, the series and the
// material lists; and the library's attach and detach.
#include "CatalogReader/CatalogReader.h"
#include "LibraryConfigManager.h"
#include "ModuleState.h"

using CatalogReader::LibraryConfigManager;

namespace {

// Every load starts afresh: the manager is made here and everything is let go on unload. The library
// is built without GNU unique symbols, so an unload really unloads it and the next load runs this
// again (StandardItems loads it per question).
__attribute__((constructor)) void Attach() { LibraryConfigManager::Instance(); }

// Runs on unload. The manager goes first, so its release still finds the module state in place;
// the state is reset after it.
__attribute__((destructor)) void Detach()
{
    LibraryConfigManager::ReleaseInstance();
    CatalogReader::ResetModuleState();
}

// One visitor factory: argument check, path, manager.
template <class Visitor, class Path, class Get>
Visitor* Factory(const wchar_t* op, bool argumentsOk, const wchar_t* argumentFailure, Path path,
                 const wchar_t* pathFailure, const wchar_t* pathMessage, Get get)
{
    // `path` and `get` are callables, not values, so that each runs only after the step before it
    // has succeeded: no path is built from refused arguments, and the manager is not asked for a
    // visitor with an empty path. Both early exits log their own message and return null.
    CatalogReader::TraceExport(L"开始执行函数...", op);
    if (!argumentsOk) {
        CatalogReader::TraceExport(argumentFailure, op);
        return nullptr;
    }
    CatalogReader::TraceExport(L"参数验证无误!", op);
    const CString file = path();
    if (file.IsEmpty()) {
        CatalogReader::TraceExport(pathFailure, op);
        return nullptr;
    }
    CatalogReader::TraceExport(pathMessage + file, op);
    // A null from the manager is passed on as it is, and the closing message is logged in either
    // case, so callers have to test the result.
    Visitor* visitor = get(file);
    CatalogReader::TraceExport(L"函数执行完毕!", op);
    return visitor;
}

}  // namespace

void InitializationSupportProduct(const wchar_t* moduleFolder, int productKind)
{
    LibraryConfigManager::Instance().SetSupportProduct(productKind);
    CString folder = CatalogReader::OrEmpty(moduleFolder);
    // "/opt/reader" becomes "/opt/reader/", and a folder that already ends in a separator is kept.
    // An empty folder stays empty, because adding the slash would turn it into the file system
    // root.
    if (!folder.IsEmpty() && !CatalogReader::EndsWithSeparator(folder)) folder += L"/";
    CatalogReader::ModuleFolder() = folder;
    const wchar_t* op = L"InitializationSupportProduct";
    CatalogReader::TraceExport(L"初始化当前模块所在路径为:" + folder, op);
    CatalogReader::TraceExport(productKind ? L"当前使用该模块的产品为造价软件" : L"当前使用该模块的产品为算量软件", op);
}

void InitializationCatalogReaderLogFilePath(const wchar_t* logFilePath)
{
    // A null argument sets the path to empty, replacing one given earlier.
    CatalogReader::LogFilePath() = CatalogReader::OrEmpty(logFilePath);
}

LibraryVisitor::ILibraryDirectoryVisitor* GetLibraryDirectoryVisitor()
{
    // Bypasses Factory, as there is no argument or path to check. No Free export takes this
    // visitor back.
    return LibraryConfigManager::Instance().GetLibraryDirectoryVisitor();
}

LibraryVisitor::ILibraryGlobalConfigVisitor* GetLibraryGlobalConfigVisitor(const wchar_t* region, const wchar_t* year)
{
    LibraryConfigManager& m = LibraryConfigManager::Instance();
    // Only null is refused as an argument; an empty region or year goes on to the path step and
    // fails there if no path results. The lambdas capture by reference, which holds because
    // Factory calls them before it returns.
    return Factory<LibraryVisitor::ILibraryGlobalConfigVisitor>(
        L"GetLibraryGlobalConfigVisitor", region && year, L"地区或年份为空!",
        [&] { return m.GetLibraryGlobalConfigFilePath(CatalogReader::OrEmpty(region), CatalogReader::OrEmpty(year)); },
        L"获取Library.config文件的路径失败!", L"获取Library.config文件的路径成功,其路径为:",
        [&](const CString& p) { return m.GetLibraryGlobalConfigVisitor(p); });
}

LibraryVisitor::IBillCatalogReader* GetBillCatalogReader(const wchar_t* region, const wchar_t* year,
                                                         const wchar_t* name)
{
    LibraryConfigManager& m = LibraryConfigManager::Instance();
    // One null among the three arguments is enough to stop before a path is built.
    return Factory<LibraryVisitor::IBillCatalogReader>(
        L"GetBillCatalogReader", region && year && name, L"地区、年份或清单库名称为空!",
        [&] {
            return m.GetBillLibraryConfigFilePath(CatalogReader::OrEmpty(region), CatalogReader::OrEmpty(year),
                                                  CatalogReader::OrEmpty(name));
        },
        L"获取清单库关联配置文件路径失败!", L"获取清单库关联配置文件成功,其路径为:",
        [&](const CString& p) { return m.GetBillCatalogReader(p); });
}

LibraryVisitor::IEnterpriseBillCatalogReader* GetEnterpriseBillCatalogReader(const wchar_t* enterpriseCode)
{
    LibraryConfigManager& m = LibraryConfigManager::Instance();
    // An empty enterprise code passes this check, which looks for null alone; the path look-up
    // then decides.
    return Factory<LibraryVisitor::IEnterpriseBillCatalogReader>(
        L"GetEnterpriseBillCatalogReader", enterpriseCode != nullptr, L"企业序列号为空!",
        [&] { return m.GetEnterpriseLibraryConfigFilePath(CatalogReader::OrEmpty(enterpriseCode)); },
        L"获取Bill.config文件的路径失败!", L"获取Bill.config文件的路径成功,其路径为:",
        [&](const CString& p) { return m.GetEnterpriseBillCatalogReader(p); });
}

LibraryVisitor::IMaterialConfigVisitor* GetMaterialConfigVisitor(const wchar_t* materialLibraryPath)
{
    LibraryConfigManager& m = LibraryConfigManager::Instance();
    // Null is turned into an empty text first, so that, unlike in the other factories, null and
    // empty are both refused by the argument check.
    const CString library = CatalogReader::OrEmpty(materialLibraryPath);
    return Factory<LibraryVisitor::IMaterialConfigVisitor>(
        L"GetMaterialConfigVisitor", !library.IsEmpty(), L"人材机库配置文件路径为空!",
        [&] {
            // The text from the last dot on is replaced: "/lib/a.b.rcj" gives "/lib/a.b.conv", and
            // "/lib/a" gives "/lib/a.conv". The result is never empty, which is why the path
            // failure message below can be blank.
            const int dot = library.ReverseFind(L'.');
            return (dot < 0 ? library : library.Left(dot)) + L".conv";
        },
        L"", L"人材机库配置文件的路径成功,其路径为:", [&](const CString& p) { return m.GetMaterialConfigVisitor(p); });
}

void FreeLibraryGlobalConfigVisitor(LibraryVisitor::ILibraryGlobalConfigVisitor* visitor)
{
    // Nothing is deleted here: this and the other Free exports hand the pointer to the manager, so
    // it has to be one obtained from the matching Get export.
    LibraryConfigManager::Instance().FreeLibraryGlobalConfigVisitor(visitor);
}

void FreeBillCatalogReader(LibraryVisitor::IBillCatalogReader* visitor)
{
    LibraryConfigManager::Instance().FreeBillCatalogReader(visitor);
}

void FreeEnterpriseBillCatalogReader(LibraryVisitor::IEnterpriseBillCatalogReader* visitor)
{
    LibraryConfigManager::Instance().FreeEnterpriseBillCatalogReader(visitor);
}

void FreeMaterialConfigVisitor(LibraryVisitor::IMaterialConfigVisitor* visitor)
{
    LibraryConfigManager::Instance().FreeMaterialConfigVisitor(visitor);
}

int GetLibrarySeries()
{
    const wchar_t* op = L"GetLibrarySeries";
    CatalogReader::TraceExport(L"开始执行函数...", op);
    LibraryVisitor::ILibraryDirectoryVisitor* visitor = GetLibraryDirectoryVisitor();
    if (!visitor) {
        CatalogReader::TraceExport(L"获取ILibraryDirectoryVisitor对象指针失败!", op);
        // -1 stands for "no directory visitor"; other results come from the visitor unchanged.
        return -1;
    }
    CatalogReader::TraceExport(L"获取ILibraryDirectoryVisitor对象指针成功!", op);
    const int series = visitor->GetLibrarySeries();
    CatalogReader::TraceExport(L"函数执行完毕!", op);
    return series;
}

bool GetMaterialUnits(std::vector<CString>* units)
{
    // A null vector gives false without reaching the manager; the two exports below do the same.
    return units && LibraryConfigManager::Instance().GetMaterialUnits(*units);
}

bool GetMaterialTypes(std::vector<CString>* types, int flags)
{
    // `flags` is a bit set passed on unchecked: 3 (1 | 2) asks for the codes of both types.
    return types && LibraryConfigManager::Instance().GetMaterialTypes(*types, flags);
}

bool GetBigMaterialTypes(std::vector<CString>* types)
{
    return types && LibraryConfigManager::Instance().GetBigMaterialTypes(*types);
}
