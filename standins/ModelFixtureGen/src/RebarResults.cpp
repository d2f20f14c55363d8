#include "RebarResults.h"

#include <array>
#include <cmath>
#include <cwchar>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "CommonKit/Digest.h"
#include "os/TextCodec.h"

namespace ModelFixtureGen {

namespace {

using ModelDbTestKit::Field;
using ModelDbTestKit::ListRow;

std::wstring RowText(const Field& f)
{
    return std::holds_alternative<std::wstring>(f) ? std::get<std::wstring>(f) : std::wstring();
}
long long RowInt(const Field& f) { return std::holds_alternative<long long>(f) ? std::get<long long>(f) : 0; }
double RowReal(const Field& f) { return std::holds_alternative<double>(f) ? std::get<double>(f) : 0.0; }

constexpr wchar_t kRebarUserMark[] = L"∮";
constexpr wchar_t kRebarOther[] = L"其它";

using RebarBlockKey = std::pair<std::wstring, std::wstring>;

// The floors a floor code names: "3,4" the range, "3/6" each, else the code itself.
std::vector<std::wstring> FloorCodes(const std::wstring& code)
{
    const size_t comma = code.find(L',');
    if (comma != std::wstring::npos) {
        std::vector<std::wstring> codes;
        const long from = std::wcstol(code.c_str(), nullptr, 10),
                   to = std::wcstol(code.c_str() + comma + 1, nullptr, 10);
        for (long n = from; n <= to; ++n) codes.push_back(std::to_wstring(n));
        return codes;
    }
    std::vector<std::wstring> codes;
    for (size_t at = 0;;) {
        const size_t slash = code.find(L'/', at);
        codes.push_back(code.substr(at, slash == std::wstring::npos ? std::wstring::npos : slash - at));
        if (slash == std::wstring::npos) return codes;
        at = slash + 1;
    }
}

std::wstring ItemKey(const RebarTemplateItem& item)
{
    std::wstring text = item.library + L"$" + item.code + L"$" + item.name + L"$" + item.unit;
    if (item.bill) text += L"$" + item.features;
    CString digest;
    TKVX_TOOLBOX::Md5EnCode(CString(text), digest);
    return std::wstring(digest);
}

// Where a component stands for the items' rules, and how many of it its bars count for.
struct ComponentSite {
    std::vector<std::wstring> floorCodes;
    std::wstring typeFolder, floorFolder;
    long long copies = 0;
};

}  // namespace

Json::Value RebarResults(const ModelDbTestKit::Model& model, const std::vector<RebarTemplateItem>& templateItems)
{
    std::map<long long, const ListRow*> folders;
    for (const ListRow& f : model.folders) folders[RowInt(f[0])] = &f;
    std::map<std::wstring, std::wstring> floorCodes;  // by name
    for (const auto& f : model.floors) floorCodes[f.name] = f.code;

    // The block of a component: its folder chain up to the building; the first level a floor or a
    // user folder, the second the type folder, the third the sub-type folder.
    std::set<RebarBlockKey> blocks;
    std::map<long long, std::wstring> blockOfComponent;
    std::map<long long, long long> sameCounts;  // a drawing component's identical ones, summed
    for (const ListRow& s : model.sameComponents) sameCounts[RowInt(s[0])] += RowInt(s[1]);
    std::map<long long, ComponentSite> sites;
    for (const ListRow& c : model.listComponents) {
        std::vector<const ListRow*> chain;
        for (long long id = RowInt(c[1]);
             folders.count(id) && RowText((*folders[id])[4]) != L"buiding" && chain.size() < 64;
             id = RowInt((*folders[id])[1]))
            chain.push_back(folders[id]);
        if (chain.empty()) continue;
        const ListRow& level1 = *chain.back();
        const bool user = RowText(level1[4]) == L"userfold";
        std::wstring type = kRebarOther, sub = kRebarOther;
        if (chain.size() >= 2) {
            const ListRow& l2 = *chain[chain.size() - 2];
            type = RowText(l2[4]) == L"userfold" ? kRebarUserMark + RowText(l2[3]) : RowText(l2[3]);
        }
        if (chain.size() >= 3) {
            const ListRow& l3 = *chain[chain.size() - 3];
            sub = RowText(l3[4]) == L"userfold" ? kRebarUserMark + RowText(l3[3]) : RowText(l3[3]);
        }
        const std::wstring userFloor = user ? kRebarUserMark + RowText(level1[3]) : std::wstring();
        CString digest;
        TKVX_TOOLBOX::Md5EnCode(CString(userFloor + L"$" + type + L"$" + sub), digest);
        const std::wstring name = user ? userFloor : floorCodes[RowText(level1[6])];
        blocks.insert({name, std::wstring(digest)});
        blockOfComponent[RowInt(c[0])] = name;
        // Its bars count once per component, times the counts of the folders between it and its
        // floor (the floor's own not); a drawing component once per identical one, by that one's count.
        ComponentSite& site = sites[RowInt(c[0])];
        site.floorCodes = user ? std::vector<std::wstring>{userFloor} : FloorCodes(floorCodes[RowText(level1[6])]);
        site.typeFolder = type;
        site.floorFolder = RowText(level1[3]);
        const auto same = sameCounts.find(RowInt(c[0]));
        site.copies = RowText(c[4]) == L"piccom" && same != sameCounts.end() ? same->second : RowInt(c[2]);
        for (const ListRow* folder : chain)
            if (RowText((*folder)[4]) != L"myfloor") site.copies *= RowInt((*folder)[2]);
    }
    for (const auto& f : model.floors) {
        blocks.insert({f.code, L"$$area"});
        blocks.insert({f.code, L"$$axispos"});
    }

    // Bars by kind (bit 0x200 kind 2, 0x400 kind 3, else 1); their regions by the section names.
    std::map<long long, std::wstring> regionNames;
    long long sectionId = 0;
    for (const auto& c : model.components)
        if (c.type == 1210) regionNames[++sectionId] = c.nameText;
    std::map<int, std::pair<long long, double>> kinds;
    std::set<std::array<std::wstring, 3>> regions;
    for (const ListRow& bar : model.rebars) {
        const auto block = blockOfComponent.find(RowInt(bar[0]));
        if (block == blockOfComponent.end()) continue;
        const long long flags = RowInt(bar[2]);
        auto& kind = kinds[flags & 0x200 ? 2 : flags & 0x400 ? 3 : 1];
        kind.first += RowInt(bar[4]);
        kind.second += RowReal(bar[9]);
        const auto region = regionNames.find(RowInt(bar[28]));
        const std::wstring category = RowText(bar[29]);
        regions.insert(
            {region == regionNames.end() || region->second.empty() ? std::wstring(L"未分区") : region->second,
             category.empty() ? std::wstring(L"未分类") : category, block->second});
    }

    // The bill and norm tables: per floor code of its block and item whose rules take the bar, the
    // bar's quantity in the item's unit (its weight rounded to the thousandth, half up, in "t" or
    // "kg"; its joints, those of field 6 and the count after "接头个数:" in field 23, in "个" or
    // "10个") times its count and its component's copies.
    std::map<std::array<std::wstring, 3>, double> itemSums;  // (floor code, kind, item key)
    std::vector<std::wstring> keys;
    for (const auto& item : templateItems) keys.push_back(ItemKey(item));
    for (const ListRow& bar : model.rebars) {
        const auto site = sites.find(RowInt(bar[0]));
        if (site == sites.end()) continue;
        const RebarSite seen{RowReal(bar[1]), RowText(bar[7]), site->second.typeFolder, site->second.floorFolder};
        const double weight = static_cast<double>((std::llround(RowReal(bar[9]) * 10000) + 5) / 10) / 1000;
        const std::wstring jointText = RowText(bar[22]);
        const size_t joint = jointText.find(L"接头个数:");
        const long long joints =
            RowInt(bar[5]) +
            (joint == std::wstring::npos ? 0 : std::wcstol(jointText.c_str() + joint + 5, nullptr, 10));
        const double times = static_cast<double>(RowInt(bar[4]) * site->second.copies);
        for (size_t i = 0; i < templateItems.size(); ++i) {
            const RebarTemplateItem& item = templateItems[i];
            if (!item.holds || !item.holds(seen)) continue;
            const double quantity = item.unit == L"t"    ? weight / 1000
                                    : item.unit == L"kg" ? weight
                                    : item.unit == L"个" ? static_cast<double>(joints)
                                                         : static_cast<double>(joints) / 10;
            for (const std::wstring& floor : site->second.floorCodes)
                itemSums[{floor, item.bill ? L"bill" : L"norm", keys[i]}] += quantity * times;
        }
    }
    std::map<std::wstring, const RebarTemplateItem*> itemOfKey;
    for (size_t i = 0; i < templateItems.size(); ++i) itemOfKey[keys[i]] = &templateItems[i];

    Json::Value results;
    Json::Value list(Json::arrayValue);
    for (const auto& [name, index] : blocks) {
        Json::Value pair(Json::arrayValue);
        pair.append(os::text::ToUtf8(name));
        pair.append(os::text::ToUtf8(index));
        list.append(pair);
    }
    results["blocks"] = list;
    for (const auto& [kind, sums] : kinds) {
        Json::Value k;
        k["count"] = Json::Int64(sums.first);
        k["weight"] = sums.second;
        results["bars"][std::to_string(kind)] = k;
    }
    Json::Value regionList(Json::arrayValue);
    for (const auto& r : regions) {
        Json::Value row(Json::arrayValue);
        for (const auto& t : r) row.append(os::text::ToUtf8(t));
        regionList.append(row);
    }
    results["regions"] = regionList;
    Json::Value itemList(Json::arrayValue);
    for (const auto& [at, quantity] : itemSums) {
        Json::Value row;
        row["floor"] = os::text::ToUtf8(at[0]);
        row["kind"] = os::text::ToUtf8(at[1]);
        row["code"] = os::text::ToUtf8(itemOfKey[at[2]]->code);
        row["unit"] = os::text::ToUtf8(itemOfKey[at[2]]->unit);
        row["key"] = os::text::ToUtf8(at[2]);
        row["quantity"] = quantity;
        itemList.append(row);
    }
    results["items"] = itemList;
    return results;
}

}  // namespace ModelFixtureGen
