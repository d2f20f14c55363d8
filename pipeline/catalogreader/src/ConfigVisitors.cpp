/*
 * Turns three kinds of XML configuration file into member values and records, then answers queries
 * from memory. Each load parses into a local ConfigXml and copies the texts out, so no parse tree
 * outlives it. The bill and material queries load on demand, while the enterprise look-ups read
 * only what LoadEnterpriseBillConfigInfo stored earlier. Records stay owned by their visitor, and
 * callers get plain pointers to them.
 */
#include "ConfigVisitors.h"

#include "ConfigXml.h"
#include "ModuleState.h"

namespace CatalogReader {

using namespace LibraryVisitor;

namespace {
const wchar_t* const kNoXml = L"调用load函数加载Xml文件失败!";
}  // namespace

// ---- bill library relation settings

bool CBillCatalogReader::LoadBillConfigInfo(int32_t& part)
{
    // `part` is only read. A value such as 2 still needs a well-formed file and returns true, but
    // sets nothing and leaves m_loaded false, so a later call with 0 or 1 parses the file again.
    auto trace = [](const CString& m) { TraceLog(m, L"LoadBillConfigInfo", L"BillCatalogReader"); };
    trace(L"开始加载清单库关联配置文件的配置信息...");
    if (m_path.IsEmpty()) {
        trace(L"清单库关联配置文件的路径为空!");
        return false;
    }
    trace(L"清单库关联配置文件的路径为:" + m_path);
    // After one successful read the file is not opened again, so later changes on disk go unseen
    // by this object.
    if (m_loaded) return true;
    ConfigXml xml;
    if (!xml.Load(m_path)) {
        trace(kNoXml);
        return false;
    }
    if (part == 0 || part == 1) {
        if (xml.Select(L"//Bill/Code")) {
            // A missing or non-numeric attribute keeps its default.
            bool found = false;
            // `found` separates an absent attribute from a present one: without Length the 9 of
            // BillConfigInfo stays, with Length="12" it becomes 12.
            const CString length = xml.Attribute(L"Length", &found);
            if (found) m_info.Length = ToInt(length);
            const CString water = xml.Attribute(L"WaterCode", &found);
            if (found) m_info.WaterCode = ToInt(water);
        }
        if (xml.Select(L"//Bill/AutoAddDirect")) m_info.AutoAddDirect = IsTrueText(xml.Attribute(L"Value"));
        // Set even when neither node exists; the defaults then count as the loaded settings.
        m_loaded = true;
    }
    trace(L"加载清单库关联配置文件的配置信息结束!");
    return true;
}

bool CBillCatalogReader::GetBillConfigInfo(BillConfigInfo& info)
{
    // LoadBillConfigInfo takes a non-const reference, hence the local; 1 makes it read the
    // settings. On failure `info` is left untouched.
    int32_t part = 1;
    if (!m_loaded && !LoadBillConfigInfo(part)) return false;
    info.Length = m_info.Length;
    info.WaterCode = m_info.WaterCode;
    info.AutoAddDirect = m_info.AutoAddDirect;
    return true;
}

// ---- enterprise bill.config

bool CEnterpriseBillCatalogReader::LoadEnterpriseBillConfigInfo()
{
    auto trace = [](const CString& m) { TraceLog(m, L"LoadEnterpriseBillConfigInfo", L"EnterpriseBillCatalogReader"); };
    trace(L"开始加载bill.config文件配置信息...");
    if (m_path.IsEmpty() || !FileExists(m_path)) {
        trace(L"配置文件bill.config的路径为空或文件不存在:" + m_path);
        return false;
    }
    trace(L"配置文件bill.config的路径为:" + m_path);
    ConfigXml xml;
    if (!xml.Load(m_path)) {
        trace(kNoXml);
        return false;
    }
    trace(L"调用load函数加载Xml文件成功!");
    // Each Select searches the whole document for its own path, so the order of these four is
    // free. A missing element leaves the member's initial value, for example -1 for the format.
    if (xml.Select(L"//Config//Format")) m_format = ToInt(xml.Text());
    if (xml.Select(L"//Config//IsEntLib")) m_isEnterpriseLib = IsTrueText(xml.Text());
    if (xml.Select(L"//Config//CorpName")) m_name = xml.Text();
    if (xml.Select(L"//Config//CorpCode")) m_code = xml.Text();
    trace(L"加载bill.config文件中基本配置信息成功!");
    // Without LibsInfo the result is false, yet the basic values read above stay in the members.
    if (!xml.Select(L"//Config//LibsInfo")) {
        trace(L"加载bill.config文件中清单库配置信息失败!");
        return false;
    }
    // Every leading element child counts as a library, whatever its tag. The inner walk moves the
    // current node to that library's children and back, which the outer walk relies on to reach
    // the next library.
    xml.WalkElements([&](const CString&) {
        auto library = std::make_unique<EnterpriseBillLibrary>();
        // A library element without a Name is stored with an empty name.
        library->Name = xml.Attribute(L"Name");
        xml.WalkElements([&](const CString& tag) {
            if (tag.CompareNoCase(L"Guid") == 0) library->Guid = xml.Text();
            else if (tag.CompareNoCase(L"Version") == 0) library->Version = xml.Text();
            else if (tag.CompareNoCase(L"SpecialtyCode") == 0) SplitText(xml.Text(), L";", library->SpecialtyCodes);
            else if (tag.CompareNoCase(L"SupportProduct") == 0) SplitText(xml.Text(), L";", library->SupportProducts);
            return true;
        });
        // The key is copied before the record is moved into the map. A repeated Guid keeps the
        // first library and drops the later one.
        const CString guid = library->Guid;
        m_libraries.emplace(guid, std::move(library));
        return true;
    });
    trace(L"加载bill.config文件中清单库配置信息成功!");
    trace(L"加载bill.config文件配置信息结束!");
    return true;
}

const EnterpriseBillLibrary* CEnterpriseBillCatalogReader::FindLibraryByGuid(const CString& guid)
{
    // A library without a Guid is stored under the empty key; this test keeps it from being
    // returned here, though its name can still find it.
    if (guid.IsEmpty()) return nullptr;
    const auto it = m_libraries.find(guid);
    return it == m_libraries.end() ? nullptr : it->second.get();
}

const EnterpriseBillLibrary* CEnterpriseBillCatalogReader::FindLibraryByName(const CString& name)
{
    if (name.IsEmpty()) return nullptr;
    // The map is keyed by Guid, so this is a linear scan in Guid order; of two libraries with the
    // same name, the one with the lower Guid is returned.
    for (const auto& [guid, library] : m_libraries)
        if (library->Name == name) return library.get();
    return nullptr;
}

// ---- material ".conv"

bool CMaterialConfigVisitor::LoadMaterialConfigInfo()
{
    auto trace = [](const CString& m) { TraceLog(m, L"LoadMaterialConfigInfo", L"MaterialConfigVisitor"); };
    trace(L"开始加载人材机库配置文件信息...!");
    // Clearing first means a failed reload leaves no old records behind. It also destroys the
    // records, so pointers given out by an earlier GetConvElemInfos must not be used after a
    // reload.
    m_elements.clear();
    m_loaded = false;
    if (!FileExists(m_path)) {
        trace(L"人材机库配置文件不存在!");
        return false;
    }
    ConfigXml xml;
    if (!xml.Load(m_path)) {
        trace(kNoXml);
        return false;
    }
    // The walk starts only if the node was found, and its callback returns true throughout, so
    // `read` is false only when Material/Element is missing. An Element without Item children
    // loads as an empty set.
    const bool read = xml.Select(L"//Material//Element") && xml.WalkElements([&](const CString& tag) {
        if (tag != L"Item") return true;
        auto element = std::make_unique<ConvElemInfo>();
        element->Id = ToInt(xml.Attribute(L"Id"));
        element->Name = xml.Attribute(L"Name");
        element->Type = xml.Attribute(L"Type");
        element->Code = xml.Attribute(L"Code");
        const CString code = element->Code;
        // Of several items with the same Code, only the first is kept.
        m_elements.emplace(code, std::move(element));
        return true;
    });
    if (!read) {
        trace(L"加载配比细分类型信息失败!");
        return false;
    }
    m_loaded = true;
    trace(L"加载配比细分类型信息成功!");
    return true;
}

bool CMaterialConfigVisitor::GetConvElemInfos(std::map<CString, const ConvElemInfo*>& elements)
{
    auto trace = [](const CString& m) { TraceLog(m, L"GetConvElemInfos", L"MaterialConfigVisitor"); };
    trace(L"开始获取配比细分类型信息...");
    // m_loaded stays false after a failure, so the next call tries the file again; `elements` is
    // not touched in that case.
    if (!m_loaded && !LoadMaterialConfigInfo()) {
        trace(L"获取配比细分类型信息失败!");
        return false;
    }
    for (const auto& [code, element] : m_elements) elements.emplace(code, element.get());
    trace(L"获取配比细分类型信息成功!");
    return true;
}

}  // namespace CatalogReader
