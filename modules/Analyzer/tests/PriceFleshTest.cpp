/*
 * Installs a result with one item over two projects, sends it a matching price, one with an
 * unknown name and one with an empty text, and reads back through the report data how the line,
 * its cells and the project totals moved.
 */
#include <gtest/gtest.h>

#include "Analyzer/Analyzer.h"

using namespace TavrelKVX_DA;

TEST(PriceFlesh, SentPricesGoIntoTheCurrentResultsLines)
{
    AnalysisResult result;
    result.analyseType = 4;
    result.projects = {{L"11$1", L"11", L"1", 1000, false}, {L"12$1", L"12", L"1", 500, false}};
    AnalyseAttr chapter;
    chapter.index = 0;
    chapter.LineType = kChapterLine;
    chapter.serial = L"010502001";
    chapter.name = L"矩形柱";
    AnalyseAttr item;
    item.index = 1;
    item.serial = L"010502001";
    item.name = L"矩形柱";
    item.TotalPrice = 1500;
    result.lines = {chapter, item};
    // Key 1 is the item's index, and the cells stand in the order of the projects: 2 × 500 and 1 ×
    // 500 make up the item's total of 1500.
    result.values[1] = {{L"11$1", false, 2, 500, 1000}, {L"12$1", false, 1, 500, 500}};
    SetAnalysisResult(result);

    std::vector<ProjPriceItem> items(3);
    items[0].projId = 11;
    items[0].label = L"010502001";
    items[0].name = L"矩形柱";
    items[0].price = L"566.5";
    items[1] = items[0];
    items[1].name = L"别的";  // no such line
    items[2] = items[0];
    items[2].price = L"";  // not a number: left out
    // Prepared as they are.
    std::vector<ProjPriceItem> prepared = items;
    GetPriceFleshHandle()->PreparePrices(prepared);
    EXPECT_EQ(prepared[0].price, items[0].price);
    GetPriceFleshHandle()->RefreshPrices(items);

    std::vector<AnalyseAttr> lines;
    LineValueMap values;
    GetReportData()->GetLines(lines, values);
    ASSERT_EQ(values[1].size(), 2u);
    EXPECT_DOUBLE_EQ(values[1][0].UnitPrice, 566.5);
    EXPECT_DOUBLE_EQ(values[1][0].SumPrice, 1133);
    EXPECT_DOUBLE_EQ(values[1][1].UnitPrice, 500);  // another unit project
    // The line total follows its cells: 2 × 566.5 = 1133 for the first project plus the untouched
    // 500 gives 1633.
    EXPECT_DOUBLE_EQ(lines[1].TotalPrice, 1633);
    std::vector<ProjectEntry> projects;
    GetReportData()->GetProjects(projects);
    EXPECT_DOUBLE_EQ(projects[0].totalPrice, 1133);
    EXPECT_DOUBLE_EQ(projects[1].totalPrice, 500);
    // The result outlives the test, so it is emptied for whatever runs next in the process.
    SetAnalysisResult(AnalysisResult());
}
