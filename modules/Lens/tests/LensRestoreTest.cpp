// The dialog's restore of the last confirmed choice, duplicate keys and the physical items' keys.
#include "LensImpl.h"
#include "LensKit.h"
#include "uikit/Prompter.h"

using namespace lens;
using lenskit::Count;
using lenskit::LensFixture;
using lenskit::Open;

namespace {

std::string Escaped(std::string text)
{
    for (size_t at = 0; (at = text.find('&', at)) != std::string::npos; at += 5) text.replace(at, 1, "&amp;");
    return text;
}

std::string HistoryXml(const std::string& lib, const std::string& info,
                       const std::vector<std::pair<std::string, std::string>>& items)
{
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<HistoryOperate><ProjType value=\"\"/><ModeType value=\"\"/>"
        "<LibName value=\"" +
        lib + "\"/><LibListInfo value=\"" + info + "\"/><SelectItems>";
    for (const auto& [key, content] : items)
        xml += "<Item key=\"" + Escaped(key) + "\" content=\"" + Escaped(content) + "\"/>";
    return xml + "</SelectItems></HistoryOperate>\n";
}

}  // namespace

TEST_F(LensFixture, TheStoredLibraryAndItemsComeBackOnlyWhileTheListIsTheSame)
{
    const std::string list = "国标清单2013$补充清单$其他$";
    const struct {
        const char* name;
        std::string lib, info;
        std::vector<std::pair<std::string, std::string>> items;
        const wchar_t* chosen;
        int restored;
    } cases[] = {
        {"same list", "国标清单2013", list, {{"k1", "010101001"}, {"gone", "x"}}, L"国标清单2013", 1},
        {"one library more", "国标清单2013", list + "新库$", {{"k1", "010101001"}}, L"国标清单2013", 0},
        {"a prefix, any case", "补", list, {{"s1", "01B001"}}, L"补充清单", 1},
        {"no such library", "无此库", list, {{"k1", "010101001"}}, L"国标清单2013", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(m_data + "LensOperation.xml", std::ios::trunc) << HistoryXml(c.lib, c.info, c.items);
        lenskit::RunDialog(Sources(), 4, true, {1}, [&](CAnalysisUnitDlg& dlg) {
            EXPECT_EQ(dlg.GetCurrentLibrary(), c.chosen);
            EXPECT_EQ(Count(dlg), c.restored);
            EXPECT_FALSE(dlg.GetRestore());
            return uikit::IDCANCEL;
        });
    }
}

// Cost items of another library than the one shown come back under their library's group.
TEST_F(LensFixture, CostItemsOfAnotherLibraryAreRestoredAsStored)
{
    fake.zjLibs = {{L"库A", L"QD"}, {L"库B", L"清单"}, {L"定额库", L"DE"}};
    fake.stdItems[L"库A"] = {{L"0101", L"土方", L"m3", L"土石方φ土方"}};
    std::ofstream(m_data + "LensOperation.xml", std::ios::trunc)
        << HistoryXml("库A", "库A$库B$", {{"库A&0101", "库A&0101"}, {"库B&0202", "库B&0202"}, {"库B&0303", "无分隔"}});
    lenskit::RunDialog(Sources(), 1, true, {1}, [&](CAnalysisUnitDlg& dlg) {
        EXPECT_EQ(dlg.Proxy().Active()->GetCtrlKind(), 2);
        EXPECT_EQ(dlg.GetCurrentLibrary(), L"库A");
        EXPECT_EQ(dlg.Grid().GetRowCount(), 3);
        auto* tree = dynamic_cast<CMySelectedTree*>(dlg.Proxy().Active());
        if (!tree) return uikit::IDCANCEL;
        // 库A's item from its grid row, 库B's as stored; a content that does not split names no
        // library and is restored under an empty one.
        EXPECT_EQ(tree->GetGroups().count(L"库A$"), 1u);
        EXPECT_EQ(tree->GetGroups().count(L"库B$"), 1u);
        std::vector<SelectedItem> items;
        tree->GetAllItems(items);
        EXPECT_EQ(items.size(), 3u);
        if (items.size() == 3) {
            EXPECT_EQ(items[1].key, L"库B&0202");
        }
        EXPECT_TRUE(CLensGrid::IsRowMarked(dlg.Grid().GetRow(2)));
        return uikit::IDCANCEL;
    });
}

// Two rows of one key: adding one marks that row only; "<" of the entry unmarks both.
TEST_F(LensFixture, RowsOfOneKeyShareTheirEntry)
{
    fake.consum = {{L"电气", L"配管", L"电线管", L"超高增加费", L"m"},
                   {L"电气", L"灯具", L"吸顶灯", L"超高增加费", L"套"}};
    lenskit::RunDialog(Sources(), 14, false, {20}, [&](CAnalysisUnitDlg& dlg) {
        CLensGrid& grid = dlg.Grid();
        std::vector<int> items;
        for (int i = 0; i < grid.GetRowCount(); ++i)
            if (!CLensGrid::IsSectionRow(grid.GetRow(i))) items.push_back(i);
        EXPECT_EQ(items.size(), 2u);
        if (items.size() != 2) return uikit::IDCANCEL;
        grid.SetCurSel(items[0]);
        dlg.Button(CAnalysisUnitDlg::IDC_ADD).Click();
        EXPECT_TRUE(CLensGrid::IsRowMarked(grid.GetRow(items[0])));
        EXPECT_FALSE(CLensGrid::IsRowMarked(grid.GetRow(items[1])));
        grid.SetCurSel(items[1]);
        dlg.Button(CAnalysisUnitDlg::IDC_ADD).Click();
        EXPECT_EQ(Count(dlg), 1);  // marked, no second entry
        EXPECT_TRUE(CLensGrid::IsRowMarked(grid.GetRow(items[1])));
        // ">>" with every item row marked still finds the section rows unmarked: nothing is added.
        dlg.Button(CAnalysisUnitDlg::IDC_ADD_ALL).Click();
        EXPECT_EQ(Count(dlg), 1);
        dlg.Proxy().Active()->Grid().SetCurSel(0);
        dlg.Button(CAnalysisUnitDlg::IDC_REMOVE).Click();
        EXPECT_EQ(Count(dlg), 0);
        EXPECT_FALSE(CLensGrid::IsRowMarked(grid.GetRow(items[0])));
        EXPECT_FALSE(CLensGrid::IsRowMarked(grid.GetRow(items[1])));
        return uikit::IDCANCEL;
    });
    EXPECT_EQ(fake.lastConsumType, 1);
}

// Physical items: the key is the record's first text, the value its name, unit and specification with
// every "$" made "&", the text the name.
TEST_F(LensFixture, PhysicalItemValuesTakeAmpersandsForDollars)
{
    fake.physical = {StTJGCLItem{L"0", L"钢$筋", L"t", L"HRB400"}, StTJGCLItem{L"1", L"混凝土", L"m3", L""}};
    LensImpl lens;
    Prepare(lens, 17, {L"1"});
    uikit::ScriptedPrompter script;
    script.ExpectDialog([&](uikit::Dialog& d) {
        auto& dlg = static_cast<CAnalysisUnitDlg&>(d);
        Open(dlg);
        EXPECT_EQ(dlg.LibraryBox().GetLBText(0), L"土建（清单）");
        dlg.Button(CAnalysisUnitDlg::IDC_ADD_ALL).Click();
        dlg.Button(uikit::IDOK).Click();
        return uikit::IDOK;
    });
    ASSERT_EQ(lens.ShowLensDlg(false), 1);
    std::vector<StDimFilter> filters;
    lens.GetSelectedItems(filters);
    ASSERT_EQ(filters.size(), 1u);
    EXPECT_EQ(filters[0].name, L"TJConsumption");
    EXPECT_EQ(filters[0].values, (std::vector<CString>{L"钢&筋&t&HRB400", L"混凝土&m3&"}));
    EXPECT_EQ(lens.GetSelectionText(), L"钢$筋,混凝土");
    EXPECT_EQ(fake.lastPhysicalType, L"SWL_QD");
}
