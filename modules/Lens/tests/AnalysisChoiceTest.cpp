// The analysis-object dialog's decisions asked without the dialog: the libraries and the one shown
// first, the items a library loads, an item's key and texts, what the history brings back, and what OK
// hands out and keeps.
#include "AnalysisChoice.h"
#include "LensKit.h"

using namespace lens;
using lenskit::LensFixture;

namespace {

const ItemRecordT* RecordOf(const std::vector<ItemRecordT*>& items, const wchar_t* key)
{
    for (const ItemRecordT* item : items)
        if (item->dimensionKey == key) return item;
    return nullptr;
}

}  // namespace

// Mode 4 (civil bill items): the libraries with "其他" last, a library taken once, the items and their
// keys, OK's condition with the codes widened to every item key, the history; a second choice restores
// from that history by its rules.
TEST_F(LensFixture, ChoiceDecidesLibrariesItemsConditionsAndTheHistoryWithoutTheDialog)
{
    CandidateLists lists;
    {
        CAnalysisChoice choice(Sources());
        choice.SetMode(4);
        choice.SetRestore(false);
        choice.Cache().DistributeProjIds({1, 2, 10}, false);
        EXPECT_TRUE(choice.OffersSections());
        EXPECT_EQ(choice.StartingListKind(), 0);
        EXPECT_EQ(choice.ListKindOfLibrary(), -1);

        choice.LoadLibraries();
        EXPECT_EQ(choice.Libraries(), (std::vector<CString>{L"国标清单2013", L"补充清单", L"其他"}));
        EXPECT_EQ(choice.FirstLibrary(), 0);
        EXPECT_TRUE(choice.TakeLibrary(L"国标清单2013", false));
        EXPECT_FALSE(choice.TakeLibrary(L"国标清单2013", false));  // the library shown: no second load
        EXPECT_TRUE(choice.TakeLibrary(L"国标清单2013", true));
        choice.LoadItems(lists);
        EXPECT_EQ(choice.DataKind(), 15);
        EXPECT_EQ(lists.tjItems.size(), 4u);
        EXPECT_EQ(choice.ShownSections(), 1);
        choice.SetShowSections(false);
        EXPECT_EQ(choice.ShownSections(), 0);
        EXPECT_EQ(choice.ShownNumbering(), 0);

        // A row's item: keyed by its record's dimension key, or by its text without a record.
        const ItemRecordT* k1 = RecordOf(lists.tjItems, L"k1");
        const ItemRecordT* k2 = RecordOf(lists.tjItems, L"k2");
        ASSERT_TRUE(k1 && k2);
        const SelectedItem first = choice.ItemOf(L"010101001", reinterpret_cast<uintptr_t>(k1));
        EXPECT_EQ(first.key, L"k1");
        EXPECT_EQ(first.content, L"010101001");
        EXPECT_EQ(first.path, std::vector<CString>{L"国标清单2013"});
        EXPECT_EQ(choice.ItemOf(L"无记录", 0).key, L"无记录");

        // OK without an item does nothing; with two, 010101001 stands for k1 and k3.
        EXPECT_FALSE(choice.Confirm({}));
        EXPECT_EQ(HistoryText().find("LibName"), std::string::npos);
        ASSERT_TRUE(choice.Confirm({first, choice.ItemOf(L"010101002", reinterpret_cast<uintptr_t>(k2))}));
        ASSERT_EQ(choice.Conditions().size(), 1u);
        EXPECT_EQ(choice.Conditions()[0].name, L"QDDELabel");
        EXPECT_EQ(choice.Conditions()[0].values, (std::vector<CString>{L"k1", L"k3", L"k2"}));
        EXPECT_EQ(choice.SelectionText(), L"010101001,010101002");
        EXPECT_EQ(fake.treeFilter, 15);
        EXPECT_NE(HistoryText().find("国标清单2013$补充清单$其他$"), std::string::npos);
        std::map<CString, QDDEItemRecord> records;
        choice.CollectItemRecords(records);
        EXPECT_EQ(records.size(), 4u);
    }

    // Restoring: the history's library is found by the start of its name (case aside) and its items
    // come back once; another list of libraries, or a name no library starts with, ends restoring.
    struct Case {
        const wchar_t* libName;
        const wchar_t* listInfo;  // null: the history's own
        int shown;
        bool restoring;
    } cases[] = {
        {nullptr, nullptr, 0, true},
        {L"补充", nullptr, 1, true},
        {nullptr, L"国标清单2013$其他$", 0, false},
        {L"无此库", nullptr, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.libName ? os::text::ToUtf8(c.libName) : "history");
        CAnalysisChoice choice(Sources());
        choice.SetMode(4);
        choice.SetRestore(true);
        choice.History().Load();
        if (c.libName) choice.History().SetLibName(c.libName);
        if (c.listInfo) choice.History().SetLibListInfo(c.listInfo);
        choice.LoadLibraries();
        EXPECT_EQ(choice.FirstLibrary(), c.shown);
        EXPECT_EQ(choice.GetRestore(), c.restoring);
        if (!c.restoring) continue;
        std::vector<std::pair<CString, CString>> pairs;
        bool fromHistory = false;
        ASSERT_TRUE(choice.ItemsToBringBack(pairs, fromHistory));
        EXPECT_TRUE(fromHistory);
        EXPECT_EQ(pairs.size(), 2u);
        EXPECT_FALSE(choice.GetRestore());
    }
}

// The cost modes: a stored cost item of another library comes back as it was kept, one of the shown
// library only through its row; the rebar modes pick their list's kind by library.
TEST_F(LensFixture, ChoiceBringsBackCostItemsOfOtherLibrariesAndPicksTheRebarListKind)
{
    CandidateLists lists;
    CAnalysisChoice choice(Sources());
    choice.SetMode(1);
    EXPECT_EQ(choice.StartingListKind(), 2);
    ASSERT_TRUE(choice.TakeLibrary(L"库甲", true));
    choice.LoadItems(lists);
    ASSERT_EQ(choice.DataKind(), 3);
    EXPECT_EQ(choice.ItemOf(L"人工", 0).key, L"库甲&人工");
    SelectedItem item;
    ASSERT_TRUE(choice.StoredItem(L"库乙&钢材", L"库乙&钢材", true, item));
    EXPECT_EQ(item.display, L"钢材");
    EXPECT_EQ(item.path, std::vector<CString>{L"库乙"});
    EXPECT_FALSE(choice.StoredItem(L"库甲&人工", L"库甲&人工", true, item));
    EXPECT_FALSE(choice.StoredItem(L"库乙&钢材", L"库乙&钢材", false, item));
    EXPECT_EQ(choice.DisplayOfContent(L"库乙&钢材"), L"钢材");

    choice.SetMode(3);
    EXPECT_FALSE(choice.OffersSections());
    EXPECT_EQ(choice.ShownSections(), 0);
    EXPECT_EQ(choice.ShownNumbering(), 1);
    choice.SetMode(8);
    ASSERT_TRUE(choice.TakeLibrary(L"钢筋（汇总）", true));
    EXPECT_EQ(choice.ListKindOfLibrary(), 1);
    choice.SetMode(9);
    EXPECT_EQ(choice.ListKindOfLibrary(), 0);
}

// Every mode whose items are keyed by their code: OK turns a code that two items of the library carry
// into both their keys.
TEST_F(LensFixture, ACodeOfTwoItemsGivesBothKeysInEveryCodeKeyedMode)
{
    fake.tjItems[L"库"] = {lenskit::CivilItem(L"a", L"01", L"甲", L"C1", L"甲一", L"m"),
                           lenskit::CivilItem(L"b", L"01", L"甲", L"C2", L"甲二", L"m"),
                           lenskit::CivilItem(L"c", L"02", L"乙", L"C1", L"乙一", L"m")};
    fake.gjItems[L"库"] = {lenskit::Item(L"a", L"01", L"甲", L"C1", L"甲一", L"m"),
                           lenskit::Item(L"b", L"01", L"甲", L"C2", L"甲二", L"m"),
                           lenskit::Item(L"c", L"02", L"乙", L"C1", L"乙一", L"m")};
    fake.azItems[L"库"] = fake.gjItems[L"库"];
    for (const int mode : {4, 5, 10, 11, 12, 13}) {
        SCOPED_TRACE(mode);
        CAnalysisChoice choice(Sources());
        choice.SetMode(mode);
        choice.Cache().DistributeProjIds({1, 10, 20}, false);
        CandidateLists lists;
        ASSERT_TRUE(choice.TakeLibrary(L"库", true));
        choice.LoadItems(lists);
        const ItemRecordT* a = RecordOf(lists.ItemList(choice.DataKind()), L"a");
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(choice.Confirm({choice.ItemOf(L"C1", reinterpret_cast<uintptr_t>(a))}));
        ASSERT_EQ(choice.Conditions().size(), 1u);
        EXPECT_EQ(choice.Conditions()[0].name, L"QDDELabel");
        EXPECT_EQ(choice.Conditions()[0].values, (std::vector<CString>{L"a", L"c"}));
    }
}

// The stored library is the first in the box whose name starts with the stored name, letter case
// aside, even where the stored name itself stands further down.
TEST_F(LensFixture, TheStoredLibraryIsTheFirstStartingWithItsNameCaseAside)
{
    fake.tjLibs = {{L"Alpha", L"QD"}, {L"bill2013 补充", L"QD"}, {L"Bill2013", L"QD"}, {L"BILL", L"QD"}};
    const struct {
        const wchar_t* stored;
        int shown;
    } cases[] = {{L"Bill2013", 1}, {L"BILL", 1}, {L"alp", 0}, {L"BILL2013 补充", 1}, {L"Bill2013x", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(os::text::ToUtf8(c.stored));
        CAnalysisChoice choice(Sources());
        choice.SetMode(4);
        choice.SetRestore(true);
        choice.History().SetLibName(c.stored);
        choice.LoadLibraries();
        EXPECT_EQ(choice.FirstLibrary(), c.shown);
    }
}
