/*
 * Checks which natures the property dialog lists, how an item without data ends in a message box,
 * and what a click on a row's icon cell does. Each test fills a PropertyWorld, installs
 * PropertyFakes over it, and queues the expected boxes or dialog on a ScriptedPrompter before the
 * step that raises them. Rows, deletions and logs are compared afterwards. The fakes must stand
 * before the entries are collected, because the collecting asks the services they replace.
 */
#include <gtest/gtest.h>

#include "PropertyFakes.h"
#include "PropertyModuleDlg.h"
#include "PropertyModuleShow.h"
#include "os/TextCodec.h"
#include "uikit/Prompter.h"

using namespace uikit;

namespace {

std::vector<CString> Rows(CPropertyGridCtrl& grid)
{
    std::vector<CString> rows;
    for (int i = 0; i < grid.GetRowCount(); ++i) rows.push_back(grid.GetRow(i)->GetItem(0)->GetValue().GetText());
    return rows;
}

}  // namespace

TEST(PropertyModule, ListsTheNaturesWithDataButNeverTheModel)
{
    PropertyWorld w;
    PropertyFakes fakes(w);
    StAreaItem item;
    item.modelId = 42;
    item.kindText = L"土建预算";
    ScriptedPrompter prompter;
    prompter.ExpectDialog([](Dialog& d) {
        // A cast to a reference throws if a dialog of another type turns up, so the checks below
        // can't run on a wrong one.
        auto& dlg = dynamic_cast<CPropertyModuleDlg&>(d);
        EXPECT_EQ(dlg.GetWindowText(), CString(L"工程性质"));
        EXPECT_EQ(Rows(dlg.Grid()), (std::vector<CString>{L"合同数据", L"结算数据"}));
        EXPECT_EQ(dlg.Grid().GetColumnName(0), CString(L"性质"));
        EXPECT_EQ(dlg.Grid().GetColumnWidth(1), 50);
        return IDCANCEL;
    });
    CPropertyModuleShow show;
    show.Show(&item);
    // A unit project without data of any listed nature.
    item.modelId = 7;
    // The fake has data for 42 alone, so the lookup for 7 fails and Show warns instead of opening
    // the dialog.
    prompter.ExpectBox(L"没有对应性质!", IDOK);
    show.Show(&item);
    // The streamed text is evaluated when the check fails and not otherwise, so front() isn't
    // called on an empty list.
    EXPECT_TRUE(prompter.Failures().empty()) << os::text::ToUtf8(prompter.Failures().front());
    CPropertyModuleShow* first = CPropertyModuleShow::Instance();
    EXPECT_EQ(CPropertyModuleShow::Instance(), first);
    first->Release();
    // Compared with null and not with `first`, since the allocator may hand out the freed address
    // again.
    EXPECT_NE(CPropertyModuleShow::Instance(), nullptr);
}

// Deleting from the icon cell: the question, the service, the row and the log entries.
TEST(PropertyModule, DeletesTheCurrentRowsNatureThroughItsIconCell)
{
    const struct {
        const char* what;
        int answer;
        bool ok;
        const wchar_t* serviceMessage;
        std::vector<const wchar_t*> boxes;
        std::vector<CString> rows;
        size_t deletions;
        size_t logs;
    } cases[] = {
        {"yes",
         IDYES,
         true,
         L"",
         {L"是否要删除性质：合同数据？", L"删除工程性质:合同数据  成功！"},
         {L"结算数据"},
         1,
         1},
        {"no", IDNO, true, L"", {L"是否要删除性质：合同数据？"}, {L"合同数据", L"结算数据"}, 0, 0},
        {"refused",
         IDYES,
         false,
         L"性质CB已被引用, CB不能删除",
         {L"是否要删除性质：合同数据？", L"性质合同数据已被引用, 合同数据不能删除"},
         {L"合同数据", L"结算数据"},
         1,
         0},
    };
    for (const auto& c : cases) {
        PropertyWorld w;
        w.deleteOk = c.ok;
        // The refusal names the code CB, while the expected box shows 合同数据 in both places: the
        // dialog has to put the name in for the code.
        w.deleteMessage = c.serviceMessage;
        w.unit.ProjId = 900;
        w.unit.ProxyId = 42;
        PropertyFakes fakes(w);
        std::vector<StPropertyEntry> entries;
        ASSERT_TRUE(CollectPropertyEntries(42, L"土建预算", entries));
        CPropertyModuleDlg dlg(42, entries);
        dlg.BeginRun();
        ScriptedPrompter prompter;
        // The first box is the question and gets the case's answer; the boxes after it are
        // acknowledged with OK.
        prompter.ExpectBox(c.boxes[0], c.answer);
        for (size_t i = 1; i < c.boxes.size(); ++i) prompter.ExpectBox(c.boxes[i], IDOK);
        dlg.Grid().ClickCell(0, 1);
        EXPECT_TRUE(prompter.Failures().empty()) << c.what << ": " << os::text::ToUtf8(prompter.Failures().front());
        EXPECT_EQ(Rows(dlg.Grid()), c.rows) << c.what;
        // The use is logged in all three cases, also when the answer is no.
        EXPECT_EQ(w.uses, std::vector<CString>{L"工程性质|删除性质"}) << c.what;
        // ASSERT stops the test here on a wrong count, which guards the access to element 0 below.
        ASSERT_EQ(w.deletions.size(), c.deletions) << c.what;
        if (c.deletions) {
            EXPECT_EQ(w.deletions[0], CString(L"42|土建预算|CB")) << c.what;
        }
        ASSERT_EQ(w.logs.size(), c.logs) << c.what;
        if (c.logs) {
            EXPECT_EQ(w.logs[0], CString(L"工程性质管理—性质删除|900|合同数据")) << c.what;
        }
    }
}

TEST(PropertyModule, TwoNaturesOfOneNameDeleteTheFirst)
{
    PropertyWorld w;
    w.names[2].NickName = L"合同数据";  // JS shows as 合同数据 too
    PropertyFakes fakes(w);
    std::vector<StPropertyEntry> entries;
    ASSERT_TRUE(CollectPropertyEntries(42, L"安装预算", entries));
    CPropertyModuleDlg dlg(42, entries);
    dlg.BeginRun();
    ScriptedPrompter prompter;
    prompter.ExpectBox(L"是否要删除性质：合同数据？", IDYES).ExpectBox(L"删除工程性质:合同数据  成功！", IDOK);
    // The click lands on row 1, which is JS, yet CB is the expected deletion: the displayed name
    // picks the entry, and the first one bearing it goes.
    dlg.Grid().ClickCell(1, 1);
    EXPECT_EQ(w.deletions, std::vector<CString>{L"42|安装预算|CB"});
    ASSERT_EQ(dlg.Grid().Entries().size(), 1u);
    EXPECT_EQ(dlg.Grid().Entries()[0].code, CString(L"JS"));
    EXPECT_TRUE(prompter.Failures().empty()) << os::text::ToUtf8(prompter.Failures().front());
}
