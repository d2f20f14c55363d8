// The upload operator against the demo data through the project, rights and organisation add-ins,
// with a recording relay in front of the server.
#include <ctime>
#include <regex>
#include <string>

#include "LoopbackPorts.h"
#include "Reservoir/IProjFileData.h"
#include "Reservoir/IUploadOperator.h"
#include "SignInFixture.h"

namespace {

// Signs in as admin before each test, after the base fixture has set itself up. The tests take
// their expected values straight from the store with One and IdOf, ask the operator for the same
// facts, and read the relay's record to see what was sent.
class UploadOperatorFixture : public RelayedSignInFixture {
protected:
    void SetUp() override
    {
        RelayedSignInFixture::SetUp();
        SignInAs(L"admin", L"admin123");
    }
    static IUploadOperator* Upload() { return GetUploadOperObj(); }
    static int AdminDept()
    {
        return IdOf(
            "SELECT department_id FROM user_department WHERE user_id = (SELECT id FROM users WHERE name = 'admin')");
    }
};

// The server's text of a stored date (its local time, as createdateStr).
std::string DateText(std::time_t when)
{
    // Conversion uses the time zone of the test process, so the text matches only if the server
    // formats its dates in the same zone. The result has 19 characters, which fits the buffer with
    // its terminator.
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

TEST_F(UploadOperatorFixture, GuidExistIsZeroForAStoredVersionOneForAFreshOneAndMinusOneWhenTheCallFails)
{
    // Both columns come back as one text, split at the bar: "AB|1700000000" would give the guid
    // "AB" and the time 1700000000.
    const std::string row =
        One("SELECT p.guid || '|' || p.create_date FROM project p JOIN project_serial s ON s.id = p.serial_id "
            "JOIN enterprise e ON e.id = s.enterprise_id WHERE e.code = '1001' AND p.removed = 0 "
            "AND p.guid <> '' ORDER BY p.id LIMIT 1");
    const size_t bar = row.find('|');
    ASSERT_NE(bar, std::string::npos) << row;
    const CString guid(row.substr(0, bar));
    const CString created(DateText(static_cast<std::time_t>(std::atoll(row.c_str() + bar + 1))));
    const struct {
        const char* what;
        CString guid, date;
        // Guid and date must both match for 0; the second case keeps the stored guid and changes
        // only the date, and that already gives 1.
        int answer;
    } cases[] = {
        {"stored guid and date", guid, created, 0},
        {"stored guid, another date", guid, L"1999-01-01 00:00:00", 1},
        {"fresh guid", L"0123456789ABCDEF0123456789ABCDEF", created, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(Upload()->JudgeGuidExist(c.guid, c.date), c.answer) << c.what;
    // The pair that answered 0 above is asked again, so the -1 can come only from the unreachable
    // server.
    PointAt(ClosedLoopbackPort());
    EXPECT_EQ(Upload()->JudgeGuidExist(guid, created), -1) << "server stopped";
}

TEST_F(UploadOperatorFixture, ChecksSendWhatTheServerReadsAndFailuresAnswerTheirValue)
{
    EXPECT_GE(Upload()->JudgeZjProjExist(42, L"造价工程", L"NO-GUID", L"NO-MD5"), 0);
    EXPECT_NE(LastRequestWith("isZjOfDept").find("<deptid>42</deptid>"), std::string::npos)
        << LastRequestWith("isZjOfDept");

    // The flag is cleared first: a failed call leaves it false.
    bool bExists = true;
    // Two kinds of failure are tried: first a fault as the reply to this call, then a port where
    // nobody listens.
    m_relay->PushFor("isULProjectExist", SoapFailure());
    EXPECT_FALSE(Upload()->IsULProjectExist(1, L"md5", bExists));
    EXPECT_FALSE(bExists);
    PointAt(ClosedLoopbackPort());
    // Set to true again, because the call before left it false and the check would pass even if
    // nothing were written.
    bExists = true;
    EXPECT_FALSE(Upload()->IsULProjectExist(1, L"md5", bExists));
    EXPECT_FALSE(bExists);
    EXPECT_FALSE(Upload()->RefreshULProject(1, L"md5"));
    CString words = L"kept";
    EXPECT_EQ(Upload()->JudgeSLProjExist(AdminDept(), 1, L"CB", L"md5", words), 0);
    EXPECT_EQ(words, L"kept");
}

// The copy's file name is a new GUID: 32 upper-case hex digits.
TEST_F(UploadOperatorFixture, CopyProjInfoSendsANewGuidAsFileName)
{
    const std::string md5 =
        One("SELECT p.md5 FROM project p JOIN project_serial s ON s.id = p.serial_id JOIN enterprise e "
            "ON e.id = s.enterprise_id WHERE e.code = '1001' AND p.removed = 0 AND p.md5 <> '' ORDER BY p.id LIMIT 1");
    StProjInfo copy;
    // Both calls have equal arguments, so a difference between the two file names must come from
    // the operator itself.
    Upload()->CopyProjInfo(CString(md5), L"CB", L"副本", copy);
    Upload()->CopyProjInfo(CString(md5), L"CB", L"副本", copy);
    std::vector<std::string> names;
    const std::regex fileName("<fileName>([^<]*)</fileName>");
    for (const std::string& request : m_relay->Requests()) {
        std::smatch m;
        // The relay records other requests too, so only those naming the operation count. The
        // captured name is stored as a string of its own and does not depend on the match object.
        if (request.find("copyProjInfo") != std::string::npos && std::regex_search(request, m, fileName))
            names.push_back(m[1]);
    }
    ASSERT_EQ(names.size(), 2u);
    // The whole name has to match, so lower-case digits, dashes or braces would fail, as would any
    // other length.
    for (const std::string& name : names) EXPECT_TRUE(std::regex_match(name, std::regex("[0-9A-F]{32}"))) << name;
    EXPECT_NE(names[0], names[1]);
}

// A new series key under a unit item: with ParType 2 it joins the unit's models in the items cache,
// with 3 it does not.
TEST_F(UploadOperatorFixture, ProxyKeyOfParType2JoinsTheUnitsModels)
{
    const int dept = AdminDept();
    // Two units without a model of this code are needed, one for each case, so that the key added
    // by the first cannot affect the second. The ids arrive separated by a semicolon: "12;15"
    // gives 12 and 15.
    const std::string units =
        One("SELECT i.id FROM sl_item i WHERE i.type = 3 AND i.department_id = " + std::to_string(dept) +
            " AND NOT EXISTS (SELECT 1 FROM unit_model m WHERE m.unit_id = i.id AND m.code = 'SLSG') "
            "ORDER BY i.id LIMIT 2");
    const size_t semi = units.find(';');
    ASSERT_NE(semi, std::string::npos) << units;
    const int units2[] = {std::atoi(units.c_str()), std::atoi(units.c_str() + semi + 1)};
    ASSERT_GT(units2[1], 0) << units;
    const struct {
        int parType;
        int unit;
        const wchar_t* kindName;
    } cases[] = {{2, units2[0], L"施工模型"}, {3, units2[1], L""}};
    for (const auto& c : cases) {
        ProxyKeyRequest request;
        request.DeptId = dept;
        request.ParId = c.unit;
        request.ParType = c.parType;
        request.ProjGuid = L"GUID-OF-THE-TEST";
        request.ProjName = L"新模型";
        request.ModelCode = L"SLSG";
        request.ProjAttr = L"CB";
        int nKey = -1;
        CString message;
        ASSERT_TRUE(Upload()->AddProjProxyKey(request, nKey, message)) << c.parType << " " << os::text::ToUtf8(message);
        EXPECT_GT(nKey, 0);
        CString kind;
        // These look-ups go through the project data object, not the operator, so they show what
        // the new key changed there.
        GetProjFileDataObj()->GetModelKindName(kind, nKey);
        EXPECT_EQ(kind, c.kindName) << c.parType;
        std::vector<int> ids;
        // The collection starts from the unit's parent item, not the unit. Counting the key,
        // instead of just finding it, also catches a key entered twice.
        GetProjFileDataObj()->CollectUnitModelIds(
            dept, IdOf("SELECT parent_id FROM sl_item WHERE id = " + std::to_string(c.unit)), ids);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), nKey), c.parType == 2 ? 1 : 0) << c.parType;
    }
    // A failed call carries the server's text.
    ProxyKeyRequest unknown;
    unknown.ParId = 987654;
    unknown.ParType = 2;
    unknown.ModelCode = L"SLSG";
    // A start value that the call would not produce shows that a failed call leaves the key
    // untouched.
    int nKey = -7;
    CString message;
    EXPECT_FALSE(Upload()->AddProjProxyKey(unknown, nKey, message));
    EXPECT_EQ(nKey, -7);
    EXPECT_FALSE(message.IsEmpty());
}

TEST_F(UploadOperatorFixture, LookUpsComeFromTheOrganisationDataAndTheModelTable)
{
    CString name;
    Upload()->GetUserName(name);
    EXPECT_EQ(name, L"admin");
    std::vector<NORQ_WSNS::UserDeptRecord> depts;
    Upload()->GetDeptList(depts);
    ASSERT_FALSE(depts.empty());
    const int dept = AdminDept();
    const int other = Department("咨询部");
    const struct {
        int id;
        bool known;
        CString name;
    } cases[] = {
        {dept, true, os::text::FromUtf8(One("SELECT name FROM department WHERE id = " + std::to_string(dept)))},
        {other, false, L""},
        {-1, false, L""}};
    for (const auto& c : cases) {
        EXPECT_EQ(Upload()->IsDeptKnown(c.id), c.known) << c.id;
        // Starting from "old" shows that an unknown department empties the text instead of leaving
        // it as it was.
        CString deptName = L"old";
        Upload()->GetDeptName(deptName, c.id);
        EXPECT_EQ(deptName, c.name) << c.id;
        // The list has to agree with IsDeptKnown: a known department appears exactly once, an
        // unknown one not at all.
        EXPECT_EQ(std::count_if(depts.begin(), depts.end(), [&](const auto& d) { return d.nDeptID == c.id; }),
                  c.known ? 1 : 0);
    }
    std::vector<SLModelKind> kinds;
    EXPECT_TRUE(Upload()->GetModelKinds(kinds));
    ASSERT_EQ(kinds.size(), 3u);
    EXPECT_EQ(kinds[0].strCode, L"ZJMX");
    EXPECT_FALSE(kinds[0].bEnabled);
    EXPECT_EQ(kinds[2].strName, L"施工模型");
    EXPECT_TRUE(kinds[2].bEnabled);

    // Reset and CanUpload are answered without the server: the request count stays the same, and
    // even -1 and 7 are accepted.
    const size_t before = m_relay->RequestCount();
    Upload()->Reset(5);
    EXPECT_TRUE(Upload()->CanUpload(0, 0));
    EXPECT_TRUE(Upload()->CanUpload(-1, 7));
    EXPECT_EQ(m_relay->RequestCount(), before);
}

}  // namespace
