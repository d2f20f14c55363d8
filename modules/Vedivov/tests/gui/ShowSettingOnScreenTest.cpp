#include <gtest/gtest.h>

#include <filesystem>

#include "Vedivov/ShowSettingDlg.h"
#include "VedivovStandIns.h"
#include "ViewerGuiKit.h"
#include "os/TextCodec.h"
#include "uikit/Prompter.h"

using namespace KVX_VEDIVOV;

// The cockpit's "设置" on screen with a green automatic rule of 3 s and a red manual one: the
// green pair enabled, the red pair greyed, every label in its place.
TEST(ShowSettingOnScreen, TheSettingsDialogShowsItsRules)
{
    GetVedivovEnv().hasRight = [](const CString&) { return true; };
    CShowSettingDlg dialog;
    dialog.SetWindowFlags(1, 1);
    dialog.SetPauseRules(1, 0, 0, 3);
    uikit::ScriptedPrompter prompter;
    prompter.ExpectDialog([](uikit::Dialog& d) {
        auto& s = static_cast<CShowSettingDlg&>(d);
        s.Spin(CShowSettingDlg::IDC_GREEN_SPIN).ClickUp();
        EXPECT_TRUE(d.SaveScreenshot(os::text::FromUtf8(viewer_gui::Shot("VedivovStandInSettings.png"))));
        d.OnCommand(uikit::IDOK);
        return d.GetEndCode();
    });
    ASSERT_EQ(prompter.RunModal(dialog), uikit::IDOK);
    int redManual = 0, greenManual = 0, redSeconds = 0, greenSeconds = 0;
    dialog.GetPauseRules(redManual, greenManual, redSeconds, greenSeconds);
    EXPECT_EQ(redManual, 1);
    EXPECT_EQ(greenSeconds, 4);
    ResetVedivovEnv();
}
