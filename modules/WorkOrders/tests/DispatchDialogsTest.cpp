// The dispatch window's parts without a server: the tree control, the new bill's texts, the
// adjustment grid, the details' bands and the popup placement.
#include <gtest/gtest.h>

#include <vector>

#include "AdjustQuantityDlg.h"
#include "DispatchReportDlg.h"
#include "DispatchTipsDlg.h"
#include "DispatchTreeCtrl.h"
#include "SmallDialogs.h"
#include "uikit/GridItems.h"
#include "uikit/Look.h"
#include "uikit/Popup.h"
#include "uikit/Prompter.h"

using namespace WorkOrders;

TEST(DispatchTree, BuildAddAndCurrentTeam)
{
    CDispatchTreeCtrl tree(15028);
    StDispTeamEntry steel{1, L"钢筋班组", L"11", {{1, L"21", L"钢筋班组", L"派工单001"}}};
    StDispTeamEntry wood{1, L"木工班组", L"12", {}};
    tree.BuildTree(L"住宅楼", L"5", {steel, wood});
    uikit::HTREEITEM root = tree.GetRootItem();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(tree.GetItemText(root), CString(L"住宅楼任务单"));
    const StDispNodeInfo* project = tree.GetNodeInfo(root);
    EXPECT_EQ(project->id, CString(L"5"));
    EXPECT_EQ(project->name, CString(L"项目任务单"));
    EXPECT_EQ(project->type, 0);
    EXPECT_EQ(tree.GetCurrentTeamName(), CString());  // nothing selected

    // A bill goes under the team of exactly its caption and is selected.
    EXPECT_FALSE(tree.AddBillNode({1, L"30", L"钢筋", L"派工单009"}));
    ASSERT_TRUE(tree.AddBillNode({1, L"31", L"木工班组", L"派工单004"}));
    EXPECT_EQ(tree.GetItemText(tree.GetSelectedItem()), CString(L"派工单004"));
    EXPECT_EQ(tree.GetNodeInfo(tree.GetSelectedItem())->type, 2);
    EXPECT_EQ(tree.GetCurrentTeamName(), CString(L"木工班组"));
    StDispNodeInfo team;
    team.id = L"40";
    team.name = L"砌筑班组";
    tree.AddTeamNode(team);
    EXPECT_EQ(tree.GetCurrentTeamName(), CString(L"砌筑班组"));
    tree.SelectItem(root);
    EXPECT_EQ(tree.GetCurrentTeamName(), CString());

    // A team without bills is a leaf; captions are compared exactly.
    StDispTeamEntry latin{1, L"Team", L"13", {}};
    CDispatchTreeCtrl other(15028);
    other.BuildTree(L"", L"6", {latin});
    EXPECT_EQ(other.GetItemText(other.GetRootItem()), CString(L"任务单"));
    EXPECT_EQ(other.GetChildItem(other.GetChildItem(other.GetRootItem())), nullptr);
    EXPECT_FALSE(other.AddBillNode({1, L"32", L"team", L"派工单005"}));
    EXPECT_FALSE(other.AddBillNode({1, L"33", L"Team ", L"派工单006"}));
    EXPECT_TRUE(other.AddBillNode({1, L"34", L"Team", L"派工单007"}));
    // The record of a deleted item stays readable while the tree lives.
    const StDispNodeInfo* record = other.GetNodeInfo(other.GetSelectedItem());
    other.DeleteItem(other.GetSelectedItem());
    EXPECT_EQ(record->name, CString(L"派工单007"));

    // No teams: the root alone.
    CDispatchTreeCtrl empty(15028);
    empty.BuildTree(L"住宅楼", L"5", {});
    ASSERT_NE(empty.GetRootItem(), nullptr);
    EXPECT_EQ(empty.GetChildItem(empty.GetRootItem()), nullptr);
    EXPECT_EQ(empty.GetNextSiblingItem(empty.GetRootItem()), nullptr);
}

// The team name as typed: blanks alone are refused, blanks around a name are cut off.
TEST(DispatchTeamDialog, BlankNamesAreRefusedAndNamesTrimmed)
{
    const struct {
        const wchar_t* typed;
        bool accepted;
        const wchar_t* name;
    } cases[] = {{L"   ", false, L""}, {L"", false, L""}, {L"  砌筑班组 ", true, L"砌筑班组"}, {L"a b", true, L"a b"}};
    for (const auto& c : cases) {
        uikit::ScriptedPrompter script;
        if (!c.accepted) script.ExpectBox(L"请输入班组名称！", uikit::IDOK);
        CCreateTeamGroupDlg dialog;
        dialog.NameEdit().Type(c.typed);
        dialog.OnCommand(uikit::IDOK);
        EXPECT_EQ(dialog.IsEnded(), c.accepted) << os::text::ToUtf8(c.typed);
        EXPECT_EQ(dialog.GetTeamName(), CString(c.name)) << os::text::ToUtf8(c.typed);
        EXPECT_TRUE(script.AllAnswered()) << os::text::ToUtf8(c.typed);
    }
}

// The report title as typed: a head of blanks and an empty description are taken as they are, line
// breaks stay; Cancel leaves the texts the dialog was given.
TEST(DispatchTitleDialog, TextsAsTypedAndCancelKeepsThem)
{
    const struct {
        const wchar_t* head;
        const wchar_t* desc;
        int button;
        const wchar_t* gotHead;
        const wchar_t* gotDesc;
    } cases[] = {
        {L"   ", L"说明", uikit::IDOK, L"   ", L"说明"},
        {L"表头", L"", uikit::IDOK, L"表头", L""},
        {L"表头", L"第一行\n第二行", uikit::IDOK, L"表头", L"第一行\n第二行"},
        {L"新表头", L"新说明", uikit::IDCANCEL, L"旧表头", L"旧说明"},
    };
    for (const auto& c : cases) {
        uikit::ScriptedPrompter script;
        script.ExpectDialog([&](uikit::Dialog& d) {
            auto& t = static_cast<CTitleSetDlg&>(d);
            t.HeadEdit().Type(c.head);
            t.DescEdit().Type(c.desc);
            t.OnCommand(c.button);
            return c.button;
        });
        CTitleSetDlg dialog(L"旧表头", L"旧说明");
        EXPECT_EQ(dialog.DoModal(), c.button);
        EXPECT_EQ(dialog.GetHead(), CString(c.gotHead)) << os::text::ToUtf8(c.head);
        EXPECT_EQ(dialog.GetDesc(), CString(c.gotDesc)) << os::text::ToUtf8(c.desc);
    }
}

// The report head dialog as its template has it: 201 x 158 dialog units, the head's field named "名称：".
TEST(DispatchTitleDialog, TemplateSizeAndLabels)
{
    CTitleSetDlg dialog(L"表头", L"");
    const uikit::Size size = dialog.GetInitialSize(), template_ = uikit::DialogUnitsToPixels(201, 158);
    EXPECT_EQ(size.cx, template_.cx);
    EXPECT_EQ(size.cy, template_.cy);
    std::vector<CString> labels;
    for (uikit::Window* child : dialog.GetChildren())
        if (dynamic_cast<uikit::StaticText*>(child)) labels.push_back(child->GetWindowText());
    EXPECT_EQ(labels, (std::vector<CString>{L"名称：", L"说明："}));
}

TEST(DispatchNewBill, HeadAndDescriptionUnderAFixedDate)
{
    EXPECT_EQ(NewBillHead(L"住宅楼"), CString(L"住宅楼土建工程派工单"));
    const CString user = L"U";
    EXPECT_EQ(NewBillDescription(L"T", &user, 2015, 3, 5, L"A；"),
              CString(L"班组：T   派工人：U   派工时间：2015/3/5\r\nA；"));
    EXPECT_EQ(NewBillDescription(L"T", nullptr, 2015, 3, 5, L"A；"), CString(L"班组：T   A；"));
}

TEST(DispatchTips, BandsSwitchWhenTheTeamChanges)
{
    CDispatchTipsDlg tips({{L"A", L"1", 1}, {L"A", L"2", 2}, {L"B", L"3", 3}, {L"A", L"4", 4}});
    const uikit::Colour window = uikit::SystemWindowColour();
    EXPECT_EQ(tips.BandOf(0), window);
    EXPECT_EQ(tips.BandOf(1), window);
    EXPECT_EQ(tips.BandOf(2), CDispatchTipsDlg::kBand);
    EXPECT_EQ(tips.BandOf(3), window);
    EXPECT_EQ(tips.Grid().GetRow(0)->GetItem(2)->GetValue().GetText(), CString(L"1.00"));
    // Every cell draws the grid's borders and carries its row's band.
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column) {
            uikit::GridItem* item = tips.Grid().GetRow(row)->GetItem(column);
            EXPECT_NE(dynamic_cast<uikit::CBorderGridItem*>(item), nullptr) << row << "," << column;
            EXPECT_EQ(item->GetBackgroundColour(), tips.BandOf(row)) << row << "," << column;
        }
    }
    CDispatchTipsDlg empty({{L"", L"1", 1}});
    EXPECT_EQ(empty.BandOf(0), CDispatchTipsDlg::kBand);
}

// The dispatch popups open where the kit's popups do (uikit::PlaceBesidePoint).
TEST(DispatchPopup, PlacedBesideTheAnchorOnTheScreen)
{
    const uikit::Size size{300, 200};
    const auto PlaceAtAnchor = [](uikit::Point anchor, uikit::Size s, int width, int height) {
        uikit::ScreenMetrics screen;
        screen.width = width;
        screen.height = height;
        return uikit::PlaceBesidePoint(anchor, s, screen);
    };
    EXPECT_EQ(PlaceAtAnchor({100, 100}, size, 1280, 1024).x, 100);
    EXPECT_EQ(PlaceAtAnchor({100, 100}, size, 1280, 1024).y, 100);
    EXPECT_EQ(PlaceAtAnchor({1200, 100}, size, 1280, 1024).x, 980);
    // 5/6 of 1024 is 853: below 653 there is room, from there the popup opens above.
    EXPECT_EQ(PlaceAtAnchor({10, 653}, size, 1280, 1024).y, 653);
    EXPECT_EQ(PlaceAtAnchor({10, 654}, size, 1280, 1024).y, 454);
    // Near the lower right corner: left of and above the cursor, wholly on the screen.
    EXPECT_EQ(PlaceAtAnchor({1270, 1000}, size, 1280, 1024).x, 980);
    EXPECT_EQ(PlaceAtAnchor({1270, 1000}, size, 1280, 1024).y, 800);
}
