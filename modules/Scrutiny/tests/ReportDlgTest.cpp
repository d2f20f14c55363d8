#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ReportKit/Generated.h"
#include "Scrutiny/AttrKeys.h"
#include "Scrutiny/AuditReportDlg.h"
#include "Scrutiny/ReportTitleSetting.h"
#include "ScrutinyStandIns.h"
#include "TestKit/TempFolder.h"
#include "Waypoints/Waypoints.h"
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

const TestKit::TempFolder configFolder("kvx-scrutiny-report-config");
const bool configSet = ::setenv("KVX_CONFIG_DIR", (configFolder.Path() + "config").c_str(), 1) == 0;

std::string Shown(CAuditReportDlg& dlg)
{
    const auto shown = dlg.GetViewer().GetShown();
    return shown ? report::Dump(*shown) : std::string();
}

// The quantity target report of unit project 7 on the summary tab, two keys selected.
struct QuantityReport : ::testing::Test {
    AuditWorld world;
    StandInMediator mediator;
    void SetUp() override
    {
        ASSERT_TRUE(configSet);
        world.AddAttr(L"ZB", L"中标");
        world.names[7] = L"一号楼";
        AnalysisKeyCache::Instance().Rebuild(7);
        AttrKeyStore::Instance().Rebuild();
        world.data.items = {
            ItemRecord(1, L"010101001001", L"平整场地", L"土建预算", L"土石方工程", L"0101", L"SLYS-ZB", 300),
            ItemRecord(1, L"010101001001", L"平整场地", L"土建预算", L"土石方工程", L"0101", L"SLYS-ZB", 200),
            ItemRecord(1, L"010101001001", L"平整场地", L"土建预算", L"土石方工程", L"0101", L"SLSG-ZB", 120),
            ItemRecord(1, L"030101001001", L"配电箱", L"安装预算", L"", L"0301", L"SLYS-ZB", 2),
        };
    }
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
    CAuditReportDlg dlg(3, 1);
    dlg.SetMediator(&mediator);
    dlg.SetUnitProjId(7);
    dlg.SetAreaText(L"250");
    std::string dump;
    Run(dlg, [&](CAuditReportDlg& d) {
        dump = Shown(d);
        EXPECT_FALSE(d.GetButton(CAuditReportDlg::IDC_SORT).IsWindowVisible());
        EXPECT_EQ(d.GetButton(uikit::IDCANCEL).GetWindowRect().left, d.GetButton(CAuditReportDlg::IDC_SORT).GetWindowRect().left);
    });
    EXPECT_NE(dump.find("box Title \"工程量指标表\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("box Department \"项目名称：一号楼\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("box Area \"建筑面积：250 ㎡\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("caption 工程量 \"工程量\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("caption 百平米工程量 \"百平米工程量\""), std::string::npos) << dump;
    // Sums of one item and key, per 100 m² of 250 m²; the grey group rows above, numbered too.
    EXPECT_NE(dump.find("| 1 |  | 建筑装饰工程 |"), std::string::npos) << dump;
    EXPECT_NE(dump.find("| 2 |  | 土石方工程 |"), std::string::npos) << dump;
    EXPECT_NE(dump.find("| 3 | 010101001001 | 平整场地 |  | m3 | 500.00 | 120.00 | 200.00 | 48.00"), std::string::npos) << dump;
    EXPECT_NE(dump.find("| 4 |  | 安装工程 |"), std::string::npos) << dump;
    EXPECT_NE(dump.find("0xEBEBEB | 1 |"), std::string::npos) << dump;
    ASSERT_FALSE(world.data.filters.empty());
    EXPECT_EQ(world.data.calls.back(), "items total");
    EXPECT_EQ(world.data.filters.back()[0].vctFact, std::vector<std::wstring>{L"7"});
}

TEST_F(QuantityReport, ExportDefaultsAndTheOverwriteQuestion)
{
    const CString setting = GetWaypoints()->GetConfigDir() + L"setting.ini";
    os::DeleteFile(setting);
    EXPECT_EQ(CAuditReportDlg::DefaultExportFile(L".xls"), os::GetProgramFolder() + L"export.xls");
    const std::filesystem::path folder = std::filesystem::path(configFolder.Path()) / "exports";
    std::filesystem::create_directories(folder);
    const CString dir = CString(os::text::FromUtf8(folder.string() + "/"));
    os::WritePrivateProfileString(L"export", L"dir", dir, setting);
    EXPECT_EQ(CAuditReportDlg::DefaultExportFile(L".pdf"), dir + L"export.pdf");

    const CString chosen = dir + L"数量.pdf";
    std::ofstream(os::text::ToUtf8(chosen)) << "old";
    for (const int answer : {uikit::IDCANCEL, uikit::IDOK}) {
        os::WritePrivateProfileString(L"export", L"dir", L"", setting);
        CAuditReportDlg dlg(3, 1);
        dlg.SetMediator(&mediator);
        uikit::ScriptedPrompter script;
        script.ExpectDialog([&](uikit::Dialog& d) {
            static_cast<CAuditReportDlg&>(d).Export(CAuditReportDlg::ID_EXPORT_PDF);
            return uikit::IDCANCEL;
        });
        script.ExpectSaveFile(chosen, [&](const CString& defaultPath) { EXPECT_EQ(defaultPath, os::GetProgramFolder() + L"export.pdf"); });
        script.ExpectBox(L"文件已存在,是否覆盖？", answer);
        dlg.DoModal();
        EXPECT_TRUE(script.Failures().empty());
        std::ifstream in(os::text::ToUtf8(chosen));
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text == "old", answer == uikit::IDCANCEL);
        EXPECT_EQ(os::GetPrivateProfileString(L"export", L"dir", L"", setting), answer == uikit::IDOK ? dir : CString());
    }
    ASSERT_FALSE(world.functions.empty());
    EXPECT_EQ(world.functions.back().function, L"明细报表");
}

// A value whose key has no column (a field the report lacks) ends that generation: its message goes
// to the user as a box and the dialog stays open with nothing shown.
TEST_F(QuantityReport, AFailingReportCallEndsTheGenerationWithItsMessageAndTheDialogStaysOpen)
{
    world.data.items.push_back(ItemRecord(1, L"010101002001", L"挖土方", L"土建预算", L"土石方工程", L"0101", L"SLYS-XX", 3));
    CAuditReportDlg dlg(3, 1);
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
    std::vector<CString> boxes;
    for (const CString& shown : script.Shown())
        if (shown.Left(4) == L"box:") boxes.push_back(shown);
    EXPECT_EQ(boxes, std::vector<CString>{L"box:提示:the object does not exist"});
}

TEST(HeaderText, SplitAndJoinAsTheSectionsShow)
{
    const struct {
        const wchar_t* text;
        bool area;
        bool named;
        const wchar_t* department;
        const wchar_t* areaLine;
        const wchar_t* desc;
    } cases[] = {
        {L"项目名称：一号\r\n建筑面积：250 ㎡\r\n说明一\r\n说明二", true, false, L"项目名称：一号", L"建筑面积：250 ㎡", L"说明一\r\n说明二"},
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
    EXPECT_EQ(JoinHeaderText(true, L"项目名称：一号", false, L"建筑面积：1 ㎡", true, L"说明"), L"项目名称：一号\r\n说明");
    EXPECT_EQ(JoinHeaderText(false, L"x", true, L"建筑面积：1 ㎡", false, L""), L"建筑面积：1 ㎡");
}

TEST_F(QuantityReport, HeaderSettingsRewriteTheHeadersAndBuildTheReportAgain)
{
    CAuditReportDlg dlg(3, 1);
    dlg.SetMediator(&mediator);
    dlg.SetUnitProjId(7);
    dlg.SetAreaText(L"250");
    std::string dump;
    uikit::ScriptedPrompter script;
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
        settings.GetTextEdit().Type(L"项目名称：二号楼\r\n\r\n第一行\r\n第二行");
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
