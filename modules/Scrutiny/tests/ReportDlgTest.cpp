#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ReportKit/Generated.h"
#include "Scrutiny/AttrKeys.h"
#include "Scrutiny/AuditReportDlg.h"
#include "Scrutiny/CivilReportEvents.h"
#include "Scrutiny/ComparisonReportEvents.h"
#include "Scrutiny/InstallReportEvents.h"
#include "Scrutiny/RebarReportEvents.h"
#include "Scrutiny/ReportTitleSetting.h"
#include "ScrutinyStandIns.h"
#include "TestKit/TempFolder.h"
#include "Waypoints/Waypoints.h"
#include "os/ConfigFolder.h"
#include "os/Files.h"
#include "os/Module.h"
#include "os/Profile.h"
#include "os/TextCodec.h"
#include "uikit/Prompter.h"

using namespace Scrutiny;
using ScrutinyTest::AuditWorld;
using ScrutinyTest::ItemRecord;
using ScrutinyTest::StandInMediator;

namespace {

// Must stay above configSet: objects at namespace scope in one source file are initialised from
// top to bottom, and the next line already reads this path. As a static object the folder lives
// until the program ends, so the settings path stays valid for the tests that write to it.
const TestKit::TempFolder configFolder("kvx-scrutiny-report-config");
// Set during static initialisation, before a test body runs, so the settings folder the tests
// write to lies in the temporary folder. The final 1 replaces a value already present in the
// environment. The outcome is kept as a bool because an assertion cannot be made here; the
// fixture's SetUp checks it.
const bool configSet = ::setenv("KVX_CONFIG_DIR", (configFolder.Path() + "config").c_str(), 1) == 0;

// Gives an empty string when the viewer shows no report, so a later search fails with a readable
// message and no null pointer is followed.
std::string Shown(CAuditReportDlg& dlg)
{
    const auto shown = dlg.GetViewer().GetShown();
    return shown ? report::Dump(*shown) : std::string();
}

// Runs the dialog through the prompter and gives the report it showed.
std::string RunReport(CAuditReportDlg& dlg)
{
    std::string dump;
    uikit::ScriptedPrompter script;
    // The callback runs inside DoModal, so the dump has to be taken here, while the dialog is
    // still open. The prompter is created before DoModal and outlives it, and the local dump is
    // filled through the reference capture.
    script.ExpectDialog([&](uikit::Dialog& d) {
        dump = Shown(static_cast<CAuditReportDlg&>(d));
        return uikit::IDCANCEL;
    });
    dlg.DoModal();
    EXPECT_TRUE(script.Failures().empty());
    return dump;
}

// Each text is searched for from just behind the start of the previous match, so the lines must
// occur in the given order, while other text may stand between them. ASSERT_NE leaves only this
// helper: the calling test goes on to its next statement after a failure here.
void ExpectInOrder(const std::string& dump, const std::vector<const char*>& lines)
{
    size_t at = 0;
    for (const char* line : lines) {
        const size_t found = dump.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << dump;
        // The step of one character makes a repeated text need a second occurrence: "| 合计 |" given
        // first and last has to be found at two places, the total above and the total below.
        at = found + 1;
    }
}

// The quantity target report of unit project 7 on the summary tab, two keys selected.
struct QuantityReport : ::testing::Test {
    AuditWorld world;
    StandInMediator mediator;
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no export or settings
        // test runs against the user's real configuration folder when the variable could not be
        // set.
        ASSERT_TRUE(configSet);
        world.AddAttr(L"ZB", L"中标");
        world.names[7] = L"一号楼";
        // Rebuilt after the attribute and the project name are in place, because both stores are
        // shared instances that may still hold what an earlier test left in them.
        AnalysisKeyCache::Instance().Rebuild(7);
        AttrKeyStore::Instance().Rebuild();
        // Four records give two report items. The first two share item and key and add up to 300 +
        // 200 = 500, the third belongs to the same item under the second key with 120, and the
        // fourth has another budget type and so lands in the other discipline.
        world.data.items = {
            ItemRecord(1, L"010101001001", L"平整场地", L"土建预算", L"土石方工程", L"0101", L"SLYS-ZB", 300),
            ItemRecord(1, L"010101001001", L"平整场地", L"土建预算", L"土石方工程", L"0101", L"SLYS-ZB", 200),
            ItemRecord(1, L"010101001001", L"平整场地", L"土建预算", L"土石方工程", L"0101", L"SLSG-ZB", 120),
            ItemRecord(1, L"030101001001", L"配电箱", L"安装预算", L"", L"0301", L"SLYS-ZB", 2),
        };
    }
    // Unlike RunReport, this closes the dialog through its own cancel command after the drive
    // callback, so the end code comes from the dialog's command handling. The callback sees the
    // dialog open and can inspect buttons as well as the report.
    int Run(CAuditReportDlg& dlg, const std::function<void(CAuditReportDlg&)>& drive)
    {
        uikit::ScriptedPrompter script;
        script.ExpectDialog([&](uikit::Dialog& d) {
            drive(static_cast<CAuditReportDlg&>(d));
            d.OnCommand(uikit::IDCANCEL);
            return d.GetEndCode();
        });
        const int end = dlg.DoModal();
        EXPECT_TRUE(script.Failures().empty());
        return end;
    }
};

}  // namespace

TEST_F(QuantityReport, GroupsItemsUnderTheirDisciplineAndLevelWithQuantitiesPerHundredSquareMetres)
{
    // The last constructor argument selects the report, here 1 for the quantity targets. The area
    // is passed as text in square metres, and "250" makes 2.5 units of a hundred, the divisor
    // behind the per-hundred values below.
    CAuditReportDlg dlg(&mediator, 3, nullptr, 1);
    dlg.SetMediator(&mediator);
    dlg.SetUnitProjId(7);
    dlg.SetAreaText(L"250");
    std::string dump;
    Run(dlg, [&](CAuditReportDlg& d) {
        dump = Shown(d);
        EXPECT_FALSE(d.GetButton(CAuditReportDlg::IDC_SORT).IsWindowVisible());
        // With the sort button hidden, the cancel button is moved to its left edge, so no gap is
        // left in the row of buttons.
        EXPECT_EQ(d.GetButton(uikit::IDCANCEL).GetWindowRect().left,
                  d.GetButton(CAuditReportDlg::IDC_SORT).GetWindowRect().left);
    });
    EXPECT_NE(dump.find("box Title \"工程量指标表\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("box Department \"项目名称：一号楼\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("box Area \"建筑面积：250 ㎡\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("caption 工程量 \"工程量\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("caption 百平米工程量 \"百平米工程量\""), std::string::npos) << dump;
    // Sums of one item and key, per 100 m² of 250 m²; the grey group rows above, numbered too.
    EXPECT_NE(dump.find("| 1 |  | 建筑装饰工程 |"), std::string::npos) << dump;
    EXPECT_NE(dump.find("| 2 |  | 土石方工程 |"), std::string::npos) << dump;
    // 500 / 2.5 = 200.00 for the first key and 120 / 2.5 = 48.00 for the second. The row number is
    // 3 because the discipline row and the level row above it are counted too.
    EXPECT_NE(dump.find("| 3 | 010101001001 | 平整场地 |  | m3 | 500.00 | 120.00 | 200.00 | 48.00"), std::string::npos)
        << dump;
    EXPECT_NE(dump.find("| 4 |  | 安装工程 |"), std::string::npos) << dump;
    EXPECT_NE(dump.find("0xEBEBEB | 1 |"), std::string::npos) << dump;
    // A fatal check, since calling back() on an empty vector below would be undefined behaviour.
    ASSERT_FALSE(world.data.filters.empty());
    EXPECT_EQ(world.data.calls.back(), "items total");
    // The number given to SetUnitProjId arrives in the data query as the text "7", the one entry
    // of the filter list.
    EXPECT_EQ(world.data.filters.back()[0].vctFact, std::vector<std::wstring>{L"7"});
}

// Where the quantity target report puts its items: a civil item under 建筑装饰工程 and the levels of
// its path, any other budget type (or none) under 安装工程; items of one sort code by their codes, the
// norms' in their natural order; the group rows numbered and grey, with their names alone. A result
// of norms alone hides the characteristic; without data it keeps its column as it is; the rebar tab
// asks with an empty report key.
TEST_F(QuantityReport, ItemsUnderTheirDisciplineAndLevelsInCodeOrder)
{
    // Name and characteristic are derived from the code, so "2-9" yields "名2-9" and the expected
    // rows can be told apart. Sort code, key and quantity are the same for all items, which leaves
    // the item code to decide the order within a group.
    auto item = [](int isQD, const CString& code, const CString& type, const CString& level) {
        KVX_SCRUTINY::QtyPriceRecord r = ItemRecord(isQD, code, L"名" + code, type, level, L"01", L"SLYS-ZB", 1);
        r.strCharacterist = L"特征" + code;
        return r;
    };
    // The φ in "AφB" separates two levels, which become the group rows 2 and 3. 2-10 is handed in
    // before 2-9, so the expected order can come only from sorting, and the items with an empty
    // level stand directly under their discipline row.
    world.data.items = {item(0, L"2-10", L"土建预算", L"AφB"), item(0, L"2-9", L"土建预算", L"AφB"),
                        item(0, L"3-1", L"电气", L""), item(0, L"3-2", L"", L"")};
    CAuditReportDlg dlg(&mediator, 3, nullptr, 1);
    dlg.SetMediator(&mediator);
    const std::string dump = RunReport(dlg);
    ExpectInOrder(dump, {"0xEBEBEB | 1 |  | 建筑装饰工程 |  |  |  |  | \n", "0xEBEBEB | 2 |  | A |  |  |  |  | \n",
                         "0xEBEBEB | 3 |  | B |  |  |  |  | \n", "0xFFFFFF | 4 | 2-9 | 名2-9 | m3 | 1.00",
                         "| 5 | 2-10 |", "0xEBEBEB | 6 |  | 安装工程 |  |  |  |  | \n", "| 7 | 3-1 |", "| 8 | 3-2 |"});
    // The column is gone although each record carries a characteristic: what counts is that none
    // of the items is flagged as 1 in the first field.
    EXPECT_EQ(dump.find("  Characterist "), std::string::npos) << dump;
    EXPECT_EQ(world.data.calls.back(), "items total");

    world.data.items.clear();
    // The tab decides the report key of the query: the run above asked for "items total", while
    // tab 2 asks for "items " with nothing behind the space.
    mediator.tab = 2;
    CAuditReportDlg empty(&mediator, 3, nullptr, 1);
    empty.SetMediator(&mediator);
    const std::string none = RunReport(empty);
    EXPECT_NE(none.find("rows 0"), std::string::npos) << none;
    EXPECT_NE(none.find("  Characterist \"项目特征\""), std::string::npos) << none;
    EXPECT_EQ(world.data.calls.back(), "items ");
}

TEST_F(QuantityReport, ExportDefaultsAndTheOverwriteQuestion)
{
    // The export folder is remembered in the user's settings folder (this program's own).
    const CString setting = CString(os::UserConfigFolder()) + L"/setting.ini";
    // The folder has to exist before the profile functions can write setting.ini into it.
    ASSERT_TRUE(os::EnsurePrivateFolder(os::UserConfigFolder()));
    // Clears a folder remembered earlier, since the settings file outlives a single dialog. With
    // an empty entry the default falls back to the home folder and the name "export" plus the
    // extension passed in.
    os::WritePrivateProfileString(L"export", L"dir", L"", setting);
    EXPECT_EQ(CAuditReportDlg::DefaultExportFile(L".xls"), CString(os::UserHomeFolder()) + L"/export.xls");
    const std::filesystem::path folder = std::filesystem::path(configFolder.Path()) / "exports";
    std::filesystem::create_directories(folder);
    // The trailing slash belongs to the stored value: DefaultExportFile is expected to give
    // exactly dir followed by "export.pdf", with no separator added.
    const CString dir = CString(os::text::FromUtf8(folder.string() + "/"));
    os::WritePrivateProfileString(L"export", L"dir", dir, setting);
    EXPECT_EQ(CAuditReportDlg::DefaultExportFile(L".pdf"), dir + L"export.pdf");

    const CString chosen = dir + L"数量.pdf";
    // Written once, before the loop, so the order of the answers matters: the cancelled pass must
    // come first and find "old" untouched, because the confirmed pass replaces the content.
    std::ofstream(os::text::ToUtf8(chosen)) << "old";
    for (const int answer : {uikit::IDCANCEL, uikit::IDOK}) {
        // Reset in each pass, so the entry read at the end shows whether this very export stored
        // its folder.
        os::WritePrivateProfileString(L"export", L"dir", L"", setting);
        CAuditReportDlg dlg(&mediator, 3, nullptr, 1);
        dlg.SetMediator(&mediator);
        uikit::ScriptedPrompter script;
        script.ExpectDialog([&](uikit::Dialog& d) {
            static_cast<CAuditReportDlg&>(d).Export(CAuditReportDlg::ID_EXPORT_PDF);
            return uikit::IDCANCEL;
        });
        // The scripted user picks the prepared file, whose existence then brings up the overwrite
        // question. The lambda checks the path the dialog proposed, which is the home folder again
        // because the remembered one was just cleared.
        script.ExpectSaveFile(chosen, [&](const CString& defaultPath) {
            EXPECT_EQ(defaultPath, CString(os::UserHomeFolder()) + L"/export.pdf");
        });
        script.ExpectBox(L"文件已存在,是否覆盖？", answer);
        dlg.DoModal();
        EXPECT_TRUE(script.Failures().empty());
        std::ifstream in(os::text::ToUtf8(chosen));
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Comparing two booleans covers both passes: after a cancel the text must still be "old",
        // and after OK it must not be.
        EXPECT_EQ(text == "old", answer == uikit::IDCANCEL);
        // The folder is remembered only once the export goes through: a refused overwrite leaves
        // the entry empty, while a confirmed one stores the folder of the chosen file with its
        // trailing slash.
        EXPECT_EQ(os::GetPrivateProfileString(L"export", L"dir", L"", setting),
                  answer == uikit::IDOK ? dir : CString());
    }
    ASSERT_FALSE(world.functions.empty());
    EXPECT_EQ(world.functions.back().function, L"明细报表");
    // The record carries the owner's current unit project.
    EXPECT_EQ(world.functions.back().ppids, std::vector<int>{mediator.id});
}

// A value whose key has no column (a field the report lacks) ends that generation: its message goes
// to the user as a box and the dialog stays open with nothing shown.
TEST_F(QuantityReport, AFailingReportCallEndsTheGenerationWithItsMessageAndTheDialogStaysOpen)
{
    // "XX" is not among the registered attributes, so this record's key gets no column. It is
    // appended behind the four good records of SetUp, which shows that one such value stops the
    // whole generation and no partial report appears.
    world.data.items.push_back(
        ItemRecord(1, L"010101002001", L"挖土方", L"土建预算", L"土石方工程", L"0101", L"SLYS-XX", 3));
    CAuditReportDlg dlg(&mediator, 3, nullptr, 1);
    dlg.SetMediator(&mediator);
    uikit::ScriptedPrompter script;
    bool open = false;
    script.ExpectDialog([&](uikit::Dialog& d) {
        open = !d.IsEnded();
        EXPECT_EQ(static_cast<CAuditReportDlg&>(d).GetViewer().GetShown(), nullptr);
        return uikit::IDCANCEL;
    });
    dlg.DoModal();
    EXPECT_TRUE(open);
    // Shown() returns prompts of several kinds with a prefix, so the boxes are picked out first.
    // Comparing the whole list also proves that the message came up exactly once.
    std::vector<CString> boxes;
    for (const CString& shown : script.Shown())
        if (shown.Left(4) == L"box:") boxes.push_back(shown);
    EXPECT_EQ(boxes, std::vector<CString>{L"box:提示:the object does not exist"});
}

// Only a comparison of several keys sorts: no detail report shows the sort button, whatever keys it is
// handed, nor a comparison of one key; the close button then stands where the sort button was.
TEST_F(QuantityReport, OnlyAComparisonOfSeveralKeysShowsTheSortButton)
{
    // One empty row list serves all the dialogs. They receive its address, so it is declared
    // outside the loops and outlives each of them.
    ItemRowExs rows;
    // Fourteen report types with two key lists make 28 dialogs, and just one of them, type 13 with
    // two keys, may show the sort button. The traces name the type and the number of keys when a
    // combination fails.
    for (int type = 0; type <= 13; ++type)
        for (const std::vector<CString>& keys : {std::vector<CString>{L"SLYS-ZB"}, {L"SLYS-ZB", L"SLSG-ZB"}}) {
            SCOPED_TRACE(type);
            SCOPED_TRACE(keys.size());
            CAuditReportDlg dlg(&mediator, 3, nullptr, type);
            dlg.SetMediator(&mediator);
            dlg.SetColumnKeys(keys);
            dlg.SetAmountRows(&rows);
            const bool sorts = type == 13 && keys.size() == 2;
            Run(dlg, [&](CAuditReportDlg& d) {
                EXPECT_EQ(d.GetButton(CAuditReportDlg::IDC_SORT).IsWindowVisible(), sorts);
                if (!sorts) {
                    EXPECT_EQ(d.GetButton(uikit::IDCANCEL).GetWindowRect().left,
                              d.GetButton(CAuditReportDlg::IDC_SORT).GetWindowRect().left);
                }
            });
        }
}

TEST(HeaderText, SplitAndJoinAsTheSectionsShow)
{
    // The first line is the department and, when the area flag is set, the second is the area; the
    // rest is the description with its line breaks kept. Without the flag the second line already
    // belongs to the description. A blank or absent line falls back to its bare label, and the
    // second flag chooses 工程名称 over 项目名称 for the department.
    const struct {
        const wchar_t* text;
        bool area;
        bool named;
        const wchar_t* department;
        const wchar_t* areaLine;
        const wchar_t* desc;
    } cases[] = {
        {L"项目名称：一号\r\n建筑面积：250 ㎡\r\n说明一\r\n说明二", true, false, L"项目名称：一号", L"建筑面积：250 ㎡",
         L"说明一\r\n说明二"},
        {L"项目名称：一号\r\n说明一", false, false, L"项目名称：一号", L"建筑面积：", L"说明一"},
        {L"只有一行", true, false, L"只有一行", L"建筑面积：", L""},
        {L"\r\n\r\n说明", true, true, L"工程名称：", L"建筑面积：", L"说明"},
        {L"", true, false, L"项目名称：", L"建筑面积：", L""},
    };
    for (const auto& c : cases) {
        const HeaderLines lines = SplitHeaderText(c.text, c.area, c.named);
        EXPECT_EQ(lines.department, c.department) << std::wstring(c.text);
        EXPECT_EQ(lines.area, c.areaLine) << std::wstring(c.text);
        EXPECT_EQ(lines.description, c.desc) << std::wstring(c.text);
    }
    // The area section hidden: the department line followed directly by the description.
    EXPECT_EQ(JoinHeaderText(true, L"项目名称：一号", false, L"建筑面积：1 ㎡", true, L"说明"),
              L"项目名称：一号\r\n说明");
    EXPECT_EQ(JoinHeaderText(false, L"x", true, L"建筑面积：1 ㎡", false, L""), L"建筑面积：1 ㎡");
}

TEST_F(QuantityReport, HeaderSettingsRewriteTheHeadersAndBuildTheReportAgain)
{
    CAuditReportDlg dlg(&mediator, 3, nullptr, 1);
    dlg.SetMediator(&mediator);
    dlg.SetUnitProjId(7);
    dlg.SetAreaText(L"250");
    std::string dump;
    uikit::ScriptedPrompter script;
    // Expectations for dialogs are used up in order: the report dialog comes first, and its
    // EditHeader call opens the settings dialog while this callback is still running. The dump is
    // taken after EditHeader returns, so it shows the rebuilt report.
    script.ExpectDialog([&](uikit::Dialog& d) {
        static_cast<CAuditReportDlg&>(d).EditHeader();
        dump = Shown(static_cast<CAuditReportDlg&>(d));
        return uikit::IDCANCEL;
    });
    script.ExpectDialog([&](uikit::Dialog& d) {
        auto& settings = static_cast<CReportTitleSetting&>(d);
        EXPECT_EQ(settings.GetTitleEdit().GetWindowText(), L"工程量指标表");
        EXPECT_EQ(settings.GetTextEdit().GetWindowText(), L"项目名称：一号楼\r\n建筑面积：250 ㎡");
        settings.GetTitleEdit().Type(L"新标题");
        // The second line is left blank on purpose. The split reads it as an empty area line,
        // which comes back as the bare label 建筑面积： and not as the old 250 ㎡, and the remaining two
        // lines become the description.
        settings.GetTextEdit().Type(L"项目名称：二号楼\r\n\r\n第一行\r\n第二行");
        // Goes through the OK command so that the dialog takes over the typed texts itself; the
        // end code it sets is then handed back to the prompter.
        d.OnCommand(uikit::IDOK);
        return d.GetEndCode();
    });
    dlg.DoModal();
    EXPECT_TRUE(script.Failures().empty());
    EXPECT_NE(dump.find("box Title \"新标题\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("box Department \"项目名称：二号楼\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("box Area \"建筑面积：\""), std::string::npos) << dump;
    // The lines as entered (the dump writes the line feed as "\n").
    EXPECT_NE(dump.find("box Desc \"第一行\r\\n第二行\""), std::string::npos) << dump;
    EXPECT_EQ(world.functions.back().function, L"明细报表");
}

namespace {

// Builds a comparison row from key and text pairs. Quantities and unit prices are filled in, while
// totals and differences stay empty because the report works them out. The fixed sort code leaves
// the item code as the default order, and the returned pointer passes ownership to the caller's
// row list.
std::unique_ptr<ItemRowEx> Row(const CString& code, const CString& kind, const CString& path,
                               std::vector<std::pair<CString, CString>> qty,
                               std::vector<std::pair<CString, CString>> price)
{
    auto r = std::make_unique<ItemRowEx>();
    r->itemKind = 1;
    r->code = code;
    r->name = L"名" + code;
    r->unit = L"m3";
    r->budgetKind = kind;
    r->groupPath = path;
    r->sortCode = L"01";
    for (auto& q : qty) r->qtyValues.push_back({q.first, q.second});
    for (auto& p : price) r->priceValues.push_back({p.first, p.second});
    return r;
}

// The comparison report of three keys: K1 中标, K2 成本, K3 结算.
struct ComparisonReport : QuantityReport {
    // The order of the keys carries meaning: in the comparison, the later keys are measured
    // against the first, which gives column names such as Qty-SLYS-CB-SLYS-ZB for the second minus
    // the first.
    const std::vector<CString> keys = {L"SLYS-ZB", L"SLYS-CB", L"SLYS-JS"};
    ItemRowExs rows;
    void SetUp() override
    {
        QuantityReport::SetUp();
        // Drops the attribute the base SetUp registered, so 中标 is not entered twice when the three
        // attributes of this fixture are added.
        world.attrs.clear();
        world.AddAttr(L"ZB", L"中标");
        world.AddAttr(L"CB", L"成本");
        world.AddAttr(L"JS", L"结算");
        AttrKeyStore::Instance().Rebuild();
        // The selection lives in the shared store, so it is emptied before the three keys go in.
        // Tests that need fewer keys repeat this step with their own.
        AttrKeyStore::Instance().ClearSelection();
        for (const CString& k : keys) AttrKeyStore::Instance().AddToSelection(k);
        // Amounts that follow from these rows: B has 10 × 2 = 20 and 12.5 × 2 = 25, A has 10 and
        // 9, and C has 2.5 × 3.333 = 8.33 under the second key alone. B is listed before A, so a
        // report in code order must have sorted them.
        rows.push_back(Row(L"B", L"钢筋预算", L"A φB", {{keys[0], L"10"}, {keys[1], L"12.5"}},
                           {{keys[0], L"2"}, {keys[1], L"2"}}));
        rows.push_back(
            Row(L"A", L"钢筋预算", L"A φB", {{keys[0], L"10"}, {keys[1], L"9"}}, {{keys[0], L"1"}, {keys[1], L"1"}}));
        rows.push_back(Row(L"C", L"电气", L"", {{keys[1], L"2.5"}}, {{keys[1], L"3.333"}}));
        // Removes the space before φ, turning "A φB" into "AφB", so the level rows are named A and
        // B without a trailing blank.
        for (auto& r : rows) r->groupPath.Replace(L" ", L"");
    }
    // The comparison table (type 13) of unit project 7 over the keys and rows.
    void Fill(CAuditReportDlg& dlg)
    {
        dlg.SetMediator(&mediator);
        dlg.SetUnitProjId(7);
        dlg.SetColumnKeys(keys);
        // Hands over the address of the fixture's rows. The fixture outlives the dialogs, which
        // are local to the test bodies.
        dlg.SetAmountRows(&rows);
    }
};

}  // namespace

TEST(ComparisonRows, AmountsAndDifferences)
{
    const std::vector<CString> keys = {L"K1", L"K2", L"K3"};
    CQDQtyAndPriceEvent event(nullptr, keys);
    ItemRowEx row;
    // The second argument of ComputeDiffs chooses the values: 0 takes quantities, with three
    // decimals and the prefix Qty, and 2 takes totals, with two decimals and the prefix Total. The
    // third key is present but empty, so it gets no difference entry at all.
    row.qtyValues = {{L"K1", L"10"}, {L"K2", L"12.5"}, {L"K3", L""}};
    event.ComputeDiffs(row, 0);
    EXPECT_EQ(row.qtyDiffs, (std::map<CString, CString>{{L"Qty-K2-K1", L"2.500"}}));
    ItemRowEx noFirst;
    // A missing first key counts as zero, so the difference is the full 12.500. The time
    // comparison further down behaves differently when its reference is missing.
    noFirst.qtyValues = {{L"K2", L"12.5"}};
    event.ComputeDiffs(noFirst, 0);
    EXPECT_EQ(noFirst.qtyDiffs, (std::map<CString, CString>{{L"Qty-K2-K1", L"12.500"}}));
    ItemRowEx amounts;
    // Rounding is applied to the difference: 1.004 - 1.000 = 0.004 becomes 0.00, and 0.994 - 1.000
    // = -0.006 becomes -0.01.
    amounts.totalValues = {{L"K1", L"1.000"}, {L"K2", L"1.004"}, {L"K3", L"0.994"}};
    event.ComputeDiffs(amounts, 2);
    EXPECT_EQ(amounts.totalDiffs, (std::map<CString, CString>{{L"Total-K2-K1", L"0.00"}, {L"Total-K3-K1", L"-0.01"}}));
    ItemRowEx priced;
    // 2.5 × 3.333 = 8.3325 is rounded to 8.33. The "-" is no number, so its amount is an empty
    // text, yet the entry itself is kept and the list still holds one total per key.
    priced.qtyValues = {{L"K1", L"2.5"}, {L"K2", L"-"}};
    priced.priceValues = {{L"K1", L"3.333"}, {L"K2", L"4"}};
    ComputeAmounts(priced);
    ASSERT_EQ(priced.totalValues.size(), 2u);
    EXPECT_EQ(priced.totalValues[0].strVal, L"8.33");
    EXPECT_EQ(priced.totalValues[1].strVal, L"");
}

TEST_F(ComparisonReport, GroupsSumTheirItemsTotalsStandAboveAndBelowAndADifferenceColumnSorts)
{
    CAuditReportDlg dlg(&mediator, 1, nullptr, 13);
    Fill(dlg);
    dlg.SetTitle(L"多工程性质对比表");
    std::string first, ascending, descending, byCode, greyed;
    uikit::ScriptedPrompter script;
    script.ExpectDialog([&](uikit::Dialog& d) {
        auto& report = static_cast<CAuditReportDlg&>(d);
        EXPECT_TRUE(report.GetButton(CAuditReportDlg::IDC_SORT).IsWindowVisible());
        first = Shown(report);
        // Sorting without a difference column says so; a caption that is no difference clears it.
        report.Sort(CAuditReportDlg::ID_SORT_UP);
        // A plain quantity caption can be clicked but is not accepted as a sort column; only a
        // difference caption sets the selection.
        EXPECT_TRUE(report.GetViewer().ClickTitle(L"Qty-SLYS-ZB"));
        EXPECT_TRUE(report.GetSelectedColumn().IsEmpty());
        EXPECT_TRUE(report.GetViewer().ClickTitle(L"Qty-SLYS-CB-SLYS-ZB"));
        EXPECT_EQ(report.GetSelectedColumn(), L"Qty-SLYS-CB-SLYS-ZB");
        greyed = Shown(report);
        // A sort uses up the selected column, which is why the caption is clicked again before
        // each further sort.
        report.Sort(CAuditReportDlg::ID_SORT_DOWN);
        descending = Shown(report);
        report.GetViewer().ClickTitle(L"Qty-SLYS-CB-SLYS-ZB");
        report.Sort(CAuditReportDlg::ID_SORT_UP);
        ascending = Shown(report);
        report.GetViewer().ClickTitle(L"Qty-SLYS-CB-SLYS-ZB");
        report.Sort(CAuditReportDlg::ID_SORT_DEFAULT);
        byCode = Shown(report);
        // A difference picked, then a caption that is none: the next sort has no column again.
        report.GetViewer().ClickTitle(L"Qty-SLYS-CB-SLYS-ZB");
        report.GetViewer().ClickTitle(L"Qty-SLYS-ZB");
        report.Sort(CAuditReportDlg::ID_SORT_UP);
        return uikit::IDCANCEL;
    });
    // Two warnings are expected, one for the first sort, made before a column was picked, and one
    // for the last, whose selection was cleared by clicking a plain quantity caption.
    script.ExpectBox(L"请选择一列差值列！", uikit::IDOK);
    script.ExpectBox(L"请选择一列差值列！", uikit::IDOK);
    dlg.DoModal();
    EXPECT_TRUE(script.Failures().empty());
    EXPECT_NE(first.find("Qty-SLYS-CB-SLYS-ZB \"差值\""), std::string::npos) << first;
    EXPECT_NE(first.find("caption 工程量 \"工程量\""), std::string::npos) << first;
    EXPECT_NE(first.find("caption 合价(元) \"合价(元)\""), std::string::npos) << first;
    // 合计 first and last with the sum of every amount; the groups sum their items; items numbered.
    EXPECT_NE(first.find("0xEBEBEB | 合计 |  |  |  |  |  |  |  |  |  |  |  |  | 30.00 | 42.33 | 12.33 |"),
              std::string::npos)
        << first;
    // Group B holds the items A and B: 20 + 10 = 30.00, 25 + 9 = 34.00, difference 4.00. Its
    // quantity and price cells stay empty, as only amounts are summed.
    EXPECT_NE(first.find("| 3 |  | B |  |  |  |  |  |  |  |  |  |  | 30.00 | 34.00 | 4.00 |"), std::string::npos)
        << first;
    EXPECT_NE(first.find("| 1 |  | 建筑装饰工程 |"), std::string::npos) << first;
    // Item B has number 5, behind three group rows and item A. The blank cells after 2.500 and
    // after the two prices belong to the third key, for which the row has no values.
    EXPECT_NE(
        first.find("| 5 | B | 名B |  | m3 | 10.000 | 12.500 | 2.500 |  |  | 2.00 | 2.00 |  | 20.00 | 25.00 | 5.00 |"),
        std::string::npos)
        << first;
    EXPECT_NE(first.find("| 6 |  | 安装工程 |"), std::string::npos) << first;
    // The second search starts behind the first hit, so a single total line cannot satisfy both
    // checks.
    const size_t firstTotal = first.find("| 合计 |");
    ASSERT_NE(firstTotal, std::string::npos) << first;
    EXPECT_NE(first.find("| 合计 |", firstTotal + 1), std::string::npos) << first;
    const size_t caption = greyed.find("  Qty-SLYS-CB-SLYS-ZB \"差值\"");
    ASSERT_NE(caption, std::string::npos) << greyed;
    // The search is confined to the one line of this column, so a grey title of some other column
    // cannot make the check pass.
    EXPECT_NE(greyed.substr(caption, greyed.find('\n', caption) - caption).find("titleBack=0xEBEBEB"),
              std::string::npos)
        << greyed;
    // The sort used the selection: the next caption clicked starts afresh, the grey one white again.
    EXPECT_NE(byCode.find("titleBack=0xFFFFFF"), std::string::npos) << byCode;
    // Descending by K2 - K1: B (2.5) before A (-1); ascending the other way; default by code.
    EXPECT_LT(descending.find("| B | 名B"), descending.find("| A | 名A")) << descending;
    EXPECT_LT(ascending.find("| A | 名A"), ascending.find("| B | 名B")) << ascending;
    EXPECT_LT(byCode.find("| A | 名A"), byCode.find("| B | 名B")) << byCode;
}

TEST_F(ComparisonReport, TheSortMenuClosedWithoutAPickSortsNothingAndKeepsTheColumn)
{
    CAuditReportDlg dlg(&mediator, 1, nullptr, 13);
    Fill(dlg);
    std::string picked, dismissed, descending;
    uikit::ScriptedPrompter script;
    script.ExpectDialog([&](uikit::Dialog& d) {
        auto& report = static_cast<CAuditReportDlg&>(d);
        uikit::Button& sort = report.GetButton(CAuditReportDlg::IDC_SORT);
        sort.Click();  // no column yet, menu dismissed: no word about the column
        EXPECT_TRUE(report.GetViewer().ClickTitle(L"Qty-SLYS-CB-SLYS-ZB"));
        picked = Shown(report);
        sort.Click();  // dismissed again: the report and the column stay
        dismissed = Shown(report);
        EXPECT_EQ(report.GetSelectedColumn(), L"Qty-SLYS-CB-SLYS-ZB");
        EXPECT_EQ(sort.GetWindowText(), L"排序");
        sort.Click();  // 降序 picked
        descending = Shown(report);
        EXPECT_TRUE(report.GetSelectedColumn().IsEmpty());
        EXPECT_EQ(sort.GetWindowText(), L"降序");
        return uikit::IDCANCEL;
    });
    // Each click on the sort button opens a menu, and the three answers are used in turn. An
    // answer of 0 stands for a menu closed without a choice.
    script.ExpectMenu(0);
    script.ExpectMenu(0);
    script.ExpectMenu(CAuditReportDlg::ID_SORT_DOWN);
    dlg.DoModal();
    EXPECT_TRUE(script.Failures().empty());
    // The whole dumps are compared, so the grey caption of the picked column has to survive the
    // dismissed menu along with the row order.
    EXPECT_EQ(dismissed, picked);
    // Descending by K2 - K1: B (2.5) before A (-1), where the report's own order has A first.
    EXPECT_LT(picked.find("| A | 名A"), picked.find("| B | 名B")) << picked;
    EXPECT_LT(descending.find("| B | 名B"), descending.find("| A | 名A")) << descending;
}

TEST(NaturalCodeOrder, DigitRunsCompareAsNumbers)
{
    // "2-9" comes before "2-10" because 9 < 10 as numbers, although the character 9 sorts behind
    // 1. A code that begins another one is the smaller, and equal codes give false both ways, as
    // the strict ordering of a sort requires.
    const struct {
        const wchar_t* a;
        const wchar_t* b;
        bool less;
    } cases[] = {{L"2-9", L"2-10", true}, {L"2-10", L"2-9", false}, {L"A1", L"A1", false},
                 {L"A1", L"A1-1", true},  {L"B1", L"A2", false},    {L"10-1", L"9-9", false}};
    for (const auto& c : cases) EXPECT_EQ(NaturalCodeLess(c.a, c.b), c.less) << std::wstring(c.a) << " " << c.b;
}

TEST_F(ComparisonReport, PerAreaValuesOfOneKeyAsCostOrAsRebarQuantity)
{
    const struct {
        bool rebar;
        const char* item;
        // Both cases divide by the area of 1250: 50000 / 1250 = 40.00 for a cost, shown with two
        // decimals, and 2.5 / 1250 = 0.002 for a rebar quantity, shown with three.
        const char* group;
    } cases[] = {{false, "| 平整场地 |  | 50000.00 | 40.00", "| 土石方 |  | 50000.00 | 40.00"},
                 {true, "| 平整场地 |  | t | 2.50 | 0.002", "| 土石方 |  |  |  | "}};  // the unit shows for rebar
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rebar);
        ItemRows shares;
        auto item = std::make_unique<ItemRow>();
        item->itemKind = 1;
        item->code = L"010101001001";
        item->name = L"平整场地";
        item->unit = L"t";
        item->budgetKind = L"土建预算";
        item->groupPath = L"土石方";
        item->qtyValues = {{keys[0], c.rebar ? L"2.500" : L"50000.000"}};
        shares.push_back(std::move(item));
        CAuditReportDlg dlg(&mediator, 1, nullptr, 14);
        dlg.SetMediator(&mediator);
        dlg.SetUnitProjId(7);
        dlg.SetColumnKeys({keys[0]});
        dlg.SetRebar(c.rebar);
        dlg.SetAreaText(L"1250");
        // This report type takes its rows through SetShareRows as plain ItemRow objects, not
        // through SetAmountRows as the comparison does.
        dlg.SetShareRows(&shares);
        const std::string dump = RunReport(dlg);
        EXPECT_NE(dump.find(c.item), std::string::npos) << dump;
        // Both sides are booleans, so the line demands total rows in the cost report and their
        // absence in the rebar report.
        EXPECT_EQ(dump.find("合计") != std::string::npos, !c.rebar) << dump;
        EXPECT_NE(dump.find(c.rebar ? "\"平方米工程量\"" : "\"平方米造价(元/m2)\""), std::string::npos) << dump;
        // The group above carries the sum in a cost report, nothing in a rebar report.
        EXPECT_NE(dump.find(c.group), std::string::npos) << dump;
    }
}

TEST(TimeComparison, ReferenceKeysColumnsAndDifferences)
{
    // The number beside a key is 1 for planned and 0 for not planned. A key is compared with the
    // SLMD key of its own prefix: SLYS-ZB is not planned and refers to SLYS-SLMD_Fact, the fact
    // key refers to the plan, and the plan has nothing to refer to. JS has no prefix and so no
    // reference.
    const std::map<CString, int> timeKeys = {
        {L"SLYS-SLMD_Plan", 1}, {L"SLYS-SLMD_Fact", 0}, {L"SLYS-ZB", 0}, {L"SLSG-ZB", 1}, {L"JS", 0}};
    CQdQtyAndPriceEvent_EvChart event(nullptr, {L"SLYS-SLMD_Plan", L"SLYS-SLMD_Fact", L"SLYS-ZB"}, timeKeys);
    EXPECT_EQ(event.ReferenceKey(L"SLYS-SLMD_Plan"), L"");
    EXPECT_EQ(event.ReferenceKey(L"SLYS-SLMD_Fact"), L"SLYS-SLMD_Plan");
    EXPECT_EQ(event.ReferenceKey(L"SLYS-ZB"), L"SLYS-SLMD_Fact");
    EXPECT_EQ(event.ReferenceKey(L"SLSG-ZB"), L"");  // planned, but SLSG-SLMD_Plan is no time key
    EXPECT_EQ(event.ReferenceKey(L"JS"), L"");
    ItemRowEx row;
    row.qtyValues = {{L"SLYS-SLMD_Plan", L"10"}, {L"SLYS-SLMD_Fact", L"9.996"}, {L"SLYS-ZB", L"8"}};
    // Each value is set against its own reference and not against the first key: 9.996 - 10 =
    // -0.004 and 8 - 9.996 = -1.996.
    event.ComputeDiffs(row, 0);
    EXPECT_EQ(row.qtyDiffs, (std::map<CString, CString>{{L"Qty-SLYS-SLMD_Fact-SLYS-SLMD_Plan", L"-0.004"},
                                                        {L"Qty-SLYS-ZB-SLYS-SLMD_Fact", L"-1.996"}}));
    ItemRowEx noFact;
    // With no entry for the reference key the difference is left out. The next case differs
    // slightly: there the entry exists with an empty text, which counts as zero and gives 8.000.
    noFact.qtyValues = {{L"SLYS-ZB", L"8"}};
    event.ComputeDiffs(noFact, 0);
    EXPECT_TRUE(noFact.qtyDiffs.empty());
    ItemRowEx emptyFact;
    emptyFact.qtyValues = {{L"SLYS-SLMD_Fact", L""}, {L"SLYS-ZB", L"8"}};
    event.ComputeDiffs(emptyFact, 0);
    EXPECT_EQ(emptyFact.qtyDiffs, (std::map<CString, CString>{{L"Qty-SLYS-ZB-SLYS-SLMD_Fact", L"8.000"}}));
    ItemRowEx amounts;
    // -0.004 rounds to zero at two decimals, and the expected text is "0.00" without a minus sign.
    amounts.totalValues = {{L"SLYS-SLMD_Plan", L"10"}, {L"SLYS-SLMD_Fact", L"9.996"}};
    event.ComputeDiffs(amounts, 2);
    EXPECT_EQ(amounts.totalDiffs, (std::map<CString, CString>{{L"Total-SLYS-SLMD_Fact-SLYS-SLMD_Plan", L"0.00"}}));
}

TEST_F(QuantityReport, TheTimeReportsColumnsFollowTheTimeKeysInKeyOrder)
{
    world.attrs.clear();
    world.AddAttr(L"SLMD", L"模型");
    world.AddAttr(L"ZB", L"中标");
    AttrKeyStore::Instance().Rebuild();
    ItemRowExs rows;
    CAuditReportDlg dlg(&mediator, 2, nullptr, 15);
    dlg.SetMediator(&mediator);
    // The fact key is handed over before the plan key, yet the plan column has to come first. Each
    // difference follows the column of its own key, and plan and fact share the one price column
    // Price-SLYS-SLMD.
    dlg.SetColumnKeys({L"SLYS-SLMD_Fact", L"SLYS-SLMD_Plan", L"SLYS-ZB"});
    dlg.SetTimeKeys({{L"SLYS-ZB", 0}, {L"SLYS-SLMD_Fact", 0}, {L"SLYS-SLMD_Plan", 1}});
    dlg.SetAmountRows(&rows);
    dlg.SetDescription(L"按月:2024-3-1～2024-4-30");
    dlg.SetShowArea(false);
    const std::string dump = RunReport(dlg);
    std::vector<std::string> columns;
    std::istringstream lines(dump);
    // Column lines in the dump begin with two blanks and the column name. The name is cut out from
    // position 2 up to the next blank, so the exact list and order can be compared without
    // captions or widths.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("  Qty-", 0) == 0 || line.rfind("  Price-", 0) == 0)
            columns.push_back(line.substr(2, line.find(' ', 2) - 2));
    EXPECT_EQ(columns, (std::vector<std::string>{"Qty-SLYS-SLMD_Plan", "Qty-SLYS-SLMD_Fact",
                                                 "Qty-SLYS-SLMD_Fact-SLYS-SLMD_Plan", "Qty-SLYS-ZB",
                                                 "Qty-SLYS-ZB-SLYS-SLMD_Fact", "Price-SLYS-SLMD", "Price-SLYS-ZB"}))
        << dump;
    EXPECT_NE(dump.find("box Desc \"按月:2024-3-1～2024-4-30\""), std::string::npos) << dump;
    EXPECT_EQ(dump.find("box Area"), std::string::npos) << dump;  // no area line: its section hidden
    EXPECT_NE(dump.find("\"预算-模型\\n(计划时间)\""), std::string::npos) << dump;
    // With its section shown the area line is empty, whatever the area.
    CAuditReportDlg shown(&mediator, 2, nullptr, 15);
    shown.SetMediator(&mediator);
    shown.SetColumnKeys({L"SLYS-SLMD_Fact", L"SLYS-SLMD_Plan", L"SLYS-ZB"});
    shown.SetTimeKeys({{L"SLYS-ZB", 0}, {L"SLYS-SLMD_Fact", 0}, {L"SLYS-SLMD_Plan", 1}});
    shown.SetAmountRows(&rows);
    shown.SetAreaText(L"250");
    const std::string withArea = RunReport(shown);
    EXPECT_NE(withArea.find("box Area \"\""), std::string::npos) << withArea;
}

TEST_F(ComparisonReport, RebarUnitProjectsWithTotalsAndPricePerSquareMetreOnlyOnTheRebarTab)
{
    AttrKeyStore::Instance().ClearSelection();
    AttrKeyStore::Instance().AddToSelection(keys[0]);
    AttrKeyStore::Instance().AddToSelection(keys[1]);
    // Sums for the first key: 100.5 + 20 + 0 = 120.500, and 120.5 / 500 = 0.24. For the second key
    // the "-" adds nothing, which leaves 7.000, and 7 / 500 = 0.014 is shown as 0.01.
    world.data.targets = {ScrutinyTest::Target(3, L"一号楼", L"钢筋预算", {{keys[0], L"100.5"}, {keys[1], L"-"}}),
                          ScrutinyTest::Target(4, L"二号楼", L"钢筋预算", {{keys[0], L"20"}, {keys[1], L"7"}}),
                          ScrutinyTest::Target(5, L"三号楼", L"钢筋预算", {{keys[0], L"0"}})};
    for (const int tab : {2, 1}) {
        SCOPED_TRACE(tab);
        mediator.tab = tab;
        // The call log is emptied for each tab, so the second pass can demand that no query was
        // made at all, even though the targets are still there.
        world.data.calls.clear();
        CAuditReportDlg dlg(&mediator, 3, nullptr, 6);
        dlg.SetMediator(&mediator);
        dlg.SetAreaText(L"500");
        const std::string dump = RunReport(dlg);
        if (tab == 2) {
            EXPECT_EQ(world.data.calls, std::vector<std::string>{"targets gjProj"});
            EXPECT_NE(dump.find("0xEBEBEB | 合计 |  |  | 120.500 | 7.000 | 0.24 | 0.01"), std::string::npos) << dump;
            EXPECT_NE(dump.find("| 1 | 一号楼 | 钢筋预算 | 100.500 |  | 0.20 |"), std::string::npos) << dump;
            EXPECT_NE(dump.find("| 2 | 二号楼 | 钢筋预算 | 20.000 | 7.000 | 0.04 | 0.01"), std::string::npos) << dump;
            // A zero is a number here: only the text 0.00 is left out.
            EXPECT_NE(dump.find("| 3 | 三号楼 | 钢筋预算 | 0.000 |"), std::string::npos) << dump;
            EXPECT_NE(dump.find("caption 总价(元) \"总价(元)\""), std::string::npos) << dump;
        } else {
            EXPECT_TRUE(world.data.calls.empty());
            EXPECT_NE(dump.find("rows 0"), std::string::npos) << dump;
        }
    }
}

namespace {

// Builds a cost record with one value. Path levels are separated by φ, and the level code, not the
// position in the list, decides where the record appears.
KVX_SCRUTINY::LevelTargetRow Level(const CString& path, const CString& code, const CString& type, const CString& key,
                                   const CString& value)
{
    KVX_SCRUTINY::LevelTargetRow r;
    r.level = path;
    r.levelCode = code;
    r.projType = type;
    r.values = {{key, value}};
    return r;
}

}  // namespace

TEST_F(ComparisonReport, DivisionCostsSumAlongTheirPathsUnderTheirGroups)
{
    AttrKeyStore::Instance().ClearSelection();
    AttrKeyStore::Instance().AddToSelection(keys[0]);
    // The records are listed out of code order. The civil and rebar types go together: 125000 +
    // 5000 + 500 = 130500. P sums its two children to 130000, while the 500 without a path counts
    // in the discipline row alone. With an area of 2500 the total is 131500 / 2500 = 52.60.
    world.data.levels = {
        Level(L"PφR", L"03", L"钢筋预算", keys[0], L"5000"), Level(L"S", L"01", L"安装预算", keys[0], L"1000"),
        Level(L"PφQ", L"02", L"土建预算", keys[0], L"125000"), Level(L"", L"04", L"土建预算", keys[0], L"500")};
    const struct {
        bool otherFirst;
        std::vector<const char*> rows;
    } cases[] = {
        {false,
         {"| 合计 |  | 131500.00 | 52.60", "| 1 | 安装工程 | 1000.00 | 0.40", "| 2 | S | 1000.00 | 0.40",
          "| 3 | 建筑装饰工程 | 130500.00 | 52.20", "| 4 | P | 130000.00 | 52.00", "| 5 | Q | 125000.00 | 50.00",
          "| 6 | R | 5000.00 | 2.00", "| 合计 |"}},
        // A record of another budget type before any civil or rebar one makes the building group.
        {true,
         {"| 合计 |  | 131800.00", "| 1 | 建筑装饰工程 | 130800.00", "| 2 | T | 300.00", "| 3 | P |",
          "| 6 | 安装工程 | 1000.00", "| 合计 |"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.otherFirst);
        // The added record stays in the list, so this case has to run last. Its code 00 puts it
        // ahead of the others and its 300 raises the discipline to 130800 and the total to 131800.
        if (c.otherFirst) world.data.levels.push_back(Level(L"T", L"00", L"电气", keys[0], L"300"));
        mediator.tab = 0;
        CAuditReportDlg dlg(&mediator, 3, nullptr, 0);
        dlg.SetMediator(&mediator);
        dlg.SetAreaText(L"2500");
        const std::string dump = RunReport(dlg);
        size_t at = 0;
        for (const char* row : c.rows) {
            const size_t found = dump.find(row, at);
            ASSERT_NE(found, std::string::npos) << row << "\n" << dump;
            at = found + 1;
        }
    }
    EXPECT_EQ(world.data.calls.back(), "levels total");
}

TEST(TextTripleLess, NameUnitAndSpecificationInTurn)
{
    auto row = [](const wchar_t* name, const wchar_t* unit, const wchar_t* spec) {
        KVX_SCRUTINY::TJSWLRow r;
        r.strName = name;
        r.strUnit = unit;
        r.strSpec = spec;
        return r;
    };
    // The first differing field decides. In the fourth case the unit C is greater than B, so the
    // smaller specification A no longer matters; in the last one the smaller name wins against a
    // greater unit and specification. Two equal rows give false, so neither precedes the other.
    const struct {
        KVX_SCRUTINY::TJSWLRow a, b;
        bool less;
    } cases[] = {
        {row(L"A", L"B", L"C"), row(L"A", L"B", L"D"), true},  {row(L"A", L"B", L"C"), row(L"A", L"B", L"C"), false},
        {row(L"A", L"B", L"D"), row(L"A", L"B", L"C"), false}, {row(L"A", L"C", L"A"), row(L"A", L"B", L"Z"), false},
        {row(L"A", L"Z", L"Z"), row(L"B", L"A", L"A"), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextTripleLess()(c.a, c.b), c.less)
            << os::text::ToUtf8(c.a.strUnit + c.a.strSpec + L" " + c.b.strSpec);
}

TEST_F(ComparisonReport, CivilSummariesMergeByNameUnitAndSpecAndSortByThem)
{
    AttrKeyStore::Instance().ClearSelection();
    AttrKeyStore::Instance().AddToSelection(keys[0]);
    AttrKeyStore::Instance().AddToSelection(keys[1]);
    auto row = [](const CString& name, const CString& unit, const CString& spec,
                  std::vector<std::pair<CString, CString>> v) {
        KVX_SCRUTINY::TJSWLRow r;
        r.strName = name;
        r.strUnit = unit;
        r.strSpec = spec;
        for (auto& x : v) r.values.push_back({x.first, x.second});
        return r;
    };
    // The two C30 records differ only in their key and merge into one row with 10.000 and 12.000,
    // or 10 / 2.5 = 4.00 and 12 / 2.5 = 4.80 per hundred square metres. The text "abc" is read as
    // zero and printed as 0.000, whereas "-" leaves its cell empty.
    world.data.civil = {
        row(L"混凝土", L"m3", L"C30", {{keys[0], L"10"}}), row(L"混凝土", L"m3", L"C25", {{keys[0], L"abc"}}),
        row(L"混凝土", L"m3", L"C30", {{keys[1], L"12"}}), row(L"垫层", L"m3", L"C15", {{keys[0], L"-"}})};
    const struct {
        int type;
        const char* kind;
    } cases[] = {{3, "tjswl 混凝土"}, {4, "tjswl 模板"}, {5, "tjswl 脚手架"}};
    for (const auto& c : cases) {
        CAuditReportDlg dlg(&mediator, 3, nullptr, c.type);
        dlg.SetMediator(&mediator);
        dlg.SetAreaText(L"250");
        const std::string dump = RunReport(dlg);
        EXPECT_EQ(world.data.calls.back(), c.kind);
        if (c.type != 3) continue;
        size_t at = 0;
        for (const char* line : {"| 1 | 垫层 | m3 | C15 |  |  |  | ", "| 2 | 混凝土 | m3 | C25 | 0.000 |  | 0.00 |",
                                 "| 3 | 混凝土 | m3 | C30 | 10.000 | 12.000 | 4.00 | 4.80"}) {
            const size_t found = dump.find(line, at);
            ASSERT_NE(found, std::string::npos) << line << "\n" << dump;
            at = found + 1;
        }
        EXPECT_NE(dump.find("caption 百平米数量"), std::string::npos) << dump;
    }
}

TEST_F(ComparisonReport, RebarWeightsPerGradeAboveAndBelowGroundInTonnes)
{
    AttrKeyStore::Instance().ClearSelection();
    AttrKeyStore::Instance().AddToSelection(keys[0]);
    // A floor text with the leading mark ∮ is judged by what follows it here, so "∮2" counts as
    // above ground. Zero, negative numbers and "B1" count as below.
    for (const wchar_t* floor : {L"3", L"∮2"}) EXPECT_TRUE(CGjQtyReportEvent::AboveGround(floor));
    for (const wchar_t* floor : {L"0", L"-1", L"B1"}) EXPECT_FALSE(CGjQtyReportEvent::AboveGround(floor));
    EXPECT_EQ(RebarGradeName(8), L"");
    EXPECT_EQ(RebarGradeName(33), L"预应力三级钢");
    auto rec = [&](int grade, const CString& floor, const CString& kg) {
        KVX_SCRUTINY::GjQtyRow r;
        r.grade = grade;
        r.floor = floor;
        r.values = {{keys[0], kg}};
        return r;
    };
    // Weights come in as kilograms and are shown in tonnes: 12345 + 200 = 12545 gives 12.545 above
    // ground, 100 gives 0.100 below, together 12.645. Grades are listed in rising order on each
    // side, and grade 8, which has no name, still gets its row with an empty name cell.
    world.data.rebar = {rec(2, L"2", L"12345"), rec(1, L"2", L"-"), rec(1, L"2", L"200"), rec(1, L"-1", L"100"),
                        rec(8, L"B1", L"0")};
    CAuditReportDlg dlg(&mediator, 3, nullptr, 2);
    dlg.SetMediator(&mediator);
    const std::string dump = RunReport(dlg);
    size_t at = 0;
    for (const char* line : {"0xEBEBEB | 合计 |  | 12.645", "0xEBEBEB | 1 | 地上 | 12.545", "| 2 | 一级钢 | 0.200",
                             "| 3 | 二级钢 | 12.345", "0xEBEBEB | 4 | 地下 | 0.100", "| 5 | 一级钢 | 0.100",
                             "| 6 |  | 0.000", "| 合计 |  | 12.645"}) {
        const size_t found = dump.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << dump;
        at = found + 1;
    }
}

namespace {

// A lap record of one lap type and diameter with its count under one key.
KVX_SCRUTINY::GjLapRow LapRecord(const CString& key, const CString& type, float diameter, const CString& count)
{
    KVX_SCRUTINY::GjLapRow r;
    r.lapType = type;
    r.diameter = diameter;
    r.values = {{key, count}};
    return r;
}

}  // namespace

TEST_F(ComparisonReport, GradeDiameterAndLapRowsUnderTheirGroups)
{
    AttrKeyStore::Instance().ClearSelection();
    AttrKeyStore::Instance().AddToSelection(keys[0]);
    // Trailing zeros and a bare decimal point are dropped: 10 formatted as "10.00" becomes "10",
    // and 12.7f formatted as "12.700000" becomes "12.7".
    EXPECT_EQ(CGroupedRebarEvent::DiameterName(0, L"%.2f"), L"0");
    EXPECT_EQ(CGroupedRebarEvent::DiameterName(10, L"%.2f"), L"10");
    EXPECT_EQ(CGroupedRebarEvent::DiameterName(12.25, L"%.2f"), L"12.25");
    EXPECT_EQ(CGroupedRebarEvent::DiameterName(12.7f, L"%f"), L"12.7");
    auto diameter = [&](int grade, double d, const CString& kg) {
        KVX_SCRUTINY::GjDiameterRow r;
        r.grade = grade;
        r.diameter = d;
        r.values = {{keys[0], kg}};
        return r;
    };
    // The quantity column is in tonnes while the value per area is in kilograms per square metre:
    // grade 1 has 2500 + 500 = 3000 kg, shown as 3.000, and 3000 / 100 = 30.00. Within a grade the
    // diameters rise, 8 before 10.
    world.data.diameters = {diameter(2, 12, L"1000"), diameter(1, 10, L"2500"), diameter(1, 8, L"500")};
    CAuditReportDlg grades(&mediator, 3, nullptr, 8);
    grades.SetMediator(&mediator);
    grades.SetAreaText(L"100");
    ExpectInOrder(RunReport(grades),
                  {"caption 工程量(t)", "| 合计 |  | 4.000 | 40.00", "0xEBEBEB | 1 | 一级钢 | 3.000 | 30.00",
                   "| 2 | 8 | 0.500 | 5.00", "| 3 | 10 | 2.500 | 25.00", "0xEBEBEB | 4 | 二级钢 | 1.000",
                   "| 5 | 12 | 1.000", "| 合计 |  | 4.000"});

    auto lap = [&](const CString& type, float d, const CString& count) { return LapRecord(keys[0], type, d, count); };
    // Lap types are listed in descending order and their diameters in ascending order. Values per
    // area are whole numbers in which a half goes to the even neighbour: 5 / 2 = 2.5 is shown as
    // 2, and 3 / 2 = 1.5 is shown as 2 as well.
    world.data.laps = {lap(L"A绑扎", 12.7f, L"3"), lap(L"B直螺纹", 25, L"4"), lap(L"A绑扎", 10, L"5")};
    CAuditReportDlg laps(&mediator, 3, nullptr, 9);
    laps.SetMediator(&mediator);
    laps.SetAreaText(L"2");
    ExpectInOrder(RunReport(laps),
                  {"caption 数量(个)", "| 合计 |  | 12 | 6", "| 1 | B直螺纹 | 4 | 2", "| 2 | 25 | 4 | 2",
                   "| 3 | A绑扎 | 8 | 4", "| 4 | 10 | 5 | 2", "| 5 | 12.7 | 3 | 2", "| 合计 |"});
}

// Lap types compare by UTF-16 code units: "（" (U+FF08) is greater than "𠀀" (U+20000, the surrogates
// D840 DC00), so its laps are listed first; within a lap type the diameters rise.
TEST_F(ComparisonReport, LapTypesDescendByUtf16CodeUnits)
{
    AttrKeyStore::Instance().ClearSelection();
    AttrKeyStore::Instance().AddToSelection(keys[0]);
    auto lap = [&](const CString& type, float d, const CString& count) { return LapRecord(keys[0], type, d, count); };
    // Both types begin with 焊接, so the third character decides. Where wchar_t has 32 bits, a plain
    // character comparison would see U+20000 as the greater one and list the groups the other way
    // round.
    world.data.laps = {lap(L"焊接𠀀", 20, L"1"), lap(L"焊接（电渣）", 25, L"2"), lap(L"焊接（电渣）", 16, L"3")};
    CAuditReportDlg laps(&mediator, 3, nullptr, 9);
    laps.SetMediator(&mediator);
    ExpectInOrder(RunReport(laps), {"| 合计 |  | 6", "| 1 | 焊接（电渣） | 5", "| 2 | 16 | 3", "| 3 | 25 | 2",
                                    "| 4 | 焊接𠀀 | 1", "| 5 | 20 | 1", "| 合计 |  | 6"});
}

// A first record of the group key's start value (no lap type) still gets its group row.
TEST_F(ComparisonReport, AFirstRecordWithoutALapTypeStillGetsItsGroupRow)
{
    AttrKeyStore::Instance().ClearSelection();
    AttrKeyStore::Instance().AddToSelection(keys[0]);
    // Built by hand, not through LapRecord, so that the lap type keeps its default empty text.
    KVX_SCRUTINY::GjLapRow r;
    r.diameter = 25;
    r.values = {{keys[0], L"3"}};
    world.data.laps = {r};
    CAuditReportDlg laps(&mediator, 3, nullptr, 9);
    laps.SetMediator(&mediator);
    ExpectInOrder(RunReport(laps), {"| 合计 |  | 3", "0xEBEBEB | 1 |  | 3", "0xFFFFFF | 2 | 25 | 3", "| 合计 |  | 3"});
}

TEST_F(ComparisonReport, ComponentClassesAndTypesInTheirOrderAndTheComponentMethodByFloor)
{
    AttrKeyStore::Instance().ClearSelection();
    AttrKeyStore::Instance().AddToSelection(keys[0]);
    EXPECT_EQ(ComponentTypeOrder(L"墙"), 1);
    EXPECT_EQ(ComponentTypeOrder(L"基础跨中板带"), 50);
    EXPECT_LT(ComponentTypeOrder(L"筏板撑脚"), ComponentTypeOrder(L"柱下板带"));
    // A component without a place in the table gets 10000 and so sorts behind the listed ones.
    EXPECT_EQ(ComponentTypeOrder(L"没有"), 10000);
    auto rec = [&](const CString& floor, const CString& component, const CString& sub, const CString& kg) {
        KVX_SCRUTINY::GjComponentRow r;
        r.floor = floor;
        r.component = component;
        r.subComponent = sub;
        r.values = {{keys[0], kg}};
        return r;
    };
    // The kilograms add up to 6967, shown as 6.967 t and, over 1000 square metres, as 6.97 kg per
    // square metre. The floor "∮2" sends its record to the group 构件法, where the row is named after
    // the floor without the mark. An empty subtype repeats the component name, so 自定义 appears as
    // group row 6 and again as row 7.
    world.data.components = {rec(L"1", L"框架柱", L"框架梁", L"1000"), rec(L"1", L"剪力墙", L"框架梁", L"2000"),
                             rec(L"2", L"剪力墙", L"暗梁", L"3000"),   rec(L"∮2", L"剪力墙", L"暗梁", L"400"),
                             rec(L"1", L"自定义", L"", L"500"),        rec(L"1", L"∮x墙", L"a", L"67")};
    CAuditReportDlg dlg(&mediator, 3, nullptr, 7);
    dlg.SetMediator(&mediator);
    dlg.SetAreaText(L"1000");
    ExpectInOrder(
        RunReport(dlg),
        {"0xEBEBEB | 合计 |  | 6.967 | 6.97", "0xEBEBEB | 1 | 剪力墙 | 5.000", "0xFFFFFF | 2 | 暗梁 | 3.000",
         "| 3 | 框架梁 | 2.000", "0xEBEBEB | 4 | 框架柱 | 1.000", "| 5 | 框架梁 | 1.000", "| 6 | 自定义 | 0.500",
         "| 7 | 自定义 | 0.500", "| 8 | x墙 | 0.067", "| 9 | 构件法 | 0.400", "| 10 | 2 | 0.400", "| 合计 |  | 6.967"});
}

TEST_F(ComparisonReport, InstallationMaterialsAndFittingsUnderTheirSpecialtyAndComponentRows)
{
    AttrKeyStore::Instance().ClearSelection();
    AttrKeyStore::Instance().AddToSelection(keys[0]);
    auto material = [&](const CString& prof, const CString& comp, const CString& sub, const CString& name,
                        const CString& qty) {
        KVX_SCRUTINY::AzMaterialRow r;
        r.profession = prof;
        r.component = comp;
        r.subComponent = sub;
        r.comName = name;
        r.calName = L"长度";
        // The $ signs separate parts of the characteristic and come out as line feeds in the
        // report cell.
        r.characterist = L"a$b$c";
        r.unit = L"m";
        r.values = {{keys[0], qty}};
        return r;
    };
    // Names within a group follow natural order, so 管道2 stands before 管道10. With an area of 200
    // the values are halved: 3.6 / 2 = 1.80.
    world.data.materials = {material(L"给排水", L"管道", L"给水管", L"管道10", L"1"),
                            material(L"建筑", L"墙体", L"砼墙", L"墙", L"2"),
                            material(L"给排水", L"管道", L"给水管", L"管道2", L"3.6"),
                            material(L"给排水", L"管道", L"热给水管", L"管", L"1")};
    for (const int type : {10, 12}) {
        CAuditReportDlg dlg(&mediator, 3, nullptr, type);
        dlg.SetMediator(&mediator);
        dlg.SetAreaText(L"200");
        const std::string dump = RunReport(dlg);
        // Types 10 and 12 are told apart by the report key in the query; the layout of the rows is
        // checked for type 10 alone.
        EXPECT_EQ(world.data.calls.back(), type == 10 ? "materials xhlReport" : "materials superHighReport");
        if (type == 12) continue;
        ExpectInOrder(dump, {"0xEBEBEB | 1 | 建筑 |", "0xEBEBEB | 2 | 墙体\\砼墙 |",
                             "| 3 | 墙 | 长度 | a\nb\nc | m | 2.00 | 1.00", "0xEBEBEB | 4 | 给排水 |",
                             "| 5 | 管道\\给水管 |", "| 6 | 管道2 | 长度 | a\nb\nc | m | 3.60 | 1.80", "| 7 | 管道10 |",
                             "| 8 | 管道\\热给水管 |", "| 9 | 管 |"});
        EXPECT_EQ(dump.find("合计"), std::string::npos) << dump;
    }
    auto annex = [&](const CString& prof, const CString& name, const CString& qty) {
        KVX_SCRUTINY::AzAnnexRow r;
        r.profession = prof;
        r.component = L"附件";
        r.comName = name;
        r.unit = L"个";
        r.values = {{keys[0], qty}};
        return r;
    };
    world.data.annexes = {annex(L"消防", L"阀门", L"1"), annex(L"电气", L"开关", L"3.6"), annex(L"建筑", L"门", L"2"),
                          annex(L"未列", L"闸", L"1")};
    CAuditReportDlg fittings(&mediator, 3, nullptr, 11);
    fittings.SetMediator(&mediator);
    fittings.SetAreaText(L"200");
    const std::string fitted = RunReport(fittings);
    // The count 3.6 is shown as the whole number 4, but the value per area comes from the
    // unrounded count: 3.6 / 2 = 1.80 and not 2.00.
    ExpectInOrder(fitted, {"| 建筑 |", "| 门 |", "| 电气 |", "| 开关 |  | 个 | 4 | 1.80", "| 消防 |"});
    // A specialty the table lacks stands with 建筑, before 电气.
    EXPECT_LT(fitted.find("| 未列 |"), fitted.find("| 电气 |")) << fitted;
    EXPECT_EQ(SpecialtyOrder()[L"暖通"], 3);
}

// Texts order by UTF-16 code units: "𠀀" (U+20000, a surrogate pair) comes before the full-width "（"
// (U+FF08), though its code point is the greater.
TEST_F(ComparisonReport, InstallationTextsOrderByUtf16CodeUnits)
{
    AttrKeyStore::Instance().ClearSelection();
    AttrKeyStore::Instance().AddToSelection(keys[0]);
    auto annex = [&](const CString& component, const CString& name) {
        KVX_SCRUTINY::AzAnnexRow r;
        r.profession = L"建筑";
        r.component = component;
        r.comName = name;
        r.unit = L"个";
        r.values = {{keys[0], L"1"}};
        return r;
    };
    // The component with the full-width bracket is handed in first, so the expected order has to
    // come from the sort.
    world.data.annexes = {annex(L"（甲）", L"门"), annex(L"\U00020000乙", L"窗")};
    CAuditReportDlg fittings(&mediator, 3, nullptr, 11);
    fittings.SetMediator(&mediator);
    ExpectInOrder(RunReport(fittings), {"| 𠀀乙 |", "| 窗 |", "| （甲） |", "| 门 |"});

    // Only the calculation name varies between the two records, so it alone can decide their order
    // within the shared component row.
    auto material = [&](const CString& calName) {
        KVX_SCRUTINY::AzMaterialRow r;
        r.profession = L"给排水";
        r.component = L"管道";
        r.subComponent = L"给水管";
        r.comName = L"管";
        r.calName = calName;
        r.unit = L"m";
        r.values = {{keys[0], L"1"}};
        return r;
    };
    world.data.materials = {material(L"（长度）"), material(L"\U00020000长度")};
    CAuditReportDlg materials(&mediator, 3, nullptr, 10);
    materials.SetMediator(&mediator);
    ExpectInOrder(RunReport(materials), {"| 管 | 𠀀长度 |", "| 管 | （长度） |"});
}

namespace {

// A report event that counts what reaches it, and its own end.
struct CountingEvent : IReportEvent {
    // A reference to an array outside the event, because the last count is raised in the
    // destructor and has to be readable after the event is gone.
    std::array<int, 4>& counts;  // initialised, fetched, formatted, destroyed
    explicit CountingEvent(std::array<int, 4>& c) : counts(c) {}
    ~CountingEvent() override { ++counts[3]; }
    void SetReport(report::Report) override {}
    void SetMediator(CAuditMediator*) override {}
    void OnInitialize() override { ++counts[0]; }
    void OnFetchRecord() override { ++counts[1]; }
    void OnSectionFormat(const report::Object&) override { ++counts[2]; }
    void FetchData() override {}
};

}  // namespace

// The report's sink hands its event the initialisation (on a grid emptied of the columns and fields an
// earlier one made), the records and the section formats, and nothing else; the event ends with it.
TEST(AuditReportSink, OnlyThreeEventsReachTheReportEventWhichEndsWithTheSink)
{
    std::array<int, 4> counts{};
    report::Report r = report::Report::Create();
    ASSERT_TRUE(r.LoadFromFile(GetWaypoints()->GetReportTemplateDir() + L"审核分析.grf"));
    {
        // The sink takes over the event through the unique_ptr, and this shared_ptr is the one
        // handle on the sink in the test. Leaving the block therefore destroys both, which the
        // final count confirms.
        auto sink = std::make_shared<CReportEvent>(r, std::make_unique<CountingEvent>(counts));
        // None of these event numbers may reach the report event. The sink forwards 1 as
        // initialisation, 2 as the record fetch and 23 as the section format, each sent further
        // down.
        for (int event : {0, 3, 4, 7, 20, 22, 24, 30, 31, 41})
            sink->Invoke(event, report::EventArgs{r.DetailGrid().ContentRow(), 0, L"", false});
        EXPECT_EQ(counts, (std::array<int, 4>{0, 0, 0, 0}));
        // A column and a field are put in by hand, so that the initialisation has something to
        // remove; without them the two zero counts below would prove nothing.
        r.DetailGrid().AddColumn(L"Old", L"旧", L"Old", 1);
        r.DetailGrid().Recordset().AddField(L"Old", report::kFieldText);
        sink->Invoke(1, report::EventArgs{});
        EXPECT_EQ(r.DetailGrid().Columns().Count(), 0);
        EXPECT_EQ(r.DetailGrid().Recordset().Fields().Count(), 0);
        sink->Invoke(2, report::EventArgs{});
        sink->Invoke(23, report::EventArgs{r.DetailGrid().ContentRow(), 0, L"", false});
        EXPECT_EQ(counts, (std::array<int, 4>{1, 1, 1, 0}));
    }
    EXPECT_EQ(counts[3], 1);
}

// Civil summaries: one row per name, unit and specification, in that order, the later of two values of
// one key shown; a value per area only beside a usable area.
TEST_F(ComparisonReport, CivilSummariesKeepTheLaterValueOfAKeyAndNeedAnAreaForValuesPerArea)
{
    AttrKeyStore::Instance().ClearSelection();
    AttrKeyStore::Instance().AddToSelection(keys[0]);
    auto row = [&](const CString& unit, const CString& spec, const CString& value) {
        KVX_SCRUTINY::TJSWLRow r;
        r.strName = L"混凝土";
        r.strUnit = unit;
        r.strSpec = spec;
        r.values = {{keys[0], value}};
        return r;
    };
    // The two m3 and C30 records share one key, and the later 15 replaces the 10 without being
    // added to it. At 250 square metres that gives 15 / 2.5 = 6.00. Units are compared before
    // specifications, which puts m2 with C30 ahead of m3 with C20.
    world.data.civil = {row(L"m3", L"C30", L"10"), row(L"m3", L"C20", L""), row(L"m3", L"C30", L"15"),
                        row(L"m2", L"C30", L"-")};
    const struct {
        const wchar_t* area;
        const char* c30;
    } cases[] = {{L"250", "| 3 | 混凝土 | m3 | C30 | 15.000 | 6.00\n"},
                 {L"0.00", "| 3 | 混凝土 | m3 | C30 | 15.000 | \n"},
                 {L"-", "| 3 | 混凝土 | m3 | C30 | 15.000 | \n"},
                 {L"null", "| 3 | 混凝土 | m3 | C30 | 15.000 | \n"},
                 {L"", "| 3 | 混凝土 | m3 | C30 | 15.000 | \n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.area));
        CAuditReportDlg dlg(&mediator, 3, nullptr, 3);
        dlg.SetMediator(&mediator);
        dlg.SetAreaText(c.area);
        const std::string dump = RunReport(dlg);
        // The line feed at the end of each text ties the match to the last cell, so a value per
        // area appearing there would make the search fail.
        ExpectInOrder(dump, {"| 1 | 混凝土 | m2 | C30 |  | \n", "| 2 | 混凝土 | m3 | C20 |  | \n", c.c30});
        EXPECT_EQ(dump.find("| 4 |"), std::string::npos) << dump;
    }
}

// Sorting by a difference: a row without it counts as 0; every fetch numbers its rows from 1 again
// between the two totals; the default order is by item code as text.
TEST_F(ComparisonReport, ARowWithoutTheSortedDifferenceCountsAsZero)
{
    // D has a value for the first key alone and therefore no difference. Counted as 0 it falls
    // between A with -1 and B with 2.5 in both directions.
    rows.push_back(Row(L"D", L"钢筋预算", L"AφB", {{keys[0], L"10"}}, {{keys[0], L"2"}}));
    CAuditReportDlg dlg(&mediator, 1, nullptr, 13);
    Fill(dlg);
    std::string ascending, descending, byCode;
    uikit::ScriptedPrompter script;
    script.ExpectDialog([&](uikit::Dialog& d) {
        auto& report = static_cast<CAuditReportDlg&>(d);
        report.GetViewer().ClickTitle(L"Qty-SLYS-CB-SLYS-ZB");
        report.Sort(CAuditReportDlg::ID_SORT_UP);
        ascending = Shown(report);
        report.GetViewer().ClickTitle(L"Qty-SLYS-CB-SLYS-ZB");
        report.Sort(CAuditReportDlg::ID_SORT_DOWN);
        descending = Shown(report);
        report.GetViewer().ClickTitle(L"Qty-SLYS-CB-SLYS-ZB");
        report.Sort(CAuditReportDlg::ID_SORT_DEFAULT);
        byCode = Shown(report);
        return uikit::IDCANCEL;
    });
    dlg.DoModal();
    EXPECT_TRUE(script.Failures().empty());
    ExpectInOrder(ascending, {"| 合计 |", "| 1 |  | 建筑装饰工程 |", "| 2 |  | A |", "| 3 |  | B |", "| 4 | A | 名A",
                              "| 5 | D | 名D", "| 6 | B | 名B", "| 合计 |"});
    // Item numbers start again at 4 behind the three group rows, so B, which was row 6 in the
    // ascending report, is row 4 here.
    ExpectInOrder(descending, {"| 合计 |", "| 1 |  | 建筑装饰工程 |", "| 4 | B | 名B", "| 5 | D | 名D", "| 6 | A | 名A",
                               "| 合计 |"});
    ExpectInOrder(byCode, {"| 1 |  | 建筑装饰工程 |", "| 4 | A | 名A", "| 5 | B | 名B", "| 6 | D | 名D"});
}

// Rebar weights of one side: no line of the other side; a grade whose values are "-" or empty shows
// empty cells; a "-" after a value keeps the value.
TEST_F(ComparisonReport, RebarWeightsOfOneSideAndEmptyValues)
{
    AttrKeyStore::Instance().ClearSelection();
    AttrKeyStore::Instance().AddToSelection(keys[0]);
    auto rec = [&](int grade, const CString& kg) {
        KVX_SCRUTINY::GjQtyRow r;
        r.grade = grade;
        r.floor = L"2";
        r.values = {{keys[0], kg}};
        return r;
    };
    world.data.rebar = {rec(1, L"100"), rec(1, L"-"), rec(2, L"-"), rec(3, L"")};
    CAuditReportDlg dlg(&mediator, 3, nullptr, 2);
    dlg.SetMediator(&mediator);
    const std::string dump = RunReport(dlg);
    // 100 kg are shown as 0.100 t. Grades 2 and 3 keep their rows even though they have no usable
    // value, and the line feed behind each cell shows that nothing else follows in it.
    ExpectInOrder(dump, {"0xEBEBEB | 合计 |  | 0.100\n", "0xEBEBEB | 1 | 地上 | 0.100\n", "| 2 | 一级钢 | 0.100\n",
                         "| 3 | 二级钢 | \n", "| 4 | 三级钢 | \n", "| 合计 |  | 0.100\n"});
    EXPECT_EQ(dump.find("地下"), std::string::npos) << dump;
}

// Without data the rebar component report is its two grey total lines; the rebar unit project report on
// another tab has its columns and no records, however often it is built.
TEST_F(ComparisonReport, ReportsWithoutDataKeepTheirTotalsOrNothing)
{
    AttrKeyStore::Instance().ClearSelection();
    AttrKeyStore::Instance().AddToSelection(keys[0]);
    CAuditReportDlg components(&mediator, 3, nullptr, 7);
    components.SetMediator(&mediator);
    const std::string none = RunReport(components);
    EXPECT_NE(none.find("rows 2"), std::string::npos) << none;
    ExpectInOrder(none, {"  1 0xEBEBEB | 合计 |", "  2 0xEBEBEB | 合计 |"});

    // A target is supplied on purpose: the report still has no rows, so it is the tab and not a
    // lack of data that leaves it empty.
    world.data.targets = {ScrutinyTest::Target(3, L"一号楼", L"钢筋预算", {{keys[0], L"100.5"}})};
    mediator.tab = 1;
    CAuditReportDlg costs(&mediator, 3, nullptr, 6);
    costs.SetMediator(&mediator);
    std::string first, again;
    uikit::ScriptedPrompter script;
    script.ExpectDialog([&](uikit::Dialog& d) {
        auto& report = static_cast<CAuditReportDlg&>(d);
        first = Shown(report);
        // Confirming the header settings unchanged makes the dialog build the report a second
        // time, which gives the second dump to compare.
        report.EditHeader();
        again = Shown(report);
        return uikit::IDCANCEL;
    });
    script.ExpectDialog([&](uikit::Dialog& d) {
        d.OnCommand(uikit::IDOK);
        return d.GetEndCode();
    });
    costs.DoModal();
    EXPECT_TRUE(script.Failures().empty());
    for (const std::string& dump : {first, again}) {
        EXPECT_NE(dump.find("rows 0"), std::string::npos) << dump;
        EXPECT_NE(dump.find("  Total-SLYS-ZB "), std::string::npos) << dump;
    }
    // The log may still hold the query of the component report run first, so it is not required to
    // be empty. The first condition also keeps back() from being called on an empty list.
    EXPECT_TRUE(world.data.calls.empty() || world.data.calls.back() != "targets gjProj");
}
