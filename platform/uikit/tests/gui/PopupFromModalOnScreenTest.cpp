#include <gtest/gtest.h>

#include <memory>

#include <wx/uiaction.h>

#include "TestKit/ScreenTestEnv.h"
#include "uikit/Application.h"
#include "uikit/Controls.h"
#include "uikit/Dialog.h"
#include "uikit/Menu.h"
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
