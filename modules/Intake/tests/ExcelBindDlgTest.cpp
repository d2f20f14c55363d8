// The workbook wizard behind "导入Excel", driven as the user meets it: the sheet list and its cache,
// the two steps, the row match's count and a cancel in the second step.
#include <gtest/gtest.h>

#include "ExcelBindDlg.h"
#include "IntakeStandIns.h"
#include "SheetKit/WorkbookWriter.h"
#include "uikit/Prompter.h"

using namespace intake;
using intake_test::IntakeScene;

namespace {

StQDDEItem Coded(const wchar_t* code, const wchar_t* name)
{
    StQDDEItem i;
    i.number = 1;
    i.rowKind = 2;
    i.itemKey = i.code = i.storedCode = code;
    i.name = i.storedName = name;
    i.quantityText = L"1";
    i.unitPriceText = L"3";
    return i;
}

// Three worksheets, each a header row and one row of the item 010101001 whose price tells them apart.
std::string ThreeSheets(const std::string& folder)
{
    sheet::WorkbookWriter book;
    const char* names[] = {"甲", "乙", "丙"};
    for (int s = 0; s < 3; ++s) {
        book.SelectSheet(names[s]);
        const char* headers[] = {"项目编码", "项目名称", "综合单价", "工程量"};
        for (int c = 0; c < 4; ++c) book.WriteText(0, c, headers[c]);
        book.WriteText(1, 0, "010101001");
        book.WriteText(1, 1, "平整场地");
        book.WriteText(1, 2, std::to_string(10 + s));
        book.WriteText(1, 3, "2");
    }
    const std::string path = folder + "book.xlsx";
    sheet::Error error;
    EXPECT_TRUE(book.Save(path, error));
    return path;
}

}  // namespace

TEST(ExcelBindDialog, SheetsStepsCountAndACancelInTheSecondStep)
{
    IntakeScene scene;
    scene.data.kind = 4;
    scene.data.items = {Coded(L"010101001", L"平整场地")};
    CImportDataMng::Get().Load();
    const std::string path = ThreeSheets(scene.folder.Path());
    uikit::ScriptedPrompter prompts;
    prompts.ExpectDialog([&](uikit::Dialog& d) {
        auto& bind = static_cast<CExcelBindDlg&>(d);
        // The sheets in workbook order; the first read at the start, the third once, the first again
        // from the cache.
        EXPECT_EQ(bind.Sheets().GetCount(), 3);
        EXPECT_EQ(bind.Sheets().GetLBText(0) + bind.Sheets().GetLBText(1) + bind.Sheets().GetLBText(2),
                  CString(L"甲乙丙"));
        EXPECT_EQ(bind.SheetsRead(), 1);
        for (const int k : {2, 0, 2}) {
            bind.Sheets().SetCurSel(k);
            bind.OnCommand(CExcelBindDlg::kSheets);
        }
        EXPECT_EQ(bind.SheetsRead(), 2);

        // "下一步" without a marked row: the message, the caption already the second step's, the
        // dialog still in the first.
        prompts.ExpectBox(L"请匹配清单或定额行！", uikit::IDOK, uikit::MB_OK | uikit::MB_ICONWARNING);
        bind.GetButton(CExcelBindDlg::kNext)->Click();
        EXPECT_TRUE(bind.InStepOne());
        EXPECT_EQ(bind.GetWindowText(), CString(L"数据匹配"));
        uikit::Window* count = bind.GetDlgItem(CExcelBindDlg::kCount);
        EXPECT_FALSE(count && count->IsWindowVisible());

        // Back from the second step before any "行匹配": no count shown.
        bind.SheetView().GetRow(2)->GetItem(0)->SetValue(uikit::GridValue(CString(L"清单")));
        bind.GetButton(CExcelBindDlg::kNext)->Click();
        EXPECT_FALSE(bind.InStepOne());
        bind.GetButton(CExcelBindDlg::kPrevious)->Click();
        EXPECT_TRUE(bind.InStepOne());
        EXPECT_FALSE(count && count->IsWindowVisible());
        EXPECT_EQ(bind.SheetView().GetRow(2)->GetItem(0)->GetValue().GetText(), CString(L"清单"));

        // "行匹配" twice: the last run's count; shown again after a way there and back.
        bind.GetButton(CExcelBindDlg::kRowMatch)->Click();
        bind.GetButton(CExcelBindDlg::kRowMatch)->Click();
        EXPECT_EQ(bind.CountText(), CString(L"一共匹配1条"));
        EXPECT_TRUE(count && count->IsWindowVisible());
        bind.GetButton(CExcelBindDlg::kNext)->Click();
        bind.GetButton(CExcelBindDlg::kPrevious)->Click();
        EXPECT_TRUE(count && count->IsWindowVisible());

        // The marks changed in the first step: the second is built from them again (no marked row
        // now: the message again).
        bind.SheetView().GetRow(2)->GetItem(0)->SetValue(uikit::GridValue(CString()));
        prompts.ExpectBox(L"请匹配清单或定额行！", uikit::IDOK, uikit::MB_OK | uikit::MB_ICONWARNING);
        bind.GetButton(CExcelBindDlg::kNext)->Click();
        EXPECT_TRUE(bind.InStepOne());

        // A cancel in the second step: the rows were collected, the import data stays.
        bind.SheetView().GetRow(2)->GetItem(0)->SetValue(uikit::GridValue(CString(L"清单")));
        bind.GetButton(CExcelBindDlg::kNext)->Click();
        EXPECT_FALSE(bind.InStepOne());
        bind.OnCommand(uikit::IDCANCEL);
        return bind.GetEndCode();
    });
    CExcelBindDlg bind(nullptr, CString(os::text::FromUtf8(path)));
    EXPECT_EQ(bind.DoModal(), uikit::IDCANCEL);
    std::vector<StQDDEItem> items;
    CImportDataMng::Get().GetItems(items);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].unitPriceText, CString(L"3"));
    EXPECT_EQ(items[0].quantityText, CString(L"1"));
    EXPECT_TRUE(prompts.AllAnswered());
    for (const CString& f : prompts.Failures()) ADD_FAILURE() << os::text::ToUtf8(f);
}
