#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ServiceCore/BuiltinServices.h"
#include "SvcAZ/AZServices.h"
#include "SvcTJ/TJServices.h"
#include "SvcXKB/XKBServices.h"
#include "SvcZJ/ZJServices.h"
#include "os/CString.h"
#include "os/Export.h"

// The item lists and libraries of the analysis modules, read through the discipline add-ins and the
// web-service core's built-in services. Result lists belong to the caller, who deletes the records.

// The civil-works bill and norm items of unit projects.
struct QDDEItemQuery {
    int nUserId = 0;
    std::wstring strLibName;
    std::vector<std::wstring> unused;  // not read
    std::vector<int64_t> unitProjIds;
    int nKind = 0;  // 15 bill items, 16 norm items
    std::vector<std::wstring> attrs;
};

// The resource items of cost projects.
struct XHLItemQuery {
    int nUserId = 0;
    std::wstring strTypeName;
    std::vector<int64_t> projIds;
};

// The civil-works quantity items; the selection module sends "SWL_QD" or "SWL_DE".
struct GCLItemQuery {
    int nReserved = 0;  // not read
    std::wstring strTypeName;
    std::vector<int64_t> unitProjIds;
    std::vector<std::wstring> attrs;
};

// The rebar items of unit projects.
struct XKBItemQuery {
    int nUserId = 0;
    std::vector<int> unitProjIds;
};

class KVX_API ILensData {
public:
    virtual ~ILensData() = default;
    virtual bool GetZjLib(const std::vector<std::wstring>& unitProjKeys, std::vector<ZJLibEntry*>& libs) = 0;
    // Deletes and empties the caller's list first; marks every library "QD" (flag 0) or "DE".
    virtual bool GetTJLib(const std::vector<int>& ids, int nFlag, std::vector<StTJLibInfo*>& libs) = 0;
    virtual bool GetQDDEItemList(const QDDEItemQuery& query, std::vector<StTJQDDEItem*>& items) = 0;
    virtual bool GetXHLItemList(const XHLItemQuery& query, std::vector<XHLEntry*>& items) = 0;
    virtual bool GetGCLItemList(const GCLItemQuery& query, std::vector<StTJGCLItem*>& items) = 0;
    virtual bool GetXKBLibList(const std::vector<int>& ids, const CString& strLibType, std::vector<CString>& libs) = 0;
    virtual bool GetXKBQDDEList(const std::vector<int>& ids, const CString& strLibName, const CString& strType,
                                const std::vector<CString>& attrs, std::vector<QDDEItemRecord*>& items) = 0;
    virtual bool GetXKBCollList(const XKBItemQuery& query, std::vector<XKBSpecItem*>& items) = 0;
    virtual bool GetXKBTieList(const XKBItemQuery& query, std::vector<XKBTieItem*>& items) = 0;
    // Only stored: the project tree's selection filter reads it.
    virtual void SetTreeFilter(int nValue) = 0;
    virtual bool GetAZQDLib(const std::vector<int>& ids, std::vector<CString>& libs) = 0;
    virtual bool GetAZDELib(const std::vector<int>& ids, std::vector<CString>& libs) = 0;
    virtual bool GetAZQDItem(std::vector<QDDEItemRecord*>& items, const std::vector<int>& ids,
                             const CString& strLibName, const std::vector<CString>& attrs) = 0;
    virtual bool GetAZDEItem(std::vector<QDDEItemRecord*>& items, const std::vector<int>& ids,
                             const CString& strLibName, const std::vector<CString>& attrs) = 0;
    virtual int GetConsumItemCount(const std::vector<int>& ids, int nType) = 0;
    virtual bool GetConsumItemList(const std::vector<int>& ids, std::vector<ConsumItemRecord*>& items, int nType,
                                   const std::vector<CString>& attrs) = 0;
    virtual bool GetConsumProfList(const std::vector<int>& ids, std::vector<CString>& profs, int nType) = 0;
    virtual bool GetConsumSubItem(const CString& strItem, std::vector<ConsumItemRecord*>& items, int nThird) = 0;
    virtual int GetAttachItemCount(const std::vector<int>& ids) = 0;
    virtual bool GetAttachItemList(const std::vector<int>& ids, std::vector<AttachItemRecord*>& items,
                                   const std::vector<CString>& attrs) = 0;
    virtual bool GetAttachProfList(const std::vector<int>& ids, std::vector<CString>& profs) = 0;
    virtual bool GetAttachSubItem(const CString& strItem, std::vector<AttachItemRecord*>& items, int nThird) = 0;
    virtual bool GetUnitProjStdQDItems(std::vector<UnitProjStdEntry>& items, const std::vector<CString>& unitProjKeys,
                                       const CString& strLibName) = 0;
    virtual bool GetUnitProjStdDEItems(std::vector<UnitProjStdEntry>& items, const std::vector<CString>& unitProjKeys,
                                       const CString& strLibName) = 0;
};

KVX_API ILensData* GetLensDataObj();
