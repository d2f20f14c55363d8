/*
 * Exercises the viewer from outside: the preset and width helpers, the window rectangle, frames
 * built directly on a folder, and the process-wide show object that opens and replaces frames.
 * Tests that build their own frame first write a project folder, call Build, then fire the load
 * timer by hand, since the entities arrive with that timer and not with Build. The show object
 * outlives the tests, so those that touch it expect it closed and leave it closed.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "SceneKit/SceneFile.h"
#include "SceneKitTestScene.h"
#include "TestKit/TempFolder.h"
#include "Viewer3D/Display3D.h"
#include "Viewer3D/Frame3D.h"
#include "Viewer3D/Show3D.h"
#include "os/TextCodec.h"
#include "uikit/Prompter.h"

using namespace TavrelKVX3D;
namespace fs = std::filesystem;

namespace {

// A project folder: unit projects as subfolders, each with its model.
std::string MakeFolder(const char* name, const std::vector<std::string>& units)
{
    const fs::path root = fs::path(TestKit::ProgramTempFolder()) / name;
    // A second call with the same name starts from nothing, so units of an earlier call or run
    // cannot add to the counts.
    fs::remove_all(root);
    for (const std::string& u : units) {
        fs::create_directories(root / u);
        EXPECT_TRUE(scene::WriteSceneFile(MakeSmallScene(), (root / u / "EngExp.hsf").string()));
    }
    // A subfolder without a model must not be listed. This call also creates the root when units
    // is empty.
    fs::create_directories(root / "no model here");
    return root.string();
}

}  // namespace

TEST(Viewer3D, PresetsAndComboWidths)
{
    ASSERT_EQ(CameraPresets().size(), 9u);
    EXPECT_STREQ(CameraPresets()[0].name, L"俯视(T)");
    EXPECT_STREQ(CameraPresets()[8].name, L"西北等轴测(I)");
    EXPECT_EQ(ViewModeOfPreset(L"西南等轴测(W)"), 17);
    EXPECT_EQ(ViewModeOfPreset(L"右视(R)"), 22);
    // A name outside the preset table falls back to mode 20.
    EXPECT_EQ(ViewModeOfPreset(L"斜视"), 20);
    // The points fit 16 per character held between 105 and 150: 9 gives 144, while 10 would give
    // 160 and becomes 150, and 6 would give 96 and becomes 105.
    const std::pair<int, int> widths[] = {{10, 150}, {9, 144}, {7, 112}, {8, 128}, {6, 105}, {0, 105}};
    for (const auto& [chars, width] : widths) EXPECT_EQ(ComboWidth(chars), width) << chars;
}

TEST(Viewer3D, TheWindowStandsCentredOnTheMainWindowAtTwoThirdsOfIt)
{
    // Second case traced: the width 1001 - 333 = 668 leaves 333, of which 166 goes to the left, so
    // left is 100 + 166 = 266 and right 266 + 668 = 934. The height 702 - 234 = 468 gives top 50 +
    // 117 = 167 and bottom 635.
    const struct {
        uikit::Rect main, shown;
    } cases[] = {
        {uikit::Rect{0, 0, 1200, 900}, uikit::Rect{200, 150, 1000, 750}},
        {uikit::Rect{100, 50, 1101, 752}, uikit::Rect{266, 167, 934, 635}},  // thirds truncated: 1001 - 333, 702 - 234
    };
    for (const auto& c : cases) {
        const uikit::Rect r = ShowRect(c.main);
        EXPECT_EQ(r.left, c.shown.left);
        EXPECT_EQ(r.top, c.shown.top);
        EXPECT_EQ(r.right, c.shown.right);
        EXPECT_EQ(r.bottom, c.shown.bottom);
    }
}

TEST(Viewer3D, FrameListsTheModelsAndLoadsTheFirst)
{
    // The second name is created first, so the sorted list expected below cannot come from the
    // order of creation.
    const std::string folder = MakeFolder("Show3DFrame", {"2号楼.tj", "1号楼"});
    C3DFrame* slot = nullptr;
    C3DFrame frame(&slot, os::text::FromUtf8(folder));
    // The frame gets the slot's address and the owner fills it in, as C3DShow does with m_frame.
    slot = &frame;
    ASSERT_TRUE(frame.Build(uikit::Rect{0, 0, 900, 600}));
    ASSERT_EQ(frame.GetModelFiles().size(), 2u);
    EXPECT_EQ(frame.GetModelFiles()[0].first, L"1号楼");
    EXPECT_EQ(frame.GetModelFiles()[1].first, L"2号楼");  // the name before its last dot
    EXPECT_EQ(frame.GetCurrentTitle(), L"1号楼");
    EXPECT_EQ(frame.GetWindowText(), L"图形显示窗口");
    // The model comes a second after the initial update.
    C3DView& view = frame.GetView();
    EXPECT_TRUE(view.GetEntityMap().empty());
    ASSERT_TRUE(view.HasTimer(kLoadTimer));
    EXPECT_EQ(view.GetTimerInterval(kLoadTimer), 1000u);
    view.FireTimer(kLoadTimer);
    EXPECT_FALSE(view.HasTimer(kLoadTimer));
    EXPECT_EQ(view.GetEntityMap().size(), 2u);
    EXPECT_EQ(view.GetHoopsBaseView()->GetViewMode(), 17);

    // A preset pick sets its mode; the other model resets the preset and drops the tree.
    uikit::ToolBar& bar = frame.GetToolBar();
    // Item 0 of the bar is the model list, item 1 the tree button and item 2 the preset list.
    bar.ChooseCombo(2, 0);
    EXPECT_EQ(view.GetHoopsBaseView()->GetViewMode(), 2);
    frame.OnShowTree();
    ASSERT_NE(frame.GetTree(), nullptr);
    EXPECT_TRUE(frame.GetTreePane().IsWindowVisible());
    auto* tree = frame.GetTree();
    frame.OnShowTree();  // the tree button twice: the same tree
    EXPECT_EQ(frame.GetTree(), tree);
    // No timer is fired after this pick, so the path checked below must already be the second
    // model's when the call returns.
    bar.ChooseCombo(0, 1);
    EXPECT_EQ(frame.GetCurrentTitle(), L"2号楼");
    EXPECT_EQ(bar.GetButton(2).selected, kFirstPreset);
    EXPECT_EQ(frame.GetTree(), nullptr);
    EXPECT_FALSE(frame.GetTreePane().IsWindowVisible());
    EXPECT_EQ(view.GetHoopsBaseView()->GetViewMode(), 17);
    EXPECT_NE(view.GetPath().Find(L"2号楼"), -1);

    // Closing clears the owner's slot.
    EXPECT_TRUE(frame.Close());
    EXPECT_EQ(slot, nullptr);
}

TEST(Viewer3D, ARefusedFileSaysSo)
{
    const fs::path root = fs::path(TestKit::ProgramTempFolder()) / "Show3DOld";
    fs::remove_all(root);
    fs::create_directories(root / "旧工程");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // frame looks for it.
    std::ofstream((root / "旧工程" / "EngExp.hsf").string()) << "an old export";
    uikit::ScriptedPrompter prompter;
    // The answer must be queued before the timer fires, because the box comes up during the load.
    prompter.ExpectBox(L"三维文件版本过低，请用算量最新版本重新导出！", uikit::IDOK);
    C3DFrame frame(nullptr, os::text::FromUtf8(root.string()));
    ASSERT_TRUE(frame.Build(uikit::Rect{0, 0, 900, 600}));
    frame.GetView().FireTimer(kLoadTimer);
    EXPECT_TRUE(prompter.AllAnswered());
    EXPECT_EQ(prompter.Shown(), (std::vector<CString>{L"box:提示:三维文件版本过低，请用算量最新版本重新导出！"}));
    EXPECT_TRUE(frame.GetView().GetEntityMap().empty());
}

TEST(Viewer3D, ShowTwiceAnotherFolderAndClose)
{
    I3DShow* show = C3DShowFactory::Get3DShowPtr();
    ASSERT_EQ(show, C3DShowFactory::Get3DShowPtr());
    EXPECT_FALSE(show->IsOpen());
    const std::string first = MakeFolder("Show3DFirst", {"A"});
    const std::string second = MakeFolder("Show3DSecond", {});
    ASSERT_TRUE(show->Show(os::text::FromUtf8(first)));
    EXPECT_TRUE(show->IsOpen());
    // Good for comparing until Show gets another folder: that closes and frees this frame before
    // the next is built, so the frame is fetched afresh there.
    C3DFrame* shown = GetShownFrame();
    ASSERT_NE(shown, nullptr);
    // The same folder brings the same window up without reading the folder again.
    MakeFolder("Show3DFirst", {"A", "B"});
    ASSERT_TRUE(show->Show(os::text::FromUtf8(first)));
    EXPECT_TRUE(show->IsOpen());
    EXPECT_EQ(GetShownFrame(), shown);
    // Two units are on disk by now; a count of one shows that the list was not read again.
    EXPECT_EQ(shown->GetModelFiles().size(), 1u);
    // A folder without models opens an empty window in its place.
    ASSERT_TRUE(show->Show(os::text::FromUtf8(second)));
    EXPECT_TRUE(show->IsOpen());
    ASSERT_NE(GetShownFrame(), nullptr);
    EXPECT_TRUE(GetShownFrame()->GetModelFiles().empty());
    EXPECT_TRUE(show->Close());
    EXPECT_FALSE(show->IsOpen());
    EXPECT_TRUE(show->Close());
    // Closed by the user: no longer open, and Close has nothing to do.
    ASSERT_TRUE(show->Show(os::text::FromUtf8(first)));
    // The frame clears m_frame through its slot, so IsOpen turns false at once. The object stays
    // in m_owned until the next Show or Close, here the Close below.
    ASSERT_TRUE(GetShownFrame()->Close());
    EXPECT_FALSE(show->IsOpen());
    EXPECT_EQ(GetShownFrame(), nullptr);
    EXPECT_TRUE(show->Close());
    EXPECT_FALSE(show->IsOpen());
}

TEST(Viewer3D, APresetBeforeTheModelAndTheShownModelPickedAgain)
{
    const std::string folder = MakeFolder("Show3DPicks", {"1号楼", "2号楼"});
    C3DFrame frame(nullptr, os::text::FromUtf8(folder));
    ASSERT_TRUE(frame.Build(uikit::Rect{0, 0, 900, 600}));
    C3DView& view = frame.GetView();
    uikit::ToolBar& bar = frame.GetToolBar();
    // No model yet: a preset moves the camera and loads nothing.
    ASSERT_NE(view.GetHoopsBaseView()->GetViewMode(), ViewModeOfPreset(CameraPresets()[3].name));
    // The check above makes sure the mode differs beforehand, otherwise an ignored pick would
    // pass.
    bar.ChooseCombo(2, 3);
    EXPECT_EQ(view.GetHoopsBaseView()->GetViewMode(), ViewModeOfPreset(CameraPresets()[3].name));
    EXPECT_TRUE(view.GetEntityMap().empty());
    EXPECT_EQ(frame.GetCurrentTitle(), L"1号楼");
    view.FireTimer(kLoadTimer);
    ASSERT_EQ(view.GetEntityMap().size(), 2u);
    // The shown model picked again: the preset, the tree and the model stay.
    bar.ChooseCombo(2, 1);
    frame.OnShowTree();
    auto* tree = frame.GetTree();
    ASSERT_NE(tree, nullptr);
    const int mode = view.GetHoopsBaseView()->GetViewMode();
    // Index 0 is already shown, so this must change nothing, whereas picking another model resets
    // the preset and drops the tree.
    bar.ChooseCombo(0, 0);
    EXPECT_EQ(bar.GetButton(2).selected, 1);
    EXPECT_EQ(frame.GetTree(), tree);
    EXPECT_TRUE(frame.GetTreePane().IsWindowVisible());
    EXPECT_EQ(view.GetHoopsBaseView()->GetViewMode(), mode);
    EXPECT_NE(view.GetPath().Find(L"1号楼"), -1);
}

TEST(Viewer3D, TheDisplayOfTheProjectTrees)
{
    displaybridge::IDisplayBridge* display = Get3DDisplay();
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display, Get3DDisplay());
    // Nothing recorded for the key: no file, and Show opens nothing.
    EXPECT_FALSE(display->IsFilePresent(L"no-such-unit"));
    display->Show();
    // This also needs the earlier tests to have closed the shared show object.
    EXPECT_FALSE(C3DShowFactory::Get3DShowPtr()->IsOpen());
}
