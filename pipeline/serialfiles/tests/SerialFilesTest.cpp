// The serial-file manager on local folders: storing block outputs, loading them back, and the
// merge's tables, check lists, progress texts and failures.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Archiver/FaceZip.h"
#include "ObserverRecorder.h"
#include "PackTools.h"
#include "SerialFiles/SerialFiles.h"
#include "TestKit/FileBytes.h"
#include "TestKit/TempFolder.h"
#include "TextArchive/TextArchive.h"
#include "Utilities/Tools.h"
#include "os/Files.h"
#include "os/TextCodec.h"

namespace {

CString W(const std::string& s) { return os::text::FromUtf8(s); }

struct Table {
    const wchar_t* name;
    const wchar_t* rows;
};

std::string Output(const wchar_t* floor, std::map<CString, CString> codes, std::vector<Table> tables,
                   std::vector<std::pair<const wchar_t*, std::string>> serial = {})
{
    BlockOutput out;
    out.projectId = 1;
    out.projectKey = L"P";
    out.blockKey1 = floor;
    out.blockKey2 = L"1";
    out.checkCodes = std::move(codes);
    for (const Table& t : tables) out.tables.push_back(new ImportTableData{t.name, t.rows});
    for (auto& [name, content] : serial) out.serialFiles.push_back(new SerialFileData{name, content});
    return TextArchive::SaveToText(out) + "\n";
}

class SerialFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* f : {"importfile", "uploadfile", "serialfile"}) os::CreateDirectory(Dir(f));
        GetSerialFilesInterface()->SetObserver(&m_ob);
    }
    void TearDown() override { GetSerialFilesInterface()->SetObserver(nullptr); }

    CString Dir(const char* name) const { return W(m_temp.Path() + "/" + name + "/"); }
    // The import, upload and serial folders, empty.
    void FreshFolders()
    {
        for (const char* f : {"importfile", "uploadfile", "serialfile"}) {
            os::DeleteTree(Dir(f));
            os::CreateDirectory(Dir(f));
        }
    }
    void Put(const char* name, const std::string& text)
    {
        ASSERT_TRUE(os::WriteFile(Dir("importfile") + W(name), text));
    }
    std::string Upload(const char* table) const
    {
        return TestKit::FileBytes(m_temp.Path() + "/uploadfile/KEY." + table);
    }
    bool Merge()
    {
        m_blocks.clear();
        m_dims.clear();
        return GetSerialFilesInterface()->MergeAndUpload(
            {Dir("importfile"), Dir("uploadfile"), Dir("serialfile"), 9, L"KEY"}, m_blocks, m_dims, m_merged,
            m_replacement);
    }

    TestKit::TempFolder m_temp{"serialfiles"};
    Recorder m_ob;
    std::vector<BlockCheckRecord> m_blocks;
    std::vector<DimCheckRecord> m_dims;
    bool m_merged = true;
    CString m_replacement = L"x";
};

TEST_F(SerialFilesTest, SaveBlockOutputReplacesTheFileInAnExistingFolder)
{
    ISerialFiles* files = GetSerialFilesInterface();
    EXPECT_EQ(files, GetSerialFilesInterface());
    const std::string folder = m_temp.Path() + "/importfile";
    ASSERT_TRUE(files->SaveBlockOutput(W(folder + "///"), L"Res-1", "long text"));
    ASSERT_TRUE(files->SaveBlockOutput(W(folder), L"Res-1", std::string("a\0b", 3)));
    EXPECT_EQ(TestKit::FileBytes(folder + "/Res-1"), std::string("a\0b", 3));
    ASSERT_TRUE(files->SaveBlockOutput(W(folder + "/"), L"Res-2", ""));
    EXPECT_TRUE(os::PathExists(W(folder + "/Res-2")));
    EXPECT_FALSE(files->SaveBlockOutput(W(m_temp.Path() + "/none"), L"Res-3", "x"));
    EXPECT_FALSE(os::PathExists(W(m_temp.Path() + "/none")));
}

TEST_F(SerialFilesTest, LoadBlockOutputReadsWhatTheModulesWrite)
{
    const std::string content("\0\r\n\0x", 5);
    const std::string text =
        Output(L"1\t层\r\n", {{L"block", L"c1"}, {L"sysdim", L""}}, {{L"t\tab", L"a\tb\r\n"}}, {{L"rhdata", content}});
    Put("whole", text);
    BlockOutput back;
    ASSERT_TRUE(LoadBlockOutput(Dir("importfile") + L"whole", back));
    EXPECT_EQ(back.blockKey1, L"1\t层\r\n");
    EXPECT_EQ(back.checkCodes.size(), 2u);
    ASSERT_EQ(back.tables.size(), 1u);
    EXPECT_EQ(back.tables[0]->rows, L"a\tb\r\n");
    ASSERT_EQ(back.serialFiles.size(), 1u);
    EXPECT_EQ(back.serialFiles[0]->content, content);
    // Loaded again into another record: heap records of its own.
    BlockOutput again;
    ASSERT_TRUE(LoadBlockOutput(Dir("importfile") + L"whole", again));
    ASSERT_EQ(again.tables.size(), 1u);
    EXPECT_NE(again.tables[0], back.tables[0]);
    EXPECT_NE(again.serialFiles[0], back.serialFiles[0]);
    back.tables[0]->rows = L"changed";
    EXPECT_EQ(again.tables[0]->rows, L"a\tb\r\n");

    BlockOutput empty;
    Put("empty-lists", Output(L"", {}, {}));
    EXPECT_TRUE(LoadBlockOutput(Dir("importfile") + L"empty-lists", empty));
    EXPECT_TRUE(empty.tables.empty() && empty.serialFiles.empty());

    const std::size_t at = text.find("serialization::archive ") + 23;
    const std::string version = text.substr(at, text.find(' ', at) - at);
    std::string signature = text, newer = text;
    signature.replace(text.find("serialization"), 13, "serialisation");
    newer.replace(at, version.size(), "10");
    struct Case {
        const char* name;
        std::string text;
    };
    const Case bad[] = {{"cut in the last value", text.substr(0, text.size() - 3)},
                        {"cut early", text.substr(0, text.size() / 2)},
                        {"wrong signature", signature},
                        {"version 10", newer},
                        {"empty", ""}};
    for (const Case& c : bad) {
        SCOPED_TRACE(c.name);
        Put("bad", c.text);
        BlockOutput out;
        EXPECT_FALSE(LoadBlockOutput(Dir("importfile") + L"bad", out));
    }
    BlockOutput none;
    EXPECT_FALSE(LoadBlockOutput(Dir("importfile") + L"missing", none));

    // A repeated key keeps its first value: the second key is made equal to the first.
    std::string repeated = Output(L"", {{L"k1", L"v1"}, {L"k2", L"v2"}}, {});
    const std::string second(
        "k\0"
        "2\0",
        4);
    ASSERT_NE(repeated.find(second), std::string::npos);
    repeated.replace(repeated.find(second), 4,
                     std::string("k\0"
                                 "1\0",
                                 4));
    Put("repeated", repeated);
    BlockOutput once;
    ASSERT_TRUE(LoadBlockOutput(Dir("importfile") + L"repeated", once));
    ASSERT_EQ(once.checkCodes.size(), 1u);
    EXPECT_EQ(once.checkCodes.begin()->second, L"v1");
}

TEST_F(SerialFilesTest, AnEmptyImportFolderMergesNothing)
{
    EXPECT_TRUE(Merge());
    EXPECT_FALSE(m_merged);
    EXPECT_TRUE(m_replacement.IsEmpty());
    EXPECT_EQ(m_ob.Texts(), (std::vector<std::string>{"9 KEY 已合并0块/共0个分块", "9 KEY 上传序列化文件开始",
                                                      "9 KEY 上传序列化文件结束"}));
}

TEST_F(SerialFilesTest, TablesFoldPerBlockAndCheckCodesGoToTheirLists)
{
    for (int i = 1; i <= 7; ++i) {
        const std::string n = std::to_string(i);
        Put(("Res-" + n).c_str(),
            Output(W(n), {{L"block", W("c" + n)}, {L"Block", L"x"}, {L"regiondim", W("r" + n)}},
                   {{L"tj_floor", W(n + "a\r\n")}, {L"tj_floor", W(n + "b\r\n")}, {L"empty", L""}}));
    }
    Put("Res-8", "");
    ASSERT_TRUE(Merge());
    EXPECT_TRUE(m_merged);
    const std::vector<std::string> wanted = {"9 KEY 已合并5块/共8个分块", "9 KEY 已合并7块/共8个分块",
                                             "9 KEY 上传序列化文件开始", "9 KEY 上传序列化文件结束"};
    EXPECT_EQ(m_ob.Texts(), wanted);
    ASSERT_EQ(m_blocks.size(), 7u);
    ASSERT_EQ(m_dims.size(), 7u);
    EXPECT_EQ(m_dims[0].dimType, L"regiondim");
    std::string rows;
    for (const BlockCheckRecord& b : m_blocks) {
        EXPECT_EQ(L"c" + b.floor, b.checkSum);
        EXPECT_EQ(b.comIndex, L"1");
        const std::string n = os::text::ToUtf8(b.floor);
        rows += n + "a\r\n" + n + "b\r\n";
    }
    EXPECT_EQ(Upload("tj_floor"), rows);
    EXPECT_FALSE(os::PathExists(Dir("uploadfile") + L"KEY.empty"));
    // Merged again: the files are written afresh, not doubled.
    ASSERT_TRUE(Merge());
    EXPECT_EQ(Upload("tj_floor"), rows);
}

// A block output whose only table is empty: no file, but merged; the check codes by their exact keys.
TEST_F(SerialFilesTest, AnEmptyTableIsMergedWithoutAFile)
{
    Put("Res-1",
        Output(L"1", {{L"block", L"c1"}, {L"sysdim", L"s1"}, {L"Block", L"x"}, {L"SysDim", L"y"}}, {{L"empty", L""}}));
    ASSERT_TRUE(Merge());
    EXPECT_TRUE(m_merged);
    EXPECT_FALSE(os::PathExists(Dir("uploadfile") + L"KEY.empty"));
    ASSERT_EQ(m_blocks.size(), 1u);
    EXPECT_EQ(m_blocks[0].checkSum, L"c1");
    ASSERT_EQ(m_dims.size(), 1u);
    EXPECT_EQ(m_dims[0].dimType, L"sysdim");
    EXPECT_EQ(m_dims[0].checkSum, L"s1");
}

TEST_F(SerialFilesTest, WithoutAnObserverAMergeReportsNothing)
{
    for (int i = 1; i <= 5; ++i) Put(("Res-" + std::to_string(i)).c_str(), Output(L"1", {{L"block", L"c"}}, {}));
    GetSerialFilesInterface()->SetObserver(nullptr);
    ASSERT_TRUE(Merge());
    EXPECT_TRUE(m_ob.Texts().empty());
    GetSerialFilesInterface()->SetObserver(&m_ob);
    ASSERT_TRUE(Merge());
    EXPECT_EQ(m_ob.Texts().front(), "9 KEY 已合并5块/共5个分块");
}

TEST_F(SerialFilesTest, AFailureStopsTheMergeWithWhatWasWritten)
{
    struct Case {
        const char* name;
        std::string third;
    };
    const Case cases[] = {
        {"an unreadable third file", "not an archive"},
        {"an unsafe table name", Output(L"3", {{L"block", L"c3"}}, {{L"../t", L"x\r\n"}})},
        {"an unsafe serial-file name", Output(L"3", {{L"block", L"c3"}}, {}, {{L"a/b", "bytes"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* f : {"importfile", "uploadfile"}) {
            os::DeleteTree(Dir(f));
            os::CreateDirectory(Dir(f));
        }
        Put("Res-1", Output(L"1", {{L"block", L"c1"}}, {{L"t", L"1\r\n"}}));
        Put("Res-2", Output(L"2", {{L"block", L"c2"}}, {{L"t", L"2\r\n"}}));
        Put("Res-3", c.third);
        Put("Res-4", Output(L"4", {{L"block", L"c4"}}, {{L"t", L"4\r\n"}}));
        Put("Res-5", Output(L"5", {{L"block", L"c5"}}, {{L"t", L"5\r\n"}}));
        const std::size_t before = m_ob.Texts().size();
        EXPECT_FALSE(Merge());
        const std::vector<std::string> texts = m_ob.Texts();
        EXPECT_EQ(std::vector<std::string>(texts.begin() + before, texts.end()),
                  std::vector<std::string>{"9 KEY 已合并2块/共5个分块"});
        EXPECT_EQ(Upload("t"), "1\r\n2\r\n");
    }
}

// The server's side of the serial folders, scripted: its packs (made from folders of the test),
// its check codes, the uploads' answers; every call counted.
class ScriptedTools : public serial_files::ISerialPackTools {
public:
    bool FindSerialFileUuid(int, const CString&, const CString& name, CString& id) override
    {
        ++finds;
        const auto it = packs.find(name);
        if (it != packs.end()) id = it->second.first;
        return true;
    }
    bool DownloadSerialFile(int p, const CString& k, const CString& folder, const CString& name, CString& id) override
    {
        ++downloads;
        FindSerialFileUuid(p, k, name, id);
        if (id.IsEmpty()) return true;
        return PACKER_NS::CFaceZip::Zip(packs[name].second, folder + L"/" + id) != 0;
    }
    bool UploadSerialFile(serial_files::SerialUploadJob& job) override
    {
        uploaded.push_back(job.name);
        packsSent.push_back(TestKit::FileBytes(os::NativePath(job.packPath)));
        if (during) during(job);
        if (failUpload || job.name == failName) return false;
        job.docId = L"NEW-" + job.name;
        const CString key = KVX_TOOLS::GetStrMd5Code(job.name);
        held.push_back((wrapKeys ? L"\\" + key + L"\\" : key) + L"_" + job.docId + L"_" + packMd5);
        if (!holdFirstAnswer || uploaded.size() > 1) job.items = std::exchange(held, {});
        return os::PathExists(job.packPath);
    }
    bool GetServerCheckCodes(int, const CString&, std::vector<CString>& codes) override
    {
        ++codeCalls;
        if (failCodes > 0) {
            --failCodes;
            return false;
        }
        codes = serverCodes;
        return true;
    }
    void Forget() override { ++forgets; }

    std::map<CString, std::pair<CString, CString>> packs;  // name → (document id, folder packed)
    std::vector<CString> serverCodes;
    bool failUpload = false;
    CString failName;                                                  // the upload of this name fails
    std::function<void(const serial_files::SerialUploadJob&)> during;  // called in each upload
    std::vector<std::string> packsSent;                                // each upload's pack, as sent
    bool holdFirstAnswer = false;  // the first upload's answer comes with the second's
    bool wrapKeys = false;         // keys within backslashes
    CString packMd5 = L"PACKMD5";  // the digest the server gives each pack
    int failCodes = 0;             // so many check-code answers fail
    std::vector<CString> held;
    int finds = 0, downloads = 0, codeCalls = 0, forgets = 0;
    std::vector<CString> uploaded;
};

class SerialFoldersTest : public SerialFilesTest {
protected:
    void SetUp() override
    {
        SerialFilesTest::SetUp();
        serial_files::UsePackTools(&m_tools);
    }
    void TearDown() override
    {
        serial_files::UsePackTools(nullptr);
        SerialFilesTest::TearDown();
    }
    std::string Serial(const std::string& path) const
    {
        return TestKit::FileBytes(m_temp.Path() + "/serialfile/" + path);
    }
    // The regular files directly in the serial folder, by name, with their bytes.
    std::map<std::string, std::string> PacksThere() const
    {
        const CString serial = Dir("serialfile");
        std::map<std::string, std::string> packs;
        for (const os::FindEntry& e : os::FindFiles(serial + L"*"))
            if (!e.isDirectory) packs[os::text::ToUtf8(e.name)] = TestKit::FileBytes(os::NativePath(serial + e.name));
        return packs;
    }
    // A pack of the serial folder's folder as it is now.
    std::string PackOf(const CString& name) const
    {
        const CString pack = W(m_temp.Path() + "/fresh-") + name + L".zip";
        if (!PACKER_NS::CFaceZip::Zip(Dir("serialfile") + name, pack)) return std::string();
        const std::string bytes = TestKit::FileBytes(os::NativePath(pack));
        os::DeleteFile(pack);
        return bytes;
    }

    ScriptedTools m_tools;
};

TEST_F(SerialFoldersTest, NewFoldersAreFilledReconciledPackedAndRecorded)
{
    Put("Res-1", Output(L"1", {{L"block", L"c1"}, {L"sysdim", L"s"}}, {}, {{L"rhdata", "one"}, {L"empty", ""}}));
    Put("Res-2", Output(L"2", {{L"block", L"c2"}}, {}, {{L"rhdata", "two"}}));
    Put("Res-3", Output(L"3", {}, {}, {{L"rhdata", "no code"}}));
    os::CreateDirectory(Dir("serialfile") + L"rhdata");
    os::WriteFile(Dir("serialfile") + L"rhdata/old.rhdata", "stale");
    m_tools.serverCodes = {L"c1", L"old", L"../x"};
    ASSERT_TRUE(Merge());
    EXPECT_EQ(m_tools.downloads, 1);
    EXPECT_EQ(m_tools.forgets, 1);
    EXPECT_EQ(Serial("rhdata/c1.rhdata"), "one");
    EXPECT_EQ(Serial("rhdata/c2.rhdata"), "two");
    EXPECT_FALSE(os::PathExists(Dir("serialfile") + L"rhdata/old.rhdata"));
    EXPECT_FALSE(os::PathExists(Dir("serialfile") + L"empty"));
    EXPECT_TRUE(os::PathExists(Dir("serialfile") + L"rhdata.rar"));
    EXPECT_EQ(m_replacement, L"###NEW-rhdata");
    EXPECT_EQ(Upload("serialfile_data"), "9\t\t\tPACKMD5\tNEW-rhdata\trhdata\tneed_delete_all\r\n");
    const std::vector<std::string> texts = m_ob.Texts();
    EXPECT_EQ(texts.back(), "9 KEY 上传序列化文件结束");
    // Merged again: the table is written afresh.
    ASSERT_TRUE(Merge());
    EXPECT_EQ(Upload("serialfile_data"), "9\t\t\tPACKMD5\tNEW-rhdata\trhdata\tneed_delete_all\r\n");
}

TEST_F(SerialFoldersTest, PreviousPacksAreUnpackedAndReplacedInNameOrder)
{
    const CString previous = W(m_temp.Path() + "/previous");
    os::CreateDirectory(previous);
    os::WriteFile(previous + L"/kept.A", "from the server");
    m_tools.packs[L"A"] = {L"OLD-A", previous};
    Put("Res-1", Output(L"1", {{L"block", L"c1"}}, {}, {{L"B\tx", "b"}, {L"A", "a"}}));
    ASSERT_TRUE(Merge());
    EXPECT_EQ(Serial("A/kept.A"), "from the server");
    EXPECT_EQ(Serial("A/c1.A"), "a");
    EXPECT_FALSE(os::PathExists(Dir("serialfile") + L"A/OLD-A"));
    EXPECT_EQ(m_replacement, L"OLD-A###NEW-A$###NEW-B\tx");
    EXPECT_EQ(Upload("serialfile_data"),
              "9\t\t\tPACKMD5\tNEW-A\tA\tneed_delete_all\r\n"
              "9\t\t\tPACKMD5\tNEW-B\\tx\tB\\tx\tneed_delete_all\r\n");
}

// Names order by UTF-16 code unit, as the server reads the lines: a name above U+FFFF (a surrogate
// pair) comes before one of U+E000..U+FFFF.
TEST_F(SerialFoldersTest, FoldersAreUploadedInUtf16Order)
{
    const CString pair = L"\U00010000", high = L"\uE000";
    Put("Res-1", Output(L"1", {{L"block", L"c1"}}, {}, {{high, "h"}, {pair, "p"}}));
    ASSERT_TRUE(Merge());
    EXPECT_EQ(m_tools.uploaded, (std::vector<CString>{pair, high}));
    EXPECT_EQ(m_replacement, L"###NEW-" + pair + L"$###NEW-" + high);
}

// The folders after the first are packed while the first uploads, and each is uploaded at its turn in name
// order with the pack it would have had: the serial folder holds a pack of each folder uploaded, and no other,
// whichever upload fails.
TEST_F(SerialFoldersTest, TheFoldersAfterTheFirstArePackedWhileTheFirstUploads)
{
    const struct {
        const char* what;
        const wchar_t* fails;  // the folder whose upload fails, none for none
        std::vector<CString> uploaded;
    } cases[] = {
        {"every upload succeeds", nullptr, {L"A", L"B", L"C"}},
        {"the first upload fails", L"A", {L"A"}},
        {"the second upload fails", L"B", {L"A", L"B"}},
    };
    const auto packsThere = [&] { return PacksThere(); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FreshFolders();
        Put("Res-1",
            Output(L"1", {{L"block", L"c1"}}, {}, {{L"A", "a1"}, {L"B", "b1"}, {L"C", std::string(300000, 'c')}}));
        Put("Res-2", Output(L"2", {{L"block", L"c2"}}, {}, {{L"B", "b2"}, {L"C", "c2"}}));
        m_tools = ScriptedTools();
        m_tools.failName = c.fails ? c.fails : L"";
        const auto packOf = [&](const CString& name) { return PackOf(name); };
        // While the first folder uploads, the other two are packed beside it: waited for, within a bound.
        bool othersPackedDuringFirst = false;
        m_tools.during = [&](const serial_files::SerialUploadJob& job) {
            if (job.name != L"A") return;
            const std::set<std::string> others = {packOf(L"B"), packOf(L"C")};
            for (int wait = 0; wait < 2000 && !othersPackedDuringFirst; ++wait) {
                std::set<std::string> there;
                for (const auto& [name, bytes] : packsThere())
                    if (others.count(bytes)) there.insert(bytes);
                othersPackedDuringFirst = there == others;
                if (!othersPackedDuringFirst) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        };
        EXPECT_EQ(Merge(), c.fails == nullptr);
        EXPECT_EQ(m_tools.uploaded, c.uploaded);
        EXPECT_TRUE(othersPackedDuringFirst);
        // Each pack as a pack of its folder made now: the same bytes.
        std::map<CString, std::string> fresh;
        for (const wchar_t* name : {L"A", L"B", L"C"}) fresh[name] = packOf(name);
        ASSERT_EQ(m_tools.packsSent.size(), c.uploaded.size());
        std::map<std::string, std::string> expected;
        for (std::size_t i = 0; i < c.uploaded.size(); ++i) {
            EXPECT_EQ(m_tools.packsSent[i], fresh[c.uploaded[i]]) << i;
            expected[os::text::ToUtf8(c.uploaded[i]) + ".rar"] = fresh[c.uploaded[i]];
        }
        EXPECT_EQ(packsThere(), expected);
    }
}

// The folders are reconciled and then packed while the tables are written: when the caller hears of the
// tables, the packs of every folder, the first's included, are there beside their paths, as packs of the
// reconciled folders, and they are the packs uploaded. Where a table's file cannot be written, the merge fails
// with nothing uploaded and no pack left.
TEST_F(SerialFoldersTest, TheFoldersArePackedWhileTheTablesAreWritten)
{
    const struct {
        const char* what;
        bool tableBlocked;  // a folder stands where a table's file goes
        std::vector<CString> uploaded;
    } cases[] = {
        {"the tables are written", false, {L"A", L"B"}},
        {"a table's file cannot be written", true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FreshFolders();
        os::CreateDirectory(Dir("serialfile") + L"A");
        os::WriteFile(Dir("serialfile") + L"A/old.A", "stale");
        m_tools = ScriptedTools();
        m_tools.serverCodes = {L"c1", L"old"};
        Put("Res-1", Output(L"1", {{L"block", L"c1"}}, {{L"t", L"1\r\n"}}, {{L"A", "a1"}, {L"B", "b1"}}));
        if (c.tableBlocked) os::CreateDirectory(Dir("uploadfile") + L"KEY.t");
        // Each pack is renamed beside its path once whole: waited for, within a bound.
        bool packedWhenTold = false;
        ::MergeRequest request{Dir("importfile"), Dir("uploadfile"), Dir("serialfile"), 9, L"KEY"};
        request.tablesWritten = [&] {
            EXPECT_FALSE(os::PathExists(Dir("serialfile") + L"A/old.A"));
            const std::map<std::string, std::string> reconciled = {{"A.rar.ahead", PackOf(L"A")},
                                                                   {"B.rar.ahead", PackOf(L"B")}};
            for (int wait = 0; wait < 2000 && !packedWhenTold; ++wait) {
                packedWhenTold = PacksThere() == reconciled;
                if (!packedWhenTold) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        };
        m_blocks.clear();
        m_dims.clear();
        EXPECT_EQ(GetSerialFilesInterface()->MergeAndUpload(request, m_blocks, m_dims, m_merged, m_replacement),
                  !c.tableBlocked);
        EXPECT_EQ(packedWhenTold, !c.tableBlocked);
        EXPECT_EQ(m_tools.uploaded, c.uploaded);
        std::map<std::string, std::string> expected;
        for (std::size_t i = 0; i < c.uploaded.size(); ++i) {
            const std::string fresh = PackOf(c.uploaded[i]);
            ASSERT_LT(i, m_tools.packsSent.size());
            EXPECT_EQ(m_tools.packsSent[i], fresh) << i;
            expected[os::text::ToUtf8(c.uploaded[i]) + ".rar"] = fresh;
        }
        EXPECT_EQ(PacksThere(), expected);
    }
}

// The "serialfile_data" table's file is made before the serial uploads and written once they have answered:
// what the merge leaves is as before, no file where the uploads fail or give no rows, the block outputs' rows
// of that name kept before the uploads' own.
TEST_F(SerialFoldersTest, TheSerialRowsFileIsMadeBeforeTheUploadsAndWrittenAfterThem)
{
    const std::string serial = Output(L"1", {{L"block", L"c1"}}, {{L"t", L"1\r\n"}}, {{L"rhdata", "one"}});
    const std::string rows = Output(L"2", {{L"block", L"c2"}}, {{L"serialfile_data", L"block row\r\n"}});
    const struct {
        const char* what;
        std::vector<std::pair<const char*, std::string>> files;
        bool failUpload, noRecord;
        const char* duringUpload;  // the file during the upload, null for none
        const char* after;         // the file after the merge, null for none
    } cases[] = {
        {"the upload answers",
         {{"Res-1", serial}},
         false,
         false,
         "",
         "9\t\t\tPACKMD5\tNEW-rhdata\trhdata\tneed_delete_all\r\n"},
        {"the upload fails", {{"Res-1", serial}}, true, false, "", nullptr},
        {"the answer names no record", {{"Res-1", serial}}, false, true, "", nullptr},
        {"a block output has rows of that table",
         {{"Res-1", serial}, {"Res-2", rows}},
         false,
         false,
         "block row\r\n",
         "block row\r\n9\t\t\tPACKMD5\tNEW-rhdata\trhdata\tneed_delete_all\r\n"},
    };
    const CString path = Dir("uploadfile") + L"KEY.serialfile_data";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FreshFolders();
        for (const auto& [name, text] : c.files) Put(name, text);
        m_tools = ScriptedTools();
        m_tools.failUpload = c.failUpload;
        m_tools.holdFirstAnswer = c.noRecord;  // one upload: its answer never comes
        std::vector<std::string> during;
        m_tools.during = [&](const serial_files::SerialUploadJob&) {
            during.push_back(os::PathExists(path) ? "made: " + TestKit::FileBytes(os::NativePath(path)) : "none");
        };
        EXPECT_EQ(Merge(), !c.failUpload);
        EXPECT_EQ(during, std::vector<std::string>{c.duringUpload ? "made: " + std::string(c.duringUpload) : "none"});
        EXPECT_EQ(os::PathExists(path), c.after != nullptr);
        if (c.after) {
            EXPECT_EQ(TestKit::FileBytes(os::NativePath(path)), c.after);
        }
    }
}

// An upload waits for its record until an answer of the merge names its key (backslashes around
// the key do not count).
TEST_F(SerialFoldersTest, LaterAnswersCompleteEarlierUploads)
{
    m_tools.holdFirstAnswer = true;
    m_tools.wrapKeys = true;
    Put("Res-1", Output(L"1", {{L"block", L"c1"}}, {}, {{L"B", "b"}, {L"A", "a"}}));
    ASSERT_TRUE(Merge());
    EXPECT_EQ(Upload("serialfile_data"),
              "9\t\t\tPACKMD5\tNEW-A\tA\tneed_delete_all\r\n"
              "9\t\t\tPACKMD5\tNEW-B\tB\tneed_delete_all\r\n");
}

// A backslash, TAB, LF or CR in a field of a record is written as "\\", "\t", "\n" or "\r": the
// record stays one line of seven fields.
TEST_F(SerialFoldersTest, RecordFieldsAreEscaped)
{
    m_tools.packMd5 = L"M\\5\n\r";
    Put("Res-1", Output(L"1", {{L"block", L"c1"}}, {}, {{L"a\tb", "one"}}));
    ASSERT_TRUE(Merge());
    EXPECT_EQ(Upload("serialfile_data"), "9\t\t\tM\\\\5\\n\\r\tNEW-a\\tb\ta\\tb\tneed_delete_all\r\n");
}

TEST_F(SerialFoldersTest, NoSerialFilesAskNothingAndAFailedUploadLeavesNoRecord)
{
    Put("Res-1", Output(L"1", {{L"block", L"c1"}}, {{L"t", L"1\r\n"}}));
    ASSERT_TRUE(Merge());
    EXPECT_EQ(m_tools.codeCalls, 0);
    EXPECT_TRUE(m_tools.uploaded.empty());
    EXPECT_FALSE(os::PathExists(Dir("uploadfile") + L"KEY.serialfile_data"));

    Put("Res-2", Output(L"2", {{L"block", L"c2"}}, {}, {{L"rhdata", "two"}}));
    m_tools.failUpload = true;
    EXPECT_FALSE(Merge());
    EXPECT_TRUE(m_replacement.IsEmpty());
    EXPECT_FALSE(os::PathExists(Dir("uploadfile") + L"KEY.serialfile_data"));
}

// The server's check codes are asked once a merge read ahead has written a serial file, beside the results
// still to come, and the merge reconciles with that answer; a merge whose reading ahead wrote none, whose
// reading ahead it cannot take, or whose early answer failed asks at its turn, as without the reading ahead.
TEST_F(SerialFoldersTest, TheServersCheckCodesAreAskedWhileTheMergeIsReadAhead)
{
    const std::string serial = Output(L"1", {{L"block", L"c1"}}, {{L"t", L"1\r\n"}}, {{L"rhdata", "one"}});
    const std::string plain = Output(L"2", {{L"block", L"c2"}}, {{L"t", L"2\r\n"}});
    const std::string later = Output(L"3", {{L"block", L"c3"}}, {}, {{L"rhdata", "three"}});
    const struct {
        const char* what;
        std::vector<std::pair<const char*, std::string>> before, after;
        bool failAhead;
        int askedAhead, askedInAll;
    } cases[] = {
        {"a serial file read ahead", {{"Res-1", serial}}, {{"Res-2", plain}}, false, 1, 1},
        {"read ahead twice", {{"Res-1", serial}}, {{"Res-3", later}}, false, 1, 1},
        {"no serial file read ahead", {{"Res-2", plain}}, {{"Res-1", serial}}, false, 0, 1},
        {"the early answer failed", {{"Res-1", serial}}, {{"Res-2", plain}}, true, 1, 2},
        {"a file read ahead replaced", {{"Res-1", serial}}, {{"Res-1", later}}, false, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FreshFolders();
        os::CreateDirectory(Dir("serialfile") + L"rhdata");
        os::WriteFile(Dir("serialfile") + L"rhdata/old.rhdata", "stale");
        m_tools.serverCodes = {L"c1", L"old"};
        m_tools.codeCalls = 0;
        m_tools.failCodes = c.failAhead ? 1 : 0;
        for (const auto& [name, text] : c.before) Put(name, text);
        const ::MergeRequest request{Dir("importfile"), Dir("uploadfile"), Dir("serialfile"), 9, L"KEY"};
        GetSerialFilesInterface()->PrepareMerge(request);
        for (const auto& [name, text] : c.after) Put(name, text);
        if (std::string(c.what) == "read ahead twice") GetSerialFilesInterface()->PrepareMerge(request);
        EXPECT_EQ(m_tools.codeCalls, c.askedAhead);
        ASSERT_TRUE(Merge());
        EXPECT_EQ(m_tools.codeCalls, c.askedInAll);
        // The block file of a code the server knows and this merge did not make is gone all the same.
        EXPECT_FALSE(os::PathExists(Dir("serialfile") + L"rhdata/old.rhdata"));
    }
}

// The merge tells its caller when the import tables are written, before the serial folders are uploaded:
// the tables are there, the "serialfile_data" rows not yet. A merge without serial folders to upload is told
// too (its tables are then all the folder gets); one that fails before them is not.
TEST_F(SerialFoldersTest, TheCallerHearsOfTheTablesBeforeTheSerialUploads)
{
    const std::string serial = Output(L"1", {{L"block", L"c1"}}, {{L"t", L"1\r\n"}}, {{L"rhdata", "one"}});
    const std::string plain = Output(L"2", {{L"block", L"c2"}}, {{L"t", L"2\r\n"}});
    const std::string unnamed = Output(L"3", {{L"block", L"c3"}}, {{L"x/y", L"3\r\n"}}, {{L"rhdata", "three"}});
    const struct {
        const char* what;
        std::vector<std::pair<const char*, std::string>> files;
        std::vector<std::string> told;
    } cases[] = {
        {"serial folders to upload",
         {{"Res-1", serial}, {"Res-2", plain}},
         {"told, 0 uploaded, table 1\r\n2\r\n, serial rows not there"}},
        {"none to upload", {{"Res-2", plain}}, {"told, 0 uploaded, table 2\r\n, serial rows not there"}},
        {"a table no file may have", {{"Res-1", serial}, {"Res-3", unnamed}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FreshFolders();
        for (const auto& [name, text] : c.files) Put(name, text);
        m_tools.uploaded.clear();
        std::vector<std::string> seen;
        ::MergeRequest request{Dir("importfile"), Dir("uploadfile"), Dir("serialfile"), 9, L"KEY"};
        request.tablesWritten = [&] {
            seen.push_back("told, " + std::to_string(m_tools.uploaded.size()) + " uploaded, table " + Upload("t") +
                           ", serial rows " +
                           (os::PathExists(Dir("uploadfile") + L"KEY.serialfile_data") ? "there" : "not there"));
        };
        m_blocks.clear();
        m_dims.clear();
        GetSerialFilesInterface()->MergeAndUpload(request, m_blocks, m_dims, m_merged, m_replacement);
        EXPECT_EQ(seen, c.told);
    }
}

// The merge tells its caller when the upload folder is complete: after the serial uploads' rows where there are
// uploads, before the tables' word where there are none (the tables are the last files then); a merge that fails
// does not.
TEST_F(SerialFoldersTest, TheCallerHearsWhenTheFolderIsComplete)
{
    const std::string serial = Output(L"1", {{L"block", L"c1"}}, {{L"t", L"1\r\n"}}, {{L"rhdata", "one"}});
    const std::string plain = Output(L"2", {{L"block", L"c2"}}, {{L"t", L"2\r\n"}});
    const struct {
        const char* what;
        std::vector<std::pair<const char*, std::string>> files;
        bool failUpload;
        std::vector<std::string> heard;
    } cases[] = {
        {"serial folders to upload",
         {{"Res-1", serial}, {"Res-2", plain}},
         false,
         {"tables", "complete, serial rows there"}},
        {"none to upload", {{"Res-2", plain}}, false, {"complete, serial rows not there", "tables"}},
        {"an upload fails", {{"Res-1", serial}}, true, {"tables"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FreshFolders();
        for (const auto& [name, text] : c.files) Put(name, text);
        m_tools = ScriptedTools();
        m_tools.failUpload = c.failUpload;
        std::vector<std::string> heard;
        ::MergeRequest request{Dir("importfile"), Dir("uploadfile"), Dir("serialfile"), 9, L"KEY"};
        request.tablesWritten = [&] { heard.push_back("tables"); };
        request.folderComplete = [&] {
            heard.push_back(std::string("complete, serial rows ") +
                            (os::PathExists(Dir("uploadfile") + L"KEY.serialfile_data") ? "there" : "not there"));
        };
        m_blocks.clear();
        m_dims.clear();
        EXPECT_EQ(GetSerialFilesInterface()->MergeAndUpload(request, m_blocks, m_dims, m_merged, m_replacement),
                  !c.failUpload);
        EXPECT_EQ(heard, c.heard);
    }
}

// What a merge leaves: its answer, lists, texts, table files and serial folder.
struct MergeResult {
    bool ok = false;
    std::vector<std::string> blocks, dims, texts;
    bool merged = false;
    CString replacement;
    std::map<std::string, std::string> files;  // upload and serial files, by path below the folder
    bool operator==(const MergeResult& o) const
    {
        return ok == o.ok && blocks == o.blocks && dims == o.dims && texts == o.texts && merged == o.merged &&
               replacement == o.replacement && files == o.files;
    }
};

// A merge read ahead (PrepareMerge while results are on their way, once or again as more come) leaves what the
// merge leaves without it: the files read ahead are used while they are those read, a second reading ahead
// reads the files come since, and a serial file that a file before them in the merge's order writes too keeps
// the later one's bytes; a file changed or gone since undoes the reading ahead.
TEST_F(SerialFoldersTest, AMergeReadAheadLeavesWhatTheMergeLeavesWithoutIt)
{
    using Files = std::vector<std::pair<const char*, std::string>>;
    struct Case {
        const char* name;
        Files before;   // in the import folder when the merge reads ahead
        Files between;  // put there before a second reading ahead (none when empty)
        Files after;    // put there (an empty text removes the file) before the merge
        bool merges = true;
    };
    const std::string one = Output(L"1", {{L"block", L"c1"}}, {{L"t", L"1\r\n"}}, {{L"rhdata", "one"}});
    const std::string two =
        Output(L"2", {{L"block", L"c2"}}, {{L"t", L"2\r\n"}, {L"u", L"2\r\n"}}, {{L"rhdata", "two"}});
    const std::string three = Output(L"3", {{L"block", L"c3"}}, {{L"t", L"3\r\n"}}, {{L"rhdata", "three"}});
    const std::string common = Output(L"", {{L"sysdim", L"s"}}, {{L"p", L"p\r\n"}});
    // Writes the serial file of block c1 again, with bytes of its own.
    const std::string again = Output(L"9", {{L"block", L"c1"}}, {{L"t", L"9\r\n"}}, {{L"rhdata", "again"}});
    const Files both = {{"Res-1", one}, {"Res-2", two}};
    // A table whose file name is no plain name ends the merge, with the tables folded before it written.
    const std::string unnamed =
        Output(L"4", {{L"block", L"c4"}}, {{L"t", L"4\r\n"}, {L"x/y", L"4\r\n"}, {L"z", L"4\r\n"}});
    const Case cases[] = {
        {"the last result comes", both, {}, {{"input.pubdata", common}}},
        {"a result before them writes their serial file", both, {}, {{"A-first", again}}},
        {"a result after them writes their serial file", both, {}, {{"Z-last", again}}},
        {"a file read ahead is replaced", both, {}, {{"Res-1", again}}},
        {"a file read ahead goes", both, {}, {{"Res-2", ""}}},
        {"a file that does not read yet", {{"Res-1", one}, {"Res-2", "cut"}}, {}, {{"Res-2", two}}},
        {"read ahead again as a result comes", both, {{"Res-3", three}}, {{"input.pubdata", common}}},
        {"a result read again before them writes their serial file", both, {{"A-first", again}}, {{"Res-3", three}}},
        {"a result read again after them writes their serial file", both, {{"Z-last", again}}, {{"A-first", three}}},
        {"a result read again between two writers of a serial file",
         {{"A-first", again}, {"Res-2", two}},
         {{"M-mid", one}},
         {{"input.pubdata", common}}},
        {"a file read ahead is replaced before the second reading", both, {{"Res-1", again}}, {{"Res-3", three}}},
        {"a file read ahead goes before the second reading", both, {{"Res-2", ""}}, {{"Res-3", three}}},
        {"a file that did not read is read again", {{"Res-1", one}, {"Res-2", "cut"}}, {{"Res-2", two}}, {}},
        {"a file read at the second reading goes", {{"Res-1", one}}, {{"Res-3", three}}, {{"Res-3", ""}}},
        {"a file read first is replaced after a later one wrote its serial file",
         {{"Res-1", one}},
         {{"Z-last", again}},
         {{"Res-1", three}}},
        {"a table no file may have, read ahead", {{"Res-1", one}, {"Res-4", unnamed}}, {}, {{"Res-5", two}}, false},
        {"a table no file may have, not read ahead", both, {}, {{"Res-4", unnamed}}, false},
        {"a table no file may have, before a file read ahead",
         {{"Res-1", one}, {"Res-5", two}},
         {},
         {{"Res-4", unnamed}},
         false},
    };
    const auto put = [this](const Files& files) {
        for (const auto& [name, text] : files) {
            if (text.empty()) os::DeleteFile(Dir("importfile") + W(name));
            else Put(name, text);
        }
    };
    const auto run = [this, &put](const Case& c, bool ahead) {
        FreshFolders();
        m_tools.serverCodes = {L"c2"};
        put(c.before);
        const ::MergeRequest request{Dir("importfile"), Dir("uploadfile"), Dir("serialfile"), 9, L"KEY"};
        if (ahead) GetSerialFilesInterface()->PrepareMerge(request);
        put(c.between);
        if (ahead && !c.between.empty()) GetSerialFilesInterface()->PrepareMerge(request);
        put(c.after);
        const std::size_t before = m_ob.Texts().size();
        MergeResult r;
        r.ok = Merge();
        for (const BlockCheckRecord& b : m_blocks) r.blocks.push_back(os::text::ToUtf8(b.floor + L"|" + b.checkSum));
        for (const DimCheckRecord& d : m_dims) r.dims.push_back(os::text::ToUtf8(d.dimType + L"|" + d.checkSum));
        const std::vector<std::string> texts = m_ob.Texts();
        r.texts.assign(texts.begin() + static_cast<std::ptrdiff_t>(before), texts.end());
        r.merged = m_merged;
        r.replacement = m_replacement;
        for (const char* f : {"uploadfile", "serialfile/rhdata"})
            for (const os::FindEntry& e : os::FindFiles(Dir(f) + L"*"))
                if (!e.isDirectory)
                    r.files[std::string(f) + "/" + os::text::ToUtf8(e.name)] =
                        TestKit::FileBytes(m_temp.Path() + "/" + f + "/" + os::text::ToUtf8(e.name));
        return r;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MergeResult plain = run(c, false);
        ASSERT_EQ(plain.ok, c.merges);
        EXPECT_TRUE(run(c, true) == plain);
    }
}

}  // namespace
