#include <gtest/gtest.h>

#include "FormBuilder/GraphDialogMgr.h"
#include "FormBuilder/Panes.h"
#include "FormBuilder/XmlTemplate.h"
#include "LayoutFixture.h"
#include "ListenerFactory.h"
#include "uikit/Popup.h"
#include "uikit/Prompter.h"
#include "uikit/TipWindow.h"
#include "uikit/UiThread.h"

using namespace AutoUI;

TEST(Panes, BarStylesAndSides)
{
    struct Case {
        const wchar_t* style;
        unsigned barStyle;
    } cases[] = {{L"DT_Dialog_TOP", 0x56002840},    {L"DT_Dialog_LEFT|DT_Dialog_TOP", 0x56002840},
                 {L"DT_Dialog_LEFT", 0x56001440},   {L"DT_Dialog_RIGHT", 0x56004140},
                 {L"DT_Dialog_BOTTON", 0x56008240}, {L"", 0x0000E81F}};
    for (const Case& c : cases) EXPECT_EQ(PaneBarStyle(ParseStyleWords(c.style)), c.barStyle) << c.style;
}

// The pane menu reads in Chinese; each entry keeps the check mark and enabled state the frame gave it,
// which the rename alone would lose (it leaves an entry unchecked).
TEST(Panes, ThePaneMenuReadsInChineseAndKeepsEachEntrysState)
{
    uikit::Frame frame(L"主框架");
    GUI::GUIDockingControlBar bar;
    frame.AddPane(&bar, L"bar", L"属性", uikit::DockSide::Left);
    struct Entry {
        CString text;
        bool checked;
        bool enabled;
    };
    const auto seen = [](std::vector<Entry>& out) {
        return [&out](uikit::Menu& menu) {
            for (const uikit::Menu::Item& item : menu.Items())
                out.push_back(Entry{item.text, item.checked, item.enabled});
        };
    };
    std::vector<Entry> docked, floating;
    uikit::ScriptedPrompter prompter;
    prompter.ExpectMenu(uikit::Frame::kPaneFloat, seen(docked));
    EXPECT_EQ(frame.ShowPaneMenu(&bar, uikit::Point{0, 0}), uikit::Frame::kPaneFloat);
    prompter.ExpectMenu(0, seen(floating));
    frame.ShowPaneMenu(&bar, uikit::Point{0, 0});
    const std::vector<CString> texts{L"浮动", L"停靠", L"自动隐藏", L"隐藏", L"选项卡式文档"};
    ASSERT_EQ(docked.size(), texts.size());
    ASSERT_EQ(floating.size(), texts.size());
    const bool enabled[] = {true, true, false, true, false};
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(docked[i].text, texts[i]);
        EXPECT_EQ(docked[i].enabled, enabled[i]) << i;
        EXPECT_EQ(floating[i].enabled, enabled[i]) << i;
    }
    EXPECT_TRUE(!docked[0].checked && docked[1].checked) << "docked: 停靠 checked";
    EXPECT_TRUE(floating[0].checked && !floating[1].checked) << "floating: 浮动 checked";
    EXPECT_TRUE(frame.IsPaneFloating(&bar));
    EXPECT_TRUE(prompter.AllAnswered());
}

TEST(Panes, AFloatDialogDocksInTheKitFrameWithItsPages)
{
    LayoutFolder folder;
    CString path = folder.Write(
        "p.xml", LayoutFolder::Dialog("type=\"FloatDialog\" caption=\"属性\" width=\"220\" height=\"300\" "
                                      "style=\"DT_Dialog_LEFT|DT_FLOAT_CLOSEBTN\"",
                                      "<Page type=\"Dialog\" width=\"100%\" height=\"100%\"><Control type=\"edit\" "
                                      "identity=\"e\" width=\"100%\" height=\"24\"/></Page>"));
    uikit::Frame frame(L"主框架");
    CGraphDialogMgr a, b, notAFrame, lower;
    ASSERT_EQ(a.BuildDialog(path, nullptr, nullptr, nullptr, nullptr, &frame), 1);
    auto* pane = dynamic_cast<CSizingFrame*>(a.GetDialog());
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->GetSide(), uikit::DockSide::Left);
    EXPECT_TRUE(pane->HasCloseButton());
    EXPECT_EQ(pane->GetWindowText(), L"属性");
    EXPECT_GE(pane->GetPaneId(), 0x10000u);
    ASSERT_NE(a.GetControl(L"e"), nullptr) << "the pane's page is built with it";
    EXPECT_EQ(a.ShowWindow(true), 1);
    EXPECT_EQ(a.BuildSubDialog(CXmlTemplate(), 0), 0) << "a pane has no pages to replace";
    // Escape in the pane's page does nothing: the pane stays docked with its page.
    ASSERT_EQ(pane->GetInner()->GetChildDialogs().size(), 1u);
    dynamic_cast<CChildDialog*>(pane->GetInner()->GetChildDialogs()[0])->PressEscape();
    EXPECT_EQ(a.GetDialog(), pane);
    EXPECT_TRUE(pane->GetInner()->IsWindowVisible());
    EXPECT_EQ(pane->GetInner()->GetChildDialogs().size(), 1u);
    EXPECT_NE(a.GetControl(L"e"), nullptr);

    ASSERT_EQ(b.BuildDialog(path, nullptr, nullptr, nullptr, nullptr, &frame), 1);
    EXPECT_EQ(dynamic_cast<CSizingFrame*>(b.GetDialog())->GetPaneId(), pane->GetPaneId() + 1);
    uikit::Window plain;
    EXPECT_EQ(notAFrame.BuildDialog(path, nullptr, nullptr, nullptr, nullptr, &plain), 0);

    CString lowerPath =
        folder.Write("l.xml", LayoutFolder::Dialog("type=\"floatdialog\" width=\"10\" height=\"10\"", ""));
    lower.BuildDialog(lowerPath, nullptr, nullptr, nullptr, nullptr, &frame);
    EXPECT_NE(dynamic_cast<CDialogFrame*>(lower.GetDialog()), nullptr) << "the type is compared with its letter case";
}

TEST(TipFrame, FadesInStaysFadesOutAndTheHoverHoldsIt)
{
    LayoutFolder folder;
    TimerTicks ticks;
    CGraphDialogMgr mgr;
    uikit::SetCursorPos(uikit::Point{0, 0});
    ASSERT_EQ(
        mgr.BuildDialog(
            folder.Write("t.xml", LayoutFolder::Dialog(
                                      "width=\"200\" height=\"80\" style=\"DT_TipMsgFrame|DT_Dialog_All|DT_Modeless\"",
                                      "<Page type=\"Dialog\" width=\"100%\" height=\"100%\"/>")),
            nullptr, nullptr, nullptr, &ticks, nullptr),
        1);
    auto* tip = dynamic_cast<CTipMsgFrame*>(mgr.GetDialog());
    ASSERT_NE(tip, nullptr);
    const uikit::ScreenMetrics screen = uikit::GetScreenMetrics();
    EXPECT_EQ(tip->GetWindowRect().right, screen.width);
    EXPECT_EQ(tip->GetWindowRect().bottom, screen.height);
    EXPECT_EQ(tip->GetTimerInterval(CTipMsgFrame::kFadeIn), 50u);

    std::vector<int> up;
    while (tip->HasTimer(CTipMsgFrame::kFadeIn)) {
        tip->FireTimer(CTipMsgFrame::kFadeIn);
        up.push_back(tip->GetOpacity());
    }
    EXPECT_EQ(up.size(), 17u);
    EXPECT_EQ(up.front(), 15);
    EXPECT_EQ(up[15], 240);
    EXPECT_EQ(up.back(), 255);
    EXPECT_EQ(tip->GetTimerInterval(CTipMsgFrame::kShown), 5000u);

    // The pointer comes over the tip while it fades out: fully opaque at once, and it stays.
    tip->FireTimer(CTipMsgFrame::kShown);
    tip->FireTimer(CTipMsgFrame::kFadeOut);
    EXPECT_EQ(tip->GetOpacity(), 240);
    uikit::Rect r = tip->GetWindowRect();
    uikit::SetCursorPos(uikit::Point{r.left + 5, r.top + 5});
    tip->FireTimer(CTipMsgFrame::kHover);
    EXPECT_EQ(tip->GetOpacity(), 255);
    EXPECT_FALSE(tip->HasTimer(CTipMsgFrame::kFadeOut));
    uikit::SetCursorPos(uikit::Point{0, 0});
    tip->FireTimer(CTipMsgFrame::kHover);
    EXPECT_TRUE(tip->HasTimer(CTipMsgFrame::kShown)) << "leaving starts the 5-second wait again";

    tip->FireTimer(CTipMsgFrame::kShown);
    std::vector<int> down;
    while (tip->HasTimer(CTipMsgFrame::kFadeOut)) {
        tip->FireTimer(CTipMsgFrame::kFadeOut);
        down.push_back(tip->GetOpacity());
    }
    EXPECT_EQ(down.size(), 17u);
    EXPECT_EQ(down.back(), 0);
    uikit::RunPendingUiTasks();
    EXPECT_TRUE(tip->IsEnded()) << "closed after fading out";
    EXPECT_FALSE(ticks.timers.empty());
    EXPECT_EQ(ticks.timers.front(), CTipMsgFrame::kFadeIn);
}
