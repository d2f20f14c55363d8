#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <wx/toplevel.h>

#include "ModelStory/StoryScene.h"
#include "TestKit/TempFolder.h"
#include "Vedivov/VedivovFrame.h"
#include "VedivovStandIns.h"
#include "ViewerGuiKit.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/Popup.h"
#include "uikit/Prompter.h"

using namespace KVX_VEDIVOV;
namespace fs = std::filesystem;

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new viewer_gui::UiEnvironment);
using viewer_gui::Shot;

// The left column as the cockpit splits it: the value-curve bar a third of the two bars and 80 pixels,
// its text box inside it and tall enough for every line of the values.
void ExpectColumnSplit(CVedivovFrame& frame)
{
    CValueCurveBar& curves = frame.GetValueCurveBar();
    const int plan = frame.GetPaneHeight(&frame.GetPlanTaskPane()), curve = frame.GetPaneHeight(&curves);
    EXPECT_EQ(curve, (plan + curve) / 3 + kCurveBarExtraHeight);
    const uikit::Rect bar = curves.GetWindowRect(), box = curves.TextBox().GetWindowRect();
    EXPECT_GE(box.top, bar.top);
    EXPECT_LE(box.bottom, bar.bottom);
    EXPECT_FALSE(curves.IsTextScrollBarShown());
    const int lines = curves.TextBox().GetLineCount(), line = curves.TextBox().GetTextExtent(L"国").cy;
    EXPECT_GE(lines, 7);
    EXPECT_LE(lines * line, box.Height() - 2 * uikit::GetScreenMetrics().edgeWidth) << lines << " lines";
}

}  // namespace

// The cockpit opened for a unit project with the civil fixture's model: mid-period the components
// begun show, the late ones red and the early ones green, those to come stay hidden.
TEST(VedivovOnScreen, TheCockpitPlaysTheModel)
{
    const fs::path folder = fs::path(TestKit::ProgramTempFolder()) / "VedivovOnScreen";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path model = folder / "EngExp.hsf";
    const std::vector<uint8_t> civil = ModelFixtureGen::DemoModelSceneBytes();
    std::ofstream(model.string(), std::ios::binary)
        .write(reinterpret_cast<const char*>(civil.data()), std::streamsize(civil.size()));

    ProjectRecord unit;
    unit.ProjId = 77;
    unit.ProxyId = 7;
    unit.Md5 = L"v1";
    DataStandIn data;
    data.period = {Day(2024, 3, 1), Day(2024, 12, 31), Day(2024, 3, 1), Day(2024, 12, 31)};
    // Monthly costs: planned 1 500 000 yuan a month, actual 1 200 000 until May.
    for (int month = 3; month <= 12; ++month) {
        data.qdCosts.push_back(StCostInfo{L"直接费", 1, 1500000, 2024, month});
        if (month <= 5) data.qdCosts.push_back(StCostInfo{L"直接费", 2, 1200000, 2024, month});
    }
    FilesStandIn files;
    files.localPath = os::text::FromUtf8(model.string());
    FunctionLogStandIn functionLog;
    VedivovEnv& env = GetVedivovEnv();
    env.data = [&] { return &data; };
    env.findUnit = [&](int id) -> const ProjectRecord* { return id == 7 ? &unit : nullptr; };
    env.functionLog = [&] { return &functionLog; };
    env.logOperation = [](const CString&, const ProjectRecord&) {};
    env.files3D = [&] { return &files; };
    env.close3DShow = [] {};
    env.hasRight = [](const CString&) { return true; };
    PropertyStandIn property;
    env.property = [&] { return &property; };
    data.qdDetails = {
        {L"TJ", L"m3", L"C30 商品混凝土", 12.5, 520, 6500, {}, {}},
        {L"MB", L"m2", L"C30 商品混凝土", 48, 65, 3120, {}, {}},
        {L"TJ", L"t", L"HRB400 Φ12", 1.8, 4200, 7560, {}, {}},
    };

    uikit::ScriptedPrompter prompter;
    StVedivovItem item{7, L"土建", L"1号楼", L"模型一"};
    ASSERT_TRUE(GetVedivov()->ShowVedivov(item));
    CVedivovFrame* frame = static_cast<CVedivovShow*>(GetVedivov())->GetFrame();
    ASSERT_NE(frame, nullptr);
    CVedivovView& view = frame->GetView();
    ASSERT_TRUE(TestKit::PumpUntilShown(view));
    view.FireTimer(kLoadTimer);
    ASSERT_TRUE(view.IsModelLoaded());

    // Every component of the model, one floor after the other; in each floor the first component
    // ends late and the second early.
    int floor = 0;
    for (const auto& [group, components] : view.GetEntityMap()) {
        int n = 0;
        for (const auto& [key, segment] : components) {
            VedivovEntityView e;
            e.strText1 = CString(group);
            e.strText2 = CString(key);
            e.dtFirst = Day(2024, 3 + floor, 2 + n % 20);
            e.dtSecond = Day(2024, 4 + floor, 2 + n % 20);
            e.nState = n == 0 ? 2 : n == 1 ? 1 : 0;
            data.entities.push_back(e);
            ++n;
        }
        ++floor;
    }
    // Bill-item tasks of floors 1 and 2, late and early ones.
    data.tasks = {
        Task(L"010101", L"1", Day(2024, 3, 2), Day(2024, 3, 20), Day(2024, 3, 3), Day(2024, 3, 23)),
        Task(L"010102", L"1", Day(2024, 3, 10), Day(2024, 4, 10), Day(2024, 3, 10), Day(2024, 4, 8)),
        Task(L"010201", L"2", Day(2024, 4, 12), Day(2024, 5, 20), Day(2024, 4, 15), Day(2024, 5, 28)),
        Task(L"010202", L"2", Day(2024, 4, 20), Day(2024, 6, 10), Day(2024, 4, 22), Day(2024, 6, 5)),
    };
    data.loaded = true;
    data.loadedUntil = Day(2024, 12, 31);
    frame->SendMessage(WM_VEDIVOV_WINDOW_LOADED);
    frame->SetCurrentTime(Day(2024, 3, 1));
    frame->SetCurrentTime(Day(2024, 5, 10));
    EXPECT_GT(view.GetLastRedCount(), 0);
    EXPECT_GT(view.GetLastGreenCount(), 0);
    // Laid out where the window manager put it (the view renders itself into the picture).
    uikit::WaitUntilPlaced(*frame);
    CPlanTaskBar& tasks = frame->GetPlanTaskBar();
    TestKit::PumpWhile([&] { return std::abs(tasks.GetGrid().GetClientSize().cx - tasks.GetGridWidth()) <= 4; });

    const std::string image = Shot("VedivovView.png");
    ASSERT_TRUE(view.SaveImage(os::text::FromUtf8(image)));
    const viewer_gui::Image shown(image);
    EXPECT_GT(shown.DrawnShare(), 0.05);
    EXPECT_GT(shown.GreenPixels(), 100u);
    EXPECT_GT(shown.RedPixels(), 100u);
    // The Gantt's grid pane its columns and 24 pixels for a vertical scroll bar, however narrow the bar
    // was while the frame laid it out; at the column's split its rows fit it, no scroll bar shows and
    // the grid has the whole pane (its border off).
    EXPECT_EQ(tasks.GetGridWidth(), 110 + 95 + 3 * 76 + 24);
    EXPECT_NEAR(tasks.GetGrid().GetClientSize().cx, tasks.GetGridWidth(), 4);
    const std::string cockpit = Shot("VedivovStandInCockpit.png");
    EXPECT_TRUE(frame->SaveScreenshot(os::text::FromUtf8(cockpit)));
    // The view toolbar's buttons show the pictures of strip 3046, their texts as tooltips: the top
    // view's light blue face and the floor slabs' ochre are on screen.
    uikit::ToolBar& viewBar = frame->GetViewToolBar();
    // Its row: the colour-style box at the left, the buttons packed against the right end, enabled
    // with the model loaded.
    // (23 pixels at least: the toolkit's picture buttons stand a little taller.)
    EXPECT_EQ(viewBar.GetRowHeight(), kViewBarHeight);
    EXPECT_GE(viewBar.GetClientSize().cy, kViewBarHeight);
    EXPECT_EQ(viewBar.GetButton(0).window, &frame->GetColorStyleBox());
    EXPECT_NEAR(viewBar.GetButtonRect(viewBar.GetCount() - 1).right, viewBar.GetClientSize().cx - kViewBarRightMargin,
                2);
    for (int i = 1; i < viewBar.GetCount(); ++i) {
        EXPECT_NE(viewBar.Images(uikit::ToolBar::kHotImages).Get(viewBar.GetButton(i).image), nullptr) << i;
        EXPECT_EQ(viewBar.GetToolTipText(i), viewBar.GetButton(i).text);
        EXPECT_TRUE(viewBar.GetButton(i).enabled) << i;
    }
    // A click on 平移 makes the pan operator current: its button checked, 旋转 not.
    const int pan = 4, orbit = 5;
    ASSERT_EQ(viewBar.GetButton(pan).id, kCmdPan);
    const uikit::Rect panRect = viewBar.GetButtonRect(pan);
    ASSERT_TRUE(uikit::SimulateClick(
        viewBar, uikit::Point{(panRect.left + panRect.right) / 2, (panRect.top + panRect.bottom) / 2}));
    TestKit::PumpWhile([&] { return viewBar.GetButton(pan).checked; });
    EXPECT_TRUE(viewBar.GetButton(pan).checked);
    EXPECT_FALSE(viewBar.GetButton(orbit).checked);
    const viewer_gui::Image screen(cockpit);
    EXPECT_GE(screen.Count([](int r, int g, int b) { return r == 120 && g == 170 && b == 230; }), 64u);
    EXPECT_GE(screen.Count([](int r, int g, int b) { return r == 230 && g == 180 && b == 90; }), 24u);
    // A click on a task bar in view opens its items beside the bar.
    ASSERT_TRUE(ClickTaskBarInView(tasks));
    CPTDetailDlg* popup = tasks.GetLastPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(TestKit::PumpUntilShown(*popup));
    TestKit::PumpWhile([&] { return popup->GetGrid().GetRowCount() == 3; });
    EXPECT_EQ(popup->GetGrid().GetRowCount(), 3);
    EXPECT_TRUE(popup->SaveScreenshot(os::text::FromUtf8(Shot("VedivovStandInPopup.png"))));
    popup->Deactivate();
    TestKit::PumpWhile([&] { return tasks.GetLastPopup() == nullptr; });
    EXPECT_EQ(tasks.GetLastPopup(), nullptr);

    // The value curves follow the time: both series, the values of May.
    CValueCurveBar& curves = frame->GetValueCurveBar();
    EXPECT_EQ(curves.Chart().GetChart().GetSeriesCount(), 2);
    EXPECT_NE(curves.TextBox().GetWindowText().Find(L"直接费(实际) :360.00"), -1);
    ExpectColumnSplit(*frame);

    // The end step shows what is left; going back hides again exactly what came after.
    std::vector<long> hiddenMid;
    view.GetQXUnShowEntity(hiddenMid);
    ASSERT_FALSE(hiddenMid.empty());
    frame->SetCurrentTime(Day(2024, 12, 31));
    std::vector<long> hiddenEnd;
    view.GetQXUnShowEntity(hiddenEnd);
    EXPECT_TRUE(hiddenEnd.empty());
    frame->SetCurrentTime(Day(2024, 5, 10));
    std::vector<long> hiddenBack;
    view.GetQXUnShowEntity(hiddenBack);
    EXPECT_EQ(hiddenBack.size(), hiddenMid.size());

    // The contrast tone: playback back at the start, then the model grey with the late and early
    // components still red and green.
    CColorStyleCtrDlg& tones = frame->GetColorStyleBox();
    ASSERT_TRUE(uikit::SimulateClick(tones.Radio(CColorStyleCtrDlg::IDC_CONTRAST), uikit::Point{8, 10}));
    TestKit::PumpWhile([&] { return frame->GetColorStyle() == 1; });
    EXPECT_EQ(frame->GetColorStyle(), 1);
    EXPECT_EQ(frame->GetCurrentTime(), Day(2024, 3, 1));
    frame->SetCurrentTime(Day(2024, 5, 10));
    const std::string contrast = Shot("VedivovContrastView.png");
    ASSERT_TRUE(view.SaveImage(os::text::FromUtf8(contrast)));
    const viewer_gui::Image grey(contrast);
    // Shaded faces of the grey tone: the channels equal, lighter than the axis lines.
    const size_t greyPixels = grey.Count([](int r, int g, int b) { return r == g && g == b && r > 60 && r < 250; });
    EXPECT_GT(greyPixels, grey.px.size() / 50);
    EXPECT_GT(grey.GreenPixels(), 100u);
    EXPECT_GT(grey.RedPixels(), 100u);
    EXPECT_TRUE(frame->SaveScreenshot(os::text::FromUtf8(Shot("VedivovStandInContrast.png"))));
    ASSERT_TRUE(uikit::SimulateClick(tones.Radio(CColorStyleCtrDlg::IDC_DEFAULT), uikit::Point{8, 10}));
    TestKit::PumpWhile([&] { return frame->GetColorStyle() == 0; });
    EXPECT_EQ(frame->GetColorStyle(), 0);

    // Made taller, the cockpit splits its column again by the same rule.
    const int curveHeight = frame->GetPaneHeight(&curves);
    frame->SetFrameSize(uikit::Size{kFrameWidth, kFrameHeight + 120});
    TestKit::PumpWhile([&] {
        const uikit::Rect bar = curves.GetWindowRect(), box = curves.TextBox().GetWindowRect();
        return frame->GetPaneHeight(&curves) > curveHeight && box.top >= bar.top && box.bottom <= bar.bottom;
    });
    EXPECT_GT(frame->GetPaneHeight(&curves), curveHeight);
    ExpectColumnSplit(*frame);
    EXPECT_TRUE(frame->SaveScreenshot(os::text::FromUtf8(Shot("VedivovStandInTaller.png"))));

    // Back to the start hides the model again; the close runs once and posts nothing afterwards.
    frame->SetCurrentTime(Day(2024, 3, 1));
    GetVedivov()->CloseVedivov();
    EXPECT_FALSE(GetVedivov()->IsVedivovOpen());
    TestKit::PumpWhile([] { return wxTopLevelWindows.IsEmpty(); });
    ResetVedivovEnv();
}
