/*
 * Derives the expected rebar results from a test model in memory, without a database. Folders and
 * floors are indexed first, then each listed component is resolved through its folder chain to a
 * block, and the block name is remembered by component id. The bars are read last because they
 * find their block through that map, and a bar whose component has none counts nowhere. Ordered
 * maps and sets remove duplicates and make the JSON independent of the order of the model's rows.
 */
#include "RebarResults.h"

#include <array>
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

// These three readers give an empty text or zero when the cell holds another type, so a mistyped
// cell never throws. Nothing is converted: an integer cell read by RowReal gives 0.0.
std::wstring RowText(const Field& f) { return std::holds_alternative<std::wstring>(f) ? std::get<std::wstring>(f) : std::wstring(); }
long long RowInt(const Field& f) { return std::holds_alternative<long long>(f) ? std::get<long long>(f) : 0; }
double RowReal(const Field& f) { return std::holds_alternative<double>(f) ? std::get<double>(f) : 0.0; }

// Prefixed to the names of user folders, so that one named like a floor code or a type stays
// distinct from it.
constexpr wchar_t kRebarUserMark[] = L"∮";
constexpr wchar_t kRebarOther[] = L"其它";

using RebarBlockKey = std::pair<std::wstring, std::wstring>;

}  // namespace

Json::Value RebarResults(const ModelDbTestKit::Model& model)
{
    std::map<long long, const ListRow*> folders;
    for (const ListRow& f : model.folders) folders[RowInt(f[0])] = &f;
    std::map<std::wstring, std::wstring> floorCodes;  // by name
    for (const auto& f : model.floors) floorCodes[f.name] = f.code;

    // The block of a component: its folder chain up to the building; the first level a floor or a
    // user folder, the second the type folder, the third the sub-type folder.
    std::set<RebarBlockKey> blocks;
    std::map<long long, std::wstring> blockOfComponent;
    for (const ListRow& c : model.listComponents) {
        std::vector<const ListRow*> chain;
        // Collects folders from the innermost outwards, so the outermost is at the back. The count
        // test comes first because operator[] would insert a null row for an unknown id; the limit
        // of 64 ends a chain whose parents form a circle.
        for (long long id = RowInt(c[1]); folders.count(id) && RowText((*folders[id])[4]) != L"buiding" && chain.size() < 64;
             id = RowInt((*folders[id])[1]))
            chain.push_back(folders[id]);
        if (chain.empty()) continue;
        const ListRow& level1 = *chain.back();
        const bool user = RowText(level1[4]) == L"userfold";
        std::wstring type = kRebarOther, sub = kRebarOther;
        // Levels count from the back: in a chain of three, index 2 is the floor, 1 the type and 0
        // the sub-type. Deeper folders are ignored, and a missing level keeps the default.
        if (chain.size() >= 2) {
            const ListRow& l2 = *chain[chain.size() - 2];
            type = RowText(l2[4]) == L"userfold" ? kRebarUserMark + RowText(l2[3]) : RowText(l2[3]);
        }
        if (chain.size() >= 3) {
            const ListRow& l3 = *chain[chain.size() - 3];
            sub = RowText(l3[4]) == L"userfold" ? kRebarUserMark + RowText(l3[3]) : RowText(l3[3]);
        }
        // Empty below a real floor, so the digest covers only "$type$sub" and equal types share
        // one index across floors.
        const std::wstring userFloor = user ? kRebarUserMark + RowText(level1[3]) : std::wstring();
        CString digest;
        TKVX_TOOLBOX::Md5EnCode(CString(userFloor + L"$" + type + L"$" + sub), digest);
        const std::wstring name = user ? userFloor : floorCodes[RowText(level1[6])];
        blocks.insert({name, std::wstring(digest)});
        blockOfComponent[RowInt(c[0])] = name;
    }
    for (const auto& f : model.floors) {
        blocks.insert({f.code, L"$$area"});
        blocks.insert({f.code, L"$$axispos"});
    }

    // Bars by kind (bit 0x200 kind 2, 0x400 kind 3, else 1); their regions by the section names.
    std::map<long long, std::wstring> regionNames;
    // A section's id is its rank among the 1210 components, counted from 1, not its position among
    // all components.
    long long sectionId = 0;
    for (const auto& c : model.components)
        if (c.type == 1210) regionNames[++sectionId] = c.nameText;
    std::map<int, std::pair<long long, double>> kinds;
    std::set<std::array<std::wstring, 3>> regions;
    for (const ListRow& bar : model.rebars) {
        const auto block = blockOfComponent.find(RowInt(bar[0]));
        if (block == blockOfComponent.end()) continue;
        const long long flags = RowInt(bar[2]);
        // Bit 0x200 is tested first, so flags of 0x600 count as kind 2. Weights are added as they
        // stand, not multiplied by the count.
        auto& kind = kinds[flags & 0x200 ? 2 : flags & 0x400 ? 3 : 1];
        kind.first += RowInt(bar[4]);
        kind.second += RowReal(bar[9]);
        const auto region = regionNames.find(RowInt(bar[28]));
        const std::wstring category = RowText(bar[29]);
        regions.insert({region == regionNames.end() || region->second.empty() ? std::wstring(L"未分区") : region->second,
                        category.empty() ? std::wstring(L"未分类") : category, block->second});
    }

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
        // "bars" comes into being with the first kind, so it is absent when no bar was counted,
        // while "blocks" and "regions" are then still arrays.
        results["bars"][std::to_string(kind)] = k;
    }
    Json::Value regionList(Json::arrayValue);
    for (const auto& r : regions) {
        Json::Value row(Json::arrayValue);
        for (const auto& t : r) row.append(os::text::ToUtf8(t));
        regionList.append(row);
    }
    results["regions"] = regionList;
    return results;
}

}  // namespace ModelFixtureGen
