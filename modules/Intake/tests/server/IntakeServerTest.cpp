// The import package against PlatformServer on loopback, through the real data layer, DocUpload and
// the extract-import client, signed in as admin: written, packed, uploaded, announced and applied.
#include <gtest/gtest.h>

#include "Intake/ImportPackage.h"
#include "Intake/ImportTables.h"
#include "IntakeDlg.h"
#include "IntakeStandIns.h"
#include "Reservoir/IIntake.h"
#include "SignInFixture.h"
#include "TestKit/ReadOnlyFolder.h"
#include "uikit/Prompter.h"

using namespace intake;

namespace {

std::vector<std::string> SplitKey(const std::string& row)
{
    std::vector<std::string> parts;
    std::string part;
    for (char c : row) {
        if (c == '|') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(part);
    return parts;
}

class IntakeServerTest : public SignInFixture {
protected:
    void SetUp() override
    {
        SignInFixture::SetUp();
        ASSERT_EQ(SignIn(L"admin", L"admin123", L"1001"), kLoginSuccess);
        scene_ = std::make_unique<intake_test::IntakeScene>();
        // The live objects for everything but the program folder and the import data.
        IntakeEnv& env = GetIntakeEnv();
        IntakeEnv live;
        std::swap(live, env);
        ResetIntakeEnv();
        env.programFolder = live.programFolder;
        env.importData = live.importData;
        env.attrNickName = live.attrNickName;
        env.log = live.log;
        env.pollMs = 50;
        scene_->data.header.projectId = 1;
        scene_->data.header.projAttr = L"CB";
        scene_->data.header.projType = L"土建预算";
    }
    void TearDown() override
    {
        scene_.reset();
        SignInFixture::TearDown();
    }

    // Marks the attribute as being edited, as the data-import module does before the dialog.
    void Hold(const wchar_t* dataType)
    {
        InverseStatusRecord status;
        status.ProjId = 1;
        status.Attr = L"CB";
        status.DataType = dataType;
        status.Status = 1;
        bool result = false;
        ASSERT_TRUE(GetIntakeInterface()->SetSLProjInverseStatus(status, result));
        ASSERT_TRUE(result);
    }
    static std::string Status()
    {
        return One("SELECT MAX(status) FROM inverse_status WHERE serial_id = 1 AND attribute = 'CB'");
    }
    static std::string Version()
    {
        return One("SELECT MAX(id) FROM project WHERE serial_id = 1 AND removed = 0 AND process_status = '处理成功'");
    }
    // Σ quantity under CB of the rows of a consumption key, and the number of rows that carry it.
    static std::string CivilCB(const std::string& where)
    {
        return One(
            "SELECT COUNT(q.qty_e4), COALESCE(SUM(q.qty_e4), 0) FROM tj_row r JOIN tj_row_qty q ON q.row_id = r.id AND "
            "q.attr = 'CB' WHERE r.project_id = " +
            Version() + " AND " + where);
    }
    static std::string Jobs() { return One("SELECT COUNT(*) FROM extract_feed_job"); }

    std::unique_ptr<intake_test::IntakeScene> scene_;
};

}  // namespace

TEST_F(IntakeServerTest, ACivilImportIsStoredAnnouncedAndAppliedAndReleasesTheAttribute)
{
    // A consumption key of series 1 and its plan.
    const std::string key =
        One("SELECT item_key || '|' || characterist || '|' || unit || '|' || SUM(plan_e4) FROM tj_row "
            "WHERE project_id = " +
            Version() +
            " AND row_set = 'XH' AND item_key = 'C30商品混凝土' "
            "GROUP BY item_key, characterist, unit LIMIT 1");
    const std::vector<std::string> parts = SplitKey(key);
    ASSERT_EQ(parts.size(), 4u) << key;
    const CString name = os::text::FromUtf8(parts[0]), spec = os::text::FromUtf8(parts[1]),
                  unit = os::text::FromUtf8(parts[2]);
    const double plan = std::atof(parts[3].c_str()) / 10000.0;
    scene_->data.kind = 6;
    scene_->data.unitQuantities[spec + name + unit] = plan;
    CImportDataMng::Get().Load();
    Hold(L"TJQDSWL");

    CTJSerialFiles& w = CTJSerialFiles::Get();
    w.PrepareImport();
    CString value;
    value.Format(L"%.2f", plan + 10);
    ASSERT_TRUE(w.WriteModelTable(table::kTjModel, {{1, L"", name, unit, spec, value}}));
    ASSERT_TRUE(w.WriteUserTable(table::kTjUser, {{1, L"", L"自定义钢板", L"t", L"Q235", L"2.5"}}));
    ASSERT_TRUE(w.CommitImport());

    // Stored and announced, applied: the key's rows now sum to the value under CB, the entry is a new row.
    EXPECT_EQ(One("SELECT state, type_text FROM extract_feed_job ORDER BY id DESC LIMIT 1"), "applied|TJQDSWL");
    const std::string sum = CivilCB("r.row_set = 'XH' AND r.item_key = 'C30商品混凝土' AND r.is_new = 0");
    const long long e4 = std::atoll(sum.substr(sum.find('|') + 1).c_str());
    EXPECT_NEAR(e4 / 10000.0, plan + 10, 0.01) << sum;
    EXPECT_EQ(CivilCB("r.row_set = 'XH' AND r.item_key = '自定义钢板' AND r.is_new = 1 AND r.characterist = 'Q235'"),
              "1|25000");
    EXPECT_EQ(Status(), "0");

    // A second import of the entry replaces it; an empty quantity removes the attribute's values.
    Hold(L"TJQDSWL");
    w.PrepareImport();
    ASSERT_TRUE(w.WriteModelTable(table::kTjModel, {{1, L"", name, unit, spec, L""}}));
    ASSERT_TRUE(w.WriteUserTable(table::kTjUser, {{1, L"", L"自定义钢板", L"t", L"Q235", L"3"}}));
    ASSERT_TRUE(w.CommitImport());
    EXPECT_EQ(CivilCB("r.row_set = 'XH' AND r.item_key = 'C30商品混凝土' AND r.is_new = 0"), "0|0");
    EXPECT_EQ(CivilCB("r.row_set = 'XH' AND r.item_key = '自定义钢板'"), "1|30000");

    // Deleting the entry.
    Hold(L"TJQDSWL");
    w.PrepareImport();
    ASSERT_TRUE(w.WriteDeletionTable(table::kTjDel, {{1, L"", L"自定义钢板", L"t", L"Q235", L""}}));
    ASSERT_TRUE(w.CommitImport());
    EXPECT_EQ(One("SELECT COUNT(*) FROM tj_row WHERE item_key = '自定义钢板'"), "0");
    EXPECT_EQ(Status(), "0");
}

TEST_F(IntakeServerTest, ARefusedPackageChangesNothingAndKeepsTheReason)
{
    scene_->data.kind = 4;
    scene_->data.unitQuantities[L"010101001"] = 500;
    CImportDataMng::Get().Load();
    const std::string before = One("SELECT COUNT(*), COALESCE(SUM(q.qty_e4), 0) FROM tj_row_qty q");
    struct Case {
        const char* name;
        const wchar_t* table;
        const char* text;
        const char* reason;
    } cases[] = {
        {"unknown table", L".tmp_import_nothing", "x\r\n", "未知的导入表: .tmp_import_nothing"},
        {"short row", table::kQddeModel, "010101001\t500.000000\t600\r\n",
         "导入表 .tmp_import_qdde_model 第1行有3个字段，应为7"},
        {"another kind's code", table::kQddeModel, "010101001\t500.000000\t600\t1.20\t1\tCB\tAZQD\r\n",
         "导入表 .tmp_import_qdde_model 第1行的数据类型为 AZQD，应为TJQD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hold(L"TJQD");
        CTJSerialFiles& w = CTJSerialFiles::Get();
        w.PrepareImport();
        // A good table beside the bad one is not applied either.
        ASSERT_TRUE(w.WriteItemModel(table::kQddeModel, {{1, L"010101001", L"700"}}));
        ASSERT_TRUE(w.WriteTable(c.table, c.text));
        EXPECT_FALSE(w.CommitImport());
        EXPECT_EQ(One("SELECT state, reason FROM extract_feed_job ORDER BY id DESC LIMIT 1"),
                  std::string("refused|") + c.reason);
        EXPECT_EQ(One("SELECT COUNT(*), COALESCE(SUM(q.qty_e4), 0) FROM tj_row_qty q"), before);
        EXPECT_EQ(Status(), "1");
    }
}

TEST_F(IntakeServerTest, AReadOnlyInputFolderFailsBeforeAnyUpload)
{
    scene_->data.kind = 6;
    CImportDataMng::Get().Load();
    const std::string jobs = Jobs();
    const std::string files = One("SELECT COUNT(*) FROM stored_file");
    CTJSerialFiles& w = CTJSerialFiles::Get();
    w.PrepareImport();
    const std::string input = os::NativePath(CIntakeFolder::Get().GetInputFolder());
    {
        TestKit::ReadOnlyFolder guard(input);
        EXPECT_FALSE(w.WriteUserTable(table::kTjUser, {{1, L"", L"砂", L"m3", L"中砂", L"3"}}));
        EXPECT_FALSE(w.CommitImport());
    }
    EXPECT_EQ(Jobs(), jobs);
    EXPECT_EQ(One("SELECT COUNT(*) FROM stored_file"), files);
}

// The document store goes away: the upload fails, the dialog says "导入失败！" and stays open, the
// attribute is free again on the server and nothing of the import reached it.
TEST_F(IntakeServerTest, AnUploadThatCannotReachTheStoreFailsTheImportInTheDialog)
{
    scene_->data.kind = 6;
    scene_->data.civil.resize(1);
    scene_->data.civil[0].number = 1;
    scene_->data.civil[0].name = scene_->data.civil[0].storedName = L"C30商品混凝土";
    scene_->data.civil[0].quantityText = L"1";
    scene_->data.civil[0].storedQuantity = 1;
    CImportDataMng::Get().Load();
    // As the import-object dialog marks it: no data type.
    Hold(L"");
    const std::string jobs = Jobs();
    const std::string files = One("SELECT COUNT(*) FROM stored_file");
    int deadPort = 0;
    {
        ServerTestKit::ServerProcess gone;
        ASSERT_TRUE(gone.Ok());
        deadPort = gone.Port();
    }
    GetIntakeEnv().mongoUrl = [deadPort](CString& url) {
        url = CString(L"http://127.0.0.1:") + CString(std::to_wstring(deadPort)) + L"/mongodb";
        return true;
    };
    GetIntakeEnv().stallSeconds = 5;
    uikit::ScriptedPrompter prompts;
    prompts.ExpectDialog([&](uikit::Dialog& d) {
        auto& dlg = static_cast<CIntakeDlg&>(d);
        CBaseView* view = dlg.GetView();
        EXPECT_NE(view, nullptr);
        if (!view) return uikit::IDCANCEL;
        view->GetRow(0)->GetItem(4)->SetValue(uikit::GridValue(CString(L"2")));
        view->OnItemChanged(view->GetRow(0)->GetItem(4), 0, 4);
        dlg.GetButton(CIntakeDlg::kOk)->Click();
        EXPECT_FALSE(dlg.IsEnded());
        EXPECT_EQ(Status(), "0");
        dlg.GetButton(uikit::IDCANCEL)->Click();
        return dlg.GetEndCode();
    });
    prompts.ExpectBox(L"导入失败！", uikit::IDOK, uikit::MB_OK | uikit::MB_ICONWARNING);
    CIntakeDlg dlg;
    EXPECT_EQ(dlg.DoModal(), uikit::IDCANCEL);
    EXPECT_TRUE(prompts.Failures().empty());
    EXPECT_EQ(Jobs(), jobs);
    EXPECT_EQ(One("SELECT COUNT(*) FROM stored_file"), files);
}
