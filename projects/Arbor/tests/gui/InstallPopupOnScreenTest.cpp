#include <gtest/gtest.h>

#include "AZTreeDlg.h"
#include "PopupTestSupport.h"
#include "TestKit/ScreenTestEnv.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/Frame.h"

using namespace uikit;
using TavrelQX_Tree::AZTreeNode;

TEST(InstallPopupOnScreen, FourTreesWithLabelsAndPartialChecks)
{
    GetWaypointsInit()->SetServerName(CString::Formatted(L"arbor-gui-%d", static_cast<int>(getpid())));
    Nodes nodes;
    PopupOwner owner;
    Frame frame(L"项目树");
    ASSERT_TRUE(frame.CreateFrame(Size{900, 500}));
    // Placed and activated by the window manager before the popup opens: an activation of the frame
    // arriving later would close the popup as a click beside it does.
    WaitUntilPlaced(frame);

    auto dlg = std::make_unique<CAZTreeDlg>();
    dlg->SetOverallState(1);
    dlg->SetProjectId(2);
    dlg->SetTrees(
        nodes.Make<AZTreeNode>(L"z",
                               {{0, L"全部"}, {1, L"施工段"}, {2, L"A区"}, {2, L"B区"}, {1, L"默认"}, {2, L"未分区"}}),
        // A floor's name wider than the design's tree: the tree and the popup grow with it.
        nodes.Make<AZTreeNode>(
            L"f", {{0, L"所有"}, {1, L"地下一层（人防区及设备用房）"}, {1, L"首层"}, {1, L"二层"}, {1, L"屋面"}}),
        nodes.Make<AZTreeNode>(L"p",
                               {{0, L"所有"}, {1, L"消防"}, {2, L"喷淋"}, {1, L"电气"}, {2, L"灯具"}, {2, L"配管"}}),
        nodes.Make<AZTreeNode>(L"s",
                               {{0, L"所有"}, {1, L"给水系统"}, {2, L"生活给水"}, {1, L"排水系统"}, {2, L"污水"}}));
    Rect frameRect = frame.GetWindowRect();
    CAZTreeDlg* popup = owner.Open(std::move(dlg), Point{frameRect.left + 40, frameRect.top + 60});
    // A partial choice: one partition, two floors, everything of one profession and one system.
    auto checkNth = [](CMutiTreeCtrl& tree, int n) {
        HTREEITEM item = tree.GetChildItem(tree.GetRootItem());
        for (int i = 0; i < n && item; ++i) item = tree.GetNextSiblingItem(item);
        tree.Expand(item, TVE_EXPAND);
        tree.SetCheckState(item, IndexToStateImageMask(3), TVIS_STATEIMAGEMASK, true);
    };
    checkNth(popup->GetTree(CAZTreeDlg::kZones), 0);
    checkNth(popup->GetTree(CAZTreeDlg::kFloors), 1);
    checkNth(popup->GetTree(CAZTreeDlg::kFloors), 2);
    checkNth(popup->GetTree(CAZTreeDlg::kProfessions), 1);
    checkNth(popup->GetTree(CAZTreeDlg::kSystems), 0);
    for (int i = 0; i < 20; ++i) PumpEvents();

    ASSERT_NE(popup->GetPeer(), nullptr);
    EXPECT_TRUE(popup->GetTree(CAZTreeDlg::kZones).GetPeer() != nullptr);
    // The popup grows with its trees once they have drawn their items.
    TestKit::PumpWhile([&] { return TestKit::LayoutFaults(popup->GetPeer()).empty(); });
    EXPECT_EQ(TestKit::LayoutFaults(popup->GetPeer()), "");
    EXPECT_TRUE(TestKit::PumpUntilPainted(popup->GetPeer()));
    Rect area = popup->GetWindowRect();
    EXPECT_GT(area.Width(), 600);
    CString shot = CString(os::text::FromUtf8(KVX_BIN_DIR)) + L"/../ArborInstallPopup.png";
    EXPECT_TRUE(SaveScreenArea(area, shot));

    // Closing on screen reports the partial choice and releases the popup.
    const int id = popup->GetPopupId();
    popup->SendMessage(WM_CLOSE);
    EXPECT_EQ(owner.log, Closed(2, id));
    frame.Close();
    PumpEvents();
    os::DeleteTree(GetWaypoints()->GetServerDataDir());
    GetWaypointsInit()->SetServerName(L"");
}
