#include "LibraryGlobalConfigVisitor.h"

#include "ConfigXml.h"
#include "ModuleState.h"

namespace CatalogReader {

using LibraryVisitor::LibraryEntry;

namespace {

void GlobalTrace(const CString& message) { TraceLog(message, L"LoadConfig", L"LibraryGlobalConfigVisitor"); }

const wchar_t* const kExtensions[] = {L".qdk", L".dek", L".rcj"};

}  // namespace

bool CLibraryGlobalConfigVisitor::LoadConfig(const CString& path)
{
    GlobalTrace(L"开始加载Library.config文件配置信息...");
    if (path.IsEmpty()) {
        GlobalTrace(L"配置文件Library.config的路径为空!");
        return false;
    }
    GlobalTrace(L"配置文件Library.config的路径为:" + path);
    if (path == m_path) {
        GlobalTrace(L"指定路径的Library.config文件配置信息已加载,配置信息加载结束!");
        return true;
    }
    ClearLibraries();
    m_path = path;
    ConfigXml xml;
    if (!xml.Load(path)) {
        GlobalTrace(L"调用load函数加载Xml文件失败!");
        return false;
    }
    GlobalTrace(L"调用load函数加载Xml文件成功!");
    if (!ReadBasicConfig(xml)) {
        GlobalTrace(L"加载Library.config文件中基本配置信息失败!");
        return false;
    }
    GlobalTrace(L"加载Library.config文件中基本配置信息成功!");
    if (!ReadLibsInfo(xml)) {
        GlobalTrace(L"加载Library.config文件中清单库、定额库和人材机库配置信息失败!");
        return false;
    }
    GlobalTrace(L"加载Library.config文件中清单库、定额库和人材机库配置信息成功!");
    GlobalTrace(L"加载Library.config文件配置信息结束!");
    return true;
}

bool CLibraryGlobalConfigVisitor::ReadBasicConfig(ConfigXml& xml)
{
    // Absent values keep their defaults; only a tree without a document fails.
    if (!xml.Select(L"/*")) return false;
    if (xml.Select(L"//Config//Format")) m_format = ToInt(xml.Text());
    if (xml.Select(L"//Config//LibVersion")) m_libVersion = xml.Text();
    if (xml.Select(L"//Config//Enterprise")) {
        m_enterpriseName = xml.Text();
        m_enterpriseCode = xml.Attribute(L"EntCode");
    }
    if (xml.Select(L"//Config//Area")) {
        m_areaName = xml.Text();
        m_areaCode = xml.Attribute(L"Code");
    }
    if (xml.Select(L"//Config//Year")) m_year = xml.Text();
    if (xml.Select(L"//Config//LibName")) m_libName = xml.Text();
    if (xml.Select(L"//Config//LibGuid")) m_libGuid = xml.Text();
    if (xml.Select(L"//Config//SoftVersion")) m_softVersion = xml.Text();
    if (xml.Select(L"//Config//IsEnterpriceLib")) m_isEnterpriseLib = IsTrueText(xml.Text());
    if (xml.Select(L"//Config//SplitMachine")) m_splitMachine = IsTrueText(xml.Text());
    if (xml.Select(L"//Config//ShowConvFlag")) m_showConvFlag = IsTrueText(xml.Text());
    return true;
}

bool CLibraryGlobalConfigVisitor::ReadLibsInfo(ConfigXml& xml)
{
    if (!xml.Select(L"//Config//LibsInfo")) return false;
    return xml.WalkElements([&](const CString& name) { return name != L"LibGroup" || ReadLibGroup(xml); });
}

bool CLibraryGlobalConfigVisitor::ReadLibGroup(ConfigXml& xml)
{
    bool found = false;
    const CString name = xml.Attribute(L"Name", &found);
    int32_t group = -1;
    if (name == L"清单库") group = LibraryVisitor::kBillGroup;
    else if (name == L"定额库") group = LibraryVisitor::kQuotaGroup;
    else if (name == L"人材机库") group = LibraryVisitor::kMaterialGroup;
    if (!found || group < 0) return false;
    return xml.WalkElements([&](const CString& child) {
        if (child == L"Lib") ReadLib(xml, group);
        return true;
    });
}

void CLibraryGlobalConfigVisitor::ReadLib(ConfigXml& xml, int32_t group)
{
    bool named = false;
    const CString name = xml.Attribute(L"Name", &named);
    // A Lib without a Name names no file: it is passed over.
    if (!named) return;
    auto entry = std::make_unique<LibraryEntry>();
    entry->FileName = name + kExtensions[group];
    xml.WalkElements([&](const CString& child) {
        if (child == L"Guid") entry->Guid = xml.Text();
        else if (child == L"Path") entry->Path = xml.Text();
        else if (child == L"SpecialtyCode") SplitText(xml.Text(), L";", entry->SpecialtyCodes);
        else if (child == L"SupportProduct") SplitText(xml.Text(), L";", entry->SupportProducts);
        return true;
    });
    AddLibrary(std::move(entry), group);
}

void CLibraryGlobalConfigVisitor::AddLibrary(std::unique_ptr<LibraryEntry> entry, int32_t group)
{
    if (entry->FileName.IsEmpty() || entry->Guid.IsEmpty()) return;
    const bool byGuid = m_byGuid[group].emplace(entry->Guid, entry.get()).second;
    const bool byName = m_byFileName[group].emplace(entry->FileName, entry.get()).second;
    if (byGuid || byName) m_entries.push_back(std::move(entry));
}

void CLibraryGlobalConfigVisitor::ClearLibraries()
{
    m_byGuid.clear();
    m_byFileName.clear();
    m_entries.clear();
}

const LibraryEntry* CLibraryGlobalConfigVisitor::Find(const Index& index, const CString& key, int32_t group)
{
    if (key.IsEmpty()) return nullptr;
    for (const auto& [g, entries] : index) {
        if (group != -1 && g != group) continue;
        const auto it = entries.find(key);
        if (it != entries.end()) return it->second;
    }
    return nullptr;
}

const LibraryEntry* CLibraryGlobalConfigVisitor::FindLibraryByFileName(const CString& fileName, int32_t group)
{
    return Find(m_byFileName, fileName, group);
}

const LibraryEntry* CLibraryGlobalConfigVisitor::FindLibraryByGuid(const CString& guid, int32_t group)
{
    return Find(m_byGuid, guid, group);
}

void CLibraryGlobalConfigVisitor::GetLibraries(std::map<CString, const LibraryEntry*>& libraries, int32_t group)
{
    if (group == -1) return;
    const auto it = m_byGuid.find(group);
    if (it == m_byGuid.end()) return;
    libraries = it->second;
}

}  // namespace CatalogReader
