#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "Golden.h"
#include "PaintKit/ImageCompare.h"
#include "ReportKit/Output.h"
#include "ReportTestSupport.h"
#include "Scenarios.h"
#include "TestKit/ProgramRun.h"
#include "TestKit/TempFolder.h"

namespace {

using namespace reporttest;

std::string Output(const std::string& program, const std::vector<std::string>& args)
{
    TestKit::ProgramRun run = TestKit::RunProgram(program, args, {"PATH=/usr/bin:/bin", "LANG=C.UTF-8"});
    EXPECT_TRUE(run.Succeeded()) << program;
    return run.output;
}

// `rows` records of the statistics template, one growing text column and one number column.
std::shared_ptr<const report::Generated> LongReport(int rows, const std::string& longText)
{
    report::Report r = report::Report::Create();
    EXPECT_TRUE(r.LoadFromFile(TemplatePath("统计分析")));
    auto sink = std::make_shared<ScriptedSink>();
    sink->onInitialize = [&] {
        report::DetailGrid g = r.DetailGrid();
        report::Column name = g.AddColumn(L"name", L"项目名称", L"name", 4);
        name.ContentCell().SetCanGrow(true);
        g.AddColumn(L"qty", L"工程量", L"qty", 2).ContentCell().SetTextAlign(0x24);
        g.Recordset().AddField(L"name", report::kFieldText);
        g.Recordset().AddField(L"qty", report::kFieldText);
        r.TextItemByName(L"Title").SetText(L"长报表");
    };
    sink->onFetch = [&] {
        for (int i = 0; i < rows; ++i) AddRecord(r, {{"name", i == 0 ? longText : "行" + std::to_string(i + 1)}, {"qty", "1.00"}});
    };
    r.Advise(sink);
    EXPECT_TRUE(r.Start());
    return r.Result();
}

TEST(ReportOutput, PdfHoldsTitlesProjectsAndTotals)
{
    TestKit::TempFolder dir("report-pdf");
    auto g = StatisticsOfTwoProjects();
    ASSERT_TRUE(g);
    std::string error, pdf = dir.Path() + "统计.pdf";
    ASSERT_TRUE(report::WritePdf(*g, pdf, error)) << error;
    std::string text = Output("/usr/bin/pdftotext", {pdf, "-"});
    for (const char* expected : {"清单工程量对比", "万科城市花园4号楼（造价）", "滨江国际9号楼（造价）", "项目编码",
                                 "平整场地", "1876.75", "1025.60", "合计", "第1页 共1页"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    EXPECT_LT(text.find("清单工程量对比"), text.find("平整场地")) << "the title comes before the rows";
    // For a person to look at: ReportStatistics.png in the program folder.
    EXPECT_TRUE(report::WritePng(*g, 0, 96, std::string(KVX_BIN_DIR) + "/ReportStatistics.png", error)) << error;
}

TEST(ReportOutput, LongReportsRunOverPagesWithTheTitlesRepeated)
{
    TestKit::TempFolder dir("report-pages");
    auto g = LongReport(120, "长文本");
    ASSERT_TRUE(g);
    report::Layout l = report::LayOut(*g);
    ASSERT_GE(l.pages.size(), 3u);
    std::string error, pdf = dir.Path() + "long.pdf";
    ASSERT_TRUE(report::WritePdf(*g, pdf, error)) << error;
    std::string info = Output("/usr/bin/pdfinfo", {pdf});
    size_t at = info.find("Pages:");
    ASSERT_NE(at, std::string::npos) << info;
    EXPECT_EQ(std::atoi(info.c_str() + at + 6), static_cast<int>(l.pages.size())) << info;
    for (size_t p = 1; p <= l.pages.size(); ++p) {
        std::string page = Output("/usr/bin/pdftotext", {"-f", std::to_string(p), "-l", std::to_string(p), pdf, "-"});
        EXPECT_NE(page.find("项目名称"), std::string::npos) << "titles on page " << p;
        EXPECT_NE(page.find("第" + std::to_string(p) + "页 共" + std::to_string(l.pages.size()) + "页"), std::string::npos);
    }
    std::string all = Output("/usr/bin/pdftotext", {pdf, "-"});
    EXPECT_NE(all.find("行120"), std::string::npos) << "no row lost";
}

TEST(ReportOutput, GrowingRowsTakeTheHeightOfTheirText)
{
    auto g = LongReport(2, "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十");
    ASSERT_TRUE(g);
    report::Layout l = report::LayOut(*g);
    std::vector<double> rowHeights;
    for (const auto& item : l.pages[0].items)
        if (item.kind == report::PageItem::Kind::Row) rowHeights.push_back(item.height);
    ASSERT_EQ(rowHeights.size(), 2u);
    EXPECT_NEAR(rowHeights[1], 0.6 * report::kPointsPerCm, 1e-9);
    EXPECT_GT(rowHeights[0], 2 * rowHeights[1]);
}

TEST(ReportOutput, PngMatchesItsGolden)
{
    TestKit::TempFolder dir("report-png");
    auto g = RebarSummary();
    ASSERT_TRUE(g);
    std::string error, png = UpdatingGoldens() ? GoldenPath("rebar-summary.png") : dir.Path() + "rebar.png";
    ASSERT_TRUE(report::WritePng(*g, 0, 60, png, error)) << error;
    ASSERT_TRUE(std::filesystem::exists(GoldenPath("rebar-summary.png"))) << "run with --update-goldens";
    EXPECT_LE(paint::DifferingShare(png, GoldenPath("rebar-summary.png")), 0.005);
    EXPECT_FALSE(report::WritePng(*g, 5, 60, dir.Path() + "none.png", error));
    EXPECT_NE(error.find("no page 6"), std::string::npos);
}

}  // namespace
