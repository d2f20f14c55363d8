#include "ItemTemplates/TemplateXml.h"

#include <cwchar>
#include <memory>

#include "ItemTemplates/EncryptionDecryption.h"
#include "ItemTemplates/LibrarySettings.h"
#include "ItemTemplates/PackageAndUnpackTmp.h"
#include "LibUpgradeConfig.h"
#include "XmlKit/IXMLTree.h"
#include "XmlKit/XMLTreeCreator.h"
#include "os/Files.h"
#include "os/Guid.h"
#include "uikit/Types.h"

using itemtemplates::CLibUpgradeConfig;

namespace {

// The template format this library writes and the newest it reads.
const wchar_t* const kTemplateVersion = L"4.0.0";
const wchar_t* const kInitialXml = L"<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Template/>";

// atoi's reading: leading blanks and a sign, up to the first other character; no digits give 0.
int Decimal(const CString& text) { return static_cast<int>(std::wcstol(text.c_str(), nullptr, 10)); }

CString Dec(int value) { return CString::Formatted(L"%d", value); }

std::vector<int> VersionParts(const CString& version)
{
    std::vector<int> parts;
    if (version.IsEmpty()) return parts;
    int start = 0;
    for (;;) {
        const int dot = version.Find(L'.', start);
        if (dot < 0) {
            if (start < version.GetLength()) parts.push_back(Decimal(version.Mid(start)));
            return parts;
        }
        parts.push_back(Decimal(version.Mid(start, dot - start)));
        start = dot + 1;
    }
}

// Reads an attribute into `field` when it is present.
bool ReadAttribute(XmlKit::IXMLTree& tree, const wchar_t* name, CString& field)
{
    CString value;
    if (!tree.GetAttribute(name, value)) return false;
    field = value;
    return true;
}

// Shared by bills and norm items: "IsValid" is false only as the text "0"; "ModifyMode" only when not empty.
template <class Item>
void ReadFlags(XmlKit::IXMLTree& tree, Item& item)
{
    CString value;
    if (tree.GetAttribute(L"IsValid", value)) item.bIsValid = value != L"0";
    if (tree.GetAttribute(L"ModifyMode", value) && !value.IsEmpty()) item.nModifyMode = Decimal(value);
}

void AddTextChild(XmlKit::IXMLTree& tree, const wchar_t* name, const CString& text)
{
    tree.AddChild(name, text);
    tree.GoParent();
}

}  // namespace

CTemplateXml::CTemplateXml(bool bLog) : m_bLog(bLog)
{
    Clear();
    if (bLog) {
        const auto& settings = itemtemplates::GetLibrarySettings();
        m_pLogPath = std::make_shared<CString>(settings.ProgramFolder() + itemtemplates::MakeLogPath(L"ConvertLog"));
    }
}

CTemplateXml::~CTemplateXml() = default;
CTemplateXml::CTemplateXml(const CTemplateXml&) = default;
CTemplateXml& CTemplateXml::operator=(const CTemplateXml&) = default;

void CTemplateXml::Clear()
{
    m_vecList.clear();
    m_vecQuota.clear();
    m_strWorkPath.Empty();
    m_strGUID.Empty();
    m_xmlInfo = tagXmlInfo{};
    m_bInitState = false;
}

void CTemplateXml::SetGUID(const CString& guid)
{
    m_strGUID = guid;
    m_strWorkPath.Empty();
}

void CTemplateXml::SetWorkPath(const CString& folder)
{
    m_strWorkPath = folder;
    m_strGUID.Empty();
}

bool CTemplateXml::GetXMLInfo(tagXmlInfo& info) const
{
    if (!m_bInitState) return false;
    info = m_xmlInfo;
    return true;
}

CString CTemplateXml::TransTypeToString() const
{
    switch (m_xmlInfo.nMode) {
    case kModeBill:
    case kModeBillWithNorms: return L"清单模式";
    case kModeNorm: return L"定额模式";
    default: return L"";
    }
}

void CTemplateXml::SetTemplateName(const CString& path, bool bPackage, bool bEncoded)
{
    CString file = path;
    if (bPackage) {
        bEncoded = false;
        file = CPackageAndUnpackTmp::TransToTmpName(path);
        CString error;
        if (!CPackageAndUnpackTmp::DisPackage(path, error)) {
            m_bInitState = false;
            return;
        }
    }
    std::unique_ptr<XmlKit::IXMLTree> tree;
    XmlKit::CXMLTreeCreator::Allocate(tree);
    if (bEncoded) {
        if (!ReadEncodeXmlData(tree.get(), path, m_strWorkPath, m_strGUID)) {
            m_bInitState = false;
            return;
        }
    } else {
        tree->LoadFile(file);
    }
    if (ReadXML(tree.get())) {
        CompatibleData();
        if (m_xmlInfo.nMode != kModeNorm && !m_vecQuota.empty()) HandNormItemsToBills();
        m_bInitState = true;
    }
    if (bPackage) os::DeleteFile(file);
}

bool CTemplateXml::ReadXML(XmlKit::IXMLTree* tree)
{
    tree->EnterNode(L"/Template");
    CString value;
    if (tree->GetAttribute(L"Mode", value)) m_xmlInfo.nMode = Decimal(value);
    const int mode = m_xmlInfo.nMode;
    if (mode == kModeNone) return false;
    if (mode == kModeBill || mode == kModeBillWithNorms) {
        ReadAttribute(*tree, L"InventoryName", m_xmlInfo.strInventoryName);
        ReadAttribute(*tree, L"InventoryGUID", m_xmlInfo.strInventoryGUID);
        ReadAttribute(*tree, L"InventoryLocation", m_xmlInfo.strInventoryLocation);
        ReadAttribute(*tree, L"InventoryYear", m_xmlInfo.strInventoryYear);
    }
    if (mode == kModeBillWithNorms || mode == kModeNorm) {
        ReadAttribute(*tree, L"QuotaName", m_xmlInfo.strQuotaName);
        ReadAttribute(*tree, L"QuotaGUID", m_xmlInfo.strQuotaGUID);
        ReadAttribute(*tree, L"QuotaLocation", m_xmlInfo.strQuotaLocation);
        ReadAttribute(*tree, L"QuotaYear", m_xmlInfo.strQuotaYear);
    }
    if (tree->GetAttribute(L"UserDefineIndex", value)) m_xmlInfo.nUserDefineIndex = Decimal(value);
    if (tree->GetChildText(L"Version", value)) m_xmlInfo.strVersion = value;
    if (!tree->GetChildText(L"IsOut0_Val", m_xmlInfo.strIsOut0Val)) m_xmlInfo.strIsOut0Val = L"1";

    if (!CompareVersion(kTemplateVersion, m_xmlInfo.strVersion)) {
        itemtemplates::ShowBox(L"当前数据版本比程序版本高，无法解析", L"错误", uikit::MB_OK);
        return false;
    }
    if (tree->GetChildText(L"ModifyVer", value)) m_xmlInfo.nModifyVer = Decimal(value);
    tree->GetChildText(L"Decoration", m_xmlInfo.strDecoration);

    const bool readGuids = CompareVersion(m_xmlInfo.strVersion, L"2.0.0");
    if (mode == kModeBill || mode == kModeBillWithNorms) {
        for (int i = 0; tree->EnterChildAt(L"Inventory", i); ++i) {
            RCIPtr<TagList> bill(new TagList);
            tree->GetNodeText(bill->strCode);
            if (readGuids) ReadAttribute(*tree, L"GUID", bill->strGUID);
            ReadAttribute(*tree, L"Name", bill->strName);
            ReadAttribute(*tree, L"Factors", bill->strFactors);
            if (ReadAttribute(*tree, L"Units", bill->strUnits)) CorrectUnit(bill->strUnits);
            ReadAttribute(*tree, L"Component1", bill->strComponent1);
            ReadAttribute(*tree, L"Component2", bill->strComponent2);
            ReadAttribute(*tree, L"QdXMTZ", bill->strQdXMTZ);
            ReadFlags(*tree, *bill);
            m_vecList.push_back(bill);
            tree->GoParent();
        }
    }
    tree->EnterNode(L"/Template");
    for (int i = 0; tree->EnterChildAt(L"Quota", i); ++i) {
        RCIPtr<TagQuota> item(new TagQuota);
        tree->GetNodeText(item->strCode);
        if (readGuids) ReadAttribute(*tree, L"GUID", item->strGUID);
        ReadAttribute(*tree, L"Name", item->strName);
        ReadAttribute(*tree, L"RefList", item->strRefList);
        ReadAttribute(*tree, L"Factors", item->strFactors);
        if (ReadAttribute(*tree, L"Units", item->strUnits)) CorrectUnit(item->strUnits);
        ReadAttribute(*tree, L"Component1", item->strComponent1);
        ReadAttribute(*tree, L"Component2", item->strComponent2);
        ReadFlags(*tree, *item);
        if (!(mode == kModeBillWithNorms && item->strRefList.IsEmpty())) m_vecQuota.push_back(item);
        tree->GoParent();
    }
    return true;
}

void CTemplateXml::HandNormItemsToBills()
{
    for (const auto& bill : m_vecList) {
        bool matched = false;
        for (size_t i = 0; i < m_vecQuota.size();) {
            if (m_vecQuota[i]->strRefList == bill->strGUID) {
                bill->vecQuota.push_back(m_vecQuota[i]);
                m_vecQuota.erase(m_vecQuota.begin() + static_cast<std::ptrdiff_t>(i));
                matched = true;
            } else if (matched) {
                break;  // only the first unbroken run belongs to the bill
            } else {
                ++i;
            }
        }
    }
}

void CTemplateXml::SaveToXml(bool bPackage, bool bEncode)
{
    CString name = m_xmlInfo.strFileName;
    if (bPackage) {
        bEncode = false;
        name = CPackageAndUnpackTmp::TransToTmpName(m_xmlInfo.strFileName);
    }
    std::unique_ptr<XmlKit::IXMLTree> tree;
    XmlKit::CXMLTreeCreator::Allocate(tree);
    tree->LoadXml(kInitialXml);
    tree->EnterNode(L"/Template");
    const tagXmlInfo& h = m_xmlInfo;
    tree->SetAttribute(L"Mode", Dec(h.nMode));
    if (h.nMode == kModeBill || h.nMode == kModeBillWithNorms) {
        tree->SetAttribute(L"InventoryName", h.strInventoryName);
        tree->SetAttribute(L"InventoryGUID", h.strInventoryGUID);
        tree->SetAttribute(L"InventoryLocation", h.strInventoryLocation);
        tree->SetAttribute(L"InventoryYear", h.strInventoryYear);
    }
    if (h.nMode == kModeBillWithNorms || h.nMode == kModeNorm) {
        tree->SetAttribute(L"QuotaName", h.strQuotaName);
        tree->SetAttribute(L"QuotaGUID", h.strQuotaGUID);
        tree->SetAttribute(L"QuotaLocation", h.strQuotaLocation);
        tree->SetAttribute(L"QuotaYear", h.strQuotaYear);
    }
    tree->SetAttribute(L"UserDefineIndex", Dec(h.nUserDefineIndex));
    AddTextChild(*tree, L"Version", h.strVersion);
    AddTextChild(*tree, L"IsOut0_Val", h.strIsOut0Val);
    AddTextChild(*tree, L"ModifyVer", Dec(h.nModifyVer));
    AddTextChild(*tree, L"Decoration", h.strDecoration);
    for (const auto& bill : m_vecList) {
        tree->AddChild(L"Inventory", bill->strCode);
        tree->SetAttribute(L"GUID", bill->strGUID);
        tree->SetAttribute(L"Name", bill->strName);
        tree->SetAttribute(L"Factors", bill->strFactors);
        tree->SetAttribute(L"Units", bill->strUnits);
        tree->SetAttribute(L"Component1", bill->strComponent1);
        tree->SetAttribute(L"Component2", bill->strComponent2);
        tree->SetAttribute(L"IsValid", bill->bIsValid ? L"1" : L"0");
        tree->SetAttribute(L"QdXMTZ", bill->strQdXMTZ);
        tree->SetAttribute(L"ModifyMode", Dec(bill->nModifyMode));
        tree->GoParent();
    }
    auto writeQuota = [&](const TagQuota& item) {
        tree->AddChild(L"Quota", item.strCode);
        tree->SetAttribute(L"GUID", item.strGUID);
        tree->SetAttribute(L"Name", item.strName);
        tree->SetAttribute(L"Factors", item.strFactors);
        tree->SetAttribute(L"Units", item.strUnits);
        tree->SetAttribute(L"Component1", item.strComponent1);
        tree->SetAttribute(L"Component2", item.strComponent2);
        tree->SetAttribute(L"IsValid", item.bIsValid ? L"1" : L"0");
        tree->SetAttribute(L"ModifyMode", Dec(item.nModifyMode));
        if (h.nMode != kModeNorm) tree->SetAttribute(L"RefList", item.strRefList);
        tree->GoParent();
    };
    for (const auto& item : m_vecQuota) writeQuota(*item);
    for (const auto& bill : m_vecList)
        for (const auto& item : bill->vecQuota) writeQuota(*item);

    const CString saved = h.strFolder + name;
    tree->SaveFile(saved);
    if (bPackage) {
        CPackageAndUnpackTmp::tagFileInfo info{TransTypeToString(), h.strInventoryName, h.strQuotaName, saved,
                                               h.strVersion};
        CPackageAndUnpackTmp::CreatePackage(h.strFolder + h.strFileName, info);
        os::DeleteFile(saved);
    }
    if (bEncode) EnCodeFile(h.strFolder, name, m_strWorkPath, m_strGUID);
}

void CTemplateXml::CorrectUnit(CString& unit)
{
    if (unit == L"T") unit = L"t";
    else if (unit == L"KG" || unit == L"Kg" || unit == L"kG") unit = L"kg";
}

bool CTemplateXml::EnCodeFile(const CString& folder, const CString& fileName, const CString& projectFolder,
                              const CString& projectGUID)
{
    std::unique_ptr<EncryptionDecryption::IEncryptionDecryption> service(CEncryptionFactory::CreateInterfacePtr());
    if (!service) return false;
    if (!projectFolder.IsEmpty()) service->SetProjectPath(projectFolder);
    else if (!projectGUID.IsEmpty()) service->SetProjectGUID(projectGUID);
    EncryptionDecryption::tagEncryptInfo info{};
    info.nMode = EncryptionDecryption::MODE_FOLL_PRJ;
    info.nType = EncryptionDecryption::TYPE_AES;
    const CString path = folder + fileName;
    CString error;
    return service->EncryptFile(path, info, path, error, true);
}

bool CTemplateXml::ReadEncodeXmlData(XmlKit::IXMLTree* tree, const CString& path, const CString& projectFolder,
                                     const CString& projectGUID)
{
    std::unique_ptr<EncryptionDecryption::IEncryptionDecryption> service(CEncryptionFactory::CreateInterfacePtr());
    if (!service) return false;
    if (!projectFolder.IsEmpty()) service->SetProjectPath(projectFolder);
    if (!projectGUID.IsEmpty()) service->SetProjectGUID(projectGUID);
    EncryptionDecryption::tagEncryptInfo info{};
    CString error;
    wchar_t* text = nullptr;
    int length = 0;
    const bool ok = service->GetEncryptInfo(path, info, error)
                        ? service->DecryptFileToText(path, info, text, length, error)
                        : service->DecryptLegacyFile(path, text, length, error);
    if (!ok) return false;
    const bool parsed = tree->LoadXml(text);
    delete[] text;
    return parsed;
}

void CTemplateXml::SaveStr2Xml(const CString& path, const CString& xmlText)
{
    std::unique_ptr<XmlKit::IXMLTree> tree;
    XmlKit::CXMLTreeCreator::Allocate(tree);
    tree->LoadXml(xmlText);
    tree->SaveFile(path);
}

CString CTemplateXml::GetTmpRefProject(const CString& path, const CString& projectFolder, const CString& projectGUID,
                                       bool bPackage, bool bEncoded)
{
    std::unique_ptr<XmlKit::IXMLTree> tree;
    XmlKit::CXMLTreeCreator::Allocate(tree);
    if (bPackage) {
        CString error;
        if (!CPackageAndUnpackTmp::DisPackage(path, error)) return L"";
        const CString file = CPackageAndUnpackTmp::TransToTmpName(path);
        tree->LoadFile(file);
        // Where the design leaves it open, the unpacked copy goes as loading's does.
        os::DeleteFile(file);
    } else if (bEncoded) {
        if (!ReadEncodeXmlData(tree.get(), path, projectFolder, projectGUID)) return L"";
    } else {
        tree->LoadFile(path);
    }
    CString decoration;
    if (!tree->EnterNode(L"/Template") || !tree->GetChildText(L"Decoration", decoration)) decoration.Empty();
    return decoration;
}

void CTemplateXml::SplitPathFile(CString& folder, CString& fileName, const CString& path)
{
    folder.Empty();
    fileName.Empty();
    if (path.IsEmpty()) return;
    int separator = path.ReverseFind(L'\\');
    if (separator < 0) separator = path.ReverseFind(L'/');
    if (separator < 0) {
        fileName = path;
        return;
    }
    folder = path.Left(separator + 1);
    fileName = path.Mid(separator + 1);
}

bool CTemplateXml::Create16CharString(CString& out)
{
    CString hex = os::GuidToHex32(os::NewGuid());
    if (hex.GetLength() < 16) return false;
    out = hex.Left(16).MakeLower();
    return true;
}

bool CTemplateXml::CompareVersion(const CString& a, const CString& b)
{
    if (a == b) return true;
    const std::vector<int> pa = VersionParts(a);
    const std::vector<int> pb = VersionParts(b);
    for (size_t i = 0; i < pa.size(); ++i) {
        if (i >= pb.size() || pa[i] > pb[i]) return true;
        if (pa[i] < pb[i]) return false;
    }
    for (size_t i = pa.size(); i < pb.size(); ++i)
        if (pb[i] > 0) return false;
    return true;
}

CLibUpgradeConfig* CTemplateXml::LibUpgrade()
{
    if (!m_pLibUpgrade) m_pLibUpgrade = std::make_shared<CLibUpgradeConfig>(m_strLibUpdatePath);
    return m_pLibUpgrade.get();
}

void CTemplateXml::Log(const CString& text) const
{
    if (m_bLog && m_pLogPath) itemtemplates::AppendLogLine(*m_pLogPath, text);
}

void CTemplateXml::CompatibleData()
{
    if (CompareVersion(m_xmlInfo.strVersion, kTemplateVersion)) return;
    CompatibleData1to2();
    if (m_xmlInfo.strVersion == L"2.0.0") {
        CompatibleData2to3();
        m_xmlInfo.strVersion = kTemplateVersion;
    }
    CompatibleData3to4();
}

void CTemplateXml::CompatibleData1to2()
{
    if (m_xmlInfo.strVersion != L"1.0.0") return;
    for (const auto& bill : m_vecList) {
        if (!bill->strGUID.IsEmpty()) continue;
        Create16CharString(bill->strGUID);
        for (const auto& item : m_vecQuota) {
            if (item->strGUID.IsEmpty()) Create16CharString(item->strGUID);
            if (item->strRefList == bill->strCode) item->strRefList = bill->strGUID;
        }
    }
    if (m_xmlInfo.nMode == kModeNorm)
        for (const auto& item : m_vecQuota)
            if (item->strGUID.IsEmpty()) Create16CharString(item->strGUID);
    m_xmlInfo.strVersion = L"2.0.0";
}

void CTemplateXml::CompatibleData2to3()
{
    if (m_xmlInfo.strVersion != L"2.0.0") return;
    const CLibUpgradeConfig* map = LibUpgrade();
    if (!map->IsLoaded()) {
        Log(L"缺少配置文件xml");
        return;
    }
    tagXmlInfo& h = m_xmlInfo;
    if (!h.strInventoryName.IsEmpty()) {
        if (const auto* lib = map->FindOldLib(true, h.strInventoryName)) {
            h.strInventoryGUID = lib->newGuid;
            h.strInventoryLocation = lib->issuerOrRegion;
            h.strInventoryName = lib->newName;
        } else {
            Log(CString::Formatted(L"清单 %s 没有找到配置", h.strInventoryName));
        }
    }
    if (!h.strQuotaName.IsEmpty()) {
        if (const auto* lib = map->FindOldLib(false, h.strQuotaName)) {
            h.strQuotaGUID = lib->newGuid;
            h.strQuotaLocation = lib->issuerOrRegion;
            h.strQuotaName = lib->newName;
            h.strQuotaYear = lib->year;
        } else {
            Log(CString::Formatted(L"定额 %s 没有找到配置", h.strQuotaName));
        }
    }
    h.strVersion = L"3.0.0";
}

void CTemplateXml::CompatibleData3to4()
{
    if (m_xmlInfo.strVersion != L"3.0.0") return;
    const CLibUpgradeConfig* map = LibUpgrade();
    if (!map->IsLoaded()) {
        Log(L"缺少配置文件xml");
        return;
    }
    tagXmlInfo& h = m_xmlInfo;
    if (!h.strInventoryGUID.IsEmpty()) {
        const auto* fix = map->FindCorrection(true, h.strInventoryGUID);
        if (fix && h.strInventoryName == fix->oldName) {
            Log(CString::Formatted(L"清单名称: %s,旧的GUID %s， 新的GUID %s", h.strInventoryName, h.strInventoryGUID,
                                   fix->newGuid));
            h.strInventoryGUID = fix->newGuid;
        }
        if (const auto* lib = map->FindNewLib(true, h.strInventoryGUID)) {
            h.strInventoryLocation = lib->issuerOrRegion;
            h.strInventoryName = lib->newName;
        }
    }
    if (!h.strQuotaGUID.IsEmpty()) {
        const auto* fix = map->FindCorrection(false, h.strQuotaGUID);
        if (fix && h.strQuotaName == fix->oldName) {
            Log(CString::Formatted(L"定额名称: %s,旧的GUID %s， 新的GUID %s", h.strQuotaName, h.strQuotaGUID,
                                   fix->newGuid));
            h.strQuotaGUID = fix->newGuid;
        } else if (fix) {
            Log(CString::Formatted(L"定额名称: %s ,GUID %s  因为信息没匹配上，没有更新", h.strQuotaName,
                                   h.strQuotaGUID));
        }
        if (const auto* lib = map->FindNewLib(false, h.strQuotaGUID)) {
            h.strQuotaLocation = lib->issuerOrRegion;
            h.strQuotaName = lib->newName;
            h.strQuotaYear = lib->year;
        }
    }
    h.strVersion = kTemplateVersion;
}
