// A document uploaded through DocUpload and read back through DocDownload's HTTP kinds from
// PlatformServer on loopback, signed in as the demo administrator.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "AddinTestKit/ServerFixture.h"
#include "AddinTestKit/UploadSamples.h"
#include "DocDownload/DocDownload.h"
#include "DocUpload/DocUpload.h"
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
    CBlockDownLTask noAddress(nullptr);
    noAddress.Start({L"", uuid, W(m_temp.Path() + "/none")});
    EXPECT_EQ(noAddress.GetStatusText(), L"获取资料下载地址服务失败！");
}

}  // namespace server_download
