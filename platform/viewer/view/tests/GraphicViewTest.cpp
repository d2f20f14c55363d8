/*
 * Exercises CGraphicView without a display: loading scene files, the maps taken from them, view
 * presets, mouse operators, camera fitting, picking and the operate bar. The tests write a scene
 * to the program's temp folder, load it through the view, then compare the view's answers with
 * keys looked up in the loaded model or with camera values. Most call OnInitialUpdate first, as
 * the HBaseView they inspect is null on a new view until then or until a load.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "QVIMViewer/GraphicView.h"
#include "SceneKit/SceneFile.h"
#include "SceneKitTestScene.h"
#include "TestKit/TempFolder.h"
#include "os/TextCodec.h"

using namespace QVIMViewer::View;

namespace {

// A failed write is reported but does not stop the caller; its own ASSERT on LoadFile does that.
CString WriteSmallScene(const char* name)
{
    const std::string path = TestKit::ProgramTempFolder() + "/" + name;
    EXPECT_TRUE(scene::WriteSceneFile(MakeSmallScene(), path));
    return os::text::FromUtf8(path);
}

// Keeps every reported percentage in order, so a test can check the whole sequence and not just
// the last value.
class Progress : public QVIMExProgress {
public:
    std::vector<int> seen;
    void SetProgress(int percent) override { seen.push_back(percent); }
};

}  // namespace

TEST(GraphicView, LoadFillsTheMapsAndRefusedFilesChangeNothing)
{
    CGraphicView view;
    EXPECT_EQ(view.GetHoopsView(), nullptr);
    view.OnInitialUpdate();
    ASSERT_NE(view.GetHoopsView(), nullptr);
    Progress progress;
    ASSERT_EQ(view.LoadFile(WriteSmallScene("GraphicViewLoad.hsf"), &progress), ELoadHsf_Success);
    EXPECT_EQ(progress.seen, (std::vector<int>{0, 100}));
    const scene::Scene& model = view.GetHoopsView()->GetModel();
    // The outer key is the floor and the inner one is q1 in lower case, although the segment's own
    // name is Q1.
    EXPECT_EQ(view.GetEntityMap().at(L"0").at(L"q1"), model.Find("/include library/model/0/墙/Q1"));
    EXPECT_EQ(view.GetEntityMap().at(L"1").size(), 1u);
    EXPECT_EQ(view.GetAxisKeys().at(L"0"), (std::set<long>{model.Find("/include library/model/0/axis/A")}));
    EXPECT_NE(view.GetHoopsView()->GetViewKey(), 0);

    const std::string damaged = TestKit::ProgramTempFolder() + "/GraphicViewDamaged.hsf";
    std::ofstream(damaged) << "not a scene";
    // These are copies, so the comparisons after the refused loads are with the earlier contents
    // and not with the maps themselves.
    const CGraphicView::EntityMap before = view.GetEntityMap();
    const CGraphicView::AxisKeys axesBefore = view.GetAxisKeys();
    // Unreadable content and a missing path give the same result, and both must leave the maps and
    // the model of the previous load in place.
    EXPECT_EQ(view.LoadFile(os::text::FromUtf8(damaged), nullptr), ELoadHsf_Damaged);
    EXPECT_EQ(view.LoadFile(L"/nonexistent/EngExp.hsf", nullptr), ELoadHsf_Damaged);
    EXPECT_EQ(view.GetEntityMap(), before);
    EXPECT_EQ(view.GetAxisKeys(), axesBefore);
    EXPECT_NE(view.GetHoopsView()->GetModel().Find("/include library/model/0/墙/Q1"), 0);

    // The wide maps are made when asked for: after another load they are the new model's.
    scene::Scene other = MakeSmallScene();
    // The second scene differs in both maps: floor 1 loses its entities, and the axes move from
    // floor 0 to floor 1. A map kept from the first load would fail the checks below.
    other.entities.erase("1");
    other.axes.erase("0");
    other.axes["1"].insert(other.Find("/include library/model/1/墙/Q2"));
    const std::string otherPath = TestKit::ProgramTempFolder() + "/GraphicViewOther.hsf";
    ASSERT_TRUE(scene::WriteSceneFile(other, otherPath));
    ASSERT_EQ(view.LoadFile(os::text::FromUtf8(otherPath), nullptr), ELoadHsf_Success);
    EXPECT_EQ(view.GetEntityMap().count(L"1"), 0u);
    EXPECT_EQ(view.GetEntityMap().at(L"0").size(), 2u);
    EXPECT_EQ(view.GetAxisKeys().count(L"0"), 0u);
    // The expected key is looked up in the model the view loaded, not taken from the scene that
    // was written.
    EXPECT_EQ(view.GetAxisKeys().at(L"1"),
              (std::set<long>{view.GetHoopsView()->GetModel().Find("/include library/model/1/墙/Q2")}));
}

TEST(GraphicView, TheWindowColourOutlivesALoad)
{
    CGraphicView view;
    view.OnInitialUpdate();
    HBaseView& hv = *view.GetHoopsView();
    // The colour goes to whichever segment is open, so the view's segment is opened first and
    // closed again before the load.
    hv.GetKit().OpenSegmentByKey(hv.GetViewKey());
    ASSERT_TRUE(hv.GetKit().SetColor("windows = white"));
    hv.GetKit().CloseSegment();
    ASSERT_EQ(view.LoadFile(WriteSmallScene("GraphicViewColour.hsf"), nullptr), ELoadHsf_Success);
    EXPECT_EQ(scene::BackgroundOf(hv.GetModel(), hv.GetViewKey()), (scene::Rgb{1, 1, 1}));
}

TEST(GraphicView, PresetsOperatorsMouseAndWheel)
{
    CGraphicView view;
    view.OnInitialUpdate();
    ASSERT_EQ(view.LoadFile(WriteSmallScene("GraphicViewNav.hsf"), nullptr), ELoadHsf_Success);
    HBaseView& hv = *view.GetHoopsView();
    // The rows run in order, and the last one sets the mode that the out-of-range check after the
    // loop expects to find unchanged.
    const struct {
        void (CGraphicView::*preset)();
        int mode;
    } presets[] = {{&CGraphicView::SetLookDownView, scene::kViewTop},
                   {&CGraphicView::SetFrontView, scene::kViewFront},
                   {&CGraphicView::SetSEView, scene::kViewSouthEastIso}};
    for (const auto& p : presets) {
        (view.*p.preset)();
        EXPECT_EQ(hv.GetViewMode(), p.mode);
    }
    // An unknown mode is ignored: the view stays at the south-east preset left by the loop.
    hv.SetViewMode(99);
    EXPECT_EQ(hv.GetViewMode(), scene::kViewSouthEastIso);

    const struct {
        void (CGraphicView::*select)();
        const char* name;
    } operators[] = {{&CGraphicView::OnPan, "HOpCameraPan"},
                     {&CGraphicView::OnZoom, "HOpCameraZoom"},
                     {&CGraphicView::OnOrbit, "HOpCameraOrbit"}};
    // Orbit comes last and so is still the selected operator when the first drag below begins.
    for (const auto& o : operators) {
        (view.*o.select)();
        EXPECT_STREQ(hv.GetOperator()->GetName(), o.name);
    }

    // A drag with the orbit operator turns the camera; with pan it moves the target.
    const scene::Vec3 dir = hv.GetCamera().Direction();
    view.OnLButtonDown({400, 300});
    view.OnMouseMove({500, 300});
    view.OnLButtonUp({500, 300});
    EXPECT_GT(std::fabs(hv.GetCamera().Direction().x - dir.x), 0.1f);
    view.OnPan();
    const scene::Vec3 target = hv.GetCamera().Target();
    // There is no move event in this drag: the release point, 100 pixels above the press, must be
    // enough to shift the target.
    view.OnLButtonDown({400, 300});
    view.OnLButtonUp({400, 200});
    EXPECT_GT(std::fabs(hv.GetCamera().Target().z - target.z), 0.01f);
    // The wheel brings the model closer; zoom to extents fits it again.
    const float field = hv.GetCamera().Field();
    view.OnMouseWheel(120, {400, 300});
    EXPECT_LT(hv.GetCamera().Field(), field);
    view.OnZoomToExtents();
    // A zoom window over a quarter of the view.
    view.OnZoomToWindow();
    // Read after the fit, because the wheel step above had changed the field.
    const float fitted = hv.GetCamera().Field();
    // The window is 200 of 800 pixels wide and 150 of 600 high, a quarter each way, so the field
    // must drop to a quarter, within 1% of the fitted value.
    view.OnLButtonDown({400, 300});
    view.OnMouseMove({600, 450});
    view.OnLButtonUp({600, 450});
    EXPECT_NEAR(hv.GetCamera().Field(), fitted / 4, fitted * 0.01f);
}

// A load leaves the camera's fit for its first use: however the camera is first asked for, it is
// fitted to the model as loaded (a change to the model, or through the kit, comes after the fit), and
// a view that showed another model before fits the new one.
TEST(GraphicView, TheCameraIsFittedToTheModelAsLoaded)
{
    const std::string path = TestKit::ProgramTempFolder() + "/GraphicViewFit.hsf";
    ASSERT_TRUE(scene::WriteSceneFile(MakeBuilding(), path));
    const CString building = os::text::FromUtf8(path);
    // Adds one triangle near (90, 90, 90). A fit made after this would take it in and differ from
    // the expected camera, which shows whether the fit came first.
    const auto farShell = [](scene::Scene& m) {
        const scene::Key k = m.Create("/object/far");
        m.Get(k)->shells.push_back(m.AddShell({90, 90, 90, 91, 90, 90, 91, 91, 90}, {0, 1, 2}));
    };
    CGraphicView fresh;
    ASSERT_EQ(fresh.LoadFile(building, nullptr), ELoadHsf_Success);
    // A copy of the camera from a view that has loaded only the building; each case must end with
    // the same field and target.
    const scene::ViewState expected = fresh.GetHoopsView()->GetCamera();
    const struct {
        const char* name;
        std::function<void(CGraphicView&)> before;  // before the load
        std::function<void(HBaseView&)> after;      // first use after it
    } cases[] = {
        {"the camera asked for", nullptr, nullptr},
        {"the camera asked for through a const view", nullptr,
         [](HBaseView& hv) { static_cast<const HBaseView&>(hv).GetCamera(); }},
        {"a shell added to the model", nullptr, [&](HBaseView& hv) { farShell(hv.GetModel()); }},
        {"a shell added through the kit", nullptr, [&](HBaseView& hv) { farShell(hv.GetKit().GetScene()); }},
        {"another model shown before",
         [](CGraphicView& v) {
             ASSERT_EQ(v.LoadFile(WriteSmallScene("GraphicViewFitSmall.hsf"), nullptr), ELoadHsf_Success);
             // Asking for the camera makes the fit to the small scene happen, so the next load has
             // an already fitted camera to replace.
             v.GetHoopsView()->GetCamera();
         },
         nullptr},
    };
    for (const auto& c : cases) {
        CGraphicView view;
        view.OnInitialUpdate();
        // A null entry makes an empty std::function, which tests false and is skipped.
        if (c.before) c.before(view);
        ASSERT_EQ(view.LoadFile(building, nullptr), ELoadHsf_Success) << c.name;
        HBaseView& hv = *view.GetHoopsView();
        if (c.after) c.after(hv);
        const scene::ViewState& cam = hv.GetCamera();
        // Compared exactly, without a tolerance: the same fit of the same model must give the same
        // numbers.
        EXPECT_EQ(cam.Field(), expected.Field()) << c.name;
        EXPECT_EQ(cam.Target().x, expected.Target().x) << c.name;
        EXPECT_EQ(cam.Target().y, expected.Target().y) << c.name;
        EXPECT_EQ(cam.Target().z, expected.Target().z) << c.name;
    }
    std::remove(path.c_str());
}

TEST(GraphicView, PickOperateBarAndRefusals)
{
    CGraphicView view;
    view.OnInitialUpdate();
    ASSERT_EQ(view.LoadFile(WriteSmallScene("GraphicViewPick.hsf"), nullptr), ELoadHsf_Success);
    view.SetFrontView();
    HBaseView& hv = *view.GetHoopsView();
    scene::ViewState cam = hv.GetCamera();
    // The aspect is set on a copy, so the projection matches an 800 by 600 view while the view's
    // own camera is untouched.
    cam.SetAspect(800.0f / 600.0f);
    const scene::ScreenPoint p = cam.Project({3, 0, 2.5f});
    // Maps -1..1 to pixels, with y turned over because pixel rows grow downwards: (0, 0) becomes
    // (400, 300), and (-1, 1) becomes (0, 0).
    const uikit::Point at{int((p.x + 1) / 2 * 800), int((1 - p.y) / 2 * 600)};
    EXPECT_EQ(view.PickAt(at), hv.GetModel().Find("/include library/model/0/墙/Q1"));
    // A point near the corner, off the model, gives key 0 for no hit.
    EXPECT_EQ(view.PickAt({2, 2}), 0);

    view.ShowOperateBar(true);
    ASSERT_NE(view.GetOperateButton(1), nullptr);
    view.GetOperateButton(1)->Click();
    EXPECT_STREQ(hv.GetOperator()->GetName(), "HOpCameraPan");
    view.ShowOperateBar(false);
    // Hiding the bar keeps its buttons: the same index still gives one, now not visible.
    EXPECT_FALSE(view.GetOperateButton(1)->IsWindowVisible());

    EXPECT_FALSE(view.SaveFile(L"/tmp/x.hsf"));
    // False is expected even though the loaded model has a component Q1.
    EXPECT_FALSE(view.SearchCompByName(L"Q1"));
    EXPECT_FALSE(view.SaveImage(L"/tmp/none.png"));  // no frame buffer without a display
}

TEST(GraphicView, UserDataThroughTheLoad)
{
    scene::Scene s = MakeSmallScene();
    const std::string path = TestKit::ProgramTempFolder() + "/GraphicViewUser.hsf";
    ASSERT_TRUE(scene::WriteSceneFile(s, path));
    CGraphicView view;
    // Passing a handler in place of a progress object picks another LoadFile overload; the handler
    // must end up with exactly the user data bytes that were written.
    scene::TK_User_Data handler;
    ASSERT_EQ(view.LoadFile(os::text::FromUtf8(path), handler), ELoadHsf_Success);
    EXPECT_EQ(handler.Bytes(), s.userData);
}
