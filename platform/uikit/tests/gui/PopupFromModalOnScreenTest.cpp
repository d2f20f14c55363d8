#include <gtest/gtest.h>

#include <memory>

#include <wx/uiaction.h>

#include "TestKit/ScreenTestEnv.h"
#include "uikit/Application.h"
#include "uikit/Controls.h"
#include "uikit/Dialog.h"
#include "uikit/Frame.h"
#include "uikit/MainWindow.h"
#include "uikit/Menu.h"
#include "uikit/MenuButton.h"
#include "uikit/Popup.h"
#include "uikit/UiThread.h"

using namespace uikit;

// The display comes up in FrameOnScreenTest.cpp's environment, shared by this program.

namespace popup_from_modal {

constexpr int kOpen = 1001;
constexpr int kChoose = 1002;
constexpr int kField = 1003;
constexpr int kMenuItem = 40010;

// A range popup of the kind the import dialogs open: a field and a button.
class ChoicePopup : public Popup {
public:
    ChoicePopup()
    {
        SetInitialSize(Size{220, 90});
        field = AddControl(std::make_unique<Edit>(kField), 0, 1);
        choose = AddControl(std::make_unique<Button>(kChoose, L"选定"), 1);
    }
    bool OnCommand(int id) override
    {
        if (id != kChoose) return Popup::OnCommand(id);
        ++chosen;
        return true;
    }
    Edit* field = nullptr;
    Button* choose = nullptr;
    int chosen = 0;
};

class OpeningDialog : public Dialog {
public:
    OpeningDialog() : Dialog(0, L"选择导入对象")
    {
        SetInitialSize(Size{360, 160});
        open = AddControl(std::make_unique<Button>(kOpen, L">>"), 0);
    }
    bool OnCommand(int id) override
    {
        if (id != kOpen) return Dialog::OnCommand(id);
        const Rect r = open->GetWindowRect();
        popup.OpenAt(this, Point{r.left, r.bottom});
        return true;
    }
    Button* open = nullptr;
    ChoicePopup popup;
};

bool OnScreen(Window& w)
{
    return TestKit::PumpWhile([&] { return w.GetPeer() && w.GetPeer()->IsShownOnScreen() && w.GetWindowRect().Width() > 1; });
}

}  // namespace popup_from_modal

using namespace popup_from_modal;

// A popup opened from a modal dialog takes the user's clicks and keys while the dialog runs, as a
// popup menu does.
TEST(PopupFromModalOnScreen, APopupAndAMenuOpenedFromAModalDialogTakeClicksAndKeys)
{
    OpeningDialog dialog;
    int picked = -1;
    PostToUiThread([&] {
        ASSERT_TRUE(OnScreen(dialog));
        TestKit::Settle();
        ASSERT_TRUE(SimulateMouseClick(TestKit::Centre(dialog.open->GetWindowRect())));
        ASSERT_TRUE(OnScreen(*dialog.popup.choose));
        TestKit::Settle();
        ASSERT_TRUE(SimulateMouseClick(TestKit::Centre(dialog.popup.field->GetWindowRect())));
        TestKit::Settle();
        wxUIActionSimulator keys;
        keys.Text("b3");
        EXPECT_TRUE(TestKit::PumpWhile([&] { return dialog.popup.field->GetWindowText() == L"b3"; }))
            << os::text::ToUtf8(dialog.popup.field->GetWindowText());
        ASSERT_TRUE(SimulateMouseClick(TestKit::Centre(dialog.popup.choose->GetWindowRect())));
        EXPECT_TRUE(TestKit::PumpWhile([&] { return dialog.popup.chosen == 1; }));
        dialog.popup.DestroyWindow();

        // A popup menu of the dialog, picked by a click on its first item.
        Menu menu;
        menu.AppendMenu(MF_STRING, kMenuItem, L"楼层构件");
        const Rect r = dialog.open->GetWindowRect();
        PostToUiThread([&] {
            TestKit::Settle();
            SimulateMouseClick(Point{r.left + 30, r.bottom + 12});
        });
        picked = menu.Track(Point{r.left, r.bottom});
        dialog.EndDialog(IDOK);
    });
    dialog.DoModal();
    EXPECT_EQ(picked, kMenuItem);
}

// A menu button of a modal dialog over the program's main window (an export menu of a report window):
// the item the user clicks is the result, not "nothing chosen".
TEST(PopupFromModalOnScreen, AMenuButtonOfAModalDialogOverTheMainWindowGivesTheClickedItem)
{
    constexpr int kExcel = 32783;
    constexpr int kPdf = 32784;
    constexpr int kWord = 32782;
    Frame frame(L"主窗口");
    View view;
    frame.SetView(&view);
    ASSERT_TRUE(frame.CreateFrame(Size{600, 400}));
    SetMainWindow(&frame);
    TestKit::Settle();
    for (const int wanted : {kWord, kExcel}) {
        SCOPED_TRACE(wanted);
        Dialog dialog(0, L"报表");
        dialog.SetInitialSize(Size{300, 120});
        auto* button = dialog.AddControl(std::make_unique<MenuButton>(kOpen, L"输出"), 0);
        button->GetMenu().AppendMenu(MF_STRING, kExcel, L"EXCEL文件");
        button->GetMenu().AppendMenu(MF_STRING, kPdf, L"PDF文件");
        button->GetMenu().AppendMenu(MF_STRING, kWord, L"WORD文件");
        int result = -1;
        dialog.SetCommandHandler(kOpen, [&](int) {
            result = button->GetMenuResult();
            dialog.EndDialog(IDOK);
        });
        // The user's steps, a tick apart, so they also run while the menu's own loop holds the thread:
        // the button pressed once it is on screen, the item clicked, and Esc for a menu that took no click.
        constexpr unsigned kTickMs = 300;
        int tick = 0;
        Rect r;
        const unsigned timer = StartUiTimer(kTickMs, [&](unsigned) {
            ++tick;
            if (tick == 3) {
                r = button->GetWindowRect();
                TestKit::ClickWithoutPumping(TestKit::Centre(r));
            } else if (tick == 6) {
                const int row = wanted == kWord ? 2 : 0;
                TestKit::ClickWithoutPumping(Point{r.left + 30, r.bottom + 14 + row * 30});
            } else if (tick == 9 && result < 0) {
                wxUIActionSimulator().Char(WXK_ESCAPE);
            } else if (tick == 12 && !dialog.IsEnded()) {
                dialog.EndDialog(IDCANCEL);
            }
        });
        dialog.DoModal();
        StopUiTimer(timer);
        EXPECT_EQ(result, wanted);
    }
    SetMainWindow(nullptr);
    frame.Close();
    PumpEvents();
}
