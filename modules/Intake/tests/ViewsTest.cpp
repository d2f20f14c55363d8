#include <gtest/gtest.h>

#include <functional>

#include "AZConsumptionView.h"
#include "CommonKit/Digest.h"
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

TavrelKVX_DA::StInstallSwlItem Install(int number, const wchar_t* name, const wchar_t* qty, double stored)
{
    TavrelKVX_DA::StInstallSwlItem i;
    i.number = number;
    i.name = i.storedName = name;
    i.unit = i.storedUnit = L"个";
    i.feature = i.storedFeature = L"DN100";
    i.calcItem = i.storedCalcItem = L"数量";
    i.quantityText = qty;
    i.storedQuantity = stored;
    return i;
}

// Types `text` into a cell of `view` as the grid's editor hands it over.
template <class View>
void Type(View& view, int row, int column, const wchar_t* text)
{
    view.GetRow(row)->GetItem(column)->SetValue(uikit::GridValue(CString(text)));
    view.OnCellChanged(row, column, view.GetRow(row)->GetItem(column));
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
        {9, L"CB", true, false, false, true, true},  {14, L"CB", true, false, false, true, true},
        {16, L"CB", true, false, false, true, true}, {4, L"CB", false, false, true, true, true},
        {11, L"CB", true, true, true, true, true},   {13, L"CB", false, false, true, true, true},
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
                EXPECT_FALSE(dlg.GetButton(CIntakeDlg::kDelete)->IsWindowEnabled());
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

// Stored entries changed while editing are not refused there, but count at the check: 50 counted
// entries pass, 51 do not.
TEST(CivilView, ChangedStoredEntriesCountAtTheCheck)
{
    ViewScene s;
    s.data.kind = 6;
    s.data.civil = {Civil(1, L"混凝土", L"10"), Civil(2, L"钢板", L"2", true), Civil(3, L"砖", L"1", true)};
    CImportDataMng::Get().Load();
    CTJConsumptionView view;
    view.Build();
    uikit::ScriptedPrompter prompts;
    for (int i = 0; i < 49; ++i) {
        view.AddEntry();
        Type(view, view.GetRowCount() - 1, CTJConsumptionView::kName, (L"新" + std::to_wstring(i)).c_str());
    }
    Type(view, 1, CTJConsumptionView::kName, L"钢板2");  // the 50th counted entry
    EXPECT_TRUE(view.CheckData());
    Type(view, 2, CTJConsumptionView::kName, L"砖2");  // the 51st: taken while editing
    EXPECT_EQ(view.CellText(2, CTJConsumptionView::kName), CString(L"砖2"));
    prompts.ExpectBox(kTooManyEntries, uikit::IDOK);
    EXPECT_FALSE(view.CheckData());
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_TRUE(prompts.Failures().empty());
}

// What a save leaves out: an added entry without a name, a stored entry whose name was cleared (not
// saved, not deleted), an untouched stored entry, a new entry deleted again, and a stored entry deleted
// while a new one of its key and quantity takes its place (kept). A model quantity cleared shows 0
// and is sent so (the cell's number rule).
TEST(CivilView, EntriesWithoutANameAndKeptKeysWriteNothing)
{
    ViewScene s;
    s.data.kind = 6;
    s.data.civil = {Civil(1, L"混凝土", L"10"), Civil(2, L"钢板", L"2", true), Civil(3, L"砖", L"1", true),
                    Civil(4, L"砂", L"3", true)};
    CImportDataMng::Get().Load();
    CTJConsumptionView view;
    view.Build();
    uikit::ScriptedPrompter prompts;
    Type(view, 0, CTJConsumptionView::kQuantity, L"");
    Type(view, 2, CTJConsumptionView::kName, L"");
    view.SetCurSel(1);
    view.DeleteEntry();  // 钢板, stored
    view.AddEntry();     // left without a name
    view.AddEntry();     // deleted again
    view.SetCurSel(view.GetRowCount() - 1);
    view.DeleteEntry();
    view.AddEntry();  // 钢板 again, the same quantity
    const int again = view.GetRowCount() - 1;
    const wchar_t* texts[] = {L"", L"钢板", L"m3", L"C30", L"2"};
    for (int c = 1; c <= 4; ++c) Type(view, again, c, texts[c]);
    EXPECT_TRUE(view.CheckData());
    EXPECT_FALSE(view.SaveData());  // stopped at the upload id, after the tables
    EXPECT_EQ(s.committed[".tmp_import_tjswl_model"], "混凝土\tC30\tm3\t0.000000\t0\t0.00\t7\tCB\tTJQDSWL\r\n");
    EXPECT_EQ(s.committed.count(".tmp_import_tjswl_del"), 0u);
    EXPECT_EQ(s.committed.count(".tmp_import_tjswl_usrdata"), 0u);
    EXPECT_TRUE(prompts.Failures().empty());
}

// The bill view's limit: the 50th new entry is taken, the 51st refused; 50 new entries and a changed
// saved one fail the check.
TEST(BillView, FiftyCountedEntriesAndNoMore)
{
    ViewScene s;
    s.data.kind = 4;
    StQDDEItem saved = Bill(2, -1, L"ZDY", L"1", L"1");
    saved.isUser = true;
    TKVX_TOOLBOX::Md5EnCode(L"用户新增库$ZDY$名称ZDY$m2$", saved.userKey);  // as stored: unchanged
    s.data.items = {Bill(1, -1, L"A", L"1", L"1"), saved};
    CImportDataMng::Get().Load();
    CImportQDDEView view;
    view.Build();
    uikit::ScriptedPrompter prompts;
    for (int i = 0; i < 50; ++i) {
        view.AddEntry();
        const int row = view.GetRowCount() - 1;
        Type(view, row, CImportQDDEView::kCode, (L"N" + std::to_wstring(i)).c_str());
        Type(view, row, CImportQDDEView::kName, L"新");
    }
    EXPECT_EQ(view.GetRowCount(), 52);
    EXPECT_TRUE(view.CheckData());
    prompts.ExpectBox(kTooManyEntries, uikit::IDOK);
    view.AddEntry();
    EXPECT_EQ(view.GetRowCount(), 52);
    Type(view, 1, CImportQDDEView::kName, L"改");
    prompts.ExpectBox(kTooManyEntries, uikit::IDOK);
    EXPECT_FALSE(view.CheckData());
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_TRUE(prompts.Failures().empty());
}

// The limit counts the entries the view shows before it has changed anything: 50 saved entries whose
// stored key no longer matches are 50 changed ones, so a new entry as the first change is refused.
TEST(BillView, TheLimitCountsTheShownEntriesBeforeAnyChange)
{
    ViewScene s;
    s.data.kind = 4;
    s.data.items = {Bill(1, -1, L"A", L"1", L"1")};
    for (int i = 0; i < 50; ++i) {
        StQDDEItem saved = Bill(i + 2, -1, (L"ZDY" + std::to_wstring(i)).c_str(), L"1", L"1");
        saved.isUser = true;  // no stored key: changed
        s.data.items.push_back(saved);
    }
    CImportDataMng::Get().Load();
    CImportQDDEView view;
    view.Build();
    uikit::ScriptedPrompter prompts;
    prompts.ExpectBox(kTooManyEntries, uikit::IDOK);
    view.AddEntry();
    EXPECT_EQ(view.GetRowCount(), 51);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_TRUE(prompts.Failures().empty());
}

// Entries the bill view's check refuses: a code without a name, a copy of another new entry or of a
// computed item.
TEST(BillView, EntriesWithoutANameAndCopiesAreRefused)
{
    const struct {
        const char* what;
        std::vector<std::vector<const wchar_t*>> entries;  // code, name
        const wchar_t* message;
    } cases[] = {
        {"no name", {{L"X", L""}}, L"新增条目的名称不能为空！"},
        {"two alike", {{L"X", L"甲"}, {L"X", L"甲"}}, L"有条目内容重复，请检查！"},
        {"like a computed item", {{L"A", L"名称A"}}, L"有条目内容重复，请检查！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ViewScene s;
        s.data.kind = 4;
        s.data.items = {Bill(1, -1, L"A", L"1", L"1")};
        CImportDataMng::Get().Load();
        CImportQDDEView view;
        view.Build();
        uikit::ScriptedPrompter prompts;
        for (const auto& e : c.entries) {
            view.AddEntry();
            const int row = view.GetRowCount() - 1;
            Type(view, row, CImportQDDEView::kCode, e[0]);
            Type(view, row, CImportQDDEView::kName, e[1]);
            Type(view, row, CImportQDDEView::kUnit, L"m2");
        }
        prompts.ExpectBox(c.message, uikit::IDOK);
        EXPECT_FALSE(view.CheckData());
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_TRUE(prompts.Failures().empty());
    }
}

// The rows show the holder's items until the view first changes one; whatever that change is, the
// holder's items stay as they were until the commit, and a later change of another row lands in the
// view's own copy, so the commit gives back both.
TEST(BillView, TheHolderKeepsItsItemsUntilTheCommit)
{
    struct Case {
        const char* first;
        std::function<void(CImportQDDEView&)> change;
        size_t committed;              // items the holder has after the commit
        const wchar_t* firstQuantity;  // the first item's quantity then
        const wchar_t* userCode;       // the stored entry's code then ("" once it is deleted)
    };
    const Case cases[] = {
        {"a quantity typed", [](CImportQDDEView& v) { Type(v, 0, CImportQDDEView::kQuantity, L"7"); }, 3, L"7", L" U "},
        {"an entry added", [](CImportQDDEView& v) { v.AddEntry(); }, 4, L"1", L" U "},
        {"the stored entry deleted",
         [](CImportQDDEView& v) {
             v.SetCurSel(2);
             v.DeleteEntry();
         },
         2, L"1", L""},
        {"the check", [](CImportQDDEView& v) { EXPECT_TRUE(v.CheckData()); }, 3, L"1", L"U"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        ViewScene s;
        s.data.kind = 4;
        StQDDEItem user = Bill(3, -1, L" U ", L"3", L"3");
        user.isUser = true;
        s.data.items = {Bill(1, -1, L"A", L"1", L"1"), Bill(2, -1, L"B", L"2", L"2"), user};
        CImportDataMng::Get().Load();
        const std::vector<StQDDEItem>& held = CImportDataMng::Get().Items();
        CImportQDDEView view;
        view.Build();
        uikit::ScriptedPrompter prompts;
        c.change(view);
        Type(view, 1, CImportQDDEView::kQuantity, L"9");
        ASSERT_EQ(held.size(), 3u);
        EXPECT_EQ(held[0].quantityText, CString(L"1"));
        EXPECT_EQ(held[1].quantityText, CString(L"2"));
        EXPECT_EQ(held[2].code, CString(L" U "));
        EXPECT_EQ(held[2].number, 3);
        EXPECT_EQ(view.CellText(1, CImportQDDEView::kQuantity), CString(L"9"));
        EXPECT_TRUE(view.CommitData());
        const std::vector<StQDDEItem>& after = CImportDataMng::Get().Items();
        ASSERT_EQ(after.size(), c.committed);
        EXPECT_EQ(after[0].quantityText, CString(c.firstQuantity));
        EXPECT_EQ(after[1].quantityText, CString(L"9"));
        if (c.committed > 2) {
            EXPECT_EQ(after[2].code, CString(c.userCode));
        }
        EXPECT_TRUE(prompts.Failures().empty());
    }
}

// Deleting the third of five rows: the fourth and fifth become 3 and 4; a row from the spreadsheet
// keeps its number and the next row takes the free one.
TEST(BillView, DeletingRenumbersTheRowsAfterButThoseFromTheSheet)
{
    for (const bool sheet : {false, true}) {
        SCOPED_TRACE(sheet ? "the fourth from the sheet" : "plain");
        ViewScene s;
        s.data.kind = 4;
        s.data.items = {Bill(1, -1, L"A", L"1", L"1"), Bill(2, -1, L"B", L"1", L"1")};
        CImportDataMng::Get().Load();
        CImportQDDEView view;
        view.Build();
        for (int i = 0; i < 3; ++i) view.AddEntry();
        if (sheet) const_cast<StQDDEItem&>(*std::next(view.Items().begin(), 3)).fromSheet = true;
        view.SetCurSel(2);
        view.DeleteEntry();
        ASSERT_EQ(view.GetRowCount(), 4);
        EXPECT_EQ(view.CellText(2, 0), CString(sheet ? L"4" : L"3"));
        EXPECT_EQ(view.CellText(3, 0), CString(sheet ? L"3" : L"4"));
        EXPECT_EQ(std::next(view.Items().begin(), 3)->number, sheet ? 3 : 4);
    }
}

// A cleared quantity shows 0 (the cell's number rule) and is sent as 0, with a computed quantity or
// without; prices without the right stay hidden while quantities remain editable.
TEST(BillView, ClearedQuantitiesAndPricesWithoutTheRight)
{
    ViewScene s;
    s.data.kind = 4;
    s.data.items = {Bill(1, -1, L"A", L"5", L"1"), Bill(2, -1, L"B", L"", L"1")};
    GetIntakeEnv().hasPriceRight = [] { return false; };
    CImportDataMng::Get().Load();
    CImportQDDEView view;
    view.Build();
    EXPECT_FALSE(view.GetColumnVisible(CImportQDDEView::kPrice));
    EXPECT_FALSE(view.GetColumnVisible(CImportQDDEView::kTotal));
    EXPECT_TRUE(view.GetColumnsInfo().HeaderItems().empty());
    EXPECT_TRUE(view.IsCellEditable(view.GetRow(0)->GetItem(CImportQDDEView::kQuantity), view.GetRow(0)));
    Type(view, 0, CImportQDDEView::kQuantity, L"");
    Type(view, 1, CImportQDDEView::kQuantity, L"");
    EXPECT_TRUE(view.CheckData());
    EXPECT_FALSE(view.SaveData());
    EXPECT_EQ(s.committed[".tmp_import_qdde_model"],
              "A\t0.000000\t0\t0.00\t7\tCB\tTJQD\r\nB\t0.000000\t0\t0.00\t7\tCB\tTJQD\r\n");
}

// The norm kinds hide the features and freeze four columns; the bill kinds freeze five.
TEST(BillView, NormKindsHideTheFeatures)
{
    for (const int kind : {4, 5, 10, 11, 12, 13}) {
        SCOPED_TRACE(kind);
        ViewScene s;
        s.data.kind = kind;
        s.data.items = {Bill(1, -1, L"A", L"1", L"1")};
        CImportDataMng::Get().Load();
        CImportQDDEView view;
        view.Build();
        const bool norm = kind == 5 || kind == 11 || kind == 13;
        EXPECT_EQ(view.GetColumnVisible(CImportQDDEView::kFeatures), !norm);
        EXPECT_EQ(view.GetFrozenColumns(), norm ? 4 : 5);
    }
}

// The grid's clipboard keys: Ctrl+C without a selection leaves the clipboard; a block of two rows
// pasted into the last row fills that row only; a cell pasted into a whole selected row clears the
// row's editable cells the block does not reach.
TEST(BillView, TheClipboardKeysAtTheEdges)
{
    ViewScene s;
    s.data.kind = 4;
    s.data.items = {Bill(1, -1, L"A", L"1", L"1")};
    CImportDataMng::Get().Load();
    CImportQDDEView view;
    view.Build();
    uikit::ScriptedPrompter prompts;
    view.AddEntry();
    view.AddEntry();
    uikit::Clipboard::SetText(L"kept");
    view.SetCurSel(-1, -1);
    EXPECT_TRUE(view.PreTranslateKey('C', uikit::MK_CONTROL));
    EXPECT_EQ(uikit::Clipboard::GetText(), CString(L"kept"));

    uikit::Clipboard::SetText(BuildClipboardText({{L"C1", L"名1"}, {L"C2", L"名2"}}));
    view.SetCurSel(2, CImportQDDEView::kCode);
    EXPECT_TRUE(view.PreTranslateKey('V', uikit::MK_CONTROL));
    EXPECT_EQ(view.GetRowCount(), 3);
    EXPECT_EQ(view.CellText(2, CImportQDDEView::kCode), CString(L"C1"));
    EXPECT_EQ(view.CellText(2, CImportQDDEView::kName), CString(L"名1"));
    EXPECT_EQ(view.CellText(1, CImportQDDEView::kCode), CString());

    Type(view, 1, CImportQDDEView::kName, L"名");
    Type(view, 1, CImportQDDEView::kUnit, L"m");
    uikit::Clipboard::SetText(BuildClipboardText({{L"", L"X"}}));
    view.SetCurSel(1);
    view.SelectRow(1);
    EXPECT_TRUE(view.PreTranslateKey('V', uikit::MK_CONTROL));
    EXPECT_EQ(view.CellText(1, CImportQDDEView::kCode), CString(L"X"));
    EXPECT_EQ(view.CellText(1, CImportQDDEView::kName), CString());
    EXPECT_EQ(view.CellText(1, CImportQDDEView::kUnit), CString());
    EXPECT_EQ(view.CellText(1, 0), CString(L"2"));  // the number is no editable cell
}

// The installation consumption: kind 15 counts whole pieces without the calculation item's column,
// kinds 14 and 16 take two decimals; a row without a number takes no edit and is never written; a
// quantity that is the stored number again writes nothing; a new entry follows the last number.
TEST(InstallationView, QuantityRulesPerKindAndWhatIsWritten)
{
    const struct {
        int kind;
        const wchar_t* typed;
        const wchar_t* shown;
    } edits[] = {
        {15, L"12", L"12"}, {15, L"12.", L"12."},       {15, L"12.5", L"5"},        {15, L"0.5", L"5"},
        {15, L"", L""},     {15, L"12345678901", L"5"}, {14, L"1.239", L"1.23"},    {14, L"", L"0"},
        {16, L"abc", L"5"}, {16, L"2.5", L"2.5"},       {14, L"12345678901", L"5"},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(std::to_string(e.kind) + " " + os::text::ToUtf8(e.typed));
        ViewScene s;
        s.data.kind = e.kind;
        s.data.install = {Install(1, L"管", L"5", 5)};
        CImportDataMng::Get().Load();
        CAZConsumptionView view;
        view.Build();
        EXPECT_EQ(view.GetColumnVisible(CAZConsumptionView::kCalcItem), e.kind != 15);
        Type(view, 0, CAZConsumptionView::kQuantity, e.typed);
        EXPECT_EQ(view.CellText(0, CAZConsumptionView::kQuantity), CString(e.shown));
    }

    ViewScene s;
    s.data.kind = 14;
    s.data.install = {Install(0, L"汇总", L"9", 1), Install(1, L"管", L"5.00", 5), Install(2, L"阀", L"", kNone),
                      Install(5, L"弯头", L"2", 1)};
    CImportDataMng::Get().Load();
    CAZConsumptionView view;
    view.Build();
    EXPECT_EQ(view.CellText(0, CAZConsumptionView::kNumber), CString());
    EXPECT_FALSE(view.IsCellEditable(view.GetRow(0)->GetItem(CAZConsumptionView::kQuantity), view.GetRow(0)));
    EXPECT_TRUE(view.IsCellEditable(view.GetRow(1)->GetItem(CAZConsumptionView::kQuantity), view.GetRow(1)));
    view.AddEntry();
    ASSERT_EQ(view.GetRowCount(), 5);
    EXPECT_EQ(view.CellText(4, CAZConsumptionView::kNumber), CString(L"6"));
    EXPECT_TRUE(view.CheckData());
    EXPECT_FALSE(view.SaveData());
    const std::string model = s.committed[".tmp_import_azswl_ss_model"];
    EXPECT_EQ(std::count(model.begin(), model.end(), '\n'), 1) << model;  // 弯头 only
    EXPECT_NE(model.find("弯头"), std::string::npos) << model;

    ViewScene none;
    none.data.kind = 16;
    CImportDataMng::Get().Load();
    CAZConsumptionView empty;
    empty.Build();
    empty.AddEntry();
    EXPECT_EQ(empty.GetRowCount(), 0);
}

// A project of none of the three budget types has no writer: nothing is written and the save fails.
TEST(BillView, AProjectOfAnotherTypeIsNotImported)
{
    for (const wchar_t* type : {L"土建预算", L"造价"}) {
        SCOPED_TRACE(os::text::ToUtf8(type));
        ViewScene s;
        s.data.kind = 4;
        s.data.header.projType = type;
        s.data.items = {Bill(1, -1, L"A", L"5", L"1")};
        CImportDataMng::Get().Load();
        CImportQDDEView view;
        view.Build();
        Type(view, 0, CImportQDDEView::kQuantity, L"6");
        EXPECT_TRUE(view.CheckData());
        EXPECT_FALSE(view.SaveData());
        EXPECT_EQ(s.committed.count(".tmp_import_qdde_model"), type == std::wstring(L"造价") ? 0u : 1u);
    }
}
