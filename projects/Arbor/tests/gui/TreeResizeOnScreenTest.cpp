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
    void OnItemResponse(int code) override { codes.push_back(code); }
    void OnDocLinkClick(HTREEITEM) override {}
    void OnVedivovLinkClick(HTREEITEM) override {}
};

}  // namespace

TEST(TreeResizeOnScreen, AResizedTreeTellsItsOwnerWithCodeTwo)
{
    Frame frame(L"工程树");
    View pane;
    frame.SetView(&pane);
    ASSERT_TRUE(frame.CreateFrame(Size{400, 400}));
    PumpEvents();
    CMutiTreeCtrl tree(1, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_CHECKBOXES);
    ASSERT_TRUE(tree.Create(0, Rect{0, 0, 200, 150}, &pane, 1));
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
