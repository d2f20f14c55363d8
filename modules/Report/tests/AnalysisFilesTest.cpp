/*
 * Checks the two kinds of file the report module keeps: saved analyses and chart information. Most
 * tests fill an object, save it, look for exact pieces of the XML text and then load the file into
 * a second object, so that both the stored form and the way back are pinned down. Others cover
 * names that are refused, files that do not exist yet and attributes that are absent. The last
 * goes through the shared data transfer object, to see that a loaded analysis also selects its
 * column settings.
 */
#include <gtest/gtest.h>
#include <fstream>

#include "Report/AnalysisFiles.h"
#include "Report/ReportColumnSetting.h"
#include "ReportTestKit.h"
#include "os/Files.h"

namespace {

// Gives each test its own user data, so files saved by one test are not found by the next. Saved()
// builds the path that CAnalyseHistory::Save() is expected to write for a name.
class AnalysisFiles : public ::testing::Test {
protected:
    std::string Text(const CString& path)
    {
        std::string bytes;
        os::ReadFile(path, bytes);
        return bytes;
    }
    CString Saved(const CString& name) { return GetWaypoints()->GetAnalyseHistoryDir() + name + L".kvxrpt"; }

    ReportTestKit::OwnUserData m_user{"report-files"};
};

}  // namespace

TEST_F(AnalysisFiles, ASavedAnalysisIsMadeFromTheTemplateAndReadBack)
{
    CAnalyseHistory history;
    history.Data() = ReportTestKit::TwoProjectBill(kTableSummary);
    // The name holds both kinds of line break, as they are stored differently: "\r\n" becomes
    // "&&&", escaped once more for XML, and a lone "\n" becomes a character reference. A raw break
    // would not survive, since XML parsers turn line breaks in attribute values into spaces.
    history.Data().ProjectList[0].ProjName = L"住宅楼\r\n主体\n模型";
    history.Data().RowList[1].weight = 1.8;
    history.Data().reportSingle = 1;
    ASSERT_FALSE(os::PathExists(Saved(L"演示分析")));
    ASSERT_TRUE(history.Save(L"演示分析"));
    const std::string xml = Text(Saved(L"演示分析"));
    EXPECT_TRUE(ReportTestKit::Contains(xml, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << xml;
    EXPECT_TRUE(ReportTestKit::Contains(xml,
                                        "<Head analyseType=\"4\" reportType=\"1\" reportMode=\"0\" reportSingle=\"1\" "
                                        "title=\"土建清单分析\" desc=\"\"/>"))
        << xml;
    EXPECT_TRUE(ReportTestKit::Contains(xml, "ProjName=\"住宅楼&amp;&amp;&amp;主体&#10;模型\"")) << xml;
    EXPECT_TRUE(ReportTestKit::Contains(xml, "weight=\"1.800000\"")) << xml;
    // A missing amount is stored as the number of the kNoValue marker, not left out, and so it
    // reads back as kNoValue below.
    EXPECT_TRUE(ReportTestKit::Contains(xml, "TotalAmount=\"-1000000000.000000\"")) << xml;
    EXPECT_FALSE(ReportTestKit::Contains(xml, "ProjectFund")) << xml;

    CAnalyseHistory back;
    ASSERT_TRUE(back.Load(L"演示分析"));
    const CReportDataSerialization& d = back.Data();
    EXPECT_EQ(d.analyseType, kAnalyseTjqd);
    EXPECT_EQ(d.reportType, kTableSummary);
    EXPECT_EQ(d.reportSingle, 1);
    ASSERT_EQ(d.ProjectList.size(), 2u);
    EXPECT_EQ(d.ProjectList[0].ProjName, L"住宅楼\r\n主体\n模型");
    EXPECT_EQ(d.ProjectList[0].ProjPrice, 1503.5);
    ASSERT_EQ(d.RowList.size(), 3u);
    EXPECT_EQ(d.RowList[1].weight, 1.8);
    EXPECT_EQ(d.RowList[0].TotalAmount, TavrelKVX_DA::kNoValue);
    ASSERT_EQ(d.LineValue.at(3).size(), 2u);
    EXPECT_EQ(d.LineValue.at(3)[0].Quantities, 100.004);
    // The absent flag is not stored.
    EXPECT_FALSE(d.LineValue.at(3)[1].absent);
}

// The type alone decides which sections are written, for the data here is otherwise empty. The
// searched names have no closing bracket, so a section counts as present whether it is an empty
// element or has content.
TEST_F(AnalysisFiles, SectionsFollowTheAnalysisType)
{
    const struct {
        int type;
        std::vector<const char*> present;
        std::vector<const char*> absent;
    } cases[] = {
        {7, {"<SteelSummaryData", "<SteelSummarySumData", "<SteelContrastData"}, {"<ProjectList", "<RowList"}},
        {8, {"<SteelJointSummaryData", "<SteelJointContrastData"}, {"<ProjectList"}},
        {3, {"<ProjectList", "<RowList"}, {"<ProjectFund", "<RowFund"}},
        {1, {"<ProjectList", "<RowList", "<ProjectFund", "<RowFund"}, {"<SteelSummaryData"}},
        {13, {"<ProjectList", "<AZConsumptionData"}, {"<RowList"}},
        {15, {"<ProjectList", "<AZSHighData"}, {"<RowList"}},
        {14, {"<ProjectList", "<AZAnnexData"}, {"<RowList"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        CAnalyseHistory history;
        history.Data().analyseType = c.type;
        // Each type is saved over the file of the type before, so the absent list also shows that
        // no earlier section is left behind.
        ASSERT_TRUE(history.Save(L"kinds"));
        const std::string xml = Text(Saved(L"kinds"));
        for (const char* part : c.present) EXPECT_TRUE(ReportTestKit::Contains(xml, part)) << part << "\n" << xml;
        for (const char* part : c.absent) EXPECT_FALSE(ReportTestKit::Contains(xml, part)) << part << "\n" << xml;
    }
}

TEST_F(AnalysisFiles, SavingOverAnAnalysisReplacesItAndAMissingOneComesFromTheTemplate)
{
    CAnalyseHistory history;
    history.Data() = ReportTestKit::TwoProjectBill(kTableSummary);
    ASSERT_TRUE(history.Save(L"over"));
    history.Data().Clear();
    history.Data().analyseType = kAnalyseGjWeight;
    ASSERT_TRUE(history.Save(L"over"));
    const std::string xml = Text(Saved(L"over"));
    EXPECT_FALSE(ReportTestKit::Contains(xml, "ProjectList")) << xml;
    EXPECT_FALSE(ReportTestKit::Contains(xml, "土建清单分析")) << xml;

    // Loading a name that was never saved succeeds: it creates the file and gives an empty
    // analysis with type 0. A true result therefore does not tell that the analysis existed.
    CAnalyseHistory missing;
    ASSERT_TRUE(missing.Load(L"never-saved"));
    EXPECT_TRUE(os::PathExists(Saved(L"never-saved")));
    EXPECT_EQ(missing.Data().reportType, 0);
    EXPECT_EQ(missing.Data().analyseType, 0);
    EXPECT_TRUE(missing.Data().ProjectList.empty());
}

// Separators, the two dot names, a control character and the empty name are refused by the check
// itself and by both file classes. Dots inside a longer name are allowed, as in "1..2".
TEST_F(AnalysisFiles, NamesThatWouldLeaveTheFolderAreRefused)
{
    for (const wchar_t* name : {L"a/b", L"..\\x", L".", L"..", L"bad\tname", L""}) {
        SCOPED_TRACE(os::text::ToUtf8(name));
        EXPECT_FALSE(IsValidAnalysisName(name));
        CAnalyseHistory history;
        history.Data() = ReportTestKit::TwoProjectBill(kTableSummary);
        EXPECT_FALSE(history.Save(name));
        EXPECT_FALSE(history.Load(name));
        // The bill set before the two refused calls is gone after them, so a caller cannot count
        // on keeping its data.
        EXPECT_TRUE(history.Data().ProjectList.empty());
        CChartInfoFile chart;
        EXPECT_FALSE(chart.Save(name));
        EXPECT_FALSE(chart.Load(name));
    }
    EXPECT_TRUE(IsValidAnalysisName(L"演示分析 1..2"));
    // Looks through the whole server folder, subfolders included, because a refused name could
    // have put its file somewhere other than the usual directory.
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(os::text::ToUtf8(m_user.serverFolder)))
        files += entry.path().extension() == ".kvxrpt" || entry.path().extension() == ".kvxcrt" ? 1 : 0;
    EXPECT_EQ(files, 0);
}

// The table kind is stored under the attribute name reportType. An empty list still gets its
// element, and the chapter map is flattened: each value becomes an entry that repeats its chapter
// as key.
TEST_F(AnalysisFiles, ChartInfoRoundTripAndMissingAttributes)
{
    CChartInfoFile chart;
    chart.analyseType = 4;
    chart.tableKind = 1;
    TavrelKVX_DA::ChartItem item;
    item.mark = L"1$SLMD";
    item.title = L"住宅楼";
    item.value = 1503.5;
    item.updating = true;
    chart.project = {item, item};
    chart.areaInfo = {TavrelKVX_DA::AreaItem{L"1$SLMD", L"住宅楼", 120.5}};
    chart.chapterInfo[L"土石方"] = {TavrelKVX_DA::ChartValue{L"1$SLMD", L"1", 700, false}};
    ASSERT_TRUE(chart.SaveDefault());
    const std::string xml = Text(m_user.folder + CChartInfoFile::kDefaultFile);
    EXPECT_TRUE(ReportTestKit::Contains(xml, "<head reportType=\"1\" analyseType=\"4\"/>")) << xml;
    EXPECT_TRUE(ReportTestKit::Contains(
        xml, "<info mark=\"1$SLMD\" title=\"住宅楼\" value=\"1503.500000\" index=\"0\" updating=\"1\"/>"))
        << xml;
    EXPECT_TRUE(ReportTestKit::Contains(xml, "<levelInfo/>")) << xml;
    EXPECT_TRUE(
        ReportTestKit::Contains(xml, "<info key=\"土石方\" mark=\"1$SLMD\" projID=\"1\" SumPrice=\"700.000000\"/>"))
        << xml;

    CChartInfoFile back;
    ASSERT_TRUE(back.LoadDefault());
    EXPECT_EQ(back.analyseType, 4);
    EXPECT_EQ(back.tableKind, 1);
    ASSERT_EQ(back.project.size(), 2u);
    EXPECT_TRUE(back.project[1].updating);
    ASSERT_EQ(back.areaInfo.size(), 1u);
    EXPECT_EQ(back.areaInfo[0].area, 120.5);
    EXPECT_EQ(back.chapterInfo[L"土石方"].size(), 1u);

    // An entry lacking attributes reads them as empty or 0, not as the entry before.
    std::ofstream(m_user.File(CChartInfoFile::kDefaultFile))
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root><head/><data><project>"
           "<info mark=\"a\" title=\"A\" value=\"2\" index=\"3\" updating=\"1\"/><info "
           "value=\"5\"/></project></data></root>\n";
    ASSERT_TRUE(back.LoadDefault());
    // Two entries and not four: a load replaces the lists of the load before. The table kind
    // likewise falls back from 1 to 0, as this head has no attributes.
    ASSERT_EQ(back.project.size(), 2u);
    EXPECT_EQ(back.project[1].mark, L"");
    EXPECT_EQ(back.project[1].title, L"");
    EXPECT_FALSE(back.project[1].updating);
    EXPECT_EQ(back.project[1].index, 0);
    EXPECT_EQ(back.project[1].value, 5);
    EXPECT_EQ(back.tableKind, 0);
}

// The single flag stored with a saved analysis stays: the analysis run last has nothing to do with it.
TEST_F(AnalysisFiles, LoadingASavedAnalysisKeepsItsSingleFlag)
{
    CDataTransfer* data = GetDataTransfer();
    CReportDataSerialization r = ReportTestKit::TwoProjectBill(kTableSummary);
    r.reportSingle = 1;
    data->CopyFrom(r);
    ASSERT_TRUE(data->SaveAnalysis(L"单项"));
    // Emptied first, so that the flag and table kind checked below can only come from the file.
    data->Clear();
    data->LoadAnalysis(L"单项");
    EXPECT_EQ(data->IsSingle(), 1);
    EXPECT_EQ(data->GetMode(), 1);
    EXPECT_EQ(data->GetTableKind(), kTableSummary);
    // Its column settings are those of the single summary.
    EXPECT_EQ(dynamic_cast<CReportSettingMng*>(GetReportColumnSetting())->GetReportKey(), L"tjqdsummary_single");
}
