#pragma once

#include <map>
#include <vector>

#include "Reservoir/IProjMng.h"

// Forwards to the project cache, the organisation trees, the project-structure items or one service.
class CProjMng : public IProjMng, public IProjMngExt {
public:
    ProjectRecord* FindProjById(int nProjId) override;
    ProjectRecord* FindProjBySerial(int nProxyId) override;
    ProjectRecord* FindProcessedUnitProj(int nProxyId) override;
    bool LoadProjAttrNickNames(std::vector<AttrNickNameRecord*>& names) override;
    bool GetProjStatus(const std::vector<int>& projIds, std::vector<StProjStateInfo>& states) override;
    bool FindSLUnitModel(int nModelId, UnitModelRefRecord& record) override;
    bool FindZjUnitRecord(const CString& strNodeId, ZjModelRefRecord& record) override;

    bool GetSLProjAnalysisInfo(const std::vector<int>& unitProjIds, std::vector<StSLProjAnalysisInfo>& infos) override;
    bool GetZJDataType(const std::vector<CString>& unitProjKeys, std::vector<CString>& types) override;
    bool IsExtSupported(int, int, int, int) override { return true; }
    bool GetProcessedUnitProjs(int nId, std::vector<int>& proxyIds) override;
};

class CPropertyModule : public IPropertyModule {
public:
    void GetAttrNames(std::vector<CString>& codes) override;
    void GetAttrNames2(std::vector<CString>& names) override;
    CString GetAttrNickName(const CString& strCode) override;
    CString GetAttrName(const CString& strNickName) override;
    int* GetAttrMap(const CString& strCode) override;
    void ClearAttrs() override { m_attrs.clear(); }
    void CopyAttrMap(const std::map<CString, int>& values) override { m_values = values; }
    int FindAttrValue(const CString& strKey) override;
    bool DeleteProjectAttr(int nProxyId, const CString& strProjType, const std::vector<CString>& codes) override;
    CString GetAttrTitle() override { return m_strLastMessage; }

private:
    // The cache's nick-name list, borrowed; fetched when empty.
    const std::vector<AttrNickNameRecord*>& Attrs();

    std::vector<AttrNickNameRecord*> m_attrs;
    std::map<CString, int> m_positions;
    std::map<CString, int> m_values;
    CString m_strLastMessage;
};
