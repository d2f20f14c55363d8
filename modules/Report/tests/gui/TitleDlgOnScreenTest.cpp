#include <gtest/gtest.h>

#include "Report/TitleSetDlg.h"
#include "ReportTestKit.h"
#include "TestKit/ScreenTestEnv.h"

// "表头" on screen: its boxes and buttons at the template's places, the description box as tall as the
// template makes it, the buttons under it.
TEST(TitleDlgOnScreen, TheBoxesAndButtonsStandAtTheTemplatesPlaces)
{
    ReportTestKit::OwnUserData user("report-gui-title");
    CTitleSetDlg dlg;
    dlg.SetTitle(L"演示分析");
    dlg.SetDescription(L"两个项目的清单对比");
    dlg.ShowModeless(nullptr);
    ASSERT_TRUE(TestKit::PumpWhile(
        [&] { return dlg.CancelButton()->GetPeer() && dlg.CancelButton()->GetWindowRect().Width() > 0; }));
    TestKit::Settle();

    const uikit::Rect title = dlg.TitleBox()->GetWindowRect();
    const uikit::Rect desc = dlg.DescBox()->GetWindowRect();
    const uikit::Rect confirm = dlg.ConfirmButton()->GetWindowRect();
    const uikit::Rect cancel = dlg.CancelButton()->GetWindowRect();
    // Offsets between the controls as the template has them (dialog units to pixels).
    const auto at = [](int x, int y) { return uikit::DialogUnitsToPixels(x, y, 0, 0); };
    EXPECT_EQ(desc.left, title.left);
    EXPECT_EQ(desc.top - title.top, at(43, 34).top - at(43, 8).top);
    EXPECT_EQ(desc.Width(), uikit::DialogUnitsToPixels(43, 34, 143, 94).Width());
    EXPECT_EQ(desc.Height(), uikit::DialogUnitsToPixels(43, 34, 143, 94).Height());
    EXPECT_EQ(confirm.top - desc.top, at(33, 138).top - at(43, 34).top);
    EXPECT_EQ(cancel.top, confirm.top);
    EXPECT_EQ(cancel.left - confirm.left, at(118, 138).left - at(33, 138).left);
    EXPECT_EQ(confirm.left - title.left, at(33, 138).left - at(43, 8).left);

    EXPECT_TRUE(dlg.SaveScreenshot(TestKit::ShotPath(L"ReportTitleSet.png")));
    dlg.ConfirmButton()->Click();
    EXPECT_TRUE(dlg.IsEnded());
    EXPECT_EQ(dlg.GetDescription(), L"两个项目的清单对比");
    uikit::PumpEvents();
}
