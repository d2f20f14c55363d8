/*
 * The tests use the tree control through its item handles, with simulated clicks and keys in place
 * of a real window. Check boxes are kept as a state image index within each item's state bits, and
 * clicks are sorted by hit testing against the row layout, so most tests set up a small expanded
 * tree and read states and zones back. Label editing ends through a virtual method that subclasses
 * answer. The last test runs in a child process, since it is about the order of destruction at
 * exit.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "uikit/TreeCtrl.h"

using namespace uikit;

namespace {

// Builds root with children a and b, and a1 under a. Both parents are expanded, because an item
// under a collapsed parent has no rectangle to test against.
struct CheckTree : ::testing::Test {
    TreeCtrl tree{1, TVS_HASBUTTONS | TVS_LINESATROOT | TVS_CHECKBOXES};
    HTREEITEM root = nullptr, a = nullptr, b = nullptr, a1 = nullptr;
    void SetUp() override
    {
        root = tree.InsertItem(L"工程");
        a = tree.InsertItem(L"土建", root);
        b = tree.InsertItem(L"安装", root);
        a1 = tree.InsertItem(L"一层", a);
        tree.Expand(root, TVE_EXPAND);
        tree.Expand(a, TVE_EXPAND);
    }
};

}  // namespace

TEST_F(CheckTree, ItemsStartUncheckedAndTheStateIndexSitsInBits12To15)
{
    // Index 1 is the unchecked box and 2 the checked one; further indexes are free for trees with
    // more states.
    EXPECT_EQ(tree.GetStateImageIndex(a1), 1);
    tree.SetItemState(a1, IndexToStateImageMask(3), TVIS_STATEIMAGEMASK);
    // The index is shifted up by 12 bits: 3 becomes 0x3000.
    EXPECT_EQ(tree.GetItemState(a1, TVIS_STATEIMAGEMASK), 0x3000u);
    EXPECT_EQ(tree.GetStateImageIndex(a1), 3);
    tree.SetItemState(a1, TVIS_BOLD, TVIS_BOLD);
    EXPECT_EQ(tree.GetStateImageIndex(a1), 3);  // other bits leave the index alone
}

TEST_F(CheckTree, HitTestZonesFollowTheRowLayout)
{
    Rect label;
    ASSERT_TRUE(tree.GetItemRect(a1, label, true));
    unsigned flags = 0;
    EXPECT_EQ(tree.HitTest(Point{label.left + 2, label.top + 3}, &flags), a1);
    EXPECT_EQ(flags, TVHT_ONITEMLABEL);
    // The box lies directly left of the label and is 16 pixels wide, so 8 pixels to the left is
    // its middle.
    tree.HitTest(Point{label.left - 8, label.top + 3}, &flags);
    EXPECT_EQ(flags, TVHT_ONITEMSTATEICON);
    tree.HitTest(Point{label.right + 5, label.top + 3}, &flags);
    EXPECT_EQ(flags, TVHT_ONITEMRIGHT);
    Rect aLabel;
    tree.GetItemRect(a, aLabel, true);
    // Past the 16 pixels of the box comes the expand button. Item a is used because it has a
    // child; a1 has none to expand.
    tree.HitTest(Point{aLabel.left - 16 - 5, aLabel.top + 3}, &flags);
    EXPECT_EQ(flags, TVHT_ONITEMBUTTON);
    // Ten rows down is below the four rows of this tree, so no item is hit.
    EXPECT_EQ(tree.HitTest(Point{5, 10 * tree.GetItemHeight()}, &flags), nullptr);
    EXPECT_EQ(flags, TVHT_NOWHERE);
}

TEST_F(CheckTree, ClickOnTheBoxTogglesUnlessTheClickNotificationHandlesIt)
{
    tree.ClickStateIcon(a1);
    EXPECT_EQ(tree.GetStateImageIndex(a1), 2);
    EXPECT_EQ(tree.GetSelectedItem(), a1);
    tree.ClickStateIcon(a1);
    EXPECT_EQ(tree.GetStateImageIndex(a1), 1);
    tree.ClickLabel(b);  // a click on the label selects and leaves the box
    EXPECT_EQ(tree.GetStateImageIndex(b), 1);
    EXPECT_EQ(tree.GetSelectedItem(), b);
    // The space key acts on the selected item, which the click on the label has just made b.
    tree.KeyDown(VK_SPACE);
    EXPECT_EQ(tree.GetStateImageIndex(b), 2);

    // A tree that handles the click itself (three states, owned by the caller).
    struct OwnTree : TreeCtrl {
        OwnTree() : TreeCtrl(2, TVS_LINESATROOT | TVS_CHECKBOXES) {}
        unsigned lastFlags = 0;
        // A result other than zero says the click was dealt with, so the tree leaves out its own
        // toggle. Without it the base would change the box again after OnLButtonDown had set it.
        int OnClickNotify() override { return (lastFlags & TVHT_ONITEMSTATEICON) ? 1 : 0; }
        void OnLButtonDown(unsigned f, Point p) override
        {
            HTREEITEM item = HitTest(p, &lastFlags);
            if (item && (lastFlags & TVHT_ONITEMSTATEICON))
                SetStateImageIndex(item, GetStateImageIndex(item) == 3 ? 1 : 3);
            // The base comes last: it asks OnClickNotify, which depends on the flags stored by the
            // hit test above.
            TreeCtrl::OnLButtonDown(f, p);
        }
    } own;
    HTREEITEM x = own.InsertItem(L"钢筋");
    own.ClickStateIcon(x);
    EXPECT_EQ(own.GetStateImageIndex(x), 3);
    own.ClickStateIcon(x);
    EXPECT_EQ(own.GetStateImageIndex(x), 1);
}

TEST_F(CheckTree, ButtonExpandsAndCollapsedChildrenAreNotShown)
{
    Rect aLabel;
    tree.GetItemRect(a, aLabel, true);
    // Item a starts expanded, so a press on its button collapses it.
    tree.LButtonDown(Point{aLabel.left - 16 - 5, aLabel.top + 3});
    EXPECT_EQ(tree.GetItemState(a, TVIS_EXPANDED), 0u);
    Rect r;
    EXPECT_FALSE(tree.GetItemRect(a1, r, true));
    EXPECT_EQ(tree.GetNextVisibleItem(a), b);
    tree.Select(a1, TVGN_FIRSTVISIBLE);  // scrolls there, expanding its parents
    EXPECT_EQ(tree.GetFirstVisibleItem(), a1);
    EXPECT_EQ(tree.GetItemState(a, TVIS_EXPANDED), TVIS_EXPANDED);
}

TEST_F(CheckTree, DeletingForgetsHandlesAndSelection)
{
    tree.SetItemData(a1, 77);
    tree.SelectItem(a1);
    EXPECT_EQ(tree.GetItemData(a1), 77u);
    // Deleting a takes its child a1 along, and with it the selection. Of the four items root and b
    // are left.
    EXPECT_TRUE(tree.DeleteItem(a));
    EXPECT_EQ(tree.GetSelectedItem(), nullptr);
    EXPECT_EQ(tree.GetItemData(a1), 0u);  // a stale handle reads as nothing
    EXPECT_FALSE(tree.SetItemText(a1, L"x"));
    EXPECT_EQ(tree.GetCount(), 2);
    HTREEITEM first = tree.InsertItem(L"首", root, TVI_FIRST);
    EXPECT_EQ(tree.GetChildItem(root), first);
    // TVI_FIRST puts the new item before b, the only child still there.
    EXPECT_EQ(tree.GetNextSiblingItem(first), b);
}

TEST(TreeCtrlLabels, EnterEndsEscapeCancelsAndTheAnswerDecidesTheLabel)
{
    struct Case {
        unsigned key;
        bool take;
        const wchar_t* label;
        bool cancelled;
    } cases[] = {
        {VK_RETURN, true, L"新名", false},
        {VK_RETURN, false, L"旧名", false},  // the default answer keeps the label
        {VK_ESCAPE, true, L"旧名", true},    // a cancel never takes the typed text
    };
    for (const Case& c : cases) {
        // Records how each edit ended and gives the answer set by the case. It is made anew in
        // each round, so the count of ends starts at zero.
        struct Labels : TreeCtrl {
            bool take = false;
            std::vector<std::pair<CString, bool>> ends;
            bool OnEndLabelEdit(HTREEITEM item, const CString& text, bool cancelled) override
            {
                // The tree forgets the edited item only after this call returns; the check after
                // the key press finds nullptr.
                EXPECT_EQ(GetEditingItem(), item) << "the edited item is known while the end is asked";
                ends.emplace_back(text, cancelled);
                // True takes the typed text as the label, false keeps the old one. After a cancel
                // the answer has no effect, as the Escape case shows.
                return take;
            }
        } tree;
        tree.take = c.take;
        HTREEITEM item = tree.InsertItem(L"旧名");
        ASSERT_TRUE(tree.EditLabel(item));
        EXPECT_EQ(tree.GetEditText(), L"旧名");
        tree.SetEditText(L"新名");
        tree.KeyDown(c.key);
        EXPECT_EQ(tree.GetEditingItem(), nullptr);
        ASSERT_EQ(tree.ends.size(), 1u);
        EXPECT_EQ(tree.ends[0].second, c.cancelled);
        EXPECT_EQ(tree.GetItemText(item), c.label);
    }
}

// A tree owned by a static object that was made before the kit first kept a tree item goes after the
// kit's own statics at exit: its items are still forgotten and the process ends (it used to spin in the
// freed registry). The child runs this test alone, so the order is the one the test makes.
TEST(TreeCtrlAtExit, ATreeOwnedByAnEarlierStaticGoesAfterTheKitAndTheProcessEnds)
{
    // In this style the child starts the program afresh instead of continuing a copy of this
    // process, so tests that ran earlier here have not already set up the kit's statics there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // If the child hangs at exit, the alarm signal kills it after this time. It then did not exit
    // with code 0, so the test fails instead of blocking the run.
    constexpr unsigned kMostSeconds = 10;
    // Statics are destroyed in the reverse order of their construction. The empty pointer is
    // constructed before the first item is inserted, so the tree it later owns is destroyed after
    // statics made by that insertion. std::exit is what runs these destructors; leaving the child
    // with _exit would skip them and test nothing.
    EXPECT_EXIT(
        {
            alarm(kMostSeconds);
            static std::unique_ptr<TreeCtrl> owned;
            owned = std::make_unique<TreeCtrl>(1, TVS_HASBUTTONS);
            HTREEITEM top = owned->InsertItem(L"工程");
            owned->InsertItem(L"一层", top);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
