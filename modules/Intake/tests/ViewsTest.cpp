#include <gtest/gtest.h>

#include "IntakeDlg.h"
#include "IntakeStandIns.h"
#include "QDDEView.h"
#include "TJConsumptionView.h"
#include "uikit/Clipboard.h"
#include "uikit/Prompter.h"

using namespace intake;
using intake_test::IntakeScene;

namespace {

TavrelKVX_DA::StCivilSwlItem Civil(int number, const wchar_t* name, const wchar_t* qty, bool user = false)
{
    TavrelKVX_DA::StCivilSwlItem i;
    i.number = number;
    i.name = i.storedName = name;
    i.unit = i.storedUnit = L"m3";
    i.spec = i.storedSpec = L"C30";
    i.quantityText = qty;
    i.storedQuantity = std::wcstod(qty, nullptr);
    i.isUser = user;
    return i;
}

StQDDEItem Bill(int number, int parent, const wchar_t* code, const wchar_t* qty, const wchar_t* price, int kind = 2)
{
    StQDDEItem i;
    i.number = number;
    i.parentNumber = parent;
    i.itemKey = code;
    i.code = i.storedCode = code;
    i.name = i.storedName = CString(L"名称") + code;
    i.unit = i.storedUnit = L"m2";
    i.rowKind = kind;
    i.quantityText = qty;
    i.unitPriceText = price;
    i.quantity = qty[0] ? std::wcstod(qty, nullptr) : kNone;
    i.unitPrice = price[0] ? std::wcstod(price, nullptr) : kNone;
    return i;
}

struct ViewScene : IntakeScene {
    std::map<std::string, std::string> committed;
    ViewScene()
    {
        // The commit stops before the upload: the tables written are what the test looks at.
        GetIntakeEnv().usableSpace = [this](std::int64_t, std::int64_t&, CString&) {
            committed = Tables();
            return 0;
        };
        GetIntakeEnv().hasPriceRight = [] { return true; };
    }
};

}  // namespace

TEST(CivilView, EntriesUpToFiftyThenRefused)
{
    ViewScene s;
    s.data.kind = 6;
    s.data.civil = {Civil(1, L"混凝土", L"10")};
    CImportDataMng::Get().Load();
    CTJConsumptionView view;
    view.Build();
    uikit::ScriptedPrompter prompts;
    for (int i = 0; i < 50; ++i) view.AddEntry();
    EXPECT_EQ(view.GetRowCount(), 51);
    prompts.ExpectBox(kTooManyEntries, uikit::IDOK);
    view.AddEntry();
    EXPECT_EQ(view.GetRowCount(), 51);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_TRUE(prompts.Failures().empty());
}

TEST(CivilView, SaveWritesModelDeletionAndUserRows)
{
    ViewScene s;
    s.data.kind = 6;
    s.data.unitQuantities[L"C30混凝土m3"] = 10;
    s.data.civil = {Civil(1, L"混凝土", L"10"), Civil(2, L"砂浆", L"4"), Civil(3, L"钢板", L"2", true),
                    Civil(4, L"砖", L"1", true)};
    CImportDataMng::Get().Load();
    CTJConsumptionView view;
    view.Build();
    uikit::ScriptedPrompter prompts;
    // A model quantity changed, one left (a change of 0.00001 is none), a stored entry's quantity
    // changed, another deleted, a new entry added.
    view.GetRow(0)->GetItem(4)->SetValue(uikit::GridValue(CString(L"12.5")));
    view.OnCellChanged(0, 4, view.GetRow(0)->GetItem(4));
    view.GetRow(1)->GetItem(4)->SetValue(uikit::GridValue(CString(L"4.00001")));
    view.OnCellChanged(1, 4, view.GetRow(1)->GetItem(4));
    view.GetRow(2)->GetItem(4)->SetValue(uikit::GridValue(CString(L"3")));
    view.OnCellChanged(2, 4, view.GetRow(2)->GetItem(4));
    view.SetCurSel(3);
    view.DeleteEntry();
    view.AddEntry();
    const int added = view.GetRowCount() - 1;
    EXPECT_EQ(view.CellText(added, 0), CString(L"4"));  // renumbered after the deletion
    const CString texts[] = {L"", L"自定义", L"t", L"Q235", L"2.5"};
    for (int c = 1; c <= 4; ++c) {
        view.GetRow(added)->GetItem(c)->SetValue(uikit::GridValue(texts[c]));
        view.OnCellChanged(added, c, view.GetRow(added)->GetItem(c));
    }
    EXPECT_TRUE(view.CheckData());
    EXPECT_FALSE(view.SaveData());  // stopped at the upload id, after the tables
    EXPECT_EQ(s.committed[".tmp_import_tjswl_model"], "混凝土\tC30\tm3\t10.000000\t12.5\t1.25\t7\tCB\tTJQDSWL\r\n");
    EXPECT_EQ(s.committed[".tmp_import_tjswl_del"], "钢板\tC30\tm3\t7\tCB\tTJQDSWL\r\n砖\tC30\tm3\t7\tCB\tTJQDSWL\r\n");
    EXPECT_EQ(s.committed[".tmp_import_tjswl_usrdata"],
              "\t钢板\tC30\tm3\t\t\t\t\t3\t7\tCB\tTJQDSWL\r\n\t自定义\tQ235\tt\t\t\t\t\t2.5\t7\tCB\tTJQDSWL\r\n");
    // A second attempt sends the same rows once.
    EXPECT_FALSE(view.SaveData());
    EXPECT_EQ(s.committed[".tmp_import_tjswl_del"], "钢板\tC30\tm3\t7\tCB\tTJQDSWL\r\n砖\tC30\tm3\t7\tCB\tTJQDSWL\r\n");
}

TEST(CivilView, DuplicatesAndDeletionMessages)
{
    ViewScene s;
    s.data.kind = 7;
    s.data.civil = {Civil(1, L"混凝土", L"10")};
    CImportDataMng::Get().Load();
    CTJConsumptionView view;
    view.Build();
    uikit::ScriptedPrompter prompts;
    prompts.ExpectBox(L"选择条目不是新增条目,不能删除!", uikit::IDOK);
    view.SetCurSel(0);
    view.DeleteEntry();
    view.AddEntry();
    const CString texts[] = {L"", L"混凝土", L"m3", L"C30", L"1"};
    for (int c = 1; c <= 4; ++c) {
        view.GetRow(1)->GetItem(c)->SetValue(uikit::GridValue(texts[c]));
        view.OnCellChanged(1, c, view.GetRow(1)->GetItem(c));
    }
    prompts.ExpectBox(L"有条目内容重复，请检查！", uikit::IDOK);
    EXPECT_FALSE(view.CheckData());
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_TRUE(prompts.Failures().empty());
}

TEST(BillView, ChangesBecomeTheFourTablesAndTheUserItems)
{
    ViewScene s;
    s.data.kind = 4;
    s.data.unitQuantities[L"010101001"] = 500;
    StQDDEItem heading = Bill(1, -1, L"0101", L"", L"", 0);
    s.data.items = {heading, Bill(2, 1, L"010101001", L"500", L"10"), Bill(3, 1, L"010101002", L"20", L"5")};
    CImportDataMng::Get().Load();
    CImportQDDEView view;
    view.Build();
    uikit::ScriptedPrompter prompts;
    auto edit = [&](int row, int column, const wchar_t* text) {
        view.GetRow(row)->GetItem(column)->SetValue(uikit::GridValue(CString(text)));
        view.OnCellChanged(row, column, view.GetRow(row)->GetItem(column));
    };
    edit(1, CImportQDDEView::kQuantity, L"600");
    EXPECT_EQ(view.CellText(1, CImportQDDEView::kTotal), CString(L"6000.00"));
    EXPECT_EQ(view.GetRow(1)->GetItem(CImportQDDEView::kQuantity)->GetTextColour(), kChangedText);
    edit(2, CImportQDDEView::kPrice, L"5.01");
    view.AddEntry();
    edit(3, CImportQDDEView::kCode, L"ZDY-1");
    edit(3, CImportQDDEView::kName, L"自定义");
    edit(3, CImportQDDEView::kUnit, L"项");
    edit(3, CImportQDDEView::kQuantity, L"4");
    EXPECT_TRUE(view.CheckData());
    EXPECT_FALSE(view.SaveData());
    EXPECT_EQ(s.committed[".tmp_import_qdde_model"], "010101001\t500.000000\t600\t1.20\t7\tCB\tTJQD\r\n");
    const std::string prices = s.committed[".tmp_import_qddeprice"];
    EXPECT_EQ(prices.substr(0, prices.find("\r\n") + 2), "010101002\t5.01\t7\tCB\tTJQD\r\n");
    EXPECT_NE(prices.find("\t\\N\t7\tCB\tTJQD\r\n"), std::string::npos);  // the entry's empty price under its key
    const std::string user = s.committed[".tmp_import_tjqd_usrdata"];
    EXPECT_NE(user.find("\tZDY-1\t自定义\t项\t\t4\t7\tCB\r\n"), std::string::npos) << user;
}

TEST(BillView, EntryRulesAndMessages)
{
    ViewScene s;
    s.data.kind = 5;
    s.data.items = {Bill(1, -1, L"A", L"1", L"1")};
    CImportDataMng::Get().Load();
    CImportQDDEView view;
    view.Build();
    EXPECT_FALSE(view.GetColumnVisible(CImportQDDEView::kFeatures));  // a norm kind
    uikit::ScriptedPrompter prompts;
    view.AddEntry();
    view.GetRow(1)->GetItem(CImportQDDEView::kCode)->SetValue(uikit::GridValue(CString(L"X")));
    view.OnCellChanged(1, CImportQDDEView::kCode, view.GetRow(1)->GetItem(CImportQDDEView::kCode));
    view.GetRow(1)->GetItem(CImportQDDEView::kName)->SetValue(uikit::GridValue(CString(L"   ")));
    view.OnCellChanged(1, CImportQDDEView::kName, view.GetRow(1)->GetItem(CImportQDDEView::kName));
    prompts.ExpectBox(L"新增条目的名称不能为空！", uikit::IDOK, uikit::MB_OK);
    EXPECT_FALSE(view.CheckData());
    prompts.ExpectBox(L"请现在删除条目!", uikit::IDOK);
    view.SetCurSel(-1, -1);
    view.DeleteEntry();
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_TRUE(prompts.Failures().empty());
}

TEST(BillView, SlmdLocksQuantitiesAndNoPriceRightHidesPrices)
{
    ViewScene s;
    s.data.kind = 4;
    s.data.header.projAttr = L"SLMD";
    s.data.items = {Bill(1, -1, L"A", L"1", L"1")};
    GetIntakeEnv().hasPriceRight = [] { return false; };
    CImportDataMng::Get().Load();
    CImportQDDEView view;
    view.Build();
    EXPECT_FALSE(view.IsCellEditable(view.GetRow(0)->GetItem(CImportQDDEView::kQuantity), view.GetRow(0)));
    EXPECT_TRUE(view.IsCellEditable(view.GetRow(0)->GetItem(CImportQDDEView::kPrice), view.GetRow(0)));
    EXPECT_FALSE(view.GetColumnVisible(CImportQDDEView::kPrice));
    EXPECT_FALSE(view.GetColumnVisible(CImportQDDEView::kTotal));
    EXPECT_EQ(view.GetColumnsInfo().HeaderItems().size(), 0u);
}

TEST(BillView, CopyAndPasteBackThroughTheClipboard)
{
    ViewScene s;
    s.data.kind = 4;
    s.data.items = {Bill(1, -1, L"A", L"1", L"1"), Bill(2, -1, L"B", L"2", L"2")};
    CImportDataMng::Get().Load();
    CImportQDDEView view;
    view.Build();
    uikit::ScriptedPrompter prompts;
    view.AddEntry();
    view.AddEntry();
    view.GetRow(2)->GetItem(CImportQDDEView::kName)->SetValue(uikit::GridValue(CString(L"两\r\n行\"名\"")));
    view.OnCellChanged(2, CImportQDDEView::kName, view.GetRow(2)->GetItem(CImportQDDEView::kName));
    // Copy the new row whole, paste it into the next one (the last row): it fills only that row.
    view.SelectRow(2);
    view.SetCurSel(2);
    view.SelectRow(2);
    EXPECT_TRUE(view.PreTranslateKey('C', uikit::MK_CONTROL));
    view.SetCurSel(3);
    view.SelectRow(3);
    EXPECT_TRUE(view.PreTranslateKey('V', uikit::MK_CONTROL));
    EXPECT_EQ(view.CellText(3, CImportQDDEView::kName), CString(L"两\r\n行\"名\""));
    EXPECT_EQ(view.Items().back().name, CString(L"两\r\n行\"名\""));
    // Ctrl+V with an empty clipboard does nothing.
    uikit::Clipboard::SetText(L"");
    EXPECT_TRUE(view.PreTranslateKey('V', uikit::MK_CONTROL));
    EXPECT_EQ(view.CellText(3, CImportQDDEView::kName), CString(L"两\r\n行\"名\""));
}

TEST(IntakeDialog, ButtonsFollowTheKindTheAttributeAndTheRight)
{
    struct Case {
        int kind;
        const wchar_t* attr;
        bool priceRight;
        bool excel, addShown, addEnabled, view;
    } cases[] = {
        {4, L"CB", true, true, true, true, true},    {5, L"CB", false, false, true, true, true},
        {6, L"CB", true, false, true, true, true},   {8, L"CB", true, false, false, true, true},
        {15, L"CB", true, false, false, true, true}, {12, L"SLMD", true, true, true, false, true},
        {0, L"CB", true, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ViewScene s;
        s.data.kind = c.kind;
        s.data.header.projAttr = c.attr;
        GetIntakeEnv().hasPriceRight = [&c] { return c.priceRight; };
        CImportDataMng::Get().Load();
        uikit::ScriptedPrompter prompts;
        prompts.ExpectDialog([&](uikit::Dialog& d) {
            auto& dlg = static_cast<CIntakeDlg&>(d);
            EXPECT_EQ(dlg.GetButton(CIntakeDlg::kExcel)->IsWindowVisible(), c.excel);
            EXPECT_EQ(dlg.GetButton(CIntakeDlg::kAdd)->IsWindowVisible(), c.addShown);
            EXPECT_EQ(dlg.GetButton(CIntakeDlg::kDelete)->IsWindowVisible(), c.addShown);
            EXPECT_EQ(dlg.GetButton(CIntakeDlg::kAdd)->IsWindowEnabled(), c.addEnabled);
            EXPECT_EQ(dlg.GetView() != nullptr, c.view);
            if (c.attr == CString(L"SLMD")) {
                dlg.EnableDelete(true);
                EXPECT_FALSE(dlg.GetButton(CIntakeDlg::kDelete)->IsWindowEnabled());
            }
            // Enter and Escape do not close it.
            dlg.PressKey(uikit::VK_RETURN);
            dlg.PressKey(uikit::VK_ESCAPE);
            EXPECT_FALSE(dlg.IsEnded());
            dlg.GetButton(uikit::IDCANCEL)->Click();
            return dlg.GetEndCode();
        });
        CIntakeDlg dlg;
        EXPECT_EQ(dlg.DoModal(), uikit::IDCANCEL);
    }
}

TEST(IntakeDialog, AFailedImportResetsTheAttributeAndStaysOpen)
{
    ViewScene s;
    s.data.kind = 6;
    s.data.civil = {Civil(1, L"混凝土", L"10")};
    int releases = 0;
    GetIntakeEnv().releaseInverse = [&](int, const CString&) { ++releases; };
    std::vector<CString> actions;
    GetIntakeEnv().functionLog = [&](const CString& a, int, int) { actions.push_back(a); };
    CImportDataMng::Get().Load();
    uikit::ScriptedPrompter prompts;
    prompts.ExpectDialog([&](uikit::Dialog& d) {
        auto& dlg = static_cast<CIntakeDlg&>(d);
        dlg.GetButton(CIntakeDlg::kAdd)->Click();
        dlg.GetButton(CIntakeDlg::kOk)->Click();
        EXPECT_FALSE(dlg.IsEnded());
        EXPECT_EQ(releases, 1);
        dlg.Close();  // the close box
        EXPECT_EQ(releases, 2);
        return dlg.GetEndCode();
    });
    prompts.ExpectBox(L"导入失败！", uikit::IDOK, uikit::MB_OK | uikit::MB_ICONWARNING);
    CIntakeDlg dlg;
    EXPECT_EQ(dlg.DoModal(), uikit::IDCANCEL);
    EXPECT_EQ(actions, (std::vector<CString>{L"新增条目"}));
    EXPECT_TRUE(prompts.Failures().empty())
        << (prompts.Failures().empty() ? "" : os::text::ToUtf8(prompts.Failures()[0]));
}
