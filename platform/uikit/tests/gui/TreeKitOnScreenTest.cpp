#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/Bitmaps.h"
#include "uikit/Frame.h"
#include "uikit/ListCtrl.h"
#include "uikit/Popup.h"
#include "uikit/TabButton.h"
#include "uikit/TreeCtrl.h"

using namespace uikit;

namespace {

// The display comes up in FrameOnScreenTest.cpp's environment, shared by this program.

// Labels drawn again as a head and a grey tail, with a link icon after them.
class TwoColourTree : public TreeCtrl {
public:
    TwoColourTree() : TreeCtrl(1, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_CHECKBOXES) {}
    Picture link = LoadBitmapPicture(9030, 0xFFFFFF);
    int painted = 0;

protected:
    void OnItemPostPaint(HTREEITEM item, ItemPainter& painter) override
    {
        ++painted;
        Rect text = painter.GetTextRect();
        CString label = GetItemText(item);
        size_t cut = label.rfind(L'(');
        if (cut == CString::npos) return;
        CString head = label.substr(0, cut), tail = label.substr(cut);
        painter.FillRect(text, painter.GetBackground());
        painter.DrawText(text, head, painter.GetTextColour(), false);
        Rect rest = text;
        rest.left += painter.GetTextWidth(head) + 1;
        painter.DrawText(rest, tail, Rgb(128, 128, 128), true);
        painter.DrawPicture(link, Point{text.right, text.top + 4});
    }
};

class ToolTabs : public TabWindow {
public:
    std::unique_ptr<TabButton> refresh;

protected:
    void AdjustTabs() override
    {
        if (!refresh) {
            refresh = std::make_unique<TabButton>(9101);
            refresh->MoveWindow(Rect{0, 0, 20, 20});
            refresh->SetPicture(LoadBitmapPicture(40063, 0xFFFFFF));
            refresh->SetTooltip(L"刷新");
            refresh->SetHandCursor(true);
            refresh->Create(this);
        }
        Rect client = GetClientRect();
        refresh->MoveWindow(Rect{client.right - 20, client.top, client.right, client.top + 20});
    }
};

}  // namespace

TEST(TreeKitOnScreen, ToolButtonLabelsInTwoColoursAndAPopup)
{
    Frame frame(L"项目树界面");
    ToolTabs tabs;
    TwoColourTree tree;
    View cost;
    frame.SetView(&tabs);
    tabs.AddTab(&tree, L"工程量");
    tabs.AddTab(&cost, L"造价");
    ImageList boxes(Size{14, 16});
    ASSERT_TRUE(LoadBitmap(boxes, 40070, 0xFFFFFF));
    ASSERT_TRUE(frame.CreateFrame(Size{500, 400}));
    tree.SetImageList(&boxes, TVSIL_STATE);
    int natural = tree.GetItemHeight();
    EXPECT_GT(natural, 0);
    tree.SetItemHeight(natural + 4);
    EXPECT_EQ(tree.GetItemHeight(), natural + 4);
    HTREEITEM root = tree.InsertItem(L"示例项目");
    HTREEITEM unit = tree.InsertItem(L"一号楼(12)", root);
    tree.InsertItem(L"二号楼(&3)", root);
    tree.Expand(root, TVE_EXPAND);
    tree.SetStateImageIndex(root, 2);
    tree.SetStateImageIndex(unit, 3);
    tabs.RecalcLayout();
    PumpEvents();

    ASSERT_TRUE(tabs.refresh && tabs.refresh->GetPeer());
    EXPECT_TRUE(tabs.refresh->IsWindowVisible());
    // A loaded display gives the strip its size a little later, and the button follows it: boundedly.
    Rect strip = tabs.GetWindowRect();
    Rect button = tabs.refresh->GetWindowRect();
    for (int i = 0; i < 100 && (strip.Width() <= 1 || button.right != strip.right); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        PumpEvents();
        strip = tabs.GetWindowRect();
        button = tabs.refresh->GetWindowRect();
    }
    EXPECT_EQ(button.right, strip.right);
    EXPECT_EQ(button.top, strip.top);
    // A loaded display may expose the tree a little later: wait for its first paint, boundedly. Pumped, not
    // painted at once: the toolkit lays the window out before its next paint, and one forced before that
    // draws the tab strip at a size it has not been given yet (a Gtk warning).
    for (int i = 0; i < 100 && tree.painted == 0; ++i) {
        PumpEvents();
        if (tree.painted == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_GT(tree.painted, 0);

    Popup popup(0);
    popup.SetInitialSize(Size{160, 80});
    Rect frameRect = frame.GetWindowRect();
    popup.OpenAt(&frame, Point{frameRect.left + 200, frameRect.top + 120});
    PumpEvents();
    EXPECT_GT(GetScreenMetrics().width, 0);

    CString shot = CString(os::text::FromUtf8(KVX_BIN_DIR)) + L"/../UiKitTreeKit.png";
    Rect area = frameRect;
    EXPECT_TRUE(SaveScreenArea(area, shot));
    popup.SetAutoClose(false);
    popup.ShowWindow(false);
    frame.Close();
    PumpEvents();
}
