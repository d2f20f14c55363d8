#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "FormBuilder/ControlTypes.h"
#include "FormBuilder/Factories.h"
#include "FormBuilder/Frames.h"
#include "FormBuilder/GraphDialogMgr.h"
#include "FormBuilder/Model.h"
#include "FormBuilder/Panes.h"
#include "FormBuilder/Wrappers.h"
#include "FormBuilder/XmlTemplate.h"
#include "LayoutFixture.h"
#include "ListenerFactory.h"
#include "RectPrint.h"
#include "uikit/Frame.h"
#include "uikit/ImageList.h"
#include "uikit/Popup.h"
#include "uikit/Prompter.h"
#include "uikit/WindowInput.h"

using namespace AutoUI;

namespace {

const std::string kTwoPages = LayoutFolder::Dialog(
    "identity=\"root\" caption=\"表单\" width=\"400\" height=\"300\" style=\"DT_Horizontal|DT_Left|DT_Top\" "
    "minsize=\"200,150\"",
    "<Page identity=\"left\" type=\"Dialog\" width=\"50%\" height=\"100%\" style=\"DT_Vertical|DT_Left|DT_Top\" "
    "space=\"4\">"
    "  <Control type=\"button\" identity=\"ok\" caption=\"确定\" width=\"80\" height=\"24\"/>"
    "  <Control type=\"edit\" identity=\"name\" caption=\"张三\" width=\"120\" height=\"22\"/>"
    "  <Control type=\"Button\" identity=\"bad\" width=\"10\" height=\"10\"/>"
    "  <Control type=\"checkbox\" identity=\"agree\" caption=\"同意\" initinfo=\"check=1\" width=\"80\" height=\"20\" "
    "style=\"WS_DISABLED\"/>"
    "</Page>"
    "<Page identity=\"right\" type=\"Dialog\" width=\"50%\" height=\"100%\">"
    "  <Container identity=\"box\" width=\"100%\" height=\"100%\" style=\"DT_Vertical|DT_Right|DT_Top\">"
    "    <Control type=\"button\" identity=\"go\" caption=\"开始\" width=\"60\" height=\"20\"/>"
    "    <Control type=\"text\" identity=\"label\" caption=\"说明\" width=\"60\" height=\"20\"/>"
    "  </Container>"
    "</Page>");

// Records the events it hears, by name.
struct Recorder : GUI::INotifyWidgetEvent {
    std::vector<std::pair<std::string, IControlBase*>> heard;
    void OnButtonClick(IControlBase* c) override { heard.emplace_back("click", c); }
    void OnEditChange(IControlBase* c) override { heard.emplace_back("edit", c); }
    void OnEditPressEnter(IControlBase* c) override { heard.emplace_back("enter", c); }
    void OnEditPressUp(IControlBase* c) override { heard.emplace_back("up", c); }
    void OnSizeChanged(IControlBase* c) override { heard.emplace_back("size", c); }
};

struct Settings : IControlSettingFactory {
    std::vector<int> ends;
    int controls = 0;
    void DoEndDialog(IDialog*, int code) override { ends.push_back(code); }
    void SetControl(IControlBase*) override { ++controls; }
};

template <typename T>
T* As(IControlBase* c)
{
    return dynamic_cast<T*>(c);
}

struct BuiltDialog : ::testing::Test {
    LayoutFolder folder;
    Recorder recorder;
    ListenerFactory events{&recorder};
    Settings settings;
    uikit::ScriptedPrompter prompter;
    CGraphDialogMgr mgr;

    // Builds and runs the modal frame; the driver works it while it runs.
    int Run(std::function<int(CDialogFrame&)> driver)
    {
        EXPECT_EQ(mgr.BuildDialog(folder.Write("d.xml", kTwoPages), &events, nullptr, &settings, nullptr, nullptr), 1);
        prompter.ExpectDialog([&](uikit::Dialog& d) { return driver(dynamic_cast<CDialogFrame&>(d)); });
        return mgr.ShowWindow(true);
    }
};

}  // namespace

TEST_F(BuiltDialog, ControlIdsCountFrom16OnEveryPageAndUnknownTypesUseOneUp)
{
    Run([&](CDialogFrame& frame) {
        EXPECT_EQ(frame.GetWindowText(), L"表单");
        EXPECT_EQ(frame.GetChildDialogs().size(), 2u);
        auto id = [&](const wchar_t* identity) {
            auto* w = As<uikit::Window>(mgr.GetControl(identity));
            return w ? w->GetDlgCtrlID() : -1;
        };
        EXPECT_EQ(id(L"ok"), 16);
        EXPECT_EQ(id(L"name"), 17);
        EXPECT_EQ(mgr.GetControl(L"bad"), nullptr);
        EXPECT_EQ(id(L"agree"), 19);
        EXPECT_EQ(id(L"go"), 16);
        EXPECT_EQ(id(L"label"), 0xFFFF) << "static texts take 0xFFFF";
        EXPECT_EQ(settings.controls, 5);
        return uikit::IDOK;
    });
}

TEST_F(BuiltDialog, ControlsTakeTheirNodesStylesAndInitialStates)
{
    Run([&](CDialogFrame&) {
        auto* agree = As<GUI::CNotifyButton>(mgr.GetControl(L"agree"));
        EXPECT_EQ(agree->GetKind(), GUI::CNotifyButton::Check);
        EXPECT_EQ(agree->GetCheck(), 1);
        EXPECT_FALSE(agree->GetButton()->IsWindowEnabled());
        EXPECT_EQ(agree->GetStyle(), 0x50010103u | 0x8000000u);
        auto* name = As<GUI::CNotifyEdit>(mgr.GetControl(L"name"));
        EXPECT_EQ(name->GetWindowText(), L"张三");
        EXPECT_EQ(name->GetWindowRect(), (CRect{0, 28, 120, 50}));
        EXPECT_EQ(As<uikit::Window>(mgr.GetControl(L"go"))->GetWindowRect(), (CRect{140, 0, 200, 20}));
        EXPECT_EQ(mgr.GetControl(L"go")->GetParentDialog(), mgr.GetDialog());
        return uikit::IDOK;
    });
}

TEST_F(BuiltDialog, EventsReachTheListenerWhileItIsEnabledAndUntilTheListenersAreRemoved)
{
    Run([&](CDialogFrame&) {
        auto* ok = As<GUI::CNotifyButton>(mgr.GetControl(L"ok"));
        auto* name = As<GUI::CNotifyEdit>(mgr.GetControl(L"name"));
        ok->Click();
        name->Type(L"李四");
        EXPECT_FALSE(name->PreTranslateKey(uikit::VK_RETURN)) << "Enter goes on to the dialog";
        EXPECT_TRUE(name->PreTranslateKey(uikit::VK_UP)) << "Up is consumed";
        recorder.m_bEnable = false;
        ok->Click();
        recorder.m_bEnable = true;
        mgr.RemoveListener();
        ok->Click();
        return uikit::IDOK;
    });
    std::vector<std::string> names;
    for (auto& h : recorder.heard) names.push_back(h.first);
    EXPECT_EQ(names, (std::vector<std::string>{"click", "edit", "enter", "up"}));
    EXPECT_EQ(recorder.heard[0].second, mgr.GetControl(L"ok"));
}

TEST_F(BuiltDialog, EndDialogCodesReachShowWindowAndTheSettingFactory)
{
    EXPECT_EQ(Run([&](CDialogFrame&) {
                  mgr.EndDialog(7);
                  return uikit::IDOK;
              }),
              7);
    EXPECT_EQ(settings.ends, std::vector<int>{7});
}

TEST_F(BuiltDialog, EscapeInAChildPageClosesTheFrame)
{
    EXPECT_EQ(Run([&](CDialogFrame& frame) {
                  dynamic_cast<CChildDialog*>(frame.GetChildDialogs().at(0))->PressEscape();
                  return uikit::IDOK;
              }),
              uikit::IDCANCEL);
    EXPECT_EQ(settings.ends, std::vector<int>{uikit::IDCANCEL});
}

// A page's UpdateLayout lays out its own controls into its own client area and leaves the others.
TEST_F(BuiltDialog, APagesUpdateLayoutPlacesOnlyItsOwnControls)
{
    Run([&](CDialogFrame& frame) {
        auto* ok = As<IControlBase_imp>(mgr.GetControl(L"ok"));
        auto* go = As<IControlBase_imp>(mgr.GetControl(L"go"));
        const CRect okPlace = As<uikit::Window>(mgr.GetControl(L"ok"))->GetWindowRect();
        ok->Move_Window(CRect{5, 5, 25, 15});
        go->Move_Window(CRect{7, 7, 27, 17});
        dynamic_cast<IDialog_imp*>(frame.GetChildDialogs().at(0))->UpdateLayout(0);
        EXPECT_EQ(As<uikit::Window>(mgr.GetControl(L"ok"))->GetWindowRect(), okPlace);
        EXPECT_EQ(As<uikit::Window>(mgr.GetControl(L"go"))->GetWindowRect(), (CRect{7, 7, 27, 17}))
            << "the other page's control stays";
        return uikit::IDOK;
    });
}

TEST_F(BuiltDialog, AResizeRelaysOutPagesAndControlsAndKeepsTheMinimum)
{
    Run([&](CDialogFrame& frame) {
        recorder.heard.clear();
        frame.Resize(600, 300);
        auto pages = frame.GetChildDialogs();
        EXPECT_EQ(pages[1]->GetWindow()->GetWindowRect(), (CRect{300, 0, 600, 300}));
        EXPECT_EQ(As<uikit::Window>(mgr.GetControl(L"go"))->GetWindowRect(), (CRect{240, 0, 300, 20}));
        EXPECT_TRUE(recorder.heard.empty()) << "moved, not resized";
        frame.Resize(50, 50);
        EXPECT_EQ(frame.GetClientRect(), (CRect{0, 0, 200, 150}));
        frame.SetControlText(L"go", L"走");
        EXPECT_EQ(GUI::ShownWindow(mgr.GetControl(L"go"))->GetWindowText(), L"走");
        EXPECT_FALSE(frame.SetControlText(L"box", L"x"));
        EXPECT_EQ(frame.ShowControl(L"nobody", 0), 0);
        EXPECT_TRUE(GUI::ShownWindow(mgr.GetControl(L"go"))->IsWindowVisible()) << "no such control or container";
        frame.ShowControl(L"box", 0);
        EXPECT_FALSE(GUI::ShownWindow(mgr.GetControl(L"go"))->IsWindowVisible());
        EXPECT_FALSE(GUI::ShownWindow(mgr.GetControl(L"label"))->IsWindowVisible());
        EXPECT_TRUE(GUI::ShownWindow(mgr.GetControl(L"ok"))->IsWindowVisible());
        return uikit::IDOK;
    });
}

TEST(BuildDialog, AnUnreadableLayoutBuildsNothing)
{
    LayoutFolder folder;
    CGraphDialogMgr mgr;
    EXPECT_EQ(mgr.BuildDialog(folder.Write("bad.xml", "not a layout"), nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(mgr.GetDialog(), nullptr);
    EXPECT_EQ(mgr.ShowWindow(true), 0);
}

namespace {

// Marks the buttons it makes, so a test sees whose factory made them.
struct MarkingFactory : IControlFactory {
    int made = 0;
    IControlBase* CreateButton(const CString&) override
    {
        ++made;
        return new GUI::CNotifyButton;
    }
};

}  // namespace

TEST(BuildDialog, EachBuildKeepsItsOwnFactoryPair)
{
    LayoutFolder folder;
    CString path = folder.Write("d.xml", kTwoPages);
    MarkingFactory f, g;
    uikit::ScriptedPrompter prompter;
    CGraphDialogMgr a, b;
    a.BuildDialog(path, nullptr, &f, nullptr, nullptr, nullptr);
    b.BuildDialog(path, nullptr, &g, nullptr, nullptr, nullptr);
    prompter.ExpectDialog([](uikit::Dialog&) { return uikit::IDOK; });
    a.ShowWindow(true);
    EXPECT_EQ(f.made, 3) << "dialog A's buttons (and its check box) come from A's factory";
    EXPECT_EQ(g.made, 0);
}

TEST(BuildDialog, ModelessFramesExistAtBuildAndShowWithoutALoop)
{
    LayoutFolder folder;
    CGraphDialogMgr mgr;
    mgr.BuildDialog(folder.Write("m.xml", LayoutFolder::Dialog("width=\"200\" height=\"100\" style=\"DT_Modeless\"",
                                                               "<Page type=\"Dialog\" width=\"100%\" height=\"100%\">"
                                                               "<Control type=\"button\" identity=\"b\"/></Page>")),
                    nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(mgr.GetControl(L"b"), nullptr) << "built with the window";
    EXPECT_EQ(mgr.ShowWindow(true), 1);
}

// A frame dialog takes the icons of the window it is built over; without one it keeps none.
TEST(BuildDialog, AFrameDialogTakesTheIconsOfItsOwnersTopLevelWindow)
{
    LayoutFolder folder;
    uikit::Frame host(L"主框架");
    uikit::View inside(0);
    inside.Create(&host);
    uikit::Picture big{32, 32, std::vector<std::uint8_t>(32 * 32 * 4, 200)};
    uikit::Picture small{16, 16, std::vector<std::uint8_t>(16 * 16 * 4, 100)};
    host.SetIcon(big, true);
    host.SetIcon(small, false);
    const struct {
        const char* name;
        uikit::Window* parent;
        int bigWidth;
        int smallWidth;
    } cases[] = {{"over a view of the frame", &inside, 32, 16}, {"without a parent", nullptr, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CGraphDialogMgr mgr;
        ASSERT_EQ(
            mgr.BuildDialog(folder.Write("icons.xml", LayoutFolder::Dialog(
                                                          "width=\"200\" height=\"100\" style=\"DT_Modeless\"",
                                                          "<Page type=\"Dialog\" width=\"100%\" height=\"100%\"/>")),
                            nullptr, nullptr, nullptr, nullptr, c.parent),
            1);
        auto* frame = dynamic_cast<CDialogFrame*>(mgr.GetDialog());
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(mgr.ShowWindow(true), 1);
        EXPECT_EQ(frame->GetIcon(true).width, c.bigWidth);
        EXPECT_EQ(frame->GetIcon(false).width, c.smallWidth);
    }
}

TEST(FrameKinds, TheFirstMatchingWordPicksTheFrame)
{
    struct Case {
        const wchar_t* style;
        unsigned kind;
    } cases[] = {
        {L"DT_Frame|DT_Dialog_Resizing", DT_Dialog_Resizing},
        {L"DT_Child|DT_Dialog_Maximize", DT_Dialog_Maximize},
        {L"DT_Dialog_All|DT_Dialog_Minimize", DT_Dialog_All},
        {L"DT_Child", DT_Child},
        {L"", DT_Frame},
        {L"DT_Modeless", DT_Frame},
    };
    for (const Case& c : cases) EXPECT_EQ(FrameKindOfStyle(ParseStyleWords(c.style)), c.kind) << c.style;
}

TEST(FrameKinds, MinimumSizeOfMinsize)
{
    struct Case {
        const char* minsize;
        int width;
        int height;
    } cases[] = {{"", 10, 10}, {"50", 0, 50}, {"120,80", 120, 80}, {"x,7", 0, 7}};
    for (const Case& c : cases) {
        LayoutFolder folder;
        std::string attrs = c.minsize[0] ? std::string("minsize=\"") + c.minsize + "\"" : std::string();
        unsigned id = folder.Load("m.xml", LayoutFolder::Dialog(attrs, ""));
        AddBuildRecord(nullptr, nullptr, nullptr, id, nullptr);
        CDialogFrame frame(DT_Dialog_Resizing, nullptr, id);
        uikit::Size least = frame.GetMinimumSize();
        EXPECT_EQ(least.cx, c.width) << c.minsize;
        EXPECT_EQ(least.cy, c.height) << c.minsize;
        RemoveBuildRecord(id);
    }
}

TEST(Splitter, DraggedPanesGetNewSizeTexts)
{
    struct Case {
        const wchar_t* first;
        const wchar_t* second;
        int s1, s2, d;
        bool ok;
        const wchar_t* newFirst;
        const wchar_t* newSecond;
    } cases[] = {
        {L"40%", L"60%", 200, 300, 20, true, L"44%", L"56%"}, {L"100", L"50%", 100, 300, 20, true, L"120", L"50%"},
        {L"50%", L"80", 200, 80, 20, true, L"50%", L"60"},    {L"300", L"200", 300, 200, -30, true, L"270", L"230"},
        {L"40%", L"0%", 200, 0, 20, false, L"40%", L"0%"},    {L"40%", L"60%", 200, 0, 20, false, L"40%", L"60%"},
    };
    for (const Case& c : cases) {
        CString a, b;
        EXPECT_EQ(SplitterTexts(c.first, c.second, c.s1, c.s2, c.d, a, b), c.ok) << c.first << " " << c.second;
        EXPECT_EQ(a, c.newFirst);
        EXPECT_EQ(b, c.newSecond);
    }
}

TEST(BuildDialog, EveryKindOfTheTableMakesItsControlAndTheSharedStyleValueDisables)
{
    LayoutFolder folder;
    std::vector<CString> kinds;
    CCtrlTypeHelper().GetAllType(kinds);
    std::string controls;
    for (const CString& k : kinds) {
        std::string name = os::text::ToUtf8(k);
        controls += "<Control type=\"" + name + "\" identity=\"" + name + "\" width=\"60\" height=\"20\"/>";
    }
    controls += "<Control type=\"edit\" identity=\"scrolled\" style=\"DT_VSCROLL\" width=\"60\" height=\"20\"/>";
    CGraphDialogMgr mgr;
    ASSERT_EQ(
        mgr.BuildDialog(
            folder.Write("all.xml", LayoutFolder::Dialog(
                                        "width=\"800\" height=\"600\" style=\"DT_Modeless\"",
                                        "<Page type=\"Dialog\" width=\"100%\" height=\"100%\" style=\"DT_Vertical\">" +
                                            controls + "</Page>")),
            nullptr, nullptr, nullptr, nullptr, nullptr),
        1);
    const std::vector<std::string> plain = {"text", "group", "window"};
    for (const CString& k : kinds) {
        IControlBase* c = mgr.GetControl(k);
        ASSERT_NE(c, nullptr) << os::text::ToUtf8(k);
        const bool widget = dynamic_cast<GUI::CNotifyWidget*>(c) != nullptr;
        EXPECT_EQ(widget, std::find(plain.begin(), plain.end(), os::text::ToUtf8(k)) == plain.end())
            << os::text::ToUtf8(k);
    }
    EXPECT_FALSE(GUI::ShownWindow(mgr.GetControl(L"scrolled"))->IsWindowEnabled())
        << "DT_VSCROLL is WS_DISABLED's value";
    EXPECT_TRUE(GUI::ShownWindow(mgr.GetControl(L"edit"))->IsWindowEnabled());
}

namespace {

// Swallows the right button's press and hears the rest.
struct Messages : IControlMsgNotity {
    std::vector<std::string> heard;
    void OnLButtonDown(unsigned, int x, int y) override
    {
        heard.push_back("ldown " + std::to_string(x) + "," + std::to_string(y));
    }
    void OnKeyDown(unsigned key, unsigned, unsigned) override { heard.push_back("key " + std::to_string(key)); }
    void OnTimer(unsigned id) override { heard.push_back("timer " + std::to_string(id)); }
    void OnMouseHover(unsigned, int, int) override { heard.push_back("hover"); }
    bool PreTranslateMessage(uikit::Message* m) override { return m->message == 0x0204; }
};

}  // namespace

TEST(BuildDialog, TheDialogsMessagesReachTheListenerAfterTheDefaultHandling)
{
    LayoutFolder folder;
    Messages messages;
    uikit::ScriptedPrompter prompter;
    CGraphDialogMgr mgr;
    mgr.BuildDialog(folder.Write("d.xml", kTwoPages), nullptr, nullptr, nullptr, &messages, nullptr);
    prompter.ExpectDialog([&](uikit::Dialog& d) {
        auto& frame = dynamic_cast<CDialogFrame&>(d);
        struct Case {
            uikit::Message message;
            bool swallowed;
        } cases[] = {
            {{0x0201, 0, 0, {5, 7}}, false}, {{0x0204, 0, 0, {1, 1}}, true}, {{0x0113, 3, 0, {}}, false},
            {{0x02A1, 0, 0, {}}, false},     {{0x0100, 0x41, 1, {}}, false},
        };
        for (auto& c : cases) EXPECT_EQ(frame.RouteMessage(c.message), c.swallowed) << c.message.message;
        uikit::Message escape{0x0100, uikit::VK_ESCAPE, 1, {}};
        frame.RouteMessage(escape);
        return uikit::IDOK;
    });
    EXPECT_EQ(mgr.ShowWindow(true), uikit::IDCANCEL) << "Escape still ends the dialog, then the listener hears it";
    EXPECT_EQ(messages.heard, (std::vector<std::string>{"ldown 5,7", "timer 3", "hover", "key 65", "key 27"}));
}

// Keys typed into a control meet the listener's PreTranslateMessage first, true swallowing them. In
// a frame dialog Enter and Escape are the dialog's key filter's (it asks the listener itself), so
// the control's hook leaves them; a pane has no such filter and its controls pass them too.
TEST(BuildDialog, KeysTypedIntoAControlArePreTranslatedAndSwallowedOnTrue)
{
    struct Gate : IControlMsgNotity {
        std::vector<std::pair<unsigned, unsigned>> heard;
        bool PreTranslateMessage(uikit::Message* m) override
        {
            heard.emplace_back(m->message, static_cast<unsigned>(m->wParam));
            return m->wParam == 'X';
        }
    };
    LayoutFolder folder;
    const std::string page =
        "<Page type=\"Dialog\" width=\"100%\" height=\"100%\">"
        "<Control type=\"edit\" identity=\"e\" width=\"100%\" height=\"24\"/></Page>";
    uikit::Frame host(L"主框架");
    struct Case {
        const char* name;
        std::string pages;
        uikit::Window* parent;
        bool enterHeard;
    } cases[] = {
        {"dialog", "width=\"200\" height=\"100\" style=\"DT_Modeless\"", nullptr, false},
        {"pane", "type=\"FloatDialog\" width=\"200\" height=\"100\" style=\"DT_Dialog_LEFT\"", &host, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Gate gate;
        CGraphDialogMgr mgr;
        ASSERT_EQ(mgr.BuildDialog(folder.Write(std::string(c.name) + ".xml", LayoutFolder::Dialog(c.pages, page)),
                                  nullptr, nullptr, nullptr, &gate, c.parent),
                  1);
        uikit::Window* edit = GUI::ShownWindow(mgr.GetControl(L"e"));
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(uikit::DeliverInput(*edit, uikit::WM_KEYDOWN, 'A', 1));
        EXPECT_FALSE(uikit::DeliverInput(*edit, uikit::WM_KEYDOWN, 'X', 1)) << "swallowed";
        EXPECT_TRUE(uikit::DeliverInput(*edit, uikit::WM_KEYUP, 'A', 1));
        EXPECT_TRUE(uikit::DeliverInput(*edit, uikit::WM_KEYDOWN, uikit::VK_RETURN, 1));
        std::vector<std::pair<unsigned, unsigned>> expected = {
            {uikit::WM_KEYDOWN, 'A'}, {uikit::WM_KEYDOWN, 'X'}, {uikit::WM_KEYUP, 'A'}};
        if (c.enterHeard) expected.emplace_back(uikit::WM_KEYDOWN, uikit::VK_RETURN);
        EXPECT_EQ(gate.heard, expected);
    }
}

TEST_F(BuiltDialog, ASubDialogReplacesAPageShrunkToFitAndATemplatesOwnRecordWins)
{
    CXmlTemplate sub;
    sub.SetXmlRes(folder.Write(
        "sub.xml",
        LayoutFolder::Dialog("width=\"400\" height=\"300\"",
                             "<Page type=\"Dialog\" identity=\"subpage\" width=\"100%\" height=\"100%\">"
                             "<Control type=\"button\" identity=\"subbutton\" width=\"100\" height=\"40\"/></Page>")));
    sub.LoadTemplate();
    Run([&](CDialogFrame& frame) -> int {
        EXPECT_EQ(mgr.BuildSubDialog(sub, 5), 0) << "no such page";
        EXPECT_EQ(mgr.BuildSubDialog(sub, 1), 1);
        auto pages = frame.GetChildDialogs();
        EXPECT_EQ(pages.size(), 2u);
        EXPECT_EQ(pages[1]->GetIdentity(), L"subpage");
        auto* button = dynamic_cast<uikit::Window*>(GUI::ShownWindow(ControlsOf(sub.GetID()).at(0).second));
        EXPECT_NE(button, nullptr);
        if (button) {
            EXPECT_EQ(button->GetWindowRect().Width(), 50) << "a 400 x 300 design in a 200 x 300 page: scale 0.5";
        }
        return uikit::IDOK;
    });

    // A build by the template's id runs with the record LoadTemplate made: no caller listener.
    CGraphDialogMgr byId;
    byId.BuildDialog(sub.GetID(), &events, nullptr, nullptr, nullptr, nullptr);
    prompter.ExpectDialog([&](uikit::Dialog&) { return uikit::IDOK; });
    byId.ShowWindow(true);
    auto* widget = dynamic_cast<GUI::CNotifyWidget*>(byId.GetControl(L"subbutton"));
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->GetMsgListener(), nullptr);
}

namespace {

const std::string kModeless = LayoutFolder::Dialog("width=\"200\" height=\"100\" style=\"DT_Modeless\"",
                                                   "<Page type=\"Dialog\" width=\"100%\" height=\"100%\">"
                                                   "<Control type=\"button\" identity=\"b\"/></Page>");

}  // namespace

// Two dialogs built from one template share its control group: either manager finds the first
// dialog's control, and one manager's RemoveListener clears the widgets of both; the dialog's own
// messages still reach its message listener afterwards.
TEST(BuildDialog, TwoDialogsOfOneTemplateShareItsControlGroup)
{
    LayoutFolder folder;
    CXmlTemplate layout;
    layout.SetXmlRes(folder.Write("shared.xml", kModeless));
    layout.LoadTemplate();
    CGraphDialogMgr a, b;
    ASSERT_EQ(a.BuildDialog(layout.GetID(), nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    ASSERT_EQ(b.BuildDialog(layout.GetID(), nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    ASSERT_NE(a.GetDialog(), b.GetDialog());
    IControlBase* first = a.GetControl(L"b");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(b.GetControl(L"b"), first) << "the first matching control of the two dialogs";
    Recorder recorder;
    const ControlPairs& controls = ControlsOf(layout.GetID());
    ASSERT_EQ(controls.size(), 2u);
    for (const auto& pair : controls) dynamic_cast<GUI::CNotifyWidget*>(pair.second)->SetMsgListener(&recorder);
    b.RemoveListener();
    for (const auto& pair : controls)
        EXPECT_EQ(dynamic_cast<GUI::CNotifyWidget*>(pair.second)->GetMsgListener(), nullptr);
}

TEST(BuildDialog, AfterRemoveListenerTheDialogsOwnMessagesStillReachTheirListener)
{
    LayoutFolder folder;
    Recorder recorder;
    ListenerFactory events{&recorder};
    TimerTicks timers;
    CGraphDialogMgr mgr;
    ASSERT_EQ(mgr.BuildDialog(folder.Write("m.xml", kModeless), &events, nullptr, nullptr, &timers, nullptr), 1);
    auto* button = dynamic_cast<GUI::CNotifyButton*>(mgr.GetControl(L"b"));
    ASSERT_NE(button, nullptr);
    mgr.RemoveListener();
    button->Click();
    EXPECT_TRUE(recorder.heard.empty()) << "the widget's events reach no listener";
    auto* frame = dynamic_cast<CDialogFrame*>(mgr.GetDialog());
    ASSERT_NE(frame, nullptr);
    // A listener that overrides only OnTimer hears its timers, nothing else, and swallows nothing.
    uikit::Message messages[] = {{0x0201, 0, 0, {5, 7}}, {0x0113, 9, 0, {}}, {0x0100, 0x41, 1, {}}};
    for (uikit::Message& m : messages) EXPECT_FALSE(frame->RouteMessage(m)) << m.message;
    EXPECT_EQ(timers.timers, std::vector<unsigned>{9});
}

// A registered template's own record (the library's defaults) comes first for its id: a dialog built
// from that id with the caller's event factory installs no listener on its widgets.
TEST(BuildDialog, ADialogOfARegisteredTemplateTakesTheLibraryDefaults)
{
    LayoutFolder folder;
    CXmlTemplate layout;
    layout.SetXmlRes(folder.Write("defaults.xml", kModeless));
    layout.LoadTemplate();
    Recorder recorder;
    ListenerFactory events{&recorder};
    CGraphDialogMgr mgr;
    ASSERT_EQ(mgr.BuildDialog(layout.GetID(), &events, nullptr, nullptr, nullptr, nullptr), 1);
    auto* button = dynamic_cast<GUI::CNotifyButton*>(mgr.GetControl(L"b"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetMsgListener(), nullptr);
    button->Click();
    EXPECT_TRUE(recorder.heard.empty());
}

// A manager built from a path owns the template it loaded and unregisters it when destroyed; one
// built from a template's id leaves that template registered.
TEST(BuildDialog, AManagerBuiltFromAPathTakesItsTemplateAlongWhenDestroyed)
{
    LayoutFolder folder;
    unsigned loaded = 0;
    {
        CGraphDialogMgr mgr;
        ASSERT_EQ(mgr.BuildDialog(folder.Write("p.xml", kModeless), nullptr, nullptr, nullptr, nullptr, nullptr), 1);
        loaded = mgr.GetTemplateId();
        ASSERT_NE(FindTemplate(loaded), nullptr);
    }
    EXPECT_EQ(FindTemplate(loaded), nullptr);
    CXmlTemplate layout;
    layout.SetXmlRes(folder.Write("q.xml", kModeless));
    layout.LoadTemplate();
    {
        CGraphDialogMgr mgr;
        ASSERT_EQ(mgr.BuildDialog(layout.GetID(), nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    }
    EXPECT_NE(FindTemplate(layout.GetID()), nullptr);
}

// A frame dialog is no larger than the screen; a pane's inner dialog keeps the design's width.
TEST(BuildDialog, AFrameWiderThanTheScreenTakesTheScreensWidth)
{
    struct Screen {
        const uikit::ScreenMetrics saved = uikit::GetScreenMetrics();
        Screen()
        {
            uikit::ScreenMetrics narrow = saved;
            narrow.width = 1920;
            narrow.height = 1080;
            uikit::SetScreenMetrics(narrow);
        }
        ~Screen() { uikit::SetScreenMetrics(saved); }
    } screen;
    LayoutFolder folder;
    const std::string page = "<Page type=\"Dialog\" width=\"100%\" height=\"100%\"/>";
    CGraphDialogMgr frameMgr;
    ASSERT_EQ(
        frameMgr.BuildDialog(
            folder.Write("f.xml", LayoutFolder::Dialog("width=\"5000\" height=\"300\" style=\"DT_Modeless\"", page)),
            nullptr, nullptr, nullptr, nullptr, nullptr),
        1);
    auto* frame = dynamic_cast<CDialogFrame*>(frameMgr.GetDialog());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetClientRect().Width(), 1920);
    uikit::Frame host(L"主框架");
    CGraphDialogMgr paneMgr;
    ASSERT_EQ(paneMgr.BuildDialog(folder.Write("p.xml", LayoutFolder::Dialog("type=\"FloatDialog\" width=\"5000\" "
                                                                             "height=\"300\" style=\"DT_Dialog_LEFT\"",
                                                                             page)),
                                  nullptr, nullptr, nullptr, nullptr, &host),
              1);
    auto* pane = dynamic_cast<CSizingFrame*>(paneMgr.GetDialog());
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->GetInner()->GetClientRect().Width(), 5000);
}

// Without DT_Modeless a frame runs modally whatever ShowWindow is asked.
TEST(BuildDialog, AFrameWithoutModelessRunsModallyEvenForShowWindowFalse)
{
    LayoutFolder folder;
    uikit::ScriptedPrompter prompter;
    CGraphDialogMgr mgr;
    ASSERT_EQ(mgr.BuildDialog(folder.Write("m.xml", kTwoPages), nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    bool ran = false;
    prompter.ExpectDialog([&](uikit::Dialog&) {
        ran = true;
        return 5;
    });
    EXPECT_EQ(mgr.ShowWindow(false), 5);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(prompter.AllAnswered());
}
