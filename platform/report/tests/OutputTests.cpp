#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Golden.h"
#include "PaintKit/ImageCompare.h"
#include "ReportKit/Output.h"
#include "ReportTestSupport.h"
#include "Scenarios.h"
#include "TestKit/FileBytes.h"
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
        for (int i = 0; i < rows; ++i)
            AddRecord(r, {{"name", i == 0 ? longText : "行" + std::to_string(i + 1)}, {"qty", "1.00"}});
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
    EXPECT_TRUE(report::WritePng(*g, 0, 96, std::string(KVX_BIN_DIR) + "/../ReportStatistics.png", error)) << error;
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
        EXPECT_NE(page.find("第" + std::to_string(p) + "页 共" + std::to_string(l.pages.size()) + "页"),
                  std::string::npos);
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

// A PDF export draws its rows as they are made and gives each record back once its row is made;
// what it writes is what the whole report (Start, then WritePdf of the result) writes.
int PdfPages(const std::string& pdf)
{
    std::string info = Output("/usr/bin/pdfinfo", {pdf});
    size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// Portrait pages; the group's header shows the first record's code, its footer the last record's
// quantity; the page footer counts the pages.
constexpr const char* kTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1" unit="cm" paper="A4" orientation="portrait" margins="1 1 1 1" font="宋体" fontSize="9">
  <reportHeader height="1.2"><textBox name="Title" width="*" align="0x22" fontSize="16" bold="1"/></reportHeader>
  <detailGrid lineColor="0xC0C0C0" lineWidth="1">
    <field name="code"/><field name="name"/><field name="qty"/><field name="note"/>
    <column name="code" title="编码" dataField="code" width="3"/>
    <column name="name" title="名称" dataField="name" width="5" canGrow="1"/>
    <column name="qty" title="数量" dataField="qty" width="2.5" align="0x24" format="0.00"/>
    <titleRow height="0.9" repeat="1" backColor="0xF3E3D7"/>
    <contentRow height="0.6" backColor="0xFFFFFF"/>
    <group name="Group1"><header height="0.7"><fieldBox name="First" field="code" alignColumn="code" alignColumnSide="3"/></header>
      <footer height="0.7"><fieldBox name="Last" field="qty" alignColumn="qty" alignColumnSide="3"/></footer></group>
  </detailGrid>
  <pageFooter height="0.6"><textBox text="第[#PageNumber#]页 共[#PageCount#]页" width="*" align="0x22"/></pageFooter>
</report>
)";

// 1,500 records with a hidden note of 3,000 bytes each (some megabytes of records, so whole blocks
// of them are given back while the rows are made); every seventh name wraps and grows its row. At
// each row the sink reads the record's own note (counting any that is not), greys odd rows and
// rewrites every fifth name into the posted record.
struct LongRun {
    report::Report r = report::Report::Create();
    int wrongNotes = 0;
};

// Long enough that the report's records and rows pass the few megabytes the engine holds in memory
// and go through its temporary file.
std::string Note(int i) { return std::string(6000, 'n') + std::to_string(i); }

std::shared_ptr<LongRun> LongReport(const std::string& templatePath)
{
    auto run = std::make_shared<LongRun>();
    EXPECT_TRUE(run->r.LoadFromFile(W(templatePath))) << U(run->r.LastError());
    auto sink = std::make_shared<ScriptedSink>();
    LongRun* s = run.get();
    auto contentRow = std::make_shared<report::Section>();
    sink->onInitialize = [s, contentRow] {
        s->wrongNotes = 0;
        s->r.TextItemByName(L"Title").SetText(L"长报表");
        *contentRow = s->r.DetailGrid().ContentRow();
    };
    sink->onFetch = [s] {
        report::Recordset rs = s->r.DetailGrid().Recordset();
        for (int i = 0; i < 1500; ++i) {
            rs.Append();
            s->r.FieldByName(L"code").SetAsString(W("C" + std::to_string(i)));
            s->r.FieldByName(L"name").SetAsString(
                W(i % 7 == 0 ? "挖沟槽土方，三类土，深度2米以内，第" + std::to_string(i) + "项"
                             : "名称" + std::to_string(i)));
            s->r.FieldByName(L"qty").SetAsFloat(i * 1.5);
            s->r.FieldByName(L"note").SetAsString(W(Note(i)));
            rs.Post();
        }
    };
    sink->onSection = [s, contentRow](const report::Object& o) {
        if (!(o.As<report::Section>() == *contentRow)) return;
        const int i = s->r.CurrentRecordNo() - 1;
        if (U(s->r.FieldByName(L"note").GetAsString()) != Note(i)) ++s->wrongNotes;
        if (i % 2) contentRow->SetBackColor(0xEBEBEB);
        if (i % 5 == 0) s->r.FieldByName(L"name").SetAsString(W("改" + std::to_string(i)));
    };
    run->r.Advise(sink);
    return run;
}

bool ExportPdf(report::Report& r, const std::string& path)
{
    report::ExportOptions o = r.PrepareExport(report::kExportPdf);
    o.SetFileName(W(path));
    bool ok = r.Export(true);
    r.UnprepareExport();
    return ok;
}

// A PDF file's bytes without its creation date.
std::string WithoutCreationDate(std::string pdf)
{
    const std::size_t at = pdf.find("/CreationDate (");
    if (at != std::string::npos) pdf.erase(at, pdf.find(')', at) + 1 - at);
    return pdf;
}

TEST(ReportStreaming, ExportedPdfIsTheWholeReportsPdf)
{
    TestKit::TempFolder dir("report-streaming");
    const std::string templatePath = dir.Path() + "long.grf";
    std::ofstream(templatePath) << kTemplate;
    auto longRun = LongReport(templatePath);
    struct Case {
        const char* name;
        report::Report r;
        std::vector<std::string> expected;  // in this order in the text
    };
    const Case cases[] = {
        {"statistics", StatisticsReport(), {"清单工程量对比", "平整场地", "合计", "第1页 共1页"}},
        {"long",
         longRun->r,
         {"长报表", "编码", "C0", "改0", "名称1", "1.50", "挖沟槽土方", "C1499", "2248.50", "2248.5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        report::Report r = c.r;
        const std::string whole = dir.Path() + c.name + "-whole.pdf", streamed = dir.Path() + c.name + "-streamed.pdf";
        ASSERT_TRUE(r.Start()) << U(r.LastError());
        const auto result = r.Result();
        std::string error;
        ASSERT_TRUE(report::WritePdf(*result, whole, error)) << error;
        ASSERT_TRUE(ExportPdf(r, streamed)) << U(r.LastError());
        // A short report stays the report's result after its export; a long one is not held.
        if (result->rows.size() <= 1000) EXPECT_EQ(r.Result()->rows.size(), result->rows.size());
        else EXPECT_EQ(r.Result(), nullptr);

        const int pages = PdfPages(whole);
        EXPECT_EQ(PdfPages(streamed), pages);
        EXPECT_EQ(pages, static_cast<int>(report::LayOut(*result).pages.size()));
        // The same file but its creation date: the streamed rows' growing cells are drawn from the
        // glyphs their measuring kept, the whole report's from their texts.
        EXPECT_TRUE(WithoutCreationDate(TestKit::FileBytes(streamed)) ==
                    WithoutCreationDate(TestKit::FileBytes(whole)));
        const std::string text = Output("/usr/bin/pdftotext", {"-layout", streamed, "-"});
        EXPECT_EQ(text, Output("/usr/bin/pdftotext", {"-layout", whole, "-"}));
        size_t at = 0;
        for (const std::string& expected : c.expected) {
            size_t found = text.find(expected, at);
            ASSERT_NE(found, std::string::npos) << expected << " after " << at;
            at = found;
        }
        EXPECT_NE(text.find("第" + std::to_string(pages) + "页 共" + std::to_string(pages) + "页"), std::string::npos);
    }
    EXPECT_GT(PdfPages(dir.Path() + "long-streamed.pdf"), 20);
    {
        // Without a temporary folder the rows stay in memory, and the PDF is the same.
        const char* was = std::getenv("TMPDIR");
        const std::string kept = was ? was : "";
        setenv("TMPDIR", (dir.Path() + "missing").c_str(), 1);
        const bool exported = ExportPdf(longRun->r, dir.Path() + "long-in-memory.pdf");
        if (was) setenv("TMPDIR", kept.c_str(), 1);
        else unsetenv("TMPDIR");
        ASSERT_TRUE(exported) << U(longRun->r.LastError());
        EXPECT_EQ(Output("/usr/bin/pdftotext", {"-layout", dir.Path() + "long-in-memory.pdf", "-"}),
                  Output("/usr/bin/pdftotext", {"-layout", dir.Path() + "long-whole.pdf", "-"}));
    }
    EXPECT_EQ(longRun->wrongNotes, 0) << "each row's sink saw its own record";
    EXPECT_EQ(longRun->r.DetailGrid().Recordset().RecordCount(), 1500);
}

// A sink that fails while the rows stream ends the export like any run: false, its message, and
// the file that stood there before untouched.
TEST(ReportStreaming, AFailingRowEndsTheExportAndKeepsTheOldFile)
{
    TestKit::TempFolder dir("report-streaming-fails");
    const std::string templatePath = dir.Path() + "long.grf", target = dir.Path() + "Export.pdf";
    std::ofstream(templatePath) << kTemplate;
    std::ofstream(target) << "old";
    auto run = LongReport(templatePath);
    auto failing = std::make_shared<ScriptedSink>();
    report::Report r = run->r;
    failing->onSection = [r](const report::Object&) {
        if (r.CurrentRecordNo() == 700) throw report::Error("row 700 cannot be made");
    };
    r.Advise(failing);
    EXPECT_FALSE(ExportPdf(r, target));
    EXPECT_EQ(U(r.LastError()), "row 700 cannot be made");
    EXPECT_EQ(TestKit::FileBytes(target), "old");
}

}  // namespace
