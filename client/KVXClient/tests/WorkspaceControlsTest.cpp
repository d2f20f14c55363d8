#include <gtest/gtest.h>

#include "AddinHost/KVXModule.h"
#include "KVXClient/KVXClientView.h"
#include "KVXClient/MyPlane.h"
#include "KVXClient/SliderButton.h"
#include "TestKit/OwnProgramFolder.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/TextCodec.h"
#include "uikit/Frame.h"

// A frame with a workspace pane 310 wide on its left, the slider button on the pane's slider.
class SliderButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame.SetSliderWidth(6);
        ASSERT_TRUE(frame.CreateFrame(uikit::Size{1024, 768}));
        frame.AddPane(&pane, L"workspace", L"", uikit::DockSide::Left, uikit::Size{310, 310});
        CMyBCGPSlider::Attach(frame, &pane);
        button.SetTarget(&frame, &pane);
        ASSERT_FALSE(CSliderButton::IsCollapsed());
    }
    void TearDown() override { EXPECT_FALSE(CSliderButton::IsCollapsed()) << "every test clicks twice"; }
    uikit::Frame frame;
    uikit::View pane;
    CSliderButton button;
};

TEST_F(SliderButtonTest, TwoClicksGiveThePaneBackItsWidth)
{
    EXPECT_EQ(button.GetBitmapId(), CSliderButton::IDB_OPEN);
    EXPECT_TRUE(button.HasHandCursor());
    ASSERT_TRUE(frame.DragPaneSlider(&pane, 200));
    button.Click();
    EXPECT_EQ(frame.GetPaneWidth(&pane), 1);
    EXPECT_TRUE(CSliderButton::IsCollapsed());
    EXPECT_EQ(button.GetBitmapId(), CSliderButton::IDB_COLLAPSED);
    EXPECT_FALSE(button.GetPicture().IsEmpty());
    button.Click();
    EXPECT_EQ(frame.GetPaneWidth(&pane), 200);
    EXPECT_EQ(button.GetBitmapId(), CSliderButton::IDB_OPEN);
}

TEST_F(SliderButtonTest, RestoringIntoANarrowerFrameLeavesRoomForTheSlider)
{
    button.Click();
    frame.SetFrameSize(uikit::Size{250, 768});
    button.Click();
    EXPECT_EQ(frame.GetPaneWidth(&pane), 250 - 6 - 1);
}

TEST_F(SliderButtonTest, APaneWidenedWhileCollapsedGetsTheRememberedWidth)
{
    button.Click();
    frame.SetPaneWidth(&pane, 50);
    button.Click();
    EXPECT_EQ(frame.GetPaneWidth(&pane), 310);
}

TEST_F(SliderButtonTest, TheSliderStopsAtEightyPixelsAndCarriesTheButton)
{
    EXPECT_FALSE(frame.DragPaneSlider(&pane, 79));
    EXPECT_EQ(frame.GetPaneWidth(&pane), 310);
    EXPECT_TRUE(frame.DragPaneSlider(&pane, 80));
    EXPECT_EQ(frame.GetPaneWidth(&pane), 80);
    const uikit::Rect place = CSliderButton::PlaceOnSlider(frame.GetSliderRect(&pane));
    EXPECT_EQ(place.left, 80);
    EXPECT_EQ(place.top, 768 / 2);
    EXPECT_EQ(place.Width(), 7);
    EXPECT_EQ(place.Height(), 43);
}

namespace {

// An add-in host with a list of panel entries; it records the commands it is asked to run.
class PanelHost : public KVX_AUTHMNG::IUIAddinMng {
public:
    std::vector<KVX_AUTHMNG::StCmdInfo> entries;
    std::vector<int> executed;
    void SetHost(KVX_AUTHMNG::IKVXModule*) override {}
    int LoadAddins() override { return 1; }
    int ExecuteCommand(int id) override
    {
        executed.push_back(id);
        return 1;
    }
    int GetNavEntryCount() override { return 0; }
    KVX_AUTHMNG::StCmdNavInfo* GetNavEntry(int) override { return nullptr; }
    int GetMenuEntryCount() override { return 0; }
    KVX_AUTHMNG::StCmdMenuInfo* GetMenuEntry(int) override { return nullptr; }
    int GetPanelEntryCount() override { return static_cast<int>(entries.size()); }
    KVX_AUTHMNG::StCmdInfo* GetPanelEntry(int i) override { return &entries[static_cast<size_t>(i)]; }
    int GetFunctionType(const KVX_AUTHMNG::StCmdInfo*) override { return 0; }
    KVX_AUTHMNG::ICmdAssist* FindCmdAssist(const CString&) override { return nullptr; }
    KVX_AUTHMNG::IKVXModule* FindModuleByCommand(const CString&) override { return nullptr; }
};

}  // namespace

TEST(CommandPanel, OneButtonPerPanelEntryRunsItsCommandThroughTheHost)
{
    PanelHost host;
    CMyPlane empty(&host);
    ASSERT_TRUE(empty.Build());
    EXPECT_TRUE(empty.GetButtons().empty());

    host.entries = {{40003, L"资源分析", L"02000001", true}, {40007, L"数据导入", L"03000001", true}};
    CMyPlane plane(&host);
    ASSERT_TRUE(plane.Build());
    ASSERT_EQ(plane.GetButtons().size(), 2u);
    EXPECT_EQ(plane.GetButtons()[1]->GetDlgCtrlID(), 40007);
    EXPECT_EQ(plane.GetButtons()[1]->GetWindowText(), L"数据导入");
    // The buttons keep the empty rectangle: shown, each would be laid out at one pixel, which the
    // toolkit complains of on the terminal.
    for (uikit::Button* button : plane.GetButtons()) EXPECT_FALSE(button->IsWindowVisible());
    plane.GetButtons()[1]->Click();
    EXPECT_EQ(host.executed, std::vector<int>{40007});
}

TEST(ClientView, WelcomePicturePlacement)
{
    struct Case {
        const char* what;
        uikit::Size area;
        uikit::Size picture;
        uikit::Rect placed;
    };
    const Case cases[] = {
        {"narrower: natural size, centred, 35 from the top", {800, 600}, {360, 240}, {220, 35, 580, 275}},
        {"as wide as the view: fitted", {360, 600}, {360, 240}, {10, 187, 350, 413}},
        {"wide picture, tall view: view width - 20, centred vertically", {300, 600}, {400, 200}, {10, 230, 290, 370}},
        {"tall picture, wide view: view height - 20, centred horizontally",
         {500, 300},
         {600, 600},
         {110, 10, 390, 290}},
        {"truncated to whole pixels", {300, 500}, {600, 250}, {10, 192, 290, 308}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uikit::Rect r = CKVXClientView::PlacePicture(c.area, c.picture);
        EXPECT_EQ(r.left, c.placed.left);
        EXPECT_EQ(r.top, c.placed.top);
        EXPECT_EQ(r.right, c.placed.right);
        EXPECT_EQ(r.bottom, c.placed.bottom);
    }
}

TEST(ClientView, ShowsTheWelcomePictureOnWhiteWithoutAReport)
{
    CKVXClientView view;
    ASSERT_FALSE(view.HasReport());
    EXPECT_EQ(view.GetBackground(), uikit::Rgb(255, 255, 255));
    EXPECT_FALSE(view.GetPicture().IsEmpty());
    EXPECT_EQ(view.GetPictureRect(uikit::Size{1000, 700}).top, 35);
}

// Without the welcome picture (and without a report) the view draws nothing of its own: no picture
// and not the white it puts behind one.
TEST(ClientView, WithoutTheWelcomePictureTheViewStaysEmpty)
{
    const CString picture = GetWaypoints()->GetCommonDir() + L"xuexi.bmp";
    ASSERT_TRUE(os::PathExists(picture));
    uikit::Colour background = 0;
    {
        uikit::PictureView plain;
        background = plain.GetBackground();
    }
    // The test program runs in a program folder of its own: its copy of the picture goes.
    ASSERT_NE(GetWaypoints()->GetExeDir(), CString(os::text::FromUtf8(KVX_BIN_DIR)) + L"/");
    const TestKit::AsBuiltAfter back(os::text::ToUtf8(picture));
    ASSERT_TRUE(os::DeleteFile(picture));
    CKVXClientView view;
    EXPECT_TRUE(view.HasReport());
    EXPECT_TRUE(view.GetPicture().IsEmpty());
    EXPECT_EQ(view.GetBackground(), background);
    EXPECT_NE(view.GetBackground(), uikit::Rgb(255, 255, 255));
}
