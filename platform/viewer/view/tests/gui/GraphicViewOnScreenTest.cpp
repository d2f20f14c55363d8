/*
 * Shows a building in a real window and checks both the pixels and the mouse handling. The view's
 * saved image is compared with a cairo drawing of the same model, mode and size, then simulated
 * wheel and button input must change the camera and the operator. The timer driver runs from
 * before the load until just before the frame closes, and Settle follows each input so that its
 * events are handled before the result is read.
 */
#include <gtest/gtest.h>

#include "TestKit/TempFolder.h"
#include "ViewerGuiKit.h"

#include "QVIMViewer/GraphicView.h"
#include "SceneKit/SceneFile.h"
#include "SceneKit/ScenePainter.h"
#include "SceneKitTestScene.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/Frame.h"

using namespace QVIMViewer::View;
using namespace uikit;

namespace {

// Registered during static initialisation, so the environment is in place before the tests run.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new viewer_gui::UiEnvironment);
using viewer_gui::Image;
using viewer_gui::Settle;
using viewer_gui::Shot;

}  // namespace

TEST(GraphicViewOnScreen, DrawsTheModelAndNavigatesWithTheMouse)
{
    const std::string file = TestKit::ProgramTempFolder() + "/GraphicViewOnScreen.hsf";
    const scene::Scene building = MakeBuilding();
    ASSERT_TRUE(scene::WriteSceneFile(building, file));

    Frame frame(L"三维视图");
    CGraphicView view;
    frame.SetView(&view);
    ASSERT_TRUE(frame.CreateFrame(Size{800, 600}));
    view.OnInitialUpdate();
    CTDriver driver(&view);
    driver.StartTimer();
    view.ShowOperateBar(true);
    HBaseView& hv = *view.GetHoopsView();
    hv.GetKit().OpenSegmentByKey(hv.GetViewKey());
    // With a white background, a pixel that is not white counts as drawn in the counts below.
    ASSERT_TRUE(hv.GetKit().SetColor("windows = white"));
    hv.GetKit().CloseSegment();
    ASSERT_EQ(view.LoadFile(os::text::FromUtf8(file), nullptr), ELoadHsf_Success);
    hv.SetViewMode(scene::kViewSouthWestIso);
    Settle();

    const std::string shot = Shot("QVIMViewerView.png");
    ASSERT_TRUE(view.SaveImage(os::text::FromUtf8(shot)));
    const Image gl(shot);
    ASSERT_GT(gl.w, 100);
    // The cairo drawing of the same mode at the same size: where it has the model, so does GL.
    const std::string painted = Shot("QVIMViewerViewPainted.png");
    ASSERT_TRUE(scene::RenderScenePng(hv.GetModel(), painted, gl.w, gl.h, scene::kViewSouthWestIso));
    const Image cairo(painted);
    // The three counts are pixels cairo drew, those of them the view drew too, and all pixels the
    // view drew.
    size_t model = 0, covered = 0, drawn = 0;
    for (int y = 40; y < gl.h; ++y)  // below the operate bar
        for (int x = 0; x < gl.w; ++x) {
            drawn += !gl.White(x, y);
            if (cairo.White(x, y)) continue;
            ++model;
            covered += !gl.White(x, y);
        }
    // At least a fifth of the area must be drawn, so an almost blank image fails.
    EXPECT_GT(double(drawn) / (gl.w * (gl.h - 40)), 0.2);
    ASSERT_GT(model, 0u);
    EXPECT_GT(double(covered) / model, 0.95) << covered << " of " << model;

    // The wheel zooms in; the operate bar's pan button picks the pan operator.
    const float field = hv.GetCamera().Field();
    ASSERT_TRUE(SimulateWheel(view, Point{gl.w / 2, gl.h / 2}, 2));
    Settle();
    EXPECT_LT(hv.GetCamera().Field(), field);
    ASSERT_TRUE(SimulateClick(*view.GetOperateButton(1), Point{10, 10}));
    Settle();
    EXPECT_STREQ(hv.GetOperator()->GetName(), "HOpCameraPan");
    ASSERT_TRUE(SimulateClick(*view.GetOperateButton(0), Point{10, 10}));
    Settle();
    // Button 0 fits the model again, which must undo the wheel's zoom and bring back the field
    // read before it.
    EXPECT_FLOAT_EQ(hv.GetCamera().Field(), field);
    driver.StopTimer();
    frame.Close();
    Settle();
}
