#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "FakeTimelineData.h"
#include "os/TextCodec.h"
#include "plan/Reservoir.h"
#include "uikit/Application.h"
#include "uikit/Frame.h"
#include "view/TimelineView.h"

using namespace Timeline;

namespace {

class UiEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static char name[] = "TimelineGuiTests";
        static char* argv[] = {name, nullptr};
        ASSERT_TRUE(uikit::InitUi(1, argv)) << "needs a display (run under xvfb-run -a)";
    }
};

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new UiEnvironment);

CString ShotPath(const wchar_t* name)
{
    return CString(os::text::FromUtf8(KVX_BIN_DIR)) + L"/../" + name;
}

void Settle()
{
    for (int i = 0; i < 15; ++i) {
        uikit::PumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace

TEST(TimelineViewOnScreen, ModeThreeWithBarsLabelsDelaysAndTheWarningColour)
{
    FakeTimelineData data;
    const COleDateTime unset = GetUnsetDate();
    data.plans[7] = {{5, 0, L"1号楼主体结构进度计划", L"", L"", L"admin", L""}};
    auto done = [](StTPLTask t, COleDateTime s, COleDateTime e) {
        t.factBeginDate = s;
        t.factEndDate = e;
        return t;
    };
    data.tasks = {
        Task(L"A", L"", L"基础工程", unset, unset, 1),
        done(Task(L"A1", L"A", L"土方开挖", Day(2024, 3, 1), Day(2024, 3, 15)), Day(2024, 3, 1), Day(2024, 3, 18)),
        done(Task(L"A2", L"A", L"基础垫层", Day(2024, 3, 16), Day(2024, 3, 25)), Day(2024, 3, 16), Day(2024, 3, 23)),
        done(Task(L"A3", L"A", L"基础钢筋", Day(2024, 3, 26), Day(2024, 4, 10)), Day(2024, 3, 29), unset),
        Task(L"A4", L"A", L"基础混凝土", Day(2024, 4, 15), Day(2024, 4, 11)),
        Task(L"B", L"", L"主体结构", unset, unset, 1),
        Task(L"B1", L"B", L"一层", Day(2024, 4, 12), Day(2024, 4, 30)),
    };
    for (size_t i = 0; i < data.tasks.size(); ++i) data.tasks[i].itemOrder = static_cast<int>(i);
    data.relations = {{L"R1", 11, 5, L"k", L"A2"}};
    CTPLocalData& local = CTPLocalData::GetInstance();
    local.Reset();
    local.SetTimelineData(&data);
    std::vector<StTPLPlanRecord*> records;
    ASSERT_TRUE(local.GetDeptPlans({7}, records));
    CTPLReservoir pool;
    pool.SetMode(1);
    ASSERT_TRUE(pool.Load(*records[0]));

    uikit::Frame frame(L"1号楼主体结构进度计划");
    uikit::View holder;
    frame.SetView(&holder);
    CTimelineView view;
    view.Create(&holder);
    ASSERT_TRUE(frame.CreateFrame(uikit::Size{1200, 520}));
    view.AttachPlan(&pool);
    Settle();
    view.Chart().GotoDateTime(Day(2024, 2, 28));
    Settle();
    EXPECT_EQ(view.GetItemCount(), 2 * 8);
    EXPECT_TRUE(frame.SaveScreenshot(ShotPath(L"TimelineView.png")));
    frame.Close();
    uikit::PumpEvents();
    local.Reset();
}
