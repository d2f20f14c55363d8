/*
 * Joins real windows to the message bus and talks to them as another program would: look up by
 * title, send, read the reply. The window must join before it can be found, and lookups then
 * follow its current text and visibility until it leaves. One test covers a visible window through
 * rename, hide and leave, the other a window that starts hidden and is shown by a bus request.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "os/MessageBus.h"
#include "uikit/Window.h"

namespace {

// The process id keeps test runs going on at the same time from finding each other's windows,
// which would upset the checks for exactly one match.
CString Title(const wchar_t* what)
{
    return CString::Formatted(L"UiKitBusTest %d %s", static_cast<int>(::getpid()), what);
}

}  // namespace

TEST(WindowOnMessageBus, CopyDataReachesTheHandlerUnderTheWindowText)
{
    uikit::Window window;
    window.SetWindowText(Title(L"client"));
    std::string got;
    window.SetMessageHandler(os::WM_COPYDATA, [&](uintptr_t, intptr_t lParam) -> intptr_t {
        const auto* data = reinterpret_cast<const os::COPYDATASTRUCT*>(lParam);
        // The length comes from cbData because the sender passes 7 bytes for "payload", without a
        // terminating zero.
        got.assign(static_cast<const char*>(data->lpData), data->cbData);
        // The handler's return value travels back to the sender as result.reply, so 1 there shows
        // that dwData arrived as 7003.
        return data->dwData == 7003 ? 1 : 0;
    });
    ASSERT_TRUE(window.JoinMessageBus());

    auto found = os::bus::FindWindows(Title(L"client"));
    ASSERT_EQ(found.size(), 1u);
    const auto result = os::bus::SendMessageTimeout(found[0], 7003, "payload", 7);
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(result.reply, 1);
    EXPECT_EQ(got, "payload");

    // The bus follows the window's text and visibility.
    window.SetWindowText(Title(L"renamed"));
    EXPECT_TRUE(os::bus::FindWindows(Title(L"client")).empty());
    EXPECT_EQ(os::bus::FindWindows(Title(L"renamed")).size(), 1u);
    window.ShowWindow(false);
    EXPECT_TRUE(os::bus::FindWindows(Title(L"renamed")).empty());
    // The reference found before the rename still names this window, and sending to it while it is
    // hidden is answered with Refused.
    EXPECT_EQ(os::bus::SendMessageTimeout(found[0], 7003, "x", 1).status, os::bus::SendStatus::Refused);

    window.ShowWindow(true);
    window.LeaveMessageBus();
    EXPECT_TRUE(os::bus::FindWindows(Title(L"renamed")).empty());
}

// A window kept hidden (as in the tray) is found by the design's FindWindow; another program's
// show-and-activate request shows it, after which its messages reach it.
TEST(WindowOnMessageBus, ShowAndActivateFromTheBusShowsAHiddenWindow)
{
    uikit::Window window;
    window.SetWindowText(Title(L"tray"));
    window.ShowWindow(false);
    int got = 0;
    window.SetMessageHandler(os::WM_COPYDATA, [&](uintptr_t, intptr_t) -> intptr_t { return ++got; });
    ASSERT_TRUE(window.JoinMessageBus());
    EXPECT_TRUE(os::bus::FindWindows(Title(L"tray")).empty());
    const std::optional<os::bus::WindowRef> found = os::bus::FindWindow(Title(L"tray"));
    ASSERT_TRUE(found.has_value());

    ASSERT_TRUE(os::bus::ShowAndActivate(*found).Ok());
    EXPECT_TRUE(window.IsWindowVisible());
    EXPECT_FALSE(window.IsIconic());
    EXPECT_EQ(os::bus::FindWindows(Title(L"tray")).size(), 1u);
    // The handler returns its running count, so a reply of 1 also shows that joining and showing
    // delivered no earlier WM_COPYDATA.
    EXPECT_EQ(os::bus::SendMessageTimeout(*found, 7001, "x", 1).reply, 1);
}
