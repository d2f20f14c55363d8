/*
 * Checks which columns a report shows, how the user's choice is stored and some rules of the
 * report commands. Table kind, analysis type and single flag form a key; the key names both the
 * default captions and the section of the settings file that overrides them. The price right is
 * laid over this: without it price captions are left out of the lists and stay hidden whatever the
 * file holds. Dialogs are answered by a scripted prompter, whose answers must be queued before the
 * dialog opens.
 */
#include <gtest/gtest.h>

#include "Report/ReportColumnCatalog.h"
#include "Report/ReportColumnSetting.h"
#include "ReportTestKit.h"
#include "os/Files.h"
#include "os/Profile.h"
#include "uikit/Prompter.h"

TEST(ReportKeys, ByTableKindAnalysisTypeAndSingleFlag)
{
    // The single flag matters only for kind 1, and not for types 7, 8 and 13, whose summary key is
    // the same with it. Kind 2 has a key for types 1, 2 and 7 but none for 9. Kind 3 and types
    // outside 1 to 15 give an empty key.
    const struct {
        int kind, type, single;
        const wchar_t* key;
    } cases[] = {
        {0, 1, 0, L"zjqdcomp"},
        {1, 1, 0, L"zjqdsummary"},
        {1, 1, 1, L"zjqdsummary_single"},
        {2, 1, 0, L"zjqdgather_detail"},
        {2, 2, 1, L"zjdegather_detail"},
        {2, 7, 0, L"gjweightsummarysum"},
        {1, 7, 1, L"gjweightsummary"},
        {1, 7, 0, L"gjweightsummary"},
        {1, 8, 1, L"gjjointsummary"},
        {0, 6, 0, L"tjgclcomp"},
        {1, 13, 1, L"azxhlsummary"},
        {0, 15, 0, L"azshighcomp"},
        {2, 9, 0, L""},
        {3, 4, 0, L""},
        {0, 0, 0, L""},
        {0, 16, 0, L""},
    };
    CReportColumnCatalog catalog;
    for (const auto& c : cases) {
        catalog.SetReport(c.kind, c.type, c.single);
        CString key;
        catalog.GetReportKey(key);
        EXPECT_EQ(key, c.key) << c.kind << "/" << c.type << "/" << c.single;
    }
}

// The rights are asked when the list is built for a new key, so a right gained later has no effect
// until the report changes. Removing the price captions a second time changes nothing.
TEST(ReportKeys, DefaultColumnsLoseThePriceCaptionsWithoutTheRight)
{
    CReportColumnCatalog catalog;
    catalog.SetReport(2, 1, 0);
    CString key;
    std::vector<CString> columns;
    {
        ReportTestKit::Rights none({});
        catalog.GetColumns(key, columns);
    }
    EXPECT_EQ(columns, (std::vector<CString>{L"序号", L"项目编号", L"项目名称", L"项目特征", L"计量单位", L"工程量"}));
    // The same key again: the list is not rebuilt, the rights are not asked again.
    {
        ReportTestKit::Rights price({ReportRights::kPriceRight});
        catalog.GetColumns(key, columns);
        EXPECT_EQ(columns.size(), 6u);
        catalog.RemovePriceColumns();
        catalog.RemovePriceColumns();
        catalog.GetColumns(key, columns);
        EXPECT_EQ(columns.size(), 6u);
        catalog.SetReport(2, 2, 0);
        catalog.GetColumns(key, columns);
        EXPECT_EQ(key, L"zjdegather_detail");
        EXPECT_EQ(columns.size(), 13u);
        // A report without a key must clear both outputs, which still hold the key and the
        // thirteen captions of the report before.
        catalog.SetReport(2, 9, 0);
        catalog.GetColumns(key, columns);
        EXPECT_TRUE(key.IsEmpty());
        EXPECT_TRUE(columns.empty());
    }
}

namespace {

class ColumnSettingsFile : public ::testing::Test {
protected:
    CString File() { return GetWaypoints()->GetReportSettingFile(); }
    ReportTestKit::OwnUserData m_user{"report-columns"};
};

}  // namespace

TEST_F(ColumnSettingsFile, TheFilesValuesAndThePriceRule)
{
    // Written before SelectReport(), so that the selected report finds them. A missing or empty
    // value and "1" show a column; other text, such as "0" or "x", hides it.
    os::WritePrivateProfileString(L"tjqdcomp", L"项目编号", L"", File());
    os::WritePrivateProfileString(L"tjqdcomp", L"项目名称", L"1", File());
    os::WritePrivateProfileString(L"tjqdcomp", L"项目特征", L"0", File());
    os::WritePrivateProfileString(L"tjqdcomp", L"计量单位", L"x", File());
    ReportTestKit::Rights none({});
    CReportSettingMng settings;
    settings.SelectReport(0, 4, 0);
    EXPECT_EQ(settings.GetReportKey(), L"tjqdcomp");
    EXPECT_TRUE(settings.IsColumnShown(L"序号"));       // missing
    EXPECT_TRUE(settings.IsColumnShown(L"项目编号"));   // ""
    EXPECT_TRUE(settings.IsColumnShown(L"项目名称"));   // "1"
    EXPECT_FALSE(settings.IsColumnShown(L"项目特征"));  // "0"
    EXPECT_FALSE(settings.IsColumnShown(L"计量单位"));  // "x"
    // Not listed for this user: price captions hidden, others shown.
    EXPECT_FALSE(settings.IsColumnShown(L"合价(元)"));
    EXPECT_FALSE(settings.IsColumnShown(L"合价"));
    EXPECT_TRUE(settings.IsColumnShown(L"住宅楼"));
    {
        ReportTestKit::Rights price({ReportRights::kPriceRight});
        // For a caption outside the list the right is asked on each call, so the same settings
        // object answers differently without a new SelectReport().
        EXPECT_TRUE(settings.IsColumnShown(L"合价"));
    }
    // A key without a section shows all its columns; table kind 3 has no key and no columns.
    settings.SelectReport(1, 5, 0);
    for (const ColumnSetting& s : settings.GetCurrent()) EXPECT_TRUE(s.shown) << os::text::ToUtf8(s.caption);
    settings.SelectReport(3, 5, 0);
    EXPECT_TRUE(settings.GetReportKey().IsEmpty());
    EXPECT_TRUE(settings.GetCurrent().empty());
    EXPECT_TRUE(settings.IsColumnShown(L"序号"));
    // The price right ended with its block, so the price caption is hidden again, even for a
    // report without a key.
    EXPECT_FALSE(settings.IsColumnShown(L"税金"));
}

TEST_F(ColumnSettingsFile, TheDialogStoresEveryCaptionAlsoInAReadOnlyFile)
{
    ReportTestKit::Rights price({ReportRights::kPriceRight});
    CDataTransfer* data = GetDataTransfer();
    CReportDataSerialization r = ReportTestKit::TwoProjectBill(kTableContrast);
    data->CopyFrom(r);
    // Storing must work although the file is marked read-only.
    os::SetFileAttributes(File(), os::kAttrReadOnly);
    uikit::ScriptedPrompter prompter;
    int height = 0, boxes = 0;
    uikit::Rect okRect, secondBox;
    // This runs while the dialog is open, and its controls are read here because they belong to
    // the dialog; the checks on the copied numbers follow after it has closed.
    prompter.ExpectDialog([&](uikit::Dialog& d) {
        auto* dialog = dynamic_cast<CReportSettingDlg*>(&d);
        if (!dialog) return uikit::IDCANCEL;
        height = dialog->GetWindowRect().Height();
        while (dialog->GetBox(boxes)) ++boxes;
        okRect = dialog->GetOk()->GetWindowRect();
        secondBox = dialog->GetBox(1)->GetWindowRect();
        // The third box is the project name, shown until now; one click turns it off, and OK then
        // writes all captions, not only the changed one.
        dialog->GetBox(2)->Click();
        dialog->OnCommand(uikit::IDOK);
        return dialog->GetEndCode();
    });
    EXPECT_TRUE(GetReportColumnSetting()->EditColumns());
    EXPECT_TRUE(prompter.AllAnswered());
    // "tjqdcomp": eight captions.
    EXPECT_EQ(boxes, 8);
    EXPECT_EQ(height, 8 * 24 + 105);
    EXPECT_EQ(secondBox.top, 44);
    // With eight captions the height is 297, which puts the button at 227.
    EXPECT_EQ(okRect.top, height - 80 + 10);
    EXPECT_EQ(os::GetPrivateProfileString(L"tjqdcomp", L"项目名称", L"", File()), L"0");
    EXPECT_EQ(os::GetPrivateProfileString(L"tjqdcomp", L"序号", L"", File()), L"1");
    EXPECT_EQ(os::GetPrivateProfileString(L"tjqdcomp", L"合价(元)", L"", File()), L"1");
    // The settings in memory follow the file at once, without selecting the report again.
    EXPECT_FALSE(GetReportColumnSetting()->IsColumnShown(L"项目名称"));

    // Cancel changes nothing.
    prompter.ExpectDialog([](uikit::Dialog& d) {
        d.OnCommand(uikit::IDCANCEL);
        return uikit::IDCANCEL;
    });
    EXPECT_FALSE(GetReportColumnSetting()->EditColumns());
}

// A user without the price right: the dialog offers no price caption, and a price caption stays
// hidden whatever the file says.
TEST_F(ColumnSettingsFile, WithoutThePriceRightNoPriceCaptionShows)
{
    ReportTestKit::Rights none({});
    std::vector<CString> prices;
    CReportColumnCatalog::GetPriceColumns(prices);
    ASSERT_FALSE(prices.empty());
    // The file asks for each price caption to be shown, so a caption that stays hidden can only be
    // due to the missing right.
    for (const CString& price : prices) os::WritePrivateProfileString(L"tjqdcomp", price, L"1", File());
    GetDataTransfer()->CopyFrom(ReportTestKit::TwoProjectBill(kTableContrast));
    uikit::ScriptedPrompter prompter;
    std::vector<CString> offered;
    prompter.ExpectDialog([&](uikit::Dialog& d) {
        auto* dialog = dynamic_cast<CReportSettingDlg*>(&d);
        if (!dialog) return uikit::IDCANCEL;
        for (int i = 0; dialog->GetBox(i); ++i) offered.push_back(dialog->GetBox(i)->GetWindowText());
        return uikit::IDCANCEL;
    });
    EXPECT_FALSE(GetReportColumnSetting()->EditColumns());
    EXPECT_TRUE(prompter.AllAnswered());
    EXPECT_FALSE(offered.empty());
    for (const CString& caption : offered)
        EXPECT_FALSE(CReportColumnCatalog::IsPriceColumn(caption)) << os::text::ToUtf8(caption);
    for (const CString& price : prices)
        EXPECT_FALSE(GetReportColumnSetting()->IsColumnShown(price)) << os::text::ToUtf8(price);
}

// Each caption adds 24 to a fixed 105: 105, 129 and 225 for none, one and five. An empty list
// still opens a dialog.
TEST_F(ColumnSettingsFile, TheDialogsHeightForNCaptions)
{
    for (size_t n : {0u, 1u, 5u}) {
        ColumnSettings list(n, ColumnSetting{L"合价", true});
        CReportSettingDlg dialog(list);
        uikit::ScriptedPrompter prompter;
        int height = -1;
        prompter.ExpectDialog([&](uikit::Dialog& d) {
            height = d.GetWindowRect().Height();
            return uikit::IDCANCEL;
        });
        dialog.DoModal();
        EXPECT_EQ(height, static_cast<int>(n) * 24 + 105) << n;
    }
}

TEST(ReportCommandRules, ExportFormatsAndTheOverwriteQuestion)
{
    EXPECT_EQ(ReportCommands::ExportFormatOf(32774), 1);
    EXPECT_EQ(ReportCommands::ExportFormatOf(32776), 4);
    EXPECT_EQ(ReportCommands::ExportFormatOf(32775), 5);
    // A command other than the first two falls to format 5, even 0.
    EXPECT_EQ(ReportCommands::ExportFormatOf(0), 5);
    ReportTestKit::OwnUserData user("report-rules");
    const CString file = user.folder + L"Export.pdf";
    // No file exists yet, so the answer is yes without a question; no prompter is set up at this
    // point to answer one.
    EXPECT_TRUE(ReportCommands::ConfirmOverwrite(file));
    ASSERT_TRUE(os::WriteFile(file, "x"));
    uikit::ScriptedPrompter prompter;
    prompter.ExpectBox(L"文件已存在,是否覆盖？", uikit::IDCANCEL).ExpectBox(L"文件已存在,是否覆盖？", uikit::IDOK);
    EXPECT_FALSE(ReportCommands::ConfirmOverwrite(file));
    EXPECT_TRUE(ReportCommands::ConfirmOverwrite(file));
    {
        ReportTestKit::Rights rights({}, {L"01002001"});
        EXPECT_TRUE(ReportCommands::ShowsUnitPriceButton());
    }
    ReportTestKit::Rights none({});
    EXPECT_FALSE(ReportCommands::ShowsUnitPriceButton());
}
