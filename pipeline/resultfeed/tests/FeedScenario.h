#pragma once

// The result feed's project scenario: a project folder with "CalResult.mdb" (bill and quota tables,
// door and window counts, system variables), "ProjInfo.ini", "QdPrice.xml" and "QTResult.xml". The
// feed's tests dump what it hands on (tests/data/ProjectDump.golden); PrepTJ's tests compare the
// blocks it writes from the same folder with that dump.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "QVResultTestKit/ResultDatabase.h"
#include "QVResultTestKit/ResultGenerator.h"
#include "QVResultTestKit/ResultObjects.h"
#include "os/Profile.h"
#include "os/TextCodec.h"

namespace FeedScenario {

// "CalResult.mdb" in `folder` with a set made by `make` saved into the bill and the norm tables.
inline void WriteResultDatabase(const CString& folder, const std::function<CalResultSet()>& make)
{
    const std::string file = os::text::ToUtf8(folder) + "CalResult.mdb";
    ASSERT_TRUE(QVResultTestKit::CreateEmptyDatabase(file, 5));
    for (bool isQD : {true, false}) {
        auto db = QVResultTestKit::OpenResultDatabase(CString(os::text::FromUtf8(file)), isQD);
        ASSERT_TRUE(db);
        CalResultSet set = make();
        ASSERT_TRUE(db->SaveResultData(set));
        if (isQD) {
            ASSERT_TRUE(db->SaveObjectNums({{37, L"1，2", L"M1021", L"A", L"门"},
                                            {37, L"1,2", L"M1021", L"B", L"门"},
                                            {38, L"1,2", L"C1515", L"A", L"窗"}}));
            ASSERT_TRUE(db->SaveSysVariables({{L"1F", L"FL_MainArea", 120.5, L"12*10", L"m2"},
                                              {L"1F", L"其它", 1, L"", L""},
                                              {L"1，2F", L"FL_YTArea", 8, L"2*4", L"m2"}}));
        }
    }
}

// Three components on one floor "1，2F": two sections on the first result, a keyed component, a
// concrete one with a relation.
inline CalResultSet FixtureSet()
{
    QVResultTestKit::GeneratorOptions options;
    options.floors = 1;
    options.componentsPerFloor = 3;
    options.attrsPerComponent = 1;
    options.recordsPerAttr = 1;
    options.resultsPerRecord = 2;
    CalResultSet set = QVResultTestKit::GenerateResultSet(options);
    set.Results[0]->ResultItems.push_back({3, L"B", L"", 1});
    set.Results[0]->ResultItems.push_back({3, L"A", L"", 2});
    set.Components[1].CompType = 74;
    set.Attrs[1].Identity.Part1 = L"Abc";
    set.Attrs[1].Identity.Part2 = L"Def";
    set.Components[2].CompType = 1010;
    set.Components[2].RelativeItems.push_back({1, L"r1", L"r2", L"r3", L"r4"});
    set.Floors[0].EngFloor = L"1，2F";
    for (auto& c : set.Components) c.EngFloor = L"1，2F";
    for (auto& r : set.AttrRecords) r.Expression = L"A*2";
    return set;
}

// Writes the items as the one floor of an other-items file's bill (qdKey "-1") or quota ("0") section.
inline void SaveOtherItems(const CString& folder, const CString& floor, std::vector<QTXMItemRec> items, bool billMode)
{
    auto file = QVResultTestKit::OpenOtherItemsFile(folder + L"QTResult.xml");
    ASSERT_TRUE(file);
    auto* root = new QTXMDirNode;
    root->Items = std::move(items);
    QTXMFloorMap floors{{floor, root}};
    file->SaveResultFile(floors, billMode ? L"-1" : L"0", L"-1", billMode);
    DeleteFloorRoots(floors);
}

// The whole scenario in `folder` (ending in "/"), read under the libraries "-1" and "-1".
inline void WriteProject(const CString& folder)
{
    WriteResultDatabase(folder, FixtureSet);
    os::WritePrivateProfileString(L"QdMergeConfig", L"OwnerDeSame", L"1", folder + L"ProjInfo.ini");
    auto prices = QVResultTestKit::PriceFiles(folder);
    ASSERT_TRUE(prices->SetQdPrice(
        {L"-1", L"-1"},
        {{QdItemKey{L"001", L"混凝土", L"m3", L"综合", {}}, NumPriceValue{L"01", L"002", L""}},
         {QdItemKey{L"010101001", L"平整场地", L"m2", L"土类:一类", {}}, NumPriceValue{L"9", L"9", L""}}}));
    QTXMItemRec bill;
    bill.ElementName = L"A1";
    bill.Item = L"挖土";
    bill.ItemIndex = L"010101001";
    bill.ItemName = L"平整场地";
    bill.Unit = L"m2";
    bill.Quantity = L"100";
    bill.Formula = L"10*10";
    bill.Features = {{L"土类", L"一类"}};
    QTXMItemRec quota = bill;
    quota.QDMODE = false;
    quota.ElementName = L"A2";
    quota.ItemIndex = L"1-1";
    quota.ItemName = L"人工平整";
    quota.Features.clear();
    bill.SubItems = {quota, quota};
    SaveOtherItems(folder, L"1，2F", {bill}, true);
    SaveOtherItems(folder, L"1F", {quota}, false);
}

}  // namespace FeedScenario
