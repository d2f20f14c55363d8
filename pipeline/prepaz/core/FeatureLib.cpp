/*
 * Supplies the feature text of a bill item by its index, and reads the GUIDs of components from a
 * database table. CQDFeatureLib::Load prefers the names of the unpacked archive and falls back to
 * CAttDataReader, which reads the feature items of one library and then resolves their values
 * against the attribute data in the same tree. Folder and library code have to be set before Load,
 * and m_qdLoaded decides which source later look-ups use.
 */
#include "FeatureLib.h"

#include "Archiver/FaceZip.h"
#include "DbLink/DbLink.h"
#include "Utilities/Tools.h"
#include "XmlKit/XMLTreeCreator.h"
#include "XmlKit/XmlLookup.h"
#include "os/Files.h"

namespace PrepAZ {

namespace {
// An attribute of the current node, else the text of its child element of that name.
CString ChildValue(XmlKit::IXMLTree& tree, const CString& name)
{
    CString value;
    // An attribute that is present wins even when it is empty; the child is asked when
    // GetAttribute reports none.
    if (tree.GetAttribute(name, value)) return value;
    value.Empty();
    tree.GetChildText(name, value);
    return value;
}
}  // namespace

// ---------------------------------------------------------------- qvazAttData.xml

CAttDataReader::CAttDataReader(const CString& path, const CString& libraryCode)
    : m_path(path), m_libraryCode(libraryCode)
{}

CAttDataReader::~CAttDataReader() = default;

void CAttDataReader::Read()
{
    if (XmlKit::CXMLTreeCreator::Allocate(m_tree) && m_tree && m_tree->LoadFile(m_path) &&
        m_tree->EnterNode(L"属性定义/项目特征")) {
        int count = 0;
        if (m_tree->GetChildNodeCount(count)) {
            for (int i = 0; i < count; ++i) {
                if (!m_tree->EnterChildAt(L"清单库", i)) break;
                if (ChildValue(*m_tree, L"qdcode") == m_libraryCode) {
                    // The cursor is left inside the library here; AttributeData enters again from
                    // "属性定义" and does not build on this position.
                    ReadLibrary();
                    break;
                }
                m_tree->GoParent();
            }
        }
    }
    // This also runs after a failed load: m_features is then empty and there is nothing to
    // resolve.
    ResolveValues();
}

void CAttDataReader::ReadLibrary()
{
    for (int i = 0; m_tree->EnterChildAt(L"特征项", i); ++i) {
        FeatureItem item;
        item.index = ChildValue(*m_tree, L"index");
        item.lastAttName = ChildValue(*m_tree, L"lastattname");
        for (int j = 0; m_tree->EnterChildAt(L"特征值", j); ++j) {
            CString value = ChildValue(*m_tree, L"varval");
            if (value == L"默认") value.Empty();
            item.pairs.emplace_back(ChildValue(*m_tree, L"varname"), value);
            m_tree->GoParent();
        }
        m_features.emplace(item.index, std::move(item));  // the first item of an index stays
        m_tree->GoParent();
    }
}

void CAttDataReader::ResolveValues()
{
    // A name such as "材质\3" splits into the name "材质" and the key "3". The value becomes the third
    // piece of the triple whose first piece is "3"; with no such triple the value read from the
    // file stays.
    for (auto& [index, item] : m_features) {
        const std::vector<Triple>& triples = AttributeData(item.lastAttName);
        for (auto& [name, value] : item.pairs) {
            const int slash = name.Find(L'\\');
            if (slash < 0) continue;
            const CString key = name.Mid(slash + 1);
            name = name.Left(slash);
            if (key.IsEmpty()) continue;
            for (const Triple& t : triples) {
                if (std::get<0>(t) == key) {
                    value = std::get<2>(t);
                    break;
                }
            }
        }
    }
}

const std::vector<CAttDataReader::Triple>& CAttDataReader::AttributeData(const CString& lastAttName)
{
    auto found = m_attributes.find(lastAttName);
    if (found != m_attributes.end()) return found->second;
    // The entry is made before anything is read, so a look-up that fails is remembered as an empty
    // list and not tried again. The reference stays valid while other entries are added, as
    // std::map does not move its nodes.
    std::vector<Triple>& triples = m_attributes[lastAttName];
    // "A\B\C" means the component node C under the folders A and B; a name without a backslash has
    // no folder and gives no triples.
    const int last = lastAttName.ReverseFind(L'\\');
    if (last < 0 || !m_tree) return triples;
    const CString nodeName = lastAttName.Mid(last + 1);
    // The folder path comes from the file: walked element by element, never put into a path
    // expression.
    if (!m_tree->EnterNode(L"属性定义/属性数据")) return triples;
    std::vector<CString> steps;
    KVX_TOOLS::SplitStringRaw(lastAttName.Left(last), L"\\", steps);
    for (const CString& step : steps) {
        if (!XmlKit::EnterChildElement(*m_tree, step, 0)) return triples;
    }
    int count = 0;
    if (!m_tree->GetChildNodeCount(count)) return triples;
    CStringArray attributes;
    bool matched = false;
    for (int i = 0; i < count; ++i) {
        if (!m_tree->EnterChildAt(L"构件", i)) break;
        if (ChildValue(*m_tree, L"nodename") == nodeName) {
            if (m_tree->EnterChildAt(L"属性", 0)) matched = m_tree->GetAttributeMap(attributes);
            break;
        }
        m_tree->GoParent();
    }
    if (!matched) return triples;
    // The list alternates names and values, so testing i + 1 guards against a name without its
    // value. The value "3@材质@钢" gives the triple (3, 材质, 钢), and a value with fewer pieces is
    // padded with empty texts.
    for (size_t i = 0; i + 1 < attributes.size(); i += 2) {
        if (attributes[i].Find(L"Att") < 0) continue;
        std::vector<CString> parts;
        KVX_TOOLS::SplitString(attributes[i + 1], L"@", parts);
        parts.resize(std::max<size_t>(parts.size(), 3));
        triples.emplace_back(parts[0], parts[1], parts[2]);
    }
    return triples;
}

CString CAttDataReader::GetFeatureText(const CString& index) const
{
    auto it = m_features.find(index);
    if (it == m_features.end()) return CString();
    CString text;
    // The pairs (材质, 钢) and (规格, empty) give "材质:钢$规格:$".
    for (const auto& [name, value] : it->second.pairs) text += name + L":" + value + L"$";
    return text;
}

// ---------------------------------------------------------------- the feature library

CQDFeatureLib::CQDFeatureLib() = default;
CQDFeatureLib::~CQDFeatureLib() = default;

bool CQDFeatureLib::Load()
{
    if (m_folder.IsEmpty()) return false;
    const CString archive = m_folder + L"Table_File8.zip";
    if (os::PathExists(archive)) {
        const CString unpacked = m_folder + L"Table_File8";
        // The folder of an earlier unpacking goes first, so that no qd.xml left in it is read as
        // the new one.
        KVX_TOOLS::DeleteNoNullDirectory(unpacked);
        if (PACKER_NS::CFaceZip::UnZip(archive, unpacked) && ReadQdXml(unpacked + L"/qd.xml")) {
            m_qdLoaded = true;
            return true;
        }
    }
    // Reached without an archive and also when unpacking or reading qd.xml failed. The result is
    // true even if Read finds nothing; look-ups then give empty texts.
    m_qdLoaded = false;
    m_attData = std::make_unique<CAttDataReader>(m_folder + L"qvazAttData.xml", m_libraryCode);
    m_attData->Read();
    return true;
}

bool CQDFeatureLib::ReadQdXml(const CString& path)
{
    m_names.clear();
    if (!os::PathExists(path)) return false;
    std::unique_ptr<XmlKit::IXMLTree> tree;
    int chapters = 0;
    if (!XmlKit::CXMLTreeCreator::Allocate(tree) || !tree || !tree->LoadFile(path) || !tree->EnterNode(L"工程数据") ||
        !tree->GetChildNodeCount(chapters)) {
        return false;
    }
    for (int i = 0; i < chapters; ++i) {
        // The chapter is entered by its full path, so the cursor needs no way back after the
        // items. A missing chapter number is skipped.
        if (!tree->EnterNode(CString::Formatted(L"工程数据/Chapter%d", i))) continue;
        int items = 0;
        tree->GetChildNodeCount(items);
        for (int j = 0; j < items; ++j) {
            if (!tree->EnterChildAt(CString::Formatted(L"ListCode%d", j), 0)) continue;
            CString name = ChildValue(*tree, L"Name");
            const CString index = ChildValue(*tree, L"Index");
            // The first name of an index stays, and of it the part after the first line feed: a
            // name of the two lines "A1" and "钢管" is kept as "钢管".
            if (!index.IsEmpty() && m_names.find(index) == m_names.end()) {
                const int feed = name.Find(L'\n');
                if (feed >= 0) name = name.Mid(feed + 1);
                m_names.emplace(index, name);
            }
            tree->GoParent();
        }
    }
    return true;
}

CString CQDFeatureLib::GetFeatureText(const CString& index) const
{
    if (m_qdLoaded) {
        auto it = m_names.find(index);
        return it == m_names.end() ? CString() : it->second;
    }
    return m_attData ? m_attData->GetFeatureText(index) : CString();
}

// ---------------------------------------------------------------- GuidHandle

bool ReadGuidHandleMap(GuidHandleMap& map, const CString& folder)
{
    map.clear();
    const CString path = folder + L"Result.mdb";
    // A missing database counts as success with an empty map; false is kept for one that cannot be
    // opened or read.
    if (!os::PathExists(path)) return true;
    IADCConn* conn = GetADOConnInterface(path.c_str());
    if (!conn) return false;
    if (conn->OnInitADOConn() != 1) {
        ReleaseADOConnInterface(conn);
        return false;
    }
    bool read = false;
    try {
        // The texts come in the order of the name list, not of the select: handle, floor, GUID.
        // Set overwrites, so the last record of a floor and handle wins.
        read = conn->ForEachRow(L"select AttGuid, Floor, Handle from GuidHandle", {L"Handle", L"Floor", L"AttGuid"},
                                [&map](const std::vector<CString>& texts, const std::vector<bool>& nulls) {
                                    // A record with a database null is left out whole.
                                    if (!nulls[0] && !nulls[1] && !nulls[2]) map.Set(texts[1], texts[0], texts[2]);
                                });
    } catch (const dblink::DbError&) {
        read = false;  // a value that is no text: no partial record
    }
    // After a failure the records read so far are dropped too, so the caller gets the whole table
    // or an empty map.
    if (!read) map.clear();
    conn->UnInitADOConn();
    ReleaseADOConnInterface(conn);
    return read;
}

}  // namespace PrepAZ
