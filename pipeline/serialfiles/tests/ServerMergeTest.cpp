// A merge with the library's own pack tools against PlatformServer on loopback: the server's
// previous pack downloaded through the engine and unpacked, a stale block file dropped, the new pack
// uploaded and recorded, and read back by its document id.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "AddinTestKit/ServerFixture.h"
#include "Archiver/FaceZip.h"
#include "CommonKit/Digest.h"
#include "DocDownload/DocDownload.h"
#include "DocUpload/DocUpload.h"
#include "ServerTestKit/StoreQuery.h"
#include "SerialFiles/SerialFiles.h"
#include "SvcExtract/ExtractServices.h"
#include "PackTools.h"
#include "TestKit/FileBytes.h"
#include "TestKit/LoopbackHttp.h"
#include "TestKit/TempFolder.h"
#include "TextArchive/TextArchive.h"
#include "os/Files.h"
#include "os/TextCodec.h"

namespace server_merge {

CString W(const std::string& s) { return os::text::FromUtf8(s); }

std::string BlockWithSerial(const wchar_t* floor, const wchar_t* code, const std::string& content)
{
    BlockOutput out;
    out.blockKey1 = floor;
    out.blockKey2 = L"1";
    out.checkCodes[L"block"] = code;
    out.tables.push_back(new ImportTableData{L"tj_floor", CString(floor) + L"\r\n"});
    out.serialFiles.push_back(new SerialFileData{L"rhdata", content});
    return TextArchive::SaveToText(out) + "\n";
}

// Signed in as the demo administrator: the download addresses go with the session, as in the client.
class ServerMerge : public AddinTestKit::ServerFixture<ServerMerge> {
protected:
    ServerMerge() : ServerFixture(L"servermerge", true) {}

    CString Dir(const char* name) const { return W(m_temp.Path() + "/" + name + "/"); }

    // Uploads a file to the model-database store; its document id.
    static CString Store(const CString& path)
    {
        Doc_Upload::IDocUpload* up = GetDocUpLPtr();
        up->StartUpload(path, {Base(), L"1001", L"1", L"previous-pack", path}, Doc_Upload::STORE_MODEL_DB);
        int status = 0, offset = 0;
        for (int i = 0; i < 3000 && up->GetProgress(path, status, offset) && status < Doc_Upload::STATUS_FAILED; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        int size = 0;
        CString md5, uuid;
        up->GetResult(path, size, md5, uuid);
        return uuid;
    }

    TestKit::TempFolder m_temp{"servermerge"};
};

TEST_F(ServerMerge, ThePreviousPackIsRefreshedReconciledAndUploadedAgain)
{
    const std::string newest = "(SELECT MAX(id) FROM project WHERE serial_id = 1 AND removed = 0)";
    const CString key = W(Query("SELECT md5 FROM project WHERE id = " + newest).substr(0, 32));
    CString password;
    TKVX_TOOLBOX::Md5EnCode(L"admin123", password);
    ASSERT_TRUE(SvcExtract_Serv::GetExtractWebInterface()->SetProjServerInfo(
        {1, key, Base(), L"admin", password, L"1001"}));

    // The server's previous pack: a stale block's file and an older file of block c1.
    const CString previous = Dir("previous");
    os::CreateDirectory(previous);
    os::WriteFile(previous + L"old1.rhdata", "stale");
    os::WriteFile(previous + L"c1.rhdata", "older");
    ASSERT_NE(PACKER_NS::CFaceZip::Zip(previous, Dir("") + L"previous.rar"), 0);
    const CString oldId = Store(Dir("") + L"previous.rar");
    ASSERT_EQ(oldId.GetLength(), 32);
    ServerTestKit::ExecStore(Server()->DbPath(), "DELETE FROM serial_file WHERE serial_id = 1; "
                                                 "INSERT INTO serial_file (serial_id, floor, com_index, md5, type, uuid) "
                                                 "VALUES (1, '', '', 'x', 'rhdata', '" + os::text::ToUtf8(oldId) + "'); "
                                                 "INSERT INTO block_check_code (serial_id, floor, com_index, check_sum) "
                                                 "VALUES (1, '9', '1', 'old1')");

    for (const char* f : {"importfile", "uploadfile", "serialfile"}) os::CreateDirectory(Dir(f));
    os::WriteFile(Dir("importfile") + L"Res-1", BlockWithSerial(L"1", L"c1", "one"));
    os::WriteFile(Dir("importfile") + L"Res-2", BlockWithSerial(L"2", L"c2", "two"));
    std::vector<BlockCheckRecord> blocks;
    std::vector<DimCheckRecord> dims;
    bool merged = false;
    CString replacement;
    ASSERT_TRUE(GetSerialFilesInterface()->MergeAndUpload({Dir("importfile"), Dir("uploadfile"), Dir("serialfile"), 1, key},
                                                         blocks, dims, merged, replacement));
    EXPECT_TRUE(merged);
    ASSERT_EQ(replacement.Left(oldId.GetLength() + 3), oldId + L"###");
    const CString newId = replacement.Mid(oldId.GetLength() + 3);
    ASSERT_EQ(newId.GetLength(), 32);
    EXPECT_EQ(TestKit::FileBytes(m_temp.Path() + "/serialfile/rhdata/c1.rhdata"), "one");
    EXPECT_EQ(TestKit::FileBytes(m_temp.Path() + "/serialfile/rhdata/c2.rhdata"), "two");
    EXPECT_FALSE(os::PathExists(Dir("serialfile") + L"rhdata/old1.rhdata"));
    const std::string rows = TestKit::FileBytes(m_temp.Path() + "/uploadfile/" + os::text::ToUtf8(key) + ".serialfile_data");
    EXPECT_EQ(rows.rfind("1\t\t\t", 0), 0u) << rows;
    EXPECT_NE(rows.find("\t" + os::text::ToUtf8(newId) + "\trhdata\tneed_delete_all\r\n"), std::string::npos) << rows;

    // The new pack read back by its document id unpacks to the folder's files.
    Doc_Download::IDocDownload* down = GetDocDownLPtr();
    const CString back = Dir("") + L"back.rar";
    down->StartDownload(L"back", {Base(), newId, back}, Doc_Download::KIND_DOCUMENT);
    int state = 0, done = 0;
    for (int i = 0; i < 3000 && down->GetProgress(L"back", state, done) && state < Doc_Download::STATE_FAILED; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(state, Doc_Download::STATE_FINISHED);
    ASSERT_NE(PACKER_NS::CFaceZip::UnZip(back, Dir("unpacked")), 0);
    EXPECT_EQ(TestKit::FileBytes(m_temp.Path() + "/unpacked/c1.rhdata"), "one");
    EXPECT_EQ(TestKit::FileBytes(m_temp.Path() + "/unpacked/c2.rhdata"), "two");
    EXPECT_FALSE(os::PathExists(Dir("unpacked") + L"old1.rhdata"));
}

// An upload the server never answers ends the merge after the stall limit, with the lock free again:
// the server's addresses lead through a relay that holds the blocks.
TEST_F(ServerMerge, AStalledPackUploadFailsTheMerge)
{
    TestKit::LoopbackHttpServer relay(Server()->Port());
    const std::string newest = "(SELECT MAX(id) FROM project WHERE serial_id = 2 AND removed = 0)";
    const CString key = W(Query("SELECT md5 FROM project WHERE id = " + newest).substr(0, 32));
    CString password;
    TKVX_TOOLBOX::Md5EnCode(L"admin123", password);
    ASSERT_TRUE(SvcExtract_Serv::GetExtractWebInterface()->SetProjServerInfo(
        {2, key, W(relay.BaseUrl().substr(0, relay.BaseUrl().size() - 1)), L"admin", password, L"1001"}));
    relay.HoldFor("uploadFile");
    serial_files::SetTransferStallLimit(std::chrono::milliseconds(1500));

    for (const char* f : {"importfile", "uploadfile", "serialfile"}) os::CreateDirectory(Dir(f));
    os::WriteFile(Dir("importfile") + L"Res-1", BlockWithSerial(L"1", L"c1", "one"));
    std::vector<BlockCheckRecord> blocks;
    std::vector<DimCheckRecord> dims;
    bool merged = false;
    CString replacement = L"x";
    const MergeRequest request{Dir("importfile"), Dir("uploadfile"), Dir("serialfile"), 2, key};
    EXPECT_FALSE(GetSerialFilesInterface()->MergeAndUpload(request, blocks, dims, merged, replacement));
    EXPECT_TRUE(replacement.IsEmpty());
    EXPECT_EQ(relay.HeldCount(), 1);
    relay.Release();
    serial_files::SetTransferStallLimit(std::chrono::minutes(10));
    // The manager's lock is free: a merge with nothing to upload runs at once.
    os::DeleteFile(Dir("importfile") + L"Res-1");
    EXPECT_TRUE(GetSerialFilesInterface()->MergeAndUpload(request, blocks, dims, merged, replacement));
}

}  // namespace server_merge
