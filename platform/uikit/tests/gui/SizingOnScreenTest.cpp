#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <glib.h>

#include "TestKit/ScreenTestEnv.h"
#include "uikit/Application.h"
#include "uikit/Controls.h"
#include "uikit/Frame.h"

using namespace uikit;

// The display comes up in FrameOnScreenTest.cpp's environment, shared by this program.

// What the toolkit logs as a critical or a warning fails the running test, like a wx assertion: the
// records of the old log call and the structured ones (most of GTK's own), of any domain.
TEST(SizingOnScreen, AToolkitCriticalFailsTheTest)
{
    using Log = void (*)(const gchar*, GLogLevelFlags, const gchar*, ...);
    using Structured =
        void (*)(const gchar*, GLogLevelFlags, const gchar*, const gchar*, const gchar*, const gchar*, ...);
    auto log = reinterpret_cast<Log>(dlsym(RTLD_DEFAULT, "g_log"));
    auto structured = reinterpret_cast<Structured>(dlsym(RTLD_DEFAULT, "g_log_structured_standard"));
    ASSERT_NE(log, nullptr);
    ASSERT_NE(structured, nullptr);
    EXPECT_NONFATAL_FAILURE(log("Gtk", G_LOG_LEVEL_CRITICAL, "%s", "gtk_widget_set_size_request: assertion failed"),
                            "Gtk-CRITICAL gtk_widget_set_size_request");
    EXPECT_NONFATAL_FAILURE(log("Gtk", G_LOG_LEVEL_WARNING, "%s", "a widget misused"), "Gtk-WARNING a widget misused");
    EXPECT_NONFATAL_FAILURE(
        log("GLib-GObject", G_LOG_LEVEL_CRITICAL, "%s", "g_object_unref: assertion 'G_IS_OBJECT (object)' failed"),
        "GLib-GObject-CRITICAL g_object_unref");
    EXPECT_NONFATAL_FAILURE(structured("Gtk", G_LOG_LEVEL_CRITICAL, __FILE__, "1", "gtk_box_gadget_distribute", "%s",
                                       "gtk_box_gadget_distribute: assertion 'size >= 0' failed in GtkSpinButton"),
                            "Gtk-CRITICAL gtk_box_gadget_distribute");
    EXPECT_NONFATAL_FAILURE(structured("Gtk", G_LOG_LEVEL_WARNING, __FILE__, "1", "gtk_css_gadget_allocate", "%s",
                                       "Negative content width -1 (allocation 1, extents 1x1)"),
                            "Gtk-WARNING Negative content width -1");
}

// Rectangles a program computed empty or upside down (a pane narrower than its margins, a frame asked
// for no size) place the smallest window: no complaint from the toolkit.
TEST(SizingOnScreen, WindowsSizedEmptyOrNegativeAreKeptAtOnePixel)
{
    Frame frame(L"尺寸测试");
    View view;
    frame.SetView(&view);
    ASSERT_TRUE(frame.CreateFrame(Size{300, 200}));
    StaticText label(1, L"标签");
    label.Create(&view);
    const Rect cases[] = {{10, 10, 5, 40}, {10, 10, 60, -20}, {10, 10, 10, 10}, {0, 0, -30, -30}};
    for (const Rect& r : cases) {
        label.MoveWindow(r);
        TestKit::Settle();
    }
    frame.SetFrameSize(Size{-40, 0});
    TestKit::Settle();
    frame.Close();
    PumpEvents();
}
