// ModelUpload against PlatformServer on loopback: a model file stored in chunks with its digest and
// registered, found registered the second time; the refusals before any chunk.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "AddinTestKit/ServerFixture.h"
#include "AddinTestKit/UploadSamples.h"
#include "CommonKit/Digest.h"
#include "ModelUpload/Upload3DFile.h"
#include "SvcExtract/ExtractServices.h"
#include "TestKit/LoopbackHttp.h"
#include "TestKit/OwnProgramFolder.h"
#include "TestKit/TempFolder.h"
#include "os/Files.h"
#include "os/Module.h"
#include "os/TextCodec.h"

namespace model_upload_test {

// Tests write the program folder's "config/ServicesTime.ini": each process in a program folder of its own.
[[maybe_unused]] const bool g_ownProgramFolder = TestKit::RunFromOwnProgramFolder();

CString W(const std::string& s) { return os::text::FromUtf8(s); }

class ModelUpload : public AddinTestKit::ServerFixture<ModelUpload> {
protected:
    ModelUpload() : ServerFixture(L"modelupload", false) {}
    void SetUp() override
    {
        ServerFixture::SetUp();
        if (HasFatalFailure()) return;
        const std::string newest = "(SELECT MAX(id) FROM project WHERE serial_id = 1 AND removed = 0)";
        m_key = W(Query("SELECT md5 FROM project WHERE id = " + newest).substr(0, 32));
        CString password;
        TKVX_TOOLBOX::Md5EnCode(L"admin123", password);
        ASSERT_TRUE(SvcExtract_Serv::GetExtractWebInterface()->SetProjServerInfo(
            {1, m_key, Base(), L"admin", password, L"1001"}));
    }
    TestKit::TempFolder m_temp{"modelupload"};
    CString m_key;
};

TEST_F(ModelUpload, AModelIsStoredRegisteredAndThenFoundThere)
{
    V_8_0::IUpload3DFile* up = GetUpload3DFileInterface();
    EXPECT_EQ(up, GetUpload3DFileInterface());
    const std::string bytes = AddinTestKit::SampleBytes(51200 * 11 + 7, 3);
    const CString path = W(m_temp.Path() + "/EngExp.hsf");
    ASSERT_TRUE(os::WriteFile(path, bytes));

    CString storedId;
    ASSERT_TRUE(up->UploadNamed3DFile(1, m_key, path, storedId));
    ASSERT_EQ(storedId.GetLength(), 32);
    EXPECT_EQ(Stored(storedId), bytes);

    const std::string before = Query("SELECT COUNT(*) FROM stored_file");
    ASSERT_TRUE(up->Upload3DFile(1, m_key, path, 0));
    const std::string after = Query("SELECT COUNT(*) FROM stored_file");
    EXPECT_NE(before, after);
    // Registered now: the second call finds it and sends nothing.
    ASSERT_TRUE(up->Upload3DFile(1, m_key, path, 0));
    EXPECT_EQ(Query("SELECT COUNT(*) FROM stored_file"), after);
    EXPECT_TRUE(m_boxes.empty());
}

// A model file whose path the ANSI code page cannot spell is stored with the digest of its bytes.
TEST_F(ModelUpload, AModelOfAnyPathIsStoredWithItsDigest)
{
    const std::string bytes = AddinTestKit::SampleBytes(51200 + 300, 8);
    ASSERT_TRUE(os::CreateDirectory(W(m_temp.Path() + "/\u0e01\U0001F4D0")));
    const CString path = W(m_temp.Path() + "/\u0e01\U0001F4D0/EngExp.hsf");
    ASSERT_TRUE(os::WriteFile(path, bytes));
    CString storedId;
    ASSERT_TRUE(GetUpload3DFileInterface()->UploadNamed3DFile(1, m_key, path, storedId));
    ASSERT_EQ(storedId.GetLength(), 32);
    EXPECT_EQ(Stored(storedId), bytes);
    EXPECT_EQ(Query("SELECT md5 FROM stored_file WHERE uuid = '" + os::text::ToUtf8(storedId) + "'").substr(0, 32),
              AddinTestKit::SampleMd5(bytes));
}

TEST_F(ModelUpload, KindsMissingAndEmptyFiles)
{
    V_8_0::IUpload3DFile* up = GetUpload3DFileInterface();
    const wchar_t* names[] = {L"旧格式三维文件", L"施工段三维文件",   L"新格式三维文件", L"三维缩略小图",
                              L"三维缩略大图",   L"钢筋标注三维文件", L"新格式QVG文件",  L"钢筋标注QVG文件"};
    for (int kind = 0; kind < 8; ++kind) EXPECT_EQ(up->GetKindName(kind), names[kind]);
    EXPECT_EQ(up->GetKindName(8), L"");
    EXPECT_EQ(up->GetKindName(-1), L"");
    EXPECT_FALSE(up->Upload3DFile(1, m_key, W(m_temp.Path() + "/none.hsf"), 0));
    const CString empty = W(m_temp.Path() + "/empty.hsf");
    ASSERT_TRUE(os::WriteFile(empty, ""));
    const std::string before = Query("SELECT COUNT(*) FROM stored_file");
    EXPECT_FALSE(up->Upload3DFile(1, m_key, empty, 1));
    CString storedId = L"kept";
    EXPECT_FALSE(up->UploadNamed3DFile(1, m_key, empty, storedId));
    EXPECT_EQ(storedId, L"kept");
    EXPECT_EQ(Query("SELECT COUNT(*) FROM stored_file"), before);
}

// The store's address from "config/ServicesTime.ini" of the program folder, trailing slashes removed:
// a relay in front of the server sees the chunks.
TEST_F(ModelUpload, TheConfiguredStoreAddressIsUsedWithoutTrailingSlashes)
{
    TestKit::LoopbackHttpServer relay(Server()->Port());
    const CString ini = os::GetProgramFolder() + L"config/ServicesTime.ini";
    os::CreateDirectory(os::GetProgramFolder() + L"config");
    ASSERT_TRUE(os::WriteFile(ini, "[FILEUPDOWN]\r\nHOSTPORT=" + relay.BaseUrl() + "//\r\n"));
    const CString path = W(m_temp.Path() + "/region.hsf");
    ASSERT_TRUE(os::WriteFile(path, AddinTestKit::SampleBytes(1000, 9)));
    CString storedId;
    const bool stored = GetUpload3DFileInterface()->UploadNamed3DFile(1, m_key, path, storedId);
    os::DeleteFile(ini);
    ASSERT_TRUE(stored);
    ASSERT_EQ(relay.RequestCount(), 1u);
    EXPECT_EQ(relay.LastRequest().rfind("POST /kvxdoc/webservice/KVXProjWebService HTTP/1.1\r\n", 0), 0u)
        << TestKit::LoopbackHttpServer::HeadOf(relay.LastRequest());
    EXPECT_EQ(Stored(storedId), AddinTestKit::SampleBytes(1000, 9));
}

// A stop (a pause, the worker's exit) ends an upload after the chunk under way; the
// project's next upload starts afresh. The store's address is the program folder's file, as above.
TEST_F(ModelUpload, AStoppedUploadSendsNoFurtherChunkAndTheNextOneStartsAfresh)
{
    TestKit::LoopbackHttpServer relay(Server()->Port());
    // The first request is held until the stop has been asked: the chunk under way when it comes.
    relay.HoldFor("POST ");
    const CString ini = os::GetProgramFolder() + L"config/ServicesTime.ini";
    os::CreateDirectory(os::GetProgramFolder() + L"config");
    ASSERT_TRUE(os::WriteFile(ini, "[FILEUPDOWN]\r\nHOSTPORT=" + relay.BaseUrl() + "\r\n"));
    const CString path = W(m_temp.Path() + "/slow.hsf");
    ASSERT_TRUE(os::WriteFile(path, AddinTestKit::SampleBytes(51200 * 40, 4)));
    V_8_0::IUpload3DFile* up = GetUpload3DFileInterface();
    bool stored = true;
    CString storedId;
    std::thread upload([&] { stored = up->UploadNamed3DFile(1, m_key, path, storedId); });
    const bool held = relay.WaitHeld(30000);
    up->StopUploads(1, m_key);
    relay.Release();
    upload.join();
    ASSERT_TRUE(held);
    const std::size_t sent = relay.RequestCount();
    EXPECT_FALSE(stored);
    EXPECT_GE(sent, 1u);
    EXPECT_LE(sent, 2u) << "the chunk under way, at most";

    const CString small = W(m_temp.Path() + "/small.hsf");
    ASSERT_TRUE(os::WriteFile(small, AddinTestKit::SampleBytes(1000, 5)));
    EXPECT_TRUE(up->UploadNamed3DFile(1, m_key, small, storedId));
    os::DeleteFile(ini);
}

}  // namespace model_upload_test
