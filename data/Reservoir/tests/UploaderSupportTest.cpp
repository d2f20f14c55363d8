// The upload support against the demo data as admin, with a recording relay in front of the server;
// the hand-off to the transfer manager is played by a recording hand-off.
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "CommonKit/SoapFault.h"
#include "Reservoir/IProjTreeData.h"
#include "Reservoir/IUploadOperator.h"
#include "SignInFixture.h"
#include "TransferRecords/TransferRecords.h"

namespace {

// Callers never delete the support object: its destructor is not theirs to call, and not virtual
// (RefreshTree comes first in the table of its operations).
static_assert(!std::is_destructible_v<IUploaderSupport>);
static_assert(!std::has_virtual_destructor_v<IUploaderSupport>);

// What reached the transfer manager.
struct HandedOff {
    int code;
    std::string payload;
};

class UploaderSupportFixture : public RelayedSignInFixture {
protected:
    void SetUp() override
    {
        RelayedSignInFixture::SetUp();
        SignInAs(L"admin", L"admin123");
    }
    void TearDown() override
    {
        TavrelQX_RESERVOIR::SetUploadHandOff({});
        TKVX_TOOLBOX::SetQuestionPrompter({});
        RelayedSignInFixture::TearDown();
    }
    static IUploaderSupport* Support() { return GetIUploaderSupport(); }
    static int AdminDept()
    {
        return IdOf("SELECT department_id FROM user_department WHERE user_id = " + std::to_string(UserId("admin")));
    }

    // A transfer manager that is slow to get ready `slowSteps` times (asking each time whether to
    // wait on) and then takes the message.
    void InstallHandOff(int slowSteps)
    {
        TavrelQX_RESERVOIR::SetUploadHandOff(
            [this, slowSteps](int code, const std::string& payload, const std::function<bool()>& keepWaiting) {
                for (int i = 0; i < slowSteps; ++i)
                    if (!keepWaiting()) return 0;
                m_handedOff.push_back({code, payload});
                return 1;
            });
    }

    std::vector<HandedOff> m_handedOff;
};

// The shape of a tree: depth, kind and key of each node in walk order.
void Shape(const TavrelQX_Tree::NodeTree& tree, int depth, std::vector<std::wstring>& out)
{
    const auto* node = dynamic_cast<TavrelQX_Tree::NodeInfo*>(tree->GetNode());
    out.push_back(std::to_wstring(depth) + L"/" + std::to_wstring(node->nType) + L"/" + std::wstring(node->strKey));
    for (auto it = tree->CreateIterator(); it->HasNext();) Shape(it->Next(), depth + 1, out);
}

std::vector<std::wstring> Shape(const TavrelQX_Tree::NodeTree& tree)
{
    std::vector<std::wstring> out;
    if (tree) Shape(tree, 0, out);
    return out;
}

// A string member as the archive writes it: its count of UTF-16 units, a space, the UTF-16LE bytes.
std::string Member(const CString& text)
{
    return " " + std::to_string(text.GetLength()) + " " + os::text::ToUtf16Le(text);
}

TEST_F(UploaderSupportFixture, RefreshTreeIsTheItemsTreeWithOrWithoutTheCostTreeFirst)
{
    const std::vector<std::wstring> items = Shape(GetProjTreeDataObj()->GetOrgTree(2, 6));
    ASSERT_GT(items.size(), 1u);
    for (const bool bSkipCost : {false, true}) EXPECT_EQ(Shape(Support()->RefreshTree(bSkipCost)), items) << bSkipCost;
}

// The user's department is known by name; one of another enterprise, or none, is not.
TEST_F(UploaderSupportFixture, DepartmentsOfTheUserAreKnownThoseOfAnotherEnterpriseAreNot)
{
    const int dept = AdminDept();
    const int foreign = IdOf(
        "SELECT d.id FROM department d JOIN enterprise e ON e.id = d.enterprise_id WHERE e.code = '1002' "
        "ORDER BY d.id LIMIT 1");
    ASSERT_GT(foreign, 0);
    const struct {
        int id;
        bool known;
        CString name;
    } cases[] = {
        {dept, true, os::text::FromUtf8(One("SELECT name FROM department WHERE id = " + std::to_string(dept)))},
        {foreign, false, L""},
        {0, false, L""}};
    for (const auto& c : cases) {
        EXPECT_EQ(Support()->IsDeptKnown(c.id), c.known) << c.id;
        CString name = L"old";
        CString& answered = Support()->GetDeptName(name, c.id);
        EXPECT_EQ(&answered, &name) << c.id;
        EXPECT_EQ(name, c.name) << c.id;
    }
    CString user;
    Support()->GetUserName(user);
    EXPECT_EQ(user, L"admin");
    EXPECT_EQ(Support()->GetUserId(), UserId("admin"));
    std::vector<SLModelKind> kinds;
    EXPECT_TRUE(Support()->GetModelKinds(kinds));
    EXPECT_EQ(kinds.size(), 3u);
    EXPECT_EQ(Support()->JudgeGuidExist(L"0123456789ABCDEF0123456789ABCDEF", L"1999-01-01 00:00:00"), 1);
}

// The free space is the enterprise's quota less what its versions take: a lowered quota shows at once.
TEST_F(UploaderSupportFixture, UsableSpaceFollowsALoweredQuota)
{
    const std::string enterprise = "(SELECT id FROM enterprise WHERE code = '1001')";
    const std::string quota = One("SELECT bytes FROM enterprise_quota WHERE enterprise_id = " + enterprise);
    const int64_t used =
        std::atoll(One("SELECT COALESCE(SUM(p.size), 0) FROM project p JOIN project_serial s ON s.id = p.serial_id "
                       "WHERE s.enterprise_id = " +
                       enterprise)
                       .c_str());
    const int64_t kMiB = 1024 * 1024;
    const struct {
        int64_t quota, fileSize;
        bool token;
    } cases[] = {{used + 64 * kMiB, 1024, true}, {used + 64 * kMiB, 65 * kMiB, false}, {used + kMiB, 2 * kMiB, false}};
    for (const auto& c : cases) {
        ASSERT_TRUE(ServerTestKit::ExecStore(Db(), "UPDATE enterprise_quota SET bytes = " + std::to_string(c.quota) +
                                                       " WHERE enterprise_id = " + enterprise));
        int64_t space = -1;
        CString text = L"old";
        EXPECT_EQ(Support()->GetUsableSpace(c.fileSize, space, text), 1);
        EXPECT_EQ(space, c.quota - used) << c.quota;
        EXPECT_EQ(text.GetLength(), c.token ? 32 : 0) << c.quota << " " << c.fileSize;
    }
    ASSERT_TRUE(ServerTestKit::ExecStore(
        Db(), "UPDATE enterprise_quota SET bytes = " + quota + " WHERE enterprise_id = " + enterprise));
}

// The entry is "上传工程" for {department, series}; the answer is true even when the server refused it.
TEST_F(UploaderSupportFixture, LogUploadIsStoredAsUploadProject)
{
    const std::string row =
        One("SELECT s.department_id || '|' || s.id FROM project_serial s JOIN enterprise e ON e.id = s.enterprise_id "
            "WHERE e.code = '1001' ORDER BY s.id LIMIT 1");
    const int dept = std::atoi(row.c_str()), series = std::atoi(row.c_str() + row.find('|') + 1);
    ASSERT_GT(series, 0) << row;
    const struct {
        int dept;
        const wchar_t* detail;
        size_t stored;
    } cases[] = {{dept, L"上传回读", 1}, {999999, L"上传拒收", 0}};
    for (const auto& c : cases) {
        EXPECT_TRUE(Support()->LogUpload({c.dept, series}, L"土建预算", c.detail)) << c.dept;
        StOperLogPage page;
        ASSERT_TRUE(GetActionLog()->GetOperLog({{L"keyfilter", 0, {c.detail}}}, 1, page));
        ASSERT_EQ(page.vecLogs.size(), c.stored) << c.dept;
        if (!c.stored) continue;
        EXPECT_EQ(page.vecLogs[0].strFuncDesc, L"上传工程");
        EXPECT_EQ(page.vecLogs[0].strOperDesc, CString(L"土建—") + c.detail);
    }
}

TEST_F(UploaderSupportFixture, AttributeNickNamesAreAppendedAsCopies)
{
    std::vector<AttrNickNameRecord> names(1);
    names[0].NickName = L"kept";
    ASSERT_TRUE(Support()->GetAttrNickNames(names));
    ASSERT_GT(names.size(), 1u);
    EXPECT_EQ(names[0].NickName, L"kept");
    std::vector<AttrNickNameRecord> again;
    ASSERT_TRUE(Support()->GetAttrNickNames(again));
    ASSERT_EQ(again.size(), names.size() - 1);
    for (size_t i = 0; i < again.size(); ++i) EXPECT_EQ(again[i].ProjAttr, names[i + 1].ProjAttr) << i;
}

// One 7001 whose archive is the record of the request and the signed-in user, byte for byte.
TEST_F(UploaderSupportFixture, StartUploadHandsOffTheArchiveOfTheRequest)
{
    std::wstring managementUrl;
    GetServUrlInterface()->GetManagementUrl(&managementUrl);
    const struct {
        const wchar_t* attr;
        const wchar_t* attrText;
    } cases[] = {{L"ZJ", L"ProjAttr$$ZJ$$test"}, {L"", L"ProjAttr$$$$test"}};
    for (const auto& c : cases) {
        InstallHandOff(0);
        m_handedOff.clear();
        UploadRequest request;
        request.DeptID = 3;
        request.ProxyID = 71;
        request.DeptName = L"工程部";
        request.MD5 = L"ab";
        request.GUID = L"GUID";
        request.CreateDate = L"2026-01-02 03:04:05";
        request.FilePath = L"/home/u/工程.tozj";
        request.ProjName = L"工程";
        request.ProjTitle = L"标题";
        request.ProjType = L"tozj";
        request.Desc = L"说明";
        request.ProjVersion = L"V1";
        request.UUID = L"UUID";
        request.ProjAttr = c.attr;
        ASSERT_EQ(Support()->StartUpload(&request), 1) << c.attrText;
        ASSERT_EQ(m_handedOff.size(), 1u);
        EXPECT_EQ(m_handedOff[0].code, 7001);

        std::string golden = "22 serialization::archive 9 0 0 3 71 0 0 2 " + std::string("a\0b\0", 4);
        for (const CString& text :
             {request.GUID, request.CreateDate, request.FilePath, request.ProjTitle, request.ProjName, request.ProjType,
              request.Desc, User()->GetUserName(), CString(L"1001"), CString(managementUrl),
              GetWaypoints()->GetUserDataDir(), request.ProjVersion, request.UUID, User()->GetPassword(),
              User()->GetServiceEndpoint(), request.DeptName, CString(L"qx"), CString(c.attrText)})
            golden += Member(text);
        EXPECT_EQ(m_handedOff[0].payload, golden) << c.attrText;

        StULInParam back;
        ASSERT_TRUE(TextArchive::LoadFromText(m_handedOff[0].payload, back));
        EXPECT_EQ(back.LocalPath, GetWaypoints()->GetUserDataDir());
        EXPECT_EQ(back.ClientType, L"qx");
        EXPECT_EQ(back.ProjAttr, c.attrText);
        EXPECT_FALSE(back.Password.IsEmpty());
        EXPECT_FALSE(back.ServUrl.IsEmpty());
    }
}

// The question reaches the user through the toolbox's hook: No (or no hook) ends with 0 and nothing
// handed off; Yes waits on. Null, no link and a hand-off that failed answer 0.
TEST_F(UploaderSupportFixture, StartUploadAnswersZeroUnlessHandedOff)
{
    UploadRequest request;
    request.ProjAttr = L"ZJ";
    const struct {
        const char* what;
        int slowSteps;
        std::optional<bool> answer;  // none: no hook
        int result;
        size_t handedOff;
        size_t asked;
    } cases[] = {
        {"ready at once", 0, std::nullopt, 1, 1, 0},
        {"slow, Yes twice", 2, true, 1, 1, 2},
        {"slow, No", 1, false, 0, 0, 1},
        {"slow, no hook", 1, std::nullopt, 0, 0, 0},
    };
    for (const auto& c : cases) {
        InstallHandOff(c.slowSteps);
        m_handedOff.clear();
        std::vector<CString> asked;
        TKVX_TOOLBOX::SetQuestionPrompter({});
        if (c.answer)
            TKVX_TOOLBOX::SetQuestionPrompter([&asked, answer = *c.answer](const CString& text) {
                asked.push_back(text);
                return answer;
            });
        EXPECT_EQ(Support()->StartUpload(&request), c.result) << c.what;
        EXPECT_EQ(m_handedOff.size(), c.handedOff) << c.what;
        EXPECT_EQ(asked.size(), c.asked) << c.what;
        for (const CString& text : asked) EXPECT_EQ(text, L"启动下载器超时,是否继续等待?") << c.what;
    }

    InstallHandOff(0);
    m_handedOff.clear();
    EXPECT_EQ(Support()->StartUpload(nullptr), 0);
    EXPECT_TRUE(m_handedOff.empty());

    TavrelQX_RESERVOIR::SetUploadHandOff([](int, const std::string&, const std::function<bool()>&) { return 0; });
    EXPECT_EQ(Support()->StartUpload(&request), 0) << "the transfer manager was not reached";

    // Without a link to the transfer manager: 0 and one "local.log" record that holds no secret.
    TavrelQX_RESERVOIR::SetUploadHandOff({});
    const CString missing = L"no link to the transfer manager";
    ASSERT_FALSE(User()->GetPassword().IsEmpty());
    const int before = LogCount(missing), secretsBefore = LogCount(User()->GetPassword());
    EXPECT_EQ(Support()->StartUpload(&request), 0);
    EXPECT_EQ(LogCount(missing), before + 1);
    EXPECT_EQ(LogCount(User()->GetPassword()), secretsBefore);
}

}  // namespace
