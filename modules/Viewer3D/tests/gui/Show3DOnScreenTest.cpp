#include <gtest/gtest.h>

#include <cairo.h>
#include <wx/debug.h>
#include <wx/string.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "KvxTestPaths.h"
#include "SceneKit/SceneFile.h"
#include "SceneKitTestScene.h"
#include "Viewer3D/Frame3D.h"
#include "Viewer3D/Show3D.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"

using namespace TavrelKVX3D;
using namespace uikit;
namespace fs = std::filesystem;

namespace {

void Settle()
{
    for (int i = 0; i < 30; ++i) {
        PumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// The display the 3-D window's on-screen tests share; a toolkit assertion fails the running test.
class UiEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static char name[] = "Viewer3DGuiTests";
        static char* argv[] = {name, nullptr};
        ASSERT_TRUE(InitUi(1, argv)) << "needs a display (run under xvfb-run -a)";
        wxSetAssertHandler([](const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
            ADD_FAILURE() << "wx assertion " << file.utf8_string() << ":" << line << " " << func.utf8_string() << " "
                          << cond.utf8_string() << " " << msg.utf8_string();
        });
    }
};

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new UiEnvironment);

std::string Shot(const char* name)
{
    return std::string(KVX_BIN_DIR) + "/../" + name;
}

double DrawnShare(const std::string& png)
{
    cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) return 0;
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* d = cairo_image_surface_get_data(s);
    size_t drawn = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) drawn += (*reinterpret_cast<const uint32_t*>(d + y * stride + x * 4) & 0xffffff) != 0xffffff;
    cairo_surface_destroy(s);
    return double(drawn) / (double(w) * h);
}

}  // namespace

TEST(Show3DOnScreen, TheModelWithItsComponentTree)
{
    const fs::path folder = fs::path(::testing::TempDir()) / "Show3DOnScreen";
    fs::remove_all(folder);
    fs::create_directories(folder / "1号楼");
    ASSERT_TRUE(scene::WriteSceneFile(MakeBuilding(), (folder / "1号楼" / "EngExp.hsf").string()));

    C3DFrame* slot = nullptr;
    auto frame = std::make_unique<C3DFrame>(&slot, os::text::FromUtf8(folder.string()));
    slot = frame.get();
    ASSERT_TRUE(frame->Build(Rect{100, 100, 1000, 700}));
    Settle();
    C3DView& view = frame->GetView();
    view.FireTimer(kLoadTimer);  // the second's wait, without waiting
    ASSERT_EQ(view.GetEntityMap().size(), 2u);
    frame->GetToolBar().Click(1);  // the tree button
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
    Settle();

    const std::string image = Shot("Viewer3DView.png");
    ASSERT_TRUE(view.SaveImage(os::text::FromUtf8(image)));
    EXPECT_GT(DrawnShare(image), 0.2);
    EXPECT_TRUE(frame->SaveScreenshot(os::text::FromUtf8(Shot("Viewer3DWindow.png"))));

    EXPECT_TRUE(frame->Close());
    EXPECT_EQ(slot, nullptr);
    Settle();
}
