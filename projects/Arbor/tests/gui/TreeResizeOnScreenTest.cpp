// On screen, the multi-purpose tree tells its owner (code 2) after it changed size, so whatever the
// owner placed beside an item (the cost tree's 3-D picture button) can follow the items.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Arbor/TreeWidgets.h"
#include "uikit/Application.h"
#include "uikit/Frame.h"

using namespace uikit;

namespace {

struct Responses : ITreeResponse {
    std::vector<int> codes;
    std::vector<std::string> links;
    void OnItemResponse(int code) override { codes.push_back(code); }
    void OnDocLinkClick(HTREEITEM) override { links.push_back("doc"); }
    void OnVedivovLinkClick(HTREEITEM) override { links.push_back("cockpit"); }
};

// A frame on screen with a check tree of the project trees' kind in its view.
struct TreeOnScreen : ::testing::Test {
    Frame frame{L"工程树"};
    View pane;
    CMutiTreeCtrl tree{1, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_CHECKBOXES};
    void Open(Size frameSize, Rect treeRect)
    {
        frame.SetView(&pane);
        ASSERT_TRUE(frame.CreateFrame(frameSize));
        PumpEvents();
        ASSERT_TRUE(tree.Create(0, treeRect, &pane, 1));
    }
};

}  // namespace

TEST_F(TreeOnScreen, AResizedTreeTellsItsOwnerWithCodeTwo)
{
    ASSERT_NO_FATAL_FAILURE(Open(Size{400, 400}, Rect{0, 0, 200, 150}));
    for (int i = 0; i < 30; ++i) tree.InsertItem(CString::Formatted(L"项目%d", i));
    Responses owner;
    PumpEvents();
    tree.SetTreeResponse(&owner);

    tree.MoveWindow(Rect{0, 0, 260, 220});
    // The toolkit delivers the size change from its event loop: pump until it came, boundedly.
    for (int i = 0; i < 200 && owner.codes.empty(); ++i) {
        PumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(owner.codes.empty());
    EXPECT_TRUE(std::all_of(owner.codes.begin(), owner.codes.end(), [](int code) { return code == 2; }));

    tree.SetTreeResponse(nullptr);
    frame.Close();
    PumpEvents();
}

// The link icons under the real pointer: each shows its tooltip while the pointer is over it, none
// beside them, and a real click on one reaches the owner.
TEST_F(TreeOnScreen, LinkIconsShowTheirTipsAndTakeRealClicks)
{
    ASSERT_NO_FATAL_FAILURE(Open(Size{400, 300}, Rect{0, 0, 300, 200}));
    TavrelQX_Tree::NodeInfo node;
    node.nType = 3;
    node.nFlags = TavrelQX_Tree::BaseNode::kFlagHasPlan | TavrelQX_Tree::BaseNode::kFlagHasCockpit;
    HTREEITEM item = tree.InsertItem(L"一号项目");
    tree.SetItemData(item, reinterpret_cast<uintptr_t>(&node));
    tree.SetLinkTips(
        [](unsigned bit) { return bit == 1 ? CString(L"进度计划尚未安装，暂不能使用。") : CString(L"驾驶舱"); });
    Responses owner;
    tree.SetTreeResponse(&owner);
    for (int i = 0; i < 10; ++i) PumpEvents();
    Rect text;
    ASSERT_TRUE(tree.GetItemRect(item, text, true));
    // The screen points are read where the window manager placed the frame.
    WaitUntilPlaced(tree);
    const Rect origin = tree.GetWindowRect();
    auto pointerAt = [&](int dx) {
        const Point p{origin.left + text.right + dx, origin.top + text.top + 4};
        EXPECT_TRUE(SimulateMouseMove(p));
        for (int i = 0; i < 20; ++i) {
            PumpEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return tree.GetToolTipText();
    };
    EXPECT_EQ(pointerAt(4), L"进度计划尚未安装，暂不能使用。");
    EXPECT_EQ(pointerAt(20), L"驾驶舱");
    EXPECT_EQ(pointerAt(60), L"");
    ASSERT_TRUE(SimulateMouseClick(Point{origin.left + text.right + 20, origin.top + text.top + 4}));
    for (int i = 0; i < 20 && owner.links.empty(); ++i) PumpEvents();
    EXPECT_EQ(owner.links, std::vector<std::string>{"cockpit"});

    tree.SetTreeResponse(nullptr);
    frame.Close();
    PumpEvents();
}
