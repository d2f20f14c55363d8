#include <gtest/gtest.h>

#include "ModelViewTestKit.h"
#include "Vedivov/VedivovFrame.h"
#include "uikit/Prompter.h"

#include <fstream>

using namespace KVX_VEDIVOV;

// The contrast tone paints the model grey once however often it is chosen, forgets the play colours
// (a step back must not bring the own colours back), and the default tone restores them.
TEST(VedivovView, TheContrastToneTwiceThenTheDefault)
{
    const std::string path = ::testing::TempDir() + "/VedivovContrast.hsf";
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
    const std::string path = ::testing::TempDir() + "/VedivovDamaged.hsf";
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
