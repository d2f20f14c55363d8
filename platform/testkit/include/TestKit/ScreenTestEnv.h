#pragma once

// The shared set-up of the on-screen (Xvfb) tests: one display for the test program, a toolkit
// assertion failing the running test, pumping helpers and the screenshot path. Every test program of
// label gui registers ScreenTestEnvironment (kvx_tests links this kit into each).
// Header only; the including test program reaches the toolkit's and the kit's headers.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <wx/button.h>
#include <wx/debug.h>
#include <wx/string.h>
#include <wx/window.h>

#include "KvxTestPaths.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"

namespace TestKit {

class ScreenTestEnvironment : public ::testing::Environment {
public:
    explicit ScreenTestEnvironment(const char* programName) : m_name(programName) {}
    void SetUp() override
    {
        static char* argv[] = {const_cast<char*>(m_name), nullptr};
        ASSERT_TRUE(uikit::InitUi(1, argv)) << "needs a display (run under xvfb-run -a)";
        // After InitUi, which logs assertions for the user instead.
        wxSetAssertHandler([](const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
            ADD_FAILURE() << "wx assertion " << file.utf8_string() << ":" << line << " " << func.utf8_string() << " "
                          << cond.utf8_string() << " " << msg.utf8_string();
        });
    }

private:
    const char* m_name;
};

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

// Where a test leaves its screenshot: the build folder above the programs.
inline CString ShotPath(const wchar_t* name) { return CString(os::text::FromUtf8(KVX_BIN_DIR)) + L"/../" + name; }

// What is wrong with a window's layout on screen, one line each (empty: nothing): shown children that
// overlap one another, or that reach outside the window, and buttons too small for their labels.
inline std::string LayoutFaults(wxWindow* window)
{
    std::string faults;
    if (!window) return "no window";
    const wxSize client = window->GetClientSize();
    std::vector<wxWindow*> shown;
    for (wxWindow* child : window->GetChildren())
        if (child->IsShown() && !child->IsTopLevel()) shown.push_back(child);
    const auto name = [](wxWindow* w) { return "\"" + w->GetLabel().utf8_string() + "\" (" + wxString(w->GetClassInfo()->GetClassName()).utf8_string() + ")"; };
    for (size_t i = 0; i < shown.size(); ++i) {
        const wxRect r = shown[i]->GetRect();
        if (r.x < 0 || r.y < 0 || r.GetRight() >= client.x || r.GetBottom() >= client.y)
            faults += name(shown[i]) + " reaches outside the window\n";
        for (size_t j = i + 1; j < shown.size(); ++j)
            if (r.Intersects(shown[j]->GetRect())) faults += name(shown[i]) + " overlaps " + name(shown[j]) + "\n";
        if (auto* button = dynamic_cast<wxButton*>(shown[i])) {
            const wxSize best = button->GetBestSize();
            if (r.width < best.x || r.height < best.y) faults += name(shown[i]) + " is smaller than its label\n";
        }
    }
    return faults;
}

inline uikit::Point Centre(const uikit::Rect& r) { return uikit::Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

}  // namespace TestKit
