// The dispatch window's parts without a server: the tree control, the new bill's texts, the
// adjustment grid, the details' bands and the popup placement.
#include <gtest/gtest.h>

#include "AdjustQuantityDlg.h"
#include "DispatchReportDlg.h"
#include "DispatchTipsDlg.h"
#include "DispatchTreeCtrl.h"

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
    const uikit::Colour window = uikit::Rgb(255, 255, 255);
    EXPECT_EQ(tips.BandOf(0), window);
    EXPECT_EQ(tips.BandOf(1), window);
    EXPECT_EQ(tips.BandOf(2), CDispatchTipsDlg::kBand);
    EXPECT_EQ(tips.BandOf(3), window);
    EXPECT_EQ(tips.Grid().GetRow(0)->GetItem(2)->GetValue().GetText(), CString(L"1.00"));
    CDispatchTipsDlg empty({{L"", L"1", 1}});
    EXPECT_EQ(empty.BandOf(0), CDispatchTipsDlg::kBand);
}

TEST(DispatchPopup, PlacedBesideTheAnchorOnTheScreen)
{
    const uikit::Size size{300, 200};
    EXPECT_EQ(PlaceAtAnchor({100, 100}, size, 1280, 1024).x, 100);
    EXPECT_EQ(PlaceAtAnchor({100, 100}, size, 1280, 1024).y, 100);
    EXPECT_EQ(PlaceAtAnchor({1200, 100}, size, 1280, 1024).x, 980);
    // 5/6 of 1024 is 853: below 653 there is room, from there the popup opens above.
    EXPECT_EQ(PlaceAtAnchor({10, 653}, size, 1280, 1024).y, 653);
    EXPECT_EQ(PlaceAtAnchor({10, 654}, size, 1280, 1024).y, 454);
}
