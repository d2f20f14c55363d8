#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "Reservoir/ILensData.h"
#include "ServiceCore/ServiceRecords.h"

// The libraries and items the analysis-object dialog shows, fetched from the data layer at most once
// per dialog (item lists once per library) and owned here until the dialog goes.
namespace lens {

using ItemRecordT = QDDEItemRecord;

// Where the library's data comes from: the data layer by default; tests give their own.
struct LensSources {
    ILensData* data = nullptr;
    // The product text of a processed unit project ("土建预算", ...), empty when there is none.
    std::function<CString(int id)> productOf;
    int userId = 0;
    // The function-use record ("资源分析", "选择对象").
    std::function<void()> logUse;
    // The selection history's folders (each ending with a separator); empty: the path manager's.
    CString userDataDir;
    CString templateDir;

    static LensSources FromDataLayer();
};

class CAnalysisItemCache {
public:
    explicit CAnalysisItemCache(LensSources sources);
    ~CAnalysisItemCache();
    CAnalysisItemCache(const CAnalysisItemCache&) = delete;
    CAnalysisItemCache& operator=(const CAnalysisItemCache&) = delete;

    void DistributeProjIds(const std::vector<int64_t>& ids, bool oneList);

    bool GetZJLibs(std::vector<ZJLibEntry*>& libs);
    void GetZJLibNames(bool bill, std::vector<CString>& names);
    void GetTJLibNames(int flag, std::vector<CString>& names);
    void GetGJQDLibNames(std::vector<CString>& names);
    void GetGJDELibNames(std::vector<CString>& names);
    void GetAZQDLibNames(std::vector<CString>& names);
    void GetAZDELibNames(std::vector<CString>& names);
    void GetCostKinds(std::vector<CString>& kinds);

    void GetTJQDItems(const CString& lib, std::vector<ItemRecordT*>& items);
    void GetTJDEItems(const CString& lib, std::vector<ItemRecordT*>& items);
    void GetGJQDItems(const CString& lib, std::vector<ItemRecordT*>& items);
    void GetGJDEItems(const CString& lib, std::vector<ItemRecordT*>& items);
    void GetAZQDItems(const CString& lib, std::vector<ItemRecordT*>& items);
    void GetAZDEItems(const CString& lib, std::vector<ItemRecordT*>& items);
    void GetZJQDItems(const CString& lib, std::vector<UnitProjStdEntry>& items);
    void GetZJDEItems(const CString& lib, std::vector<UnitProjStdEntry>& items);
    void GetZJConsumItems(const CString& kind, std::vector<XHLEntry*>& items);
    void GetTJPhysicalItems(bool bill, std::vector<StTJGCLItem*>& items);
    void GetGJCollItems(std::vector<XKBSpecItem*>& items);
    void GetGJTieItems(std::vector<XKBTieItem*>& items);

    // The installation lists the dialog fetches itself; owned here.
    std::vector<ConsumItemRecord*>& AZConsumItems() { return m_azConsum; }
    std::vector<ConsumItemRecord*>& AZShighItems() { return m_azShigh; }
    std::vector<AttachItemRecord*>& AZAttachItems() { return m_azAttach; }

    // Read with insert-on-lookup; nothing fills them.
    CString GetRememberedLibrary(int mode);
    std::vector<std::pair<CString, CString>> GetRememberedSelection(int kind, const CString& lib);

    std::vector<CString>& ProjectKeys() { return m_keys; }
    ILensData* Data() const { return m_sources.data; }
    const LensSources& Sources() const { return m_sources; }
    const std::vector<int64_t>& AllIds() const { return m_allIds; }
    const std::vector<int64_t>& CivilIds() const { return m_civilIds; }
    const std::vector<int64_t>& RebarIds() const { return m_rebarIds; }
    const std::vector<int>& InstallIds() const { return m_installIds; }

private:
    using ItemMap = std::map<CString, std::vector<ItemRecordT*>>;
    using FetchRecords = std::function<bool(std::vector<ItemRecordT*>&)>;
    void ItemsOf(ItemMap& map, const CString& lib, std::vector<ItemRecordT*>& items, const FetchRecords& fetch);
    void StdItemsOf(std::map<CString, std::vector<UnitProjStdEntry>>& map, bool bill, const CString& lib,
                    std::vector<UnitProjStdEntry>& items);
    bool FetchConsumItems();
    std::vector<int> Cut(const std::vector<int64_t>& ids) const;
    std::vector<CString> AllIdTexts() const;

    LensSources m_sources;
    bool m_oneList = false;
    std::vector<int64_t> m_allIds, m_civilIds, m_rebarIds;
    std::vector<int> m_installIds;
    std::vector<ZJLibEntry*> m_zjLibs;
    std::vector<StTJLibInfo*> m_tjLibs;
    std::vector<CString> m_gjQDLibs, m_gjDELibs, m_azQDLibs, m_azDELibs;
    ItemMap m_tjQD, m_tjDE, m_gjQD, m_gjDE, m_azQD, m_azDE;
    std::map<CString, std::vector<UnitProjStdEntry>> m_zjQD, m_zjDE;
    std::vector<XHLEntry*> m_consum;
    std::vector<StTJGCLItem*> m_physical;
    std::vector<XKBSpecItem*> m_coll;
    std::vector<XKBTieItem*> m_tie;
    std::vector<ConsumItemRecord*> m_azConsum, m_azShigh;
    std::vector<AttachItemRecord*> m_azAttach;
    std::map<int, CString> m_rememberedLib;
    std::map<int, std::map<CString, std::vector<std::pair<CString, CString>>>> m_rememberedSel;
    std::vector<CString> m_keys;
};

}  // namespace lens
