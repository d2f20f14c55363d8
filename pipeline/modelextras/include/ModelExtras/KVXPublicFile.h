#pragma once

#include <memory>
#include <vector>

#include "os/CString.h"
#include "os/Export.h"

// One bill or norm item of a project's item template, as the rebar modules read it. Positions 0 to
// 5: factors, component 1, component 2, code, name, units; 6 to 9: the bill's feature text and its
// library's name, issuer and GUID, or the norm library's name, GUID, year and region.
struct QDDETempItem {
    CString strText[10];
};

// The model extension database of a public-files folder: the plan region of each entity of a floor
// and a digest of each floor's regions. Read-only once loaded; any thread may query it.
class IPubBIMExMng {
public:
    virtual ~IPubBIMExMng() = default;
    // Empty when the floor has no region.
    virtual CString GetFloorDigest(const CString& floor) = 0;
    // "未分区" when no row assigns the entity; "<floor>层全部图形" for the whole-floor region.
    virtual CString GetEntityPRName(const CString& floor, const CString& entityId) = 0;
};

// The data of a project that belongs to no single block, shared by every module of a process:
// the server's item and component lists (fetched once per process) and what a public-files folder
// holds (loaded once per folder). The slot order is fixed; modules built apart call it.
class IKVXPublicFile {
public:
    virtual ~IKVXPublicFile() = default;
    virtual void OpenProject(const CString& folder) = 0;
    virtual bool ReleaseProject(const CString& folder) = 0;
    virtual bool GetCalcItemCode(int agentId, const CString& projKey, int calItemId, const CString& compKey,
                                 int& qType) = 0;
    virtual bool GetListItem(int agentId, const CString& projKey, int itemCode, CString& name, int& itemId) = 0;
    virtual bool GetItemName(int agentId, const CString& projKey, const CString& compKey, CString& path) = 0;
    virtual bool GetBIMExtend(const CString& folder, std::shared_ptr<IPubBIMExMng>& manager) = 0;
    virtual bool GetStdCalItemPath(const CString& folder, const CString& level3Key, const CString& level4Name,
                                   CString& itemPath) = 0;
    virtual bool GetNameById(int agentId, const CString& projKey, const CString& itemCode, CString& name) = 0;
    virtual bool GetTemplateQDList(const CString& folder, const CString& projectGuid,
                                   std::vector<QDDETempItem>& items) = 0;
    virtual bool GetTemplateDEList(const CString& folder, const CString& projectGuid,
                                   std::vector<QDDETempItem>& items) = 0;
};

// The process's one service; the library owns it.
KVX_EXTERN_C IKVXPublicFile* GetKVXPublicFile();

// A plan-region manager of the caller's own over a folder's "BIMExtend.mdb", outside the service's
// cache (the preprocessing reads the project's copy once per run). `loaded` is true when the file was
// read, and when it is missing (no regions: every entity "未分区"); false when it cannot be read or
// is of a later version.
KVX_API std::shared_ptr<IPubBIMExMng> LoadBIMExtendManager(const CString& folder, bool& loaded);
