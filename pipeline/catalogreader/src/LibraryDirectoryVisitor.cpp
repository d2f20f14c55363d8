/*
 * Loads the directory tree and the specialty names from LibraryVisitor.config and turns a numeric
 * directory code into a concrete folder. InitConfigurationInformation has to succeed first, as
 * without the tree the folder methods return empty strings. A query then runs from code to tag,
 * from tag to tree node, and from the node up through its parents to a path below the install root
 * from the registry. Placeholders still in that path are finally replaced by the query's region or
 * enterprise, year and specialty.
 */
#include "LibraryDirectoryVisitor.h"

#include "ConfigXml.h"
#include "ModuleState.h"
#include "os/Registry.h"

namespace CatalogReader {

namespace {

const wchar_t* const kDirectorySource = L"LibraryDirectoryVisitor";

// Replaces the first occurrence of `tag` only.
void ReplaceFirst(CString& text, const CString& tag, const CString& value)
{
    const int at = text.Find(tag);
    // Text without the tag stays as it is, so callers can try each placeholder on any path.
    if (at >= 0) text.replace(static_cast<size_t>(at), tag.size(), value);
}

}  // namespace

// The parent owns the child through Children, while Parent is a plain back pointer that
// BuildFolder climbs. It stays valid because nodes live on the heap and only their unique_ptrs
// move.
void LibDirItem::AddChild(std::unique_ptr<LibDirItem> child)
{
    if (!child) return;
    child->Parent = this;
    Children.push_back(std::move(child));
}

CString DirectoryTag(int32_t code)
{
    // The position in the table is the directory code, so the order must match the codes callers
    // pass: 0 is #series#, 2 is #year#, 6 is #billconfig#. The 17 entries cover codes 0 to 16;
    // others give an empty string.
    static const wchar_t* const kTags[] = {
        L"#series#",           L"#region#",        L"#year#",           L"#bill#",       L"#tavrel#",
        L"#enterprise#",       L"#billconfig#",    L"#quota#",          L"#material#",   L"#programtemplate#",
        L"#projecttemplate#",  L"#costtemplate#",  L"#reporttemplate#", L"#specialism#", L"#marketprice#",
        L"#informationprice#", L"#validcheckrule#"};
    if (code < 0 || code >= static_cast<int32_t>(sizeof kTags / sizeof kTags[0])) return CString();
    return kTags[code];
}

void CLibraryDirectoryVisitor::Trace(const CString& message, const wchar_t* operation)
{
    TraceLog(message, operation, kDirectorySource);
}

bool CLibraryDirectoryVisitor::InitConfigurationInformation()
{
    const wchar_t* op = L"InitConfigurationInformation";
    Trace(L"开始加载LibraryVisitor.config文件的配置信息...", op);
    const CString path = ModuleFolder() + L"LibraryVisitor.config";
    Trace(L"配置文件LibraryVisitor.config的路径为:" + path, op);
    ConfigXml xml;
    if (!xml.Load(path)) {
        Trace(L"调用load函数加载Xml文件失败!", op);
        return false;
    }
    Trace(L"调用load函数加载Xml文件成功!", op);
    if (!LoadDirectory(xml)) {
        Trace(L"加载LibraryVisitor.config文件中的目录配置信息失败!", op);
        return false;
    }
    Trace(L"加载LibraryVisitor.config文件中的目录配置信息成功!", op);
    if (!LoadSpecialties(xml)) {
        Trace(L"加载LibraryVisitor.config文件中的专业配置信息失败!", op);
        return false;
    }
    Trace(L"加载LibraryVisitor.config文件中的专业配置信息成功!", op);
    Trace(L"加载LibraryVisitor.config文件的配置信息结束!", op);
    return true;
}

bool CLibraryDirectoryVisitor::LoadDirectory(ConfigXml& xml)
{
    // A tree once loaded is kept, so a repeated call does not replace nodes.
    if (m_root) return true;
    if (!xml.Select(L"//Config//Directory//LibDirItem")) return false;
    auto root = std::make_unique<LibDirItem>();
    if (!ParseItem(xml, *root)) return false;
    // Stored only after the whole tree has parsed, so m_root never holds a partial tree.
    m_root = std::move(root);
    return true;
}

// Reads the current element and recurses into its children. Code is required and Name may be
// empty; one nested item without a code makes the whole load fail.
bool CLibraryDirectoryVisitor::ParseItem(ConfigXml& xml, LibDirItem& item)
{
    CString name, code;
    std::list<std::pair<CString, CString>> attributes;
    if (!xml.Tree().GetAttributes(attributes)) return false;
    for (const auto& attribute : attributes) {
        if (attribute.first == L"Name") name = xml.Attribute(L"Name");
        else if (attribute.first == L"Code") code = xml.Attribute(L"Code");
    }
    if (code.IsEmpty()) return false;
    item.Name = name;
    item.Code = code;
    // Every child node is looked at: only LibDirItem elements count, whatever lies between them.
    for (int i = 0; xml.Tree().EnterChildByIndex(i); ++i) {
        bool ok = true;
        if (xml.Name() == L"LibDirItem") {
            auto child = std::make_unique<LibDirItem>();
            ok = ParseItem(xml, *child);
            if (ok) item.AddChild(std::move(child));
        }
        // Each successful EnterChildByIndex needs this step back, on failure too. It must come
        // before the return and before the next index, which counts from the parent.
        xml.Tree().GoParent();
        if (!ok) return false;
    }
    return true;
}

bool CLibraryDirectoryVisitor::LoadSpecialties(ConfigXml& xml)
{
    if (!xml.Select(L"//Config//AllSpecialties")) return false;
    for (int i = 0; xml.Tree().EnterChildByIndex(i); ++i) {
        if (xml.Name() == L"Specialty") {
            bool hasName = false, hasCode = false;
            const CString name = xml.Attribute(L"name", &hasName), code = xml.Attribute(L"code", &hasCode);
            // An entry without both attributes names nothing and is passed over.
            if (hasName && hasCode) {
                // emplace keeps the first entry for a key. With code 1 named A and later code 1
                // named B, code 1 gives A, while both A and B give code 1.
                m_codeToName.emplace(code, name);
                m_nameToCode.emplace(name, code);
            }
        }
        xml.Tree().GoParent();
    }
    return true;
}

CString CLibraryDirectoryVisitor::GetLibraryInstallPath()
{
    const wchar_t* op = L"GetLibraryInstallPath";
    // One registry here: the three views of the design read the same value, so it is read once and
    // the lines of the two further views follow when it is empty.
    std::wstring value;
    const os::registry::Key key{os::registry::Root::LocalMachine, L"SOFTWARE\\tavrelsoft"};
    CString root = os::registry::GetString(key, L"LibraryPath", value) ? CString(value) : CString();
    if (root.IsEmpty()) {
        Trace(L"32位系统注册表中库存储路径为空!", op);
        Trace(L"64位系统注册表中64位库存储路径为空!", op);
        Trace(L"64位系统注册表中库存储路径为空!", op);
        return CString();
    }
    // The trailing separator lets BuildFolder append directly: /data/lib becomes /data/lib/.
    if (!EndsWithSeparator(root)) root += L"/";
    Trace(L"注册表中库存储路径为:" + root, op);
    return root;
}

// Depth-first search that tests a node before its children, so the first match in file order wins.
// A null start gives null, which covers a tree that was not loaded.
const LibDirItem* CLibraryDirectoryVisitor::FindByCode(const LibDirItem* start, const CString& code)
{
    if (!start || code.IsEmpty()) return nullptr;
    if (start->Code == code) return start;
    for (const auto& child : start->Children)
        if (const LibDirItem* hit = FindByCode(child.get(), code)) return hit;
    return nullptr;
}

CString CLibraryDirectoryVisitor::BuildFolder(const CString& tag)
{
    if (!m_root || tag.IsEmpty()) return CString();
    const LibDirItem* node = FindByCode(m_root.get(), tag);
    if (!node) return CString();
    const CString root = GetLibraryInstallPath();
    CString gathered;
    // Climbs from the node to the root, putting each parent in front. For #year# below #region#
    // below a series named 7 it grows from #year#/ to #region#/#year#/ to 7/#region#/#year#/.
    // Unnamed nodes contribute their code, which leaves the placeholder for GetLibraryDirectory.
    for (; node; node = node->Parent) gathered = (node->Name.IsEmpty() ? node->Code : node->Name) + L"/" + gathered;
    return root + gathered;
}

// Returns -1 when the series node is missing or has no name; otherwise the node's name is
// converted to a number.
int32_t CLibraryDirectoryVisitor::GetLibrarySeries()
{
    const wchar_t* op = L"GetLibrarySeries";
    const LibDirItem* series = FindByCode(m_root.get(), L"#series#");
    if (!series) {
        Trace(L"未找到指定的目录节点!", op);
        return -1;
    }
    if (series->Name.IsEmpty()) {
        Trace(L"配置文件LibraryVisitor.config中系列的名称为空!", op);
        return -1;
    }
    Trace(L"配置文件LibraryVisitor.config中系列的名称为:" + series->Name, op);
    return ToInt(series->Name);
}

CString CLibraryDirectoryVisitor::GetLibraryDirectory(const LibraryVisitor::LibraryDirectoryQuery& query)
{
    const wchar_t* op = L"GetLibraryDirectory";
    const CString tag = DirectoryTag(query.DirectoryCode);
    if (tag.IsEmpty()) {
        Trace(L"未找到指定的目录代码!", op);
        return CString();
    }
    Trace(L"查找到的目录代码为:" + tag, op);
    CString folder = BuildFolder(tag);
    if (folder.IsEmpty()) {
        Trace(L"目录路径生成失败!", op);
        return CString();
    }
    // With region R and year 2020, /data/lib/7/#region#/#year#/ becomes /data/lib/7/R/2020/.
    // Region and enterprise share one field, so the tag present in the path decides its meaning.
    ReplaceFirst(folder, L"#region#", query.RegionOrEnterprise);
    ReplaceFirst(folder, L"#enterprise#", query.RegionOrEnterprise);
    ReplaceFirst(folder, L"#year#", query.Year);
    const CString specialty = GetSpecialtyName(query.Specialty);
    // A known specialty code is replaced by its name; an unknown one goes into the path as given.
    ReplaceFirst(folder, L"#specialism#", specialty.IsEmpty() ? query.Specialty : specialty);
    Trace(L"目录路径获取成功,其路径为:" + folder, op);
    return folder;
}

CString CLibraryDirectoryVisitor::GetLibraryFilePath(const LibraryVisitor::LibraryDirectoryQuery& query)
{
    const CString folder = GetLibraryDirectory(query);
    // An empty folder must not be joined with the file name, or a failure would look like a
    // relative path.
    return folder.IsEmpty() ? CString() : folder + query.FileName;
}

CString CLibraryDirectoryVisitor::GetSpecialtyCode(const CString& name)
{
    if (name.IsEmpty()) return CString();
    const auto it = m_nameToCode.find(name);
    return it == m_nameToCode.end() ? CString() : it->second;
}

CString CLibraryDirectoryVisitor::GetSpecialtyName(const CString& code)
{
    if (code.IsEmpty()) return CString();
    const auto it = m_codeToName.find(code);
    return it == m_codeToName.end() ? CString() : it->second;
}

}  // namespace CatalogReader
