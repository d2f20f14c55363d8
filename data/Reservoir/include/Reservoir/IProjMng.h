#pragma once

#include <map>
#include <vector>

#include "Reservoir/ProjectRecords.h"
#include "SvcProject/ProjectRecords.h"
#include "SvcSLCommon/CommonServices.h"
#include "os/CString.h"
#include "os/Export.h"

// Read access to the project cache and a few project services for the client and the modules.
// Records handed out belong to the data layer and stay valid until the cache reloads; callers never
// free them.
class KVX_API IProjMng {
public:
    virtual ~IProjMng() = default;
    virtual ProjectRecord* FindProjById(int nProjId) = 0;
    // The first cached version of the series.
    virtual ProjectRecord* FindProjBySerial(int nProxyId) = 0;
    // The first version of the series that is "处理成功" and carries ProjectRecord::kStatusProcessed.
    virtual ProjectRecord* FindProcessedUnitProj(int nProxyId) = 0;
    // Fetched once, then served from the cache.
    virtual bool LoadProjAttrNickNames(std::vector<AttrNickNameRecord*>& names) = 0;
    virtual bool GetProjStatus(const std::vector<int>& projIds, std::vector<StProjStateInfo>& states) = 0;
    // Copies of the records the organisation trees keep; false when there is none.
    virtual bool FindSLUnitModel(int nModelId, UnitModelRefRecord& record) = 0;
    virtual bool FindZjUnitRecord(const CString& strNodeId, ZjModelRefRecord& record) = 0;
};

class KVX_API IProjMngExt {
public:
    virtual ~IProjMngExt() = default;
    virtual bool GetSLProjAnalysisInfo(const std::vector<int>& unitProjIds,
                                       std::vector<StSLProjAnalysisInfo>& infos) = 0;
    virtual bool GetZJDataType(const std::vector<CString>& unitProjKeys, std::vector<CString>& types) = 0;
    // Always true.
    virtual bool IsExtSupported(int nA, int nB, int nC, int nD) = 0;
    // The series of the unit models under the item that have a processed version; always true.
    virtual bool GetProcessedUnitProjs(int nId, std::vector<int>& proxyIds) = 0;
};

// The project-attribute nick names (codes, display names, the position of a code) and the deletion of
// project attributes on the server.
class KVX_API IPropertyModule {
public:
    virtual ~IPropertyModule() = default;
    // Appends every attribute's code, in list order.
    virtual void GetAttrNames(std::vector<CString>& codes) = 0;
    // Appends every attribute's nick name, in list order.
    virtual void GetAttrNames2(std::vector<CString>& names) = 0;
    // The last matching attribute's nick name, or its name when the nick name is empty; "" for none.
    virtual CString GetAttrNickName(const CString& strCode) = 0;
    // The code of the last attribute with that nick name; "" for none.
    virtual CString GetAttrName(const CString& strNickName) = 0;
    // The 1-based position of the code's first attribute, or null. Built once per process.
    virtual int* GetAttrMap(const CString& strCode) = 0;
    // Forgets the attribute list; the next use fetches it from the cache again.
    virtual void ClearAttrs() = 0;
    virtual void CopyAttrMap(const std::map<CString, int>& values) = 0;
    // The value CopyAttrMap stored for the key, 1 when it stored none.
    virtual int FindAttrValue(const CString& strKey) = 0;
    virtual bool DeleteProjectAttr(int nProxyId, const CString& strProjType, const std::vector<CString>& codes) = 0;
    // The message of the last DeleteProjectAttr.
    virtual CString GetAttrTitle() = 0;
};

// One object, two interfaces.
KVX_API IProjMng* GetProjMngObj();
KVX_API IProjMngExt* GetProjMngExtInterface();
KVX_API IPropertyModule* GetPropertyModule();
