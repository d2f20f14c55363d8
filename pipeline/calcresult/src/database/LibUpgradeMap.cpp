#include "database/LibUpgradeMap.h"

#include <cwctype>
#include <functional>
#include <memory>

#include "XmlKit/XmlKit.h"
#include "director/Director.h"

namespace {

// Walks the first child element named `name` of the current node and every following sibling
// while it is an element (their names are not compared); `visit` sees each with the tree on it
// and returns false to stop the walk (and the load). False when the load is to stop.
bool WalkElements(IXMLTree& tree, const wchar_t* name, const std::function<bool(IXMLTree&)>& visit)
{
    int count = 0;
    if (!tree.GetChildNodeCount(count)) return true;
    int first = -1;
    for (int i = 0; i < count && first < 0; ++i) {
        CString child;
        if (tree.GetChildNameAt(i, child) && child == name) first = i;
    }
    if (first < 0) return true;
    for (int i = first; i < count; ++i) {
        CString child;
        if (!tree.GetChildNameAt(i, child) || child.empty() || child[0] == L'#') break;  // not an element
        if (!tree.EnterChildByIndex(i)) break;
        const bool go = visit(tree);
        tree.GoParent();
        if (!go) return false;
    }
    return true;
}

// The first child element named `name`, entered; false when there is none.
bool EnterFirst(IXMLTree& tree, const wchar_t* name)
{
    int count = 0;
    if (!tree.GetChildNodeCount(count)) return false;
    for (int i = 0; i < count; ++i) {
        CString child;
        if (tree.GetChildNameAt(i, child) && child == name) return tree.EnterChildByIndex(i);
    }
    return false;
}

// A whole number in 32 bits; false for anything else (empty, letters, too large).
bool ToCode(CString text, int& code)
{
    text.Trim();
    if (text.empty()) return false;
    std::size_t i = (text[0] == L'-' || text[0] == L'+') ? 1 : 0;
    if (i == text.size()) return false;
    long long v = 0;
    for (; i < text.size(); ++i) {
        if (!std::iswdigit(text[i])) return false;
        v = v * 10 + (text[i] - L'0');
        if (v > 0x80000000LL) return false;
    }
    if (text[0] == L'-') v = -v;
    if (v > 0x7FFFFFFFLL || v < -0x80000000LL) return false;
    code = static_cast<int>(v);
    return true;
}

// The libraries of one part: every OldLib of every NewLib maps its code, the first one winning.
bool ReadPart(IXMLTree& tree, std::map<int, LibUpgradeTarget>& map, const std::function<CString(IXMLTree&)>& path)
{
    return WalkElements(tree, L"NewLib", [&](IXMLTree& lib) {
        const LibUpgradeTarget target{XmlKit::AttributeText(lib, L"Guid"), path(lib)};
        return WalkElements(lib, L"OldLib", [&](IXMLTree& old) {
            int code = 0;
            if (!ToCode(XmlKit::AttributeText(old, L"Code"), code)) return false;
            map.emplace(code, target);
            return true;
        });
    });
}

}  // namespace

void LibUpgradeMap::Load() { LoadFile(LibUpgradeMapPath()); }

void LibUpgradeMap::LoadFile(const CString& path)
{
    m_bill.clear();
    m_quota.clear();
    std::unique_ptr<IXMLTree> tree;
    CXMLTreeCreator::Allocate(tree);
    if (!tree->LoadFile(path)) return;
    if (!EnterFirst(*tree, L"LibUpgrade") || XmlKit::AttributeText(*tree, L"Version") != L"1.0.0") return;
    WalkElements(*tree, L"Product", [&](IXMLTree& product) {
        if (XmlKit::AttributeText(product, L"Name") != L"TJ") return true;
        bool go = true;
        if (EnterFirst(product, L"Bill")) {
            go = ReadPart(product, m_bill, [](IXMLTree& lib) {
                return XmlKit::AttributeText(lib, L"Corp") + L"\\" + XmlKit::AttributeText(lib, L"Name");
            });
            product.GoParent();
        }
        if (go && EnterFirst(product, L"Quota")) {
            ReadPart(product, m_quota, [](IXMLTree& lib) {
                return XmlKit::AttributeText(lib, L"Area") + L"\\" + XmlKit::AttributeText(lib, L"Year") + L"\\" +
                       XmlKit::AttributeText(lib, L"Name");
            });
            product.GoParent();
        }
        return false;  // the first "TJ" is the one
    });
}

const LibUpgradeTarget* LibUpgradeMap::FindBillLib(int code) const
{
    auto it = m_bill.find(code);
    return it == m_bill.end() ? nullptr : &it->second;
}

const LibUpgradeTarget* LibUpgradeMap::FindQuotaLib(int code) const
{
    auto it = m_quota.find(code);
    return it == m_quota.end() ? nullptr : &it->second;
}

CString LibUpgradeMap::BillLibText(int code) const
{
    const auto* t = FindBillLib(code);
    return t ? t->Guid : CString::Formatted(L"%d", code);
}

CString LibUpgradeMap::QuotaLibText(int code) const
{
    const auto* t = FindQuotaLib(code);
    return t ? t->Guid : CString::Formatted(L"%d", code);
}
