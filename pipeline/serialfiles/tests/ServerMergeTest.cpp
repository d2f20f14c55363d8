// A merge with the library's own pack tools against PlatformServer on loopback: the server's
// previous pack downloaded through the engine and unpacked, a stale block file dropped, the new pack
// uploaded and recorded, and read back by its document id.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "AddinTestKit/ServerFixture.h"
#include "AddinTestKit/UploadSamples.h"
#include "Archiver/FaceZip.h"
#include "CommonKit/Digest.h"
#include "DocDownload/DocDownload.h"
#include "DocUpload/DocUpload.h"
#include "Journal/QXLog.h"
#include "ObserverRecorder.h"
#include "PackTools.h"
#include "SerialFiles/SerialFiles.h"
#include "SerialFilesTestKit/TJBlockOutputs.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/StoreQuery.h"
#include "SvcExtract/ExtractServices.h"
#include "SvcExtractFeed/ExtractImport.h"
#include "TestKit/FileBytes.h"
#include "TestKit/LogText.h"
#include "TestKit/LoopbackHttp.h"
#include "TestKit/OwnProgramFolder.h"
#include "TestKit/TempFolder.h"
#include "TextArchive/TextArchive.h"
#include "Utilities/Tools.h"
#include "os/Files.h"
#include "os/LogFolder.h"
#include "os/TextCodec.h"

namespace server_merge {

// The download engine keeps its "Shared" folder beside the program: the downloads of these tests go into
// a program folder of their own.
[[maybe_unused]] const bool g_ownProgramFolder = TestKit::RunFromOwnProgramFolder();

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
    // The newest project of the series, registered with the extraction service at `base` (the server's
    // own, or a relay's, without the last slash) as the demo administrator; its key.
    CString Register(int serial, const CString& base) const
    {
        const std::string newest =
            "(SELECT MAX(id) FROM project WHERE serial_id = " + std::to_string(serial) + " AND removed = 0)";
        const CString key = W(Query("SELECT md5 FROM project WHERE id = " + newest).substr(0, 32));
        CString password;
        TKVX_TOOLBOX::Md5EnCode(L"admin123", password);
        EXPECT_TRUE(SvcExtract_Serv::GetExtractWebInterface()->SetProjServerInfo(
            {serial, key, base, L"admin", password, L"1001"}));
        return key;
    }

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

    // Polls a download to its end; its final state.
    static int Fetch(const CString& key, const CString& uuid, const CString& path, int kind)
    {
        Doc_Download::IDocDownload* down = GetDocDownLPtr();
        down->StartDownload(key, {Base(), uuid, path}, kind);
        int state = 0, done = 0;
        for (int i = 0; i < 3000 && down->GetProgress(key, state, done) && state < Doc_Download::STATE_FAILED; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return state;
    }
    // The names of a folder's files.
    static std::set<std::string> FilesIn(const CString& folder)
    {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(os::text::ToUtf8(folder)))
            names.insert(e.path().filename().string());
        return names;
    }

    TestKit::TempFolder m_temp{"servermerge"};
};

// The civil-works fixture project's outputs merged as the scheduler merges them, its upload folder
// packed, uploaded and imported, then merged again with one floor changed.
TEST_F(ServerMerge, TheFixtureProjectIsMergedImportedAndMergedAgain)
{
    SerialFilesTestKit::TJBlockOutputs fixture;
    ASSERT_TRUE(fixture.Ok()) << fixture.Error();
    const std::string row = Query("SELECT serial_id || '|' || md5 FROM project WHERE guid = '" +
                                  fixture.Manifest()["guid"].asString() + "' AND removed = 0 ORDER BY id DESC LIMIT 1");
    const std::size_t bar = row.find('|');
    ASSERT_NE(bar, std::string::npos) << row;
    const int series = std::atoi(row.substr(0, bar).c_str());
    const CString key = W(row.substr(bar + 1, 32));
    CString password;
    TKVX_TOOLBOX::Md5EnCode(L"admin123", password);
    ASSERT_TRUE(SvcExtract_Serv::GetExtractWebInterface()->SetProjServerInfo(
        {series, key, Base(), L"admin", password, L"1001"}));
    // The server holds no pack of the project yet.
    ServerTestKit::ExecStore(Server()->DbPath(), "DELETE FROM serial_file WHERE serial_id = " + std::to_string(series));

    for (const char* f : {"importfile", "uploadfile", "serialfile"}) os::CreateDirectory(Dir(f));
    ISerialFiles* files = GetSerialFilesInterface();
    const auto save = [&] {
        const std::vector<std::string> outputs = fixture.Outputs(series, key);
        for (std::size_t i = 0; i < outputs.size(); ++i)
            if (!files->SaveBlockOutput(Dir("importfile"), W("Res-" + std::to_string(i + 1)), outputs[i])) return false;
        return true;
    };
    ASSERT_TRUE(save());
    Recorder observer;
    files->SetObserver(&observer);
    std::vector<BlockCheckRecord> blocks;
    std::vector<DimCheckRecord> dims;
    bool merged = false;
    CString replacement;
    const MergeRequest request{Dir("importfile"), Dir("uploadfile"), Dir("serialfile"), series, key};
    const bool ok = files->MergeAndUpload(request, blocks, dims, merged, replacement);
    files->SetObserver(nullptr);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(merged);

    const std::string upload = m_temp.Path() + "/uploadfile/" + os::text::ToUtf8(key);
    for (const char* table : {"tj_component", "tj_floor", "tj_project"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(TestKit::FileBytes(upload + "." + table), fixture.TableRows(table));
    }
    const auto& floors = fixture.Floors();
    ASSERT_EQ(blocks.size(), floors.size());
    for (std::size_t i = 0; i < floors.size(); ++i) {
        EXPECT_EQ(blocks[i].floor, floors[i].floorName);
        EXPECT_EQ(blocks[i].comIndex, L"1");
        EXPECT_EQ(blocks[i].checkSum, floors[i].code);
    }
    ASSERT_EQ(dims.size(), 1u);
    EXPECT_EQ(dims[0].checkSum, fixture.CommonCode());
    EXPECT_EQ(dims[0].dimType, L"sysdim");
    const std::string prefix = std::to_string(series) + " " + os::text::ToUtf8(key) + " ";
    std::vector<std::string> expected;
    const int total = static_cast<int>(floors.size()) + 1;
    for (int n = 5; n <= total; n += 5)
        expected.push_back(prefix + "已合并" + std::to_string(n) + "块/共" + std::to_string(total) + "个分块");
    expected.push_back(prefix + "已合并" + std::to_string(total) + "块/共" + std::to_string(total) + "个分块");
    expected.push_back(prefix + "上传序列化文件开始");
    expected.push_back(prefix + "上传序列化文件结束");
    EXPECT_EQ(observer.Texts(), expected);
    const std::string serialRows = TestKit::FileBytes(upload + ".serialfile_data");
    EXPECT_EQ(std::count(serialRows.begin(), serialRows.end(), '\n'), 1) << serialRows;
    ASSERT_EQ(replacement.Left(3), L"###");
    const CString firstPack = replacement.Mid(3);
    ASSERT_EQ(firstPack.GetLength(), 32);

    // The pack read back through each way of the download library unpacks to the folder's files.
    const std::set<std::string> folderFiles = FilesIn(Dir("serialfile") + L"rhdata");
    ASSERT_EQ(folderFiles.size(), floors.size());
    for (int kind : {Doc_Download::KIND_BLOCK, Doc_Download::KIND_DOCUMENT, Doc_Download::KIND_HTTP_TYPE1}) {
        SCOPED_TRACE(kind);
        const CString back = Dir("") + W("back" + std::to_string(kind) + ".rar");
        ASSERT_EQ(Fetch(W("fixture-back-" + std::to_string(kind)), firstPack, back, kind),
                  Doc_Download::STATE_FINISHED);
        const CString unpacked = Dir("") + W("unpacked" + std::to_string(kind));
        ASSERT_NE(PACKER_NS::CFaceZip::UnZip(back, unpacked), 0);
        EXPECT_EQ(FilesIn(unpacked), folderFiles);
        for (std::size_t i = 0; i < floors.size(); ++i)
            EXPECT_EQ(TestKit::FileBytes(os::text::ToUtf8(unpacked + L"/" + floors[i].code + L".rhdata")),
                      fixture.SerialContent(i));
    }

    // As the scheduler does: the upload folder packed, stored and imported.
    const CString packed = Dir("") + L"upload.rar";
    ASSERT_NE(PACKER_NS::CFaceZip::Zip(Dir("uploadfile"), packed), 0);
    const CString importFile = Store(packed);
    ASSERT_EQ(importFile.GetLength(), 32);
    TKVX_WebServ::ExtractImportParam param;
    param.proxyId = series;
    param.md5 = key;
    param.importFile = importFile;
    bool accepted = false;
    ASSERT_EQ(GetExtractImportInterface()->ImportExtractData({Base() + L"/data", L"admin", password, L"1001"}, param,
                                                             blocks, dims, &accepted),
              1);
    ASSERT_TRUE(accepted);
    std::vector<SvcExtract_Serv::StSerialFileInfo> listed;
    ASSERT_TRUE(SvcExtract_Serv::GetExtractWebInterface()->getSerialFileInfo(series, key, listed));
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].type, L"rhdata");
    EXPECT_EQ(listed[0].uuid, firstPack);

    // Merged again in the same process, on a machine without the serial folder, one floor changed: the
    // server's pack comes down, the changed floor's old file goes, a new pack goes up.
    const CString oldCode = floors[0].code;
    fixture.ChangeFloor(0);
    ASSERT_NE(fixture.Floors()[0].code, oldCode);
    ASSERT_NE(PACKER_NS::CFaceZip::DirectDelDir(Dir("serialfile") + L"rhdata"), 0);
    ASSERT_TRUE(save());
    blocks.clear();
    dims.clear();
    ASSERT_TRUE(files->MergeAndUpload(request, blocks, dims, merged, replacement));
    ASSERT_EQ(replacement.Left(firstPack.GetLength() + 3), firstPack + L"###");
    const CString secondPack = replacement.Mid(firstPack.GetLength() + 3);
    EXPECT_EQ(secondPack.GetLength(), 32);
    EXPECT_NE(secondPack, firstPack);
    const std::set<std::string> now = FilesIn(Dir("serialfile") + L"rhdata");
    EXPECT_EQ(now.count(os::text::ToUtf8(oldCode) + ".rhdata"), 0u);
    EXPECT_EQ(now.size(), floors.size());
    EXPECT_EQ(
        TestKit::FileBytes(os::text::ToUtf8(Dir("serialfile") + L"rhdata/" + fixture.Floors()[0].code + L".rhdata")),
        fixture.SerialContent(0));
}

TEST_F(ServerMerge, ThePreviousPackIsRefreshedReconciledAndUploadedAgain)
{
    const CString key = Register(1, Base());

    // The server's previous pack: a stale block's file and an older file of block c1.
    const CString previous = Dir("previous");
    os::CreateDirectory(previous);
    os::WriteFile(previous + L"old1.rhdata", "stale");
    os::WriteFile(previous + L"c1.rhdata", "older");
    ASSERT_NE(PACKER_NS::CFaceZip::Zip(previous, Dir("") + L"previous.rar"), 0);
    const CString oldId = Store(Dir("") + L"previous.rar");
    ASSERT_EQ(oldId.GetLength(), 32);
    ServerTestKit::ExecStore(Server()->DbPath(),
                             "DELETE FROM serial_file WHERE serial_id = 1; "
                             "INSERT INTO serial_file (serial_id, floor, com_index, md5, type, uuid) "
                             "VALUES (1, '', '', 'x', 'rhdata', '" +
                                 os::text::ToUtf8(oldId) +
                                 "'); "
                                 "INSERT INTO block_check_code (serial_id, floor, com_index, check_sum) "
                                 "VALUES (1, '9', '1', 'old1')");

    for (const char* f : {"importfile", "uploadfile", "serialfile"}) os::CreateDirectory(Dir(f));
    os::WriteFile(Dir("importfile") + L"Res-1", BlockWithSerial(L"1", L"c1", "one"));
    os::WriteFile(Dir("importfile") + L"Res-2", BlockWithSerial(L"2", L"c2", "two"));
    std::vector<BlockCheckRecord> blocks;
    std::vector<DimCheckRecord> dims;
    bool merged = false;
    CString replacement;
    ASSERT_TRUE(GetSerialFilesInterface()->MergeAndUpload(
        {Dir("importfile"), Dir("uploadfile"), Dir("serialfile"), 1, key}, blocks, dims, merged, replacement));
    EXPECT_TRUE(merged);
    ASSERT_EQ(replacement.Left(oldId.GetLength() + 3), oldId + L"###");
    const CString newId = replacement.Mid(oldId.GetLength() + 3);
    ASSERT_EQ(newId.GetLength(), 32);
    EXPECT_EQ(TestKit::FileBytes(m_temp.Path() + "/serialfile/rhdata/c1.rhdata"), "one");
    EXPECT_EQ(TestKit::FileBytes(m_temp.Path() + "/serialfile/rhdata/c2.rhdata"), "two");
    EXPECT_FALSE(os::PathExists(Dir("serialfile") + L"rhdata/old1.rhdata"));
    const std::string rows =
        TestKit::FileBytes(m_temp.Path() + "/uploadfile/" + os::text::ToUtf8(key) + ".serialfile_data");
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
    // The upload's result item (MD5 of the name, "_", the id, "_", the pack's MD5) completed the line.
    EXPECT_NE(rows.find("\t" + AddinTestKit::SampleMd5(TestKit::FileBytes(m_temp.Path() + "/back.rar")) + "\t" +
                        os::text::ToUtf8(newId) + "\t"),
              std::string::npos)
        << rows;
}

// The library's pack list: fetched once per project while the questions stay with it, again for
// each change of project; the first record of a name gives its id; a name the list lacks is no download.
TEST_F(ServerMerge, PackListsAreFetchedPerProjectAndTheirFirstRecordCounts)
{
    TestKit::LoopbackHttpServer relay(Server()->Port());
    const CString base = W(relay.BaseUrl().substr(0, relay.BaseUrl().size() - 1));
    const CString keys[3] = {L"", Register(1, base), Register(2, base)};
    ServerTestKit::ExecStore(Server()->DbPath(),
                             "DELETE FROM serial_file WHERE serial_id IN (1, 2); "
                             "INSERT INTO serial_file (serial_id, floor, com_index, md5, type, uuid) VALUES "
                             "(1, '', '', 'x', 'rhdata', 'first'), (1, '', '', 'x', 'rhdata', 'second'), "
                             "(2, '', '', 'x', 'rhdata', 'other')");
    const auto lists = [&relay] {
        std::size_t n = 0;
        for (const std::string& r : relay.Requests()) n += r.find("getSerialFileInfoList") != std::string::npos;
        return n;
    };
    serial_files::ISerialPackTools& tools = serial_files::ThePackTools();
    tools.Forget();
    CString id;
    ASSERT_TRUE(tools.FindSerialFileUuid(1, keys[1], L"rhdata", id));
    EXPECT_EQ(id, L"first");
    id.Empty();
    ASSERT_TRUE(tools.FindSerialFileUuid(1, keys[1], L"absent", id));
    EXPECT_TRUE(id.IsEmpty());
    EXPECT_EQ(lists(), 1u);
    const std::size_t before = relay.RequestCount();
    ASSERT_TRUE(tools.DownloadSerialFile(1, keys[1], Dir(""), L"absent", id));
    EXPECT_TRUE(id.IsEmpty());
    EXPECT_EQ(relay.RequestCount(), before) << "no address asked, no download";
    ASSERT_TRUE(tools.FindSerialFileUuid(2, keys[2], L"rhdata", id));
    EXPECT_EQ(id, L"other");
    ASSERT_TRUE(tools.FindSerialFileUuid(1, keys[1], L"rhdata", id));
    EXPECT_EQ(id, L"first");
    EXPECT_EQ(lists(), 3u);
    tools.Forget();
    // The packs of this test are not the series' own: a later test of this server finds none of them.
    EXPECT_TRUE(ServerTestKit::ExecStore(Server()->DbPath(), "DELETE FROM serial_file WHERE serial_id IN (1, 2)"));
}

// A list that cannot be fetched (a project the extraction service has no server for) leaves no empty list
// behind for the project asked before: its next question fetches again and finds its pack.
TEST_F(ServerMerge, AFailedPackListIsNotTakenForTheProjectBefore)
{
    TestKit::LoopbackHttpServer relay(Server()->Port());
    const CString key = Register(1, W(relay.BaseUrl().substr(0, relay.BaseUrl().size() - 1)));
    ServerTestKit::ExecStore(Server()->DbPath(),
                             "DELETE FROM serial_file WHERE serial_id = 1; "
                             "INSERT INTO serial_file (serial_id, floor, com_index, md5, type, uuid) VALUES "
                             "(1, '', '', 'x', 'rhdata', 'first')");
    serial_files::ISerialPackTools& tools = serial_files::ThePackTools();
    tools.Forget();
    CString id;
    ASSERT_TRUE(tools.FindSerialFileUuid(1, key, L"rhdata", id));
    EXPECT_EQ(id, L"first");
    id.Empty();
    EXPECT_FALSE(tools.FindSerialFileUuid(999, L"no-server-for-this-project", L"rhdata", id));
    EXPECT_TRUE(id.IsEmpty());
    ASSERT_TRUE(tools.FindSerialFileUuid(1, key, L"rhdata", id));
    EXPECT_EQ(id, L"first");
    tools.Forget();
    EXPECT_TRUE(ServerTestKit::ExecStore(Server()->DbPath(), "DELETE FROM serial_file WHERE serial_id = 1"));
}

// A pack upload through a slow link: a progress line with the acknowledged offset for each poll that
// finds it still uploading, growing, before the success line; the result item names the pack by the
// MD5 of its name, its document id and its own MD5.
TEST_F(ServerMerge, APackUploadLogsItsProgressAndNamesItsResult)
{
    TestKit::LoopbackHttpServer relay(Server()->Port());
    const CString key = Register(1, W(relay.BaseUrl().substr(0, relay.BaseUrl().size() - 1)));
    const std::string bytes = AddinTestKit::SampleBytes(51200 * 3 + 5, 11);
    const CString pack = Dir("") + L"rhdata.rar";
    ASSERT_TRUE(os::WriteFile(pack, bytes));
    QX_LOG::IQXLogFile* log = QX_LOG::GetProgramLogFile(L"SerialFiles.log");
    ASSERT_TRUE(log);
    const CString mark = CString::Formatted(L"pack-upload-test-%d-", static_cast<int>(getpid()));
    log->Write(mark + L"start");
    relay.SetPace(1300);  // each block a little over one poll of a second
    serial_files::SerialUploadJob job{1, key, pack, L"rhdata", {}, {}};
    const bool uploaded = serial_files::ThePackTools().UploadSerialFile(job);
    relay.SetPace(0);
    log->Write(mark + L"end");
    ASSERT_TRUE(uploaded);
    ASSERT_EQ(job.items.size(), 1u);
    EXPECT_EQ(job.items[0], KVX_TOOLS::GetStrMd5Code(CString(L"rhdata")) + L"_" + job.docId + L"_" +
                                W(AddinTestKit::SampleMd5(bytes)));
    EXPECT_EQ(job.docId.GetLength(), 32);

    const std::wstring text =
        TestKit::LogTextWith(os::text::ToUtf8(os::GetLogFolder() + L"SerialFiles.log"), mark + L"end");
    const std::size_t from = text.find(mark + L"start"), to = text.find(mark + L"end");
    ASSERT_NE(to, std::wstring::npos);
    const std::wstring lines = text.substr(from, to - from);
    const std::wstring progress = L"上传序列化文件：上传文件大小:" + std::to_wstring(bytes.size()) + L"--已上传:";
    std::vector<long> offsets;
    for (std::size_t at = lines.find(progress); at != std::wstring::npos; at = lines.find(progress, at + 1))
        offsets.push_back(std::stol(lines.substr(at + progress.size())));
    EXPECT_GE(offsets.size(), 2u) << os::text::ToUtf8(lines);
    EXPECT_TRUE(std::is_sorted(offsets.begin(), offsets.end()));
    const std::size_t success =
        lines.find(L"上传序列化文件：上传序列化文件" + std::wstring(pack.GetString()) + L"成功！");
    ASSERT_NE(success, std::wstring::npos) << os::text::ToUtf8(lines);
    EXPECT_GT(success, lines.rfind(progress));
}

// An upload the server never answers ends the merge after the stall limit, with the lock free again:
// the server's addresses lead through a relay that holds the blocks.
TEST_F(ServerMerge, AStalledPackUploadFailsTheMerge)
{
    TestKit::LoopbackHttpServer relay(Server()->Port());
    const CString key = Register(2, W(relay.BaseUrl().substr(0, relay.BaseUrl().size() - 1)));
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

// The server gone before the merge reaches it: the merge fails with its log lines in order and leaves the
// manager's lock free.
TEST_F(ServerMerge, AServerThatIsGoneFailsTheMergeAndFreesTheLock)
{
    SerialFilesTestKit::TJBlockOutputs fixture;
    ASSERT_TRUE(fixture.Ok()) << fixture.Error();
    ServerTestKit::ServerProcess gone;
    ASSERT_TRUE(gone.Ok()) << gone.Error();
    const CString key = L"gone-" + W(std::to_string(gone.Port()));
    CString password;
    TKVX_TOOLBOX::Md5EnCode(L"admin123", password);
    ASSERT_TRUE(SvcExtract_Serv::GetExtractWebInterface()->SetProjServerInfo(
        {77, key, W(gone.BaseUrl()), L"admin", password, L"1001"}));
    gone.Kill();
    for (const char* f : {"importfile", "uploadfile", "serialfile"}) os::CreateDirectory(Dir(f));
    ASSERT_TRUE(fixture.WriteOutputs(m_temp.Path() + "/importfile", 77, key));
    std::vector<BlockCheckRecord> blocks;
    std::vector<DimCheckRecord> dims;
    bool merged = true;
    CString replacement;
    const MergeRequest request{Dir("importfile"), Dir("uploadfile"), Dir("serialfile"), 77, key};
    EXPECT_FALSE(GetSerialFilesInterface()->MergeAndUpload(request, blocks, dims, merged, replacement));

    // Journal writes its lines every two seconds, in GBK.
    const std::string log = os::text::ToUtf8(os::GetLogFolder()) + "SerialFiles.log";
    const std::string listFailed = os::text::ToGbk(L"下载序列化文件：77-" + key + L"失败");
    const std::string mergeFailed = os::text::ToGbk(L"生成上传文件失败：" + Dir("uploadfile"));
    std::string text;
    for (int i = 0; i < 80 && text.find(mergeFailed, text.find(listFailed)) == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        text = TestKit::FileBytes(log);
    }
    const std::size_t first = text.find(listFailed);
    ASSERT_NE(first, std::string::npos);
    const std::size_t prepare = text.find(os::text::ToGbk(L"下载序列化文件失败。"), first);
    EXPECT_NE(prepare, std::string::npos);
    EXPECT_NE(text.find(mergeFailed, prepare), std::string::npos);

    // The lock is free: a merge with nothing to upload runs at once.
    PACKER_NS::CFaceZip::DirectDelDir(Dir("importfile"), false);
    EXPECT_TRUE(GetSerialFilesInterface()->MergeAndUpload(request, blocks, dims, merged, replacement));
}

}  // namespace server_merge
