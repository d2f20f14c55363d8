#include "ModelExtras/KVXPublicFile.h"

#include <cwchar>
#include <map>
#include <memory>
#include <set>

#include "ItemManagers.h"
#include "ModelExtrasSupport/Parts.h"
#include "ModelExtrasSupport/PubModuleTool.h"
#include "os/Files.h"
#include "os/Module.h"
#include "os/NamedLock.h"

namespace modelextras {

namespace {

// Named locks shared by every process of the user that loads this library; the order is always
// the model extension lock first, the template lock second. A holder that dies releases its lock.
const wchar_t* const kBimLock = L"KVX_PubBIM";
const wchar_t* const kTemplateLock = L"KVX_GjItemTemplates";

// An entry of a part (ModelExtrasSupport/Parts.h), the part loaded from beside this library, wherever the
// loader found it (else from the program folder), its calls bound as they are first made; null (and a
// log line) when the part or the entry is missing.
void* PartEntry(const wchar_t* file, const char* name)
{
    CString folder = os::FolderOfLoaded(reinterpret_cast<const void*>(&PartEntry));
    if (folder.IsEmpty()) folder = os::GetProgramFolder();
    os::ModuleHandle part = os::LoadModule(folder + file, os::Binding::OnFirstCall);
    void* entry = part ? os::FindSymbol(part, name) : nullptr;
    if (!entry) WriteLog(CString::Formatted(L"加载%s失败: %s", file, os::LastModuleError()));
    return entry;
}

// Each looked up once, at its first use, and kept for the process's life.
LoadRegionsEntry LoadRegions()
{
    static const auto entry = reinterpret_cast<LoadRegionsEntry>(PartEntry(kRegionsPart, kLoadRegionsEntry));
    return entry;
}

LoadTemplateEntry LoadTemplate()
{
    static const auto entry = reinterpret_cast<LoadTemplateEntry>(PartEntry(kTemplatesPart, kLoadTemplateEntry));
    return entry;
}

StdCalItemPathEntry StdCalItemPath()
{
    static const auto entry = reinterpret_cast<StdCalItemPathEntry>(PartEntry(kTemplatesPart, kStdCalItemPathEntry));
    return entry;
}

// The regions of a folder whose part could not be loaded: every entity "未分区", as a manager over no
// database answers.
class NoRegions final : public IPubBIMExMng {
public:
    CString GetFloorDigest(const CString&) override { return CString(); }
    CString GetEntityPRName(const CString&, const CString&) override { return L"未分区"; }
};

// A template's two lists, as loaded once for a folder.
struct TemplateLists {
    std::vector<QDDETempItem> bills;
    std::vector<QDDETempItem> norms;
};

class Held {
public:
    explicit Held(const wchar_t* name) : m_lock(name) { m_lock.Acquire(); }

private:
    os::NamedLock m_lock;
};

class CKVXPublicFile : public IKVXPublicFile {
public:
    void OpenProject(const CString& folder) override
    {
        Held bim(kBimLock);
        std::lock_guard<std::mutex> hold(m_stateLock);
        m_released.erase(folder);
    }

    bool ReleaseProject(const CString& folder) override
    {
        Held bim(kBimLock);
        {
            std::lock_guard<std::mutex> hold(m_stateLock);
            m_released.insert(folder);
            m_bimCache.erase(folder);
        }
        Held templates(kTemplateLock);
        std::lock_guard<std::mutex> hold(m_templateLock);
        m_templateCache.erase(folder);
        return true;
    }

    bool GetCalcItemCode(int agentId, const CString& projKey, int calItemId, const CString& compKey,
                         int& qType) override
    {
        qType = 0;
        if (!m_qtComp->Load(agentId, projKey)) return false;
        for (const auto& record : m_qtComp->Get()) {
            if (record.calItemID == calItemId && record.compKey == compKey) {
                qType = record.QType;
                return true;
            }
        }
        return false;
    }

    bool GetListItem(int agentId, const CString& projKey, int itemCode, CString& name, int& itemId) override
    {
        name.Empty();
        if (!m_calItems->Load(agentId, projKey)) return false;
        for (const auto& record : m_calItems->Get()) {
            if (record.itemCode == itemCode) {
                name = record.itemName;
                itemId = record.id;
                break;
            }
        }
        return true;
    }

    bool GetItemName(int agentId, const CString& projKey, const CString& compKey, CString& path) override
    {
        path.Empty();
        if (!m_components->Load(agentId, projKey)) return false;
        const auto it = m_components->Get().find(compKey);
        if (it != m_components->Get().end()) path = it->second;
        return true;
    }

    bool GetBIMExtend(const CString& folder, std::shared_ptr<IPubBIMExMng>& manager) override
    {
        Held bim(kBimLock);
        std::lock_guard<std::mutex> hold(m_stateLock);
        if (m_released.count(folder)) return false;
        auto it = m_bimCache.find(folder);
        if (it == m_bimCache.end()) {
            const LoadRegionsEntry load = LoadRegions();
            if (!load) return false;
            // A manager whose load failed is kept and answers as an empty one.
            std::shared_ptr<IPubBIMExMng> loaded;
            int read = 0;
            load(folder, loaded, read);
            it = m_bimCache.emplace(folder, std::move(loaded)).first;
        }
        manager = it->second;
        return true;
    }

    bool GetStdCalItemPath(const CString& folder, const CString& level3Key, const CString& level4Name,
                           CString& itemPath) override
    {
        const StdCalItemPathEntry path = StdCalItemPath();
        if (!path) {
            itemPath.Empty();
            return false;
        }
        return path(folder, level3Key, level4Name, itemPath);
    }

    bool GetNameById(int agentId, const CString& projKey, const CString& itemCode, CString& name) override
    {
        const int code = static_cast<int>(std::wcstol(itemCode.c_str(), nullptr, 10));
        name.Empty();
        if (!m_azItems->Load(agentId, projKey)) return false;
        const auto it = m_azItems->Get().find(code);
        if (it != m_azItems->Get().end()) name = it->second;
        return true;
    }

    bool GetTemplateQDList(const CString& folder, const CString& projectGuid, std::vector<QDDETempItem>& items) override
    {
        return TemplateList(folder, projectGuid, items, true);
    }

    bool GetTemplateDEList(const CString& folder, const CString& projectGuid, std::vector<QDDETempItem>& items) override
    {
        return TemplateList(folder, projectGuid, items, false);
    }

private:
    bool TemplateList(const CString& folder, const CString& projectGuid, std::vector<QDDETempItem>& items, bool bills)
    {
        {
            // A folder already loaded is this process's own memory: the named lock, which serialises
            // the loads across processes, is not taken for it (a rebar block asks for every row).
            std::lock_guard<std::mutex> hold(m_templateLock);
            const auto it = m_templateCache.find(folder);
            if (it != m_templateCache.end()) {
                items = bills ? it->second.bills : it->second.norms;
                return true;
            }
        }
        Held templates(kTemplateLock);
        std::lock_guard<std::mutex> hold(m_templateLock);
        auto it = m_templateCache.find(folder);
        if (it == m_templateCache.end()) {
            const LoadTemplateEntry load = LoadTemplate();
            TemplateLists lists;
            // A failed load is not cached: the next query tries again.
            if (!load || !load(folder, projectGuid, lists.bills, lists.norms)) return false;
            it = m_templateCache.emplace(folder, std::move(lists)).first;
        }
        items = bills ? it->second.bills : it->second.norms;
        return true;
    }

    std::shared_ptr<CTJQTCompMng> m_qtComp = std::make_shared<CTJQTCompMng>();
    std::shared_ptr<CTJCalItemMng> m_calItems = std::make_shared<CTJCalItemMng>();
    std::shared_ptr<CTJComponentMng> m_components = std::make_shared<CTJComponentMng>();
    std::shared_ptr<CAZCalItemMng> m_azItems = std::make_shared<CAZCalItemMng>();
    // The named locks serialise processes; these guard the maps among this process's threads,
    // which the named lock lets in again when one thread already holds it.
    std::mutex m_stateLock;
    std::map<CString, std::shared_ptr<IPubBIMExMng>, os::text::Utf16Less> m_bimCache;
    std::set<CString, os::text::Utf16Less> m_released;
    std::mutex m_templateLock;
    std::map<CString, TemplateLists, os::text::Utf16Less> m_templateCache;
};

}  // namespace

}  // namespace modelextras

IKVXPublicFile* GetKVXPublicFile()
{
    static modelextras::CKVXPublicFile* const service = new modelextras::CKVXPublicFile;
    return service;
}

std::shared_ptr<IPubBIMExMng> LoadBIMExtendManager(const CString& folder, bool& loaded)
{
    std::shared_ptr<IPubBIMExMng> manager;
    int read = 0;
    if (const modelextras::LoadRegionsEntry load = modelextras::LoadRegions()) load(folder, manager, read);
    if (!manager) manager = std::make_shared<modelextras::NoRegions>();
    loaded = read == 1 || !os::PathExists(modelextras::AbsoluteFolder(folder) + L"/BIMExtend.mdb");
    return manager;
}
