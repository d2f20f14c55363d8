#pragma once

#include <utility>
#include <vector>

#include "SvcOpLog/OpLogServices.h"
#include "SvcProject/ProjectRecords.h"
#include "os/CString.h"
#include "os/Export.h"

struct ProjectRecord;

// One page of the operation log as GetOperLog reads it back.
struct StOperLogPage {
    int nPageCount = 0;  // pages of the whole query at GetPageSize records a page
    std::vector<StOperLogItem> vecLogs;
};

// Records what the user did in the server's operation log, and reads the log back page by page.
// Every add operation composes one entry (function name, flag, description, department and
// project pairs) and answers whether the server took it; nothing is shown or retried.
class KVX_API IActionLog {
public:
    virtual ~IActionLog() = default;
    // "资源分析" over models by proxy id; ids without a unit model are left out of the pairs.
    virtual bool AddOperLogByProjList(const CString& strDesc, const std::vector<int>& vecProxyIds) = 0;
    // "资源分析" with the caller's (department id, proxy id) pairs.
    virtual bool AddOperLogByProjIds(const CString& strDesc, const std::vector<std::pair<int, int>>& vecPairs) = 0;
    // "数据导入" into a unit project under a project attribute.
    virtual bool AddOperLogByUnitProj(int nProxyId, const CString& strAttrKey) = 0;
    // "施工管理(操作)" or "施工管理(查看)" of a unit project's model.
    virtual bool AddOperLogByModel(int nProxyId, bool bOperate) = 0;
    virtual bool AddOperLogByProject(const CString& strFuncName, int nFlag, int nProjId) = 0;
    virtual bool AddOperLogByNode(const CString& strFuncName, const StProjInfo& record) = 0;
    // One page (from 1) of the entries the filters select.
    virtual bool GetOperLog(const std::vector<StOperLogFilter>& vecFilters, int nPage, StOperLogPage& result) = 0;
    virtual int GetPageSize() = 0;
    virtual bool AddOperLogWithDetail(const CString& strFuncName, const std::vector<std::pair<int, int>>& vecPairs,
                                      const CString& strProjType, const CString& strDetail) = 0;
    virtual bool AddOperLogByProjectDetail(int nProjId, const CString& strDetail, const CString& strFuncName) = 0;
    virtual bool AddOperLogByNodeDetail(const CString& strFuncName, const StProjInfo& record,
                                        const CString& strDetail) = 0;
};

// The cached project as the node entries of the log take it.
KVX_API StProjInfo ToProjInfo(const ProjectRecord& record);
