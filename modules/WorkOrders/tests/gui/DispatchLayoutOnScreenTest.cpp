// The adjustment's layout as the user meets it on screen: however large the window is made (maximised
// too), its grid fills it above its buttons, which keep to its lower right corner.
#include <gtest/gtest.h>

#include <wx/toplevel.h>

#include "AdjustQuantityDlg.h"
#include "TestKit/ScreenTestEnv.h"
#include "uikit/Application.h"

using namespace WorkOrders;

namespace {

// Pixels between a control that fills the window and the window's edge: the line's edge and the
// control's border.
constexpr int kAtTheEdge = uikit::Dialog::kLineEdge + 2;

// A child's place in the dialog's client coordinates, as it stands on screen.
uikit::Rect InClient(const uikit::Dialog& dialog, const uikit::Window& child)
{
    const uikit::Rect r = child.GetWindowRect();
    const uikit::Point topLeft = dialog.ScreenToClient(uikit::Point{r.left, r.top});
    return uikit::Rect{topLeft.x, topLeft.y, topLeft.x + r.Width(), topLeft.y + r.Height()};
}

uikit::Size ClientSize(const uikit::Dialog& dialog)
{
    const wxSize s = dialog.GetPeer()->GetClientSize();
    return uikit::Size{s.x, s.y};
}

// The dialog at its first size, then at a size the user drags it to, then maximised; `check` at each.
template <typename Check>
void AtEverySize(uikit::Dialog& dialog, Check check)
{
    ASSERT_TRUE(dialog.PutOnScreen());
    {
        SCOPED_TRACE("its first size");
        check(ClientSize(dialog));
    }
    auto* top = dynamic_cast<wxTopLevelWindow*>(dialog.GetPeer());
    ASSERT_NE(top, nullptr);
    top->SetSize(wxSize(1100, 820));
    EXPECT_TRUE(TestKit::PumpWhile([&] { return top->GetSize() == wxSize(1100, 820); }));
    TestKit::Settle();
    {
        SCOPED_TRACE("dragged larger");
        check(ClientSize(dialog));
    }
    top->Maximize(true);
    EXPECT_TRUE(TestKit::PumpWhile([&] { return top->IsMaximized() && top->GetSize().x > 1100; }));
    TestKit::Settle();
    {
        SCOPED_TRACE("maximised");
        check(ClientSize(dialog));
    }
}

}  // namespace

TEST(DispatchLayoutOnScreen, TheAdjustmentsGridFillsTheWindowAboveItsButtonsAtEverySize)
{
    CAdjustQuantityDlg dialog(nullptr);
    dialog.ShowModeless(nullptr);
    AtEverySize(dialog, [&](uikit::Size client) {
        const uikit::Rect grid = InClient(dialog, dialog.Grid());
        EXPECT_LE(grid.left, kAtTheEdge);
        EXPECT_LE(grid.top, kAtTheEdge);
        EXPECT_GE(grid.right, client.cx - kAtTheEdge);
        for (const int id : {int(CAdjustQuantityDlg::IDC_OK), int(uikit::IDCANCEL)}) {
            const uikit::Window* button = dialog.GetDlgItem(id);
            ASSERT_NE(button, nullptr) << id;
            const uikit::Rect at = InClient(dialog, *button);
            // Below the grid, within the last 210 pixels of the width and 30 of the height.
            EXPECT_GT(at.top, grid.bottom) << id;
            EXPECT_GT(at.left, client.cx - 210) << id;
            EXPECT_LE(at.right, client.cx) << id;
            EXPECT_GE(at.bottom, client.cy - 30) << id;
            EXPECT_LE(at.bottom, client.cy) << id;
        }
    });
    dialog.ShowWindow(false);
}
