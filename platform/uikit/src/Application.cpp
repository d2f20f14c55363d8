#include "uikit/Application.h"

#include <dlfcn.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/debug.h>
#include <wx/event.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/settings.h>
#include <wx/toplevel.h>
#include <wx/translation.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "DrawnTexts.h"
#include "PaintKit/FontTable.h"
#include "ScreenGrab.h"
#include "ToolkitCall.h"
#include "UiState.h"
#include "WidgetSheet.h"
#include "os/DebugOutput.h"
#include "os/TextCodec.h"
#include "uikit/LayoutCheck.h"
#include "uikit/UiThread.h"
#include "uikit/Window.h"

namespace uikit {
namespace {

// While set, mouse events for this peer or its children are dropped (DropQueuedMouseInput).
wxWindow* g_dropMouseFor = nullptr;

class KitApp : public wxApp {
public:
    bool OnInit() override { return true; }
    int OnExit() override { return 0; }
    int FilterEvent(wxEvent& event) override
    {
        // Before the window's own handlers: what its last paint drew is forgotten as it paints anew.
        if (drawn::IsWatched()) {
            if (event.GetEventType() == wxEVT_PAINT)
                drawn::PaintBegins(wxDynamicCast(event.GetEventObject(), wxWindow));
            else if (event.GetEventType() == wxEVT_DESTROY)
                drawn::Forget(wxDynamicCast(event.GetEventObject(), wxWindow));
        }
        if (g_dropMouseFor && event.GetEventCategory() == wxEVT_CATEGORY_USER_INPUT &&
            dynamic_cast<wxMouseEvent*>(&event)) {
            for (auto* w = wxDynamicCast(event.GetEventObject(), wxWindow); w; w = w->GetParent()) {
                if (w == g_dropMouseFor) return Event_Processed;
            }
        }
        return Event_Skip;
    }
};

bool g_entered = false;

}  // namespace

wxFont KitFont(int pointSize, bool bold)
{
    return wxFont(pointSize, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL,
                  false, wxString::FromUTF8(paint::CjkFace()));
}

bool AddPrivateFont(const CString& path)
{
    const std::string file = os::text::ToUtf8(path);
    // Pango keeps a font map per thread: the calling one and the UI thread, where wx draws.
    bool added = paint::RegisterPrivateFont(file);
    if (added) RunOnUiThread([&] { paint::RegisterPrivateFont(file); });
    return added;
}

CString MapFontName(const CString& designFont)
{
    return CString(os::text::FromUtf8(paint::MapFontName(os::text::ToUtf8(designFont))));
}

CString DefaultFontFace() { return CString(os::text::FromUtf8(paint::CjkFace())); }

CString ResourceDir()
{
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string exe = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
    std::string dir = exe.substr(0, exe.rfind('/') + 1);
    return CString(os::text::FromUtf8(dir + "resources/"));
}

Rect GetDisplayRect()
{
    if (!HasUi()) return Rect{};
    wxRect r = wxGetClientDisplayRect();
    return Rect{r.x, r.y, r.x + r.width, r.y + r.height};
}

std::optional<Rect> GetActiveWindowOfAnotherProgram()
{
    int x = 0, y = 0, width = 0, height = 0;
    if (!HasUi() || !ActiveFrameOfAnotherProgram(wxGetX11Display(), x, y, width, height)) return std::nullopt;
    return Rect{x, y, x + width, y + height};
}

bool SimulateMouseMove(Point screen)
{
    if (!HasUi()) return false;
    // The toolkit's simulator asks the top window for its scale factor: a program with no window of its
    // own (it drives another program's) moves through the X server itself, not into a Gtk critical.
    bool moved = false;
    if (wxTheApp && wxTheApp->GetTopWindow() && wxTheApp->GetTopWindow()->GetHandle()) {
        wxUIActionSimulator sim;
        moved = sim.MouseMove(screen.x, screen.y);
    } else {
        moved = MovePointer(wxGetX11Display(), screen.x, screen.y);
    }
    PumpEvents();
    return moved;
}

bool SimulateMouseClick(Point screen)
{
    if (!SimulateMouseMove(screen)) return false;
    wxUIActionSimulator sim;
    const bool clicked = sim.MouseClick();
    PumpEvents();
    return clicked;
}

bool SaveScreenArea(const Rect& asked, const CString& pngPath)
{
    if (!HasUi()) return false;
    // The part on the screen: a window the window manager framed or maximised reaches past its edge,
    // and the X server refuses such an area (the screen DC below would give a stale picture).
    const wxSize screenSize = wxGetDisplaySize();
    const Rect area{std::max(asked.left, 0), std::max(asked.top, 0), std::min(asked.right, screenSize.x),
                    std::min(asked.bottom, screenSize.y)};
    if (area.Width() <= 0 || area.Height() <= 0) return false;
    PumpEvents();
    // What the screen shows now; the screen DC (below) only where there is no X display.
    std::vector<unsigned char> rgb;
    if (GrabScreenRgb(wxGetX11Display(), area.left, area.top, area.Width(), area.Height(), rgb)) {
        wxImage image(area.Width(), area.Height(), false);
        std::copy(rgb.begin(), rgb.end(), image.GetData());
        return image.SaveFile(ToWx(pngPath), wxBITMAP_TYPE_PNG);
    }
    wxBitmap shot(area.Width(), area.Height(), 24);
    {
        wxScreenDC screen;
        wxMemoryDC mem(shot);
        mem.Blit(0, 0, area.Width(), area.Height(), &screen, area.left, area.top);
        mem.SelectObject(wxNullBitmap);
    }
    return shot.SaveFile(ToWx(pngPath), wxBITMAP_TYPE_PNG);
}

namespace {

// The kit's style sheet for the whole screen (found at run time: the kit links the toolkit only
// through wx). A check box or radio button of the design is 10 dialog units (16 pixels) high, some 8
// (13 pixels): the toolkit's theme pads its box to 18 pixels and complains of every lower one, so the
// box may shrink to 13 pixels without padding above and below. A picture button (the toolkit widget named "kvx-picture-button") is
// its picture only, in every state: the theme gave a flat button a light ground and frame under the
// pointer and a darker one while pressed, and lightened its picture, so the login's gear turned into a
// white block on the dialog's background picture. A drop-down list (the toolkit widget named
// "kvx-drop-down-list", a combo box the user cannot type into) shows no text caret: its entry blinked one
// before the chosen item, as if it took typing.
void LoadKitStyle()
{
    using DefaultScreen = void* (*)();
    using AddForScreen = void (*)(void*, void*, unsigned);
    const auto screen = ToolkitCall<DefaultScreen>("gdk_screen_get_default");
    const auto addForScreen = ToolkitCall<AddForScreen>("gtk_style_context_add_provider_for_screen");
    const SheetCalls& sheets = Sheets();
    if (!sheets.Ok() || !screen || !addForScreen || !screen()) return;
    void* sheet = sheets.newSheet();
    static const char kCss[] =
        "checkbutton, radiobutton { min-height: 0px; padding-top: 0px; padding-bottom: 0px; } "
        "checkbutton check, radiobutton radio { min-width: 13px; min-height: 13px; margin-top: 0px; margin-bottom: "
        "0px; } "
        "button#kvx-picture-button, button#kvx-picture-button:hover, button#kvx-picture-button:active, "
        "button#kvx-picture-button:checked, button#kvx-picture-button:focus, button#kvx-picture-button:disabled { "
        "background-color: transparent; background-image: none; border-color: transparent; border-image: none; "
        "box-shadow: none; outline-style: none; text-shadow: none; -gtk-icon-effect: none; -gtk-icon-shadow: none; "
        "transition: none; } "
        "combobox#kvx-drop-down-list entry { caret-color: transparent; }";
    sheets.load(sheet, kCss, -1, nullptr);
    addForScreen(screen(), sheet, kStylePriorityApplication);
    sheets.unref(sheet);  // the screen holds it
}

}  // namespace

namespace {

// Appends to the file of faults a screen test named for the programs it starts (nothing without one).
void AppendToTestsFaults(const std::string& entry)
{
    const char* path = std::getenv(kLayoutFaultsVariable);
    if (!path || !*path) return;
    if (FILE* f = std::fopen(path, "a")) {
        std::fwrite(entry.data(), 1, entry.size(), f);
        std::fclose(f);
    }
}

}  // namespace

bool InitUi(int argc, char** argv)
{
    if (g_entered) return HasUi();
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!display || !*display) && (!wayland || !*wayland)) return false;
    // Scroll bars stand beside what they scroll, as the designs have them: the toolkit's overlay bars
    // show only while the pointer is near, so a grid wider than its window looked cut at its edge.
    // (Before the toolkit starts; a setting of the user's own is kept.)
    setenv("GTK_OVERLAY_SCROLLING", "0", 0);
    // Without a session bus the toolkit's settings store (the file chooser's) cannot be reached and
    // says so on the terminal at every change: its settings live for the run then.
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) setenv("GSETTINGS_BACKEND", "memory", 0);
    wxApp::SetInstance(new KitApp);
    int argcCopy = argc;
    if (!wxEntryStart(argcCopy, argv)) return false;
    g_entered = true;
    wxLog::EnableLogging(false);
    // A user never meets the toolkit's developer box: the assertion goes to the debugger output, and in a
    // program a screen test started to the test's file of faults too, which fails the test (the GUI test
    // kit replaces this in a test's own process with one that fails the running test).
    wxSetAssertHandler(
        [](const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
            const std::string text = "wx assertion " + file.utf8_string() + ":" + std::to_string(line) + " " +
                                     func.utf8_string() + " " + cond.utf8_string() + " " + msg.utf8_string() + "\n";
            os::OutputDebugString(CString(os::text::FromUtf8(text)));
            AppendToTestsFaults(std::string("in ") + program_invocation_short_name + ": " + text);
        });
    // Events are handled between the steps of a program or test, not only inside a main loop.
    static wxGUIEventLoop* loop = new wxGUIEventLoop;
    wxEventLoopBase::SetActive(loop);
    wxInitAllImageHandlers();
    LoadKitStyle();
    if (!wxTheApp->CallOnInit()) return false;
    {
        auto& s = State();
        std::lock_guard<std::mutex> guard(s.lock);
        s.uiThread = std::this_thread::get_id();
        s.uiThreadSet = true;
    }
    State().hasUi = true;
    // Started by a screen test: its windows are checked as the test's own are, each fault appended to the
    // test's file.
    if (const char* path = std::getenv(kLayoutFaultsVariable); path && *path)
        WatchLayouts([](const std::string& title, const std::string& faults) {
            AppendToTestsFaults("layout of \"" + title + "\" in " + program_invocation_short_name + ":\n" + faults);
        });
    return true;
}

bool UseChineseLanguage()
{
    bool localeSet = false;
    for (const char* name : {"zh_CN.UTF-8", "zh_CN.utf8"}) {
        if (std::setlocale(LC_MESSAGES, name)) {
            localeSet = true;
            break;
        }
    }
    auto* translations = new wxTranslations;
    translations->SetLanguage(wxLANGUAGE_CHINESE_SIMPLIFIED);
    const bool catalogue = translations->AddStdCatalog();
    wxTranslations::Set(translations);  // owns it, replacing an earlier one
    return localeSet && catalogue;
}

int RunMessageLoop()
{
    if (!HasUi()) return 0;
    return wxTheApp->OnRun();
}

void PumpEvents()
{
    if (!HasUi()) {
        RunPendingUiTasks();
        return;
    }
    for (int i = 0; i < 20; ++i) {
        wxTheApp->ProcessPendingEvents();
        // Also where no loop turns (a pump inside a pump: wx refuses a nested yield).
        RunPendingBusMessages();
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) {
            while (loop->Pending()) loop->Dispatch();
        } else {
            wxYield();
        }
        wxTheApp->ProcessIdle();
        if (!wxTheApp->HasPendingEvents()) break;
    }
}

void DropQueuedMouseInput(Window& window)
{
    if (!HasUi() || !window.GetPeer()) return;
    g_dropMouseFor = window.GetPeer();
    wxTheApp->ProcessPendingEvents();
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) {
        while (loop->Pending()) loop->Dispatch();
    }
    g_dropMouseFor = nullptr;
}

void ShutdownUi()
{
    if (!g_entered) return;
    State().hasUi = false;
    wxTheApp->OnExit();
    wxEntryCleanup();
    g_entered = false;
}

namespace {
// Lets the display deliver simulated input and the kit handle it.
void SettleInput()
{
    for (int i = 0; i < 5; ++i) {
        wxMilliSleep(20);
        PumpEvents();
    }
}
}  // namespace

namespace {

// Rounds of 20 ms the top-level window's place stays the same before it counts as placed, and the most
// rounds to wait.
constexpr int kPlacedRounds = 5;
constexpr int kPlaceWaitRounds = 150;

// Waits (once for each place a window takes) until its top-level window stands still.
void WaitUntilPlaced(wxWindow* peer)
{
    wxWindow* top = peer ? wxGetTopLevelParent(peer) : nullptr;
    if (!top) return;
    // The place each window was last found standing at; a window standing there again has not moved.
    static std::map<wxWindow*, wxRect> standing;
    wxRect last = top->GetScreenRect();
    if (const auto it = standing.find(top); it != standing.end() && it->second == last) return;
    // A window with a title bar has its frame once the toolkit knows the frame's size (the window manager
    // tells it when the frame is made); the place it had before does not count, nor the moment the toolkit
    // maps it at a pixel's size on its way to its own.
    const auto framed = [top] {
        const wxSize inside = top->GetClientSize();
        return (!top->HasFlag(wxCAPTION) || top->GetSize() != inside) && !IsBeingMapped(inside);
    };
    for (int i = 0, still = 0; i < kPlaceWaitRounds && still < kPlacedRounds; ++i) {
        wxMilliSleep(20);
        PumpEvents();
        const wxRect now = top->GetScreenRect();
        still = now == last && framed() ? still + 1 : 0;
        last = now;
    }
    standing[top] = last;
}

}  // namespace

void WaitUntilPlaced(Window& window)
{
    if (State().hasUi) WaitUntilPlaced(window.GetPeer());
}

namespace {

// A button of the X test extension pressed (down) or released, handed to the X server at once; false
// without the extension. Flush sends what was handed.
struct XTestButton {
    using Fake = int (*)(struct _XDisplay*, unsigned, int, unsigned long);
    using FlushCall = int (*)(struct _XDisplay*);
    Fake fake = nullptr;
    FlushCall flush = nullptr;
    struct _XDisplay* display = nullptr;
    XTestButton()
    {
        static void* xtest = dlopen("libXtst.so.6", RTLD_NOW | RTLD_GLOBAL);
        fake = xtest ? reinterpret_cast<Fake>(dlsym(xtest, "XTestFakeButtonEvent")) : nullptr;
        flush = ToolkitCall<FlushCall>("XFlush");
        display = wxGetX11Display();
    }
    explicit operator bool() const { return fake && flush && display; }
    void Click(unsigned button) const
    {
        fake(display, button, 1, 0);
        fake(display, button, 0, 0);
    }
    void Flush() const { flush(display); }
};

// The left button's two presses and releases handed to the X server at once: the toolkit's simulator
// waits for each event to be taken, and on a loaded machine the two clicks came further apart than the
// double-click time (a double click read as two clicks). False without the X test extension.
bool FakeDoubleClick()
{
    const XTestButton x;
    if (!x) return false;
    x.Click(1);
    x.Click(1);
    x.Flush();
    return true;
}

}  // namespace

bool SimulateClick(Window& window, Point client, bool doubleClick)
{
    wxWindow* peer = window.GetPeer();
    if (!State().hasUi || !peer) return false;
    WaitUntilPlaced(peer);
    wxUIActionSimulator sim;
    wxPoint at = peer->ClientToScreen(wxPoint(client.x, client.y));
    if (!sim.MouseMove(at)) return false;
    SettleInput();
    bool ok = doubleClick ? FakeDoubleClick() || sim.MouseDblClick() : sim.MouseClick();
    SettleInput();
    return ok;
}

bool SimulateDrag(Window& window, Point from, Point to)
{
    wxWindow* peer = window.GetPeer();
    if (!State().hasUi || !peer) return false;
    WaitUntilPlaced(peer);
    wxUIActionSimulator sim;
    if (!sim.MouseMove(peer->ClientToScreen(wxPoint(from.x, from.y)))) return false;
    SettleInput();
    if (!sim.MouseDown()) return false;
    SettleInput();
    // In steps, so the window sees the pointer travel as a hand moves it.
    constexpr int steps = 4;
    for (int i = 1; i <= steps; ++i) {
        sim.MouseMove(
            peer->ClientToScreen(wxPoint(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps)));
        SettleInput();
    }
    bool ok = sim.MouseUp();
    SettleInput();
    return ok;
}

bool SimulateWheel(Window& window, Point client, int notches, unsigned keys)
{
    wxWindow* peer = window.GetPeer();
    if (!State().hasUi || !peer || notches == 0) return false;
    // The toolkit's simulator has no wheel: the X test extension's buttons 4 (up) and 5 (down) are it.
    const XTestButton x;
    if (!x) return false;
    WaitUntilPlaced(peer);
    wxUIActionSimulator sim;
    if (!sim.MouseMove(peer->ClientToScreen(wxPoint(client.x, client.y)))) return false;
    SettleInput();
    constexpr unsigned kControl = 0x0008, kShift = 0x0004;  // MK_CONTROL, MK_SHIFT
    if (keys & kControl) sim.KeyDown(WXK_CONTROL);
    if (keys & kShift) sim.KeyDown(WXK_SHIFT);
    SettleInput();
    unsigned button = notches > 0 ? 4 : 5;
    for (int i = 0; i < std::abs(notches); ++i) {
        x.Click(button);
        x.Flush();
        SettleInput();
    }
    if (keys & kShift) sim.KeyUp(WXK_SHIFT);
    if (keys & kControl) sim.KeyUp(WXK_CONTROL);
    SettleInput();
    return true;
}

namespace {

// A character no key of the keyboard carries (a Chinese one): a keycode without keysyms is given the
// character's keysym for one press and release through the X test extension, then given back, as a
// user's input method would deliver the character.
bool TypeUnicode(wchar_t c)
{
    using KeySym = unsigned long;
    using DisplayKeycodes = int (*)(struct _XDisplay*, int*, int*);
    using GetMapping = KeySym* (*)(struct _XDisplay*, unsigned char, int, int*);
    using ChangeMapping = int (*)(struct _XDisplay*, int, int, KeySym*, int);
    using Free = int (*)(void*);
    using Sync = int (*)(struct _XDisplay*, int);
    using FakeKey = int (*)(struct _XDisplay*, unsigned, int, unsigned long);
    static void* xtest = dlopen("libXtst.so.6", RTLD_NOW | RTLD_GLOBAL);
    auto keycodes = ToolkitCall<DisplayKeycodes>("XDisplayKeycodes");
    auto getMapping = ToolkitCall<GetMapping>("XGetKeyboardMapping");
    auto changeMapping = ToolkitCall<ChangeMapping>("XChangeKeyboardMapping");
    auto xfree = ToolkitCall<Free>("XFree");
    auto sync = ToolkitCall<Sync>("XSync");
    auto fake = xtest ? reinterpret_cast<FakeKey>(dlsym(xtest, "XTestFakeKeyEvent")) : nullptr;
    struct _XDisplay* display = wxGetX11Display();
    if (!keycodes || !getMapping || !changeMapping || !xfree || !sync || !fake || !display) return false;
    int low = 0, high = 0;
    keycodes(display, &low, &high);
    int perCode = 0;
    KeySym* map = getMapping(display, static_cast<unsigned char>(low), high - low + 1, &perCode);
    if (!map) return false;
    int spare = 0;
    for (int code = high; code >= low && !spare; --code) {
        bool empty = true;
        for (int i = 0; i < perCode; ++i) empty = empty && map[(code - low) * perCode + i] == 0;
        if (empty) spare = code;
    }
    xfree(map);
    if (!spare) return false;
    KeySym sym = c < 0x100 ? static_cast<KeySym>(c) : 0x01000000UL | static_cast<KeySym>(c);
    KeySym syms[2] = {sym, sym};
    changeMapping(display, spare, 2, syms, 1);
    sync(display, 0);
    SettleInput();
    fake(display, static_cast<unsigned>(spare), 1, 0);
    fake(display, static_cast<unsigned>(spare), 0, 0);
    sync(display, 0);
    SettleInput();
    KeySym none[2] = {0, 0};
    changeMapping(display, spare, 2, none, 1);
    sync(display, 0);
    return true;
}

}  // namespace

bool SimulateTyping(const CString& text)
{
    if (!State().hasUi) return false;
    wxUIActionSimulator sim;
    for (wchar_t c : text) {
        bool ok = c == L'\r'  ? sim.Char(WXK_RETURN)
                  : c == 0x1B ? sim.Char(WXK_ESCAPE)
                  : c > 0x7E  ? TypeUnicode(c)
                              : sim.Text(std::string(1, static_cast<char>(c)).c_str());
        if (!ok) return false;
        SettleInput();
    }
    return true;
}

}  // namespace uikit
