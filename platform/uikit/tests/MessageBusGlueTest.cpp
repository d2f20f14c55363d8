#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "os/MessageBus.h"
#include "uikit/Window.h"

namespace {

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
        got.assign(static_cast<const char*>(data->lpData), data->cbData);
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
    EXPECT_EQ(os::bus::SendMessageTimeout(found[0], 7003, "x", 1).status, os::bus::SendStatus::Refused);

    window.ShowWindow(true);
    window.LeaveMessageBus();
    EXPECT_TRUE(os::bus::FindWindows(Title(L"renamed")).empty());
}
