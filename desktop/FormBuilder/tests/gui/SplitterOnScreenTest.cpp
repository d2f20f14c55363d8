// The splitter bar of a built dialog as a user sees it: a thin bar between its panes, light on its left
// edge, shadowed on its right, the look's splitter ground between.
#include <gtest/gtest.h>

#include <wx/window.h>

#include "../LayoutFixture.h"
#include "FormBuilder/Frames.h"
#include "FormBuilder/GraphDialogMgr.h"
#include "FormBuilder/SplitterBar.h"
#include "ScreenRect.h"
#include "TestKit/ScreenTestEnv.h"
#include "uikit/Application.h"
#include "uikit/ImageList.h"
#include "uikit/Look.h"

using namespace AutoUI;

TEST(SplitterOnScreen, TheBarShowsItsThreeDBorder)
{
    LayoutFolder folder;
    CGraphDialogMgr mgr;
    ASSERT_EQ(mgr.BuildDialog(
                  folder.Write("split.xml",
                               LayoutFolder::Dialog(
                                   "identity=\"s\" caption=\"分隔条\" width=\"504\" height=\"200\" "
                                   "style=\"DT_Dialog_All|DT_Modeless|DT_Horizontal|DT_Left|DT_Top\"",
                                   "<Page type=\"Dialog\" width=\"100%\" height=\"100%\" "
                                   "style=\"DT_Horizontal|DT_Left|DT_Top\">"
                                   "<Container identity=\"one\" width=\"40%\" height=\"100%\"/>"
                                   "<Container identity=\"bar\" width=\"8\" height=\"100%\"><Control "
                                   "type=\"splitterbar\" identity=\"split\" width=\"8\" height=\"100%\"/></Container>"
                                   "<Container identity=\"two\" width=\"60%\" height=\"100%\"/></Page>")),
                  nullptr, nullptr, nullptr, nullptr, nullptr),
              1);
    auto* frame = dynamic_cast<CDialogFrame*>(mgr.GetDialog());
    auto* bar = dynamic_cast<GUI::CNotifySplitterBar*>(mgr.GetControl(L"split"));
    ASSERT_TRUE(frame && bar);
    EXPECT_EQ(mgr.ShowWindow(true), 1);
    ASSERT_TRUE(TestKit::PumpWhile([&] { return frame->GetPeer() && frame->GetPeer()->IsShownOnScreen(); }));
    EXPECT_TRUE(TestKit::PumpUntilPainted(*bar));
    EXPECT_TRUE(frame->SaveScreenshot(TestKit::ShotPath(L"FormBuilderSplitter.png")));
    const CString path = TestKit::ShotPath(L"FormBuilderSplitterBar.png");
    ASSERT_TRUE(uikit::SaveScreenArea(ScreenRectOf(*bar), path));
    const uikit::Picture shot = uikit::Picture::Load(path);
    ASSERT_EQ(shot.width, 8);
    const auto colourAt = [&](int x, int y) {
        const std::uint8_t* p = &shot.rgba[static_cast<size_t>(4 * (y * shot.width + x))];
        return uikit::Rgb(p[0], p[1], p[2]);
    };
    const int middle = shot.height / 2;
    EXPECT_EQ(colourAt(0, middle), uikit::Rgb(255, 255, 255));
    EXPECT_EQ(colourAt(7, middle), uikit::Rgb(160, 160, 160));
    EXPECT_EQ(colourAt(4, middle), uikit::GetLook().SplitterBack());
    mgr.ShowWindow(false);
}
