#pragma once

// The installation fixture's manifest "results" (ModelFixtureGen works them out from its story) and
// the checks of each stage's output against them: PrepAZ's blocks and public data, SplitAZ's tables
// summed over every block, CommonAZ's dimension tables. The module chains and the scheduler's run
// share them.
#include <gtest/gtest.h>
#include <json/json.h>

#include <cmath>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "BlockOutputTestKit/OutputDecoder.h"
#include "ModelStory/InstallLibraries.h"
#include "PrepAZ/AZ_V8.h"
#include "os/TextCodec.h"

namespace AzResults {

inline Json::Value Load(const std::filesystem::path& manifest)
{
    Json::Value m;
    std::ifstream in(manifest, std::ios::binary);
    Json::CharReaderBuilder reader;
    std::string errors;
    if (!Json::parseFromStream(reader, in, &m, &errors)) return Json::Value();
    return m["results"];
}

inline CString W(const Json::Value& v) { return os::text::FromUtf8(v.asString()); }
inline double Number(const CString& text) { return std::wcstod(text.c_str(), nullptr); }

// Sums keyed by texts, compared to the thousandth (tables carry "%lf").
using Sums = std::map<std::vector<CString>, double>;
inline void ExpectSums(const Sums& actual, const Sums& expected, const char* what)
{
    for (const auto& [key, sum] : expected) {
        const auto it = actual.find(key);
        if (it == actual.end() && sum == 0) continue;  // a table has no row for what sums to nothing
        const std::string k = os::text::ToUtf8(key.empty() ? CString() : key.front()) +
                              (key.size() > 1 ? "|" + os::text::ToUtf8(key[1]) : "");
        if (it == actual.end()) {
            ADD_FAILURE() << what << ": none for " << k;
            continue;
        }
        EXPECT_NEAR(it->second, sum, 1e-3) << what << " " << k;
    }
    for (const auto& [key, sum] : actual)
        if (!expected.count(key) && std::fabs(sum) > 1e-9)
            ADD_FAILURE() << what << ": unexpected " << os::text::ToUtf8(key.front());
}

// The preprocessing's blocks: exactly the manifest's identities in its order; the floor blocks'
// building areas.
inline void ExpectBlocks(const std::vector<AZ_V8::BlockData>& blocks, const Json::Value& results)
{
    std::vector<std::pair<CString, CString>> ids, expected;
    for (const AZ_V8::BlockData& b : blocks) ids.emplace_back(b.Info.FloorText, b.Info.BlockKey);
    for (const auto& b : results["blocks"]) expected.emplace_back(W(b[0]), W(b[1]));
    EXPECT_EQ(ids, expected);
    Sums areas, expectedAreas;
    for (const AZ_V8::BlockData& b : blocks)
        if (b.Info.BlockKey == L"$$floordim" && (b.Floor.MainArea != 0 || b.Floor.BalconyArea != 0)) {
            areas[{b.Info.FloorText, L"main"}] += b.Floor.MainArea;
            areas[{b.Info.FloorText, L"balcony"}] += b.Floor.BalconyArea;
        }
    for (const auto& a : results["areas"]) {
        expectedAreas[{W(a["floor"]), L"main"}] = a["main"].asDouble();
        expectedAreas[{W(a["floor"]), L"balcony"}] = a["balcony"].asDouble();
    }
    ExpectSums(areas, expectedAreas, "building area");
}

// The preprocessing's Result rows summed as the manifest sums the model's rows: per floor text and bill
// item (code, name, unit, features) for a bill row, per floor text and norm item for a norm row.
inline void ExpectQuantities(const std::vector<AZ_V8::BlockData>& blocks, const Json::Value& results)
{
    Sums actual, expected;
    for (const AZ_V8::BlockData& b : blocks)
        for (const AZ_V8::Result_Rec& r : b.Results) {
            if (r.BillFlag == L"1")
                actual[{b.Info.FloorText, L"bill", r.QDCode, r.QDName, r.QDUnit, r.QDFeatures}] += Number(r.Quantity);
            else actual[{b.Info.FloorText, L"norm", r.DECode, r.DEName, r.DEUnit}] += Number(r.Quantity);
        }
    for (const auto& q : results["quantities"]) {
        std::vector<CString> key{W(q["floor"]), W(q["kind"]), W(q["code"]), W(q["name"]), W(q["unit"])};
        if (q["kind"].asString() == "bill") key.push_back(W(q["features"]));
        expected[key] = q["quantity"].asDouble();
    }
    ExpectSums(actual, expected, "result quantity");
}

// The public data's system keys and region records.
inline void ExpectPublicData(const AZ_V8::PublicData& pub, const Json::Value& results)
{
    std::vector<CString> systems(pub.SysDim.SystemKeys.begin(), pub.SysDim.SystemKeys.end()), expectedSystems;
    for (const auto& s : results["systemKeys"]) expectedSystems.push_back(W(s));
    EXPECT_EQ(systems, expectedSystems);
    std::vector<std::vector<CString>> regions, expectedRegions;
    for (const auto& r : pub.RegionDim.Regions) regions.push_back({r.FloorText, r.Region, r.Type});
    for (const auto& r : results["regions"]) expectedRegions.push_back({W(r[0]), W(r[1]), W(r[2])});
    EXPECT_EQ(regions, expectedRegions);
}

// The blocking module's tables over every block of a run: per floor and bill or norm item the
// model tables' sums, per quantity name the physical and over-height sums, per floor the fittings,
// per floor the building areas, the calculation items' names.
inline void ExpectBlockTables(const std::vector<BlockOutputTestKit::DecodedOutput>& outputs, const Json::Value& results)
{
    using ModelFixtureGen::kInstallLibraries;
    Sums items, physical, annexes, areas, expectedItems, expectedPhysical, expectedAnnexes, expectedAreas;
    std::set<CString> itemNames, expectedNames;
    for (const auto& out : outputs) {
        for (const CString table : {L"azqd_model", L"azde_model"})
            for (const auto& row : out.Rows(table)) items[{row[5], row[2]}] += Number(row[9]);
        for (const auto& row : out.Rows(L"azswl_summary_model")) physical[{row[9], L"sResult"}] += Number(row[12]);
        for (const auto& row : out.Rows(L"azswl_shigh_model")) physical[{row[9], L"sHigh"}] += Number(row[12]);
        for (const auto& row : out.Rows(L"azswl_attachment_model")) annexes[{row[4]}] += Number(row[11]);
        for (const auto& row : out.Rows(L"floordim")) {
            areas[{row[6], L"main"}] += Number(row[11]);
            areas[{row[6], L"balcony"}] += Number(row[12]);
        }
        for (const auto& row : out.Rows(L"quantity_azqdde")) itemNames.insert(row[7]);
    }
    for (const auto& q : results["quantities"]) {
        const bool bill = q["kind"].asString() == "bill";
        const CString item =
            bill ? BlockText::MakeFieldsKey(
                       {kInstallLibraries.billGuid, W(q["code"]), W(q["name"]), W(q["unit"]), W(q["features"])})
                 : BlockText::MakeFieldsKey({kInstallLibraries.quotaGuid, W(q["code"]), W(q["name"]), W(q["unit"])});
        expectedItems[{W(q["floor"]), item}] = q["quantity"].asDouble();
    }
    for (const auto& p : results["physicalQuantities"]) {
        expectedPhysical[{W(p["name"]), L"sResult"}] = p["sResult"].asDouble();
        expectedPhysical[{W(p["name"]), L"sHigh"}] = p["sHigh"].asDouble();
    }
    for (const auto& a : results["annexes"]) expectedAnnexes[{W(a["floor"])}] = a["count"].asDouble();
    for (const auto& a : results["areas"]) {
        expectedAreas[{W(a["floor"]), L"main"}] = a["main"].asDouble();
        expectedAreas[{W(a["floor"]), L"balcony"}] = a["balcony"].asDouble();
    }
    for (const auto& c : results["calculationItems"]) expectedNames.insert(W(c["name"]));
    ExpectSums(items, expectedItems, "bill and norm model");
    ExpectSums(physical, expectedPhysical, "physical quantity");
    ExpectSums(annexes, expectedAnnexes, "fittings");
    ExpectSums(areas, expectedAreas, "floordim area");
    EXPECT_EQ(itemNames, expectedNames);
}

// The common stage's dimension tables: a system row per system key, a region row per region record.
inline void ExpectCommonTables(const BlockOutputTestKit::DecodedOutput& out, const Json::Value& results)
{
    EXPECT_EQ(out.Rows(L"sysdim_az").size(), results["systemKeys"].size());
    EXPECT_EQ(out.Rows(L"regiondim").size(), results["regions"].size());
    std::set<CString> billCodes, normCodes, rowBills, rowNorms;
    for (const auto& q : results["quantities"])
        (q["kind"].asString() == "bill" ? billCodes : normCodes).insert(W(q["code"]));
    // The norm-level rows bring an empty bill item of their own.
    for (const auto& row : out.Rows(L"projqddim"))
        if (!row[8].IsEmpty()) rowBills.insert(row[8]);
    for (const auto& row : out.Rows(L"projdedim")) rowNorms.insert(row[8]);
    EXPECT_EQ(rowBills, billCodes);
    EXPECT_EQ(rowNorms, normCodes);
}

}  // namespace AzResults
