/*
 * Checks the report object model through a table of cases, each a description and a lambda that
 * acts on a report and tests the outcome. The single test walks the table and gives every case a
 * newly loaded statistics template, so columns, fields or records added by one case cannot reach
 * the next. Most cases work on handles alone; one also runs Start to see what is generated.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ReportTestSupport.h"

namespace {

using namespace reporttest;

// EXPECT_TRUE is used because ASSERT_TRUE cannot return from a function that yields a value; after
// a failed load the report is still returned.
report::Report Statistics()
{
    report::Report r = report::Report::Create();
    EXPECT_TRUE(r.LoadFromFile(TemplatePath("统计分析")));
    return r;
}

// Each row: what a caller does, and what it must find afterwards.
struct ModelCase {
    const char* what;
    // An ASSERT inside the lambda leaves only that lambda, so the remaining cases still run.
    std::function<void(report::Report&)> check;
};

const ModelCase kCases[] = {
    {"an operation on an empty handle is an error",
     [](report::Report& r) {
         // Looking up an unknown name does not throw by itself elsewhere in these cases; it gives
         // an empty handle, and using that is the error.
         EXPECT_THROW(r.ColumnByName(L"none").SetWidth(1), report::Error);
         EXPECT_THROW(r.FieldByName(L"none").SetAsString(L"x"), report::Error);
         EXPECT_THROW(report::Section().SetVisible(false), report::Error);
     }},
    {"a duplicate AddColumn gives no column and keeps the first",
     [](report::Report& r) {
         report::DetailGrid g = r.DetailGrid();
         report::Column a = g.AddColumn(L"code", L"编码", L"code", 2.5);
         ASSERT_TRUE(a);
         // The second call differs in title and width, so the unchanged title below shows that the
         // first column was not overwritten.
         EXPECT_FALSE(g.AddColumn(L"code", L"另一个", L"code", 3));
         EXPECT_EQ(g.Columns().Count(), 1);
         EXPECT_EQ(a.TitleCell().GetText(), L"编码");
         EXPECT_EQ(g.Columns().Item(L"code"), a) << "identity: two handles of one column are equal";
     }},
    {"RemoveAll empties columns and title groups, fields and records",
     [](report::Report& r) {
         report::DetailGrid g = r.DetailGrid();
         g.AddColumn(L"a", L"A", L"a", 1);
         g.AddTitleGroup(L"qz", L"其中").EncloseColumn(L"a");
         // The handle is kept across the removal to show that using it afterwards raises an error.
         report::Field f = g.Recordset().AddField(L"a", report::kFieldText);
         g.Columns().RemoveAll();
         EXPECT_EQ(g.Columns().Count(), 0);
         EXPECT_FALSE(g.TitleGroupByName(L"qz"));
         g.Recordset().Fields().RemoveAll();
         EXPECT_FALSE(r.FieldByName(L"a"));
         EXPECT_THROW(f.SetAsString(L"x"), report::Error) << "a removed field is absent";
     }},
    {"visible takes the low 16 bits",
     [](report::Report& r) {
         report::Column c = r.DetailGrid().AddColumn(L"a", L"A", L"a", 1);
         // 0x10000 has its low 16 bits all zero and so counts as hidden, although the int is not
         // zero; -1 has them all set and counts as visible.
         c.SetVisible(0x10000);
         EXPECT_EQ(c.GetVisible(), 0);
         c.SetVisible(1);
         EXPECT_NE(c.GetVisible(), 0);
         c.SetVisible(-1);
         EXPECT_NE(c.GetVisible(), 0);
     }},
    {"EncloseColumn of a name no column has is kept and harmless",
     [](report::Report& r) {
         report::TitleGroup tg = r.DetailGrid().AddTitleGroup(L"p1", L"项目一");
         tg.EncloseColumn(L"nothing");
         tg.SetHeight(1.2);
         EXPECT_DOUBLE_EQ(tg.GetHeight(), 1.2);
         ASSERT_TRUE(r.Start());
         // The group encloses no existing column, so generation succeeds and makes no caption for
         // it.
         EXPECT_TRUE(r.Result()->captions.empty());
     }},
    {"pixels to units at 96 dpi",
     [](report::Report&) { EXPECT_NEAR(report::Report::PixelsToUnits(60), 1.5875, 1e-9); }},
    {"a group the template lacks is empty; Group1 has both sections",
     [](report::Report& r) {
         EXPECT_FALSE(r.DetailGrid().Groups().Item(L"Group2"));
         EXPECT_TRUE(r.DetailGrid().Groups().Item(L"Group1").Footer());
     }},
    {"text boxes added at run time carry font, style and alignment",
     [](report::Report& r) {
         report::Control c = r.DetailGrid().Groups().Item(L"Group1").Footer().Controls().Add(report::kControlTextBox);
         ASSERT_TRUE(c);
         EXPECT_FALSE(r.DetailGrid().Groups().Item(L"Group1").Footer().Controls().Add(3)) << "only text boxes";
         c.Font().SetName(L"宋体");
         c.Font().SetSize(10);
         c.Font().SetStyleFlag(report::kFontStyleBold, true);
         c.SetStyleCode(report::kStyleFourSideBorder);
         c.SetLineColor(0xC0C0C0);
         c.AsTextBox().SetText(L"合计");
         c.AsTextBox().SetTextAlign(0x24);
         EXPECT_EQ(c.AsTextBox().GetText(), L"合计");
         EXPECT_TRUE(report::Object(c).As<report::Control>());
         EXPECT_FALSE(report::Object(c).As<report::Section>()) << "As gives empty for another kind";
     }},
    {"a field value is the current record's; numbers keep their value",
     [](report::Report& r) {
         report::Recordset rs = r.DetailGrid().Recordset();
         report::Field q = rs.AddField(L"q", report::kFieldText);
         EXPECT_THROW(q.GetAsString(), report::Error) << "no current record outside a generation";
         // Makes a new record current; the writes below all go to this one record, which is why
         // the count after Post is 1.
         rs.Append();
         q.SetAsFloat(12.5);
         EXPECT_EQ(q.GetAsString(), L"12.5");
         q.SetAsInteger(7);
         EXPECT_EQ(q.GetAsString(), L"7");
         // The text has no padding or rounding: 0.1 stays short, 123456789012.25 keeps all its
         // digits, and 1e20 turns to exponent form.
         const std::pair<double, const wchar_t*> numbers[] = {{980, L"980"},
                                                              {0.1, L"0.1"},
                                                              {-1520.5, L"-1520.5"},
                                                              {123456789012.25, L"123456789012.25"},
                                                              {1e20, L"1e+20"}};
         for (const auto& [value, text] : numbers) {
             q.SetAsFloat(value);
             EXPECT_EQ(q.GetAsString(), text);
             // Exact equality is intended: the number must survive being stored in a text field.
             EXPECT_EQ(q.GetAsFloat(), value);
         }
         rs.Post();
         EXPECT_EQ(rs.RecordCount(), 1);
         // Unlike AddColumn, which gives an empty handle for a duplicate, AddField returns the
         // existing field.
         EXPECT_EQ(rs.AddField(L"q", report::kFieldText), q) << "adding a field that exists gives it";
     }},
};

TEST(ReportModel, OperationsAsTheCallersUseThem)
{
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        report::Report r = Statistics();
        c.check(r);
    }
}

}  // namespace
