/*
 * Stands in for the project, extension, property and log services that the property dialog calls.
 * Constructing the fakes saves the process-wide environment and points its service getters at this
 * one object; destroying them puts the saved environment back. Answers come from a PropertyWorld
 * that the test owns and may change, and the deletions, log entries and function uses are written
 * into it as joined strings, ready to compare. The world must outlive the fakes, and nested fakes
 * must end in reverse order, or a dead object's getters would be restored.
 */
#pragma once

#include <map>
#include <vector>

#include "PropertyModuleDlg.h"

// The data layer as the dialog sees it: analysis data by attribute code, the attribute names, the
// deletions and the log entries.
struct PropertyWorld {
    std::vector<CString> dataTypes{L"CB", L"MX", L"JS"};
    // YS has a name here but no entry in dataTypes, and MX is the model, so the tests expect just
    // CB and JS as rows.
    std::vector<AttrNickNameRecord> names{{1, 1, L"MX", L"模型", L"模型"},
                                          {2, 1, L"CB", L"合同", L"合同数据"},
                                          {3, 1, L"JS", L"结算", L"结算数据"},
                                          {4, 1, L"YS", L"预算", L"预算数据"}};
    bool deleteOk = true;
    CString deleteMessage;
    std::vector<CString> deletions;  // "id|kind|code"
    std::vector<CString> logs;       // "function|projId|detail"
    std::vector<CString> uses;       // "group|function"
    ProjectRecord unit;
};

class PropertyFakes : public IProjMng,
                      public IProjMngExt,
                      public IPropertyModule,
                      public IActionLog,
                      public IQXFunctionLogMgr {
public:
    explicit PropertyFakes(PropertyWorld& w) : w(w)
    {
        // Keeps the addresses of the world's records. Later edits of a record's fields show
        // through, but adding or removing records after this can leave the pointers dangling.
        for (auto& n : w.names) m_names.push_back(&n);
        PropertyEnv& env = GetPropertyEnv();
        // Must come before the assignments below: a copy taken later would hold lambdas that
        // capture this object and would outlive it.
        m_saved = env;
        env.projMng = [this] { return static_cast<IProjMng*>(this); };
        env.projMngExt = [this] { return static_cast<IProjMngExt*>(this); };
        env.property = [this] { return static_cast<IPropertyModule*>(this); };
        env.actionLog = [this] { return static_cast<IActionLog*>(this); };
        env.functionLog = [this] { return static_cast<IQXFunctionLogMgr*>(this); };
    }
    ~PropertyFakes() override { GetPropertyEnv() = m_saved; }
    // IProjMng
    ProjectRecord* FindProjById(int) override { return nullptr; }
    ProjectRecord* FindProjBySerial(int) override { return nullptr; }
    // Hands out the world's own record, not a copy. With ProxyId 42 and ProjId 900, looking up 42
    // gives the record whose 900 then appears in the log entry.
    ProjectRecord* FindProcessedUnitProj(int id) override { return id == w.unit.ProxyId ? &w.unit : nullptr; }
    bool LoadProjAttrNickNames(std::vector<AttrNickNameRecord*>& names) override
    {
        names = m_names;
        return true;
    }
    bool GetProjStatus(const std::vector<int>&, std::vector<StProjStateInfo>&) override { return false; }
    bool FindSLUnitModel(int, UnitModelRefRecord&) override { return false; }
    bool FindZjUnitRecord(const CString&, ZjModelRefRecord&) override { return false; }
    // IProjMngExt
    bool GetSLProjAnalysisInfo(const std::vector<int>& ids, std::vector<StSLProjAnalysisInfo>& infos) override
    {
        // Data exists for exactly the one-element list {42}. Another id, such as 7, or a longer
        // list fails, which is how a test gets an item without natures.
        if (ids != std::vector<int>{42}) return false;
        for (const auto& type : w.dataTypes) {
            StSLProjAnalysisInfo info;
            info.strProjAttr = type;
            infos.push_back(info);
        }
        return true;
    }
    bool GetZJDataType(const std::vector<CString>&, std::vector<CString>&) override { return false; }
    bool IsExtSupported(int, int, int, int) override { return true; }
    bool GetProcessedUnitProjs(int, std::vector<int>&) override { return true; }
    // IPropertyModule
    void GetAttrNames(std::vector<CString>&) override {}
    void GetAttrNames2(std::vector<CString>&) override {}
    CString GetAttrNickName(const CString&) override { return {}; }
    CString GetAttrName(const CString&) override { return {}; }
    int* GetAttrMap(const CString&) override { return nullptr; }
    void ClearAttrs() override {}
    void CopyAttrMap(const std::map<CString, int>&) override {}
    int FindAttrValue(const CString&) override { return 1; }
    bool DeleteProjectAttr(int id, const CString& kind, const std::vector<CString>& codes) override
    {
        CString all;
        for (const auto& c : codes) all += c;
        // Recorded before the result is given, so a refused deletion counts as well. Id 42, kind
        // 土建预算 and code CB give "42|土建预算|CB"; several codes would run together without a
        // separator.
        w.deletions.push_back(CString::Formatted(L"%d|", id) + kind + L"|" + all);
        return w.deleteOk;
    }
    CString GetAttrTitle() override { return w.deleteMessage; }
    // IActionLog
    bool AddOperLogByProjList(const CString&, const std::vector<int>&) override { return false; }
    bool AddOperLogByProjIds(const CString&, const std::vector<std::pair<int, int>>&) override { return false; }
    bool AddOperLogByUnitProj(int, const CString&) override { return false; }
    bool AddOperLogByModel(int, bool) override { return false; }
    bool AddOperLogByProject(const CString&, int, int) override { return false; }
    bool AddOperLogByNode(const CString&, const StProjInfo&) override { return false; }
    bool GetOperLog(const std::vector<StOperLogFilter>&, int, StOperLogPage&) override { return false; }
    int GetPageSize() override { return 50; }
    bool AddOperLogWithDetail(const CString&, const std::vector<std::pair<int, int>>&, const CString&,
                              const CString&) override
    {
        return false;
    }
    bool AddOperLogByProjectDetail(int, const CString&, const CString&) override { return false; }
    bool AddOperLogByNodeDetail(const CString& function, const StProjInfo& record, const CString& detail) override
    {
        // For record 900 and the nature 合同数据 this stores "工程性质管理—性质删除|900|合同数据".
        w.logs.push_back(function + CString::Formatted(L"|%d|", record.projId) + detail);
        return true;
    }
    // IQXFunctionLogMgr
    void AddFunctionLog(const FunctionUseRecord& use) override
    {
        w.uses.push_back(CString(use.functionGroup) + L"|" + CString(use.function));
    }

private:
    PropertyWorld& w;
    std::vector<AttrNickNameRecord*> m_names;
    PropertyEnv m_saved;
};
