/*
 * Drives the control wrappers without a screen and compares the events a listener hears, as lists
 * of short names, with what should be raised. Most tests write a small layout file, let the dialog
 * manager build it and fetch the controls by identity; the timer test makes bare wrappers instead.
 * A listener reaches built controls through a ListenerFactory handed to BuildDialog. Building can
 * raise events of its own, so tests that count later ones clear the record first.
 */
#include <gtest/gtest.h>

#include "FormBuilder/GraphDialogMgr.h"
#include "FormBuilder/NotifyPicture.h"
#include "FormBuilder/NotifyTab.h"
#include "FormBuilder/Wrappers.h"
#include "LayoutFixture.h"
#include "ListenerFactory.h"
#include "RectPrint.h"
#include "uikit/Prompter.h"

using namespace AutoUI;

TEST(ButtonInitInfo, CheckIsReadOneCharacterAfterTheWord)
{
    // The character right after "check" is skipped whatever it is, and the next one decides.
    // "check:0" skips the colon and reads 0; "checked" skips the e and reads d, which counts as
    // unchecked; 2 and 7 count as checked. The word may stand anywhere in the text, but its case
    // matters.
    struct Case {
        const wchar_t* initinfo;
        int state;
    } cases[] = {{L"check=1", 1}, {L"check=2", 1},     {L"check:0", 0}, {L"checked", 0},
                 {L"", 0},        {L"x check=7 y", 1}, {L"Check=1", 0}};
    for (const Case& c : cases) EXPECT_EQ(GUI::CheckStateOfInitInfo(c.initinfo), c.state) << c.initinfo;
}

namespace {

// Records the tab events in order. The two flags are the listener's answers: refuse stops a change
// before it happens, and userDeal tells the control to leave its pages alone.
struct TabEvents : GUI::INotifyWidgetEvent {
    bool refuse = false;
    bool userDeal = false;
    std::vector<std::string> heard;
    bool OnTabCtrlSelChanging(IControlBase*) override
    {
        heard.push_back("changing");
        return refuse;
    }
    bool OnTabCtrlSelChangeUserDeal(IControlBase*) override
    {
        heard.push_back("userdeal");
        return userDeal;
    }
    void OnTabCtrlSelChange(IControlBase*) override { heard.push_back("change"); }
    void OnSizeChanged(IControlBase*) override { heard.push_back("size"); }
};

struct Tabs : ::testing::Test {
    LayoutFolder folder;
    TabEvents events;
    ListenerFactory factory{&events};
    // Declared after the listener and its factory, so it is destroyed before them and its controls
    // do not outlive the listener they report to.
    CGraphDialogMgr mgr;
    GUI::CNotifyTab* tab = nullptr;
    void SetUp() override
    {
        // Three tabs with different contents: a button of fixed size, an edit as wide as its page,
        // whose right edge shows the page's width, and an empty page.
        mgr.BuildDialog(
            folder.Write(
                "t.xml",
                LayoutFolder::Dialog(
                    "width=\"300\" height=\"200\" style=\"DT_Modeless\"",
                    "<Page type=\"Dialog\" width=\"100%\" height=\"100%\">"
                    "<Control type=\"tabctrl\" identity=\"tabs\" width=\"100%\" height=\"100%\">"
                    "<Tab caption=\"一\"><Control type=\"button\" identity=\"b1\" width=\"50\" height=\"20\"/></Tab>"
                    "<Tab caption=\"二\"><Control type=\"edit\" identity=\"e2\" width=\"100%\" height=\"20\"/></Tab>"
                    "<Tab caption=\"三\"/></Control></Page>")),
            &factory, nullptr, nullptr, nullptr, nullptr);
        tab = dynamic_cast<GUI::CNotifyTab*>(mgr.GetControl(L"tabs"));
        ASSERT_NE(tab, nullptr);
    }
    std::vector<bool> Shown()
    {
        std::vector<bool> out;
        for (size_t i = 0; i < tab->GetLayoutPages().size(); ++i) out.push_back(tab->IsPageShown(i));
        return out;
    }
};

}  // namespace

TEST_F(Tabs, ThePagesFollowTheActiveTabUnlessTheListenerDealsWithIt)
{
    ASSERT_EQ(tab->GetTabsNum(), 3);
    EXPECT_EQ(tab->GetTabLabel(1), L"二");
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false}));
    // In a control of 300 by 200 the page area leaves 2 pixels at the left, 28 at the top for the
    // tabs, 3 at the right and 4 at the bottom. Its width is 297 - 2 = 295, which is what the
    // full-width edit on the second page must measure, although that page is hidden.
    EXPECT_EQ(tab->GetFitRect(), (CRect{2, 28, 297, 196}));
    EXPECT_EQ(static_cast<uikit::Window*>(dynamic_cast<uikit::Edit*>(mgr.GetControl(L"e2")))->GetWindowRect().right,
              295);
    tab->SetActiveTab(2);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true}));

    events.userDeal = true;
    tab->SetActiveTab(1);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true})) << "the listener shows the page itself";
    events.refuse = true;
    tab->SetActiveTab(0);
    EXPECT_EQ(tab->GetActiveTab(), 1);
    // The first switch gives "changing" and "userdeal" and no "change", since the control dealt
    // with the pages itself. The second, dealt with by the listener, adds "change". The refused
    // third one stops after "changing".
    EXPECT_EQ(events.heard,
              (std::vector<std::string>{"changing", "userdeal", "changing", "userdeal", "change", "changing"}));
}

// Escape in a tab page closes the dialog that hosts the tab control.
TEST(TabPage, EscapeClosesTheHostingDialog)
{
    LayoutFolder folder;
    uikit::ScriptedPrompter prompter;
    CGraphDialogMgr mgr;
    ASSERT_EQ(mgr.BuildDialog(folder.Write("t.xml", LayoutFolder::Dialog(
                                                        "width=\"300\" height=\"200\"",
                                                        "<Page type=\"Dialog\" width=\"100%\" height=\"100%\">"
                                                        "<Control type=\"tabctrl\" identity=\"tabs\" width=\"100%\" "
                                                        "height=\"100%\"><Tab caption=\"一\"/><Tab caption=\"二\"/>"
                                                        "</Control></Page>")),
                              nullptr, nullptr, nullptr, nullptr, nullptr),
              1);
    // The layout has no DT_Modeless, so ShowWindow runs the dialog modally and this callback plays
    // the user while it is open. It must be registered before ShowWindow is called.
    prompter.ExpectDialog([&](uikit::Dialog&) {
        auto* tab = dynamic_cast<GUI::CNotifyTab*>(mgr.GetControl(L"tabs"));
        // An ASSERT cannot be used in a lambda that returns a value, hence the separate test of
        // the pointer below.
        EXPECT_NE(tab, nullptr);
        if (tab) tab->GetLayoutPages().at(1)->PressEscape();
        return uikit::IDOK;
    });
    // The callback answers IDOK, but Escape has already ended the dialog, so the cancel code is
    // the one that comes back.
    EXPECT_EQ(mgr.ShowWindow(true), uikit::IDCANCEL);
}

TEST_F(Tabs, AMoveToTheSameSizeStillLaysThePagesOut)
{
    events.heard.clear();
    // The size is the one the control already has, yet the move must raise its one size event. A
    // plain button behaves differently: it stays silent when moved at the same size.
    tab->DoMove_Window(CRect{0, 0, 300, 200});
    EXPECT_EQ(events.heard, std::vector<std::string>{"size"});
    tab->DoMove_Window(CRect{0, 0, 200, 200});
    // The margins of 2 and 3 pixels stay the same: 200 - 5 = 195.
    EXPECT_EQ(static_cast<uikit::Window*>(dynamic_cast<uikit::Edit*>(mgr.GetControl(L"e2")))->GetWindowRect().right,
              195);
}

namespace {

struct TimerEvents : GUI::INotifyWidgetEvent {
    std::vector<std::pair<IControlBase*, unsigned>> ticks;
    void OnTimerEvent(IControlBase* control, unsigned id) override { ticks.emplace_back(control, id); }
};

}  // namespace

// A timer set on a wrapper raises OnTimerEvent at each tick with the control and the timer's id, except
// on the controls whose window passes no timer on.
TEST(WrapperTimers, EachTickRaisesTheTimerEventWhereTheControlPassesIt)
{
    GUI::CNotifyButton button;
    GUI::CNotifyEdit edit;
    GUI::CNotifyComboBox combo;
    GUI::CNotifyTree tree;
    GUI::CNotifyWind wind;
    GUI::CNotifyTab tab;
    GUI::CNotifyColorButton colour;
    GUI::CNotifyComboBoxEx comboEx;
    GUI::CNotifyListBox listBox;
    GUI::CNotifySlider slider;
    GUI::CNotifyPicture picture;
    GUI::CNotifyPictureEx pictureEx;
    // Widget and window are two views of the same object: the timer is set through the first and
    // fired through the second. The flag says whether SetTimerEvent should succeed and the ticks
    // reach the listener.
    const struct {
        GUI::CNotifyWidget* widget;
        uikit::Window* window;
        bool raises;
    } cases[] = {{&button, &button, true},  {&edit, &edit, true},        {&combo, &combo, true},
                 {&tree, &tree, true},      {&wind, &wind, true},        {&tab, &tab, true},
                 {&colour, &colour, false}, {&comboEx, &comboEx, false}, {&listBox, &listBox, false},
                 {&slider, &slider, false}, {&picture, &picture, true},  {&pictureEx, &pictureEx, true}};
    for (const auto& c : cases) {
        TimerEvents events;
        c.widget->SetMsgListener(&events);
        EXPECT_EQ(c.widget->SetTimerEvent(7, 50), c.raises);
        // Ticks are fired by hand, so the 50 passed as the period plays no part and the test does
        // not wait.
        c.window->FireTimer(7);
        c.window->FireTimer(7);
        ASSERT_EQ(events.ticks.size(), c.raises ? 2u : 0u);
        if (c.raises) {
            EXPECT_EQ(events.ticks[0].first, dynamic_cast<IControlBase*>(c.widget));
            EXPECT_EQ(events.ticks[1].second, 7u);
        }
        c.widget->KillTimerEvent(7);
        EXPECT_FALSE(c.window->HasTimer(7));
        // The listener dies at the end of this round while the control lives on to the end of the
        // test, so it is detached first.
        c.widget->SetMsgListener(nullptr);
    }
}

// A "window" control hosts the caller's windows: its window text stays empty whatever its caption.
TEST(WindowControl, TakesNoTextFromItsCaption)
{
    LayoutFolder folder;
    CGraphDialogMgr mgr;
    ASSERT_EQ(mgr.BuildDialog(folder.Write("w.xml", LayoutFolder::Dialog(
                                                        "width=\"200\" height=\"100\" style=\"DT_Modeless\"",
                                                        "<Page type=\"Dialog\" width=\"100%\" height=\"100%\">"
                                                        "<Control type=\"window\" identity=\"w\" caption=\"标题\"/>"
                                                        "<Control type=\"button\" identity=\"b\" caption=\"确定\"/>"
                                                        "</Page>")),
                              nullptr, nullptr, nullptr, nullptr, nullptr),
              1);
    auto* window = dynamic_cast<CNotifyWindowSelf*>(mgr.GetControl(L"w"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetWindowText(), CString());
    EXPECT_EQ(GUI::ShownWindow(mgr.GetControl(L"b"))->GetWindowText(), L"确定") << "a button takes its caption";
}

// A button raises one size change per new size; a plain text or a group box is no widget and raises
// nothing. A cancelled label edit of a list is not heard, one that ends is.
TEST(WrapperEvents, ResizesAndListLabelEdits)
{
    struct Heard : GUI::INotifyWidgetEvent {
        std::vector<std::string> events;
        void OnSizeChanged(IControlBase*) override { events.push_back("size"); }
        void OnListCtrlBeginLabelEdit(IControlBase*) override { events.push_back("begin"); }
        void OnListCtrlEndLabelEdit(IControlBase*) override { events.push_back("end"); }
    } heard;
    ListenerFactory factory{&heard};
    LayoutFolder folder;
    CGraphDialogMgr mgr;
    ASSERT_EQ(mgr.BuildDialog(
                  folder.Write("e.xml", LayoutFolder::Dialog(
                                            "width=\"300\" height=\"200\" style=\"DT_Modeless\"",
                                            "<Page type=\"Dialog\" width=\"100%\" height=\"100%\">"
                                            "<Control type=\"button\" identity=\"b\" width=\"60\" height=\"20\"/>"
                                            "<Control type=\"text\" identity=\"t\" width=\"60\" height=\"20\"/>"
                                            "<Control type=\"group\" identity=\"g\" width=\"60\" height=\"20\"/>"
                                            "<Control type=\"listctrl\" identity=\"l\" width=\"60\" height=\"60\"/>"
                                            "</Page>")),
                  &factory, nullptr, nullptr, nullptr, nullptr),
              1);
    heard.events.clear();
    // From 60 by 20 to 80 by 30 is a new size and gives one event. The next move goes to 10, 10
    // but is still 80 by 30, so the list must not grow.
    dynamic_cast<IControlBase_imp*>(mgr.GetControl(L"b"))->Move_Window(CRect{0, 0, 80, 30});
    EXPECT_EQ(heard.events, std::vector<std::string>{"size"});
    dynamic_cast<IControlBase_imp*>(mgr.GetControl(L"b"))->Move_Window(CRect{10, 10, 90, 40});
    EXPECT_EQ(heard.events, std::vector<std::string>{"size"}) << "moved at the same size";
    // These two can still be moved through IControlBase_imp, but they are no CNotifyWidget and so
    // have no way to the listener.
    for (const wchar_t* plain : {L"t", L"g"}) {
        EXPECT_EQ(dynamic_cast<GUI::CNotifyWidget*>(mgr.GetControl(plain)), nullptr);
        dynamic_cast<IControlBase_imp*>(mgr.GetControl(plain))->Move_Window(CRect{0, 0, 100, 50});
    }
    EXPECT_EQ(heard.events, std::vector<std::string>{"size"});

    auto* list = dynamic_cast<GUI::CNotifyList*>(mgr.GetControl(L"l"));
    ASSERT_NE(list, nullptr);
    list->InsertColumn(0, L"名称", uikit::LVCFMT_LEFT, 60);
    list->InsertItem(0, L"首层");
    heard.events.clear();
    ASSERT_TRUE(list->EditLabel(0));
    // The argument means cancel: true drops the edit without an end event, false ends it and
    // raises one.
    list->EndEditLabelNow(true);
    EXPECT_EQ(heard.events, std::vector<std::string>{"begin"}) << "a cancelled edit is not heard";
    ASSERT_TRUE(list->EditLabel(0));
    list->EndEditLabelNow(false);
    EXPECT_EQ(heard.events, (std::vector<std::string>{"begin", "begin", "end"}));
}
