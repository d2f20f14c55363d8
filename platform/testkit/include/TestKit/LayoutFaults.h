#pragma once

// The layout check of the on-screen tests (uikit/LayoutCheck.h): what a user would find wrong with a
// window as it stands on the screen, and a watch that checks each window the program shows and fails the
// running test on a fault. Header only, as the screen test environment that runs it.
#include <gtest/gtest.h>

#include <string>

// The toolkit's windows the screen tests look into with it.
#include <wx/app.h>
#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/eventfilter.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/string.h>
#include <wx/tglbtn.h>
#include <wx/toolbar.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "uikit/LayoutCheck.h"

namespace TestKit {

inline std::string LayoutFaults(wxWindow* window) { return uikit::LayoutFaults(window); }

// The watch of a screen test program: each window it shows is checked once each time it shows, and a
// fault fails the running test.
class LayoutWatch {
public:
    LayoutWatch()
    {
        uikit::WatchLayouts([](const std::string& title, const std::string& faults) {
            ADD_FAILURE() << "layout of \"" << title << "\":\n" << faults;
        });
        Active() = this;
    }
    ~LayoutWatch()
    {
        uikit::WatchLayouts(nullptr);
        Active() = nullptr;
    }
    LayoutWatch(const LayoutWatch&) = delete;
    LayoutWatch& operator=(const LayoutWatch&) = delete;

    // The watch of the running screen test program (null without one).
    static LayoutWatch*& Active()
    {
        static LayoutWatch* active = nullptr;
        return active;
    }
    // Checks every window shown and not yet checked at once, as it stands: a test that then changes a
    // window on purpose (narrows a list to see it scroll sideways) has it checked as it opened.
    void CheckShownNow() { uikit::CheckShownLayoutsNow(); }
};

}  // namespace TestKit
