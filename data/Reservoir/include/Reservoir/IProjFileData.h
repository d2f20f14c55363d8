#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Reservoir/ProjectRecords.h"
#include "os/CString.h"
#include "os/Export.h"

// Project lists by kind, a series' history, the names the project desk shows beside projects, the
// unit models below a project-structure item and the server's extraction status. Records handed out
// belong to the data layer's project cache; callers never free them.
class KVX_API IProjFileData {
public:
    virtual ~IProjFileData() = default;
    // The cached "造价工程" versions; always true.
    virtual bool GetCostProjects(std::vector<ProjectRecord*>& projects) = 0;
    // Every other cached version; always true.
    virtual bool GetNonCostProjects(std::vector<ProjectRecord*>& projects) = 0;
    // The display name of the model type of the unit model with that proxy id; "" for none.
    virtual void GetModelKindName(CString& strName, int nProxyId) = 0;
    // Fetched once per series unless bRefresh is set.
    virtual bool GetHistoryProject(int nProxyId, std::vector<ProjectRecord*>& projects, uint8_t bRefresh) = 0;
    virtual void GetDeptNameText(std::wstring& strName, int nDeptId) = 0;
    // The server was processing the project at sign-in.
    virtual bool IsInOperation(int nProjId) = 0;
    // Appends the proxy ids of the unit models below the item (not emptied first).
    virtual void CollectUnitModelIds(int nDeptId, int nItemId, std::vector<int>& proxyIds) = 0;
    // Appends one answer per project the server answered for; an empty request still asks.
    virtual bool GetExtractStatus(const std::vector<ExtractStatusItem>& request,
                                  std::vector<ExtractStatusItem>& answer) = 0;
};

KVX_API IProjFileData* GetProjFileDataObj();
