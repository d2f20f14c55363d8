/*
 * Writes small XML settings files into temporary folders, loads them through the column settings
 * classes, and compares the visible and hidden lists that come out. A test sets the path, and the
 * cost flag where it matters, before it calls Load(), and takes 1 as a good load and 0 as a
 * refused one. Later tests carry a loaded object on into a uikit grid, and read the configuration
 * file under KVX_BIN_DIR to hold its codes against a fixed list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestKit/TempFolder.h"
#include "UiParts/ColumnSettings.h"
#include "os/Files.h"
#include "os/TextCodec.h"
#include "uikit/Grid.h"

using namespace GUI;

namespace {

// A settings file written into a fresh folder; `body` is UTF-8 text between the declaration and
// the end.
class SettingsFile {
public:
    // folder_ is declared before path_, so the folder exists by the time the body asks for its
    // path and writes into it.
    explicit SettingsFile(const std::string& body) : folder_("clientui")
    {
        // The file name is joined without a separator, which relies on the folder's path ending in
        // one.
        path_ = CString(os::text::FromUtf8(folder_.Path() + "ClientUI.xml"));
        os::WriteFile(path_, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + body);
    }
    const CString& Path() const { return path_; }

private:
    TestKit::TempFolder folder_;
    CString path_;
};

// Codes are collected in index order, so comparing the result with a list checks the order of the
// columns as well as which ones are there.
std::vector<CString> VisibleCodes(const CColumnSettings& s)
{
    std::vector<CString> codes;
    for (int i = 0; i < s.GetVisibleCount(); ++i) codes.push_back(s.GetVisibleAt(i)->GetCode());
    return codes;
}

std::vector<CString> HiddenCodes(const CColumnSettings& s)
{
    std::vector<CString> codes;
    for (int i = 0; i < s.GetHiddenCount(); ++i) codes.push_back(s.GetHiddenAt(i)->GetCode());
    return codes;
}

// MEMO is the one column hidden by its own attribute. PROJATTR, TOZJCNT and DATAEXPORT carry no
// Hide, so where they end up depends on the cost flag alone. The second SLPage holds a code of its
// own, which would show up in the lists if more than the first page were read.
const char* const kDeskPage = R"(<ClientUI Version="3">
  <SLPage>
    <Col Name="序号" Code="INDEX" Width="40"/>
    <Col Name="性质" Code="PROJATTR" Width="60"/>
    <Col Name="导出" Code="DATAEXPORT" Width="60"/>
    <Col Name="备注" Code="MEMO" Hide="1" Width="60"/>
    <Col Name="数量" Code="TOZJCNT" Width="60"/>
    <Col Name="名称" Code="PROJNAME" Width="90"/>
  </SLPage>
  <SLPage><Col Name="第二页" Code="SECOND" Width="10"/></SLPage>
</ClientUI>)";

}  // namespace

// The version is matched as text, not as a number: "3.0", "03" and " 3" would all read as 3 but
// are refused. A missing SLPage fails the load, while an empty one is a good load with no columns.
TEST(ColumnSettings, FileIsUsedOnlyWithVersionThreeAndARootClientUI)
{
    struct Case {
        const char* what;
        std::string body;
        int result;
        int visible;
    };
    // INDEX is a code that neither cost setting leaves out, so a file that is accepted gives
    // exactly one visible column whatever the flag's default.
    const std::string page = "<SLPage><Col Name=\"a\" Code=\"INDEX\"/></SLPage>";
    const std::vector<Case> cases{
        {"version 3", "<ClientUI Version=\"3\">" + page + "</ClientUI>", 1, 1},
        {"version 3.0", "<ClientUI Version=\"3.0\">" + page + "</ClientUI>", 0, 0},
        {"version 03", "<ClientUI Version=\"03\">" + page + "</ClientUI>", 0, 0},
        {"version 2", "<ClientUI Version=\"2\">" + page + "</ClientUI>", 0, 0},
        {"version blank-padded", "<ClientUI Version=\" 3\">" + page + "</ClientUI>", 0, 0},
        {"no version", "<ClientUI>" + page + "</ClientUI>", 0, 0},
        {"other root", "<ClientUi Version=\"3\">" + page + "</ClientUi>", 0, 0},
        {"not XML", "<ClientUI Version=\"3\">" + page, 0, 0},
        {"no SLPage", "<ClientUI Version=\"3\"><ProjX><Col Code=\"X\"/></ProjX></ClientUI>", 0, 0},
        {"empty SLPage", "<ClientUI Version=\"3\"><SLPage/></ClientUI>", 1, 0},
    };
    // Each case needs a new settings object: a refused load keeps the earlier columns, so a shared
    // one would still count the column from the first case.
    for (const Case& c : cases) {
        SettingsFile file(c.body);
        CProjColMng settings;
        settings.SetFilePath(file.Path());
        EXPECT_EQ(settings.Load(), c.result) << c.what;
        EXPECT_EQ(settings.GetVisibleCount(), c.visible) << c.what;
    }
    // A file that cannot be opened and a path that was never set both end in a plain 0.
    CProjColMng missing;
    missing.SetFilePath(L"/nonexistent-folder/ClientUI.xml");
    EXPECT_EQ(missing.Load(), 0);
    CProjColMng noPath;
    EXPECT_EQ(noPath.Load(), 0);
}

// The lists may be replaced only once the new file has been accepted. Clearing them at the start
// of Load() would leave the second comparison with an empty list.
TEST(ColumnSettings, FailedLoadKeepsTheColumnsOfTheLastGoodOne)
{
    SettingsFile good(kDeskPage);
    // Apart from its version this file is well formed and has a usable column, so OTHER would
    // appear if the version were checked too late.
    SettingsFile stale(R"(<ClientUI Version="2"><SLPage><Col Code="OTHER"/></SLPage></ClientUI>)");
    CProjColMng settings;
    settings.SetFilePath(good.Path());
    ASSERT_EQ(settings.Load(), 1);
    std::vector<CString> before = VisibleCodes(settings);
    settings.SetFilePath(stale.Path());
    EXPECT_EQ(settings.Load(), 0);
    EXPECT_EQ(VisibleCodes(settings), before);
    // A good load replaces rather than appends.
    settings.SetFilePath(good.Path());
    // Appending would show here as each code listed twice.
    ASSERT_EQ(settings.Load(), 1);
    EXPECT_EQ(VisibleCodes(settings), before);
}

// A column is hidden either by its own Hide attribute or because the grid leaves its code out, and
// both sorts share one hidden list in file order. With the cost flag set, MEMO (Hide) therefore
// lands between PROJATTR and TOZJCNT (left out by code).
TEST(ColumnSettings, EachGridLeavesOutItsCodesFromTheFirstSLPageInFileOrder)
{
    SettingsFile file(kDeskPage);
    struct Case {
        bool cost;
        std::vector<CString> visible;
        std::vector<CString> hidden;
    };
    const std::vector<Case> cases{
        {true, {L"INDEX", L"DATAEXPORT", L"PROJNAME"}, {L"PROJATTR", L"MEMO", L"TOZJCNT"}},
        {false, {L"INDEX", L"PROJATTR", L"TOZJCNT", L"PROJNAME"}, {L"DATAEXPORT", L"MEMO"}},
    };
    for (const Case& c : cases) {
        CProjColMng settings;
        settings.SetFilePath(file.Path());
        settings.SetCostFlag(c.cost);
        ASSERT_EQ(settings.Load(), 1);
        EXPECT_EQ(VisibleCodes(settings), c.visible) << "cost " << c.cost;
        EXPECT_EQ(HiddenCodes(settings), c.hidden) << "cost " << c.cost;
        // FindColumn counts positions among the visible columns, not in the file. PROJNAME is
        // sixth in the file but is found at 2 with the cost flag and at 3 without it.
        EXPECT_EQ(settings.FindColumn(L"PROJNAME"), static_cast<int>(c.visible.size()) - 1);
        EXPECT_EQ(settings.FindColumn(L"MEMO"), -1);  // hidden columns are not found
        EXPECT_EQ(settings.FindColumn(L"SECOND"), -1);
    }
    // Another section of the same file, no exclusions of its own.
    SettingsFile transfer(R"(<ClientUI Version="3"><SLPage/><ProjX>
        <Col Code="DATAEXPORT"/><Col Code="TOZJCNT" Hide="1"/></ProjX></ClientUI>)");
    // The base class takes the section name and applies only the Hide attribute. DATAEXPORT, which
    // the grid without the cost flag leaves out, stays visible here, and the empty SLPage before
    // it is passed over.
    CColumnSettings projX(L"ProjX");
    projX.SetFilePath(transfer.Path());
    ASSERT_EQ(projX.Load(), 1);
    EXPECT_EQ(VisibleCodes(projX), std::vector<CString>{L"DATAEXPORT"});
    EXPECT_EQ(HiddenCodes(projX), std::vector<CString>{L"TOZJCNT"});
}

// Numbers are read from the front of the text: "120px" gives 120, " 30" gives 30, "abc" gives 0
// and "-5" stays negative. A column is hidden only when Hide reads as exactly 1, so "2", "-1",
// "11" and "yes" leave it visible. Alignment words are stored as written, leading blank included;
// they are judged later, by ColumnAlignment.
TEST(ColumnSettings, AttributesMissingOrOddReadAsEmptyOrTheirLeadingNumber)
{
    SettingsFile file(R"(<ClientUI Version="3"><SLPage>
        <Col/>
        <Col Name="宽" Code="A" Width="120px" Hide="1.0" HeadAlign="CENTER" ColAlign="RIGHT"/>
        <Col Code="B" Width="abc" Hide="01" HeadAlign="center" ColAlign="Right"/>
        <Col Code="C" Width=" 30" Hide="2" HeadAlign=" CENTER" ColAlign="LEFT"/>
        <Col Code="D" Hide="yes"/>
        <Col Code="E" Hide="-1" Width="-5"/>
        <Col Code="F" Hide="11"/>
    </SLPage></ClientUI>)");
    CProjColMng settings;
    settings.SetFilePath(file.Path());
    ASSERT_EQ(settings.Load(), 1);
    struct Row {
        CString code;
        CString name;
        int width;
        CString head;
        CString col;
    };
    // The Col without attributes comes first: it still counts as a column, with an empty code and
    // width 0. A and B are absent because their Hide reads as 1.
    const std::vector<Row> visible{
        {L"", L"", 0, L"", L""},  {L"C", L"", 30, L" CENTER", L"LEFT"},
        {L"D", L"", 0, L"", L""}, {L"E", L"", -5, L"", L""},
        {L"F", L"", 0, L"", L""},
    };
    // The count is asserted, not just expected, because the loop below dereferences a column for
    // each expected row.
    ASSERT_EQ(settings.GetVisibleCount(), static_cast<int>(visible.size()));
    for (size_t i = 0; i < visible.size(); ++i) {
        const CColInfo* info = settings.GetVisibleAt(static_cast<int>(i));
        EXPECT_EQ(info->GetCode(), visible[i].code) << i;
        EXPECT_EQ(info->GetName(), visible[i].name) << i;
        EXPECT_EQ(info->GetWidth(), visible[i].width) << i;
        EXPECT_EQ(info->GetHeadAlign(), visible[i].head) << i;
        EXPECT_EQ(info->GetColAlign(), visible[i].col) << i;
        EXPECT_FALSE(info->IsHidden()) << i;
    }
    // "1.0" and "01" both read as 1.
    EXPECT_EQ(HiddenCodes(settings), (std::vector<CString>{L"A", L"B"}));
    // Hidden columns keep their attributes too, so name and width can be read from the hidden list
    // as well.
    EXPECT_EQ(settings.GetHiddenAt(0)->GetName(), L"宽");
    EXPECT_EQ(settings.GetHiddenAt(0)->GetWidth(), 120);
    EXPECT_EQ(settings.GetHiddenAt(1)->GetWidth(), 0);
}

// Matching respects case and trims nothing. Whatever is not exactly CENTER or RIGHT falls back to
// left, including the empty word and "RIGHT " with a trailing blank.
TEST(ColumnSettings, AlignmentWordsAreExact)
{
    struct Case {
        const wchar_t* word;
        int align;
    };
    const Case cases[] = {
        {L"CENTER", uikit::HDF_CENTER}, {L"RIGHT", uikit::HDF_RIGHT}, {L"LEFT", uikit::HDF_LEFT},
        {L"", uikit::HDF_LEFT},         {L"center", uikit::HDF_LEFT}, {L"Right", uikit::HDF_LEFT},
        {L"CENTRE", uikit::HDF_LEFT},   {L"RIGHT ", uikit::HDF_LEFT},
    };
    for (const Case& c : cases) EXPECT_EQ(ColumnAlignment(c.word), c.align) << os::text::ToUtf8(c.word);
}

TEST(ColumnSettings, InsertColumnsFillsAGridWithTheVisibleColumnsOnly)
{
    // The hidden column has a width and alignments of its own, so it could not pass for a
    // neighbour if it reached the grid. The line break in the third name is written as a character
    // reference because an XML parser turns a literal one inside an attribute into a space.
    SettingsFile file(R"(<ClientUI Version="3"><SLPage>
        <Col Name="序号" Code="INDEX" Width="40" HeadAlign="CENTER" ColAlign="RIGHT"/>
        <Col Name="隐藏" Code="MD5" Width="99" Hide="1" HeadAlign="RIGHT" ColAlign="RIGHT"/>
        <Col Name="工程&#10;名称" Code="PROJNAME" Width="150" HeadAlign="center" ColAlign="CENTER"/>
        <Col Name="性质" Code="PROJATTR" Width="60" HeadAlign="RIGHT"/>
    </SLPage></ClientUI>)");
    CProjColMng settings;
    settings.SetFilePath(file.Path());
    // Without the cost flag PROJATTR stays visible. With it, that column would be left out and the
    // grid would get two columns instead of three.
    settings.SetCostFlag(false);
    ASSERT_EQ(settings.Load(), 1);
    uikit::GridCtrl grid;
    InsertColumns(grid, settings);
    struct Column {
        CString name;
        int width;
        int head;
        int cell;
    };
    // Lower-case "center" and the missing ColAlign both come out as left, by the rule of
    // ColumnAlignment.
    const std::vector<Column> expected{
        {L"序号", 40, uikit::HDF_CENTER, uikit::HDF_RIGHT},
        {L"工程\n名称", 150, uikit::HDF_LEFT, uikit::HDF_CENTER},
        {L"性质", 60, uikit::HDF_RIGHT, uikit::HDF_LEFT},
    };
    ASSERT_EQ(grid.GetColumnCount(), static_cast<int>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        int c = static_cast<int>(i);
        EXPECT_EQ(grid.GetColumnName(c), expected[i].name) << i;
        EXPECT_EQ(grid.GetColumnWidth(c), expected[i].width) << i;
        EXPECT_EQ(grid.GetHeaderAlign(c), expected[i].head) << i;
        EXPECT_EQ(grid.GetColumnAlign(c), expected[i].cell) << i;
        EXPECT_TRUE(grid.GetColumnVisible(c)) << i;
        EXPECT_EQ(grid.GetHeaderImage(c), -1) << i;
    }
    // A grid whose settings never loaded gets no columns.
    CProjColMng unread;
    uikit::GridCtrl empty;
    InsertColumns(empty, unread);
    EXPECT_EQ(empty.GetColumnCount(), 0);
}

TEST(ColumnSettings, ShippedFileListsEveryDeskCodeInGbk)
{
    const CString path = CString(os::text::FromUtf8(KVX_BIN_DIR)) + L"/config/ClientUI.xml";
    std::string bytes;
    ASSERT_TRUE(os::ReadFile(path, bytes));
    // The raw bytes are searched before any parsing, so this pins the encoding of the file itself.
    // The names checked at the end show that the loader decodes it.
    EXPECT_NE(bytes.find(os::text::ToGbk(L"工程名称")), std::string::npos);  // GBK, not UTF-8
    const std::vector<CString> all{L"INDEX",   L"STATUS",     L"PROJNAME", L"PROJTYPE",     L"PROJATTR",
                                   L"UPLTIME", L"CREATETIME", L"UPLUSR",   L"PROJUPLOADER", L"PROJDEPT",
                                   L"TOZJCNT", L"EXTRACT",    L"MD5",      L"DATAEXPORT",   L"MEMO"};
    struct Case {
        bool cost;
        std::vector<CString> left;
    };
    // These lists are compared unsorted, so they also fix the file order of the hidden codes. MD5
    // is hidden under both flags; the other codes depend on the flag.
    const std::vector<Case> cases{{true, {L"PROJATTR", L"TOZJCNT", L"MD5"}}, {false, {L"MD5", L"DATAEXPORT"}}};
    for (const Case& c : cases) {
        CProjColMng settings;
        settings.SetFilePath(path);
        settings.SetCostFlag(c.cost);
        ASSERT_EQ(settings.Load(), 1);
        std::vector<CString> codes = VisibleCodes(settings);
        std::vector<CString> hidden = HiddenCodes(settings);
        // Visible and hidden codes are joined and sorted before the comparison, so a code that is
        // lost, added or listed twice fails whichever list it belongs to.
        codes.insert(codes.end(), hidden.begin(), hidden.end());
        std::vector<CString> sortedAll = all;
        std::sort(codes.begin(), codes.end());
        std::sort(sortedAll.begin(), sortedAll.end());
        EXPECT_EQ(codes, sortedAll) << "cost " << c.cost;
        EXPECT_EQ(HiddenCodes(settings), c.left) << "cost " << c.cost;
        for (int i = 0; i < settings.GetVisibleCount(); ++i) {
            const CColInfo* info = settings.GetVisibleAt(i);
            EXPECT_FALSE(info->GetName().IsEmpty()) << i;
            EXPECT_GT(info->GetWidth(), 0) << i;
        }
    }
    CProjColMng cost;
    cost.SetFilePath(path);
    ASSERT_EQ(cost.Load(), 1);
    // FindColumn's result is used directly as an index, which needs both codes to be visible under
    // the default flag.
    EXPECT_EQ(cost.GetVisibleAt(cost.FindColumn(L"PROJNAME"))->GetName(), L"工程名称");
    EXPECT_EQ(cost.GetVisibleAt(cost.FindColumn(L"MEMO"))->GetName(), L"备注");
}
