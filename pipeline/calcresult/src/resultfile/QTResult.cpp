#include "resultfile/QTResult.h"

#include <algorithm>
#include <memory>

#include "XmlKit/XmlKit.h"
#include "database/XmlWalk.h"
#include "formula/WStrHelpers.h"
#include "os/Files.h"

namespace {

#ifdef QVRESULT_V1
const wchar_t kCurrentVersion[] = L"8.2";
constexpr int kAttributeCount = 23;
#else
const wchar_t kCurrentVersion[] = L"8.3";
constexpr int kAttributeCount = 24;
#endif

bool Listed(const std::vector<CString>& texts, const CString& x)
{
    return std::find(texts.begin(), texts.end(), x) != texts.end();
}
bool Any(const CString& key, const CString& value) { return key == L"-1" || key == value; }
bool AnyOrEmpty(const CString& key, const CString& value) { return key.empty() || key == value; }

#ifndef QVRESULT_V1
bool SameGroupKey(const QTResultItem& head, const QTResultItem& x)
{
    return head.Value0 == x.Value0 && !head.Value12.empty() && head.Value12 == x.Value12 && !head.Value13.empty() &&
           head.Value13 == x.Value13 && head.Value14 == x.Value14;
}
#endif

// An item of the element the tree is on; attributes by position in document order.
bool ReadItem(XmlKit::IXMLTree& tree, int itemVersion, QTResultItem& item)
{
    CString name;
    std::list<std::pair<CString, CString>> attributes;
    if (!tree.GetNodeName(name) || name.empty() || !tree.GetAttributes(attributes)) return false;
#ifdef QVRESULT_V1
    (void)itemVersion;
    const std::size_t needed = 21;
#else
    const std::size_t needed = itemVersion >= 83 ? 24 : 21;
#endif
    if (attributes.size() < needed) return false;
    std::vector<CString> v;
    for (auto& a : attributes) v.push_back(a.second);
    item.Id = name.substr(1);
    CString* texts[] = {&item.Value0, &item.Value1,  &item.Value2,  &item.Value3,  nullptr,
                        &item.Value5, &item.Value6,  nullptr,       &item.Value8,  nullptr,
                        nullptr,      &item.Value11, &item.Value12, &item.Value13, &item.Value14,
                        nullptr,      &item.Value16, &item.Value17, &item.Value18};
    for (std::size_t i = 0; i < std::size(texts); ++i)
        if (texts[i]) *texts[i] = v[i];
    item.Value4 = ReadWInt(v[4]);
    item.Value15 = ReadWInt(v[15]);
    item.Value19 = ReadWReal(v[19]);
    item.Value20 = ReadWInt(v[20]);
#ifndef QVRESULT_V1
    if (itemVersion >= 83) {
        item.Value23 = v[23];
        if (item.Value23.find(L'\n') != CString::npos && item.Value23.find(L"\r\n") == CString::npos)
            WStrReplaceAll(item.Value23, L"\n", L"\r\n");
    }
#endif
    return true;
}

bool WriteItem(XmlKit::IXMLTree& tree, const QTResultItem& item)
{
    if (!tree.AddChild(L"r" + item.Id, L"")) return false;
    CString number;
    auto whole = [&](int x) {
        FormatWStr(number, L"%d", x);
        return number;
    };
    const CString values[24] = {item.Value0,
                                item.Value1,
                                item.Value2,
                                item.Value3,
                                whole(item.Value4),
                                item.Value5,
                                item.Value6,
                                L"",
                                item.Value8,
                                L"",
                                L"",
                                item.Value11,
                                item.Value12,
                                item.Value13,
                                item.Value14,
                                whole(item.Value15),
                                item.Value16,
                                item.Value17,
                                item.Value18,
                                CString::Formatted(L"%g", item.Value19),
                                whole(item.Value20),
                                L"",
                                L"",
#ifdef QVRESULT_V1
                                L""};
#else
                                item.Value23};
#endif
    bool ok = true;
    for (int i = 0; i < kAttributeCount; ++i)
        ok = tree.SetAttribute(CString::Formatted(L"value%d", i), values[i]) && ok;
    return tree.GoParent() && ok;
}

}  // namespace

bool CQVDMQTResult::OpenFile(const CString& path, bool qdMode)
{
    if (path.empty() || !os::PathExists(path)) return false;
    m_path = path;
    m_qdMode = qdMode;
    return true;
}

bool CQVDMQTResult::ReadItems(XmlKit::IXMLTree& tree, int itemVersion, std::vector<QTResultItem>& list,
                              std::vector<QTResultItem>* second)
{
    int count = 0;
    if (!tree.GetChildNodeCount(count)) return false;
    for (int i = 0; i < count; ++i) {
        CString childName;
        if (!tree.GetChildNameAt(i, childName) || childName.empty() || childName[0] == L'#') return false;
        if (!tree.EnterChildByIndex(i)) return false;
        QTResultItem item;
        const bool read = ReadItem(tree, itemVersion, item);
        tree.GoParent();
        if (!read) return false;
        m_lastItemNumber = std::max(m_lastItemNumber, ReadWInt(item.Id));
        list.push_back(item);
        if (second) second->push_back(item);
    }
    return true;
}

void CQVDMQTResult::LoadFile()
{
#ifndef QVRESULT_V1
    // The version-1 library reloads every time.
    if (!Current().empty()) return;
#endif
    m_loadComplete = false;
    m_qdItems.clear();
    m_deItems.clear();
    m_lastItemNumber = 0;
    std::unique_ptr<XmlKit::IXMLTree> tree;
    XmlKit::CXMLTreeCreator::Allocate(tree);
    if (!tree || !tree->LoadFile(m_path) || !tree->EnterNode(L"/Result")) return;
    const CString version = XmlKit::AttributeText(*tree, L"Version");
    if (!EnterFirstElement(*tree, L"工程量结果数据")) return;
    if (version > L"8.1") {
        const int itemVersion = version == L"8.3" ? 83 : 82;
        if (!EnterFirstElement(*tree, L"QD版") || !ReadItems(*tree, itemVersion, m_qdItems, nullptr)) return;
        tree->GoParent();
        if (!EnterFirstElement(*tree, L"DE版") || !ReadItems(*tree, itemVersion, m_deItems, nullptr)) return;
    } else if (!ReadItems(*tree, 82, m_qdItems, &m_deItems)) {
        return;
    }
    m_loadComplete = true;
#ifndef QVRESULT_V1
    if (version <= L"8.2") SaveFile();
#endif
}

void CQVDMQTResult::SaveFile()
{
    std::unique_ptr<XmlKit::IXMLTree> tree;
    XmlKit::CXMLTreeCreator::Allocate(tree);
    if (!tree || !tree->LoadXml(CString(L"<Result Version=\"") + kCurrentVersion + L"\" ProjType=\"\"/>") ||
        !tree->EnterChildByIndex(0))
        return;
    if (!tree->AddChild(L"工程量结果数据", L"") ||
        !tree->SetAttribute(L"length", CString::Formatted(L"%d", kAttributeCount)))
        return;
    for (const auto* section : {&m_qdItems, &m_deItems}) {
        if (!tree->AddChild(section == &m_qdItems ? L"QD版" : L"DE版", L"")) return;
        for (const auto& item : *section)
            if (!WriteItem(*tree, item)) return;
        tree->GoParent();
    }
    tree->SaveFile(m_path);
}

int CQVDMQTResult::AddItem(QTResultItem& item)
{
    ++m_lastItemNumber;
    FormatWStr(item.Id, L"%d", m_lastItemNumber);
    Current().push_back(item);
    return m_lastItemNumber;
}

void CQVDMQTResult::RemoveItem(const CString& id)
{
    auto& list = Current();
    auto it = std::find_if(list.begin(), list.end(), [&](const QTResultItem& x) { return x.Id == id; });
    if (it != list.end()) list.erase(it);
}

void CQVDMQTResult::FindItem(const CString& id, QTResultItem& item)
{
    for (const auto& x : Current())
        if (x.Id == id) {
            item = x;
            return;
        }
}

void CQVDMQTResult::UpdateItem(const CString& id, const QTResultItem& item)
{
    for (auto& x : Current())
        if (x.Id == id) {
            x = item;
            return;
        }
}

void CQVDMQTResult::GetItemIds(std::vector<CString>& ids, const CString& key0, const CString& key1, const CString& key2,
                               const CString& key3)
{
    for (const auto& x : Current())
        if (AnyOrEmpty(key3, x.Value3) && Any(key1, x.Value1) && Any(key2, x.Value2) && AnyOrEmpty(key0, x.Value0))
            ids.push_back(x.Id);
}

void CQVDMQTResult::RemoveItemsByFourKeys(const CString& key0, const CString& key3, const CString& key1,
                                          const CString& key2)
{
    auto& list = Current();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const QTResultItem& x) {
                                  return x.Value1 == key1 && x.Value2 == key2 && AnyOrEmpty(key0, x.Value0) &&
                                         AnyOrEmpty(key3, x.Value3);
                              }),
               list.end());
}

void CQVDMQTResult::RemoveItemsByKeys(const CString& key1, const CString& key2, const CString& key3)
{
    auto& list = Current();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const QTResultItem& x) {
                                  return x.Value1 == key1 && x.Value2 == key2 && AnyOrEmpty(key3, x.Value3);
                              }),
               list.end());
}

void CQVDMQTResult::GetAllItems(std::vector<QTResultItem>& items)
{
    items.insert(items.end(), Current().begin(), Current().end());
}

void CQVDMQTResult::SetAllItems(const std::vector<QTResultItem>& items) { Current() = items; }

void CQVDMQTResult::GetItemsByKeys(std::vector<QTResultItem>& items, const CString& key2, const CString& key1)
{
    for (const auto& x : Current())
        if (x.Value1 == key1 && (!m_qdMode || x.Value2 == key2)) items.push_back(x);
}

void CQVDMQTResult::ClearItems()
{
    m_qdItems.clear();
    m_deItems.clear();
}

void CQVDMQTResult::KeepListedItems(const std::vector<CString>& texts)
{
    auto& list = Current();
    list.erase(
        std::remove_if(list.begin(), list.end(), [&](const QTResultItem& x) { return !Listed(texts, x.Value0); }),
        list.end());
}

#ifdef QVRESULT_V1
void CQVDMQTResult::RemoveUnlistedItems(const std::vector<CString>& texts, int key1, int key2)
{
    if (key1 != -1 && key2 != -1) return;
    auto& list = Current();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const QTResultItem& x) {
                                  return (ReadWInt(x.Value1) == key1 || ReadWInt(x.Value2) == key2) &&
                                         !Listed(texts, x.Value0);
                              }),
               list.end());
}

void CQVDMQTResult::GetListedItemsByKeys(std::vector<QTResultItem>& items, const std::vector<CString>& texts, int key1,
                                         int key2)
{
    for (const auto& x : Current())
        if (Listed(texts, x.Value0) &&
            (ReadWInt(x.Value1) == key1 || ReadWInt(x.Value2) == key2 || key1 == -1 || key2 == -1))
            items.push_back(x);
}
#else
void CQVDMQTResult::RemoveUnlistedItems(const std::vector<CString>& texts, const CString& key1, const CString& key2)
{
    if (key1 != L"-1" && key2 != L"-1") return;
    auto& list = Current();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const QTResultItem& x) {
                                  return (x.Value1 == key1 || x.Value2 == key2) && !Listed(texts, x.Value0);
                              }),
               list.end());
}

void CQVDMQTResult::GetListedItemsByKeys(std::vector<QTResultItem>& items, const std::vector<CString>& texts,
                                         const CString& key1, const CString& key2)
{
    for (const auto& x : Current())
        if (Any(key1, x.Value1) && Any(key2, x.Value2) && Listed(texts, x.Value0)) items.push_back(x);
}

void CQVDMQTResult::GetItemGroups(const CString& key2, const CString& key1, QTResultItemGrouping& grouping)
{
    std::vector<QTResultItem> pending;
    std::vector<QTResultItemGroup> groups;
    for (const auto& x : m_qdItems) {
        if (!Any(key1, x.Value1) || !Any(key2, x.Value2)) continue;
        if (x.Value15 == 1) {
            QTResultItemGroup g{x, {}};
            for (const auto& p : pending)
                if (SameGroupKey(x, p)) g.Members.push_back(p);
            groups.push_back(std::move(g));
            continue;
        }
        auto owner = std::find_if(groups.begin(), groups.end(),
                                  [&](const QTResultItemGroup& g) { return SameGroupKey(g.Head, x); });
        if (owner != groups.end()) owner->Members.push_back(x);
        else pending.push_back(x);
    }
    grouping.Groups.insert(grouping.Groups.end(), groups.begin(), groups.end());
    grouping.LooseItems.insert(grouping.LooseItems.end(), pending.begin(), pending.end());
}
#endif
