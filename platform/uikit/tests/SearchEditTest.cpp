/*
 * The tests type into a search box and press its clear button, then look at what the owner window
 * hears. The box tells its owner about a finished search with a posted message, so nothing is
 * counted until the pending UI tasks are run, while text changes arrive as commands. A shared
 * fixture wires both to counters.
 */
#include <gtest/gtest.h>

#include "uikit/Bitmaps.h"
#include "uikit/SearchEdit.h"
#include "uikit/UiThread.h"

using namespace uikit;

namespace {

constexpr unsigned kCleared = 5000;

// An owner with a search box and its clear button, 5016, on it. The handlers capture this, so a
// Box has to stay where it was built.
struct Box {
    Window owner{1};
    SearchEdit box{5010, 5016, kCleared};
    int posted = 0;
    int ownerTextChanges = 0;
    Box()
    {
        box.Create(&owner);
        box.MoveWindow(Rect{10, 5, 210, 26});
        owner.SetMessageHandler(kCleared, [this](uintptr_t, intptr_t) {
            ++posted;
            return intptr_t{0};
        });
        owner.SetCommandHandler(5010, [this](int) { ++ownerTextChanges; });
        EXPECT_TRUE(box.CreateClearButton(Rect{10, 5, 210, 26}, LoadBitmapPicture(5005, 0xFFFFFF),
                                          LoadBitmapPicture(5006, 0xFFFFFF)));
    }
    // Delivers the waiting messages first, then returns the total since construction, not the
    // number since the last call.
    int Posted()
    {
        RunPendingUiTasks();
        return posted;
    }
};

}  // namespace

TEST(SearchEdit, TheClearButtonSitsAtTheRightEndHiddenUntilASearchShows)
{
    Box b;
    BitmapButton& clear = b.box.GetClearButton();
    EXPECT_EQ(clear.GetParent(), &b.owner);
    EXPECT_EQ(clear.GetDlgCtrlID(), 5016);
    // (right - height + 2, top), sized to its 21 x 21 picture.
    Rect r = clear.GetWindowRect();
    // 210 - 21 + 2 = 191: the button reaches two pixels past the right edge of the box.
    EXPECT_EQ(r.left, 210 - 21 + 2);
    EXPECT_EQ(r.top, 5);
    EXPECT_EQ(r.Width(), 21);
    EXPECT_EQ(r.Height(), 21);
    EXPECT_FALSE(clear.IsWindowVisible());
    b.box.SetSearchShown(true);
    EXPECT_TRUE(clear.IsWindowVisible());
    // A box without a parent makes no button.
    SearchEdit alone(1, 2, kCleared);
    EXPECT_FALSE(alone.CreateClearButton(Rect{0, 0, 100, 21}, Picture{}, Picture{}));
}

TEST(SearchEdit, HoverSwapsThePicture)
{
    Box b;
    BitmapButton& clear = b.box.GetClearButton();
    // A copy, so it still holds the first picture after the hover has swapped the shown one.
    const Picture normal = clear.GetShownPicture();
    clear.MouseEnter();
    EXPECT_EQ(clear.GetShownPicture().rgba, LoadBitmapPicture(5006, 0xFFFFFF).rgba);
    clear.MouseLeave();
    EXPECT_EQ(clear.GetShownPicture().rgba, normal.rgba);
}

TEST(SearchEdit, ClearingPostsTheMessageOnce)
{
    // A message is due only if a search was shown. The click empties the text as well, which must
    // not post a second message.
    struct Case {
        const char* what;
        bool searchShown;
        bool click;  // else type until empty
        int posted;
    } cases[] = {
        {"typed empty after a search", true, false, 1},
        {"typed empty with no search shown", false, false, 0},
        {"the button clicked", true, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Box b;
        b.box.Type(L"钢筋");
        b.box.SetSearchShown(c.searchShown);
        if (c.click) {
            // The hover is set so that the check below can show that hiding the button resets it;
            // it is hidden without a MouseLeave.
            b.box.GetClearButton().MouseEnter();
            b.box.GetClearButton().Click();
        } else {
            b.box.Type(L"钢");
            b.box.Type(L"");
        }
        EXPECT_EQ(b.Posted(), c.posted);
        EXPECT_TRUE(b.box.GetWindowText().IsEmpty());
        EXPECT_FALSE(b.box.GetClearButton().IsWindowVisible());
        EXPECT_FALSE(b.box.IsSearchShown());
        EXPECT_FALSE(b.box.GetClearButton().IsHover());
        // Typing again after the clear posts nothing more.
        b.box.Type(L"x");
        b.box.Type(L"");
        // The total is unchanged because the first clear also ended the shown search, so emptying
        // the text again counts as plain typing.
        EXPECT_EQ(b.Posted(), c.posted);
    }
    // The owner still hears every text change.
    Box b;
    b.box.Type(L"a");
    b.box.Type(L"");
    EXPECT_EQ(b.ownerTextChanges, 2);
}
