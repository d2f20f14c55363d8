#include <gtest/gtest.h>

#include "ModelViewTestKit.h"
#include "TestKit/TempFolder.h"
#include "Vedivov/VedivovFrame.h"
#include "VedivovStandIns.h"
#include "uikit/Prompter.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>

using namespace KVX_VEDIVOV;

// The contrast tone paints the model grey once however often it is chosen, forgets the play colours
// (a step back must not bring the own colours back), and the default tone restores them.
TEST(VedivovView, TheContrastToneTwiceThenTheDefault)
{
    const std::string path = TestKit::ProgramTempFolder() + "/VedivovContrast.hsf";
    ASSERT_TRUE(scene::WriteSceneFile(MakeSmallScene(), path));
    CVedivovView view(7, os::text::FromUtf8(path));
    view.OnInitialUpdate();
    view.FireTimer(kLoadTimer);
    ASSERT_TRUE(view.IsModelLoaded());
    scene::Scene& model = view.GetHoopsBaseView()->GetModel();
    scene::Segment& wall = *model.Get(model.Find(kQ1));
    const scene::Attributes before = wall.attrs;
    view.GetSegmentOper().CachePlayColor(model.Find(kQ1));
    ASSERT_FALSE(view.GetSegmentOper().PlayColours().empty());

    KitRecording rec;
    view.SetColorStyle(1);
    const size_t painted = rec.Count("SetColor");
    EXPECT_GT(painted, 0u);
    ASSERT_TRUE(wall.attrs.colour[scene::kFace].has_value());
    const scene::Rgb grey = *wall.attrs.colour[scene::kFace];
    for (float channel : {grey.r, grey.g, grey.b}) EXPECT_NEAR(channel, 192.0 / 255, 1e-5);
    EXPECT_TRUE(view.GetSegmentOper().PlayColours().empty());
    view.SetColorStyle(1);
    EXPECT_EQ(rec.Count("SetColor"), painted);
    EXPECT_EQ(view.GetColorStyle(), 1);

    view.SetColorStyle(0);
    EXPECT_EQ(wall.attrs.colour, before.colour);
    EXPECT_EQ(view.GetColorStyle(), 0);
}

// A file the viewer refuses: the warning once, the view stays without a model and deaf to the time.
TEST(VedivovView, ADamagedModelWarnsOnce)
{
    const std::string path = TestKit::ProgramTempFolder() + "/VedivovDamaged.hsf";
    std::ofstream(path, std::ios::binary) << "not a model";
    uikit::ScriptedPrompter prompter;
    prompter.ExpectBox(L"三维文件版本过低，请用算量最新版本重新导出！", uikit::IDOK);
    CVedivovView view(7, os::text::FromUtf8(path));
    view.SetPeriod(2, COleDateTime(2024, 3, 1, 0, 0, 0), COleDateTime(2024, 12, 31, 0, 0, 0));
    view.OnInitialUpdate();
    view.FireTimer(kLoadTimer);
    view.OnTimer(kLoadTimer);
    EXPECT_FALSE(view.IsModelLoaded());
    EXPECT_EQ(prompter.Shown().size(), 1u);
    EXPECT_TRUE(prompter.Failures().empty());
    view.OnTimeChanged(COleDateTime(2024, 5, 1, 0, 0, 0));
    EXPECT_EQ(view.GetLastRedCount() + view.GetLastGreenCount(), 0);
}

namespace {

enum Look { Hidden, Own, Red, Green };

// The small scene's three components over a period from March: Q1 finished late (planned 03-10,
// done 03-20), M1 early (done 03-05, planned 03-12), Q2 without a record.
class VedivovViewSteps : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetVedivovEnv().data = [this] { return &data; };
        // A file of each test's own: ctest runs these tests side by side, and one writing the file
        // while another reads it gave "三维文件版本过低".
        const std::string path = TestKit::ProgramTempFolder() + "/VedivovSteps-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".hsf";
        ASSERT_TRUE(scene::WriteSceneFile(MakeSmallScene(), path));
        view = std::make_unique<CVedivovView>(7, os::text::FromUtf8(path));
        view->SetPeriod(2, Day(2024, 3, 1), Day(2024, 12, 31));
        view->OnInitialUpdate();
        view->FireTimer(kLoadTimer);
        ASSERT_TRUE(view->IsModelLoaded());
        data.entities = {Entity(L"0", L"Q1", Day(2024, 3, 10), Day(2024, 3, 20), 2),
                         Entity(L"0", L"M1", Day(2024, 3, 5), Day(2024, 3, 12), 1)};
        q1Own = Model().Get(Model().Find(kQ1))->attrs.colour[scene::kFace];
    }
    void TearDown() override { ResetVedivovEnv(); }
    static VedivovEntityView Entity(const wchar_t* group, const wchar_t* component, COleDateTime first,
                                    COleDateTime second, int state)
    {
        VedivovEntityView e;
        e.strText1 = group;
        e.strText2 = component;
        e.dtFirst = first;
        e.dtSecond = second;
        e.nState = state;
        return e;
    }
    scene::Scene& Model() { return view->GetHoopsBaseView()->GetModel(); }
    Look LookOf(const char* path)
    {
        const long key = Model().Find(path);
        std::vector<long> hidden;
        view->GetQXUnShowEntity(hidden);
        if (std::find(hidden.begin(), hidden.end(), key) != hidden.end()) return Hidden;
        const auto& colour = Model().Get(key)->attrs.colour[scene::kFace];
        if (colour && *colour == (scene::Rgb{1, 0, 0})) return Red;
        if (colour && *colour == (scene::Rgb{0, 1, 0})) return Green;
        return Own;
    }

    DataStandIn data;
    std::unique_ptr<CVedivovView> view;
    std::optional<scene::Rgb> q1Own;
};

}  // namespace

// Forward, backward, the period's end and back: each component's look and the counts of the step.
TEST_F(VedivovViewSteps, ForwardBackwardAndTheEndStep)
{
    const struct {
        COleDateTime t;
        Look q1, m1, q2;
        int red, green;
    } steps[] = {
        {Day(2024, 3, 1), Hidden, Hidden, Hidden, 0, 0},  // the period begin hides the model
        {Day(2024, 3, 7), Hidden, Green, Hidden, 0, 1},   // M1 done early, planned later
        {Day(2024, 3, 15), Red, Own, Hidden, 1, 0},       // Q1 planned done, not yet done; M1 planned
        {Day(2024, 3, 25), Own, Own, Hidden, 0, 0},       // Q1 done
        {Day(2024, 3, 15), Red, Own, Hidden, 0, 0},       // back: Q1 late again (already visible)
        {Day(2024, 3, 8), Hidden, Green, Hidden, 0, 0},   // back past Q1's begin and M1's plan
        {Day(2024, 12, 31), Own, Own, Own, 0, 0},         // the end shows what has no record
        {Day(2024, 6, 1), Own, Own, Hidden, 0, 0},        // back from the end hides exactly that
        {Day(2024, 12, 31), Own, Own, Own, 0, 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(os::text::ToUtf8(s.t.Format(L"%Y-%m-%d"))));
        view->OnTimeChanged(s.t);
        EXPECT_EQ(LookOf(kQ1), s.q1);
        EXPECT_EQ(LookOf(kM1), s.m1);
        EXPECT_EQ(LookOf(kQ2), s.q2);
        EXPECT_EQ(view->GetLastRedCount(), s.red);
        EXPECT_EQ(view->GetLastGreenCount(), s.green);
    }
    EXPECT_EQ(Model().Get(Model().Find(kQ1))->attrs.colour[scene::kFace], q1Own);
}

// The view's notifications at their edges: one before the model is loaded is not kept (the same
// time afterwards is a step from the period begin); the same time twice does nothing the second time;
// the period begin hides the model without asking for records, or shows it when the period is one
// moment; a step from the begin takes the records of the period's first day.
TEST_F(VedivovViewSteps, NotificationsAtTheirEdges)
{
    int pauses = 0;
    const std::string path = TestKit::ProgramTempFolder() + "/VedivovEdges-" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".hsf";
    ASSERT_TRUE(scene::WriteSceneFile(MakeSmallScene(), path));
    CVedivovView later(7, os::text::FromUtf8(path));
    later.SetPeriod(2, Day(2024, 3, 1), Day(2024, 12, 31));
    later.OnInitialUpdate();
    later.OnTimeChanged(Day(2024, 3, 15));  // not loaded yet
    later.FireTimer(kLoadTimer);
    ASSERT_TRUE(later.IsModelLoaded());
    later.OnTimeChanged(Day(2024, 3, 15));  // a step from the begin: Q1 late
    scene::Scene& laterModel = later.GetHoopsBaseView()->GetModel();
    EXPECT_EQ(laterModel.Get(laterModel.Find(kQ1))->attrs.colour[scene::kFace], (scene::Rgb{1, 0, 0}));

    data.entities.push_back(Entity(L"1", L"Q2", Day(2024, 3, 1), Day(2024, 3, 20), 2));
    view->OnTimeChanged(Day(2024, 3, 1));
    view->OnTimeChanged(Day(2024, 3, 2));
    EXPECT_EQ(LookOf(kQ2), Red);  // its first day is the period's
    data.entities.pop_back();

    view->SetPauseSink([&] { ++pauses; }, [](int) {});
    view->SetPauseRules({1, 0, 0, 0});
    view->OnTimeChanged(Day(2024, 3, 15));
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(view->GetLastRedCount(), 1);
    view->OnTimeChanged(Day(2024, 3, 15));  // the step's counts stand
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(view->GetLastRedCount(), 1);
    EXPECT_EQ(LookOf(kQ1), Red);

    GetVedivovEnv().data = [] { return nullptr; };  // no records to be had
    view->OnTimeChanged(Day(2024, 3, 1));
    EXPECT_EQ(LookOf(kQ1), Hidden);
    EXPECT_EQ(LookOf(kM1), Hidden);
    EXPECT_EQ(LookOf(kQ2), Hidden);
    view->SetPeriod(2, Day(2024, 3, 1), Day(2024, 3, 1));
    view->OnTimeChanged(Day(2024, 3, 1));
    EXPECT_NE(LookOf(kQ1), Hidden);
    EXPECT_NE(LookOf(kQ2), Hidden);
}

// A step that makes a red component visible: pause on red sends the pause, a red wait holds for its
// seconds, and while the time was typed neither happens.
TEST_F(VedivovViewSteps, ThePauseRuleOnAStep)
{
    int pauses = 0;
    std::vector<int> holds;
    view->SetPauseSink([&] { ++pauses; }, [&](int seconds) { holds.push_back(seconds); });
    const struct {
        VedivovPauseRules rules;
        bool suppress;
        int pauses;
        std::vector<int> holds;
    } cases[] = {
        {{1, 0, 0, 0}, false, 1, {}},
        {{0, 0, 3, 0}, false, 0, {3}},
        {{1, 0, 3, 0}, true, 0, {}},
    };
    for (const auto& c : cases) {
        pauses = 0;
        holds.clear();
        view->OnTimeChanged(Day(2024, 3, 1));
        view->SetPauseRules(c.rules);
        view->SetSuppressPause(c.suppress);
        view->OnTimeChanged(Day(2024, 3, 15));  // Q1 red, M1 own
        EXPECT_EQ(pauses, c.pauses);
        EXPECT_EQ(holds, c.holds);
    }
}

// The view's commands: nothing before the model is loaded; each camera command logged "模型功能", pan
// and orbit checked while their operator is the current one, the operate bar toggled unlogged.
TEST_F(VedivovViewSteps, TheViewCommands)
{
    FunctionLogStandIn log;
    GetVedivovEnv().functionLog = [&] { return &log; };
    CVedivovView unloaded(7, L"");
    unloaded.OnInitialUpdate();
    EXPECT_FALSE(unloaded.IsCommandEnabled(kCmdPan));
    unloaded.OnViewCommand(kCmdPan);
    EXPECT_TRUE(log.records.empty());

    const struct {
        int id;
        bool logged, pan, orbit, bar;
    } commands[] = {
        {kCmdLookDown, true, false, true, false},  // the viewer starts orbiting
        {kCmdPan, true, true, false, false},        {kCmdOrbit, true, false, true, false},
        {kCmdFront, true, false, true, false},      {kCmdSouthEast, true, false, true, false},
        {kCmdOperateBar, false, false, true, true}, {kCmdOperateBar, false, false, true, false},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.id);
        const size_t before = log.records.size();
        EXPECT_TRUE(view->IsCommandEnabled(c.id));
        view->OnViewCommand(c.id);
        EXPECT_EQ(log.records.size(), before + (c.logged ? 1 : 0));
        if (c.logged) {
            EXPECT_EQ(log.records.back().function, L"模型功能");
        }
        EXPECT_EQ(view->IsCommandChecked(kCmdPan), c.pan);
        EXPECT_EQ(view->IsCommandChecked(kCmdOrbit), c.orbit);
        EXPECT_EQ(view->IsCommandChecked(kCmdOperateBar), c.bar);
    }
}

// Pressing the floor tree twice makes the tree once and ends with the bar hidden.
TEST_F(VedivovViewSteps, TheFloorTreeTwice)
{
    C3DFloorBar bar(kFloorBar);
    bar.ShowWindow(false);
    bar.SetHoopsView(view->GetHoopsBaseView());
    bar.ToggleTree();
    const auto* tree = bar.GetTree();
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(bar.IsWindowVisible());
    ASSERT_NE(tree->GetTreeCtrl(), nullptr);
    bar.ToggleTree();
    EXPECT_EQ(bar.GetTree(), tree);
    EXPECT_FALSE(bar.IsWindowVisible());
}
