/*
 * Checks three input rules: closing a dialog and cancelling it are separate events, a disabled
 * combo box does not drop down, and a grid scrolled to the bottom shows its last row.
 */
#include <gtest/gtest.h>

#include "uikit/Controls.h"
#include "uikit/Dialog.h"
#include "uikit/Grid.h"

using namespace uikit;

namespace {

// A dialog that tells the close box from Esc.
class CloseAware : public Dialog {
public:
    int closes = 0, cancels = 0;

protected:
    void OnCancel() override
    {
        ++cancels;
        Dialog::OnCancel();
    }
    // Does not call the base, so the dialog stays open after Close; that is what IsEnded checks
    // below.
    void OnClose() override { ++closes; }
};

}  // namespace

TEST(KitInput, TheCloseBoxIsNotEscAndAListDropsDownOnlyWhenEnabled)
{
    CloseAware dialog;
    dialog.Close();
    EXPECT_EQ(dialog.closes, 1);
    EXPECT_EQ(dialog.cancels, 0);
    EXPECT_FALSE(dialog.IsEnded());
    dialog.PressKey(VK_ESCAPE);
    EXPECT_EQ(dialog.cancels, 1);
    // Without an override the close box is what IDCANCEL does.
    Dialog plain;
    plain.Close();
    EXPECT_TRUE(plain.IsEnded());
    EXPECT_EQ(plain.GetEndCode(), IDCANCEL);

    ComboBox list;
    int drops = 0;
    list.SetDropDownHandler([&] { ++drops; });
    list.DropDown();
    list.EnableWindow(false);
    list.DropDown();
    EXPECT_EQ(drops, 1);

    GridCtrl grid;
    grid.InsertColumn(0, L"a", 50);
    grid.SetClientSize(Size{100, 100});
    // Thirty rows overflow the 100-pixel client height; the layout is adjusted once, after the
    // last row and before scrolling.
    for (int i = 0; i < 30; ++i) grid.AddRow(false);
    grid.AdjustLayout();
    grid.ScrollToBottom();
    EXPECT_GT(grid.GetScrollRow(), 0);
    // First shown row plus visible rows must reach 30, which puts the last row, index 29, in view.
    EXPECT_GE(grid.GetScrollRow() + grid.GetVisibleRowCount(), 30);
}
