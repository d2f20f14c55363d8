#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/toplevel.h>

#include "TestKit/ScreenTestEnv.h"
#include "uikit/Application.h"
#include "uikit/Bars.h"
#include "uikit/Dialog.h"
#include "uikit/Frame.h"
#include "uikit/Prompter.h"
#include "uikit/UiThread.h"

using namespace uikit;

namespace {

// The display comes up in FrameOnScreenTest.cpp's environment, shared by this program.

constexpr int kSave = 201;
constexpr int kQuit = 202;

struct SaveFrame : Frame {
    ToolBar bar;
    bool modified = false;
    SaveFrame() : Frame(L"进度计划")
    {
        bar.AppendButton(kSave, -1, L"保存");
        bar.AppendButton(kQuit, -1, L"退出");
        AddTopBar(&bar);
        SetCommandHandler(kSave, [this](int) { modified = false; });
        SetCommandHandler(kQuit, [this](int) { EndModal(5); });
    }
    void OnUpdateCommandUI(CmdUI& cmd) override
    {
        if (cmd.id == kSave) cmd.enabled = modified;
    }
};

}  // namespace

TEST(ModalFrameOnScreen, NestedLoopUpdatesCommandsAndReenablesTheOwner)
{
    Frame owner(L"管理");
    ASSERT_TRUE(owner.CreateFrame(Size{400, 300}));
    PumpEvents();
    SaveFrame frame;
    ASSERT_TRUE(frame.CreateFrame(Size{500, 300}));
    bool ownerDisabled = false;
    bool saveEnabledAfterIdle = false;
    bool shown = false;
    // Work the frame from inside its loop: a change the idle turns must show, then the quit button.
    PostToUiThread([&] {
        ownerDisabled = !owner.IsWindowEnabled();
        shown = frame.GetPeer() && frame.IsWindowVisible();
        EXPECT_FALSE(frame.bar.GetButton(0).enabled);
        frame.modified = true;
        frame.SetTimer(1, 100, [&] {
            frame.KillTimer(1);
            saveEnabledAfterIdle = frame.bar.GetButton(0).enabled;
            frame.bar.Click(1);
        });
    });
    EXPECT_EQ(RunModalFrame(frame, &owner), 5);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(saveEnabledAfterIdle);
    EXPECT_TRUE(owner.IsWindowEnabled());
    frame.Close();
    owner.Close();
    PumpEvents();
}

// A modal dialog opened right after the window the user worked in closed: the closed window stays on
// screen until the next idle time when no other is shown, and the dialog must not be made over it
// (it went with it inside its own run, which ended at once with the toolkit complaining).
TEST(ModalFrameOnScreen, ADialogOpenedJustAfterTheActiveWindowClosedRunsItsLoop)
{
    wxTopLevelWindow* closed = nullptr;
    {
        Dialog last(0, L"已关闭");
        last.SetInitialSize(Size{240, 100});
        last.ShowModeless(nullptr);
        ASSERT_TRUE(TestKit::PumpWhile([&] {
            auto* peer = dynamic_cast<wxTopLevelWindow*>(last.GetPeer());
            return peer && peer->IsShownOnScreen() && peer->IsActive();
        }));
        closed = dynamic_cast<wxTopLevelWindow*>(last.GetPeer());
    }
    const bool stillShown = wxTheApp->IsScheduledForDestruction(closed) && closed->IsShownOnScreen();
    Dialog dialog(0, L"模态");
    dialog.SetInitialSize(Size{240, 100});
    bool ticked = false;
    dialog.SetTimer(1, 300, [&] {
        dialog.KillTimer(1);
        ticked = true;
        dialog.EndDialog(7);
    });
    EXPECT_EQ(dialog.DoModal(), 7);
    EXPECT_TRUE(ticked) << (stillShown ? "the closed window was still on screen" : "");
}
