// The analysis' import side and the import package together on loopback: a query, an import of
// changed values and entries, and a second query that shows them stored.
#include <gtest/gtest.h>

#include "Analyzer/IntakeAnalysis.h"
#include "Arbor/DAInput.h"
#include "Intake/ImportData.h"
#include "Intake/ImportPackage.h"
#include "Intake/ImportTables.h"
#include "Intake/IntakeEnv.h"
#include "Reservoir/IIntake.h"
#include "SignInFixture.h"
#include "TestKit/TempFolder.h"

using namespace intake;
using namespace TavrelKVX_DA;

namespace {

// The import-object dialog's conditions: the whole of series 1.
class WholeModel : public IDAInput {
public:
    void GetSelectedItems(std::vector<StDimFilter>& filters) override { filters = {{L"TJ_Proj", L"==", {L"1"}}}; }
};

class IntakeQueryTest : public SignInFixture {
protected:
    void SetUp() override
    {
        SignInFixture::SetUp();
        ASSERT_EQ(SignIn(L"admin", L"admin123", L"1001"), kLoginSuccess);
        ResetIntakeEnv();
        GetIntakeEnv().programFolder = [this] { return CString(os::text::FromUtf8(folder_.Path())); };
        GetIntakeEnv().pollMs = 50;
        ImportQueryInfo info;
        info.projectId = 1;
        info.modelId = 1;
        info.unitProjName = L"1号楼土建";
        info.propertyCode = L"CB";
        info.discipline = L"土建预算";
        info.modelName = L"预算模型";
        GetIntakeAnalysis()->SetQueryInfo(info);
    }
    void TearDown() override
    {
        CImportDataMng::Release();
        ResetIntakeEnv();
        SignInFixture::TearDown();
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

    TestKit::TempFolder folder_{"intake-query"};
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
    auto concrete = std::find_if(items.begin(), items.end(), [](const StCivilSwlItem& i) { return i.name == L"C30商品混凝土"; });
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
    concrete = std::find_if(items.begin(), items.end(), [](const StCivilSwlItem& i) { return i.name == L"C30商品混凝土"; });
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
    auto site = std::find_if(items.begin(), items.end(), [](const StQDDEItem& i) { return i.code == L"010101001"; });
    ASSERT_NE(site, items.end());
    // Plan 500 with the CB difference 3 (the tj half's demo figures).
    EXPECT_EQ(site->quantityText, CString(L"503"));
    double unit = 0;
    data.GetUnitQuantity(L"010101001", unit);
    EXPECT_EQ(unit, 500);
}
