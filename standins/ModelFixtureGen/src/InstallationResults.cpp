/*
 * Works out what readers of an installation package should find, as one JSON object. Lookups for
 * floors, plan regions and bill features are built first; then one pass over the model's result
 * rows drops those that don't count and gathers the rest in ordered sets and maps, which merge
 * duplicates and add up sums. A row's kind decides which text columns are read and which totals it
 * feeds. The containers are written out last, so the order of the lists comes from their keys and
 * not from the rows. The region and feature lookups come from the same functions that fill the
 * package's files, so both sides change together.
 */
#include "Package.h"

#include <cwchar>
#include <map>
#include <set>
#include <tuple>
#include <utility>

#include "ModelStory/InstallLibraries.h"
#include "os/CString.h"
#include "os/TextCodec.h"

// The installation package's expected results, from its model by the rules the preprocessing
// (rows skipped and kept, block identities, regions, systems, building areas), the blocking (sums per
// floor and item, physical quantities, fittings, item names) and the common stage (the dimensions)
// follow; never from a module's output.
namespace ModelFixtureGen {

// Named, not anonymous: the build joins this file with the generator's others.
namespace installation {

using ModelDbTestKit::Model;
using ModelDbTestKit::ResultRow;

std::string U(const std::wstring& s) { return os::text::ToUtf8(s); }

// Orders tuples of texts element by element with os::text::CompareUtf16 instead of the strings'
// own comparison. The sets that use it are written out in this order.
struct TextsLess {
    template <class Tuple>
    bool operator()(const Tuple& a, const Tuple& b) const
    {
        return Compare(a, b, std::make_index_sequence<std::tuple_size_v<Tuple>>()) < 0;
    }
    template <class Tuple, size_t... I>
    static int Compare(const Tuple& a, const Tuple& b, std::index_sequence<I...>)
    {
        // The fold keeps the first nonzero result and compares no further elements: for ("1", "b")
        // and ("1", "a") the first gives 0 and the second decides.
        int r = 0;
        ((r = r ? r : os::text::CompareUtf16(std::get<I>(a), std::get<I>(b))), ...);
        return r;
    }
};

// Where each column of a row kind stands (1-based, as the rows number their texts).
struct Columns {
    int typePath, blockType;
};
// Kinds 1 and 2 share a layout, and a kind outside 0 to 3 falls to the last one. Columns 10 and 9
// swap meaning between kinds, so a column number means nothing without its kind.
Columns ColumnsOf(int kind)
{
    switch (kind) {
    case 0: return {18, 12};
    case 1:
    case 2: return {10, 9};
    case 3: return {10, 11};
    default: return {4, 5};
    }
}

// A column past the end of a short row reads as empty, so rows needn't be padded. The column must
// be at least 1, because 0 passes the test and then wraps around as an index.
std::wstring T(const ResultRow& r, int column)
{
    return static_cast<size_t>(column) <= r.texts.size() ? r.texts[static_cast<size_t>(column - 1)] : std::wstring();
}

// Strips from both ends the characters listed in `what`, in whatever order they stand: "*12*" with
// "*" gives "12". A text made up of nothing else gives an empty one.
std::wstring Trim(const std::wstring& s, const wchar_t* what)
{
    const size_t first = s.find_first_not_of(what), last = s.find_last_not_of(what);
    return first == std::wstring::npos ? std::wstring() : s.substr(first, last - first + 1);
}

// Empty or non-numeric text counts as 0, and anything after a leading number is ignored.
double Number(const std::wstring& text) { return std::wcstod(text.c_str(), nullptr); }

using PairedSumMap = std::map<std::wstring, std::pair<double, double>, os::text::Utf16Less>;

// One object a key: {key: text, first: sum, second: sum}.
Json::Value PairedSums(const PairedSumMap& sums, const char* key, const char* first, const char* second)
{
    // Starting from an explicit array makes an empty map come out as [] and not as null.
    Json::Value list(Json::arrayValue);
    for (const auto& [text, pair] : sums) {
        Json::Value j;
        j[key] = U(text);
        j[first] = pair.first;
        j[second] = pair.second;
        list.append(j);
    }
    return list;
}

}  // namespace installation

// The options must be those the package was written with, since "no-bimextend" and
// "no-bill-archive" change the expected regions and features.
Json::Value InstallationResults(const ModelDbTestKit::Model& m, const Options& o)
{
    using namespace installation;
    // Kind 0 rows count just for the first bill model and the first norm model. If a list is
    // empty, the name is empty and matches rows that name no model.
    const std::wstring billModel = m.billModels.empty() ? std::wstring() : m.billModels.front();
    const std::wstring quotaModel = m.quotaModels.empty() ? std::wstring() : m.quotaModels.front();
    // Maps a row's floor text to the value that is compared with the floors' codes further down.
    // Of two entries for one text the first is kept.
    std::map<std::wstring, std::wstring> floorNameOf(m.resultFloors.begin(), m.resultFloors.end());
    // The plan regions as the extension database gives them: (floor, handle) -> region.
    std::map<std::pair<std::wstring, std::wstring>, std::wstring> regionOf;
    if (!o.Has("no-bimextend"))
        for (const PlanRegionRow& r : PlanRegions(m, Kind::AZ))
            for (const std::wstring& h : r.handles) regionOf.emplace(std::make_pair(r.floor, h), r.name);
    std::map<std::wstring, std::wstring> featuresOf;
    for (const auto& [index, size] : InstallBillFeatures(m))
        featuresOf[index] = L"规格:" + size + (o.Has("no-bill-archive") ? L"$" : L"");

    using Pair = std::tuple<std::wstring, std::wstring>;
    using Triple = std::tuple<std::wstring, std::wstring, std::wstring>;
    std::set<Pair, TextsLess> blocks;
    std::set<std::wstring, os::text::Utf16Less> systems;
    std::set<Triple, TextsLess> regions;
    // (floor, kind, code, name, unit, features) -> quantity
    std::map<std::tuple<std::wstring, std::wstring, std::wstring, std::wstring, std::wstring, std::wstring>, double>
        quantities;
    PairedSumMap physical;                                     // name -> (S_Result, S_High)
    std::map<std::wstring, int, os::text::Utf16Less> annexes;  // floor text -> fittings
    PairedSumMap areas;                                        // floor name -> (main, balcony)
    std::set<int> calcItems;

    for (const ResultRow& r : m.resultRows) {
        if (T(r, 2).find(L'$') != std::wstring::npos) continue;
        // Column 16 set to "1" marks a bill row, whose model stands in column 17; any other kind 0
        // row is a norm row with its model in column 5.
        if (r.kind == 0) {
            if (T(r, 16) == L"1" ? T(r, 17) != billModel : T(r, 5) != quotaModel) continue;
        }
        const Columns c = ColumnsOf(r.kind);
        const std::wstring floorText = T(r, 1), handle = Trim(T(r, 2), L"*"), path = T(r, c.typePath);
        // The path is cut at its first backslash: "A\B\C" gives major "A" and system "A&B\C",
        // while "B" alone gives an empty major and the system "&B".
        const size_t slash = path.find(L'\\');
        const std::wstring major = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
        const std::wstring system = major + L"&" + (slash == std::wstring::npos ? path : path.substr(slash + 1));
        const std::wstring blockType = T(r, c.blockType) == L"QTXM" ? major + L"\\QTXM" : T(r, c.blockType);
        const auto name = floorNameOf.find(floorText);
        const std::wstring floorName = name == floorNameOf.end() ? std::wstring() : name->second;
        // The handle was stripped of "*" above because PlanRegions strips it too for this kind. A
        // component in no region stays under the default name, and the whole-floor region is
        // spelled with the floor text, so floor "3" gives "3层全部图形".
        std::wstring region = L"未分区";
        if (const auto it = regionOf.find({floorText, handle}); it != regionOf.end())
            region = it->second == kWholeFloorRegion ? floorText + L"层全部图形" : it->second;
        // This comes before the check for empty codes below, so an area row without any code or
        // name still adds its area and floor block. The entry in `areas` is made even if column 9
        // matches neither name, and then stays at 0 and 0.
        if (r.kind == 0 && T(r, 12) == L"QTXM") {
            blocks.insert({floorName, L"$$floordim"});
            auto& area = areas[floorName];
            if (T(r, 9) == L"主体建筑面积") area.first += Number(T(r, 7));
            else if (T(r, 9) == L"阳台建筑面积") area.second += Number(T(r, 7));
        }
        if (r.kind == 0) {
            const std::wstring qdCode = Trim(T(r, 13), L" \t"), qdName = Trim(T(r, 14), L" \t");
            const std::wstring deCode = Trim(T(r, 3), L" \t"), deName = Trim(T(r, 4), L" \t");
            // Leaves the row out altogether: it adds no block, system or region either.
            if (qdCode.empty() && qdName.empty() && deCode.empty() && deName.empty()) continue;
            const bool bill = T(r, 16) == L"1";
            // Looked up by the untrimmed text, because InstallBillFeatures takes the indexes as
            // they stand in the rows; the quantity's key uses the trimmed code.
            const auto features = featuresOf.find(T(r, 13));
            if (bill)
                quantities[{floorText, L"bill", qdCode, qdName, T(r, 15),
                            features == featuresOf.end() ? L"" : features->second}] += Number(T(r, 7));
            else quantities[{floorText, L"norm", deCode, deName, T(r, 6), L""}] += Number(T(r, 7));
            calcItems.insert(static_cast<int>(std::wcstol(T(r, 11).c_str(), nullptr, 10)));
        }
        // Kinds 1 and 2 fill the two halves of one pair. With 2 from a kind 1 row and 3 from a
        // kind 2 row a name ends at (2, 3), and a half without rows stays 0.
        if (r.kind == 1) physical[T(r, 8)].first += Number(T(r, 4));
        if (r.kind == 2) physical[T(r, 8)].second += Number(T(r, 4));
        if (r.kind == 3) ++annexes[floorText];
        blocks.insert({floorText, blockType});
        systems.insert(system);
        regions.insert({floorText, region, L"其它类型"});
    }
    // Every floor's axis block; the floor block of every floor text the floor list maps to a floor.
    for (const auto& f : m.floors) blocks.insert({f.code, L"$$axispos"});
    for (const auto& [text, code] : m.resultFloors)
        for (const auto& f : m.floors)
            if (f.code == code) {
                blocks.insert({text, L"$$floordim"});
                break;
            }

    Json::Value out;
    // The reference stays valid while later keys are added to `out`, since JsonCpp keeps an
    // object's members in a std::map.
    Json::Value& b = out["blocks"] = Json::Value(Json::arrayValue);
    for (const auto& [floor, key] : blocks) {
        Json::Value j(Json::arrayValue);
        j.append(U(floor));
        j.append(U(key));
        b.append(j);
    }
    Json::Value& q = out["quantities"] = Json::Value(Json::arrayValue);
    // This map is ordered by the strings' own comparison, unlike the sets and maps above that use
    // the UTF-16 ones.
    for (const auto& [k, sum] : quantities) {
        Json::Value j;
        j["floor"] = U(std::get<0>(k));
        j["kind"] = U(std::get<1>(k));
        j["code"] = U(std::get<2>(k));
        j["name"] = U(std::get<3>(k));
        j["unit"] = U(std::get<4>(k));
        if (std::get<1>(k) == L"bill") j["features"] = U(std::get<5>(k));
        j["quantity"] = sum;
        q.append(j);
    }
    out["physicalQuantities"] = PairedSums(physical, "name", "sResult", "sHigh");
    Json::Value& a = out["annexes"] = Json::Value(Json::arrayValue);
    for (const auto& [floor, count] : annexes) {
        Json::Value j;
        j["floor"] = U(floor);
        j["count"] = count;
        a.append(j);
    }
    Json::Value& s = out["systemKeys"] = Json::Value(Json::arrayValue);
    for (const std::wstring& key : systems) s.append(U(key));
    Json::Value& g = out["regions"] = Json::Value(Json::arrayValue);
    for (const auto& [floor, region, kind] : regions) {
        Json::Value j(Json::arrayValue);
        j.append(U(floor));
        j.append(U(region));
        j.append(U(kind));
        g.append(j);
    }
    out["areas"] = PairedSums(areas, "floor", "main", "balcony");
    Json::Value& ci = out["calculationItems"] = Json::Value(Json::arrayValue);
    // A code that isn't in the table, or whose entry has id 0, keeps the empty name.
    for (const int code : calcItems) {
        Json::Value j;
        j["code"] = code;
        j["name"] = "";
        for (const InstallCalcItem& item : kInstallCalcItems)
            if (item.code == code && item.id != 0) j["name"] = item.name;
        ci.append(j);
    }
    return out;
}

}  // namespace ModelFixtureGen
