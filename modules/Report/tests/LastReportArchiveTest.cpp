/*
 * Pins down the text archive of a report record and the last-report file the data transfer writes
 * and reads. Records are filled by hand, written out as tokens and compared with literal strings,
 * then loaded again to show that the second writing equals the first. The file tests go through
 * GetDataTransfer(): CopyFrom fills it, SaveLastReport and LoadLastReport move its content to and
 * from a file in the test's own user folder, and the getters show what it then holds. The closing
 * tests build project entries and fund totals from results held in memory.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <fstream>

#include "Analyzer/Analyzer.h"
#include "ReportTestKit.h"
#include "TestKit/ReadOnlyFolder.h"
#include "os/Files.h"
#include "uikit/Prompter.h"

namespace {

// The 22 is the length of the signature after it, and 9 is the archive library's version. The
// damaged-file test finds the 9 by counting back over the trailing space, so a change to the end
// of this string must be matched there.
const std::string kHeader = "22 serialization::archive 9 ";

// A rebar weight record with one summary and one comparison row and no ProjectFund. Only the width
// varies between callers.
CReportDataSerialization Rebar(double width)
{
    CReportDataSerialization r;
    r.analyseType = kAnalyseGjWeight;
    r.reportType = kTableSummary;
    TavrelKVX_DA::SteelSummary s;
    s.Project = L"A B";
    s.Type = L"B12";
    s.Weight = 1.8;
    // The no-value marker is stored like a number: it appears as -1000000000 in the expected
    // tokens.
    s.Hooping = TavrelKVX_DA::kNoValue;
    r.SteelSummaryData = {s};
    TavrelKVX_DA::SteelContrast c;
    // Large enough that %.17g switches to exponent form, which gives 1e+020 with its three-digit
    // exponent. The damaged-file test searches for exactly that text.
    c.Weight = 1e20;
    r.SteelContrastData = {c};
    r.SetRebarColumnWidth(width);
    return r;
}

}  // namespace

// The archive's tokens byte for byte: class information before the first object of each class
// only, texts raw with their length, doubles in %.17g with three-digit exponents.
TEST(LastReportArchive, WritesTheTokensOfEachAnalysisTypesLayout)
{
    CReportDataSerialization titled;
    titled.analyseType = kAnalyseTjqd;
    titled.reportType = kTableContrast;
    // Lengths count wide characters, not UTF-8 bytes: two characters, a space, one character, the
    // break and one more make the 6 in the expected tokens. The space and the break are stored
    // raw, so a reader must go by the length and cannot split on white space.
    titled.title = L"标题 一\n二";
    ProjStruct p;
    p.ProjMark = L"1$SLMD";
    p.ProjName = L"住宅";
    p.ProjPrice = 503.5;
    // The same entry twice shows where class information stops: after the count 2 and item version
    // 1, the first entry is preceded by "0 1", while the second begins directly with its name's
    // length 2.
    titled.ProjectList = {p, p};
    TavrelKVX_DA::AnalyseAttr line;
    line.index = 1;
    titled.RowList = {line};
    TavrelKVX_DA::AnalyseValue v;
    v.Mark = L"1$SLMD";
    // 0.1 has no exact double, so 17 significant digits give 0.10000000000000001. That is enough
    // digits to read the same double back.
    v.SumPrice = 0.1;
    titled.LineValue[1] = {v, v};

    CReportDataSerialization joint;
    joint.analyseType = kAnalyseGjJoint;
    joint.reportType = kTableSummary;
    joint.reportSingle = 1;
    joint.title = L"A";
    TavrelKVX_DA::SteelJointSummary j;
    j.HSort = 1;
    j.JointCnt = 12;
    j.VSort = 2;
    j.Floor = L"F1";
    j.JointType = L"J";
    j.Project = L"P";
    j.Type = L"B";
    joint.SteelJointSummaryData = {j};
    joint.SetRebarColumnWidth(1.8);

    CReportDataSerialization cleared = Rebar(1.8);
    // A new record has mode 0, so a mode of 1 after Clear() can only be the one set here.
    cleared.reportMode = 1;
    cleared.title = L"旧";
    cleared.Clear();

    const struct {
        const char* what;
        CReportDataSerialization record;
        std::string tokens;
    } cases[] = {
        {"a rebar joint result: one summary record, no comparison, width 1.8 as 1", joint,
         "0 1 8 1 0 1 0 0 1 A 0  0 0 1 0 0 0 1 12 2 2 F1 1 J 1 P 1 B 0 0 0 0 1\n"},
        {"a cleared record: table kind 3, then the three empty lists", CReportDataSerialization(),
         "0 1 0 3 0 0 0 0 0  0  0 0 0 1 0 0 0 0 0 0 0 0\n"},
        {"a filled record cleared: table kind 3, its mode kept, the texts and lists emptied", cleared,
         "0 1 0 3 1 0 0 0 0  0  0 0 0 1 0 0 0 0 0 0 0 0\n"},
        {"rebar weights: an empty ProjectFund between the summary and the comparison, width 1.8 as 1", Rebar(1.8),
         "0 1 7 1 0 0 0 0 0  0  0 0 1 0 0 0 -1000000000 1.8 0 0 0 0  0  3 A B 3 B12 0 0 0 0 0 0 1 0 0 0 1e+020 0 0 0 "
         "0  0  0  0  0 0 1\n"},
        {"a title with a space and a line break, two projects, a value map", titled,
         "0 1 4 0 0 0 0 0 6 标题 一\n二 0  0 0 2 1 0 1 2 住宅 6 1$SLMD 0 503.5 0 2 住宅 6 1$SLMD 0 503.5 0 0 0 1 0 0 0 "
         "-1000000000 -1000000000 -1000000000 1 2 0  0  0  0  0 0 1 0 0 0 1 0 0 2 1 0 1 6 1$SLMD 0 0.10000000000000001 "
         "0 "
         "0 6 1$SLMD 0 0.10000000000000001 0 0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReportTestKit::ArchiveText(c.record), kHeader + c.tokens);
        // Read back, it writes the same bytes again.
        std::string bytes;
        ASSERT_TRUE(TextArchive::SaveToWideText(c.record, bytes));
        // The two digits of 22 as 16-bit units. The octal escape takes at most three digits, so
        // \000 is a zero byte and the 2 after it a character of its own; the explicit length 4
        // keeps the string from ending at the first zero byte.
        EXPECT_EQ(bytes.substr(0, 4), std::string("2\0002\0", 4));  // UTF-16LE, no byte-order mark
        CReportDataSerialization back;
        ASSERT_TRUE(TextArchive::LoadFromWideText(bytes, back));
        EXPECT_EQ(ReportTestKit::ArchiveText(back), ReportTestKit::ArchiveText(c.record));
    }
}

TEST(LastReportArchive, TheRebarColumnWidthIsKeptAsAnInteger)
{
    // The fraction is cut off, not rounded: 2.9 comes back as 2 and 0.4 as 0.
    for (const auto& [width, kept] : {std::pair{1.8, 1.0}, {2.9, 2.0}, {0.4, 0.0}}) {
        std::string bytes;
        ASSERT_TRUE(TextArchive::SaveToWideText(Rebar(width), bytes));
        CReportDataSerialization back;
        ASSERT_TRUE(TextArchive::LoadFromWideText(bytes, back));
        EXPECT_EQ(back.GetRebarColumnWidth(), kept) << width;
        EXPECT_TRUE(back.ProjectFund.empty());
        EXPECT_EQ(back.SteelContrastData.size(), 1u);
    }
}

// Stored class version 0: the record without the width, the project entry without the processing
// flag, the value without the absent flag.
TEST(LastReportArchive, ReadsStoredClassVersionZero)
{
    const std::string v0 = kHeader + "0 0 7 1 0 0 0 0 0  0  0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
    CReportDataSerialization rebar;
    // Version 0 stores no width, so loading leaves the field as it was and the 5 set here
    // survives.
    rebar.SetRebarColumnWidth(5);
    ASSERT_TRUE(TextArchive::LoadFromWideText(os::text::ToUtf16Le(os::text::FromUtf8(v0)), rebar));
    EXPECT_EQ(rebar.analyseType, kAnalyseGjWeight);
    EXPECT_EQ(rebar.GetRebarColumnWidth(), 5.0);

    // The record itself is version 1 here; only the classes inside its lists are version 0. The
    // project entry therefore ends at 503.5 and the value at its last 0, without the flag that
    // version 1 adds. The map's key is 2, which is why the value is looked up in LineValue[2].
    const std::string oldLists = kHeader + "0 1 4 0 0 0 0 0 0  0  " + "0 0 1 0 0 0 2 住宅 6 1$SLMD 0 503.5 " +
                                 "0 0 1 0 0 0 1 1 1 2 2 0  0  0  0  " + "0 0 1 0 0 0 2 0 0 1 0 0 0 6 1$SLMD 0 0.5 0\n";
    CReportDataSerialization bill;
    ASSERT_TRUE(TextArchive::LoadFromWideText(os::text::ToUtf16Le(os::text::FromUtf8(oldLists)), bill));
    ASSERT_EQ(bill.ProjectList.size(), 1u);
    EXPECT_EQ(bill.ProjectList[0].ProjMark, L"1$SLMD");
    EXPECT_EQ(bill.ProjectList[0].ProjPrice, 503.5);
    EXPECT_FALSE(bill.ProjectList[0].bProcessing);
    ASSERT_EQ(bill.LineValue[2].size(), 1u);
    EXPECT_EQ(bill.LineValue[2][0].SumPrice, 0.5);
    EXPECT_FALSE(bill.LineValue[2][0].absent);
}

// GoogleTest makes a new fixture object for each test, so every test gets its own OwnUserData, and
// files are reached through its folder.
class LastReportFile : public ::testing::Test {
protected:
    ReportTestKit::OwnUserData m_user{"report-last"};
};

TEST_F(LastReportFile, WrittenAndReadBackWithModeOne)
{
    CDataTransfer* data = GetDataTransfer();
    data->CopyFrom(ReportTestKit::TwoProjectBill(kTableSummary));
    data->SaveLastReport();
    ASSERT_TRUE(std::filesystem::exists(m_user.File(CDataTransfer::kLastReportFile)));
    // Emptied first, so that whatever the getters return afterwards must come from the file.
    data->Clear();
    data->LoadLastReport();
    EXPECT_EQ(data->GetMode(), 1);
    EXPECT_EQ(data->GetAnalyseType(), kAnalyseTjqd);
    EXPECT_EQ(data->GetTableKind(), kTableSummary);
    EXPECT_EQ(data->GetTitle(), L"土建清单分析");
    ProjStructList projects;
    data->GetProjectList(projects);
    ASSERT_EQ(projects.size(), 2u);
    EXPECT_EQ(projects[0].ProjName, L"住宅楼\n主体-模型");
    CReportDataSerialization again;
    data->CopyTo(again);
    CReportDataSerialization expected = ReportTestKit::TwoProjectBill(kTableSummary);
    expected.reportMode = 1;
    // Both sides are compared as archive text, where the width is cut to a whole number, so 1.8
    // here also equals a loaded width of 1.
    expected.SetRebarColumnWidth(1.8);
    EXPECT_EQ(ReportTestKit::ArchiveText(again), ReportTestKit::ArchiveText(expected));
}

// Whatever cannot be read gives the cleared result with mode 1, never a half-read one.
TEST_F(LastReportFile, ADamagedOrForeignFileGivesTheClearedResult)
{
    std::string good = ReportTestKit::ArchiveText(ReportTestKit::TwoProjectBill(kTableContrast));
    std::string rebar = ReportTestKit::ArchiveText(Rebar(1.8));
    // The comparison record's weight replaced by a word.
    std::string brokenContrast = rebar;
    // The summary list stands before this weight and still reads well, so the failure comes when
    // part of the record is already loaded.
    brokenContrast.replace(brokenContrast.find("1e+020"), 6, "weight");
    std::string wrongVersion = good;
    // The header is 28 characters long and ends in "9 ", so index 26 is the version digit. The
    // rest stays intact, leaving the version as the only ground for refusal.
    wrongVersion.replace(kHeader.size() - 2, 1, "10");
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"a wrong signature", "22 serialization::archivf 9 0 1 4 0 0 0\n"},
        {"library version 10", wrongVersion},
        {"a truncated file", good.substr(0, good.size() / 2)},
        {"a comparison record that fails to read", brokenContrast},
        {"an empty file", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(os::WriteFile(m_user.folder + CDataTransfer::kLastReportFile,
                                  os::text::ToUtf16Le(os::text::FromUtf8(c.text))));
        CDataTransfer* data = GetDataTransfer();
        // Filled with a whole bill before each load, so anything left over from the previous
        // content would show in the checks below.
        data->CopyFrom(ReportTestKit::TwoProjectBill(kTableSummary));
        data->LoadLastReport();
        EXPECT_EQ(data->GetMode(), 1);
        EXPECT_EQ(data->GetAnalyseType(), 0);
        // The data transfer reports table kind 0 here, unlike a cleared CReportDataSerialization,
        // which writes 3.
        EXPECT_EQ(data->GetTableKind(), 0);
        EXPECT_TRUE(data->GetTitle().IsEmpty());
        ProjStructList projects;
        data->GetProjectList(projects);
        EXPECT_TRUE(projects.empty());
        std::vector<TavrelKVX_DA::SteelContrast> contrast;
        data->GetSteelContrastData(contrast);
        EXPECT_TRUE(contrast.empty());
    }
}

TEST_F(LastReportFile, AFailedSaveSaysSoAndKeepsTheOldFile)
{
    CDataTransfer* data = GetDataTransfer();
    data->CopyFrom(ReportTestKit::TwoProjectBill(kTableSummary));
    data->SaveLastReport();
    std::string before;
    ASSERT_TRUE(os::ReadFile(m_user.folder + CDataTransfer::kLastReportFile, before));
    // Content different from the saved file, so that even a partly written file would differ from
    // the bytes read before.
    data->CopyFrom(Rebar(1.8));
    {
        TestKit::ReadOnlyFolder readOnly(os::text::ToUtf8(m_user.folder));
        uikit::ScriptedPrompter prompter;
        // The box must be announced before the save, because SaveLastReport raises it during the
        // call.
        prompter.ExpectBox(L"保存报表失败!", uikit::IDOK);
        data->SaveLastReport();
        EXPECT_TRUE(prompter.AllAnswered())
            << os::text::ToUtf8(prompter.Failures().empty() ? CString() : prompter.Failures()[0]);
    }
    std::string after;
    ASSERT_TRUE(os::ReadFile(m_user.folder + CDataTransfer::kLastReportFile, after));
    EXPECT_EQ(after, before);
    // Nothing else is left beside it (the column settings file was there before).
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(os::text::ToUtf8(m_user.folder)))
        if (entry.is_regular_file()) files.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted before they are compared
    // with the list.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"ReportSetting.ini", "TKVXReportInfo.kvxrpt"}));
}

// An archive of class version 0 has no rebar column width: the data transfer loads it into a fresh
// record, so its width is 0.
TEST_F(LastReportFile, AVersionZeroArchiveGivesNoRebarWidth)
{
    const std::string v0 = kHeader + "0 0 7 1 0 0 0 0 0  0  0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
    ASSERT_TRUE(
        os::WriteFile(m_user.folder + CDataTransfer::kLastReportFile, os::text::ToUtf16Le(os::text::FromUtf8(v0))));
    CDataTransfer* data = GetDataTransfer();
    // Gives the data transfer a width of 1.8 beforehand, so the 0 below shows that the old width
    // is not carried over. Loading straight into a record keeps its earlier width instead.
    data->CopyFrom(Rebar(1.8));
    data->LoadLastReport();
    EXPECT_EQ(data->GetAnalyseType(), kAnalyseGjWeight);
    EXPECT_EQ(data->GetRebarColumnWidth(), 0.0);
}

// A new result's project entries: by group, then sort number, then the rank of their column key
// ("_Plan", "_Fact", "SLMD", then the attributes); an entry being processed counts 0 and is named in
// the warning; the single flag is 1 for one entry alone, also when two come from one unit project.
TEST(DataTransfer, ANewResultsProjectEntries)
{
    ReportTestKit::OwnUserData user("report-entries");
    TavrelKVX_DA::AnalysisResult result;
    result.analyseType = kAnalyseTjqd;
    // All three belong to the same unit project and are given in the reverse of the expected
    // order, so the rank of the column key has to move them: plan, fact, then the plain entry.
    result.projects = {{L"1$SLMD", L"1", L"SLMD", 10, false},
                       {L"1$SLMD_Fact", L"1", L"SLMD_Fact", 20, false},
                       {L"1$SLMD_Plan", L"1", L"SLMD_Plan", 30, true}};
    TavrelKVX_DA::SetAnalysisResult(result);
    uikit::ScriptedPrompter prompter;
    prompter.ExpectBox(L"以下工程正在处理中\n\n-模型\n(计划时间);", uikit::IDOK);
    CDataTransfer* data = GetDataTransfer();
    data->FetchData();
    EXPECT_TRUE(prompter.AllAnswered()) << os::text::ToUtf8(prompter.Failures().empty() ? CString()
                                                                                        : prompter.Failures()[0]);
    ProjStructList projects;
    data->GetProjectList(projects);
    ASSERT_EQ(projects.size(), 3u);
    EXPECT_EQ(projects[0].ProjMark, L"1$SLMD_Plan");
    // The result gave 30 for this entry; it counts 0 because it is still being processed.
    EXPECT_EQ(projects[0].ProjPrice, 0);
    EXPECT_TRUE(projects[0].bProcessing);
    EXPECT_EQ(projects[1].ProjMark, L"1$SLMD_Fact");
    EXPECT_EQ(projects[1].ProjPrice, 20);
    EXPECT_EQ(projects[2].ProjMark, L"1$SLMD");
    EXPECT_EQ(data->IsSingle(), 0);

    // The counts go down because resize cuts from the end: 2 drops the plan entry, the one being
    // processed, and 1 leaves the plain entry alone. Going up would add empty entries instead.
    for (const size_t count : {size_t{2}, size_t{1}}) {
        SCOPED_TRACE(count);
        result.projects.resize(count);
        result.projects[0].processing = false;
        TavrelKVX_DA::SetAnalysisResult(result);
        data->FetchData();
        EXPECT_EQ(data->IsSingle(), count == 1 ? 1 : 0);
    }
    // The result was handed over through a free function and is replaced by an empty one, so later
    // tests do not start from these entries.
    TavrelKVX_DA::SetAnalysisResult({});
}

TEST(DataTransfer, TheFundTotalSumsEachAmount)
{
    ReportTestKit::OwnUserData user("report-fund");
    CReportDataSerialization r;
    r.analyseType = kAnalyseZjqd;
    TavrelKVX_DA::UnitProjFund a;
    a.UnitProjKey = L"k1";
    a.SumPrice = 10;
    a.RgfPrice = 1;
    a.SjfPrice = 0.5;
    // As a copy, b repeats the RgfPrice of 1 and SjfPrice of 0.5, which total 2 and 1. ClfPrice is
    // set in b alone and totals 3.
    TavrelKVX_DA::UnitProjFund b = a;
    b.SumPrice = 20;
    b.ClfPrice = 3;
    r.ProjectFund = {a, b};
    CDataTransfer* data = GetDataTransfer();
    TavrelKVX_DA::UnitProjFund total;
    // A mark to show that GetFundTotal leaves this field as the caller set it, both without and
    // with fund rows.
    total.reserved = 7;
    data->GetFundTotal(total);
    EXPECT_EQ(total.UnitProjName, L"合计");
    EXPECT_EQ(total.SumPrice, 0);
    data->CopyFrom(r);
    data->GetFundTotal(total);
    // Both rows carry the key k1, yet the total takes over no key from them.
    EXPECT_TRUE(total.UnitProjKey.IsEmpty());
    EXPECT_EQ(total.SumPrice, 30);
    EXPECT_EQ(total.RgfPrice, 2);
    EXPECT_EQ(total.ClfPrice, 3);
    EXPECT_EQ(total.SjfPrice, 1);
    EXPECT_EQ(total.reserved, 7);
}
