/*
 * Checks how the processing history is kept in its XML file. The file tests load a history, change
 * it and then look at the raw bytes or read the file back through a second object, so that the
 * disk and not the list in memory is judged. They also put other content in the file between two
 * saves, to pin down what a load accepts and what a save keeps, replaces or sets aside.
 */
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "TestKit/TempFolder.h"
#include "monitor/ProcessHistory.h"
#include "os/TextCodec.h"

using namespace TaskMonitor;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they are, so sizes and encoded text can be compared exactly. A
// missing file reads as an empty string.
std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The fields are fixed so that the written bytes can be foretold. The md5 follows the ppid: record
// 3 has the key (3, md5-3), the pair that RemoveRecords takes.
StProcessRec Record(int ppid, const CString& name, std::vector<StProcDetail> lines = {})
{
    StProcessRec r;
    r.rectime = L"2026-12-18 星期五 08:00:00";
    r.projname = name;
    r.projtype = L"土建预算";
    r.dept = L"工程部";
    r.runtime = L"00:01:02";
    r.result = kResultFailed;
    r.proxyid = ppid;
    r.projmd5 = L"md5-" + CString(std::to_wstring(ppid));
    r.errcode = L"03050001";
    r.procdetail = std::move(lines);
    return r;
}

class HistoryFile : public ::testing::Test {
protected:
    TestKit::TempFolder folder{"kvx-taskmonitor-history"};
    // Built from folder, which therefore has to be declared first.
    std::string path = folder.Path() + "DataProcessRec.xml";
    CString Path() const { return CString(os::text::FromUtf8(path)); }
};

}  // namespace

TEST_F(HistoryFile, ANewFileIsTheExact65BytesAndTheFirstOutcomeRewritesIt)
{
    CProcessHistory history(Path());
    history.Load();
    EXPECT_EQ(FileText(path), std::string(kNewHistoryFile));
    EXPECT_EQ(FileText(path).size(), 65u);
    EXPECT_TRUE(history.Records().empty());

    history.Append(Record(3, L"住宅楼"));
    history.Append(Record(4, L"商业楼", {{L"2026-12-18 08:00:00", L"预处理开始"}, {L"2026-12-18 08:00:01", L"a\"<&"}}));
    // The text is not decoded, so its Chinese parts are searched for as GB2312 bytes, two for each
    // character.
    const std::string text = FileText(path);
    EXPECT_NE(text.find("encoding=\"gb2312\""), std::string::npos) << text;
    // The attributes in their order; a record without lines has no children.
    EXPECT_NE(text.find("<dprec rectime=\"2026-12-18 \xD0\xC7\xC6\xDA\xCE\xE5 08:00:00\" projname="), std::string::npos)
        << text;
    EXPECT_NE(
        text.find("result=\"\xB4\xA6\xC0\xED\xCA\xA7\xB0\xDC\" proxyid=\"3\" projmd5=\"md5-3\" errcode=\"03050001\"/>"),
        std::string::npos)
        << text;

    CProcessHistory again(Path());
    again.Load();
    const std::vector<StProcessRec> records = again.Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].projname, L"住宅楼");
    EXPECT_TRUE(records[0].procdetail.empty());
    ASSERT_EQ(records[1].procdetail.size(), 2u);
    // The quote and the markup characters have to be escaped in the attribute and come back
    // unchanged.
    EXPECT_EQ(records[1].procdetail[1].pdcontent, L"a\"<&");
    EXPECT_EQ(records[1].rectime, L"2026-12-18 星期五 08:00:00");
}

TEST_F(HistoryFile, OtherVersionsAndBadNumbersAndNamesOutsideGbk)
{
    std::ofstream(path, std::ios::binary) << "<?xml version=\"1.0\" encoding=\"gb2312\"?><dataprocess version=\"2\">"
                                          << "<dprec projname=\"old\" proxyid=\"5\"/></dataprocess>";
    CProcessHistory history(Path());
    history.Load();
    EXPECT_TRUE(history.Records().empty());
    // Load takes no records from another version but leaves the file alone; the next outcome
    // replaces it, old record included.
    EXPECT_NE(FileText(path).find("version=\"2\""), std::string::npos);
    // A name outside GB2312 and GBK (a supplementary-plane character) survives as a reference.
    const CString name = CString(L"楼") + CString(os::text::FromUtf8("\xF0\x9F\x8F\xA0"));
    history.Append(Record(6, name));
    const std::string text = FileText(path);
    EXPECT_NE(text.find("dataprocess version=\"1\""), std::string::npos) << text;
    EXPECT_EQ(text.find("old"), std::string::npos) << text;
    EXPECT_NE(text.find("&#"), std::string::npos) << text;

    CProcessHistory reread(Path());
    reread.Load();
    ASSERT_EQ(reread.Records().size(), 1u);
    EXPECT_EQ(reread.Records()[0].projname, name);

    std::ofstream(path, std::ios::binary)
        << "<?xml version=\"1.0\"?><dataprocess version=\"1\"><dprec proxyid=\"abc\"/>"
        << "<dprec proxyid=\"12x\"/><dprec proxyid=\"4294967308\"/></dataprocess>";
    // Load replaces the list, so the earlier record is gone. Leading digits count: abc gives 0 and
    // 12x gives 12. 4294967308 is 4294967296 + 12, which cut to 32 bits would become 12.
    reread.Load();
    ASSERT_EQ(reread.Records().size(), 3u);
    EXPECT_EQ(reread.Records()[0].proxyid, 0);
    EXPECT_EQ(reread.Records()[1].proxyid, 12);
    // Beyond an int: the largest one, as the design's reading gives, never the wrapped 12 of another project.
    EXPECT_EQ(reread.Records()[2].proxyid, INT_MAX);
}

TEST_F(HistoryFile, AFileGoneOrSpoiltAtSaveTimeIsWrittenAfresh)
{
    CProcessHistory history(Path());
    history.Load();
    history.Append(Record(1, L"一"));
    fs::remove(path);
    // The list in memory is the source, so the file comes back with both records and not just the
    // new one.
    history.Append(Record(2, L"二"));
    CProcessHistory reread(Path());
    reread.Load();
    EXPECT_EQ(reread.Records().size(), 2u);

    std::ofstream(path, std::ios::binary | std::ios::trunc) << "not xml";
    history.Append(Record(3, L"三"));
    // The unreadable content is kept beside the file, which then receives the list of three.
    EXPECT_EQ(FileText(path + ".bak"), "not xml");
    reread.Load();
    EXPECT_EQ(reread.Records().size(), 3u);

    history.RemoveRecords(2, L"md5-2");
    // Differs from md5-1 in case and so removes nothing: 3 - 1 = 2 records are left.
    history.RemoveRecords(1, L"MD5-1");
    EXPECT_TRUE(history.Save());
    reread.Load();
    EXPECT_EQ(reread.Records().size(), 2u);
}

// Saturday and Sunday are the two ends of a week counted from Sunday, where a table index off by
// one would show.
TEST(RecTime, ChineseWeekdayFromOurOwnTable)
{
    EXPECT_EQ(RecTimeText(COleDateTime(2026, 12, 18, 8, 5, 9)), L"2026-12-18 星期五 08:05:09");
    EXPECT_EQ(RecTimeText(COleDateTime(2026, 12, 20, 23, 0, 0)), L"2026-12-20 星期日 23:00:00");
    EXPECT_EQ(RecTimeText(COleDateTime(2026, 12, 19, 0, 0, 0)), L"2026-12-19 星期六 00:00:00");
}

TEST_F(HistoryFile, ASaveReadsTheFileBackWhenSomethingElseChangedIt)
{
    CProcessHistory history(Path());
    history.Load();
    history.Append(Record(1, L"一"));
    // Another writer leaves an element of its own beside the records: the next save keeps it.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        << "<?xml version=\"1.0\" encoding=\"gb2312\"?><dataprocess version=\"1\"><note keep=\"yes\"/>"
        << "<dprec projname=\"gone\" proxyid=\"9\"/></dataprocess>";
    // The list decides about records and the file about the other elements: the foreign record 9
    // goes, the note stays.
    history.Append(Record(2, L"二"));
    const std::string text = FileText(path);
    EXPECT_NE(text.find("<note keep=\"yes\"/>"), std::string::npos) << text;
    EXPECT_EQ(text.find("gone"), std::string::npos) << text;
    CProcessHistory reread(Path());
    reread.Load();
    EXPECT_EQ(reread.Records().size(), 2u);
}

// A later outcome only adds its record to the document the last save wrote; the file must still be
// what a whole rewrite of the list writes, after removals and after a read of a file with more in it.
TEST_F(HistoryFile, EveryStepWritesWhatAWholeRewriteOfTheListWrites)
{
    CProcessHistory history(Path());
    const std::string copy = folder.Path() + "copy.xml";
    // Loads a copy into a fresh object and saves it, which gives the bytes of a full rewrite.
    // Using a copy leaves the file under test undisturbed for the next step.
    auto wholeRewrite = [&] {
        fs::copy_file(path, copy, fs::copy_options::overwrite_existing);
        CProcessHistory whole(CString(os::text::FromUtf8(copy)));
        whole.Load();
        EXPECT_TRUE(whole.Save());
        return FileText(copy);
    };
    const std::vector<StProcDetail> lines = {{L"2026-12-18 08:00:00", L"预处理开始"},
                                             {L"2026-12-18 08:00:01", L"完成"}};
    // The steps share one history and build on each other, so their order matters: ppids is the
    // state after all steps so far.
    const struct {
        const char* step;
        std::function<void()> run;
        std::vector<int> ppids;  // the records of the list and the file, in order
    } steps[] = {
        {"first outcome", [&] { history.Append(Record(1, L"一", lines)); }, {1}},
        {"second outcome", [&] { history.Append(Record(2, L"二")); }, {1, 2}},
        {"third outcome", [&] { history.Append(Record(3, L"三", lines)); }, {1, 2, 3}},
        {"a removal saved",
         [&] {
             history.RemoveRecords(2, L"md5-2");
             history.Save();
         },
         {1, 3}},
        {"an outcome after the removal", [&] { history.Append(Record(4, L"四")); }, {1, 3, 4}},
        {"a removal not yet saved, then an outcome",
         [&] {
             // At this point the removal is in the list alone; the append has to drop record 1
             // from the file as well as add 5.
             history.RemoveRecords(1, L"md5-1");
             history.Append(Record(5, L"五"));
         },
         {3, 4, 5}},
        {"a read of a file holding more than records",
         [&] {
             std::ofstream(path, std::ios::binary | std::ios::trunc)
                 << "<?xml version=\"1.0\" encoding=\"gb2312\"?><dataprocess version=\"1\"><dprec projname=\"old\" "
                    "proxyid=\"7\"/>"
                 << "<note keep=\"yes\"/></dataprocess>";
             // The load puts record 7 in place of 3, 4 and 5. Without it the append would drop 7
             // from the file as a record the list does not have.
             history.Load();
             history.Append(Record(8, L"八"));
         },
         {7, 8}},
        {"an outcome after that read", [&] { history.Append(Record(9, L"九", lines)); }, {7, 8, 9}},
    };
    history.Load();
    for (const auto& s : steps) {
        s.run();
        const std::string text = FileText(path);
        EXPECT_EQ(text, wholeRewrite()) << s.step;
        CProcessHistory reread(Path());
        reread.Load();
        auto ppids = [](const std::vector<StProcessRec>& records) {
            std::vector<int> list;
            for (const StProcessRec& r : records) list.push_back(r.proxyid);
            return list;
        };
        // wholeRewrite starts from the same file, so a record lost from it would be missing in
        // both texts. Comparing the ids with the expected ones catches that, in the file and in
        // the list.
        EXPECT_EQ(ppids(reread.Records()), s.ppids) << s.step;
        EXPECT_EQ(ppids(history.Records()), s.ppids) << s.step;
    }
    EXPECT_NE(FileText(path).find("<note keep=\"yes\"/>"), std::string::npos);
    EXPECT_EQ(FileText(path).find("md5-2"), std::string::npos);
}
