// The analysis' import side and the import package together on loopback: a query, an import of
// changed values and entries, and a second query that shows them stored.
#include <gtest/gtest.h>

#include "Analyzer/IntakeAnalysis.h"
#include "Arbor/DAInput.h"
#include "Intake/ImportData.h"
#include "Intake/ImportPackage.h"
#include "Intake/ImportTables.h"
#include "Intake/IntakeEnv.h"
#include "IntakeSignIn.h"
#include "IntakeStandIns.h"
#include "Reservoir/IIntake.h"
#include "TestKit/TempFolder.h"

using namespace intake;
using namespace TavrelKVX_DA;

namespace {

// The import-object dialog's conditions: the whole of series 1.
class WholeModel : public IDAInput {
public:
    void GetSelectedItems(std::vector<StDimFilter>& filters) override { filters = {{L"TJ_Proj", L"==", {L"1"}}}; }
};

class IntakeQueryTest : public IntakeSignedIn {
protected:
    void SetUp() override
    {
        IntakeSignedIn::SetUp();
        GetIntakeAnalysis()->SetQueryInfo(intake_test::QueryInfo(1, L"土建预算", L"1号楼土建"));
    }
    int Query(int kind)
    {
        WholeModel input;
        return GetIntakeAnalysis()->Query({&input}, kind, {L"CB"});
    }
    void Hold(const wchar_t* type)
    {
        InverseStatusRecord status{1, L"CB", L"", type, 1, L""};
        bool result = false;
        ASSERT_TRUE(GetIntakeInterface()->SetSLProjInverseStatus(status, result));
        ASSERT_TRUE(result);
    }
};

}  // namespace

TEST_F(IntakeQueryTest, KindsAnswerTheirCodes)
{
    struct Case {
        int kind;
        int code;
        int importKind;
    } cases[] = {{15, 1, 4}, {16, 1, 5}, {17, 1, 6}, {18, 1, 7}, {3, 2, 0}, {99, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(ImportKindOfQuery(c.kind), c.importKind);
        EXPECT_EQ(Query(c.kind), c.code);
        if (c.code == 1) {
            EXPECT_TRUE(GetIntakeAnalysis()->HasData());
            EXPECT_EQ(GetIntakeData()->GetDataKind(), c.importKind);
        }
    }
}

TEST_F(IntakeQueryTest, AnImportedQuantityAndEntryComeBackAsStored)
{
    ASSERT_EQ(Query(17), 1);
    CImportDataMng& data = CImportDataMng::Get();
    data.Load();
    StImportHeader header;
    data.FillHeader(header);
    EXPECT_EQ(header.projectId, 1);
    EXPECT_EQ(header.projType, CString(L"土建预算"));
    std::vector<StCivilSwlItem> items;
    data.GetCivilItems(items);
    ASSERT_FALSE(items.empty());
    auto concrete =
        std::find_if(items.begin(), items.end(), [](const StCivilSwlItem& i) { return i.name == L"C30商品混凝土"; });
    ASSERT_NE(concrete, items.end());
    const double before = concrete->storedQuantity;
    double unit = 0;
    data.GetUnitQuantity(concrete->spec + concrete->name + concrete->unit, unit);
    EXPECT_GT(unit, 0);

    Hold(L"TJQDSWL");
    CTJSerialFiles& w = CTJSerialFiles::Get();
    w.PrepareImport();
    CString value;
    value.Format(L"%.2f", before + 12.5);
    ASSERT_TRUE(w.WriteModelTable(table::kTjModel, {{1, L"", concrete->name, concrete->unit, concrete->spec, value}}));
    ASSERT_TRUE(w.WriteUserTable(table::kTjUser, {{1, L"", L"自定义钢板", L"t", L"Q235", L"2.5"}}));
    ASSERT_TRUE(w.CommitImport());

    ASSERT_EQ(Query(17), 1);
    data.Load();
    data.GetCivilItems(items);
    concrete =
        std::find_if(items.begin(), items.end(), [](const StCivilSwlItem& i) { return i.name == L"C30商品混凝土"; });
    ASSERT_NE(concrete, items.end());
    EXPECT_NEAR(concrete->storedQuantity, before + 12.5, 0.01);
    EXPECT_FALSE(concrete->isUser);
    ASSERT_TRUE(items.back().isUser);
    EXPECT_EQ(items.back().name, CString(L"自定义钢板"));
    EXPECT_EQ(items.back().spec, CString(L"Q235"));
    EXPECT_EQ(items.back().quantityText, CString(L"2.5"));
}

TEST_F(IntakeQueryTest, BillItemsComeWithChapterHeadingsAndTheirPrices)
{
    ASSERT_EQ(Query(15), 1);
    CImportDataMng& data = CImportDataMng::Get();
    data.Load();
    std::vector<StQDDEItem> items;
    data.GetItems(items);
    ASSERT_GE(items.size(), 2u);
    EXPECT_EQ(items[0].rowKind, 0);
    EXPECT_EQ(items[1].parentNumber, items[0].number);
    auto site = std::find_if(items.begin(), items.end(), [](const StQDDEItem& i) { return i.itemKey == L"010101001"; });
    ASSERT_NE(site, items.end());
    // Plan 500 with the CB difference 3 (the tj half's demo figures).
    EXPECT_EQ(site->quantityText, CString(L"503"));
    double unit = 0;
    data.GetUnitQuantity(L"010101001", unit);
    EXPECT_EQ(unit, 500);
}

// Every bill and norm kind of the demo series: query, a quantity changed, an entry added, a price
// set, import; the next query shows them stored and the attribute is free again. Then the price
// removed, import: the next query no longer shows it.
TEST_F(IntakeQueryTest, BillAndNormKindsRoundTrip)
{
    struct Case {
        const wchar_t* discipline;
        int model;
        int queryKind;
        const wchar_t* userTable;
        const char* filter;
    } cases[] = {
        {L"土建预算", 1, 15, table::kTjQdUser, "TJ_Proj"},  {L"土建预算", 1, 16, table::kTjDeUser, "TJ_Proj"},
        {L"安装预算", 2, 10, table::kAzQdUser, "azprojid"}, {L"安装预算", 2, 11, table::kAzDeUser, "azprojid"},
        {L"钢筋预算", 3, 6, table::kGjQdUser, "gj_ppid"},   {L"钢筋预算", 3, 7, table::kGjDeUser, "gj_ppid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.queryKind);
        GetIntakeAnalysis()->SetQueryInfo(intake_test::QueryInfo(c.model, c.discipline, L"单位工程"));
        struct Input : IDAInput {
            StDimFilter filter;
            void GetSelectedItems(std::vector<StDimFilter>& f) override { f = {filter}; }
        } input;
        input.filter = {os::text::FromUtf8(c.filter), L"==", {CString(std::to_wstring(c.model))}};
        ASSERT_EQ(GetIntakeAnalysis()->Query({&input}, c.queryKind, {L"CB"}), 1);
        ASSERT_TRUE(GetIntakeAnalysis()->HasData());
        CImportDataMng& data = CImportDataMng::Get();
        data.Load();
        std::vector<StQDDEItem> items;
        data.GetItems(items);
        auto first =
            std::find_if(items.begin(), items.end(), [](const StQDDEItem& i) { return i.rowKind == 2 && !i.isUser; });
        ASSERT_NE(first, items.end());
        const CString key = first->itemKey;
        const double value = first->quantity + 7;

        InverseStatusRecord status{c.model, L"CB", L"", GetDataKindCode(ImportKindOfQuery(c.queryKind)), 1, L""};
        bool held = false;
        ASSERT_TRUE(GetIntakeInterface()->SetSLProjInverseStatus(status, held));
        CImportFileBase* w = WriterForProjectType(c.discipline);
        ASSERT_NE(w, nullptr);
        w->PrepareImport();
        CString text;
        text.Format(L"%.4f", value);
        ASSERT_TRUE(w->WriteItemModel(table::kQddeModel, {{c.model, key, text}}));
        ASSERT_TRUE(w->WriteItemValues(table::kQddePrice, {{c.model, key, L"77.5"}}));
        const CString userKey = CString(L"U") + CString(std::to_wstring(c.queryKind));
        ASSERT_TRUE(w->WriteUserItemTable(c.userTable, {{userKey, L"ZDY-01", L"自定义条目", L"特征", L"项", L"4"}}));
        ASSERT_TRUE(w->CommitImport());
        EXPECT_EQ(One("SELECT MAX(status) FROM inverse_status WHERE serial_id = " + std::to_string(c.model) +
                      " AND attribute = 'CB'"),
                  "0");

        ASSERT_EQ(GetIntakeAnalysis()->Query({&input}, c.queryKind, {L"CB"}), 1);
        data.Load();
        data.GetItems(items);
        auto again = std::find_if(items.begin(), items.end(), [&](const StQDDEItem& i) { return i.itemKey == key; });
        ASSERT_NE(again, items.end());
        EXPECT_NEAR(again->quantity, value, 0.01);
        EXPECT_EQ(again->unitPriceText, CString(L"77.50"));
        ASSERT_TRUE(items.back().isUser);
        EXPECT_EQ(items.back().itemKey, userKey);
        EXPECT_EQ(items.back().quantityText, CString(L"4"));

        // The price taken away again: the next query no longer shows it (the entry's price without one).
        ASSERT_TRUE(GetIntakeInterface()->SetSLProjInverseStatus(status, held));
        w->PrepareImport();
        ASSERT_TRUE(w->WriteDeletedItems(table::kQddePriceDel, {{c.model, key, L""}}));
        ASSERT_TRUE(w->CommitImport());
        ASSERT_EQ(GetIntakeAnalysis()->Query({&input}, c.queryKind, {L"CB"}), 1);
        data.Load();
        data.GetItems(items);
        again = std::find_if(items.begin(), items.end(), [&](const StQDDEItem& i) { return i.itemKey == key; });
        ASSERT_NE(again, items.end());
        EXPECT_NE(again->unitPriceText, CString(L"77.50"));
        EXPECT_FALSE(again->unitPriceText.IsEmpty());
        EXPECT_NEAR(again->quantity, value, 0.01);
    }
}

// The installation consumption, accessory and over-height quantities of series 2: a quantity changed,
// imported, stored.
TEST_F(IntakeQueryTest, InstallationQuantitiesRoundTrip)
{
    for (int queryKind : {12, 13, 14}) {
        SCOPED_TRACE(queryKind);
        GetIntakeAnalysis()->SetQueryInfo(intake_test::QueryInfo(2, L"安装预算", L"2号楼安装"));
        struct Input : IDAInput {
            void GetSelectedItems(std::vector<StDimFilter>& f) override { f = {{L"azprojid", L"==", {L"2"}}}; }
        } input;
        ASSERT_EQ(GetIntakeAnalysis()->Query({&input}, queryKind, {L"CB"}), 1);
        CImportDataMng& data = CImportDataMng::Get();
        data.Load();
        std::vector<StInstallSwlItem> items;
        data.GetInstallItems(items);
        ASSERT_FALSE(items.empty());
        const StInstallSwlItem first = items.front();
        InverseStatusRecord status{2, L"CB", L"", L"", 1, L""};
        bool held = false;
        ASSERT_TRUE(GetIntakeInterface()->SetSLProjInverseStatus(status, held));
        CAZSerialFiles& w = CAZSerialFiles::Get();
        w.PrepareImport();
        CString value;
        value.Format(L"%.2f", first.storedQuantity + 3);
        ASSERT_TRUE(w.WriteModelTable(queryKind == 13 ? table::kAzAModel : table::kAzSsModel,
                                      {{2, L"", first.name, first.unit, first.feature, first.calcItem, first.extra3,
                                        first.extra2, first.extra1, value}}));
        ASSERT_TRUE(w.CommitImport());
        ASSERT_EQ(GetIntakeAnalysis()->Query({&input}, queryKind, {L"CB"}), 1);
        data.Load();
        data.GetInstallItems(items);
        auto again = std::find_if(items.begin(), items.end(), [&](const StInstallSwlItem& i) {
            return i.extra1 == first.extra1 && i.extra2 == first.extra2 && i.extra3 == first.extra3 &&
                   i.name == first.name && i.calcItem == first.calcItem && i.feature == first.feature;
        });
        ASSERT_NE(again, items.end());
        EXPECT_NEAR(again->storedQuantity, first.storedQuantity + 3, 0.01);
    }
}

// The rebar joint counts and summary weights of series 3: a cell changed, imported, stored.
TEST_F(IntakeQueryTest, RebarQuantitiesRoundTrip)
{
    for (int queryKind : {8, 9}) {
        SCOPED_TRACE(queryKind);
        GetIntakeAnalysis()->SetQueryInfo(intake_test::QueryInfo(3, L"钢筋预算", L"3号楼钢筋"));
        struct Input : IDAInput {
            void GetSelectedItems(std::vector<StDimFilter>& f) override { f = {{L"gj_ppid", L"==", {L"3"}}}; }
        } input;
        ASSERT_EQ(GetIntakeAnalysis()->Query({&input}, queryKind, {L"CB"}), 1);
        ASSERT_TRUE(GetIntakeAnalysis()->HasData());
        CImportDataMng& data = CImportDataMng::Get();
        data.Load();
        XkbColumnMap columns;
        XkbRowMap rows;
        InverseStatusRecord status{3, L"CB", L"", L"", 1, L""};
        bool held = false;
        ASSERT_TRUE(GetIntakeInterface()->SetSLProjInverseStatus(status, held));
        CXkbSerialFiles& w = CXkbSerialFiles::Get();
        w.PrepareImport();
        CString id1, id2, id3, id4;
        double expected = 0;
        if (queryKind == 9) {
            XkbJointCellMap cells;
            std::vector<XkbJointCell> totals;
            data.GetJointData(columns, rows, cells, totals);
            ASSERT_FALSE(cells.empty());
            XkbJointCell cell = cells.begin()->second.front();
            EXPECT_EQ(columns.rbegin()->second, CString(L"合计"));
            cell.text = CString(std::to_wstring(cell.count + 5));
            expected = cell.count + 5;
            id1 = cell.id1, id2 = cell.id2, id3 = cell.id3, id4 = cell.id4;
            ASSERT_TRUE(w.WriteJointTable(table::kGjJointModel, {&cell}));
        } else {
            XkbSummaryCellMap cells;
            std::vector<XkbSummaryCell> totals;
            data.GetSummaryData(columns, rows, cells, totals);
            ASSERT_FALSE(cells.empty());
            XkbSummaryCell cell = cells.begin()->second.front();
            cell.text.Format(L"%.2f", cell.weight + 1.5);
            expected = std::wcstod(cell.text.c_str(), nullptr);
            id1 = cell.id1, id2 = cell.id2, id3 = cell.id3, id4 = cell.id4;
            ASSERT_TRUE(w.WriteSummaryTable(table::kGjSummaryModel, {&cell}));
        }
        ASSERT_TRUE(w.CommitImport());
        ASSERT_EQ(GetIntakeAnalysis()->Query({&input}, queryKind, {L"CB"}), 1);
        data.Load();
        bool found = false;
        if (queryKind == 9) {
            XkbJointCellMap cells;
            std::vector<XkbJointCell> totals;
            data.GetJointData(columns, rows, cells, totals);
            for (const auto& [key, list] : cells)
                for (const XkbJointCell& c : list)
                    if (c.id1 == id1 && c.id2 == id2 && c.id3 == id3 && c.id4 == id4) {
                        found = true;
                        EXPECT_EQ(c.count, static_cast<int>(expected));
                    }
        } else {
            XkbSummaryCellMap cells;
            std::vector<XkbSummaryCell> totals;
            data.GetSummaryData(columns, rows, cells, totals);
            for (const auto& [key, list] : cells)
                for (const XkbSummaryCell& c : list)
                    if (c.id1 == id1 && c.id2 == id2 && c.id3 == id3 && c.id4 == id4) {
                        found = true;
                        EXPECT_NEAR(c.weight, expected, 0.001);
                    }
        }
        EXPECT_TRUE(found);
    }
}
