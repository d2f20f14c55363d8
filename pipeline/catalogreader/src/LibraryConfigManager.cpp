/*
 * Hands out one shared config reader per path text and turns regions, years, enterprise codes and
 * guids into folders and file paths of the library tree. The path methods check their arguments,
 * ask the lazily built directory visitor for a folder that already ends in a separator, and append
 * a file name. Lookups by guid go further: they build a config path, fetch the cached reader for
 * it and take the file name from the entry found. The material lists come from
 * LibraryVisitor.config and stay in members once a read has yielded entries. The manager owns the
 * readers, so a pointer from it ends with a Free call or with ReleaseInstance.
 */
#include "LibraryConfigManager.h"

#include "ConfigXml.h"
#include "ModuleState.h"

namespace CatalogReader {

namespace {

LibraryConfigManager* g_instance = nullptr;

const wchar_t* const kManagerSource = L"LibraryConfigManager";

void ManagerTrace(const CString& message, const wchar_t* operation) { TraceLog(message, operation, kManagerSource); }

// Trace fragment for the argument checks. It is also built when a value is empty, so the failure
// line shows which of the two was missing.
CString RegionYear(const CString& region, const CString& year) { return L"地区:" + region + L"\t年份:" + year; }

// Texts of one cache's Get: empty path, cache hit, create, success, failure.
const wchar_t* const kGlobalTexts[5] = {L"配置文件Library.config的路径为空!",
                                        L"从内存中获取ILibraryGlobalConfigVisitor接口指针!",
                                        L"加载配置文件Library.config,创建ILibraryGlobalConfigVisitor接口指针!",
                                        L"配置文件Library.config加载成功!", L"配置文件Library.config加载失败!"};
const wchar_t* const kBillTexts[5] = {L"清单关联配置文件路径为空!", L"从内存中获取IBillCatalogReader接口!",
                                      L"加载清单关联配置文件,创建IBillCatalogReader接口!", L"清单关联配置文件加载成功!",
                                      L"清单关联配置文件加载失败!"};
const wchar_t* const kEnterpriseTexts[5] = {L"配置文件Bill.config的路径为空!",
                                            L"从内存中获取IEnterpriseBillCatalogReader接口!",
                                            L"加载Bill.config文件,创建IEnterpriseBillCatalogReader接口!",
                                            L"加载Bill.config文件成功!", L"加载Bill.config文件失败!"};
const wchar_t* const kMaterialTexts[5] = {L"人材机库配置文件的路径为空!", L"从内存中获取IMaterialConfigVisitor接口!",
                                          L"加载人材机库配置文件,创建IMaterialConfigVisitor接口!",
                                          L"加载人材机库配置文件成功!", L"加载人材机库配置文件失败!"};

const wchar_t* const kAsk = L"获取ILibraryDirectoryVisitor接口!";
const wchar_t* const kAskFailed = L"获取ILibraryDirectoryVisitor接口失败!";
const wchar_t* const kAskSucceeded = L"获取ILibraryDirectoryVisitor接口成功!";

}  // namespace

// The manager is built on the first call, and the same object comes back until ReleaseInstance. A
// call after that builds a fresh one with empty caches and product kind 0.
LibraryConfigManager& LibraryConfigManager::Instance()
{
    if (!g_instance) g_instance = new LibraryConfigManager();
    return *g_instance;
}

// Readers still in the caches die with the manager, so references and pointers obtained earlier
// must not be used afterwards. Resetting the pointer makes a second call delete null, which does
// nothing, and lets a later Instance call start over.
void LibraryConfigManager::ReleaseInstance()
{
    delete g_instance;
    g_instance = nullptr;
}

// Visitors that callers never gave back are deleted here through ClearData. That step still writes
// trace lines, so TraceLog must be usable when the manager is released.
LibraryConfigManager::~LibraryConfigManager()
{
    delete m_directoryVisitor;
    m_directoryVisitor = nullptr;
    ClearData();
}

// ---- visitor caches

template <class Visitor, class Load>
Visitor* LibraryConfigManager::GetVisitor(Cache<Visitor>& cache, const CString& path, const wchar_t* operation,
                                          const wchar_t* const texts[5], Load load)
{
    // The lock is held from the lookup through the load to the insert. Two threads asking for the
    // same path therefore end up with one object: the second waits, then finds the entry. Requests
    // for other paths of this cache wait as well, while the other caches have their own locks.
    std::lock_guard<std::mutex> hold(cache.lock);
    ManagerTrace(L"函数开始执行...", operation);
    // An empty path is refused before the lookup. Callers rely on this: they pass on the result of
    // a path method unchecked, and a failed path simply becomes a null visitor.
    if (path.IsEmpty()) {
        ManagerTrace(texts[0], operation);
        return nullptr;
    }
    // Paths are compared as text, not as files: a/b.config and a//b.config would load two separate
    // visitors.
    const auto it = cache.visitors.find(path);
    if (it != cache.visitors.end()) {
        ManagerTrace(texts[1], operation);
        return it->second;
    }
    ManagerTrace(texts[2], operation);
    // The load callback returns either a fully loaded object whose ownership it gives up, or null.
    auto visitor = std::unique_ptr<Visitor>(load());
    // Nothing is stored for a failed load, so the next call with this path tries the file again.
    if (!visitor) {
        ManagerTrace(texts[4], operation);
        return nullptr;
    }
    ManagerTrace(texts[3], operation);
    cache.visitors.emplace(path, visitor.get());
    ManagerTrace(L"函数执行完毕!", operation);
    // From here on the map entry stands for ownership. Releasing before the emplace would leak the
    // visitor if the insert threw; a duplicate key cannot occur, because the lookup above missed
    // under the same lock.
    return visitor.release();
}

CLibraryGlobalConfigVisitor* LibraryConfigManager::GetLibraryGlobalConfigVisitor(const CString& path)
{
    return GetVisitor(m_global, path, L"GetLibraryGlobalConfigVisitor", kGlobalTexts,
                      [&]() -> CLibraryGlobalConfigVisitor* {
                          auto v = std::make_unique<CLibraryGlobalConfigVisitor>();
                          // The visitor is released only after a successful load. On failure v
                          // deletes the partly loaded object and GetVisitor sees null. This
                          // visitor takes its path in LoadConfig, while the other three kinds take
                          // it in the constructor.
                          return v->LoadConfig(path) ? v.release() : nullptr;
                      });
}

CBillCatalogReader* LibraryConfigManager::GetBillCatalogReader(const CString& path)
{
    return GetVisitor(m_bill, path, L"GetBillCatalogReader", kBillTexts, [&]() -> CBillCatalogReader* {
        auto v = std::make_unique<CBillCatalogReader>(path);
        int32_t part = 0;
        // Only the bool result decides whether the reader is kept; part is needed for the call and
        // is not read afterwards.
        return v->LoadBillConfigInfo(part) ? v.release() : nullptr;
    });
}

CEnterpriseBillCatalogReader* LibraryConfigManager::GetEnterpriseBillCatalogReader(const CString& path)
{
    return GetVisitor(m_enterpriseBill, path, L"GetEnterpriseBillCatalogReader", kEnterpriseTexts,
                      [&]() -> CEnterpriseBillCatalogReader* {
                          auto v = std::make_unique<CEnterpriseBillCatalogReader>(path);
                          return v->LoadEnterpriseBillConfigInfo() ? v.release() : nullptr;
                      });
}

CMaterialConfigVisitor* LibraryConfigManager::GetMaterialConfigVisitor(const CString& path)
{
    return GetVisitor(m_material, path, L"GetMaterialConfigVisitor", kMaterialTexts, [&]() -> CMaterialConfigVisitor* {
        auto v = std::make_unique<CMaterialConfigVisitor>(path);
        return v->LoadMaterialConfigInfo() ? v.release() : nullptr;
    });
}

// Deletes the visitor and drops its cache entry, so the next Get for that path loads the file
// afresh. Holders are not counted: callers that asked for the same path share one object, and a
// single Free ends it for all of them.
template <class Visitor>
void LibraryConfigManager::FreeVisitor(Cache<Visitor>& cache, Visitor* visitor)
{
    if (!visitor) return;
    std::lock_guard<std::mutex> hold(cache.lock);
    // The path has to be read before the delete below. It must also equal the text the visitor was
    // cached under, since with a different text the entry would stay behind and point at a deleted
    // object.
    const auto it = cache.visitors.find(visitor->GetConfigFilePath());
    // The entry is erased only if it holds this very object. Erasing by path alone could drop a
    // different visitor cached under the same path, which would then be neither found nor deleted
    // by the manager.
    if (it != cache.visitors.end() && it->second == visitor) cache.visitors.erase(it);
    delete visitor;
}

// The exports hand out the manager's own objects, so a visitor given back is one of ours.
void LibraryConfigManager::FreeLibraryGlobalConfigVisitor(LibraryVisitor::ILibraryGlobalConfigVisitor* visitor)
{
    // The downcast is not checked at run time, so each Free function must be given a pointer from
    // its matching Get. Null stays null through the cast and is ignored by FreeVisitor.
    FreeVisitor(m_global, static_cast<CLibraryGlobalConfigVisitor*>(visitor));
}

void LibraryConfigManager::FreeBillCatalogReader(LibraryVisitor::IBillCatalogReader* visitor)
{
    FreeVisitor(m_bill, static_cast<CBillCatalogReader*>(visitor));
}

void LibraryConfigManager::FreeEnterpriseBillCatalogReader(LibraryVisitor::IEnterpriseBillCatalogReader* visitor)
{
    FreeVisitor(m_enterpriseBill, static_cast<CEnterpriseBillCatalogReader*>(visitor));
}

void LibraryConfigManager::FreeMaterialConfigVisitor(LibraryVisitor::IMaterialConfigVisitor* visitor)
{
    FreeVisitor(m_material, static_cast<CMaterialConfigVisitor*>(visitor));
}

// Takes no lock: it runs from the destructor, when no other thread may still be using the manager.
// The deleted pointers remain in the map until the clear that follows.
template <class Visitor>
void LibraryConfigManager::ClearCache(Cache<Visitor>& cache, const wchar_t* operation, const wchar_t* message)
{
    ManagerTrace(message, operation);
    for (auto& [path, visitor] : cache.visitors) delete visitor;
    cache.visitors.clear();
}

void LibraryConfigManager::ClearData()
{
    ManagerTrace(L"清空各缓存数据!", L"ClearData");
    ClearCache(m_global, L"ClearGlobalConfigVisitorData", L"清空ILibraryGlobalConfigVisitor接口缓存数据!");
    ClearCache(m_bill, L"ClearBillConfigVisitorData", L"清空IBillCatalogReader接口缓存数据!");
    ClearCache(m_enterpriseBill, L"ClearEnterpriseBillConfigVisitorData",
               L"清空IEnterpriseBillCatalogReader接口缓存数据!");
    ClearCache(m_material, L"ClearMaterialConfigVisitorData", L"清空IMaterialConfigVisitor接口缓存数据!");
}

// Builds the directory visitor on first use and keeps it for the life of the manager. Callers
// borrow the pointer and must not delete it; unlike the cached readers it has no Free function.
CLibraryDirectoryVisitor* LibraryConfigManager::GetLibraryDirectoryVisitor()
{
    const wchar_t* op = L"GetLibraryDirectoryVisitor";
    std::lock_guard<std::mutex> hold(m_directoryLock);
    ManagerTrace(L"函数开始执行...", op);
    if (!m_directoryVisitor) {
        auto visitor = std::make_unique<CLibraryDirectoryVisitor>();
        // A visitor that fails to load is deleted by the unique_ptr and not remembered, so a later
        // call reads the config again. The failure line for the caller is written in
        // AskDirectoryVisitor.
        if (!visitor->InitConfigurationInformation()) return nullptr;
        m_directoryVisitor = visitor.release();
    }
    ManagerTrace(L"函数执行完毕!", op);
    return m_directoryVisitor;
}

// ---- folders and file paths

CLibraryDirectoryVisitor* LibraryConfigManager::AskDirectoryVisitor(const wchar_t* operation, const wchar_t* asking,
                                                                    const wchar_t* failed, const wchar_t* succeeded)
{
    ManagerTrace(asking, operation);
    CLibraryDirectoryVisitor* visitor = GetLibraryDirectoryVisitor();
    // The outcome is already traced here, so a caller that gets null only has to return its own
    // empty result. The texts are parameters because the callers word these lines differently.
    ManagerTrace(visitor ? succeeded : failed, operation);
    return visitor;
}

// Finds the areas as subfolders of the series folder. When the visitor or the folder cannot be
// had, the method returns with areas untouched, and the trace log is the only sign of the failure.
void LibraryConfigManager::GetAreas(std::vector<CString>& areas)
{
    const wchar_t* op = L"GetAreas";
    ManagerTrace(L"函数开始执行...", op);
    CLibraryDirectoryVisitor* visitor = AskDirectoryVisitor(op, kAsk, kAskFailed, kAskSucceeded);
    if (!visitor) return;
    ManagerTrace(L"获取当前系列目录!", op);
    const CString folder = visitor->GetLibraryDirectory({L"", L"", LibraryVisitor::kSeriesDirectory});
    if (folder.IsEmpty()) {
        ManagerTrace(L"获取当前系列目录失败!", op);
        return;
    }
    ManagerTrace(L"获取当前系列目录成功!", op);
    ListSubfolders(folder, areas, {L"清单库"});
    ManagerTrace(L"函数执行完毕!", op);
}

// Same steps as GetAreas, one level down: the region's own folder is listed. An empty region or a
// missing folder leaves years untouched.
void LibraryConfigManager::GetYearsByArea(std::vector<CString>& years, const CString& region)
{
    const wchar_t* op = L"GetYearsByArea";
    ManagerTrace(L"函数开始执行...", op);
    if (region.IsEmpty()) {
        ManagerTrace(L"参数验证失败!", op);
        return;
    }
    ManagerTrace(L"参数验证成功!地区:" + region, op);
    CLibraryDirectoryVisitor* visitor = AskDirectoryVisitor(op, kAsk, kAskFailed, kAskSucceeded);
    if (!visitor) return;
    ManagerTrace(L"获取地区目录!", op);
    const CString folder = visitor->GetLibraryDirectory({region, L"", LibraryVisitor::kRegionDirectory});
    if (folder.IsEmpty()) {
        ManagerTrace(L"获取地区目录失败!", op);
        return;
    }
    ManagerTrace(L"获取地区目录成功!", op);
    ListSubfolders(folder, years, {});
    ManagerTrace(L"函数执行完毕!", op);
}

CString LibraryConfigManager::GetLibraryGlobalConfigFilePath(const CString& region, const CString& year)
{
    const wchar_t* op = L"GetLibraryGlobalConfigFilePath";
    ManagerTrace(L"函数开始执行...", op);
    if (region.IsEmpty() || year.IsEmpty()) {
        ManagerTrace(L"参数验证失败!" + RegionYear(region, year), op);
        return CString();
    }
    ManagerTrace(L"参数验证成功!" + RegionYear(region, year), op);
    CLibraryDirectoryVisitor* visitor = AskDirectoryVisitor(op, kAsk, L"接口ILibraryDirectoryVisitor获取失败!",
                                                            L"接口ILibraryDirectoryVisitor获取成功!");
    if (!visitor) return CString();
    const CString folder = visitor->GetLibraryDirectory({region, year, LibraryVisitor::kYearDirectory});
    // No trace line is needed here, since GetLibraryDirectory has already logged why the folder is
    // empty.
    if (folder.IsEmpty()) return CString();
    ManagerTrace(L"函数执行完毕!", op);
    // Plain concatenation works because a folder from GetLibraryDirectory ends in a slash:
    // /lib/R/2020/ becomes /lib/R/2020/Library.config.
    return folder + L"Library.config";
}

CString LibraryConfigManager::GetBillLibraryConfigFilePath(const CString& region, const CString& year,
                                                           const CString& name)
{
    const wchar_t* op = L"GetBillLibraryConfigFilePath";
    ManagerTrace(L"函数开始执行...", op);
    // Built before the check so that both the failure and the success line can show the three
    // values.
    const CString echo = RegionYear(region, year) + L"\t清单库:" + name;
    if (region.IsEmpty() || year.IsEmpty() || name.IsEmpty()) {
        ManagerTrace(L"参数验证失败!" + echo, op);
        return CString();
    }
    ManagerTrace(L"参数验证成功!" + echo, op);
    CLibraryDirectoryVisitor* visitor = AskDirectoryVisitor(op, kAsk, kAskFailed, kAskSucceeded);
    if (!visitor) return CString();
    const CString folder = visitor->GetLibraryDirectory({region, year, LibraryVisitor::kBillConfigDirectory});
    if (folder.IsEmpty()) {
        ManagerTrace(L"获取清单库关联配置文件存储目录失败!", op);
        return CString();
    }
    ManagerTrace(L"获取清单库关联配置文件存储目录成功!", op);
    CString path = folder + name;
    const int dot = path.ReverseFind(L'.');
    // The config file sits under the library's own name with the extension exchanged: for the name
    // A.db the path ends in A.config. When the path holds no dot, .config is simply appended.
    path = (dot < 0 ? path : path.Left(dot)) + L".config";
    ManagerTrace(L"函数执行完毕!", op);
    return path;
}

CString LibraryConfigManager::GetEnterpriseBillLibraryDirectory(const CString& enterpriseCode)
{
    const wchar_t* op = L"GetEnterpriseBillLibraryDirectory";
    ManagerTrace(L"函数开始执行...", op);
    if (enterpriseCode.IsEmpty()) return CString();
    CLibraryDirectoryVisitor* visitor =
        AskDirectoryVisitor(op, L"'获取ILibraryDirectoryVisitor接口!", kAskFailed, kAskSucceeded);
    if (!visitor) return CString();
    // The enterprise code travels in the first query field, which otherwise carries the region;
    // GetLibraryDirectory puts that field in place of either placeholder.
    const CString folder = visitor->GetLibraryDirectory({enterpriseCode, L"", LibraryVisitor::kEnterpriseDirectory});
    // A missing folder is only traced, and the empty string is returned below. Callers must test
    // for it before appending a file name.
    if (folder.IsEmpty()) ManagerTrace(L"获取配置文件bill.config的存储目录失败!", op);
    ManagerTrace(L"函数执行完毕!", op);
    return folder;
}

CString LibraryConfigManager::GetEnterpriseLibraryConfigFilePath(const CString& enterpriseCode)
{
    const wchar_t* op = L"GetEnterpriseLibraryConfigFilePath";
    ManagerTrace(L"函数开始执行...", op);
    if (enterpriseCode.IsEmpty()) {
        ManagerTrace(L"参数验证失败!", op);
        return CString();
    }
    ManagerTrace(L"参数验证成功!企业编码:" + enterpriseCode, op);
    ManagerTrace(L"获取bill.config文件的存储目录!", op);
    const CString folder = GetEnterpriseBillLibraryDirectory(enterpriseCode);
    if (folder.IsEmpty()) {
        ManagerTrace(L"配置文件bill.config的存储目录获取失败!", op);
        return CString();
    }
    ManagerTrace(L"配置文件bill.config的存储目录获取成功,其存储目录为:" + folder, op);
    return folder + L"bill.config";
}

// Resolves a guid in three steps: the enterprise's folder, the reader of the bill.config in that
// folder, and the library entry with that guid. The entry's Name is then appended to the folder,
// so bill.config and the library files share one directory.
CString LibraryConfigManager::GetEnterpriseBillLibraryFilePath(const CString& enterpriseCode, const CString& guid)
{
    const wchar_t* op = L"GetEnterpriseBillLibraryFilePath";
    ManagerTrace(L"函数开始执行...", op);
    const CString echo = L"企业序列号:" + enterpriseCode + L"\t清单库Guid:" + guid;
    if (enterpriseCode.IsEmpty() || guid.IsEmpty()) {
        ManagerTrace(L"参数验证失败!" + echo, op);
        return CString();
    }
    ManagerTrace(L"参数验证成功!" + echo, op);
    ManagerTrace(L"获取清单库的存储目录!", op);
    const CString folder = GetEnterpriseBillLibraryDirectory(enterpriseCode);
    if (folder.IsEmpty()) {
        ManagerTrace(L"获取清单库的存储目录失败!", op);
        return CString();
    }
    ManagerTrace(L"获取清单库的存储目录,其存储目录为:" + folder, op);
    // This resolves the same folder a second time. Should it come back empty,
    // GetEnterpriseBillCatalogReader turns the empty path into null, which the check below
    // handles.
    const CString config = GetEnterpriseLibraryConfigFilePath(enterpriseCode);
    ManagerTrace(L"获取IEnterpriseBillCatalogReader接口!", op);
    // The reader stays in the cache and is deliberately not freed here, because a Free would
    // delete the object for other callers who hold it.
    CEnterpriseBillCatalogReader* visitor = GetEnterpriseBillCatalogReader(config);
    if (!visitor) {
        ManagerTrace(L"获取IEnterpriseBillCatalogReader接口失败!", op);
        return CString();
    }
    ManagerTrace(L"获取IEnterpriseBillCatalogReader接口成功!", op);
    ManagerTrace(L"根据Guid获取清单库名称!", op);
    const LibraryVisitor::EnterpriseBillLibrary* library = visitor->FindLibraryByGuid(guid);
    if (!library) {
        ManagerTrace(L"不存在指定Guid的清单库配置信息!", op);
        return CString();
    }
    ManagerTrace(L"获取指定Guid的清单库名称成功!", op);
    ManagerTrace(L"函数执行完毕!", op);
    return folder + library->Name;
}

// Shared body of the quota and material lookups. The group picks the entries searched and also the
// operation name and wording in the trace. Anything but kQuotaGroup is worded as material, which
// fits because the two wrappers pass only kQuotaGroup and kMaterialGroup.
CString LibraryConfigManager::LibraryFilePath(const CString& region, const CString& year, const CString& guid,
                                              int32_t group)
{
    const bool quota = group == LibraryVisitor::kQuotaGroup;
    const wchar_t* op = quota ? L"GetQuotaLibraryFilePath" : L"GetMaterialLibraryFilePath";
    const CString kind = quota ? L"定额库" : L"人材机库";
    ManagerTrace(L"函数开始执行...", op);
    const CString echo = RegionYear(region, year) + kind + L"Guid:" + guid;
    if (region.IsEmpty() || year.IsEmpty() || guid.IsEmpty()) {
        ManagerTrace(L"参数验证失败!" + echo, op);
        return CString();
    }
    ManagerTrace(L"参数验证成功!" + echo, op);
    CLibraryDirectoryVisitor* visitor = AskDirectoryVisitor(op, kAsk, kAskFailed, kAskSucceeded);
    if (!visitor) return CString();
    ManagerTrace(L"获取" + kind + L"年份目录!", op);
    const CString folder = visitor->GetLibraryDirectory({region, year, LibraryVisitor::kYearDirectory});
    if (folder.IsEmpty()) {
        ManagerTrace(L"获取" + kind + L"年份目录失败!", op);
        return CString();
    }
    ManagerTrace(L"获取" + kind + L"年份目录成功!", op);
    ManagerTrace(L"获取ILibraryGlobalConfigVisitor接口!", op);
    // The nested call yields the path of Library.config in the year folder, or an empty string,
    // for which the getter returns null.
    CLibraryGlobalConfigVisitor* global = GetLibraryGlobalConfigVisitor(GetLibraryGlobalConfigFilePath(region, year));
    if (!global) {
        ManagerTrace(L"获取ILibraryGlobalConfigVisitor接口失败!", op);
        return CString();
    }
    ManagerTrace(L"获取ILibraryGlobalConfigVisitor接口成功!", op);
    ManagerTrace(L"获取指定Guid的" + kind + L"的配置信息!", op);
    const LibraryVisitor::LibraryEntry* entry = global->FindLibraryByGuid(guid, group);
    if (!entry) {
        ManagerTrace(L"获取指定Guid的" + kind + L"的配置信息失败!", op);
        return CString();
    }
    ManagerTrace(L"获取指定Guid的" + kind + L"的配置信息成功!", op);
    ManagerTrace(L"函数执行完毕!", op);
    // The entry's Path is taken as relative to the year folder: /lib/R/2020/ and q.db give
    // /lib/R/2020/q.db. Whether that file exists is not checked.
    return folder + entry->Path;
}

CString LibraryConfigManager::GetQuotaLibraryFilePath(const CString& region, const CString& year, const CString& guid)
{
    return LibraryFilePath(region, year, guid, LibraryVisitor::kQuotaGroup);
}

CString LibraryConfigManager::GetMaterialLibraryFilePath(const CString& region, const CString& year,
                                                         const CString& guid)
{
    return LibraryFilePath(region, year, guid, LibraryVisitor::kMaterialGroup);
}

// ---- material lists

bool LibraryConfigManager::LoadLibraryConfigFile(ConfigXml& xml)
{
    const wchar_t* op = L"LoadLibraryConfigFile";
    ManagerTrace(L"开始加载LibraryVisitor.config文件...", op);
    const CString path = ModuleFolder() + L"LibraryVisitor.config";
    ManagerTrace(L"配置文件LibraryVisitor.config的路径为:" + path, op);
    if (!xml.Load(path)) {
        ManagerTrace(L"调用load函数加载Xml文件失败!", op);
        return false;
    }
    ManagerTrace(L"调用load函数加载Xml文件成功!", op);
    return true;
}

// Common frame of the three lists. With cached true the file is not touched; otherwise read must
// fill the member list from the loaded document. A read that succeeds without entries still
// returns true, and as the member stays empty the next call reads the file again. A null opening
// leaves out the first trace line.
template <class Reader>
bool LibraryConfigManager::GetMaterialList(bool cached, const wchar_t* op, const wchar_t* opening,
                                           const wchar_t* failure, Reader read)
{
    if (opening) ManagerTrace(opening, op);
    if (cached) return true;
    ConfigXml xml;
    // The order matters: read runs only on a document that has loaded.
    if (!LoadLibraryConfigFile(xml) || !read(xml)) {
        ManagerTrace(failure, op);
        return false;
    }
    return true;
}

namespace {

// The "name" attributes of the leading `child` elements of `list`'s first node.
bool ReadNames(ConfigXml& xml, const wchar_t* list, const wchar_t* child, std::vector<CString>& names)
{
    if (!xml.Select(list)) return false;
    return xml.WalkElements([&](const CString& tag) {
        if (tag == child) {
            const CString name = xml.Attribute(L"name");
            if (!name.IsEmpty()) names.push_back(name);
        }
        // The answer is the same whether or not a name was taken, so a foreign tag or an unnamed
        // element is passed over rather than reported as a failure.
        return true;
    });
}

}  // namespace

bool LibraryConfigManager::GetMaterialUnits(std::vector<CString>& units)
{
    const wchar_t* op = L"GetMaterialUnits";
    if (!GetMaterialList(
            !m_materialUnits.empty(), op, L"开始获取人材机单位列表...!", L"获取人材机单位列表失败!",
            [&](ConfigXml& xml) { return ReadNames(xml, L"//Config//MaterialUnit", L"Unit", m_materialUnits); }))
        return false;
    // Names are appended, so entries already in units stay, and calling twice with the same vector
    // lists them twice.
    units.insert(units.end(), m_materialUnits.begin(), m_materialUnits.end());
    ManagerTrace(L"获取人材机单位列表成功!", op);
    return true;
}

bool LibraryConfigManager::GetBigMaterialTypes(std::vector<CString>& types)
{
    const wchar_t* op = L"GetBigMaterialTypes";
    if (!GetMaterialList(!m_bigMaterialTypes.empty(), op, nullptr, L"获取大材分类列表失败!", [&](ConfigXml& xml) {
            return ReadNames(xml, L"//Config//BigMaterial", L"Item", m_bigMaterialTypes);
        }))
        return false;
    types.insert(types.end(), m_bigMaterialTypes.begin(), m_bigMaterialTypes.end());
    ManagerTrace(L"获取大材分类列表成功!", op);
    return true;
}

// Caches the detail codes of each type code, then appends those chosen by flags. Bit 1 selects the
// codes under C and bit 2 those under J, so flags 3 gives both with C first, and flags 0 adds
// nothing yet returns true.
bool LibraryConfigManager::GetMaterialTypes(std::vector<CString>& types, int32_t flags)
{
    const wchar_t* op = L"GetMaterialTypes";
    const bool ok = GetMaterialList(!m_materialTypes.empty(), op, L"开始获取人材机类型列表...!",
                                    L"获取人材机类型列表失败!", [&](ConfigXml& xml) {
                                        if (!xml.Select(L"//Config//MaterialType")) return false;
                                        return xml.WalkElements([&](const CString& tag) {
                                            if (tag != L"Type") return true;
                                            const CString code = xml.Attribute(L"code");
                                            const CString detail = xml.Attribute(L"detailcode");
                                            // Entries lacking either attribute are skipped, and
                                            // for a repeated code the first entry wins. Without
                                            // the count test a second entry would be split into
                                            // the same list.
                                            if (code.IsEmpty() || detail.IsEmpty() || m_materialTypes.count(code))
                                                return true;
                                            SplitText(detail, L";", m_materialTypes[code]);
                                            return true;
                                        });
                                    });
    if (!ok) return false;
    for (const auto& [flag, code] : {std::pair<int32_t, const wchar_t*>{1, L"C"}, {2, L"J"}}) {
        const auto it = m_materialTypes.find(code);
        // A selected code that the file does not define adds nothing and is not an error. Codes
        // other than C and J are cached but not returned by this method.
        if ((flags & flag) && it != m_materialTypes.end())
            types.insert(types.end(), it->second.begin(), it->second.end());
    }
    ManagerTrace(L"获取人材机类型列表成功!", op);
    return true;
}

}  // namespace CatalogReader
