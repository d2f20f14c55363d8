// The upload road over the real data layer and add-ins, signed in against PlatformServer with the
// demo data; the hand-off to the transfer manager is recorded instead of sent.
#include <unistd.h>

#include "ProjInfoReader.h"
#include "Reservoir/IUploadOperator.h"
#include "ServerTestKit/StoreQuery.h"
#include "SignInFixture.h"
#include "TestKit/ProgramRun.h"
#include "TestKit/TempFolder.h"
#include "UploadDialogs.h"
#include "UploadRoad.h"
#include "UploaderEnv.h"
#include "os/Profile.h"
#include "os/TextCodec.h"
#include "uikit/Prompter.h"

using namespace uikit;

namespace {

class UploadServerScenario : public RelayedSignInFixture {
protected:
    void SetUp() override
    {
        // Each case files projects and changes quotas: a server of its own, so that no case meets
        // another's projects (the same package's name, the space it took).
        s_server = std::make_unique<ServerTestKit::ServerProcess>();
        RelayedSignInFixture::SetUp();
        m_saved = GetUploaderEnv();
        GetUploaderEnv().programFolder = CString(os::text::FromUtf8(m_dir.Path()));
        m_previous = TavrelQX_RESERVOIR::SetUploadHandOff(
            [this](int code, const std::string& payload, const std::function<bool()>&) {
                m_handOffs.push_back({code, payload});
                return 1;
            });
    }
    void TearDown() override
    {
        TavrelQX_RESERVOIR::SetUploadHandOff(m_previous);
        GetUploaderEnv() = m_saved;
        RelayedSignInFixture::TearDown();
    }
    // A civil-works package the server has never seen (the tag makes it new), or the demo's project
    // with another digest.
    CString Package(const std::string& variant, const std::string& kind = "tj", const std::string& ext = "kvx")
    {
        const std::string out = m_dir.Path() + kind + variant;
        EXPECT_TRUE(TestKit::RunProgram(std::string(KVX_BIN_DIR) + "/ModelFixtureGen",
                                        {"--kind", kind, "--out", out, "--variant", variant}, {})
                        .Succeeded());
        return CString(os::text::FromUtf8(out + "/" + kind + "/" + kind + "." + ext));
    }
    // The quantity dialog's user: the site 工程部, the first type, OK.
    std::function<int(Dialog&)> UploadInto(int dept, bool* update = nullptr)
    {
        return [dept, update](Dialog& d) {
            auto& dlg = dynamic_cast<CSLUploadDlg&>(d);
            if (update) *update = dlg.IsUpdate();
            if (!dlg.IsUpdate()) dlg.TakeSite(dept, -1, 3, L"工程部");
            dlg.OnCommand(CSLUploadDlg::IDC_OK);
            return dlg.GetEndCode();
        };
    }
    TestKit::TempFolder m_dir{"upload-scenario"};
    UploaderEnv m_saved;
    TavrelQX_RESERVOIR::UploadHandOff m_previous;
    std::vector<std::pair<int, std::string>> m_handOffs;
};

}  // namespace

TEST_F(UploadServerScenario, AFreshPackageFilesItsProjectsAndIsHandedOffOnce)
{
    SignInAs(L"manager", L"manager123");
    const int dept = Department("工程部");
    ASSERT_GT(dept, 0);
    const std::string tag = "fresh=s" + std::to_string(getpid());
    const CString path = Package(tag);
    {
        ScriptedPrompter prompter;
        prompter.ExpectOpenFile(path).ExpectDialog(UploadInto(dept));
        upload::RunRoad(false, false);
        for (const CString& f : prompter.Failures()) ADD_FAILURE() << os::text::ToUtf8(f);
    }
    ASSERT_EQ(m_handOffs.size(), 1u);
    EXPECT_EQ(m_handOffs[0].first, 7001);
    EXPECT_EQ(
        One("SELECT COUNT(*) FROM sl_item WHERE type = 3 AND name = 'tj' AND department_id = " + std::to_string(dept)),
        "1");
    // "ExportPDF.ini" names the new series.
    const std::vector<CString> sections = os::GetPrivateProfileSectionNames(upload::ExportPdfIniPath());
    ASSERT_EQ(sections.size(), 1u);
    const int proxy = std::atoi(os::text::ToUtf8(sections[0]).c_str());
    EXPECT_EQ(One("SELECT department_id FROM project_serial WHERE id = " + std::to_string(proxy)),
              std::to_string(dept));
    EXPECT_EQ(os::GetPrivateProfileString(sections[0], L"ExportPDF", L"", upload::ExportPdfIniPath()), CString(L"0"));

    // The same file into the same site again: the unit of that name is there already.
    {
        ScriptedPrompter prompter;
        prompter.ExpectOpenFile(path)
            .ExpectDialog(UploadInto(dept))
            .ExpectBox(L"上传失败！\r\n上传位置下已存在同名工程", IDOK);
        upload::RunRoad(false, false);
        for (const CString& f : prompter.Failures()) ADD_FAILURE() << os::text::ToUtf8(f);
    }
    EXPECT_EQ(m_handOffs.size(), 1u);
}

TEST_F(UploadServerScenario, ALoweredQuotaRefusesTheUpload)
{
    SignInAs(L"manager", L"manager123");
    const int dept = Department("工程部");
    const std::string enterprise = One("SELECT enterprise_id FROM department WHERE id = " + std::to_string(dept));
    ASSERT_TRUE(ServerTestKit::ExecStore(Db(), "INSERT INTO enterprise_quota (enterprise_id, bytes) VALUES (" +
                                                   enterprise +
                                                   ", 1) ON CONFLICT (enterprise_id) DO UPDATE SET bytes = 1"));
    const CString path = Package("fresh=q" + std::to_string(getpid()));
    ScriptedPrompter prompter;
    prompter.ExpectOpenFile(path)
        .ExpectDialog(UploadInto(dept))
        .ExpectBox(L"当前企业的KVX云存储空间已满，请联系管理员增加容量。", IDOK);
    upload::RunRoad(false, false);
    for (const CString& f : prompter.Failures()) ADD_FAILURE() << os::text::ToUtf8(f);
    EXPECT_TRUE(m_handOffs.empty());
    ServerTestKit::ExecStore(Db(), "DELETE FROM enterprise_quota WHERE enterprise_id = " + enterprise);
}

// A new version of a project the server holds opens the dialog as "更新工程" with the site fixed.
TEST_F(UploadServerScenario, ANewVersionOfAServerProjectIsAnUpdate)
{
    SignInAs(L"manager", L"manager123");
    const std::string hex = "00112233445566778899aabbccdd" + std::to_string(1000 + getpid() % 9000);
    const CString path = Package("md5=" + hex);
    bool update = false;
    ScriptedPrompter prompter;
    prompter.ExpectOpenFile(path).ExpectDialog(UploadInto(Department("工程部"), &update));
    upload::RunRoad(false, false);
    for (const CString& f : prompter.Failures()) ADD_FAILURE() << os::text::ToUtf8(f);
    EXPECT_TRUE(update);
    EXPECT_EQ(m_handOffs.size(), 1u);
}

// A cost package goes into a series of its nature directly under the department.
TEST_F(UploadServerScenario, ACostPackageGoesWithItsNature)
{
    SignInAs(L"manager", L"manager123");
    const int dept = Department("工程部");
    const CString path = Package("fresh=c" + std::to_string(getpid()), "zj", "qvzj");
    CString nature;
    ScriptedPrompter prompter;
    prompter.ExpectOpenFile(path).ExpectDialog([&](Dialog& d) {
        auto& dlg = dynamic_cast<CZJUploadDlg&>(d);
        EXPECT_GT(dlg.NatureCombo().GetCount(), 0);
        nature = dlg.NatureCombo().GetLBText(0);
        dlg.TakeSite(dept, dept, 3, L"工程部");
        dlg.OnCommand(CZJUploadDlg::IDC_OK);
        return dlg.GetEndCode();
    });
    upload::RunRoad(true, false);
    for (const CString& f : prompter.Failures()) ADD_FAILURE() << os::text::ToUtf8(f);
    ASSERT_EQ(m_handOffs.size(), 1u);
    EXPECT_FALSE(nature.IsEmpty());
    EXPECT_EQ(One("SELECT COUNT(*) FROM project_serial WHERE department_id = " + std::to_string(dept) +
                  " AND projattr <> '' AND name = '" + os::text::ToUtf8(upload::TitleOf(path)) + "'"),
              "1");
}
