#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "AddinTestKit/AddinFixture.h"
#include "AddinTestKit/UploadSamples.h"
#include "TestKit/TempFolder.h"
#include "UpLTaskMng.h"
#include "os/Files.h"
#include "os/Profile.h"
#include "os/TextCodec.h"

namespace BlockSenderTest {

inline CString W(const std::string& s) { return os::text::FromUtf8(s); }
inline std::string U(const CString& s) { return os::text::ToUtf8(s); }

// A manager of its own settings and log folder, over a server folder of this process.
class ManagerFixture : public AddinTestKit::AddinFixture {
protected:
    ManagerFixture() : AddinTestKit::AddinFixture(L"blocksender"), m_work("blocksender") {}

    CString Dir() const { return W(m_work.Path() + "/"); }
    NORQ_BLOCKUPL::UpLPlaces Places() const { return {Dir() + L"setting.ini", Dir() + L"log/"}; }
    void Setting(const wchar_t* key, const wchar_t* value)
    {
        ASSERT_TRUE(os::WritePrivateProfileString(L"upload", key, value, Places().settingFile));
    }
    NORQ_BLOCKUPL::CUpLTaskMng& Manager()
    {
        if (!m_manager) {
            os::CreateDirectory(Places().logDir);
            m_manager = std::make_unique<NORQ_BLOCKUPL::CUpLTaskMng>(Places());
        }
        return *m_manager;
    }
    void DropManager() { m_manager.reset(); }
    void TearDown() override
    {
        m_manager.reset();
        AddinFixture::TearDown();
    }

    // A file of `size` sample bytes in the work folder.
    CString SampleFile(const char* name, std::size_t size, unsigned seed = 3)
    {
        const CString path = Dir() + W(name);
        EXPECT_TRUE(os::WriteFile(path, AddinTestKit::SampleBytes(size, seed)));
        return path;
    }

    static Ferry::UpProjXUnit Unit(const CString& id, const CString& file, const CString& endpoint)
    {
        Ferry::UpProjXUnit u;
        u.TaskID = id;
        u.FilePath = file;
        u.ServUrl = endpoint;
        u.ProjName = L"办公楼";
        u.ProjTitle = L"办公楼.kvx";
        u.ProjType = L"土建预算";
        u.EPID = L"1001";
        u.UUID = L"client-" + id;
        u.GUID = L"{6A1C0F0E-0000-4000-8000-000000000001}";
        u.MD5 = L"0123456789abcdef0123456789abcdef";
        u.CreateDate = L"2015 10 15 12 30 0";
        u.Desc = L"说明";
        u.ProjVersion = L"V1";
        return u;
    }

    // Waits (bounded) until `done` holds.
    static bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(30))
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    TestKit::TempFolder m_work;
    std::unique_ptr<NORQ_BLOCKUPL::CUpLTaskMng> m_manager;
};

}  // namespace BlockSenderTest
