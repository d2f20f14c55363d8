#pragma once

#include "QVResultBase/Variant.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "os/CString.h"

// The unit prices kept in a project folder: "QdPrice.xml" (bill items per bill and norm library)
// and "DePrice.xml" (norm items per norm library).
// The keys order inline: the price maps cross to libraries that load this one. Their texts order
// ordinally by UTF-16 code unit, field by field, as the files written in map order are read elsewhere.
inline int ComparePriceKeyTexts(std::initializer_list<std::pair<std::wstring_view, std::wstring_view>> fields)
{
    for (const auto& [a, b] : fields)
        if (const int r = os::text::CompareUtf16(a, b); r != 0) return r;
    return 0;
}

struct DeItemKey {
    CString Index, Name, Unit, Category;
    bool operator<(const DeItemKey& o) const
    {
        return ComparePriceKeyTexts({{Index, o.Index}, {Name, o.Name}, {Unit, o.Unit}, {Category, o.Category}}) < 0;
    }
    bool operator==(const DeItemKey& o) const
    {
        return Index == o.Index && Name == o.Name && Unit == o.Unit && Category == o.Category;
    }
};

struct QdItemKey {
    CString AttrQdIndex, Name, Unit, ItemFeature;
    std::vector<DeItemKey> OwnDe;
    bool operator<(const QdItemKey& o) const
    {
        const int r = ComparePriceKeyTexts(
            {{AttrQdIndex, o.AttrQdIndex}, {Name, o.Name}, {Unit, o.Unit}, {ItemFeature, o.ItemFeature}});
        return r != 0 ? r < 0
                      : std::lexicographical_compare(OwnDe.begin(), OwnDe.end(), o.OwnDe.begin(), o.OwnDe.end());
    }
    bool operator==(const QdItemKey& o) const
    {
        return AttrQdIndex == o.AttrQdIndex && Name == o.Name && Unit == o.Unit && ItemFeature == o.ItemFeature &&
               OwnDe == o.OwnDe;
    }
};

struct NumPriceValue {
    CString NumA, NumB, Price;
    bool operator==(const NumPriceValue& o) const { return NumA == o.NumA && NumB == o.NumB && Price == o.Price; }
};

using QdPriceMap = std::map<QdItemKey, NumPriceValue>;
using DePriceMap = std::map<DeItemKey, CString>;

struct QdLibCodeKey {
    CString QdCode = L"-1";
    CString DeCode = L"-1";
};

struct QdPriceGroup {
    CString QdCode = L"-1";
    CString DeCode = L"-1";
    QdPriceMap Prices;
};

struct DePriceGroup {
    CString DeCode = L"-1";
    DePriceMap Prices;
};

QVRESULT_INTERFACES_BEGIN
class IQVDMNumAndPrice {
public:
    // Appends the groups of the bill file that hold prices.
    virtual bool GetQdPriceList(std::vector<QdPriceGroup>& groups) = 0;
    // Adds the prices of the first group of the codes.
    virtual bool GetQdPrice(const QdLibCodeKey& codes, QdPriceMap& prices) = 0;
    // Replaces the prices of the codes; true without writing when they are stored already. A file
    // that cannot be read completely is left alone (false); a missing one is made.
    virtual bool SetQdPrice(const QdLibCodeKey& codes, const QdPriceMap& prices) = 0;
    virtual bool GetDePriceList(std::vector<DePriceGroup>& groups) = 0;
    // Empties the map, then reads the prices of the first group of the code.
    virtual bool GetDePrice(const CString& deCode, DePriceMap& prices) = 0;
    virtual bool SetDePrice(const CString& deCode, const DePriceMap& prices) = 0;
    virtual ~IQVDMNumAndPrice() = default;
};
QVRESULT_INTERFACES_END
