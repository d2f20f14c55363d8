#include <gtest/gtest.h>

#include "os/TextCodec.h"
#include "uikit/Controls.h"
#include "uikit/Dialog.h"

using namespace uikit;

// The user's minimise: a hook that puts the window into the tray answers true and the window is
// hidden, not iconified; without a hook, or one that answers false (no tray), it iconifies. Show
// and activate brings it back either way.
TEST(WindowMinimize, TheHookHidesOrTheWindowIconifiesAndShowAndActivateRestores)
{
    struct Case {
        const char* name;
        int hook;  // 0 none, 1 answers false, 2 hides and answers true
        bool iconic;
        bool visible;
    } cases[] = {
        {"no hook", 0, true, true},
        {"no tray", 1, true, true},
        {"to the tray", 2, false, false},
    };
    for (const Case& c : cases) {
        Dialog window(102, L"上传下载管理器");
        int hooked = 0;
        if (c.hook)
            window.SetMinimizeHook([&] {
                ++hooked;
                if (c.hook == 1) return false;
                window.ShowWindow(false);
                return true;
            });
        window.Minimize();
        EXPECT_EQ(hooked, c.hook ? 1 : 0) << c.name;
        EXPECT_EQ(window.IsIconic(), c.iconic) << c.name;
        EXPECT_EQ(window.IsWindowVisible(), c.visible) << c.name;
        window.ShowAndActivate();
        EXPECT_FALSE(window.IsIconic()) << c.name;
        EXPECT_TRUE(window.IsWindowVisible()) << c.name;
    }
}

namespace {

// A dialog with an edit, counting its OK and Cancel.
struct KeyDialog : Dialog {
    KeyDialog() : Dialog(102, L"键") { edit = AddControl(std::make_unique<Edit>(1001), 0); }
    void OnOK() override
    {
        ++oks;
        Dialog::OnOK();
    }
    void OnCancel() override
    {
        ++cancels;
        Dialog::OnCancel();
    }
    Edit* edit;
    int oks = 0;
    int cancels = 0;
};

}  // namespace

// Enter and Esc meet the key filter first; what it lets through is the dialog manager's OK and
// Cancel. Enter in an edit goes the same way.
TEST(DialogKeyFilter, EnterAndEscapeGoThroughTheFilter)
{
    struct Case {
        const char* name;
        Dialog::KeyFilter filter;
        unsigned vk;
        bool swallowed;
        int oks;
        int cancels;
    } cases[] = {
        {"no filter, Enter", {}, VK_RETURN, false, 1, 0},
        {"no filter, Esc", {}, VK_ESCAPE, false, 0, 1},
        {"both swallowed, Enter", SwallowEnterAndEscape, VK_RETURN, true, 0, 0},
        {"both swallowed, Esc", SwallowEnterAndEscape, VK_ESCAPE, true, 0, 0},
        {"Esc only, Enter", [](unsigned vk) { return vk == VK_ESCAPE; }, VK_RETURN, false, 1, 0},
        {"another key", SwallowEnterAndEscape, VK_HOME, false, 0, 0},
    };
    for (const Case& c : cases) {
        KeyDialog dialog;
        dialog.SetKeyFilter(c.filter);
        EXPECT_EQ(dialog.PressKey(c.vk), c.swallowed) << c.name;
        EXPECT_EQ(dialog.oks, c.oks) << c.name;
        EXPECT_EQ(dialog.cancels, c.cancels) << c.name;
        EXPECT_EQ(dialog.IsEnded(), c.oks + c.cancels > 0) << c.name;
    }
    KeyDialog dialog;
    dialog.SetKeyFilter(SwallowEnterAndEscape);
    dialog.edit->PressReturn();
    EXPECT_EQ(dialog.oks, 0);
    EXPECT_FALSE(dialog.IsEnded());
}

// The title bar's boxes are plain settings until the dialog goes on screen.
TEST(DialogKeyFilter, MinimizeBoxAndFixedSize)
{
    Dialog dialog(102, L"上传下载管理器");
    EXPECT_FALSE(dialog.HasMinimizeBox());
    EXPECT_TRUE(dialog.IsResizable());
    dialog.SetMinimizeBox(true);
    dialog.SetResizable(false);
    EXPECT_TRUE(dialog.HasMinimizeBox());
    EXPECT_FALSE(dialog.IsResizable());
}

// A notice shown without the activation: visible (also to the bus), and told apart from a window
// shown the usual way until it is shown again.
TEST(WindowShowWithoutActivating, ShowsTheWindowAndKeepsHowItWasShown)
{
    uikit::Window window;
    window.ShowWindow(false);
    EXPECT_FALSE(window.IsShownWithoutActivating());
    window.ShowWithoutActivating();
    EXPECT_TRUE(window.IsWindowVisible());
    EXPECT_TRUE(window.IsShownWithoutActivating());
    window.ShowWindow(false);
    EXPECT_FALSE(window.IsShownWithoutActivating());
    window.ShowWithoutActivating();
    window.ShowAndActivate();
    EXPECT_TRUE(window.IsWindowVisible());
    EXPECT_FALSE(window.IsShownWithoutActivating());
}
