#pragma once

// The shared set-up of the on-screen (Xvfb) tests: one display with a window manager for the test
// program, a toolkit assertion, a Gtk critical or warning and a faulty layout of a shown window failing the
// running test, pumping helpers and the screenshot path. Every test program of label gui registers
// ScreenTestEnvironment (kvx_tests links this kit into each).
// Header only; the including test program reaches the toolkit's and the kit's headers.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <wx/button.h>
#include <wx/debug.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include "KvxTestPaths.h"
#include "TestKit/LayoutFaults.h"
#include "TestKit/ToolkitComplaints.h"
#include "TestKit/XWindows.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/Window.h"

namespace TestKit {

// Lets the display catch up: events pumped for about 300 ms.
inline void Settle()
{
    for (int i = 0; i < 30; ++i) {
        uikit::PumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Pumps until done (true) or the rounds ran out (false).
template <typename Done>
bool PumpWhile(Done done, int rounds = 200)
{
    for (int i = 0; i < rounds; ++i) {
        uikit::PumpEvents();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Pumps until the window is on screen with a size (false when it did not come within the rounds).
inline bool PumpUntilShown(uikit::Window& w, int rounds = 200)
{
    return PumpWhile([&] { return w.GetPeer() && w.GetPeer()->IsShownOnScreen() && w.GetWindowRect().Width() > 1; },
                     rounds);
}

// Pumps until the window's top-level window stands centred on the work area, within 2 pixels (false when
// it did not within the rounds). The kit centres a dialog again once the window manager has framed it,
// which a busy machine puts off.
inline bool PumpUntilCentredOnScreen(wxWindow* peer, int rounds = 500)
{
    wxWindow* top = peer ? wxGetTopLevelParent(peer) : nullptr;
    if (!top) return false;
    const wxRect display = wxGetClientDisplayRect();
    return PumpWhile(
        [&] {
            const wxRect r = top->GetScreenRect();
            return std::abs((r.x + r.width / 2) - (display.x + display.width / 2)) <= 2 &&
                   std::abs((r.y + r.height / 2) - (display.y + display.height / 2)) <= 2;
        },
        rounds);
}

// Has the window drawn afresh, its children with it, and pumps until it has painted: a screenshot taken
// then shows what it holds now (false when no paint came within the rounds).
inline bool PumpUntilPainted(wxWindow* peer, int rounds = 200)
{
    if (!peer) return false;
    int paints = 0;
    const auto count = [&paints](wxPaintEvent& e) {
        ++paints;
        e.Skip();
    };
    peer->Bind(wxEVT_PAINT, count);
    peer->Refresh();
    const bool painted = PumpWhile([&] { return paints > 0; }, rounds);
    peer->Unbind(wxEVT_PAINT, count);
    return painted;
}
inline bool PumpUntilPainted(uikit::Window& w, int rounds = 200) { return PumpUntilPainted(w.GetPeer(), rounds); }

// Where a test leaves its screenshot: the build folder above the programs.
inline CString ShotPath(const wchar_t* name) { return CString(os::text::FromUtf8(KVX_BIN_DIR)) + L"/../" + name; }

// Where a scroll bar's thumb is drawn along one pixel row of a screenshot (a PNG file), between x and
// x + width (the bar's trough), relative to x: the run darker than halfway between the row's darkest
// and lightest pixels. -1 for both when the file cannot be read or the row is not wholly in it.
struct DrawnThumb {
    int left = -1;
    int right = -1;  // past the last pixel
};

inline DrawnThumb ThumbOnRow(const CString& png, int y, int x, int width)
{
    wxImage image;
    if (!image.LoadFile(wxString(static_cast<const wchar_t*>(png)), wxBITMAP_TYPE_PNG) || y < 0 ||
        y >= image.GetHeight() || x < 0 || width <= 0 || x + width > image.GetWidth())
        return {};
    std::vector<int> light;
    for (int i = x; i < x + width; ++i)
        light.push_back(image.GetRed(i, y) + image.GetGreen(i, y) + image.GetBlue(i, y));
    const auto [darkest, lightest] = std::minmax_element(light.begin(), light.end());
    const int middle = (*darkest + *lightest) / 2;
    DrawnThumb thumb;
    for (int i = 0; i < width; ++i) {
        if (light[static_cast<size_t>(i)] >= middle) continue;
        if (thumb.left < 0) thumb.left = i;
        thumb.right = i + 1;
    }
    return thumb;
}

// What the programs the test started wrote to the file the environment names in KVX_LAYOUT_FAULTS (each
// layout fault and toolkit assertion of theirs) since it was last read, and that file emptied. Every
// program started through the kit (RunProgram, StartProgram, InstallTree) inherits the variable, and so
// does every program those start (os::process passes the environment on).
inline std::string TakeStartedProgramsLayoutFaults()
{
    const char* file = std::getenv(uikit::kLayoutFaultsVariable);
    if (!file || !*file) return {};
    std::string faults;
    if (FILE* f = std::fopen(file, "r")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) faults.append(buffer, n);
        std::fclose(f);
        std::remove(file);
    }
    return faults;
}

// Fails the running test on what the programs it started wrote to the environment's file, and empties it.
// Each test calls it as it ends (StartedProgramsFaultsListener), so the test that started the program is
// the one that fails.
inline void FailOnStartedProgramsLayoutFaults()
{
    const std::string faults = TakeStartedProgramsLayoutFaults();
    if (!faults.empty()) ADD_FAILURE() << "in a program the test started:\n" << faults;
}

// Fails each test, as it ends and before its result is printed, on the faults of the programs it started
// (gtest calls the listeners of a test's end from the last added). What a program wrote between two tests
// (one an earlier test left running) is kept for the environment's tear-down: no test it did not start
// fails on it.
class StartedProgramsFaultsListener : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override { m_betweenTests += TakeStartedProgramsLayoutFaults(); }
    void OnTestEnd(const ::testing::TestInfo&) override { FailOnStartedProgramsLayoutFaults(); }
    // What was written between tests and after the last, taken.
    std::string TakeLeftOver() { return std::exchange(m_betweenTests, {}) + TakeStartedProgramsLayoutFaults(); }

private:
    std::string m_betweenTests;
};

class ScreenTestEnvironment : public ::testing::Environment {
public:
    explicit ScreenTestEnvironment(const char* programName) : m_name(programName) {}
    void SetUp() override
    {
        static char* argv[] = {const_cast<char*>(m_name), nullptr};
        // Windows are framed, placed and focused as on a desktop.
        const std::string manager = xwindows::EnsureWindowManager();
        ASSERT_EQ(manager, "") << "needs a display with a window manager (run under xvfb-run -a)";
        FailOnToolkitComplaints();
        // The test display has no session bus: the toolkit's settings (the file chooser's among them) are
        // kept in memory, where through dconf it warns at every save.
        ::setenv("GSETTINGS_BACKEND", "memory", 0);
        // Named before the toolkit starts its threads, which read the environment (a name added moves the
        // environment's array), and empty: the program's own windows are checked by the watch below.
        ::setenv(uikit::kLayoutFaultsVariable, "", 1);
        ASSERT_TRUE(uikit::InitUi(1, argv)) << "needs a display (run under xvfb-run -a)";
        m_watch = std::make_unique<LayoutWatch>();
        // The programs the test starts check their windows too, into a file of the test's own.
        const char* tmp = std::getenv("TMPDIR");
        m_faultsFile = std::string(tmp && *tmp ? tmp : "/tmp") + "/kvx-layout-faults-" + std::to_string(::getpid());
        std::remove(m_faultsFile.c_str());
        ::setenv(uikit::kLayoutFaultsVariable, m_faultsFile.c_str(), 1);
        m_faultsListener = new StartedProgramsFaultsListener;
        ::testing::UnitTest::GetInstance()->listeners().Append(m_faultsListener);  // owns it
        // After InitUi, which logs assertions for the user instead.
        wxSetAssertHandler(
            [](const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
                ADD_FAILURE() << "wx assertion " << file.utf8_string() << ":" << line << " " << func.utf8_string()
                              << " " << cond.utf8_string() << " " << msg.utf8_string();
            });
    }

    void TearDown() override
    {
        m_watch.reset();
        if (m_faultsListener) {
            const std::string faults = m_faultsListener->TakeLeftOver();
            if (!faults.empty()) ADD_FAILURE() << "in a program a test started, after that test ended:\n" << faults;
            delete ::testing::UnitTest::GetInstance()->listeners().Release(m_faultsListener);
            m_faultsListener = nullptr;
        }
        ::setenv(uikit::kLayoutFaultsVariable, "", 1);
    }

private:
    const char* m_name;
    std::string m_faultsFile;  // where the programs the test starts write their layout faults
    std::unique_ptr<LayoutWatch> m_watch;
    StartedProgramsFaultsListener* m_faultsListener = nullptr;  // gtest's while appended
};

// A click at a screen point that returns at once: the kit's SimulateMouseClick pumps events, which would
// run a menu's own loop inside the caller (a timer's tick that opens a menu and means to pick from it
// at a later tick).
inline void ClickWithoutPumping(uikit::Point at)
{
    wxUIActionSimulator mouse;
    mouse.MouseMove(at.x, at.y);
    mouse.MouseClick();
}

inline uikit::Point Centre(const uikit::Rect& r)
{
    return uikit::Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// A point beside one just clicked, for a click of its own: to the toolkit a press within 5 pixels of the
// last one and soon after it is the second of a double click.
inline uikit::Point Beside(uikit::Point p) { return uikit::Point{p.x + 7, p.y}; }

// A point on item `row` (from 0) of the menu a menu button drops under itself (the kit's menu rows are
// 30 pixels high), for a click at the item.
inline uikit::Point MenuItemPoint(const uikit::Rect& button, int row)
{
    return uikit::Point{button.left + 30, button.bottom + 14 + row * 30};
}

}  // namespace TestKit
