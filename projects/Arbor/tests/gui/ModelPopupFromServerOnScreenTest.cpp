// The panel of admin signed in to PlatformServer's demo data, on screen: a click on a model of the
// quantity tree opens the model's condition popup (the unit's project type is one the tree knows).
#include <gtest/gtest.h>

#include <wx/toplevel.h>

#include "BoxWatch.h"
#include "PopupTestSupport.h"
#include "ProjTreeShow.h"
#include "SignInFixture.h"
#include "TestKit/ScreenTestEnv.h"
#include "ZoneCompTreeDlg.h"
#include "uikit/Frame.h"

using namespace uikit;

namespace {

constexpr int kModel = 8;

class ModelPopupFromServerOnScreen : public SignInFixture {};

// The first model of that project type, depth first.
HTREEITEM FindModel(CQXTreeBase& tree, HTREEITEM item, const CString& kindText)
{
    for (; item; item = tree.Tree().GetNextSiblingItem(item)) {
        const TavrelQX_Tree::NodeInfo* node = tree.GetNode(item);
        if (node && node->nType == kModel && node->strExtra == kindText) return item;
        if (HTREEITEM found = FindModel(tree, tree.Tree().GetChildItem(item), kindText)) return found;
    }
    return nullptr;
}

}  // namespace

TEST_F(ModelPopupFromServerOnScreen, AClickOnACivilModelOpensItsConditionPopup)
{
    ASSERT_EQ(SignIn(L"admin", L"admin123", L"1001"), kLoginSuccess);
    ASSERT_EQ(Oper()->LoadInitialData(), 1);
    GetProjTreeDataObj()->ClearTrees();
    os::DeleteFile(GetWaypoints()->GetUserDataDir() + L"OrgTree.xml");
    {
        Frame frame(L"工程树");
        View pane;
        frame.SetView(&pane);
        CProjTreeShow panel;
        panel.Create(&pane);
        ASSERT_TRUE(frame.CreateFrame(Size{420, 640}));
        // The window manager maps and sizes the frame a little after it shows, on a busy machine through a
        // size of a few pixels: the panel laid out then kept its tree 1 x 1, and the click missed it.
        ASSERT_TRUE(TestKit::PumpWhile([&] { return frame.GetPeer()->GetClientSize().y > 500; }))
            << frame.GetPeer()->GetClientSize().y;
        panel.Resize();
        for (int i = 0; i < 6; ++i) panel.QuantityTree().ExpandOneLevel(true);
        TestKit::Settle();

        CQXSLTree& tree = panel.QuantityTree();
        const HTREEITEM model = FindModel(tree, tree.Tree().GetRootItem(), L"土建预算");
        ASSERT_NE(model, nullptr);
        tree.Tree().EnsureVisible(model);
        // The tree laid out in its pane: the label's place is where a hit finds it.
        Rect label;
        unsigned flags = 0;
        TestKit::PumpWhile([&] {
            return tree.Tree().GetItemRect(model, label, true) &&
                   tree.Tree().HitTest(TestKit::Centre(label), &flags) == model;
        });
        ASSERT_TRUE(tree.Tree().GetItemRect(model, label, true));
        ASSERT_TRUE(SimulateClick(tree.Tree(), TestKit::Centre(label)));
        ASSERT_TRUE(TestKit::PumpWhile([&] { return tree.GetPopupCount() == 1; }));
        const auto& popup = tree.GetPopups().begin()->second;
        ASSERT_TRUE(TestKit::PumpWhile([&] { return popup->GetPeer() && popup->GetPeer()->IsShownOnScreen(); }));
        TestKit::Settle();
        EXPECT_TRUE(SaveScreenArea(popup->GetWindowRect(), TestKit::ShotPath(L"ArborModelPopupFromServer.png")));
        // No component chosen, and a click on the tree beside the popup: the refusal comes centred on the
        // window the user clicked, and the popup stays.
        auto* civil = dynamic_cast<CZoneCompTreeDlg*>(popup.get());
        ASSERT_NE(civil, nullptr);
        Choose(civil->GetZoneTree(), 3);
        Choose(civil->GetCompTree(), 1);
        BoxWatch box;
        ASSERT_TRUE(SimulateClick(tree.Tree(), Point{20, tree.Tree().GetWindowRect().Height() - 20}));
        EXPECT_TRUE(TestKit::PumpWhile([&] { return box.Seen(); }));
        const wxRect owned = frame.GetPeer()->GetScreenRect();
        EXPECT_LE(box.OffCentre(owned).x, 20) << box.Rect().x << "," << box.Rect().y;
        EXPECT_LE(box.OffCentre(owned).y, 40) << box.Rect().x << "," << box.Rect().y;
        ASSERT_EQ(tree.GetPopupCount(), 1);
        Choose(civil->GetCompTree(), 3);
        popup->SendMessage(WM_CLOSE);
        PumpEvents();
        frame.Close();
        PumpEvents();
    }
    os::DeleteFile(GetWaypoints()->GetUserDataDir() + L"OrgTree.xml");
}
