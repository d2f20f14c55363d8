/*
 * Points the user data folder at a name made from the process number, empties it before and after
 * a test, and keeps a fake data layer installed in between. Tests send completion messages to a
 * receiver with Deliver or DeliverBytes, then read the record files back from disk. The user name
 * has to be set before any folder is asked for, since the folders depend on it.
 */
#pragma once

// A user of the test process's own (so its data folder is the test's alone), with a fresh data
// folder for every test and the data layer replaced by a fake.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LocalFileGrp.h"
#include "StoreFakes.h"
#include "TestKit/TempFolder.h"
#include "TextArchive/TextArchive.h"
#include "ThreeDFileStore.h"
#include "TransferRecords/TransferRecords.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/MessageBus.h"
#include "os/Process.h"
#include "os/TextCodec.h"

namespace LOCAL_STORE {

class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp_.Ok());
        GetWaypointsInit()->SetUserName(CString::Formatted(L"store-test-%d", os::process::CurrentId()));
        // Process numbers come round again, so an earlier run that broke off may have left a
        // folder of this name.
        RemoveUserData();
        ASSERT_FALSE(Downloads().empty());  // makes the folders again
        // This object is a singleton that outlives the test, so it has to read the emptied folder
        // again or it would keep the records of the test before.
        CZJHoopsFileMng::Instance().Open();
    }
    void TearDown() override { RemoveUserData(); }

    static CString UserData() { return GetWaypoints()->GetUserDataDir(); }
    static CString Downloads() { return GetWaypoints()->GetDownloadDir(); }
    static CString Files3D() { return GetWaypoints()->Get3DFileDir(); }
    static LOCAL_FILE::CLocalFileGrp& Files() { return LOCAL_FILE::CLocalFileGrp::Instance(); }

    static std::string ReadFile(const CString& name)
    {
        std::string bytes;
        EXPECT_TRUE(os::ReadFile(UserData() + name, bytes));
        return bytes;
    }
    // "id|dept|name|guid|md5|path" of each record of LocalProj.xml, in file order.
    static std::vector<CString> LocalProjects()
    {
        // Loads the file itself and does not ask the store, so the result shows what was really
        // written.
        std::vector<LOCAL_FILE::StLocalProj> records;
        EXPECT_TRUE(Files().ProjFile().Load(UserData() + L"LocalProj.xml", records));
        std::vector<CString> lines;
        for (const auto& r : records)
            lines.push_back(CString::Formatted(L"%d|%d|", r.ProjID, r.DeptID) + r.ProjName + L"|" + r.ProjGUID + L"|" +
                            r.ProjMD5 + L"|" + r.LocalPath);
        return lines;
    }
    static std::vector<int> RecordedIds()
    {
        std::vector<LOCAL_FILE::StLocalProj> records;
        EXPECT_TRUE(Files().ProjFile().Load(UserData() + L"LocalProj.xml", records));
        std::vector<int> ids;
        for (const auto& r : records) ids.push_back(r.ProjID);
        return ids;
    }

    template <typename Receiver>
    static void DeliverBytes(Receiver& receiver, int code, const std::string& bytes)
    {
        // The structure borrows the caller's bytes, which therefore have to last until
        // OnFerryMessage returns. An empty message is sent as a null pointer with length 0.
        os::COPYDATASTRUCT data;
        data.dwData = static_cast<std::uintptr_t>(code);
        data.cbData = static_cast<unsigned long>(bytes.size());
        data.lpData = bytes.empty() ? nullptr : const_cast<char*>(bytes.data());
        receiver.OnFerryMessage(&data);
    }
    template <typename Receiver, typename Record>
    static void Deliver(Receiver& receiver, int code, const Record& record)
    {
        DeliverBytes(receiver, code, TextArchive::SaveToText(record));
    }

    // A member of the fixture, so the data layer is in place before a test body makes its store
    // and remains until after that store is gone.
    FakeDataLayer layer_;
    TestKit::TempFolder tmp_{"kvx-store"};

private:
    static void RemoveUserData()
    {
        // The error code overload does not throw, so a folder that is not there is fine.
        // remove_all deletes a symbolic link itself and not what it points to, which matters to
        // tests that put links into the download folder.
        std::error_code ignored;
        std::filesystem::remove_all(os::text::ToUtf8(UserData()), ignored);
    }
};

}  // namespace LOCAL_STORE
