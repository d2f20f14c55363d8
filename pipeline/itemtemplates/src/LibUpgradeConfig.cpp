#include "LibUpgradeConfig.h"

#include <memory>

#include "XmlKit/IXMLTree.h"
#include "XmlKit/XMLTreeCreator.h"
#include "os/Files.h"

namespace itemtemplates {

namespace {
CString Attribute(XmlKit::IXMLTree& tree, const wchar_t* name)
{
    CString value;
    if (!tree.GetAttribute(name, value)) value.Empty();
    return value;
}

template <class Map>
const typename Map::mapped_type* Find(const Map& map, const CString& key)
{
    const auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}
}  // namespace

CLibUpgradeConfig::CLibUpgradeConfig(const CString& path) : m_path(path)
{
    m_path.Trim();
    if (m_path.IsEmpty() || !os::PathExists(m_path)) return;
    std::unique_ptr<XmlKit::IXMLTree> tree;
    XmlKit::CXMLTreeCreator::Allocate(tree);
    tree->LoadFile(m_path);
    tree->EnterNode(L"/LibUpgrade");
    int products = 0;
    tree->GetChildCount(L"Product", products);
    for (int i = 0; i < products; ++i) {
        if (!tree->EnterChildAt(L"Product", i)) continue;
        const CString name = Attribute(*tree, L"Name");
        if (name == L"GJ" || name == L"TJ") {
            ReadLibraries(*tree, true);
            ReadLibraries(*tree, false);
            ReadCorrections(*tree, true);
            ReadCorrections(*tree, false);
        }
        tree->GoParent();
    }
    m_loaded = true;
}

void CLibUpgradeConfig::ReadLibraries(XmlKit::IXMLTree& tree, bool bill)
{
    const int kind = bill ? 0 : 1;
    if (!tree.EnterChildAt(bill ? L"Bill" : L"Quota", 0)) return;
    int newLibs = 0;
    tree.GetChildCount(L"NewLib", newLibs);
    for (int n = 0; n < newLibs; ++n) {
        if (!tree.EnterChildAt(L"NewLib", n)) continue;
        LibRecord record;
        record.newGuid = Attribute(tree, L"Guid");
        record.newName = Attribute(tree, L"Name");
        record.issuerOrRegion = Attribute(tree, bill ? L"Corp" : L"Area");
        if (!bill) record.year = Attribute(tree, L"Year");
        int oldLibs = 0;
        tree.GetChildCount(L"OldLib", oldLibs);
        for (int o = 0; o < oldLibs; ++o) {
            if (!tree.EnterChildAt(L"OldLib", o)) continue;
            record.oldName = Attribute(tree, L"Name");
            if (record.oldName.Right(4) != L".mdb") record.oldName += L".mdb";
            m_oldLibs[kind].emplace(record.oldName, record);
            m_newLibs[kind].emplace(record.newGuid, record);
            tree.GoParent();
        }
        tree.GoParent();
    }
    tree.GoParent();
}

void CLibUpgradeConfig::ReadCorrections(XmlKit::IXMLTree& tree, bool bill)
{
    const int kind = bill ? 0 : 1;
    if (!tree.EnterChildAt(L"Correct", 0)) return;
    if (tree.EnterChildAt(bill ? L"Bill" : L"Quota", 0)) {
        int items = 0;
        tree.GetChildCount(L"CorrectItem", items);
        for (int i = 0; i < items; ++i) {
            if (!tree.EnterChildAt(L"CorrectItem", i)) continue;
            m_corrections[kind].emplace(Attribute(tree, L"OldGuid"),
                                        Correction{Attribute(tree, L"NewGuid"), Attribute(tree, L"OldName")});
            tree.GoParent();
        }
        tree.GoParent();
    }
    tree.GoParent();
}

const CLibUpgradeConfig::LibRecord* CLibUpgradeConfig::FindOldLib(bool bill, const CString& oldName) const
{
    return Find(m_oldLibs[bill ? 0 : 1], oldName);
}

const CLibUpgradeConfig::LibRecord* CLibUpgradeConfig::FindNewLib(bool bill, const CString& newGuid) const
{
    return Find(m_newLibs[bill ? 0 : 1], newGuid);
}

const CLibUpgradeConfig::Correction* CLibUpgradeConfig::FindCorrection(bool bill, const CString& oldGuid) const
{
    return Find(m_corrections[bill ? 0 : 1], oldGuid);
}

}  // namespace itemtemplates
