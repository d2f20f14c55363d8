// The result file: every member of a result back as written, a file that is not a result refused
// with the result in place kept.
#include <gtest/gtest.h>

#include "Analyzer/Analyzer.h"
#include "TestKit/TempFolder.h"
#include "os/Files.h"
#include "os/TextCodec.h"

using namespace TavrelKVX_DA;

namespace {

// Both tests start from this result. Its analyseType of 7 and its two projects are what they look
// for afterwards, so a change to either has to be carried into their expectations.
AnalysisResult Sample()
{
    AnalysisResult r;
    r.analyseType = 7;
    r.projects = {{L"1$SLMD", L"1", L"SLMD", 1503.5, false}, {L"2$CB", L"2", L"CB", 0, true}};
    AnalyseAttr heading;
    heading.index = 1;
    heading.name = L"土石方工程";
    heading.LineType = kChapterLine;
    AnalyseAttr item;
    item.index = 2;
    item.serial = L"010101001";
    item.name = L"平整场地";
    // The line break inside the text has to survive the file as well; the first test compares it
    // after loading.
    item.desc = L"二类土\n运距1km";
    item.unit = L"m2";
    item.TotalPrice = 2250;
    item.TotalAmount = 500;
    item.weight = 4.5;
    r.lines = {heading, item};
    // Keyed by the item's index, 2, not by its position in the lines, with one cell per project in
    // project order. The first cell agrees with the item: 500 × 4.5 = 2250. The second is marked
    // absent, to show that the flag comes back and not just the zeros.
    r.values[2] = {{L"1$SLMD", false, 500, 4.5, 2250}, {L"2$CB", true, 0, 0, 0}};
    AnalyseLineFund fund;
    fund.SumPrice = 2250;
    fund.RgfPrice = 300.25;
    r.lineFunds[2] = fund;
    UnitProjFund unit;
    unit.UnitProjKey = L"11";
    unit.UnitProjName = L"1号楼土建工程";
    unit.SjfPrice = 10;
    r.unitProjFunds = {unit};
    r.timeStart = L"2024-01-01";
    r.timeEnd = L"2024-06-30";
    SteelSummary summary;
    summary.Project = L"住宅楼";
    summary.Type = L"2#12";
    summary.Floor = L"∮基础";
    summary.Component = L"∮∮梁";
    summary.Weight = 100.125;
    summary.HSort = 3;
    r.steelSummary = {summary};
    r.steelSummarySum = {summary};
    SteelContrast contrast;
    contrast.Type = L"总重";
    contrast.Weight = 300;
    r.steelContrast = {contrast};
    SteelJointSummary joint;
    joint.JointType = L"电渣压力焊";
    joint.JointCnt = 12;
    r.jointSummary = {joint};
    r.contrastColumnWidth = 1.0;
    RptDataAZConsumption pipe;
    pipe.Index = 1;
    pipe.ItemName = L"镀锌钢管";
    // One quantity that is there and one that is absent, so both states pass through the file.
    pipe.projects = {{L"2$SLMD", 12.4, false}, {L"3$SLMD", 0, true}};
    r.azConsumption = {pipe};
    RptDataAZAnnex annex;
    annex.ItemName = L"管卡";
    annex.projects = pipe.projects;
    r.azAnnex = {annex};
    r.projectValues = {{L"1$SLMD", L"1", 2250, false}};
    r.areaInfo = {{L"1$SLMD", L"1", 1111.5}};
    r.perInfo = {{L"", L"土石方工程", false, 2250, 0}};
    r.chapterInfo[L"土石方工程"] = {{L"1$SLMD", L"1", 2250, true}};
    FundItem share;
    share.projKey = L"11";
    share.projName = L"1号楼";
    share.LrfPrice = 5;
    r.fundInfo = {share};
    return r;
}

}  // namespace

// Saves, empties, loads and saves again. The getters check chosen members by value; the comparison
// of the two files at the end reaches members that no getter here reads, since one lost in loading
// would be written differently the second time.
TEST(ResultFile, EveryMemberComesBackAsWritten)
{
    TestKit::TempFolder dir("analyzer-result-file");
    const CString path = CString(os::text::FromUtf8(dir.Path())) + L"结果.json";
    SetAnalysisResult(Sample());
    ASSERT_TRUE(SaveResultFile(path));
    std::string first;
    ASSERT_TRUE(os::ReadFile(path, first));
    EXPECT_NE(first.find("\"平整场地\""), std::string::npos) << "UTF-8 text, not escapes";
    // Without this the checks below could be met by the sample still in memory, even if loading
    // did nothing.
    SetAnalysisResult({});
    ASSERT_TRUE(LoadResultFile(path));

    // What the report and chart sides answer; then the same file again, byte for byte.
    EXPECT_EQ(GetReportData()->GetAnalyseType(), 7);
    std::vector<ProjectEntry> entries;
    GetReportData()->GetProjects(entries);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].key, L"2$CB");
    EXPECT_TRUE(entries[1].processing);
    std::vector<AnalyseAttr> lines;
    LineValueMap values;
    GetReportData()->GetLines(lines, values);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].LineType, kChapterLine);
    // The heading in the sample never sets a total, so the "no value" mark itself has to come
    // back, not 0.
    EXPECT_EQ(lines[0].TotalPrice, kNoValue);
    EXPECT_EQ(lines[1].desc, L"二类土\n运距1km");
    ASSERT_EQ(values[2].size(), 2u);
    EXPECT_TRUE(values[2][1].absent);
    EXPECT_EQ(values[2][0].SumPrice, 2250);
    std::vector<RptDataAZConsumption> consumption;
    GetReportData()->GetAZConsumption(consumption);
    ASSERT_EQ(consumption.size(), 1u);
    // An exact comparison on purpose: 12.4 has no exact binary form, so the number must be written
    // with enough digits to read back as the same double.
    EXPECT_EQ(consumption[0].projects[0].Quantities, 12.4);
    EXPECT_TRUE(consumption[0].projects[1].absent);
    ChapterMap chapters;
    GetChartData()->GetChapterInfo(chapters);
    ASSERT_EQ(chapters.count(L"土石方工程"), 1u);
    EXPECT_TRUE(chapters[L"土石方工程"][0].updating);
    ASSERT_TRUE(SaveResultFile(path));
    std::string second;
    ASSERT_TRUE(os::ReadFile(path, second));
    EXPECT_EQ(second, first);
}

// Each text is written to the same path and loaded over a full sample. A refused file must return
// false and change nothing; the one accepted case shows that loading replaces the whole result and
// does not merge into it.
TEST(ResultFile, AFileThatIsNotAResultLeavesTheResultInPlace)
{
    TestKit::TempFolder dir("analyzer-result-bad");
    const CString path = CString(os::text::FromUtf8(dir.Path())) + L"bad.json";
    SetAnalysisResult(Sample());
    const struct {
        const char* what;
        const char* text;
        bool read;
    } cases[] = {
        {"not JSON", "{\"analyseType\": ", false},
        {"an array", "[1, 2]", false},
        {"a member of the wrong kind", "{\"analyseType\": \"4\"}", false},
        {"a record of the wrong kind", "{\"lines\": [3]}", false},
        {"a line map keyed by a word", "{\"values\": {\"x\": []}}", false},
        {"members left out keep their initial values", "{\"analyseType\": 4}", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Put back for each case, so that none depends on what the case before it left in place.
        SetAnalysisResult(Sample());
        ASSERT_TRUE(os::WriteFile(path, c.text));
        EXPECT_EQ(LoadResultFile(path), c.read);
        // 7 is the sample's type and 4 the one in the accepted text, so the number tells which
        // result is in place.
        EXPECT_EQ(GetReportData()->GetAnalyseType(), c.read ? 4 : 7);
        std::vector<ProjectEntry> entries;
        GetReportData()->GetProjects(entries);
        // The accepted text names no projects, so the list falls back to empty; a refused one
        // leaves the sample's two.
        EXPECT_EQ(entries.size(), c.read ? 0u : 2u);
    }
    EXPECT_FALSE(LoadResultFile(path + L".missing"));
}
