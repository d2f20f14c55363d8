#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "BoxWatch.h"
#include "PopupTestSupport.h"
#include "TJTreeDlg.h"
#include "TestKit/ScreenTestEnv.h"
#include "uikit/Application.h"
#include "uikit/Frame.h"

using namespace uikit;

// A civil choice without components is refused as the popup closes: "请选择构件！" comes in a box centred on
// the window the user is in (the frame clicked beside the popup, or the popup itself when Esc closes it),
// never at the screen's corner, and the popup stays open for the choice.
TEST(RefusalBoxOnScreen, TheBoxStandsOverTheWindowTheUserIsIn)
{
    GetWaypointsInit()->SetServerName(CString::Formatted(L"arbor-refusal-%d", static_cast<int>(getpid())));
    Frame frame(L"项目树");
    ASSERT_TRUE(frame.CreateFrame(Size{900, 600}));
    WaitUntilPlaced(frame);
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Esc in the popup" : "a click beside the popup");
        Nodes nodes;
        PopupOwner owner;
        auto dlg = std::make_unique<CTJTreeDlg>();
        dlg->SetOverallState(1);
        dlg->SetProjectId(2);
        dlg->SetTrees(nodes.Make<TavrelQX_Tree::TJTreeNode>(L"c"), nodes.Make<TavrelQX_Tree::TJTreeNode>(L"z"));
        const Rect frameRect = frame.GetWindowRect();
        CTJTreeDlg* popup = owner.Open(std::move(dlg), Point{frameRect.left + 40, frameRect.top + 60}, nullptr, &frame);
        const int id = popup->GetPopupId();
        Choose(popup->GetZoneTree(), 3);
        Choose(popup->GetCompTree(), 1);
        ASSERT_TRUE(TestKit::PumpUntilShown(*popup));
        WaitUntilPlaced(*popup);

        BoxWatch box;
        const wxRect owned = escape ? popup->GetPeer()->GetScreenRect() : frame.GetPeer()->GetScreenRect();
        if (escape) {
            popup->GetPeer()->SetFocus();
            TestKit::Settle();
            ASSERT_TRUE(SimulateTyping(L"\x1B"));
        } else {
            // The popup loses the activation and asks to close.
            ASSERT_TRUE(SimulateClick(frame, Point{frameRect.Width() - 80, frameRect.Height() - 80}));
        }
        EXPECT_TRUE(TestKit::PumpWhile([&] { return box.Seen(); }));
        EXPECT_EQ(box.Title(), wxString(L"提示"));
        EXPECT_LE(box.OffCentre(owned).x, 20) << box.Rect().x << "," << box.Rect().y;
        EXPECT_LE(box.OffCentre(owned).y, 40) << box.Rect().x << "," << box.Rect().y;
        EXPECT_TRUE(owner.Has(id)) << "refused: the popup stays";
        owner.registry.clear();
        PumpEvents();
    }
    frame.Close();
    PumpEvents();
    os::DeleteTree(GetWaypoints()->GetServerDataDir());
    GetWaypointsInit()->SetServerName(L"");
}
