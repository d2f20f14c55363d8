#include <gtest/gtest.h>

#include "Vedivov/ShowSettingDlg.h"
#include "VedivovStandIns.h"
#include "uikit/Prompter.h"

using namespace KVX_VEDIVOV;

namespace {

using D = CShowSettingDlg;

struct Rules {
    int redManual, greenManual, redSeconds, greenSeconds;
    bool operator==(const Rules& o) const
    {
        return redManual == o.redManual && greenManual == o.greenManual && redSeconds == o.redSeconds &&
               greenSeconds == o.greenSeconds;
    }
};

// Runs the dialog through the scripted prompter: the driver clicks, then OK (or its own end).
class ShowSetting : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetVedivovEnv().hasRight = [this](const CString& name) { return name == L"与价相关" && priceRight; };
    }
    void TearDown() override { ResetVedivovEnv(); }
    int Run(D& dialog, const std::function<void(D&)>& drive, int end = uikit::IDOK)
    {
        uikit::ScriptedPrompter prompter;
        prompter.ExpectDialog([&](uikit::Dialog& d) {
            drive(static_cast<D&>(d));
            d.OnCommand(end);
            return d.GetEndCode();
        });
        return prompter.RunModal(dialog);
    }
    static Rules RulesOf(const D& dialog)
    {
        Rules r{};
        dialog.GetPauseRules(r.redManual, r.greenManual, r.redSeconds, r.greenSeconds);
        return r;
    }
    bool priceRight = true;
};

}  // namespace

TEST_F(ShowSetting, DefaultsShowTheFlagsAndNoRule)
{
    D dialog;
    EXPECT_EQ(dialog.GetTemplateId(), 3043);
    EXPECT_EQ(dialog.GetWindowText(), L"设置");
    dialog.SetWindowFlags(1, 0);
    Run(dialog, [](D& d) {
        EXPECT_EQ(d.Box(D::IDC_PLAN_TASK).GetCheck(), 1);
        EXPECT_EQ(d.Box(D::IDC_CURVES).GetCheck(), 0);
        EXPECT_TRUE(d.Box(D::IDC_CURVES).IsWindowVisible());
        for (int box : {D::IDC_GREEN_AUTO, D::IDC_RED_AUTO, D::IDC_GREEN_MANUAL, D::IDC_RED_MANUAL})
            EXPECT_EQ(d.Box(box).GetCheck(), 0) << box;
        for (int edit : {D::IDC_GREEN_SECONDS, D::IDC_RED_SECONDS}) {
            EXPECT_EQ(d.SecondsEdit(edit).GetWindowText(), L"1");
            EXPECT_TRUE(d.SecondsEdit(edit).IsReadOnly());
            EXPECT_FALSE(d.SecondsEdit(edit).IsWindowEnabled());
        }
        EXPECT_FALSE(d.Spin(D::IDC_GREEN_SPIN).IsWindowEnabled());
        EXPECT_FALSE(d.Spin(D::IDC_RED_SPIN).IsWindowEnabled());
    });
    int plan = -1, curves = -1;
    dialog.GetWindowFlags(plan, curves);
    EXPECT_EQ(plan, 1);
    EXPECT_EQ(curves, 0);
    EXPECT_EQ(RulesOf(dialog), (Rules{0, 0, 0, 0}));
}

TEST_F(ShowSetting, TheGivenRulesComeBackAsTheyWere)
{
    const Rules cases[] = {{1, 0, 0, 5}, {0, 1, 7, 0}, {1, 1, 0, 0}, {0, 0, 3, 9}};
    for (const Rules& c : cases) {
        D dialog;
        dialog.SetWindowFlags(1, 1);
        dialog.SetPauseRules(c.redManual, c.greenManual, c.redSeconds, c.greenSeconds);
        Run(dialog, [&](D& d) {
            EXPECT_EQ(d.Box(D::IDC_RED_MANUAL).GetCheck(), c.redManual);
            EXPECT_EQ(d.Box(D::IDC_RED_AUTO).GetCheck(), c.redSeconds > 0 ? 1 : 0);
            EXPECT_EQ(d.SecondsEdit(D::IDC_GREEN_SECONDS).IsWindowEnabled(), c.greenSeconds > 0);
            EXPECT_EQ(d.Spin(D::IDC_RED_SPIN).IsWindowEnabled(), c.redSeconds > 0);
        });
        EXPECT_EQ(RulesOf(dialog), c);
    }
}

TEST_F(ShowSetting, TheBoxesOfOneColourExcludeEachOther)
{
    const struct {
        const char* what;
        std::vector<int> clicks;
        int ups, downs;
        Rules expected;
        bool greenPairEnabled;
    } cases[] = {
        {"green automatic, three ups", {D::IDC_GREEN_AUTO}, 3, 0, {0, 0, 0, 4}, true},
        {"manual after automatic", {D::IDC_GREEN_AUTO, D::IDC_GREEN_MANUAL}, 0, 0, {0, 1, 0, 0}, false},
        {"automatic after manual", {D::IDC_GREEN_MANUAL, D::IDC_GREEN_AUTO}, 1, 0, {0, 0, 0, 2}, true},
        {"automatic ticked twice", {D::IDC_GREEN_AUTO, D::IDC_GREEN_AUTO}, 0, 0, {0, 0, 0, 0}, false},
        {"up at 9 stays 9", {D::IDC_GREEN_AUTO}, 12, 0, {0, 0, 0, 9}, true},
        {"down at 1 stays 1", {D::IDC_GREEN_AUTO}, 2, 5, {0, 0, 0, 1}, true},
        {"red manual beside green automatic", {D::IDC_RED_MANUAL, D::IDC_GREEN_AUTO}, 0, 0, {1, 0, 0, 1}, true},
    };
    for (const auto& c : cases) {
        D dialog;
        Run(dialog, [&](D& d) {
            for (int id : c.clicks) d.Box(id).Click();
            for (int i = 0; i < c.ups; ++i) d.Spin(D::IDC_GREEN_SPIN).ClickUp();
            for (int i = 0; i < c.downs; ++i) d.Spin(D::IDC_GREEN_SPIN).ClickDown();
            EXPECT_EQ(d.Box(D::IDC_GREEN_AUTO).GetCheck() + d.Box(D::IDC_GREEN_MANUAL).GetCheck() <= 1, true) << c.what;
            EXPECT_EQ(d.SecondsEdit(D::IDC_GREEN_SECONDS).IsWindowEnabled(), c.greenPairEnabled) << c.what;
            EXPECT_EQ(d.Spin(D::IDC_GREEN_SPIN).IsWindowEnabled(), c.greenPairEnabled) << c.what;
        });
        EXPECT_EQ(RulesOf(dialog), c.expected) << c.what;
    }
}

TEST_F(ShowSetting, TheRedSpinMovesTheRedSeconds)
{
    D dialog;
    Run(dialog, [](D& d) {
        d.Box(D::IDC_RED_AUTO).Click();
        d.Spin(D::IDC_RED_SPIN).ClickUp();
        d.Spin(D::IDC_RED_SPIN).ClickUp();
        EXPECT_EQ(d.SecondsEdit(D::IDC_RED_SECONDS).GetWindowText(), L"3");
        EXPECT_EQ(d.SecondsEdit(D::IDC_GREEN_SECONDS).GetWindowText(), L"1");
    });
    EXPECT_EQ(RulesOf(dialog), (Rules{0, 0, 3, 0}));
}

TEST_F(ShowSetting, WithoutThePriceRightTheCurvesBoxIsHiddenAndKept)
{
    priceRight = false;
    for (int given : {0, 1}) {
        D dialog;
        dialog.SetWindowFlags(1, given);
        Run(dialog, [](D& d) { EXPECT_FALSE(d.Box(D::IDC_CURVES).IsWindowVisible()); });
        int plan = -1, curves = -1;
        dialog.GetWindowFlags(plan, curves);
        EXPECT_EQ(curves, given);
    }
}

TEST_F(ShowSetting, CancelKeepsWhatTheCallerGave)
{
    D dialog;
    dialog.SetWindowFlags(1, 1);
    dialog.SetPauseRules(0, 1, 0, 0);
    EXPECT_EQ(Run(
                  dialog,
                  [](D& d) {
                      d.Box(D::IDC_PLAN_TASK).Click();
                      d.Box(D::IDC_RED_AUTO).Click();
                  },
                  uikit::IDCANCEL),
              uikit::IDCANCEL);
    int plan = -1, curves = -1;
    dialog.GetWindowFlags(plan, curves);
    EXPECT_EQ(plan, 1);
    EXPECT_EQ(RulesOf(dialog), (Rules{0, 1, 0, 0}));
}

TEST(ColorStyleBox, TheRadiosShowTheStyleAndLogEveryClick)
{
    FunctionLogStandIn log;
    GetVedivovEnv().functionLog = [&] { return &log; };
    CColorStyleCtrDlg box(7);
    EXPECT_EQ(box.GetTemplateId(), 1080);
    EXPECT_EQ(box.Radio(CColorStyleCtrDlg::IDC_DEFAULT).GetWindowText(), L"默认色调");
    EXPECT_EQ(box.Radio(CColorStyleCtrDlg::IDC_CONTRAST).GetWindowText(), L"对比色调");
    box.Init();
    EXPECT_EQ(box.Radio(CColorStyleCtrDlg::IDC_DEFAULT).GetCheck(), 1);
    // Outside the cockpit a choice only keeps the style.
    box.Radio(CColorStyleCtrDlg::IDC_CONTRAST).Click();
    EXPECT_EQ(box.GetColorStyle(), 1);
    EXPECT_EQ(box.Radio(CColorStyleCtrDlg::IDC_DEFAULT).GetCheck(), 0);
    box.Radio(CColorStyleCtrDlg::IDC_CONTRAST).Click();
    EXPECT_EQ(box.GetColorStyle(), 1);
    ASSERT_EQ(log.records.size(), 2u);
    EXPECT_EQ(log.records.back().function, L"模型功能");
    ResetVedivovEnv();
}
