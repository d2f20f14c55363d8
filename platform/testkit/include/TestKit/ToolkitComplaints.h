#pragma once

// Part of the on-screen tests' set-up (ScreenTestEnv.h). Header only.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <glib.h>

namespace TestKit {

// A critical or a warning the toolkit logs (a window sized below nothing, a widget misused) fails the running
// test, as a wx assertion does. Found at run time: the test programs link the toolkit only through wx.
inline void FailOnToolkitComplaints()
{
    using SetHandler = guint (*)(const gchar*, GLogLevelFlags, GLogFunc, gpointer);
    static auto setHandler = reinterpret_cast<SetHandler>(dlsym(RTLD_DEFAULT, "g_log_set_handler"));
    ASSERT_NE(setHandler, nullptr) << "the toolkit's log is not reachable";
    const auto levels = static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING | G_LOG_FLAG_FATAL |
                                                    G_LOG_FLAG_RECURSION);
    for (const char* domain : {"Gtk", "Gdk"})
        setHandler(domain, levels, [](const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer) {
            const char* kind = (level & G_LOG_LEVEL_CRITICAL) ? "CRITICAL" : "WARNING";
            ADD_FAILURE() << domain << "-" << kind << " " << message;
        }, nullptr);
}

}  // namespace TestKit
