#include "database/LibUpgradeMap.h"

#include <cwctype>
#include <functional>
#include <memory>

#include "XmlKit/XmlKit.h"
#include "database/XmlWalk.h"
#include "director/Director.h"

namespace {

// The libraries of one part: every OldLib of every NewLib maps its code, the first one winning.
bool ReadPart(XmlKit::IXMLTree& tree, std::map<int, LibUpgradeTarget>& map,
              const std::function<CString(XmlKit::IXMLTree&)>& path)
{
    return WalkElements(tree, L"NewLib", [&](XmlKit::IXMLTree& lib) {
        const LibUpgradeTarget target{XmlKit::AttributeText(lib, L"Guid"), path(lib)};
        return WalkElements(lib, L"OldLib", [&](XmlKit::IXMLTree& old) {
            int code = 0;
            if (!ParseWholeNumber(XmlKit::AttributeText(old, L"Code"), code)) return false;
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
    std::unique_ptr<XmlKit::IXMLTree> tree;
    XmlKit::CXMLTreeCreator::Allocate(tree);
    if (!tree->LoadFile(path)) return;
    if (!EnterFirstElement(*tree, L"LibUpgrade") || XmlKit::AttributeText(*tree, L"Version") != L"1.0.0") return;
    WalkElements(*tree, L"Product", [&](XmlKit::IXMLTree& product) {
        if (XmlKit::AttributeText(product, L"Name") != L"TJ") return true;
        bool go = true;
        if (EnterFirstElement(product, L"Bill")) {
            go = ReadPart(product, m_bill, [](XmlKit::IXMLTree& lib) {
                return XmlKit::AttributeText(lib, L"Corp") + L"\\" + XmlKit::AttributeText(lib, L"Name");
            });
            product.GoParent();
        }
        if (go && EnterFirstElement(product, L"Quota")) {
            ReadPart(product, m_quota, [](XmlKit::IXMLTree& lib) {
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
