// A "FloatDialog" layout docked left in a kit frame, and a tip frame fading in at the corner of the
// work area.
#include <gtest/gtest.h>

#include <string>

#include <wx/uiaction.h>
#include <wx/window.h>

#include "../LayoutFixture.h"
#include "FormBuilder/GraphDialogMgr.h"
#include "FormBuilder/Panes.h"
#include "FormBuilder/ThreeStateTree.h"
#include "ScreenRect.h"
#include "TestKit/ScreenTestEnv.h"
#include "os/Files.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/Controls.h"
#include "uikit/Prompter.h"

using namespace AutoUI;

TEST(PaneOnScreen, AFloatDialogDocksLeftInAKitFrame)
{
    LayoutFolder folder;
    uikit::Frame frame(L"表单生成器");
    uikit::View view(0);
    uikit::StaticText note(0, L"主视图");
    note.Create(&view);
    frame.SetView(&view);
    ASSERT_TRUE(frame.CreateFrame(uikit::Size{800, 500}));
    std::string picture;
    ASSERT_TRUE(os::ReadFile(os::text::FromUtf8(std::string(KVX_TEST_DATA_DIR) + "/run.png"), picture));
    folder.Write("run.png", picture);
    CGraphDialogMgr mgr;
    ASSERT_EQ(
        mgr.BuildDialog(
            folder.Write("pane.xml",
                         LayoutFolder::Dialog(
                             "type=\"FloatDialog\" caption=\"构件属性\" width=\"240\" height=\"400\" "
                             "imageres=\"run.png\" style=\"DT_Dialog_LEFT|DT_FLOAT_CLOSEBTN\"",
                             "<Page type=\"Dialog\" width=\"100%\" height=\"100%\" "
                             "style=\"DT_Vertical|DT_Left|DT_Top\" space=\"4\">"
                             "<AdditionData left_off=\"6\" top_off=\"6\" right_off=\"6\"/>"
                             "<Control type=\"text\" identity=\"t\" caption=\"名称：\" width=\"100%\" height=\"20\"/>"
                             "<Control type=\"edit\" identity=\"e\" caption=\"KL-1\" width=\"100%\" height=\"24\"/>"
                             "<Control type=\"threestatetree\" identity=\"tree\" width=\"100%\" height=\"200\"/>"
                             "</Page>")),
            nullptr, nullptr, nullptr, nullptr, &frame),
        1);
    auto* pane = dynamic_cast<CSizingFrame*>(mgr.GetDialog());
    ASSERT_NE(pane, nullptr);
    auto* tree = dynamic_cast<CThreeStateTree*>(mgr.GetControl(L"tree"));
    auto root = tree->InsertItem(L"框架梁");
    for (const wchar_t* t : {L"KL-1", L"KL-2"}) tree->SetStateImageIndex(tree->InsertItem(t, root), 1);
    tree->SetStateImageIndex(root, 1);
    tree->Expand(root, uikit::TVE_EXPAND);
    tree->SetCheckStatue(tree->FindItem(L"KL-1", nullptr), 1);
    mgr.ShowWindow(true);
    ASSERT_TRUE(TestKit::PumpWhile([&] { return pane->GetPeer() && pane->GetPeer()->IsShownOnScreen(); }));
    uikit::WaitUntilPlaced(*pane);
    const uikit::Rect paneRect = pane->GetWindowRect();
    const uikit::Rect frameRect = frame.GetWindowRect();
    EXPECT_LT(paneRect.left - frameRect.left, 40) << "docked at the left";
    // The layout's picture stands before the pane's caption.
    ASSERT_NE(frame.GetPaneIcon(pane), nullptr);
    EXPECT_FALSE(frame.GetPaneIcon(pane)->IsEmpty());
    EXPECT_TRUE(frame.SaveScreenshot(TestKit::ShotPath(L"FormBuilderPane.png")));

    // A right click on the pane's caption: its menu in Chinese, 停靠 checked; 浮动 floats the pane in a
    // window of its own.
    const uikit::Rect caption = frame.GetPaneCaptionRect(pane);
    ASSERT_GT(caption.Width(), 0);
    std::vector<CString> texts;
    bool dockChecked = false;
    uikit::ScriptedPrompter prompter;
    prompter.ExpectMenu(uikit::Frame::kPaneFloat, [&](uikit::Menu& menu) {
        for (const uikit::Menu::Item& item : menu.Items()) texts.push_back(item.text);
        dockChecked = menu.FindItem(uikit::Frame::kPaneDock)->checked;
    });
    wxUIActionSimulator mouse;
    ASSERT_TRUE(uikit::SimulateMouseMove(uikit::Point{caption.left + 40, (caption.top + caption.bottom) / 2}));
    ASSERT_TRUE(mouse.MouseClick(wxMOUSE_BTN_RIGHT));
    ASSERT_TRUE(TestKit::PumpWhile([&] { return frame.IsPaneFloating(pane); }));
    EXPECT_EQ(texts, (std::vector<CString>{L"浮动", L"停靠", L"自动隐藏", L"隐藏", L"选项卡式文档"}));
    EXPECT_TRUE(dockChecked);
    ASSERT_TRUE(TestKit::PumpWhile([&] { return wxGetTopLevelParent(pane->GetPeer()) != frame.GetPeer(); }))
        << "the pane stands in a window of its own";
    uikit::WaitUntilPlaced(*pane);
    EXPECT_TRUE(TestKit::PumpUntilPainted(*pane));
    EXPECT_TRUE(uikit::SaveScreenArea(ScreenRectOf(*pane), TestKit::ShotPath(L"FormBuilderPaneFloating.png")));
    EXPECT_TRUE(prompter.AllAnswered());
}

// A pane whose root style allows vertical scrolling and whose layout is taller than the pane: a bar
// appears, the wheel over the pane scrolls its controls up, and the pane stays as wide as the frame
// leaves it (no horizontal bar).
TEST(PaneOnScreen, ATallLayoutScrollsWithTheWheel)
{
    LayoutFolder folder;
    uikit::Frame frame(L"表单生成器");
    uikit::View view(0);
    frame.SetView(&view);
    ASSERT_TRUE(frame.CreateFrame(uikit::Size{700, 360}));
    std::string rows;
    for (int i = 1; i <= 16; ++i)
        rows += "<Control type=\"edit\" identity=\"e" + std::to_string(i) + "\" caption=\"第" + std::to_string(i) +
                "行\" width=\"100%\" height=\"30\"/>";
    CGraphDialogMgr mgr;
    ASSERT_EQ(mgr.BuildDialog(
                  folder.Write("tall.xml", LayoutFolder::Dialog(
                                               "type=\"FloatDialog\" caption=\"构件列表\" width=\"220\" height=\"200\" "
                                               "style=\"DT_Dialog_LEFT|DT_VSCROLL\"",
                                               "<Page type=\"Dialog\" width=\"100%\" height=\"100%\" "
                                               "style=\"DT_Vertical|DT_Left|DT_Top\" space=\"4\">" +
                                                   rows + "</Page>")),
                  nullptr, nullptr, nullptr, nullptr, &frame),
              1);
    auto* pane = dynamic_cast<CSizingFrame*>(mgr.GetDialog());
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(pane->GetScroller(), nullptr) << "a vertical scroll area";
    mgr.ShowWindow(true);
    ASSERT_TRUE(TestKit::PumpWhile([&] { return pane->GetPeer() && pane->GetPeer()->IsShownOnScreen(); }));
    uikit::WaitUntilPlaced(*pane);
    uikit::FormView& scroller = *pane->GetScroller();
    ASSERT_TRUE(TestKit::PumpWhile([&] { return scroller.GetScrollRange().cy > 0; }));
    EXPECT_EQ(scroller.GetScrollRange().cx, 0) << "no horizontal scrolling";
    EXPECT_GE(pane->GetInner()->GetClientRect().Height(), 16 * 30 + 15 * 4)
        << "the inner dialog holds the whole layout";
    auto* first = dynamic_cast<uikit::Window*>(mgr.GetControl(L"e1"));
    ASSERT_NE(first, nullptr);
    const uikit::Rect before = ScreenRectOf(*first);
    EXPECT_TRUE(frame.SaveScreenshot(TestKit::ShotPath(L"FormBuilderPaneScrolled0.png")));

    const uikit::Rect host = ScreenRectOf(scroller);
    ASSERT_TRUE(uikit::SimulateWheel(scroller, uikit::Point{host.Width() / 2, host.Height() / 2}, -3));
    ASSERT_TRUE(TestKit::PumpWhile([&] { return scroller.GetScrollPosition().y > 0; }));
    TestKit::PumpWhile([&] { return before.top - ScreenRectOf(*first).top == scroller.GetScrollPosition().y; });
    const uikit::Rect after = ScreenRectOf(*first);
    EXPECT_EQ(before.top - after.top, scroller.GetScrollPosition().y) << "the controls move with the scroll";
    EXPECT_TRUE(frame.SaveScreenshot(TestKit::ShotPath(L"FormBuilderPaneScrolled.png")));
}

TEST(TipOnScreen, ATipFadesInAtTheCornerAndCloses)
{
    LayoutFolder folder;
    CGraphDialogMgr mgr;
    ASSERT_EQ(mgr.BuildDialog(
                  folder.Write(
                      "tip.xml",
                      LayoutFolder::Dialog(
                          "width=\"260\" height=\"90\" style=\"DT_TipMsgFrame|DT_Modeless\"",
                          "<Page type=\"Dialog\" width=\"100%\" height=\"100%\" style=\"DT_Vertical|DT_Left|DT_Top\">"
                          "<AdditionData left_off=\"10\" top_off=\"10\"/>"
                          "<Control type=\"text\" identity=\"title\" caption=\"提示\" width=\"200\" height=\"22\"/>"
                          "<Control type=\"text\" identity=\"body\" caption=\"工程已保存到服务器。\" width=\"240\" "
                          "height=\"22\"/>"
                          "</Page>")),
                  nullptr, nullptr, nullptr, nullptr, nullptr),
              1);
    auto* tip = dynamic_cast<CTipMsgFrame*>(mgr.GetDialog());
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(mgr.ShowWindow(true), 1);
    ASSERT_TRUE(TestKit::PumpWhile([&] { return tip->GetOpacity() == 255; }, 300));
    const uikit::Rect work = uikit::GetDisplayRect();
    TestKit::PumpWhile([&] {
        const uikit::Rect at = ScreenRectOf(*tip);
        return std::abs(at.right - work.right) <= 2 && std::abs(at.bottom - work.bottom) <= 2;
    });
    const uikit::Rect r = ScreenRectOf(*tip);
    EXPECT_LE(std::abs(r.right - work.right), 2);
    EXPECT_LE(std::abs(r.bottom - work.bottom), 2);
    EXPECT_TRUE(tip->SaveScreenshot(TestKit::ShotPath(L"FormBuilderTip.png")));
    // The display time cut short: the tip fades out and closes itself.
    tip->FireTimer(CTipMsgFrame::kShown);
    EXPECT_TRUE(TestKit::PumpWhile([&] { return tip->IsEnded(); }, 200));
}
