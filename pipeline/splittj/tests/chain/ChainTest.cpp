// The civil-works chain against PlatformServer: the fixture package through PrepTJ, every numbered
// block through SplitTJ, the answers decoded and held against the package's manifest; the second
// pass with the server's block codes; the server stopped, a stop and a cut block.
#include "TJChain.h"

#include <chrono>
#include <cmath>
#include <set>
#include <thread>
#include <tuple>

#include "QVResultTestKit/ResultDatabase.h"
#include "QVResultTestKit/ResultObjects.h"
#include "TestKit/OwnProcess.h"

using namespace TJChain;
using BlockOutputTestKit::Row;

namespace {

using Sums = std::map<std::pair<CString, CString>, double>;  // (floor, region) -> quantity

// The floors a floor text stands for.
std::vector<CString> Floors(const CString& text)
{
    std::vector<CString> floors;
    BlockText::SplitFloorText(text, floors);
    return floors;
}

CString Text(const Json::Value& v) { return os::text::FromUtf8(v.asString()); }

void ExpectSums(const Sums& expected, const Sums& actual, const char* table)
{
    EXPECT_EQ(expected.size(), actual.size()) << table;
    for (const auto& [key, value] : expected) {
        const auto it = actual.find(key);
        ASSERT_NE(it, actual.end()) << table << " " << os::text::ToUtf8(key.first) << " "
                                    << os::text::ToUtf8(key.second);
        EXPECT_NEAR(it->second, value, 1e-6) << table << " " << os::text::ToUtf8(key.first);
    }
}

const std::string kDbPath = "CalResult.mdb";

}  // namespace

TEST_F(ChainTest, FirstPassGivesTheManifestsTables)
{
    TJPackage package;
    ASSERT_TRUE(package.ok);
    std::vector<BlockRun> blocks;
    Preprocess(package, blocks);
    ModuleTestKit::ModuleRun run(L"SplitTJ.dll");
    ASSERT_TRUE(run.Ok()) << run.Error();
    const Json::Value& results = package.manifest["results"];

    Sums billRows, normRows;
    std::map<CString, double> floorTotals, otherBill;
    std::map<CString, size_t> nographRows;
    std::vector<Row> doors;
    std::set<std::pair<CString, CString>> blockKeys, regionHandles;
    for (BlockRun& b : blocks) {
        SCOPED_TRACE(b.number);
        RunBlock(run, b);
        ASSERT_EQ(b.ret.nRet, PROCESS_R_SUCCESS) << os::text::ToUtf8(b.ret.strErrorText);
        const TJ_V7_1::blockInfo& info = b.block.stBlockInfo;
        blockKeys.insert({info.strFloorKey, info.strKindKey});
        EXPECT_EQ(b.out.projectId, kSeries);
        EXPECT_EQ(b.out.blockKey1, info.strFloorKey);
        EXPECT_EQ(b.out.blockKey2, info.strKindKey);
        EXPECT_EQ(b.out.checkCodes.at(L"block").size(), 32u);
        const std::vector<CString> floors = Floors(info.strFloorKey);

        if (info.strKindKey == L"axispos") {
            // Every intersection once on each floor of the block.
            const auto rows = b.out.Rows(L"ikor_axis_intersection_base");
            ASSERT_FALSE(rows.empty());
            EXPECT_EQ(rows.size(), b.block.vecAxisJDPoint.size() * floors.size());
            std::map<CString, size_t> perFloor;
            for (const Row& r : rows) ++perFloor[r[3]];
            EXPECT_EQ(perFloor.size(), floors.size());
            for (const CString& f : floors)
                EXPECT_EQ(perFloor[f], b.block.vecAxisJDPoint.size()) << os::text::ToUtf8(f);
        } else if (info.strKindKey == L"doorwin") {
            for (const Row& r : b.out.Rows(L"doorwindow_tj")) doors.push_back(r);
        } else if (info.strKindKey == L"Other") {
            const auto rows = b.out.Rows(L"floordim");
            ASSERT_FALSE(rows.empty());
            for (const Row& r : rows) EXPECT_EQ(r[7], rows[0][7]);
            floorTotals[info.strFloorKey] = std::wcstod(rows[0][7].c_str(), nullptr);
            // The other items: one "nograph_tj" row each, the bill items' quantities in "tjqd_model".
            if (const size_t n = b.out.Rows(L"nograph_tj").size()) nographRows[info.strFloorKey] += n;
            for (const Row& r : b.out.Rows(L"tjqd_model")) {
                EXPECT_EQ(r[5], L"未分区");
                otherBill[info.strFloorKey] += std::wcstod(r[7].c_str(), nullptr);
            }
        } else {
            // A calculation-result block: one "quantity_tjqdde" record per result, one per floor in
            // the quantity tables.
            double resultSum = 0, floorSum = 0;
            std::set<std::pair<CString, CString>> regions;
            for (const TJ_V7_1::CalResultRec& r : b.block.vecCalResult) {
                resultSum += std::wcstod(r.strQuantity.c_str(), nullptr);
                floorSum += std::wcstod(r.strQuantity.c_str(), nullptr) * Floors(r.strText2).size();
                if (!r.strText6.IsEmpty())
                    regions.insert(
                        {r.strText2, BlockText::MakeFieldsKey({r.strText2, L"4", r.strRegion, r.strCategory})});
            }
            double qdde = 0, items = 0;
            for (const Row& r : b.out.Rows(L"quantity_tjqdde")) qdde += std::wcstod(r[9].c_str(), nullptr);
            for (const wchar_t* table : {L"tjqd_model", L"tjde_model"}) {
                for (const Row& r : b.out.Rows(table)) {
                    items += std::wcstod(r[7].c_str(), nullptr);
                    (CString(table) == L"tjqd_model" ? billRows : normRows)[{r[4], r[5]}] +=
                        std::wcstod(r[7].c_str(), nullptr);
                }
            }
            EXPECT_NEAR(qdde, resultSum, 1e-6);
            EXPECT_NEAR(items, floorSum, 1e-6);
            EXPECT_FALSE(b.out.Rows(L"attrname_tj").empty());
            EXPECT_FALSE(b.out.Rows(L"tuyuaninfo_tj").empty());
            // "rhdata": one record per floor list and region, with the element ids.
            std::vector<GJFILESERIAL::RegionCompInfo> handles;
            ASSERT_TRUE(TextArchive::LoadFromText(b.out.serialFiles.at(L"rhdata"), handles));
            std::set<std::pair<CString, CString>> written;
            size_t ids = 0;
            for (const auto& h : handles) {
                written.insert({h.floors, h.regionKey});
                regionHandles.insert({h.floors, h.regionKey});
                ids += h.elementIds.size();
            }
            EXPECT_EQ(written, regions);
            EXPECT_EQ(written.size(), handles.size());
            EXPECT_EQ(ids, b.block.vecCalResult.size());
        }
    }

    // Doors and windows: the manifest's merged counts.
    std::multiset<std::tuple<CString, CString, int>> expectedDoors, actualDoors;
    for (const Json::Value& d : results["doorWindows"])
        expectedDoors.insert({Text(d["floor"]), Text(d["name"]), d["count"].asInt()});
    for (const Row& r : doors) actualDoors.insert({r[3], r[4], std::stoi(os::text::ToUtf8(r[6]))});
    EXPECT_EQ(actualDoors, expectedDoors);

    // "floordim": each floor's system-variable sum.
    std::map<CString, double> sysSums;
    for (const Json::Value& v : results["systemVariables"]) sysSums[Text(v["floor"])] += v["value"].asDouble();
    ASSERT_FALSE(sysSums.empty());
    for (const auto& [floor, sum] : sysSums) {
        ASSERT_EQ(floorTotals.count(floor), 1u) << os::text::ToUtf8(floor);
        EXPECT_NEAR(floorTotals[floor], sum, 1e-6) << os::text::ToUtf8(floor);
    }

    std::map<CString, double> expectedBill;
    std::map<CString, size_t> expectedItems;
    for (const Json::Value& o : results["otherItems"]) {
        ++expectedItems[Text(o["floor"])];
        // A standard floor's other items stand on each of its floors, as its results do.
        if (o["bill"].asBool())
            expectedBill[Text(o["floor"])] += std::stod(o["quantity"].asString()) * Floors(Text(o["floor"])).size();
    }
    ASSERT_FALSE(expectedItems.empty());
    EXPECT_EQ(nographRows, expectedItems);
    ASSERT_EQ(otherBill.size(), expectedBill.size());
    for (const auto& [floor, quantity] : expectedBill) EXPECT_NEAR(otherBill[floor], quantity, 1e-6);

    // The manifest's quantities per floor (a standard floor on each of its floors), item kind and
    // region; its blocks; its regions, each one "rhdata" record.
    Sums bill, norm;
    ASSERT_FALSE(results["quantities"].empty());
    for (const Json::Value& q : results["quantities"]) {
        for (const CString& f : Floors(Text(q["floor"])))
            (q["kind"].asString() == "bill" ? bill : norm)[{f, Text(q["section"])}] += q["quantity"].asDouble();
    }
    ExpectSums(bill, billRows, "tjqd_model");
    ExpectSums(norm, normRows, "tjde_model");
    std::set<std::pair<CString, CString>> expectedBlocks;
    for (const Json::Value& k : results["blocks"]) expectedBlocks.insert({Text(k["floor"]), Text(k["kind"])});
    EXPECT_EQ(blockKeys, expectedBlocks);
    std::set<std::pair<CString, CString>> expectedRegions;
    for (const Json::Value& r : results["regions"]) {
        const CString floor = Text(r["floor"]);
        expectedRegions.insert(
            {floor, BlockText::MakeFieldsKey({floor, L"4", Text(r["section"]), Text(r["category"])})});
    }
    EXPECT_EQ(regionHandles, expectedRegions);
}

// The physical quantities of a package with every kind on every floor: per floor, item kind,
// material and grade those of the manifest (a standard floor on each of its floors), the story's C30
// of the beams and C25 of the slabs on every floor, and formwork and scaffolding rows.
TEST_F(ChainTest, PhysicalQuantitiesPerGradeAndFloor)
{
    TJPackage package({}, 2);
    ASSERT_TRUE(package.ok);
    std::vector<BlockRun> blocks;
    Preprocess(package, blocks);
    ModuleTestKit::ModuleRun run(L"SplitTJ.dll");
    ASSERT_TRUE(run.Ok()) << run.Error();

    using Key = std::tuple<CString, CString, CString, CString>;  // floor, kind, material, grade
    std::map<Key, double> actual, expected;
    for (BlockRun& b : blocks) {
        if (!IsResultBlock(b)) continue;
        SCOPED_TRACE(b.number);
        RunBlock(run, b);
        ASSERT_EQ(b.ret.nRet, PROCESS_R_SUCCESS) << os::text::ToUtf8(b.ret.strErrorText);
        for (const auto& [table, kind] : {std::pair{L"tjswl_qd_model", L"bill"}, std::pair{L"tjswl_de_model", L"norm"}})
            for (const Row& r : b.out.Rows(table)) {
                EXPECT_EQ(r[8], b.block.stBlockInfo.strKindKey);
                actual[{r[5], kind, r[2], r[3]}] += std::wcstod(r[9].c_str(), nullptr);
            }
    }
    const Json::Value& materials = package.manifest["results"]["materials"];
    ASSERT_FALSE(materials.empty());
    for (const Json::Value& m : materials)
        for (const CString& f : Floors(Text(m["floor"])))
            expected[{f, Text(m["kind"]), Text(m["material"]), Text(m["grade"])}] += m["quantity"].asDouble();
    EXPECT_EQ(actual.size(), expected.size());
    for (const auto& [key, quantity] : expected) {
        const auto& [floor, kind, material, grade] = key;
        const auto it = actual.find(key);
        ASSERT_NE(it, actual.end()) << os::text::ToUtf8(floor + L" " + kind + L" " + material + L" " + grade);
        EXPECT_NEAR(it->second, quantity, 1e-6) << os::text::ToUtf8(floor + L" " + material + L" " + grade);
    }

    std::set<CString> floors, c30, c25, materialNames;
    for (const auto& [key, quantity] : actual) {
        const auto& [floor, kind, material, grade] = key;
        floors.insert(floor);
        materialNames.insert(material);
        if (kind == L"bill" && material == L"混凝土" && grade == L"C30") c30.insert(floor);
        if (kind == L"bill" && material == L"混凝土" && grade == L"C25") c25.insert(floor);
    }
    EXPECT_EQ(floors, (std::set<CString>{L"0", L"1", L"2", L"3", L"4", L"5", L"6"}));
    EXPECT_EQ(c30, floors);
    EXPECT_EQ(c25, floors);
    // Scaffolding comes from the columns' named scaffolding item; their unnamed item leaves no row.
    EXPECT_EQ(materialNames, (std::set<CString>{L"混凝土", L"模板", L"脚手架"}));
}

TEST_F(ChainTest, SecondPassAnswersHeadersAndAChangedResultRowOneBlock)
{
    TJPackage package;
    ASSERT_TRUE(package.ok);
    std::vector<BlockRun> first;
    Preprocess(package, first);
    ModuleTestKit::ModuleRun run(L"SplitTJ.dll");
    std::string sql = "DELETE FROM block_check_code WHERE serial_id = 4;";
    std::map<std::pair<CString, CString>, CString> codes;
    for (BlockRun& b : first) {
        RunBlock(run, b);
        ASSERT_EQ(b.ret.nRet, PROCESS_R_SUCCESS);
        const CString code = b.out.checkCodes.at(L"block");
        codes[{b.block.stBlockInfo.strFloorKey, b.block.stBlockInfo.strKindKey}] = code;
        sql += "INSERT INTO block_check_code (serial_id, floor, com_index, check_sum) VALUES (4, '" +
               os::text::ToUtf8(b.block.stBlockInfo.strFloorKey) + "', '" +
               os::text::ToUtf8(b.block.stBlockInfo.strKindKey) + "', '" + os::text::ToUtf8(code) + "');";
    }
    ServerTestKit::ExecStore(s_server->DbPath(), sql);

    // The server's codes reach the blocks: every block is unchanged.
    std::vector<BlockRun> second;
    Preprocess(package, second);
    ASSERT_EQ(second.size(), first.size());
    for (BlockRun& b : second) {
        SCOPED_TRACE(b.number);
        EXPECT_EQ(b.block.stBlockInfo.strCheckCode,
                  codes.at({b.block.stBlockInfo.strFloorKey, b.block.stBlockInfo.strKindKey}));
        RunBlock(run, b);
        ASSERT_EQ(b.ret.nRet, PROCESS_R_SUCCESS);
        EXPECT_EQ(b.out.checkCodes, (std::map<CString, CString>{{L"block", b.block.stBlockInfo.strCheckCode}}));
        EXPECT_TRUE(b.out.tables.empty());
        EXPECT_TRUE(b.out.serialFiles.empty());
    }

    // One result row edited by hand (quantity 7.5 and formula "手算" among its ten texts, the item texts
    // empty): its block alone changes.
    const std::string db = package.projectFolder + kDbPath;
    std::string error;
    ASSERT_TRUE(QVResultTestKit::RunSql(
        db, "UPDATE ResultTable_QD SET UserEditResult = '~~~~~~7.5~~~~~~~~~~~~手算' WHERE ID = 1", &error))
        << error;
    std::vector<BlockRun> third;
    Preprocess(package, third);
    // The block of the edited row: its component's floor and the kind whose type codes are its type.
    const std::vector<std::string> owner = QVResultTestKit::QueryRows(
        db,
        "SELECT c.EngFloor, c.CompType FROM ResultMappingTable_QD m JOIN ComponentTable_QD c "
        "ON c.ID = m.ComponentID WHERE m.ResultID = 1");
    ASSERT_EQ(owner.size(), 1u);
    const size_t bar = owner[0].find('|');
    const CString ownerFloor = os::text::FromUtf8(owner[0].substr(0, bar));
    const int ownerType = std::stoi(owner[0].substr(bar + 1));
    const auto director = QVResultTestKit::NewDirector();
    std::set<std::pair<CString, CString>> ownerBlocks;
    for (const BlockRun& b : first) {
        int type = 0, sub = 0;
        if (IsResultBlock(b) && b.block.stBlockInfo.strFloorKey == ownerFloor &&
            director->GetComTool()->ShortPathToTypeCodes(b.block.stBlockInfo.strKindKey, type, sub) &&
            type == ownerType)
            ownerBlocks.insert({b.block.stBlockInfo.strFloorKey, b.block.stBlockInfo.strKindKey});
    }
    ASSERT_EQ(ownerBlocks.size(), 1u);

    std::vector<const BlockRun*> processed;
    for (BlockRun& b : third) {
        RunBlock(run, b);
        ASSERT_EQ(b.ret.nRet, PROCESS_R_SUCCESS);
        if (!b.out.tables.empty()) processed.push_back(&b);
        else EXPECT_EQ(b.out.checkCodes.at(L"block"), b.block.stBlockInfo.strCheckCode);
    }
    ASSERT_EQ(processed.size(), 1u);
    const TJ_V7_1::blockInfo& changed = processed[0]->block.stBlockInfo;
    EXPECT_EQ(std::make_pair(changed.strFloorKey, changed.strKindKey), *ownerBlocks.begin());
    EXPECT_NE(processed[0]->out.checkCodes.at(L"block"), codes.at({changed.strFloorKey, changed.strKindKey}));
}

// With the server gone before the first calculation-result block of the process, the result blocks
// fail and the others do not; with the server back a dispatch succeeds once the lists' back-off after
// the failed look-ups has passed (a bounded wait for it).
TEST_F(ChainTest, ServerStoppedFailsTheResultBlocksOnly)
{
    // The calculation items are read once for the process: a process of its own, where none are yet.
    TestKit::ExpectPassesInAProcessOfItsOwn([&] {
        TJPackage package;
        ASSERT_TRUE(package.ok);
        std::vector<BlockRun> blocks;
        Preprocess(package, blocks);
        StopServer();
        ModuleTestKit::ModuleRun run(L"SplitTJ.dll");
        const BlockRun* resultBlock = nullptr;
        for (BlockRun& b : blocks) {
            SCOPED_TRACE(b.number);
            RunBlock(run, b);
            if (IsResultBlock(b)) {
                resultBlock = &b;
                EXPECT_EQ(b.ret.nRet, PROCESS_R_FAILED);
                EXPECT_EQ(b.ret.strErrorTitle, L"分块处理错误");
                EXPECT_EQ(b.ret.strErrorText, L"计算结果分块处理失败！");
            } else {
                EXPECT_EQ(b.ret.nRet, PROCESS_R_SUCCESS);
            }
        }
        ASSERT_NE(resultBlock, nullptr);
        StartServerAgain();
        Register(ServerUrl());  // the server is back on a port of its own
        BlockRun again = *resultBlock;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        for (;;) {
            again = *resultBlock;
            RunBlock(run, again);
            if (again.ret.nRet == PROCESS_R_SUCCESS || std::chrono::steady_clock::now() > until) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        EXPECT_EQ(again.ret.nRet, PROCESS_R_SUCCESS) << os::text::ToUtf8(again.ret.strErrorText);
        EXPECT_FALSE(again.out.tables.empty());
    });
}

TEST_F(ChainTest, StopDuringABlockAndACutBlock)
{
    TJPackage package({}, 50);
    ASSERT_TRUE(package.ok);
    std::vector<BlockRun> blocks;
    Preprocess(package, blocks);
    const BlockRun* largest = &blocks.front();
    for (const BlockRun& b : blocks)
        if (b.data.size() > largest->data.size()) largest = &b;

    ModuleTestKit::ModuleRun run(L"SplitTJ.dll");
    IKVXBaseModule* module = run.NewModule();
    ASSERT_TRUE(run.Start(module, BlockDispatch(*largest)));
    EXPECT_EQ(module->GetStatus(), S_RUN);
    EXPECT_TRUE(module->Pause());
    tagProcessRet ret;
    ASSERT_TRUE(run.recorder.WaitResult(std::chrono::seconds(60), ret));
    EXPECT_EQ(ret.nRet, PROCESS_R_PAUSED);
    EXPECT_TRUE(ret.strResult.empty());

    // Half a block fails; the next block on the same module object succeeds.
    BlockRun cut = *largest;
    cut.data = cut.data.substr(0, cut.data.size() / 2);
    ASSERT_TRUE(run.Start(module, BlockDispatch(cut)));
    ASSERT_TRUE(run.recorder.WaitResult(std::chrono::seconds(60), ret));
    EXPECT_EQ(ret.nRet, PROCESS_R_FAILED);
    EXPECT_EQ(ret.strErrorText, L"分块校验码生成失败！");
    ASSERT_TRUE(run.Start(module, BlockDispatch(blocks.front())));
    ASSERT_TRUE(run.recorder.WaitResult(std::chrono::seconds(60), ret));
    EXPECT_EQ(ret.nRet, PROCESS_R_SUCCESS);
    EXPECT_EQ(run.recorder.Results(), 3);
}
