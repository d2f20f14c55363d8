#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <wx/button.h>
#include <wx/window.h>

#include "ModelStory/StoryScene.h"
#include "SceneKit/SceneFile.h"
#include "SceneKitTestScene.h"
#include "TestKit/TempFolder.h"
#include "TestKit/XWindows.h"
#include "Viewer3D/Frame3D.h"
#include "Viewer3D/Show3D.h"
#include "ViewerGuiKit.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"

using namespace TavrelKVX3D;
using namespace uikit;
namespace fs = std::filesystem;

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new viewer_gui::UiEnvironment);
using viewer_gui::Settle;
using viewer_gui::Shot;

}  // namespace

TEST(Show3DOnScreen, TheModelWithItsComponentTree)
{
    const fs::path folder = fs::path(TestKit::ProgramTempFolder()) / "Show3DOnScreen";
    fs::remove_all(folder);
    fs::create_directories(folder / "1号楼");
    // The civil fixture's model, as the fixture packages and the demo server hold it.
    const std::vector<uint8_t> civil = ModelFixtureGen::DemoModelSceneBytes();
    std::ofstream((folder / "1号楼" / "EngExp.hsf").string(), std::ios::binary)
        .write(reinterpret_cast<const char*>(civil.data()), std::streamsize(civil.size()));

    C3DFrame* slot = nullptr;
    auto frame = std::make_unique<C3DFrame>(&slot, os::text::FromUtf8(folder.string()));
    slot = frame.get();
    ASSERT_TRUE(frame->Build(Rect{100, 100, 1000, 700}));
    Settle();
    // The tree button stands level with the combos beside it, as tall as they are.
    {
        const wxWindowList& tools = frame->GetToolBar().GetPeer()->GetChildren();
        ASSERT_EQ(tools.size(), 3u);
        const wxRect model = tools[0]->GetRect(), button = tools[1]->GetRect(), preset = tools[2]->GetRect();
        EXPECT_TRUE(dynamic_cast<wxButton*>(tools[1]));
        EXPECT_EQ(button.y, model.y);
        EXPECT_EQ(button.height, model.height);
        EXPECT_EQ(button.height, preset.height);
    }
    C3DView& view = frame->GetView();
    view.FireTimer(kLoadTimer);                 // the second's wait, without waiting
    ASSERT_EQ(view.GetEntityMap().size(), 5u);  // the floors "0", "1", "2", "3,5", "6"
    frame->GetToolBar().Click(1);               // the tree button
    Settle();
    ASSERT_NE(frame->GetTree(), nullptr);
    EXPECT_TRUE(frame->GetTreePane().IsWindowVisible());
    // The wheel over the view zooms.
    const float field = view.GetHoopsBaseView()->GetCamera().Field();
    const Size size = view.GetViewSize();
    ASSERT_TRUE(SimulateWheel(view, Point{size.cx / 2, size.cy / 2}, 1));
    Settle();
    EXPECT_LT(view.GetHoopsBaseView()->GetCamera().Field(), field);
    view.OnZoomToExtents();
    // The axis lines reach past the building: one notch in, the building fills the view.
    ASSERT_TRUE(SimulateWheel(view, Point{size.cx / 2, size.cy / 2}, 1));
    Settle();

    const std::string image = Shot("Viewer3DView.png");
    ASSERT_TRUE(view.SaveImage(os::text::FromUtf8(image)));
    EXPECT_GT(viewer_gui::Image(image).DrawnShare(), 0.2);
    EXPECT_TRUE(frame->SaveScreenshot(os::text::FromUtf8(Shot("Viewer3DWindow.png"))));
    EXPECT_EQ(TestKit::xwindows::IconSizesOf("图形显示窗口"), TestKit::xwindows::kBigAndSmallIcon);

    // The time playback: one wall green, one hidden and brought back red, the axis lines of floor 0.
    scene::Scene& model = view.GetHoopsBaseView()->GetModel();
    const long green = model.Find("/include library/model/1/墙/tj-f1-q1"),
               red = model.Find("/include library/model/2/墙/tj-f2-q1");
    ASSERT_NE(green, 0);
    ASSERT_NE(red, 0);
    view.ShowQXEntityByKeys({red}, false);
    int reds = 0, greens = 0;
    view.SetSegmentShowStatusAndGetCount(
        {{green, QVIMViewer::View::ENTITY_SHOW_GREEN}, {red, QVIMViewer::View::ENTITY_SHOW_RED}}, reds, greens);
    EXPECT_EQ(reds, 1);
    view.ShowAxisQXByFlr(L"0", true);
    Settle();
    const std::string play = Shot("ModelViewPlay.png");
    ASSERT_TRUE(view.SaveImage(os::text::FromUtf8(play)));
    const viewer_gui::Image played(play);
    EXPECT_GT(played.DrawnShare(), 0.2);
    EXPECT_GT(played.GreenPixels(), 500u);
    EXPECT_GT(played.RedPixels(), 500u);

    EXPECT_TRUE(frame->Close());
    EXPECT_EQ(slot, nullptr);
    Settle();
}
