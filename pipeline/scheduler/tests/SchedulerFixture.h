#pragma once

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "TestKit/FileBytes.h"
#include "TestKit/TempFolder.h"
#include "config/SchedulerCfg.h"
#include "config/SchedulerPath.h"
#include "log/SchedulerLog.h"
#include "os/TextCodec.h"

// A GBK file's text as UTF-8.
inline std::string Text(const std::string& path)
{
    return os::text::ToUtf8(os::text::FromGbk(TestKit::FileBytes(path)));
}

// How often the part stands in the text.
inline std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// Journal writes queued lines every 2000 ms: waits (bounded, 10 s) until the file holds each of the
// texts, one named twice twice. A pass may write a line and leave a later one, or a second like it,
// for the next: a check of the file after the wait for one line holds only for lines queued before it.
inline bool WaitForTexts(const std::string& path, const std::vector<std::string>& texts)
{
    for (int i = 0; i < 200; ++i) {
        const std::string text = Text(path);
        if (std::all_of(texts.begin(), texts.end(), [&](const std::string& t) {
                return Count(text, t) >= static_cast<std::size_t>(std::count(texts.begin(), texts.end(), t));
            }))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}
inline bool WaitForText(const std::string& path, const std::string& text) { return WaitForTexts(path, {text}); }

// A throw-away host folder for the scheduler's tree; the process-wide objects are dropped after
// each test, so every test starts as a fresh loading.
class SchedulerFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp_.Ok());
        UseOwnFolder();
    }
    void TearDown() override
    {
        conductor::ReleaseSchedulerLog();
        conductor::ReleaseWorkspace();
        conductor::ReleaseSchedulerCfgPath();
        conductor::ReleaseSchedulerPath();
    }
    // The scheduler's folders are the test's. A manager lets them go with its end, so a test that makes
    // another one calls this first: else that one works in the program's folder, which every test program
    // run from it shares (one's opening removes the workspace another's items are in).
    void UseOwnFolder() { conductor::UseSchedulerFolder(W(tmp_.Path())); }
    static CString W(const std::string& utf8) { return os::text::FromUtf8(utf8); }
    static std::string U(const CString& text) { return os::text::ToUtf8(text.GetString()); }
    std::string Root() const { return tmp_.Path(); }

    TestKit::TempFolder tmp_{"kvx-conductor"};
};
