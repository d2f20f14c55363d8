/*
 * Each test drives a reply object against fakes and reads back what it did to them. SetUp points
 * the process-wide CFerryFunc at a temporary folder, and MakeReply then wires the grid, managers
 * and task list into the reply. Messages go in as serialized text, the fakes are told which status
 * to report, and Refresh makes the reply react. Reports arrive in the client window's callback,
 * where Codes and Payload pick them up. Call JoinWorkers before checking anything a worker may
 * still be producing.
 */
#pragma once

// The reply object over the headless grid and the two fake managers, with a task list file in a
// temporary folder and a client window of the QX title in this process that keeps what it gets.

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "DownloadSide.h"
#include "FerryFakes.h"
#include "FerryFunc.h"
#include "MyGridCtrl.h"
#include "ProjXReply.h"
#include "TaskGridItems.h"
#include "TestKit/TempFolder.h"
#include "TestKit/ZipWriter.h"
#include "TransferRecords/TransferRecords.h"
#include "UploadSide.h"
#include "os/Files.h"
#include "os/Module.h"
#include "os/Profile.h"
#include "os/TextCodec.h"
#include "uikit/Prompter.h"

class ReplyTest : public ::testing::Test {
protected:
    struct Received {
        int code;
        std::string payload;
    };

    void SetUp() override
    {
        ASSERT_TRUE(temp.Ok());
        folder = os::text::FromUtf8(temp.Path());
        // File names are appended straight to this path, so it has to end with a separator.
        Ferry::CFerryFunc::GetInstance()->SetPlaces({folder, folder, os::GetProgramFolder()});
        // This title has to equal the one OpenClientWindow uses, and the key matches the
        // ClientType of the sample messages.
        os::WritePrivateProfileString(L"client", L"qx", L"Tavrel Polvane", folder + L"ClientWndTitle.ini");
        ASSERT_TRUE(os::WriteFile(folder + L"TavrelProjX.xml", "<TavrelProjX/>"));
        tasks.SetUploadMng(&uploader);
        tasks.SetDownloader(&downloader);
        ASSERT_TRUE(tasks.Load(folder + L"TavrelProjX.xml"));
    }
    void TearDown() override
    {
        // A test may have reset the reply itself, and FreshReply gets here before the first one
        // exists, hence the check.
        if (reply) reply->JoinWorkers();
        reply.reset();
        Ferry::CFerryFunc::GetInstance()->SetPlaces(Ferry::CFerryFunc::DefaultPlaces());
    }
    // A new reply over emptied fakes, grid and task list: the start of a table's next case.
    void FreshReply()
    {
        // The old reply goes first, so nothing works on the fakes while they are emptied. Answers
        // and figures set on the fakes, received and deletedOnServer carry over, so a case sets or
        // clears those it depends on.
        TearDown();
        grid.rows.clear();
        tasks.Clear();
        uploader.known.clear();
        uploader.calls.clear();
        downloader.known.clear();
        downloader.calls.clear();
        MakeReply();
    }
    // The reply object with the managers given (null switches a side off).
    void MakeReply(bool withUploader = true, bool withDownloader = true, os::ModuleHandle localStore = nullptr,
                   Ferry::ITaskGrid* taskGrid = nullptr)
    {
        Ferry::ReplyParts parts;
        parts.grid = taskGrid ? taskGrid : &grid;
        parts.tasks = &tasks;
        parts.uploader = withUploader ? &uploader : nullptr;
        parts.downloader = withDownloader ? &downloader : nullptr;
        parts.owner = &owner;
        parts.localStore = localStore;
        reply = std::make_unique<Ferry::CProjXReply>(parts);
        reply->Init();
        // Replaces the real server call. The id is kept even when the answer is a refusal, so a
        // refused and then repeated delete of u1 leaves {u1, u1}.
        if (reply->GetUploadSide())
            reply->GetUploadSide()->SetServerDelete([this](const Ferry::UpProjXUnit& record) {
                std::lock_guard<std::mutex> hold(lock);
                deletedOnServer.push_back(record.TaskID);
                return serverDeleteAnswer;
            });
    }
    void OpenClientWindow()
    {
        client = std::make_unique<os::bus::BusWindow>(
            L"Tavrel Polvane", [this](const os::COPYDATASTRUCT& data) -> std::intptr_t {
                std::lock_guard<std::mutex> hold(lock);
                // The payload is copied by its byte count, needing no terminator, because the
                // buffer is only valid during the call.
                received.push_back(
                    {static_cast<int>(data.dwData), std::string(static_cast<const char*>(data.lpData), data.cbData)});
                return 1;
            });
    }
    std::vector<int> Codes()
    {
        std::lock_guard<std::mutex> hold(lock);
        std::vector<int> codes;
        for (const Received& r : received) codes.push_back(r.code);
        return codes;
    }
    void ClearReceived()
    {
        std::lock_guard<std::mutex> hold(lock);
        received.clear();
    }
    template <typename Record>
    Record Payload(size_t index)
    {
        std::lock_guard<std::mutex> hold(lock);
        Record record;
        // A bad index or unreadable text fails the test without stopping it, and a default record
        // comes back. The index counts from the last ClearReceived.
        EXPECT_TRUE(index < received.size() && TextArchive::LoadFromText(received[index].payload, record));
        return record;
    }

    static StULInParam UploadMessage(const wchar_t* uuid)
    {
        StULInParam in;
        in.UUID = uuid;
        in.ProxyID = 31;
        in.DeptID = 4;
        in.MD5 = L"0123456789abcdef0123456789abcdef";
        in.ProjName = L"教学楼";
        in.ProjType = L"土建预算";
        in.FilePath = L"/data/教学楼.kvx";
        in.UsrName = L"estimator";
        in.Password = L"pw";
        in.EPID = L"2";
        in.ClientType = L"qx";
        in.ProjAttr = L"ProjAttr$$1";
        return in;
    }
    static StDLInParam DownloadMessage(const wchar_t* key, const wchar_t* kind)
    {
        StDLInParam in;
        in.ProjKey = key;
        in.DLType = kind;
        in.ProjName = L"办公楼";
        in.ProjType = L"钢筋下料";
        in.DeptID = 4;
        // With the flag clear, finishing reports the downloaded file itself; unpacking tests set
        // it.
        in.Unpack = false;
        in.ClientType = L"qx";
        return in;
    }
    template <typename Record>
    static std::string Text(const Record& record)
    {
        return TextArchive::SaveToText(record);
    }
    void AddUpload(const wchar_t* uuid) { reply->OnUploadMessage(Text(UploadMessage(uuid))); }
    // A download shown and created by the downloader (code 3 handled): in the task list, started.
    void AddCreatedDownload(const wchar_t* key, const wchar_t* kind = L"打开工程")
    {
        reply->OnDownloadMessage(Text(DownloadMessage(key, kind)));
        // The task id is key plus kind, so 7 and 打开工程 give 7打开工程.
        downloader.Report(CString(key) + kind, JWN_APPCLIENT::QVDL_STATUS_CREATED);
        reply->Refresh();
    }

    TestKit::TempFolder temp{"kvx-ferry-reply"};
    CString folder;
    FerryFakes::Grid grid;
    FerryFakes::Owner owner;
    FerryFakes::Uploader uploader;
    FerryFakes::Downloader downloader;
    Ferry::CProjXMng tasks;
    std::unique_ptr<Ferry::CProjXReply> reply;
    std::unique_ptr<os::bus::BusWindow> client;
    // Guards received and deletedOnServer.
    std::mutex lock;
    std::vector<Received> received;
    std::vector<CString> deletedOnServer;
    // 1 lets a delete go through; 0 makes it fail and the row stay.
    int serverDeleteAnswer = 1;
};
