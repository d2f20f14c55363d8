#pragma once

#include <map>
#include <memory>

#include "Reservoir/IActionLog.h"

// What the operation log reads from the data layer's other objects to word its entries.
class IActionLogSources {
public:
    virtual ~IActionLogSources() = default;
    // The department and model type code of a unit model in the project-structure cache.
    virtual bool FindUnitModel(int nProxyId, int& nDeptId, CString& strModelType) = 0;
    // The name and type text of the processed unit project of a series.
    virtual bool FindProcessedUnitProj(int nProxyId, CString& strName, CString& strProjType) = 0;
    // The display name of a model type code; empty for an unknown code.
    virtual CString ModelTypeName(const CString& strModelType) = 0;
    virtual CString AttrNickName(const CString& strAttrKey) = 0;
    // The project cache's name of a project id.
    virtual CString ProjectName(int nProjId) = 0;
    // The file name shown for a project: the model type name of the series' unit model.
    virtual CString ProjFileName(int nProxyId) = 0;
};

class KVX_API CActionLog : public IActionLog {
public:
    CActionLog();
    ~CActionLog() override;

    bool AddOperLogByProjList(const CString& strDesc, const std::vector<int>& vecProxyIds) override;
    bool AddOperLogByProjIds(const CString& strDesc, const std::vector<std::pair<int, int>>& vecPairs) override;
    bool AddOperLogByUnitProj(int nProxyId, const CString& strAttrKey) override;
    bool AddOperLogByModel(int nProxyId, bool bOperate) override;
    bool AddOperLogByProject(const CString& strFuncName, int nFlag, int nProjId) override;
    bool AddOperLogByNode(const CString& strFuncName, const StProjInfo& record) override;
    bool GetOperLog(const std::vector<StOperLogFilter>& vecFilters, int nPage, StOperLogPage& result) override;
    int GetPageSize() override { return kPageSize; }
    bool AddOperLogWithDetail(const CString& strFuncName, const std::vector<std::pair<int, int>>& vecPairs,
                              const CString& strProjType, const CString& strDetail) override;
    bool AddOperLogByProjectDetail(int nProjId, const CString& strDetail, const CString& strFuncName) override;
    bool AddOperLogByNodeDetail(const CString& strFuncName, const StProjInfo& record,
                                const CString& strDetail) override;

    // Where the entries' texts come from (the registry sets MakeActionLogSources()); without them only
    // the entries the caller words are sent.
    void SetSources(std::shared_ptr<IActionLogSources> sources) { m_sources = std::move(sources); }

    static constexpr int kPageSize = 50;

protected:
    // Hands the entry to the group's service of its function name; the server's answer.
    virtual bool Send(const StOperLogInParam& entry);

private:
    // "造价" for "造价工程" and the like; empty for a type text it does not know.
    CString DisciplineWord(const CString& strProjType);
    // Whether there are sources; writes a log record when there are none.
    bool HaveSources();
    // The entry of a node's project record, with the detail in the bracket when given.
    bool AddForRecord(const CString& strFuncName, const StProjInfo& record, const CString* pDetail);
    // The discipline word, "—", the unit project's name and the bracket of its model; false when
    // the proxy id has no unit model or no processed unit project.
    bool DescribeModel(int nProxyId, const CString& strTail, StOperLogInParam& entry);

    std::map<CString, CString> m_disciplineWords;
    std::shared_ptr<IActionLogSources> m_sources;
};
