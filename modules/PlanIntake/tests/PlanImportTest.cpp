// The import's course as the timing plan runs it: the file choice, the binding dialogs, the
// automatic and the manual matching, with a scripted user.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "Dialogs.h"
#include "KvxTestPaths.h"
#include "PlanIntakeMng.h"
#include "PlanNames.h"
#include "SheetKit/WorkbookWriter.h"
#include "TestKit/TempFolder.h"
#include "automation/Automation.h"
#include "automation/ScheduleProgram.h"
#include "os/TextCodec.h"
#include "uikit/Prompter.h"
#include "uikit/UiThread.h"

using namespace planintake;

namespace {

PlanTaskInfo Leaf(const wchar_t* id, const wchar_t* name)
{
    PlanTaskInfo t;
    t.id = id;
    t.name = name;
    t.planStart = L"2015-03-01";
    t.planEnd = L"";
    t.actualStart = L"";
    t.actualEnd = L"";
    return t;
}

struct Import {
    TestKit::TempFolder folder{"planimport"};
    CString table;
    int next = 0;
    CPlanIntakeMng mng{[this] { return CString::Formatted(L"N%d", ++next); }, Table()};

    CString Table()
    {
        table = os::text::FromUtf8(folder.Path() + "Automation.ini");
        automation::MapServer(table, automation::schedule::kProgId, automation::schedule::kStandInLibrary);
        return table;
    }
    CString Path(const std::string& name) const { return os::text::FromUtf8(folder.Path() + name); }
    // A workbook whose first sheet holds the header and the rows; two more sheets follow.
    CString Workbook(const std::vector<std::vector<std::string>>& rows)
    {
        sheet::WorkbookWriter w;
        w.SelectSheet("计划");
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c)
                w.WriteText(static_cast<int>(r), static_cast<int>(c), rows[r][c]);
        w.SelectSheet("第二页");
        w.WriteText(0, 0, "名称");
        w.SelectSheet("第三页");
        w.WriteText(0, 0, "任务");
        w.WriteText(1, 0, "收尾");
        const std::string path = folder.Path() + "进度计划.xlsx";
        sheet::Error error;
        EXPECT_TRUE(w.Save(path, error));
        return os::text::FromUtf8(path);
    }
    CString Write(const std::string& name, const std::string& content) const
    {
        std::ofstream(folder.Path() + name, std::ios::binary) << content;
        return Path(name);
    }
};

const std::vector<std::vector<std::string>> kSheet = {
    {"序号", "任务 名称", "计划开始时间", "计划完成时间"},
    {"1", "土方", "2015年3月5日", "2015/3/9"},
    {"2", "模板", "2015-03-05", "2015-2-29"},
    {"3", "", "2015-03-05", "2015-03-06"},
};

int ClickOk(uikit::Dialog& d)
{
    d.OnCommand(uikit::IDOK);
    return d.IsEnded() ? d.GetEndCode() : 0;
}

// OK refused (the dialog stays), then the user cancels.
int OkRefusedThenCancel(uikit::Dialog& d)
{
    EXPECT_EQ(ClickOk(d), 0);
    d.OnCommand(uikit::IDCANCEL);
    return uikit::IDCANCEL;
}

std::string FirstFailure(const uikit::ScriptedPrompter& user)
{
    return user.Failures().empty() ? std::string() : os::text::ToUtf8(user.Failures()[0]);
}

void ReadResults(IPlanIntakeInterface& mng, std::vector<PlanTaskInfo>& updated, std::vector<PlanTaskInfo>& added,
                 std::vector<CString>& deleted)
{
    mng.GetUpdatedTasks(updated);
    mng.GetAddedTasks(added);
    mng.GetDeletedTasks(deleted);
}

std::vector<CString> Deleted(IPlanIntakeInterface& mng)
{
    std::vector<CString> ids;
    mng.GetDeletedTasks(ids);
    return ids;
}

}  // namespace

TEST(PlanImport, ASheetIsBoundMatchedAutomaticallyAndThenByHand)
{
    Import im;
    const CString book = im.Workbook(kSheet);
    im.mng.SetSoftPlan({Leaf(L"F", L"模板"), Leaf(L"R", L"屋面"), Leaf(L"W", L"门窗")});
    uikit::ScriptedPrompter user;
    user.ExpectOpenFile(book, [](const uikit::OpenFileRequest& r) {
        EXPECT_EQ(r.filter, L"Excel 97-2003 工作簿(*.xlsx;*xls;.mpp)|*.xls;*.xlsx;*.mpp|");
        EXPECT_EQ(r.defaultExt, L"*.xls;*.xlsx");
    });
    user.ExpectDialog([](uikit::Dialog& d) {
        auto& dlg = dynamic_cast<CBindExcelDlg&>(d);
        EXPECT_EQ(dlg.GetWindowText(), L"识别进度计划");
        // The header proposes the binding: 任务名称 on column 2, the plan dates on 3 and 4.
        const auto& binding = dlg.Grid().Binding();
        EXPECT_EQ(binding.at(L"任务名称"), 2);
        EXPECT_EQ(binding.at(L"计划开始时间"), 3);
        EXPECT_EQ(binding.at(L"计划结束时间"), 4);
        EXPECT_EQ(dlg.SheetList().GetCount(), 3);
        return ClickOk(d);
    });
    user.ExpectDialog([](uikit::Dialog& d) {
        auto& dlg = dynamic_cast<CHandleMatchDlg&>(d);
        EXPECT_EQ(dlg.GetWindowText(), L"手动匹配进度计划");
        EXPECT_EQ(dlg.ImportGrid().GetColumnName(1), L"Excel表未匹配任务");
        // Left: 序号 row and 土方; right: 屋面 and 门窗.
        EXPECT_FALSE(dlg.MatchButton().IsWindowEnabled());
        const int tufang = 1, roof = 0;
        dlg.ImportGrid().SetCurSel(tufang, 1);
        dlg.PlanGrid().SetCurSel(roof, 0);
        uikit::RunPendingUiTasks();
        EXPECT_TRUE(dlg.MatchButton().IsWindowEnabled());
        EXPECT_FALSE(dlg.UnmatchButton().IsWindowEnabled());
        dlg.OnCommand(IDC_MATCH);
        // The link shows: the tick, the grey cells.
        EXPECT_NE(dynamic_cast<CIconGridItem*>(dlg.ImportGrid().GetRow(tufang)->GetItem(0)), nullptr);
        EXPECT_EQ(dlg.PlanGrid().GetRow(roof)->GetItem(0)->GetBackgroundColour(), uikit::Rgb(204, 204, 204));
        // Selecting the linked row lights its partner.
        dlg.ImportGrid().SetCurSel(tufang, 1);
        uikit::RunPendingUiTasks();
        EXPECT_EQ(dlg.PlanGrid().GetHighlightRow(), roof);
        EXPECT_EQ(dlg.PlanGrid().GetRow(roof)->GetItem(0)->GetBackgroundColour(), uikit::Rgb(255, 255, 204));
        EXPECT_TRUE(dlg.UnmatchButton().IsWindowEnabled());
        return ClickOk(d);
    });
    ASSERT_TRUE(im.mng.RunImport());
    EXPECT_TRUE(user.AllAnswered()) << FirstFailure(user);
    std::vector<PlanTaskInfo> updated, added;
    std::vector<CString> deleted;
    ReadResults(im.mng, updated, added, deleted);
    // 模板 automatically (its invalid end became the no-date mark, its start its own), 土方 by hand.
    ASSERT_EQ(Names(updated), (std::vector<CString>{L"模板", L"土方"}));
    EXPECT_EQ(updated[0].id, L"F");
    EXPECT_EQ(updated[0].planStart, L"2015-03-05");
    EXPECT_EQ(updated[0].planEnd, L"2200-1-1");
    EXPECT_EQ(updated[1].id, L"R");
    EXPECT_EQ(updated[1].planStart, L"2015年3月5日");
    EXPECT_EQ(updated[1].planEnd, L"2015/3/9");
    // The sheet's header row is a data row too: a task named "任务 名称" without a partner, added.
    EXPECT_EQ(Names(added), std::vector<CString>{L"任务 名称"});
    EXPECT_EQ(deleted, std::vector<CString>{L"W"});
}

// The manual dialog opens only while both sides keep tasks: not for an empty plan (every row new,
// without a parent), not when every row matched (the rest of the plan deleted), not when a name's
// second row finds the plan used up (that row added).
TEST(PlanImport, TheManualDialogOnlyWhileBothSidesKeepTasks)
{
    const struct {
        const char* what;
        std::vector<PlanTaskInfo> plan;
        std::vector<std::vector<std::string>> sheet;
        std::vector<CString> updated, added, deleted;
    } cases[] = {
        {"an empty plan", {}, {{"任务名称"}, {"模板"}, {"土方"}}, {}, {L"任务名称", L"模板", L"土方"}, {}},
        {"every row matched",
         {Leaf(L"H", L"任务名称"), Leaf(L"F", L"模板"), Leaf(L"R", L"屋面")},
         {{"任务名称"}, {"模板"}},
         {L"任务名称", L"模板"},
         {},
         {L"R"}},
        {"a name twice, the plan's leaf once",
         {Leaf(L"H", L"任务名称"), Leaf(L"F", L"模板")},
         {{"任务名称"}, {"模板"}, {"模板"}},
         {L"任务名称", L"模板"},
         {L"模板"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Import im;
        const CString book = im.Workbook(c.sheet);
        im.mng.SetSoftPlan(c.plan);
        uikit::ScriptedPrompter user;
        user.ExpectOpenFile(book);
        user.ExpectDialog(ClickOk);  // the binding as detected; no dialog after it
        ASSERT_TRUE(im.mng.RunImport());
        EXPECT_TRUE(user.AllAnswered());
        EXPECT_EQ(FirstFailure(user), "");
        std::vector<PlanTaskInfo> updated, added;
        std::vector<CString> deleted;
        ReadResults(im.mng, updated, added, deleted);
        EXPECT_EQ(Names(updated), c.updated);
        EXPECT_EQ(Names(added), c.added);
        EXPECT_EQ(deleted, c.deleted);
        for (size_t i = 0; i < added.size(); ++i) {
            EXPECT_EQ(added[i].id, CString::Formatted(L"N%zu", i + 1));
            EXPECT_EQ(added[i].parentId, L"");
        }
    }
}

TEST(PlanImport, CancellingKeepsTheResultsAndTheManualDialogsCancelKeepsTheAutomaticMatches)
{
    Import im;
    const CString book = im.Workbook({{"任务名称"}, {"模板"}, {"土方"}});
    im.mng.SetSoftPlan({Leaf(L"F", L"模板"), Leaf(L"R", L"屋面")});
    {
        uikit::ScriptedPrompter user;
        user.ExpectOpenFile(book);
        user.ExpectDialog(ClickOk);
        user.ExpectDialog([](uikit::Dialog& d) {
            d.OnCommand(uikit::IDCANCEL);
            return uikit::IDCANCEL;
        });
        ASSERT_TRUE(im.mng.RunImport());
        EXPECT_TRUE(user.AllAnswered());
    }
    std::vector<PlanTaskInfo> updated, added;
    std::vector<CString> deleted;
    ReadResults(im.mng, updated, added, deleted);
    EXPECT_EQ(Names(updated), std::vector<CString>{L"模板"});
    EXPECT_TRUE(added.empty());
    EXPECT_TRUE(deleted.empty());
    // A second import whose file choice is cancelled: false, the first results stay.
    {
        uikit::ScriptedPrompter user;
        user.ExpectOpenFile(L"");
        EXPECT_FALSE(im.mng.RunImport());
    }
    im.mng.GetUpdatedTasks(updated);
    EXPECT_EQ(Names(updated), std::vector<CString>{L"模板"});
    // A binding dialog cancelled: false.
    {
        uikit::ScriptedPrompter user;
        user.ExpectOpenFile(book);
        user.ExpectDialog([](uikit::Dialog& d) {
            d.OnCommand(uikit::IDCANCEL);
            return uikit::IDCANCEL;
        });
        EXPECT_FALSE(im.mng.RunImport());
    }
}

TEST(PlanImport, TheBindingDialogRefusesWhatCannotBeImported)
{
    Import im;
    const CString noName = im.Workbook({{"编号", "工期"}, {"1", "3"}});
    im.mng.SetSoftPlan({Leaf(L"F", L"模板")});
    uikit::ScriptedPrompter user;
    user.ExpectOpenFile(noName);
    user.ExpectDialog([](uikit::Dialog& d) {
        auto& dlg = dynamic_cast<CBindExcelDlg&>(d);
        EXPECT_EQ(ClickOk(d), 0);  // no name column: stays
        // Bound to the column of numbers, but every named row deleted: nothing to import, stays.
        dlg.Grid().ChooseCaption(1, L"任务名称");
        dlg.Grid().SelectRow(1);
        dlg.Grid().SelectRow(2);
        dlg.OnCommand(IDC_DELETE_ROWS);
        EXPECT_EQ(dlg.Grid().GetRowCount(), 1);
        return OkRefusedThenCancel(d);
    });
    user.ExpectBox(L"任务名称列必需选择！", uikit::IDOK);
    user.ExpectBox(L"没有可导入的任务！", uikit::IDOK);
    EXPECT_FALSE(im.mng.RunImport());
    EXPECT_TRUE(user.AllAnswered()) << FirstFailure(user);
    EXPECT_TRUE(Deleted(im.mng).empty());
}

TEST(PlanImport, SheetsAreReadOnceAndASwitchLosesTheBinding)
{
    Import im;
    const CString book = im.Workbook(kSheet);
    uikit::ScriptedPrompter user;
    user.ExpectOpenFile(book);
    user.ExpectDialog([](uikit::Dialog& d) {
        auto& dlg = dynamic_cast<CBindExcelDlg&>(d);
        EXPECT_EQ(dlg.ReadCount(), 1);
        dlg.SheetList().Choose(2);
        EXPECT_EQ(dlg.ReadCount(), 2);
        EXPECT_EQ(dlg.Grid().Binding().at(L"任务名称"), 1);  // "任务" on the third sheet
        dlg.SheetList().Choose(0);
        dlg.Grid().ChooseCaption(2, L"实际开始时间");
        dlg.SheetList().Choose(2);
        EXPECT_EQ(dlg.ReadCount(), 2);  // both sheets kept: nothing read again
        EXPECT_EQ(dlg.Grid().Binding().count(L"实际开始时间"), 0u);
        d.OnCommand(uikit::IDCANCEL);
        return uikit::IDCANCEL;
    });
    EXPECT_FALSE(im.mng.RunImport());
    EXPECT_TRUE(user.AllAnswered()) << FirstFailure(user);
}

TEST(PlanImport, AScheduleFileGoesThroughTheProjectGridOnlyForTheLowerCaseExtension)
{
    Import im;
    const std::string schedule =
        "KVX-SCHEDULE "
        "close=1\n1\t主体\t2015-03-05\t2015-04-01\n2\t模板\t2015-03-05\t2015-03-10\n\n2\t新层\t2015-03-11\t2015-03-"
        "20\n";
    const CString mpp = im.Write("计划.mpp", schedule);
    const CString upper = im.Write("计划2.MPP", schedule);
    PlanTaskInfo body = Leaf(L"S", L"主体");
    body.hasChildren = 1;
    PlanTaskInfo form = Leaf(L"S1", L"模板");
    form.parentId = L"S";
    im.mng.SetSoftPlan({body, form});
    {
        uikit::ScriptedPrompter user;
        user.ExpectOpenFile(mpp);
        user.ExpectDialog([](uikit::Dialog& d) {
            auto& dlg = dynamic_cast<CBindProjectDlg&>(d);
            EXPECT_EQ(dlg.GetWindowText(), L"识别进度计划 ");
            EXPECT_EQ(dlg.Grid().GetRowCount(), 4);  // the binding row and three tasks
            EXPECT_EQ(dlg.Grid().GetRow(2)->GetParent(), dlg.Grid().GetRow(1));
            dlg.Grid().ChooseCaption(2, L"实际开始时间");
            dlg.Grid().ChooseCaption(3, L"计划结束时间");
            return ClickOk(d);
        });
        ASSERT_TRUE(im.mng.RunImport());
        EXPECT_TRUE(user.AllAnswered()) << FirstFailure(user);
    }
    std::vector<PlanTaskInfo> updated, added;
    im.mng.GetUpdatedTasks(updated);
    im.mng.GetAddedTasks(added);
    ASSERT_EQ(Names(updated), std::vector<CString>{L"模板"});
    EXPECT_EQ(updated[0].id, L"S1");
    EXPECT_EQ(updated[0].actualStart, L"2015-03-05");
    EXPECT_EQ(updated[0].planEnd, L"2015-03-10");
    EXPECT_EQ(updated[0].planStart, L"2015-03-01");  // unbound: filled from the plan
    // The summary stays for the manual dialog only when the plan keeps tasks: here the plan side is
    // empty of leaves, so the rest is added at once under the matched summary.
    EXPECT_EQ(Names(added), std::vector<CString>{L"新层"});
    EXPECT_EQ(added[0].parentId, L"S");

    // "MPP" goes the spreadsheet way: not a workbook, the damaged box, false.
    uikit::ScriptedPrompter user;
    user.ExpectOpenFile(upper);
    user.ExpectDialog([](uikit::Dialog&) { return uikit::IDCANCEL; });
    user.ExpectBox(L"请检查excel是否已损坏，读取数据失败！", uikit::IDOK);
    EXPECT_FALSE(im.mng.RunImport());
    EXPECT_TRUE(user.AllAnswered());
}

TEST(PlanImport, AnUnreadableScheduleKeepsTheDialogAndImportsNothing)
{
    Import im;
    const CString bad = im.Write("坏.mpp", std::string("\xd0\xcf\x11\xe0", 4));
    im.mng.SetSoftPlan({Leaf(L"F", L"模板")});
    uikit::ScriptedPrompter user;
    user.ExpectOpenFile(bad);
    user.ExpectDialog(OkRefusedThenCancel);
    user.ExpectBox(L"Office Project打开失败！", uikit::IDOK);
    user.ExpectBox(L"没有可导入的任务！", uikit::IDOK);
    EXPECT_FALSE(im.mng.RunImport());
    EXPECT_TRUE(user.AllAnswered()) << FirstFailure(user);
    EXPECT_TRUE(Deleted(im.mng).empty());  // the plan's lists are unchanged
}

TEST(PlanImport, TheFileChoiceTakesOnlyAFileOfExactlyThatName)
{
    Import im;
    const CString book = im.Workbook(kSheet);
    uikit::ScriptedPrompter user;
    // "进度*.xlsx" would find the workbook by a wildcard search; only that exact name counts.
    user.ExpectOpenFile(im.Path("进度*.xlsx"));
    user.ExpectBox(L"文件名存在特殊符号，无法上传!", uikit::IDOK);
    user.ExpectOpenFile(L"");
    EXPECT_FALSE(im.mng.RunImport());
    EXPECT_TRUE(user.AllAnswered()) << FirstFailure(user);
}

TEST(PlanImport, TheDemoPlanFromItsScheduleFile)
{
    // The demo plan "1号楼主体结构进度计划" (the server's demo seed) against the demo schedule file.
    struct T {
        const wchar_t *id, *parent, *name;
        int children;
    } plan[] = {
        {L"A", L"", L"基础工程", 1},       {L"A1", L"A", L"土方开挖", 0},       {L"A2", L"A", L"基础垫层", 0},
        {L"A3", L"A", L"基础钢筋", 0},     {L"A4", L"A", L"基础混凝土", 0},     {L"B", L"", L"主体结构", 1},
        {L"B1", L"B", L"一层", 1},         {L"B11", L"B1", L"一层柱墙钢筋", 0}, {L"B12", L"B1", L"一层模板", 0},
        {L"B13", L"B1", L"一层混凝土", 0}, {L"B2", L"B", L"二层", 1},           {L"B21", L"B2", L"二层柱墙钢筋", 0},
        {L"C", L"", L"屋面工程", 1},       {L"C1", L"C", L"屋面防水", 0}};
    std::vector<PlanTaskInfo> tasks;
    for (const T& t : plan) {
        PlanTaskInfo info = Leaf(t.id, t.name);
        info.parentId = t.parent;
        info.hasChildren = t.children;
        tasks.push_back(info);
    }
    Import im;
    im.mng.SetSoftPlan(tasks);
    uikit::ScriptedPrompter user;
    user.ExpectOpenFile(os::text::FromUtf8(std::string(KvxTestBinDir()) + "/demo/sheets/进度计划.mpp"));
    user.ExpectDialog([](uikit::Dialog& d) {
        auto& dlg = dynamic_cast<CBindProjectDlg&>(d);
        dlg.Grid().ChooseCaption(2, L"计划开始时间");
        dlg.Grid().ChooseCaption(3, L"计划结束时间");
        return ClickOk(d);
    });
    user.ExpectDialog([](uikit::Dialog& d) {
        auto& dlg = dynamic_cast<CHandleMatchDlg&>(d);
        EXPECT_EQ(dlg.ImportGrid().GetColumnName(1), L"Project表未匹配任务");
        return ClickOk(d);
    });
    ASSERT_TRUE(im.mng.RunImport());
    EXPECT_TRUE(user.AllAnswered()) << FirstFailure(user);
    std::vector<PlanTaskInfo> updated, added;
    std::vector<CString> deleted;
    ReadResults(im.mng, updated, added, deleted);
    EXPECT_EQ(Names(updated),
              (std::vector<CString>{L"土方开挖", L"基础垫层", L"基础钢筋", L"基础混凝土", L"基础工程", L"一层柱墙钢筋",
                                    L"一层混凝土", L"屋面防水", L"主体结构", L"一层", L"屋面工程"}));
    EXPECT_EQ(updated[0].planStart, L"2024-03-01");
    ASSERT_EQ(Names(added), (std::vector<CString>{L"一层模板工程", L"外墙保温"}));
    EXPECT_EQ(added[0].parentId, L"B1");
    EXPECT_EQ(added[1].parentId, L"C");
    EXPECT_EQ(deleted, (std::vector<CString>{L"B12", L"B2", L"B21"}));
}
