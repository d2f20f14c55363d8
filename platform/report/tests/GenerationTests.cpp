/*
 * Runs reports loaded from templates and checks what comes back: the order of sink events, the
 * generated rows, columns and captions, the failures and the column widths. Most tests advise a
 * ScriptedSink whose lambdas Start then calls: initialise builds columns and fields, fetch appends
 * records, and section events format them. The outcome is read from Result or, after a failure,
 * from LastError. StatisticsRun shares one such setup between the tests that need plain rows; the
 * others script their own sink or go without one.
 */
#include <gtest/gtest.h>

#include "ReportKit/Output.h"
#include "ReportTestSupport.h"

namespace {

using namespace reporttest;

// The statistics template with two columns built on initialise and three records fetched.
struct StatisticsRun {
    report::Report r = report::Report::Create();
    std::shared_ptr<ScriptedSink> sink = std::make_shared<ScriptedSink>();
    // An empty handle until Start has run the initialise handler, which looks the section up.
    report::Section contentRow;
    std::vector<std::string> codesSeen;

    // The lambdas set here hold this object's address, so an instance must stay where it was
    // built; a copy would still drive the first one.
    StatisticsRun()
    {
        // ASSERT_TRUE returns from the function it is in and cannot be used in a constructor, so a
        // failed load is recorded and construction goes on.
        EXPECT_TRUE(r.LoadFromFile(TemplatePath("统计分析")));
        sink->onInitialize = [this] {
            report::DetailGrid g = r.DetailGrid();
            // Clearing first makes initialise repeatable: a second Start runs it again, and
            // AddColumn gives no column for a name that is already there.
            g.Columns().RemoveAll();
            g.Recordset().Fields().RemoveAll();
            for (const char* name : {"code", "qty"}) {
                g.AddColumn(W(name), W(name), W(name), 2);
                g.Recordset().AddField(W(name), report::kFieldText);
            }
            contentRow = g.ContentRow();
        };
        sink->onFetch = [this] {
            AddRecord(r, {{"code", "010101001"}, {"qty", "1.5"}});
            AddRecord(r, {{"code", ""}, {"qty", "2"}});
            AddRecord(r, {{"code", "010101003"}, {"qty", "3"}});
        };
        sink->onSection = [this](const report::Object& o) {
            // Headers and footers raise section events too: of the seven in this run, only three
            // are for the content row.
            if (o.As<report::Section>() != contentRow) return;
            std::string code = U(r.FieldByName(L"code").GetAsString());
            codesSeen.push_back(std::to_string(r.CurrentRecordNo()) + ":" + code);
            // One section serves every record, so the colour is set in both cases: record 2 has an
            // empty code and gets 0xEBEBEB, and record 3 has to set 0xFFFFFF again.
            contentRow.SetBackColor(code.empty() ? 0xEBEBEB : 0xFFFFFF);
        };
        r.Advise(sink);
    }
};

TEST(ReportGeneration, EventsComeInOrderWithEachRecordCurrent)
{
    StatisticsRun run;
    ASSERT_TRUE(run.r.Start()) << U(run.r.LastError());
    // 1, 2, then 23 for each record, then the group header, footer and both report headers.
    EXPECT_EQ(run.sink->seen, (std::vector<std::string>{"1", "2", "23", "23", "23", "23", "23", "23", "23"}));
    EXPECT_EQ(run.codesSeen, (std::vector<std::string>{"1:010101001", "2:", "3:010101003"}));
    auto g = run.r.Result();
    ASSERT_EQ(g->rows.size(), 3u);
    EXPECT_EQ(g->rows[0].backColor, 0xFFFFFFu);
    EXPECT_EQ(g->rows[1].backColor, 0xEBEBEBu) << "the colour set for that record is kept for it";
    EXPECT_EQ(g->rows[2].backColor, 0xFFFFFFu);
    EXPECT_EQ(g->rows[0].cells, (std::vector<std::string>{"010101001", "1.5"}));
}

TEST(ReportGeneration, RefreshFetchesAgainWithoutInitialising)
{
    StatisticsRun run;
    ASSERT_TRUE(run.r.Start());
    // A click on a caption marks its title cell (as the audit report does) and refreshes.
    report::Object clicked(run.r.ColumnByName(L"qty").TitleCell());
    clicked.As<report::Cell>().SetBackColor(0x00FFFF);
    EXPECT_EQ(clicked.As<report::Cell>().GetColumnName(), L"qty");
    // Emptied so that front() is the first event of the refresh and not the "1" left by Start.
    run.sink->seen.clear();
    ASSERT_TRUE(run.r.Refresh());
    EXPECT_EQ(run.sink->seen.front(), "2") << "no initialise: the sinks' columns stay";
    EXPECT_EQ(run.r.Result()->rows.size(), 3u) << "records were emptied and fetched again";
    EXPECT_EQ(run.r.Result()->columns.size(), 2u);
    // The mark lasts because the column does; running initialise would have removed the column
    // together with its coloured title cell.
    EXPECT_EQ(run.r.Result()->columns[1].titleBackColor, 0x00FFFFu);
    EXPECT_FALSE(run.r.Result()->columns[0].titleBackColor);
    run.sink->seen.clear();
    ASSERT_TRUE(run.r.Start());
    EXPECT_EQ(run.sink->seen.front(), "1") << "a second start initialises again";
    EXPECT_EQ(run.r.Result()->rows.size(), 3u);
}

TEST(ReportGeneration, AFailingSinkEndsTheRunWithItsMessage)
{
    // breakIt replaces the fetch or the section handler and leaves initialise alone, so the
    // failure comes when the columns and fields are already built.
    struct Case {
        const char* what;
        std::function<void(StatisticsRun&)> breakIt;
        const char* expected;
    };
    const Case cases[] = {
        {"an absent field is used",
         [](StatisticsRun& run) {
             // Capturing the reference parameter by reference binds to the StatisticsRun in the
             // loop below, so the handler still works after breakIt has returned.
             run.sink->onFetch = [&run] {
                 // Append provides a current record, so the error can only come from the field:
                 // initialise adds just code and qty.
                 run.r.DetailGrid().Recordset().Append();
                 run.r.FieldByName(L"remainQuan").SetAsString(L"1");
             };
         },
         "does not exist"},
        {"a sink throws its own error",
         [](StatisticsRun& run) { run.sink->onFetch = [] { throw std::runtime_error("数据读取失败"); }; },
         "数据读取失败"},
        {"a sink loads a template that is not there",
         [](StatisticsRun& run) { run.sink->onFetch = [&run] { run.r.LoadFromFile(L"/nonexistent/x.grf"); }; },
         "went away"},
        {"a sink loads another template while rows are formatted",
         [](StatisticsRun& run) {
             // Replaces the colouring handler and does not check which section it was given, so
             // the load is tried at the first section event.
             run.sink->onSection = [&run](const report::Object&) { run.r.LoadFromFile(L"/nonexistent/y.grf"); };
         },
         "went away"},
        {"a field is read with no current record",
         [](StatisticsRun& run) { run.sink->onFetch = [&run] { run.r.FieldByName(L"code").GetAsString(); }; },
         "no current record"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StatisticsRun run;
        std::vector<std::string> messages;
        report::SetMessageHandler([&](const CString& m) { messages.push_back(U(m)); });
        c.breakIt(run);
        EXPECT_FALSE(run.r.Start());
        EXPECT_EQ(run.r.Result(), nullptr);
        // A substring is enough here, so the text around the expected words may change.
        EXPECT_NE(U(run.r.LastError()).find(c.expected), std::string::npos) << U(run.r.LastError());
        ASSERT_FALSE(messages.empty());
        // Only the last message is compared, so a step that reports a message of its own before
        // the run ends does not fail the test.
        EXPECT_EQ(messages.back(), U(run.r.LastError())) << "the run's own error is the last word";
        report::SetMessageHandler(nullptr);
        // The report is usable again once the sink behaves.
        StatisticsRun fresh;
        // This is a new report with its own sink, so it shows that the failed run leaves nothing
        // behind that stops another report.
        EXPECT_TRUE(fresh.r.Start());
    }
}

TEST(ReportGeneration, UnadvisedSinksHearNothing)
{
    report::Report r = report::Report::Create();
    ASSERT_TRUE(r.LoadFromFile(TemplatePath("统计分析")));
    auto sink = std::make_shared<ScriptedSink>();
    int cookie = r.Advise(sink);
    ASSERT_TRUE(r.Start());
    r.Unadvise(cookie);
    ASSERT_TRUE(r.Start());
    // Had the sink still been advised, the second Start would have raised the count to 12. Without
    // a fetch handler there are no record rows, hence 6 and not the 9 of a run with three records.
    EXPECT_EQ(sink->seen.size(), 6u) << "one run: 1, 2, the group's two sections and the two headers";
}

TEST(ReportGeneration, ParametersFillTheirHeadersAndCaptionsSpanTheirColumns)
{
    report::Report r = report::Report::Create();
    ASSERT_TRUE(r.LoadFromFile(TemplatePath("统计分析")));
    auto sink = std::make_shared<ScriptedSink>();
    sink->onInitialize = [&] {
        report::DetailGrid g = r.DetailGrid();
        for (const char* name : {"code", "rg", "cl", "jx"}) g.AddColumn(W(name), W(name), W(name), 2);
        // With cl hidden the columns are code, rg and jx, so the caption enclosing rg, cl and jx
        // starts at index 1 and spans 2.
        g.Columns().Item(L"cl").SetVisible(0);
        report::TitleGroup qz = g.AddTitleGroup(L"qz", L"其中");
        for (const char* name : {"rg", "cl", "jx"}) qz.EncloseColumn(W(name));
        r.TextItemByName(L"Title").SetText(L"统计分析表");
        r.Header(2).SetVisible(false);
    };
    r.Advise(sink);
    ASSERT_TRUE(r.Start());
    auto g = r.Result();
    ASSERT_EQ(g->headers.size(), 1u) << "a hidden header is left out";
    EXPECT_EQ(g->headers[0].boxes[0].text, "统计分析表");
    ASSERT_EQ(g->columns.size(), 3u);
    ASSERT_EQ(g->captions.size(), 1u);
    EXPECT_EQ(g->captions[0].first, 1);
    EXPECT_EQ(g->captions[0].count, 2) << "hidden columns leave the caption";
}

TEST(ReportGeneration, ComparisonsPivotTheProjectsAndDrawTheTypeInTheBoxFont)
{
    report::Report r = report::Report::Create();
    ASSERT_TRUE(r.LoadFromFile(TemplatePath("钢筋对比表")));
    auto sink = std::make_shared<ScriptedSink>();
    // The font is set on a template box found by name and must reach column 2 of the result, the
    // one that shows Type.
    sink->onInitialize = [&] { r.ControlByName(L"FieldBox2").Font().SetName(L"QVIIFONT"); };
    sink->onFetch = [&] {
        // Two projects, the second first by HSort; one row has a value for one project only.
        AddRecord(r, {{"Project", "甲"},
                      {"Type", "2#12"},
                      {"Floor", "首层"},
                      {"Component", "柱"},
                      {"Weight", "10"},
                      {"HSort", "2"},
                      {"VSort", "1"}});
        AddRecord(r, {{"Project", "乙"},
                      {"Type", "2#12"},
                      {"Floor", "首层"},
                      {"Component", "柱"},
                      {"Weight", "20.5"},
                      {"HSort", "1"},
                      {"VSort", "1"}});
        // Type and VSort differ from the record before, so this makes a second row, and 甲 has no
        // record to fill its cell there.
        AddRecord(r, {{"Project", "乙"},
                      {"Type", "总重"},
                      {"Floor", "首层"},
                      {"Component", "柱"},
                      {"Weight", "20.5"},
                      {"HSort", "1"},
                      {"VSort", "2"}});
    };
    r.Advise(sink);
    ASSERT_TRUE(r.Start()) << U(r.LastError());
    auto g = r.Result();
    std::vector<std::string> titles;
    for (const auto& c : g->columns) titles.push_back(c.title);
    // The three descriptive columns come first, then one for each project in HSort order: 乙 has 1
    // and 甲 has 2, although 甲 was fetched first.
    EXPECT_EQ(titles, (std::vector<std::string>{"楼层", "构件", "规格", "乙", "甲"}));
    ASSERT_TRUE(g->columns[2].font);
    EXPECT_EQ(g->columns[2].font->face, "QVIIFONT");
    // Three records give two rows: the two with Type 2#12 agree in floor and component and share
    // row 0, each weight under its own project and shown with two decimals, 20.5 as 20.50.
    ASSERT_EQ(g->rows.size(), 2u);
    EXPECT_EQ(g->rows[0].cells[2], "2#12");
    EXPECT_EQ(g->rows[0].cells[3], "20.50");
    EXPECT_EQ(g->rows[0].cells[4], "10.00");
    EXPECT_EQ(g->rows[1].cells[2], "总重");
    EXPECT_EQ(g->rows[1].cells[4], "") << "no record of 甲 in that row";
}

// The fit option fills the printable width of the landscape page whether the columns are wider than it
// (narrowed) or narrower (widened, as the dispatch report's ten columns of 22.4 cm); without it they keep
// the template's widths.
TEST(ReportGeneration, FitOptionFillsThePageWithTheColumns)
{
    // Every column is added 3 cm wide, so without the option 20 of them total 60 cm and 2 total 6
    // cm.
    const struct {
        int option;
        int columns;
        double expectedCm;  // 0: the printable width
    } cases[] = {
        {0, 20, 60}, {report::kOptionFitColumnsToWidth, 20, 0}, {0, 2, 6}, {report::kOptionFitColumnsToWidth, 2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.option) + " with " + std::to_string(c.columns) + " columns");
        report::Report r = report::Report::Create();
        ASSERT_TRUE(r.LoadFromFile(TemplatePath("统计分析")));
        r.SetOption(c.option);
        // The names run c0, c1 and so on because a repeated name would add no column and spoil the
        // count.
        for (int i = 0; i < c.columns; ++i) r.DetailGrid().AddColumn(W("c" + std::to_string(i)), L"列", L"", 3);
        ASSERT_TRUE(r.Start());
        report::Layout l = report::LayOut(*r.Result());
        double total = 0;
        for (double w : l.columnWidths) total += w;
        // 29.7 cm less 2 cm leaves 27.7 cm, converted to points to match the layout's widths.
        const double printable = (29.7 - 2) * report::kPointsPerCm;
        EXPECT_NEAR(total, c.expectedCm ? c.expectedCm * report::kPointsPerCm : printable, 1e-6);
        if (c.option) {
            // Columns of equal width get equal shares: 27.7 / 20 = 1.385 cm each, or 13.85 cm each
            // when there are two.
            EXPECT_NEAR(l.columnWidths.front(), printable / c.columns, 1e-6);
        }
    }
}

}  // namespace
