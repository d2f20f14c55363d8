/*
 * Keeps item prices in two XML files, one grouped by a pair of bill and quota library codes, the
 * other by a quota code alone. Reading opens the file, checks its version and walks the groups,
 * handing each to a visitor that can stop the walk. Setting prices reads all groups into memory,
 * replaces or appends one and writes the whole document again, always as version 2. Two flags
 * steer this: a missing file may be created, while one that was not fully understood must not be
 * rewritten. SetFolder has to run first, since it builds both paths.
 */
#include "price/NumAndPrice.h"

#include <functional>
#include <memory>
#include <tuple>

#include "database/LibUpgradeMap.h"
#include "database/XmlWalk.h"
#include "os/DebugOutput.h"
#include "os/Files.h"

namespace {

// The readers look for these root names and the writers create them, so changing one cuts the code
// off from files already saved.
const wchar_t kQdRoot[] = L"清单编号单价列表";
const wchar_t kDeRoot[] = L"定额单价列表";

CString Attr(XmlKit::IXMLTree& t, const wchar_t* name) { return XmlKit::AttributeText(t, name); }

// One read of a price file. `complete` tells whether everything in it was understood, which a
// rewrite needs: a rewrite would otherwise drop what was not.
struct PriceFile {
    // Missing and Unreadable are kept apart because a setter starts a new file for the first and
    // refuses the second. Unreadable is the initial value, so every early return in the
    // constructor leaves it in place.
    enum class State { Missing, Unreadable, Read } state = State::Unreadable;
    std::unique_ptr<XmlKit::IXMLTree> tree;  // on the root element
    int version = 0;
    LibUpgradeMap map;
    // Starts true and is only ever cleared, by an unresolved version-1 number or by an item walk
    // that was cut.
    bool complete = true;

    PriceFile(const CString& path, const wchar_t* root)
    {
        if (path.empty() || !os::PathExists(path)) {
            state = State::Missing;
            return;
        }
        XmlKit::CXMLTreeCreator::Allocate(tree);
        if (!tree->LoadFile(path) || !EnterFirstElement(*tree, root)) return;
        const CString text = Attr(*tree, L"Version");
        if (!ParseWholeNumber(text, version)) {
            os::OutputDebugString(L"Version: " + text);
            return;
        }
        // Any other version stays Unreadable, which also keeps the setters from overwriting it.
        if (version != 1 && version != 2) return;
        // Only version 1 holds numbers that need translating; for version 2 the map stays
        // unloaded.
        if (version == 1) map.Load();
        state = State::Read;
    }

    // A group code: the text in version 2, the old number through the map in version 1 ("-1"
    // when the map lacks it). False when a version-1 number is not a number.
    bool Code(XmlKit::IXMLTree& group, const wchar_t* name, bool bill, CString& code, bool* resolved = nullptr)
    {
        const CString text = Attr(group, name);
        // Version 2 returns without touching `resolved`, so the caller must set it to true
        // beforehand.
        if (version == 2) {
            code = text;
            return true;
        }
        int number = 0;
        if (!ParseWholeNumber(text, number)) {
            os::OutputDebugString(CString(name) + L": " + text);
            return false;
        }
        const LibUpgradeTarget* t = bill ? map.FindBillLib(number) : map.FindQuotaLib(number);
        // An unknown number leaves `code` as the caller passed it and still returns true: the
        // group can be read, but the file can no longer be rewritten.
        if (t) code = t->Guid;
        else complete = false;
        if (resolved) *resolved = t != nullptr;
        return true;
    }
};

CString FeatureText(CString text)
{
    // Lone line feeds are widened only when the text has no CR LF at all: "a\nb" becomes "a\r\nb",
    // while a text mixing both forms stays as it is. The result is part of the item's key, so it
    // affects which entries match.
    if (text.find(L'\n') != CString::npos && text.find(L"\r\n") == CString::npos) text.Replace(L"\n", L"\r\n");
    return text;
}

void ReadQdItems(XmlKit::IXMLTree& group, QdPriceMap& prices, bool& complete)
{
    bool cut = false;
    WalkElements(
        group, L"QdNumPrice",
        [&](XmlKit::IXMLTree& item) {
            // These attributes belong to the item element, so they are read before the cursor goes
            // down into OwnDe.
            QdItemKey key{Attr(item, L"AttrQdIndex"),
                          Attr(item, L"Name"),
                          Attr(item, L"Unit"),
                          FeatureText(Attr(item, L"ItemFeature")),
                          {}};
            if (EnterFirstElement(item, L"OwnDe")) {
                bool deCut = false;
                WalkElements(
                    item, L"DeNode",
                    [&](XmlKit::IXMLTree& de) {
                        key.OwnDe.push_back(
                            {Attr(de, L"Index"), Attr(de, L"Name"), Attr(de, L"Unit"), Attr(de, L"Category")});
                        return true;
                    },
                    &deCut);
                complete = complete && !deCut;
                // Back to the item, or NumPrice would be looked for below OwnDe.
                item.GoParent();
            }
            // Without a NumPrice element the item gets no entry and the walk goes on. The cursor
            // has not moved then, so no GoParent is due.
            if (!EnterFirstElement(item, L"NumPrice")) return true;
            prices.emplace(std::move(key),
                           NumPriceValue{Attr(item, L"NumA"), Attr(item, L"NumB"), Attr(item, L"Price")});
            item.GoParent();
            return true;
        },
        &cut);
    complete = complete && !cut;
}

void ReadDeItems(XmlKit::IXMLTree& group, DePriceMap& prices, bool& complete)
{
    bool cut = false;
    WalkElements(
        group, L"DePrice",
        [&](XmlKit::IXMLTree& item) {
            // The price is the element's own text; only the identifying fields are attributes.
            CString price;
            item.GetNodeText(price);
            prices.emplace(
                DeItemKey{Attr(item, L"Index"), Attr(item, L"Name"), Attr(item, L"Unit"), Attr(item, L"Category")},
                price);
            return true;
        },
        &cut);
    complete = complete && !cut;
}

// Walks the groups with their items read: `visit` sees each and returns false to stop, later
// groups are not read. False when the file could not be read or a version-1 number is not a number
// (the groups seen before stay seen). `complete` as in PriceFile, for a walk that was not stopped.
bool WalkQdGroups(const CString& path, bool& missing, bool& complete, const std::function<bool(QdPriceGroup&)>& visit)
{
    PriceFile file(path, kQdRoot);
    missing = file.state == PriceFile::State::Missing;
    // A missing file gives false as well, so callers that care must look at `missing`. `complete`
    // is not assigned on this path and keeps the caller's value.
    if (file.state != PriceFile::State::Read) return false;
    bool ok = true, cut = false;
    WalkElements(
        *file.tree, L"QdLibCode",
        [&](XmlKit::IXMLTree& g) {
            QdPriceGroup group;
            // A code that is not a number ends the walk and makes the result false.
            if (!file.Code(g, L"QdCode", true, group.QdCode) || !file.Code(g, L"DeCode", false, group.DeCode))
                return ok = false;
            // The file's own flag is passed by reference, so a cut in any group's items carries
            // over to the whole file.
            ReadQdItems(g, group.Prices, file.complete);
            return visit(group);
        },
        &cut);
    complete = file.complete && !cut;
    return ok;
}

// Appends the groups that hold prices, as the list operation returns them.
bool ReadQdGroups(const CString& path, std::vector<QdPriceGroup>& groups, bool& missing, bool& complete)
{
    return WalkQdGroups(path, missing, complete, [&](QdPriceGroup& group) {
        // Groups without prices are left out here, so the next rewrite of the file drops them too.
        if (!group.Prices.empty()) groups.push_back(std::move(group));
        return true;
    });
}

// `known` tells whether the group's code was known (a version-1 number the map lacks is not, and
// matches no code).
bool WalkDeGroups(const CString& path, bool& missing, bool& complete,
                  const std::function<bool(DePriceGroup&, bool known)>& visit)
{
    PriceFile file(path, kDeRoot);
    missing = file.state == PriceFile::State::Missing;
    if (file.state != PriceFile::State::Read) return false;
    bool ok = true, cut = false;
    WalkElements(
        *file.tree, L"DeLibCode",
        [&](XmlKit::IXMLTree& g) {
            DePriceGroup group;
            bool known = true;
            if (!file.Code(g, L"DeCode", false, group.DeCode, &known)) return ok = false;
            ReadDeItems(g, group.Prices, file.complete);
            return visit(group, known);
        },
        &cut);
    complete = file.complete && !cut;
    return ok;
}

bool ReadDeGroups(const CString& path, std::vector<DePriceGroup>& groups, bool& missing, bool& complete)
{
    // Unlike the bill list, this one keeps empty groups and also those whose code was not
    // resolved.
    return WalkDeGroups(path, missing, complete, [&](DePriceGroup& group, bool) {
        groups.push_back(std::move(group));
        return true;
    });
}

// A new document with the root element of version 2, the tree on the root.
std::unique_ptr<XmlKit::IXMLTree> NewPriceDocument(const wchar_t* root)
{
    std::unique_ptr<XmlKit::IXMLTree> tree;
    XmlKit::CXMLTreeCreator::Allocate(tree);
    // Loading leaves the cursor above the root, so the first child is entered before anything is
    // added. A failure of either step gives null.
    if (!tree->LoadXml(CString(L"<") + root + L" Version=\"2\"/>") || !tree->EnterChildByIndex(0)) return nullptr;
    return tree;
}

// Saves over the file, the elements one after another without white space; a failed save tells why
// to the debugger output.
bool SaveDocument(XmlKit::IXMLTree& tree, const CString& path)
{
    if (XmlKit::SaveFileCompact(tree, path)) return true;
    os::OutputDebugString(XmlKit::GetLastError(tree));
    return false;
}

bool WriteQdFile(const CString& path, const std::vector<QdPriceGroup>& groups)
{
    auto tree = NewPriceDocument(kQdRoot);
    if (!tree) return false;
    for (const auto& g : groups) {
        // A successful AddChild puts the cursor on the new element, so each one needs exactly one
        // GoParent; after a failed one there is nothing to leave.
        if (!tree->AddChild(L"QdLibCode", L"")) continue;
        tree->SetAttribute(L"QdCode", g.QdCode);
        tree->SetAttribute(L"DeCode", g.DeCode);
        for (const auto& [key, value] : g.Prices) {
            if (!tree->AddChild(L"QdNumPrice", L"")) continue;
            tree->SetAttribute(L"AttrQdIndex", key.AttrQdIndex);
            tree->SetAttribute(L"Name", key.Name);
            tree->SetAttribute(L"Unit", key.Unit);
            tree->SetAttribute(L"ItemFeature", key.ItemFeature);
            // OwnDe is written even when the item has no quota entries, and the reader accepts it
            // empty or absent.
            if (tree->AddChild(L"OwnDe", L"")) {
                for (const auto& de : key.OwnDe) {
                    if (!tree->AddChild(L"DeNode", L"")) continue;
                    tree->SetAttribute(L"Index", de.Index);
                    tree->SetAttribute(L"Name", de.Name);
                    tree->SetAttribute(L"Unit", de.Unit);
                    tree->SetAttribute(L"Category", de.Category);
                    tree->GoParent();
                }
                tree->GoParent();
            }
            if (tree->AddChild(L"NumPrice", L"")) {
                tree->SetAttribute(L"NumA", value.NumA);
                tree->SetAttribute(L"NumB", value.NumB);
                tree->SetAttribute(L"Price", value.Price);
                tree->GoParent();
            }
            tree->GoParent();
        }
        tree->GoParent();
    }
    return SaveDocument(*tree, path);
}

bool WriteDeFile(const CString& path, const std::vector<DePriceGroup>& groups)
{
    auto tree = NewPriceDocument(kDeRoot);
    if (!tree) return false;
    for (const auto& g : groups) {
        if (!tree->AddChild(L"DeLibCode", L"")) continue;
        tree->SetAttribute(L"DeCode", g.DeCode);
        for (const auto& [key, price] : g.Prices) {
            // The price goes in as the element's text, where ReadDeItems looks for it.
            if (!tree->AddChild(L"DePrice", price)) continue;
            tree->SetAttribute(L"Index", key.Index);
            tree->SetAttribute(L"Name", key.Name);
            tree->SetAttribute(L"Unit", key.Unit);
            tree->SetAttribute(L"Category", key.Category);
            tree->GoParent();
        }
        tree->GoParent();
    }
    return SaveDocument(*tree, path);
}

}  // namespace

void CQVDMNumAndPrice::SetFolder(const CString& folder)
{
    m_qdPath = folder + L"/QdPrice.xml";
    m_dePath = folder + L"/DePrice.xml";
}

bool CQVDMNumAndPrice::GetQdPriceList(std::vector<QdPriceGroup>& groups)
{
    // `complete` is ignored by the getters: a partly understood file may still be read, only not
    // rewritten.
    bool missing = false, complete = true;
    return ReadQdGroups(m_qdPath, groups, missing, complete);
}

bool CQVDMNumAndPrice::GetDePriceList(std::vector<DePriceGroup>& groups)
{
    bool missing = false, complete = true;
    return ReadDeGroups(m_dePath, groups, missing, complete);
}

bool CQVDMNumAndPrice::GetQdPrice(const QdLibCodeKey& codes, QdPriceMap& prices)
{
    // `prices` is not cleared; the group's entries are added to what it holds. True means only
    // that the file was read: a pair that is not in it also gives true and adds nothing.
    bool missing = false, complete = true;
    return WalkQdGroups(m_qdPath, missing, complete, [&](QdPriceGroup& g) {
        if (g.QdCode != codes.QdCode || g.DeCode != codes.DeCode) return true;
        prices.insert(g.Prices.begin(), g.Prices.end());
        return false;
    });
}

bool CQVDMNumAndPrice::GetDePrice(const CString& deCode, DePriceMap& prices)
{
    // Cleared before the file is opened, so a missing file or an unknown code leaves the map empty
    // rather than with old entries.
    prices.clear();
    bool missing = false, complete = true;
    return WalkDeGroups(m_dePath, missing, complete, [&](DePriceGroup& g, bool known) {
        // An unresolved group still carries its default code, which a caller's code could equal,
        // hence the check of `known`.
        if (!known || g.DeCode != deCode) return true;
        // Moving is fine because the group belongs to this one step of the walk, which stops here.
        prices = std::move(g.Prices);
        return false;
    });
}

bool CQVDMNumAndPrice::SetQdPrice(const QdLibCodeKey& codes, const QdPriceMap& prices)
{
    std::vector<QdPriceGroup> groups;
    bool missing = false, complete = true;
    // Only a missing file lets a failed read pass; `groups` is then empty and the new group
    // becomes the file's first.
    if (!ReadQdGroups(m_qdPath, groups, missing, complete) && !missing) return false;
    if (!complete) return false;  // a rewrite would lose what was not understood
    for (auto& g : groups) {
        if (g.QdCode != codes.QdCode || g.DeCode != codes.DeCode) continue;
        // Equal prices return without a write, so a version-1 file stays version 1 until something
        // really changes.
        if (g.Prices == prices) return true;
        g.Prices = prices;
        return WriteQdFile(m_qdPath, groups);
    }
    // Reached also when the file holds the pair without prices, since ReadQdGroups left that group
    // out.
    groups.push_back(QdPriceGroup{codes.QdCode, codes.DeCode, prices});
    return WriteQdFile(m_qdPath, groups);
}

bool CQVDMNumAndPrice::SetDePrice(const CString& deCode, const DePriceMap& prices)
{
    std::vector<DePriceGroup> groups;
    bool missing = false, complete = true;
    if (!ReadDeGroups(m_dePath, groups, missing, complete) && !missing) return false;
    // This also refuses files with unresolved version-1 codes, which is why the comparison below
    // needs no check for them.
    if (!complete) return false;
    for (auto& g : groups) {
        if (g.DeCode != deCode) continue;
        // The group's prices are replaced as a whole, not merged: an entry absent from `prices` is
        // gone afterwards. The file is written even when nothing differs.
        g.Prices = prices;
        return WriteDeFile(m_dePath, groups);
    }
    groups.push_back(DePriceGroup{deCode, prices});
    return WriteDeFile(m_dePath, groups);
}
