#pragma once

// Part of the on-screen tests' set-up (ScreenTestEnv.h). Header only.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <dlfcn.h>
#include <glib.h>

namespace TestKit {

namespace complaints {

inline std::string FieldText(const GLogField& field)
{
    const auto* text = static_cast<const char*>(field.value);
    if (!text) return {};
    return field.length < 0 ? std::string(text) : std::string(text, static_cast<size_t>(field.length));
}

// What the log writer does with every record: an error, critical or warning of any domain (Gtk, Gdk,
// GLib-GObject, Pango ...) fails the running test; each record is then printed as the toolkit's own
// writer prints it. None is let through (platform/testkit/README.md, "Toolkit complaints").
inline GLogWriterOutput Write(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer)
{
    using Writer = GLogWriterOutput (*)(GLogLevelFlags, const GLogField*, gsize, gpointer);
    static const auto print = reinterpret_cast<Writer>(dlsym(RTLD_DEFAULT, "g_log_writer_default"));
    if (level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) {
        std::string domain;
        std::string message;
        for (gsize i = 0; i < count; ++i) {
            if (std::strcmp(fields[i].key, "GLIB_DOMAIN") == 0) domain = FieldText(fields[i]);
            else if (std::strcmp(fields[i].key, "MESSAGE") == 0) message = FieldText(fields[i]);
        }
        const char* kind = (level & G_LOG_LEVEL_ERROR)      ? "ERROR"
                           : (level & G_LOG_LEVEL_CRITICAL) ? "CRITICAL"
                                                            : "WARNING";
        ADD_FAILURE() << (domain.empty() ? "default" : domain) << "-" << kind << " " << message;
    }
    return print ? print(level, fields, count, nullptr) : G_LOG_WRITER_UNHANDLED;
}

}  // namespace complaints

// A critical or a warning the toolkit logs (a window sized below nothing, a widget misused, a signal
// on a dead object) fails the running test, as a wx assertion does. Through the log's one writer,
// which every record reaches: the toolkit writes most of its complaints as structured records, which
// pass by the handlers of g_log_set_handler. Found at run time: the test programs link the toolkit only
// through wx (which sets no writer of its own unless a program allows it: wxApp::GTKAllowDiagnosticsControl).
// Once a process; before the toolkit starts, so its first complaints count too.
inline void FailOnToolkitComplaints()
{
    static bool installed = false;
    if (installed) return;
    using SetWriter = void (*)(GLogWriterFunc, gpointer, GDestroyNotify);
    const auto setWriter = reinterpret_cast<SetWriter>(dlsym(RTLD_DEFAULT, "g_log_set_writer_func"));
    ASSERT_NE(setWriter, nullptr) << "the toolkit's log is not reachable";
    ASSERT_NE(dlsym(RTLD_DEFAULT, "g_log_writer_default"), nullptr) << "the toolkit's log is not reachable";
    setWriter(&complaints::Write, nullptr, nullptr);
    installed = true;
}

}  // namespace TestKit
