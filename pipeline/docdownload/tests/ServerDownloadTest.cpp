// A document uploaded through DocUpload and read back through DocDownload's HTTP kinds from
// PlatformServer on loopback, signed in as the demo administrator.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "AddinTestKit/ServerFixture.h"
#include "AddinTestKit/StubHttpServer.h"
#include "AddinTestKit/UploadSamples.h"
#include "DocDownload/DocDownload.h"
#include "DocUpload/DocUpload.h"
#include "Swarm/P2SPDownload.h"
#include "TestKit/FileBytes.h"
#include "TestKit/OwnProgramFolder.h"
#include "TestKit/TempFolder.h"
#include "core/DownLTasks.h"
#include "os/Files.h"
#include "os/TextCodec.h"

namespace server_download {

// The download engine keeps its "Shared" folder beside the program: the downloads of these tests go into
// a program folder of their own.
[[maybe_unused]] const bool g_ownProgramFolder = TestKit::RunFromOwnProgramFolder();

using namespace Doc_Download;

CString W(const std::string& s) { return os::text::FromUtf8(s); }

// Signed in as the demo administrator: the download addresses go with the session.
class ServerDownload : public AddinTestKit::ServerFixture<ServerDownload> {
protected:
    ServerDownload() : ServerFixture(L"docdownload", true) {}

    // Waits for a download's end (bounded): the wait must end by the task's end, not by the bound.
    static int Wait(const CString& key, CString& text)
    {
        EXPECT_TRUE(TheDocDownload()->WaitForEnd(key, 30000)) << "no end within 30 s";
        int state = -1, done = 0;
        TheDocDownload()->GetProgress(key, state, done);
        TheDocDownload()->GetStatusText(key, text);
        return state;
    }

    TestKit::TempFolder m_temp{"docdownload"};
};

TEST_F(ServerDownload, AnUploadedDocumentComesBackByEveryHttpKind)
{
    const std::string bytes = AddinTestKit::SampleBytes(120000, 5);
    const CString source = W(m_temp.Path() + "/pack.rar");
    ASSERT_TRUE(os::WriteFile(source, bytes));
    Doc_Upload::IDocUpload* up = GetDocUpLPtr();
    up->StartUpload(L"pack", {Base(), L"1001", L"1", L"pack-uuid", source}, Doc_Upload::STORE_MODEL_DB);
    int status = 0, offset = 0;
    for (int i = 0; i < 3000 && up->GetProgress(L"pack", status, offset) && status < Doc_Upload::STATUS_FAILED; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(status, Doc_Upload::STATUS_FINISHED);
    int size = 0;
    CString md5, uuid;
    ASSERT_TRUE(up->GetResult(L"pack", size, md5, uuid));

    for (int kind : {KIND_BLOCK, KIND_DOCUMENT, KIND_HTTP_TYPE1, KIND_HTTP_TYPE3}) {
        SCOPED_TRACE(kind);
        const CString key = CString::Formatted(L"back-%d", kind);
        const CString target = W(m_temp.Path() + "/back-" + std::to_string(kind));
        TheDocDownload()->StartDownload(key, {Base(), uuid, target}, kind);
        CString text;
        ASSERT_EQ(Wait(key, text), STATE_FINISHED) << os::text::ToUtf8(text);
        int total = 0;
        ASSERT_TRUE(TheDocDownload()->GetTotalSize(key, total));
        EXPECT_EQ(total, 120000);
        EXPECT_EQ(TestKit::FileBytes(os::NativePath(target)), bytes);
        // Ended: the key starts afresh, here a download of a document the server does not have.
        TheDocDownload()->StartDownload(key, {Base(), L"0123456789abcdef0123456789abcdef", target}, kind);
        EXPECT_EQ(Wait(key, text), STATE_FAILED);
    }

    // Without the engine a block task fails after the address lookup.
    CBlockDownLTask noEngine(nullptr);
    noEngine.Start({Base(), uuid, W(m_temp.Path() + "/none")});
    EXPECT_EQ(noEngine.GetState(), STATE_FAILED);
    EXPECT_TRUE(noEngine.WaitForEnd(0));
    EXPECT_EQ(noEngine.GetStatusText(), L"P2SP下载模块加载失败！");
    // An engine that reports its task finished while the save path holds no file.
    struct FinishedTask : P2SP_DL::IP2SPTask {
        int Start() override { return 1; }
        int Stop() override { return 1; }
        int GetDownloadedSize() override { return 120000; }
        int GetTotalSize() override { return 120000; }
        CString GetTaskID() override { return L"t"; }
        int GetState() override { return P2SP_DL::P2SP_STATE_FINISHED; }
        void SetP2PServer(const CString&) override {}
        void Reserved8(int) override {}
        void Reserved9(int) override {}
        long long GetDownloadedSize64() override { return 120000; }
        long long GetTotalSize64() override { return 120000; }
    };
    struct Engine : P2SP_DL::IP2SPDownload {
        FinishedTask task;
        P2SP_DL::IP2SPTask* CreateTask(P2SP_DL::P2SPTaskInfo& info) override
        {
            delete[] info.pBlockInfo;
            info.pBlockInfo = nullptr;
            return &task;
        }
        P2SP_DL::IP2SPTask* FindTask(const CString&) override { return &task; }
        int DeleteTask(const CString&) override { return 1; }
        void SetShareDir(const CString&) override {}
        int SetTaskListFile(const CString&) override { return 1; }
    } engine;
    {
        CBlockDownLTask noFile(&engine);
        noFile.Start({Base(), uuid, W(m_temp.Path() + "/never-written")});
        EXPECT_EQ(noFile.GetState(), STATE_FAILED);
        EXPECT_EQ(noFile.GetStatusText(), L"文件下载失败！");
    }
    // Address answers without a block table (a block task fails before the engine) or without a URL (an
    // HTTP task fails in its worker).
    AddinTestKit::StubHttpServer stub;
    const CString stubBase = W(stub.BaseUrl().substr(0, stub.BaseUrl().size() - 1));
    const std::string ns = "http://fileaddress.webservice.platform/";
    stub.PushSoap(AddinTestKit::StubHttpServer::Response(ns, "getBlockFileAddress",
                                                         "<return><urlList>http://127.0.0.1:1/f</urlList></return>"));
    struct CountingEngine : Engine {
        int created = 0;
        P2SP_DL::IP2SPTask* CreateTask(P2SP_DL::P2SPTaskInfo& info) override
        {
            ++created;
            return Engine::CreateTask(info);
        }
    } counting;
    {
        CBlockDownLTask noTable(&counting);
        noTable.Start({stubBase, uuid, W(m_temp.Path() + "/no-table")});
        EXPECT_EQ(noTable.GetState(), STATE_FAILED);
        EXPECT_EQ(noTable.GetStatusText(), L"获取种子文件信息为空！");
        EXPECT_EQ(counting.created, 0);
    }
    for (int kind : {KIND_HTTP_TYPE1, KIND_HTTP_TYPE3}) {
        SCOPED_TRACE(kind);
        stub.PushSoap(AddinTestKit::StubHttpServer::Response(ns, "getBlockFileAddress",
                                                             "<return><blockInfo>t</blockInfo></return>"));
        const CString key = CString::Formatted(L"nourl-%d", kind);
        TheDocDownload()->StartDownload(key, {stubBase, uuid, W(m_temp.Path() + "/no-url")}, kind);
        CString text;
        EXPECT_EQ(Wait(key, text), STATE_FAILED);
        EXPECT_EQ(text, L"下载服务地址为空");
    }
    CBlockDownLTask noAddress(nullptr);
    noAddress.Start({L"", uuid, W(m_temp.Path() + "/none")});
    EXPECT_EQ(noAddress.GetStatusText(), L"获取资料下载地址服务失败！");
}

// A second start under a key whose task still runs returns at once: no address asked, the key reports
// the first task, and only its file is written.
TEST_F(ServerDownload, ASecondStartUnderARunningKeyIsLeftOut)
{
    AddinTestKit::StubHttpServer addresses;
    TestKit::LoopbackHttpServer files;
    files.HoldFor("GET ");
    files.Push({"HTTP/1.1 200 OK\r\nConnection: close\r\n", "hello"});
    addresses.PushSoap(AddinTestKit::StubHttpServer::Response("http://fileaddress.webservice.platform/",
                                                              "getDocFileDownloadAddress",
                                                              "<return>" + files.BaseUrl() + "f</return>"));
    const CString base = W(addresses.BaseUrl().substr(0, addresses.BaseUrl().size() - 1));
    const CString first = W(m_temp.Path() + "/first"), second = W(m_temp.Path() + "/second");
    TheDocDownload()->StartDownload(L"twice", {base, L"u1", first}, KIND_DOCUMENT);
    ASSERT_TRUE(files.WaitHeld());
    const std::size_t asked = addresses.RequestCount();
    TheDocDownload()->StartDownload(L"twice", {base, L"u2", second}, KIND_HTTP_TYPE1);
    EXPECT_EQ(addresses.RequestCount(), asked);
    int state = -1, done = 0;
    ASSERT_TRUE(TheDocDownload()->GetProgress(L"twice", state, done));
    EXPECT_LT(state, STATE_FAILED);
    files.Release();
    CString text;
    EXPECT_EQ(Wait(L"twice", text), STATE_FINISHED) << os::text::ToUtf8(text);
    EXPECT_EQ(TestKit::FileBytes(os::NativePath(first)), "hello");
    EXPECT_FALSE(os::PathExists(second));
    EXPECT_EQ(files.RequestCount(), 1u);
}

}  // namespace server_download
