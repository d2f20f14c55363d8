#pragma once

#include <memory>
#include <vector>

#include "os/CString.h"
#include "os/Export.h"

namespace XmlKit {
class IXMLTree;
}  // namespace XmlKit

namespace itemtemplates {
class CLibUpgradeConfig;
}

// A counted pointer through which lists share items: a change made through one copy is seen by
// all. The count is atomic, so sharing an item between threads is safe for the pointer itself.
template <class T, int Unused = 0>
class RCIPtr {
public:
    RCIPtr() = default;
    explicit RCIPtr(T* item) : m_item(item) {}
    T* operator->() const { return m_item.get(); }
    T& operator*() const { return *m_item; }
    T* get() const { return m_item.get(); }
    explicit operator bool() const { return m_item != nullptr; }

private:
    std::shared_ptr<T> m_item;
};

struct TagQuota {
    CString strGUID;
    CString strName;
    CString strCode;
    CString strUnits;
    bool bIsValid = true;
    CString strFactors;
    CString strComponent1 = L"所有构件";
    CString strComponent2;
    CString strRefList;  // the GUID of the bill the item belongs to
    CString strExtra;
    int nModifyMode = 0;
};

struct TagList {
    std::vector<RCIPtr<TagQuota>> vecQuota;
    CString strGUID;
    CString strName;
    CString strCode;
    CString strUnits;
    bool bIsValid = true;
    CString strFactors;
    CString strComponent1 = L"所有构件";
    CString strComponent2;
    CString strExtra;
    CString strQdXMTZ;
    int nModifyMode = 0;
};

struct tagXmlInfo {
    CString strFileName;
    int nMode = 0;
    CString strInventoryName;
    CString strInventoryGUID;
    CString strInventoryLocation;
    CString strInventoryYear;
    CString strQuotaName;
    CString strQuotaGUID;
    CString strQuotaLocation;
    CString strQuotaYear;
    CString strVersion;
    int nModifyVer = 0;
    CString strDecoration;
    CString strFolder;
    int nUserDefineIndex = 0;
    CString strIsOut0Val = L"1";
};

// One bill and norm template: the header, the bills (each with its norm items) and the norm items
// no bill holds. Reads plain, encrypted and packaged templates and brings older formats up to date.
class KVX_API CTemplateXml {
public:
    // Template modes.
    static constexpr int kModeNone = 0;
    static constexpr int kModeBill = 1;
    static constexpr int kModeBillWithNorms = 2;
    static constexpr int kModeNorm = 3;

    explicit CTemplateXml(bool bLog = false);
    ~CTemplateXml();
    CTemplateXml(const CTemplateXml&);
    CTemplateXml& operator=(const CTemplateXml&);

    void SetTemplateName(const CString& path, bool bPackage, bool bEncoded);
    bool GetInitState() const { return m_bInitState; }
    bool GetXMLInfo(tagXmlInfo& info) const;
    void SetXMLInfo(const tagXmlInfo& info) { m_xmlInfo = info; }
    void GetListVector(std::vector<RCIPtr<TagList>>& out) const { out = m_vecList; }
    void SetListVector(const std::vector<RCIPtr<TagList>>& list) { m_vecList = list; }
    void GetQuotaVector(std::vector<RCIPtr<TagQuota>>& out) const { out = m_vecQuota; }
    void SetQuotaVector(const std::vector<RCIPtr<TagQuota>>& list) { m_vecQuota = list; }
    void SaveToXml(bool bPackage, bool bEncode);
    CString TransTypeToString() const;
    void Clear();
    void SetGUID(const CString& guid);
    void SetWorkPath(const CString& folder);
    void SetLibUpdatePath(const CString& path) { m_strLibUpdatePath = path; }

    static void SaveStr2Xml(const CString& path, const CString& xmlText);
    static CString GetTmpRefProject(const CString& path, const CString& projectFolder, const CString& projectGUID,
                                    bool bPackage, bool bEncoded);
    static void SplitPathFile(CString& folder, CString& fileName, const CString& path);
    static bool Create16CharString(CString& out);
    // True when version a is at least version b (parts compared as numbers).
    static bool CompareVersion(const CString& a, const CString& b);

private:
    bool ReadXML(XmlKit::IXMLTree* tree);
    void HandNormItemsToBills();
    static void CorrectUnit(CString& unit);
    static bool ReadEncodeXmlData(XmlKit::IXMLTree* tree, const CString& path, const CString& projectFolder,
                                  const CString& projectGUID);
    static bool EnCodeFile(const CString& folder, const CString& fileName, const CString& projectFolder,
                           const CString& projectGUID);
    void CompatibleData();
    void CompatibleData1to2();
    void CompatibleData2to3();
    void CompatibleData3to4();
    itemtemplates::CLibUpgradeConfig* LibUpgrade();
    void Log(const CString& text) const;

    bool m_bInitState = false;
    tagXmlInfo m_xmlInfo;
    std::vector<RCIPtr<TagList>> m_vecList;
    std::vector<RCIPtr<TagQuota>> m_vecQuota;
    CString m_strLibUpdatePath;
    CString m_strWorkPath;
    CString m_strGUID;
    // Shared with copies, so each is freed once.
    std::shared_ptr<itemtemplates::CLibUpgradeConfig> m_pLibUpgrade;
    bool m_bLog = false;
    std::shared_ptr<CString> m_pLogPath;
};
