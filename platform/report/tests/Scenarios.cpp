/*
 * Builds ready-made reports for the tests: each builder loads a template, attaches a ScriptedSink
 * and describes the report through its handlers. The initialize handler lays out columns and
 * texts, the fetch handler appends records under those same field names, and in two builders the
 * section handler colours content rows. StatisticsReport and PlainReport return a report that has
 * not run yet, so their handlers own or weakly hold what they use. The others call Start
 * themselves and return the result, which lets handlers capture locals by reference. Failed
 * expectations here are recorded against the running test without stopping the builder.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <tuple>

#include "Scenarios.h"

#include "ReportTestSupport.h"

namespace reporttest {
namespace {

// Fixed two-decimal text, so 1020.5 becomes "1020.50". DispatchBill also compares quantities in
// this form; snprintf keeps the text within the 32 bytes.
std::string Two(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// The statistics report of two projects as the bill-item report builds it: shared columns, a pair
// of quantity and price columns under each project's caption, rows without a code greyed, a total
// line in Group1's footer under the quantity columns.
}  // namespace

// Returns the report with its sink attached but not started: a caller can Start it, export it, or
// do both, and the handlers run then, after this function has returned.
report::Report StatisticsReport()
{
    report::Report report = report::Report::Create();
    EXPECT_TRUE(report.LoadFromFile(TemplatePath("统计分析")));
    auto sink = std::make_shared<ScriptedSink>();
    // The sink outlives this function inside the report, so it holds the report weakly.
    std::weak_ptr<report::detail::ReportNode> weak = report.Node();
    // Static, like the items below, because the handlers use it without capturing it and run after
    // this function's stack frame is gone. The short key is the suffix of the field names: "qty"
    // and "p1" give "qtyp1".
    static const char* projects[][2] = {{"p1", "万科城市花园4号楼（造价）"}, {"p2", "滨江国际9号楼（造价）"}};
    struct Item {
        const char* code;
        const char* name;
        const char* unit;
        const char* qty[2];
        const char* sum[2];
    };
    // Quantities and sums are indexed by project, with empty text where a project lacks the item.
    // The third row subtotals the first two: 1520.5 + 356.25 = 1876.75 and 3041.00 + 12468.75 =
    // 15509.75. Its empty code is what the section handler tests for.
    static const Item items[] = {
        {"010101001001", "平整场地", "m2", {"1520.5", "980"}, {"3041.00", "1960.00"}},
        {"010101003001", "挖沟槽土方，三类土，深度2米以内", "m3", {"356.25", ""}, {"12468.75", ""}},
        {"", "分部小计", "", {"1876.75", "980"}, {"15509.75", "1960.00"}},
        {"010401001001", "砖基础", "m3", {"", "45.6"}, {"", "19152.00"}},
    };
    // Shared between two handlers: initialize fills in the section once the grid is set up, and
    // the section handler compares against it. Both lambdas copy the pointer, so they see the same
    // object.
    auto contentRow = std::make_shared<report::Section>();
    sink->onInitialize = [weak, contentRow] {
        report::Report r(weak.lock());
        r.TextItemByName(L"Title").SetText(L"清单工程量对比");
        r.TextItemByName(L"Desc").SetText(L"对比项目：万科城市花园4号楼（造价）、滨江国际9号楼（造价）");
        report::DetailGrid g = r.DetailGrid();
        g.SetLineColors(0xC0C0C0, 0xC0C0C0);
        g.SetLineWidths(1.0, 1.0);
        g.TitleRow().SetOption(report::kSectionOptionRepeat, true);
        // Columns and fields are cleared together before any is added, so the grid holds just the
        // seven pairs added below, whatever it held before.
        g.Columns().RemoveAll();
        g.Recordset().Fields().RemoveAll();
        // One key names the column, its data field and the recordset field. The fetch handler
        // writes by these keys, so a renamed key has to change there too.
        auto add = [&](const char* key, const char* title, double width, int align) {
            report::Column c = g.AddColumn(W(key), W(title), W(key), width);
            c.ContentCell().SetTextAlign(align);
            c.ContentCell().SetWordWrap(true);
            c.ContentCell().SetCanGrow(true);
            g.Recordset().AddField(W(key), report::kFieldText);
        };
        add("code", "项目编码", 2.6, 0x21);
        add("name", "项目名称", 3.2, 0x21);
        add("unit", "单位", 1.2, 0x22);
        for (const auto& p : projects) {
            // Both projects get the same two titles, so only the suffixed keys tell their columns
            // apart; the caption above them comes from the title group.
            add((std::string("qty") + p[0]).c_str(), "工程量", 2.0, 0x24);
            add((std::string("sum") + p[0]).c_str(), "合价", 2.2, 0x24);
            report::TitleGroup tg = g.AddTitleGroup(W(p[0]), W(p[1]));
            tg.SetTextAlign(0x22);
            tg.SetWordWrap(true);
            tg.SetHeight(1.2);
            // Columns are enclosed by name, after both have been added to the grid.
            tg.EncloseColumn(W(std::string("qty") + p[0]));
            tg.EncloseColumn(W(std::string("sum") + p[0]));
        }
        report::Section footer = g.Groups().Item(L"Group1").Footer();
        footer.Controls().RemoveAll();
        report::Control label = footer.Controls().Add(report::kControlTextBox);
        label.SetAlignColumn(L"code");
        label.SetAlignColumnSide(report::kAlignSideBoth);
        label.AsTextBox().SetText(L"合计");
        label.AsTextBox().SetTextAlign(0x22);
        label.Font().SetStyleFlag(report::kFontStyleBold, true);
        // Fixed texts, not computed from the items: changing an item means changing these as well.
        // They leave out the subtotal row, so the second project has 980 + 45.6 = 1025.60 and
        // 1960.00 + 19152.00 = 21112.00. The PDF test looks for some of them.
        const char* totals[][2] = {{"qty", "1876.75"}, {"sum", "15509.75"}, {"qty", "1025.60"}, {"sum", "21112.00"}};
        for (int i = 0; i < 4; ++i) {
            report::Control total = footer.Controls().Add(report::kControlTextBox);
            // Each project owns two consecutive totals, so i / 2 picks the project: i = 2 gives
            // "qty" with "p2", hence column "qtyp2" and the text 1025.60.
            total.SetAlignColumn(W(std::string(totals[i][0]) + projects[i / 2][0]));
            total.SetAlignColumnSide(report::kAlignSideBoth);
            total.SetStyleCode(report::kStyleFourSideBorder);
            total.SetLineColor(0xC0C0C0);
            total.AsTextBox().SetTextAlign(0x24);
            total.AsTextBox().SetText(W(totals[i][1]));
        }
        *contentRow = g.ContentRow();
    };
    // The keys are spelled out here and must match those built from the project table: "qtyp1" and
    // "sump1" take index 0, "qtyp2" and "sump2" index 1.
    sink->onFetch = [weak] {
        report::Report r(weak.lock());
        for (const auto& it : items)
            AddRecord(r, {{"code", it.code},
                          {"name", it.name},
                          {"unit", it.unit},
                          {"qtyp1", it.qty[0]},
                          {"sump1", it.sum[0]},
                          {"qtyp2", it.qty[1]},
                          {"sump2", it.sum[1]}});
    };
    sink->onSection = [weak, contentRow](const report::Object& o) {
        report::Report r(weak.lock());
        // The second test keeps an empty section handle from counting as a match. The colour
        // depends on the record current at this event: the subtotal row, with its empty code,
        // turns 0xEBEBEB and the other rows 0xFFFFFF.
        if (o.As<report::Section>() == *contentRow && *contentRow)
            contentRow->SetBackColor(r.FieldByName(L"code").GetAsString().empty() ? 0xEBEBEB : 0xFFFFFF);
    };
    report.Advise(sink);
    return report;
}

// A failed Start is recorded with the report's message, yet Result is still returned, so callers
// check the pointer before using it.
std::shared_ptr<const report::Generated> StatisticsOfTwoProjects()
{
    report::Report r = StatisticsReport();
    EXPECT_TRUE(r.Start()) << U(r.LastError());
    return r.Result();
}

// A report of plain text columns, not yet started. Each entry of `columns` serves as key, title
// and field name, all at the same width, and record values are matched to columns by position.
report::Report PlainReport(const std::string& title, const std::vector<std::string>& columns, double width,
                           std::vector<std::vector<std::string>> records)
{
    report::Report report = report::Report::Create();
    EXPECT_TRUE(report.LoadFromFile(TemplatePath("统计分析")));
    auto sink = std::make_shared<ScriptedSink>();
    std::weak_ptr<report::detail::ReportNode> weak = report.Node();
    // Captured by value, since the parameters are gone by the time the report runs.
    sink->onInitialize = [weak, title, columns, width] {
        report::Report r(weak.lock());
        report::DetailGrid g = r.DetailGrid();
        for (const auto& key : columns) {
            g.AddColumn(W(key), W(key), W(key), width);
            g.Recordset().AddField(W(key), report::kFieldText);
        }
        r.TextItemByName(L"Title").SetText(W(title));
    };
    // The records are moved in because only this handler needs them, while `columns` is copied for
    // both. The handler only reads them, so a second run finds the same records.
    sink->onFetch = [weak, columns, records = std::move(records)] {
        report::Report r(weak.lock());
        for (const auto& record : records) {
            std::vector<std::pair<std::string, std::string>> values;
            // Stops at the shorter of the two: with three columns and two values the third field
            // is not set, and values beyond the last column are dropped.
            for (size_t i = 0; i < columns.size() && i < record.size(); ++i) values.emplace_back(columns[i], record[i]);
            AddRecord(r, values);
        }
    };
    report.Advise(sink);
    return report;
}

// The rebar summary: weights by floor and component across the rebar types, as a cross-tab.
std::shared_ptr<const report::Generated> RebarSummary()
{
    // The handlers capture this local and the records by reference, which holds because Start runs
    // them before the function returns.
    report::Report r = report::Report::Create();
    EXPECT_TRUE(r.LoadFromFile(TemplatePath("钢筋汇总表")));
    auto sink = std::make_shared<ScriptedSink>();
    struct Rec {
        const char* project;
        const char* type;
        const char* floor;
        const char* component;
        double weight, hooping;
        int hsort, vsort;
    };
    // The sort numbers follow the labels: HSort 1, 2, 3 for types 1#8, 2#12, 3#25, and VSort 1 to
    // 3 for the floor and component pairs. Records do not arrive in that order, and the first and
    // third differ only in project and weight. Hooping repeats the weight for 1#8 and is zero
    // elsewhere.
    const Rec recs[] = {
        {"万科城市花园3号楼（钢筋）", "2#12", "首层", "柱", 120.5, 0, 2, 1},
        {"万科城市花园3号楼（钢筋）", "1#8", "首层", "柱", 30.25, 30.25, 1, 1},
        {"滨江国际8号楼（钢筋）", "2#12", "首层", "柱", 80, 0, 2, 1},
        {"万科城市花园3号楼（钢筋）", "3#25", "首层", "梁", 210.75, 0, 3, 2},
        {"滨江国际8号楼（钢筋）", "1#8", "第2层", "梁", 12.5, 12.5, 1, 3},
    };
    // These sizes and the font shape the picture that PngMatchesItsGolden compares with its stored
    // image, as do the records. A change that alters more than 0.005 of it needs the golden
    // updated.
    sink->onInitialize = [&] {
        for (const char* name : {"Weight", "SubSumWeight", "SubSumHooping", "TotalSum"})
            r.ColumnByName(W(name)).SetWidth(2.0);
        r.ControlByName(L"FieldBox1").Font().SetName(L"QVIIFONT");
        r.ControlByName(L"FieldBox1").Font().SetSize(10);
        r.DetailGrid().TitleRow().SetHeight(1.95);
    };
    sink->onFetch = [&] {
        // Appended by hand because AddRecord writes text only, while the weights here are set as
        // floats and the sort keys as integers.
        report::Recordset rs = r.DetailGrid().Recordset();
        for (const auto& x : recs) {
            rs.Append();
            r.FieldByName(L"Project").SetAsString(W(x.project));
            r.FieldByName(L"Type").SetAsString(W(x.type));
            r.FieldByName(L"Floor").SetAsString(W(x.floor));
            r.FieldByName(L"Component").SetAsString(W(x.component));
            r.FieldByName(L"Weight").SetAsFloat(x.weight);
            r.FieldByName(L"Hooping").SetAsFloat(x.hooping);
            r.FieldByName(L"HSort").SetAsInteger(x.hsort);
            r.FieldByName(L"VSort").SetAsInteger(x.vsort);
            rs.Post();
        }
    };
    r.Advise(sink);
    EXPECT_TRUE(r.Start()) << U(r.LastError());
    return r.Result();
}

// A bill's dispatch report of five items: parameters in the headers, the bill-only columns shown,
// an adjusted quantity equal to the planned one left empty.
std::shared_ptr<const report::Generated> DispatchBill()
{
    report::Report r = report::Report::Create();
    EXPECT_TRUE(r.LoadFromFile(TemplatePath("派工报表")));
    auto sink = std::make_shared<ScriptedSink>();
    struct Item {
        const char* code;
        const char* name;
        const char* feature;
        const char* unit;
        double plan, adjust, remain, task;
    };
    // Planned and adjusted quantities are equal in the first, third and fifth items, the last with
    // both at zero, and differ in the second and fourth, so both outcomes of the comparison in the
    // fetch handler occur.
    const Item items[] = {
        {"010101001001", "平整场地", "三类土", "m2", 500, 500, 1020.5, 1520.5},
        {"010101003001", "挖沟槽土方", "三类土，深度2米以内，弃土运距1公里", "m3", 120, 125.5, 230.75, 356.25},
        {"010401001001", "砖基础", "MU10标准砖，M5水泥砂浆", "m3", 20, 20, 25.6, 45.6},
        {"010501001001", "垫层", "C15混凝土", "m3", 8.5, 9, 3.5, 12},
        {"010502001001", "矩形柱", "C30混凝土", "m3", 0, 0, 86.4, 86.4},
    };
    sink->onInitialize = [&] {
        r.Header(1).SetVisible(true);
        r.Header(2).SetVisible(true);
        r.ParameterByName(L"Title").SetText(L"万科城市花园4号楼（造价）派工单");
        r.ParameterByName(L"Memo").SetText(L"第一批：基础工程");
        // Tries Column1 to Column12 and passes over a name for which the lookup yields no column.
        for (int i = 1; i <= 12; ++i)
            if (report::Column c = r.ColumnByName(W("Column" + std::to_string(i)))) c.SetVisible(1);
    };
    sink->onFetch = [&] {
        report::Recordset rs = r.DetailGrid().Recordset();
        int i = 0;
        for (const auto& it : items) {
            rs.Append();
            // Numbers rows from 1; the counter is local to the handler, so it starts afresh with
            // each fetch.
            r.FieldByName(L"index").SetAsString(W(std::to_string(++i)));
            r.FieldByName(L"code").SetAsString(W(it.code));
            r.FieldByName(L"name").SetAsString(W(it.name));
            r.FieldByName(L"feature").SetAsString(W(it.feature));
            r.FieldByName(L"unit").SetAsString(W(it.unit));
            r.FieldByName(L"usedQuan").SetAsString(W(Two(it.plan)));
            // Compared as formatted text, so quantities that agree to two decimals count as equal:
            // 500 against 500 leaves the field empty, 120 against 125.5 writes "125.50".
            r.FieldByName(L"currentAdjustQty").SetAsString(Two(it.adjust) == Two(it.plan) ? L"" : W(Two(it.adjust)));
            r.FieldByName(L"remainAdjustQty").SetAsString(W(Two(it.remain)));
            r.FieldByName(L"totalQuan").SetAsString(W(Two(it.task)));
            rs.Post();
        }
    };
    r.Advise(sink);
    EXPECT_TRUE(r.Start()) << U(r.LastError());
    return r.Result();
}

// The audit's quantity target report: four headers, the quantities per project attribute under
// "工程量" and per hundred square metres under "百平米工程量", group rows coloured from their record.
std::shared_ptr<const report::Generated> AuditQuantityTargets()
{
    report::Report r = report::Report::Create();
    EXPECT_TRUE(r.LoadFromFile(TemplatePath("审核分析")));
    auto sink = std::make_shared<ScriptedSink>();
    // The order matters: fields are named after these attributes, and their positions index the
    // values of each record.
    const char* attrs[] = {"住宅", "商业"};
    // A plain local suffices, shared by reference between the initialize and section handlers,
    // because the run ends inside this function.
    report::Section contentRow;
    sink->onInitialize = [&] {
        r.TextItemByName(L"Title").SetText(L"工程量指标");
        r.TextItemByName(L"Department").SetText(L"部门：造价部");
        r.TextItemByName(L"Area").SetText(L"面积：12500.00平方米");
        r.TextItemByName(L"Desc").SetText(L"按项目属性汇总");
        report::DetailGrid g = r.DetailGrid();
        g.Columns().RemoveAll();
        g.Recordset().Fields().RemoveAll();
        // Widths are given in characters, counted as 6 pixels each and converted to report units:
        // 14 characters are 84 pixels.
        auto add = [&](const std::string& key, const std::string& title, double chars) {
            g.AddColumn(W(key), W(title), W(key), report::Report::PixelsToUnits(chars * 6));
            g.Recordset().AddField(W(key), report::kFieldText);
        };
        for (const auto& [key, title, chars] : std::vector<std::tuple<std::string, std::string, double>>{
                 {"Index", "序号", 5}, {"Label", "编码", 14}, {"Name", "名称", 20}, {"Unit", "单位", 5}})
            add(key, title, chars);
        // A field without a column: the colour travels with each record for the section handler
        // but takes no place in the grid.
        g.Recordset().AddField(L"RowColor", report::kFieldText);
        report::TitleGroup qty = g.AddTitleGroup(L"工程量", L"工程量");
        report::TitleGroup per = g.AddTitleGroup(L"百平米工程量", L"百平米工程量");
        for (const char* a : attrs) {
            add(std::string("Qty-") + a, a, 10);
            qty.EncloseColumn(W(std::string("Qty-") + a));
        }
        // The attribute titles repeat under the second group, so the "m2Qty-" prefix keeps these
        // column and field names distinct from the "Qty-" ones.
        for (const char* a : attrs) {
            add(std::string("m2Qty-") + a, a, 10);
            per.EncloseColumn(W(std::string("m2Qty-") + a));
        }
        contentRow = g.ContentRow();
    };
    sink->onFetch = [&] {
        struct Rec {
            const char* label;
            const char* name;
            const char* unit;
            int color;
            const char* values[4];
        };
        // Values hold the two quantities first, then the same two per hundred square metres of the
        // 12500 in the Area text: 1520.50 / 125 = 12.16 and 980.00 / 125 = 7.84. Colour 15461355
        // is 0xEBEBEB, for the group row, and 16777215 is white.
        const Rec recs[] = {
            {"", "建筑装饰工程", "", 15461355, {"", "", "", ""}},
            {"010101001001", "平整场地", "m2", 16777215, {"1520.50", "980.00", "12.16", "7.84"}},
            {"010401001001", "砖基础", "m3", 16777215, {"45.60", "", "0.36", ""}},
        };
        int index = 0;
        report::Recordset rs = r.DetailGrid().Recordset();
        for (const auto& x : recs) {
            rs.Append();
            r.FieldByName(L"Index").SetAsInteger(++index);
            r.FieldByName(L"Label").SetAsString(W(x.label));
            r.FieldByName(L"RowColor").SetAsInteger(x.color);
            r.FieldByName(L"Name").SetAsString(W(x.name));
            r.FieldByName(L"Unit").SetAsString(W(x.unit));
            for (int i = 0; i < 2; ++i) {
                r.FieldByName(W(std::string("Qty-") + attrs[i])).SetAsString(W(x.values[i]));
                // Skips the two plain quantities: for i = 1 the second attribute takes values[1]
                // above and values[3] here.
                r.FieldByName(W(std::string("m2Qty-") + attrs[i])).SetAsString(W(x.values[2 + i]));
            }
            rs.Post();
        }
    };
    sink->onSection = [&](const report::Object& o) {
        // The colour was set as an integer on a text field and is read back as a number from the
        // row's current record, then narrowed to the unsigned type of a colour.
        if (o.As<report::Section>() == contentRow && contentRow)
            contentRow.SetBackColor(static_cast<std::uint32_t>(r.FieldByName(L"RowColor").GetAsFloat()));
    };
    r.Advise(sink);
    EXPECT_TRUE(r.Start()) << U(r.LastError());
    return r.Result();
}

}  // namespace reporttest
