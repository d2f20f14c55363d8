/*
 * Runs ExportResultDetail end to end on a real result file. The tests save a generated result set
 * through db_ into file_, export it to a text file in dir_ and check the bytes on disk. The save
 * has to come first, because the export gets only the file's path and not the set in memory.
 * Between them the tests cover the listing as a whole, what a failed export leaves behind, and how
 * one kind of line ends.
 */
#include <gtest/gtest.h>

#include "ResultFileTest.h"

#include <fstream>
#include <sstream>

#include "QVResultTestKit/ResultGenerator.h"
#include "director/Director.h"
#include "export/DetailExport.h"
#include "os/Profile.h"
#include "tool/ComTool.h"

namespace {

// Binary mode keeps the \r\n line ends that the tests compare. A file that cannot be opened reads
// as an empty string, so a missing golden file shows up as a failed comparison.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class DetailExportTest : public ResultFileTest {
protected:
    CString Wide(const std::string& path) const { return CString(os::text::FromUtf8(path)); }
    CQVDMDirector director_;
};

}  // namespace

// Both strategies and both divisor options over a generated database, against the golden listing.
TEST_F(DetailExportTest, ListingsMatchTheGoldenText)
{
    QVResultTestKit::GeneratorOptions options;
    options.floors = 1;
    options.componentsPerFloor = 4;
    options.attrsPerComponent = 1;
    options.recordsPerAttr = 1;
    CalResultSet set = QVResultTestKit::GenerateResultSet(options);
    for (auto& record : set.AttrRecords) record.Expression = L"A*2";
    // Generated results of type 1 are turned into type 0, so that Results[0], changed just below,
    // is the one result of type 1. Its formula comes from the kind 4 item: 3*1.5, worth 4.5.
    for (auto& result : set.Results) {
        result->UnitType = 0;
        if (result->CalResultType == 1) result->CalResultType = 0;
    }
    set.Results[0]->CalResultType = 1;
    set.Results[0]->ResultItems.push_back({4, L"", L"3*1.5", 4.5});
    ASSERT_TRUE(db_.SaveResultData(set));

    const std::string out = dir_.Path() + "detail.txt";
    const std::string ini = dir_.Path() + "option.ini";
    std::string listing;
    // A null pair passes no option file at all and runs before the file is first written. The
    // other cases write both keys again, so no setting carries over from the case before.
    const struct {
        const wchar_t* unit;
        const wchar_t* detail;
    } cases[] = {{nullptr, nullptr}, {L"0", L"1"}, {L"1", L"2"}, {L"0", L"0"}};
    for (const auto& c : cases) {
        const CString options = Wide(ini);
        if (c.unit) {
            os::WritePrivateProfileString(L"ExportOption", L"NeedUnitResult", c.unit, options);
            os::WritePrivateProfileString(L"ExportOption", L"NeedFormulaDetail", c.detail, options);
        }
        ASSERT_TRUE(ExportResultDetail(director_, Wide(file_).c_str(), Wide(out).c_str(), true,
                                       c.unit ? options.c_str() : nullptr));
        const std::string bytes = ReadBytes(out);
        // The export is in GBK. It is turned into UTF-8 so that the golden file can hold all four
        // listings as readable text under their "==" headings.
        listing += "== " + std::string(c.unit ? os::text::ToUtf8(c.unit) : "default") + "/" +
                   (c.detail ? os::text::ToUtf8(c.detail) : "default") + "\n" +
                   os::text::ToUtf8(os::text::FromGbk(bytes));
    }
    const std::string golden = std::string(QVRESULT_TEST_DATA) + "/DetailExport.golden";
    // With the variable set, the golden file is rewritten first and the comparison then reads back
    // what was just written, so such a run updates the file and tests nothing. The temporary
    // stream closes at the end of the statement, before ReadBytes opens the file.
    if (std::getenv("KVX_WRITE_GOLDEN")) std::ofstream(golden, std::ios::binary) << listing;
    EXPECT_EQ(listing, ReadBytes(golden));
}

TEST_F(DetailExportTest, FailuresLeaveTheOldOutput)
{
    const std::string out = dir_.Path() + "detail.txt";
    std::ofstream(out) << "old";
    EXPECT_FALSE(ExportResultDetail(director_, nullptr, Wide(out).c_str(), true, nullptr));
    EXPECT_FALSE(ExportResultDetail(director_, Wide(file_).c_str(), Wide(out).c_str(), true, nullptr));  // no results
    EXPECT_EQ(ReadBytes(out), "old");

    CalResultSet set = QVResultTestKit::GenerateResultSet({});
    ASSERT_TRUE(db_.SaveResultData(set));
    // A folder in the place of the output file makes the write fail although the data is good. The
    // export after it uses the same database with an ordinary path, which shows that the path
    // alone was the cause.
    const std::string folderOut = dir_.Path() + "folder";
    std::filesystem::create_directory(folderOut);
    EXPECT_FALSE(ExportResultDetail(director_, Wide(file_).c_str(), Wide(folderOut).c_str(), true, nullptr));
    EXPECT_TRUE(std::filesystem::is_directory(folderOut));
    EXPECT_TRUE(ExportResultDetail(director_, Wide(file_).c_str(), Wide(out).c_str(), true, nullptr));
    EXPECT_NE(ReadBytes(out), "old");

    // Rows in the six tables without a mapping row are no results either.
    ASSERT_TRUE(QVResultTestKit::RunSql(file_, "DELETE FROM ResultMappingTable_QD"));
    // The successful export above replaced the text, so the marker is put back before the next
    // failure.
    std::ofstream(out) << "old";
    EXPECT_FALSE(ExportResultDetail(director_, Wide(file_).c_str(), Wide(out).c_str(), true, nullptr));
    EXPECT_EQ(ReadBytes(out), "old");
}

// A post-cast strip's line ends with its record's name and the concrete grade in brackets; another
// component's with the name alone.
TEST_F(DetailExportTest, APostCastStripNamesItsGrade)
{
    const struct {
        int compType;
        const char* end;
    } cases[] = {{109, "##混凝土[C30]\r\n"}, {1010, "##混凝土[C30]\r\n"}, {22, "##混凝土\r\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.compType);
        // Clears the results of the case before, so that the last line of the export belongs to
        // the set saved below.
        ASSERT_TRUE(QVResultTestKit::RunSql(file_, "DELETE FROM ResultMappingTable_QD"));
        QVResultTestKit::GeneratorOptions options;
        options.floors = options.componentsPerFloor = options.attrsPerComponent = options.recordsPerAttr = 1;
        options.resultsPerRecord = 1;
        CalResultSet set = QVResultTestKit::GenerateResultSet(options);
        set.Components[0].CompType = c.compType;
        set.AttrRecords[0].Name = L"混凝土";
        set.AttrRecords[0].ItemType = 95;
        set.Results[0]->ResultItems = {{0, L"砼等级", L"C30", 0}};
        ASSERT_TRUE(db_.SaveResultData(set));
        const std::string out = dir_.Path() + "strip.txt";
        ASSERT_TRUE(ExportResultDetail(director_, Wide(file_).c_str(), Wide(out).c_str(), true, nullptr));
        const std::string text = os::text::ToUtf8(os::text::FromGbk(ReadBytes(out)));
        // The last match must reach the end of the text: its distance from the end equals its own
        // length. For type 22 the expected end has no bracket, so a line ending in [C30] would not
        // match.
        EXPECT_EQ(text.size() - text.rfind(c.end), std::string(c.end).size()) << text;
    }
}
