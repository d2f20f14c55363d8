// The cockpit against PlatformServer on loopback, signed in as admin, through the data layer, the
// cockpit services and the local store: series 1's model is not on the machine and the download is
// declined, so the cockpit opens without a model, loads every 30-day window up to the period's end
// and fills the plan-task Gantt from the seeded tasks; playing at 4X goes to the end.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Reservoir/IVedivovData.h"
#include "SignInFixture.h"
#include "TestKit/PrivateRuntime.h"
#include "TestKit/TempFolder.h"
#include "Vedivov/VedivovFrame.h"
#include "ViewerGuiKit.h"
#include "os/TextCodec.h"
#include "uikit/Prompter.h"

using namespace KVX_VEDIVOV;

namespace {

const TestKit::PrivateRuntimeFolder privateRuntime("kvx-vedivov-rt");
const TestKit::TempFolder configFolder("kvx-vedivov-config");
const bool configSet = ::setenv("KVX_CONFIG_DIR", (configFolder.Path() + "config").c_str(), 1) == 0;
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new viewer_gui::UiEnvironment);

constexpr int kCivilSeries = 1;

class VedivovScenario : public SignInFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(configSet);
        SignInFixture::SetUp();
        ASSERT_EQ(SignIn(L"admin", L"admin123", L"1001"), kLoginSuccess);
        ASSERT_EQ(Oper()->LoadInitialData(), 1);
        ResetVedivovEnv();
    }
    void TearDown() override
    {
        GetVedivov()->CloseVedivov();
        viewer_gui::Settle();
        SignInFixture::TearDown();
    }
};

}  // namespace

TEST_F(VedivovScenario, DeclinedDownloadOpensWithoutAModelAndLoadsEveryWindow)
{
    uikit::ScriptedPrompter prompter;
    prompter.ExpectBox(L"三维文件未下载,是否下载?", uikit::IDNO);
    StVedivovItem item{kCivilSeries, L"土建预算", L"土建", L"模型一"};
    ASSERT_TRUE(GetVedivov()->ShowVedivov(item));
    EXPECT_TRUE(prompter.Failures().empty());
    CVedivovFrame* frame = static_cast<CVedivovShow*>(GetVedivov())->GetFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->GetView().GetPath().IsEmpty());

    COleDateTime start, end;
    ASSERT_TRUE(GetVedivovData()->GetWholePeriod(kCivilSeries, start, end));
    for (int i = 0; i < 600 && !(frame->HasLoadedUntil() && frame->GetLoadedUntil() >= end); ++i) {
        viewer_gui::Settle();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(frame->HasLoadedUntil());
    EXPECT_GE(frame->GetLoadedUntil(), end);
    EXPECT_GT(frame->GetPlanTaskBar().GetItemCount(), 0);
    EXPECT_EQ(frame->GetPlanTaskBar().GetItemKind(), 2);

    // 4X to the end.
    frame->OnSpeed(4);
    frame->OnPlay();
    EXPECT_EQ(frame->GetTimerInterval(kPlayTimer), 33u);
    for (int i = 0; i < 400 && !frame->IsPaused(); ++i) frame->FireTimer(kPlayTimer);
    EXPECT_TRUE(frame->IsPaused());
    // The last day of the period (its percent reaches 100 there).
    EXPECT_EQ(frame->GetCurrentTime().Format(L"%Y-%m-%d"), frame->GetNavigationBar().GetPeriodEnd().Format(L"%Y-%m-%d"));
    frame->GetNavigationBar().ApplyTypedTime(COleDateTime(2024, 6, 15, 0, 0, 0));
    viewer_gui::Settle();
    EXPECT_TRUE(frame->SaveScreenshot(os::text::FromUtf8(viewer_gui::Shot("VedivovScenario.png"))));
    // The value curves over the seeded cost points, named by the attributes' nick names.
    CValueCurveBar& curves = frame->GetValueCurveBar();
    EXPECT_GT(curves.Chart().GetChart().GetSeriesCount(), 0);
    EXPECT_NE(curves.TextBox().GetWindowText().Find(L"(计划) :"), -1);
}
