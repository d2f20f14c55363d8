// The panel in a frame on screen, over the stand-in data layer: the quantity tab (two-colour labels,
// link icons, partial checks, the four tool buttons) and the cost tab (the 3-D picture button beside
// a cost unit project) are left as pictures in the build folder.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "../PanelFixture.h"
#include "DisplayBridge/DisplayBridge.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/Frame.h"

using namespace uikit;

namespace {

struct ModelDisplay : displaybridge::IDisplayBridge {
    bool HasModel(const CString& key) override { return key == L"90"; }
    bool IsFilePresent(const CString&) override { return true; }
    void Download(const CString&, const CString&) override {}
    void Show() override {}
};

CString Shot(const wchar_t* name) { return CString(os::text::FromUtf8(KVX_BIN_DIR)) + L"/../" + name; }

// The toolkit repaints a changed window on its frame clock, not when the change is handled: the picture
// is taken after some ticks of it. Nothing is asserted on timing. (One picture per process: ctest runs
// each test on its own, and a second screen grab in one process shows the first one's pixels.)
void LetThePaintHappen()
{
    for (int i = 0; i < 25; ++i) {
        PumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace

// The panel built in a pane before the frame goes on screen, as the client builds its workspace pane
// (the pane then lays the tab window out), with both trees opened up and some checks.
class PanelOnScreen : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        displaybridge::SetDisplayBridge(&display);
        frame.SetView(&pane);
        panel->Create(&pane);
        ASSERT_TRUE(frame.CreateFrame(Size{420, 520}));
        PumpEvents();
        panel->Resize();
        for (int i = 0; i < 6; ++i) panel->QuantityTree().ExpandOneLevel(true);
        for (int i = 0; i < 6; ++i) panel->CostTree().ExpandOneLevel(true);
        SetCheck(panel->QuantityTree(), L"模型一", 3);  // 土建, 主楼, 一标段 and 一号项目 partly checked
        SetCheck(panel->QuantityTree(), L"模型四", 3);
        SetCheck(panel->CostTree(), L"钢筋", 3);
        PumpEvents();
    }
    void TearDown() override
    {
        panel.reset();
        frame.Close();
        PumpEvents();
        displaybridge::SetDisplayBridge(nullptr);
        PanelTest::TearDown();
    }
    ModelDisplay display;
    Frame frame{L"工程树"};
    View pane;
};

TEST_F(PanelOnScreen, QuantityTabWithLabelsIconsChecksAndToolButtons)
{
    CTreeTab& tab = *panel->GetTab();
    for (int command : {9101, 9102, 9103, 9104}) {
        ASSERT_NE(tab.GetButton(command), nullptr) << command;
        EXPECT_NE(tab.GetButton(command)->GetPeer(), nullptr) << command;
        EXPECT_TRUE(tab.GetButton(command)->IsWindowVisible()) << command;
    }
    EXPECT_EQ(Check(panel->QuantityTree(), L"一号项目"), 2);
    LetThePaintHappen();
    EXPECT_TRUE(SaveScreenArea(frame.GetWindowRect(), Shot(L"ArborQuantityTab.png")));
}

TEST_F(PanelOnScreen, CostTabWithThePictureButtonBesideACostUnitProject)
{
    CTreeTab& tab = *panel->GetTab();
    tab.SetActiveTab(1);
    CQXZJTree& cost = panel->CostTree();
    cost.Tree().SelectItem(Find(cost, L"造价一"));
    panel->OnItemResponse(2);
    LetThePaintHappen();
    ASSERT_TRUE(cost.IsPictureShown());
    EXPECT_NE(cost.GetPicture()->GetPeer(), nullptr);
    EXPECT_FALSE(tab.GetButton(9102)->IsWindowVisible());
    EXPECT_TRUE(SaveScreenArea(frame.GetWindowRect(), Shot(L"ArborCostTab.png")));
}
