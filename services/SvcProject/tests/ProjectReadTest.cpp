// The services that read projects, against the demo enterprise 1001 (450 project series in five
// departments, every kind) and under China Standard Time.
#include <set>
#include <stdexcept>

#include "ProjectFixture.h"

using namespace NORQ_WSNS;

namespace {

// The first series of the demo: three versions, the newest listed. Its dates in local time.
constexpr const wchar_t* kFirstName = L"万科城市花园1号楼（土建）";
// Local time is eight hours ahead of UTC, so 05:00 on 2 January is 21:00 UTC on 1 January. A
// missed conversion would show in the day as well as in the hour.
constexpr const wchar_t* kFirstCreated = L"2024-01-02 05:00:00";
constexpr const wchar_t* kFirstUploaded = L"2024-01-02 06:00:00";
// The fourth series is a cost project (version 6) with two unit projects, one with a 3-D model;
// it is being processed.
constexpr int kCostSerial = 4;
// The id of the version, not of the series: series 4 is listed with project id 6.
constexpr int kCostVersion = 6;
// This is 2^32 + 61, so an id cut to 32 bits anywhere on its way would arrive as 61.
constexpr std::int64_t kCostUnit1 = 4294967357LL;

// The tests sign in themselves instead of in a shared SetUp, because some of them need a user
// other than the administrator.
class ProjectReadTest : public ProjectFixture {};

// Walks through all the pages and gathers the ids in a set. The pages add up to 4 * 100 + 50 = 450
// rows, and 450 distinct ids at the end mean that no project came twice.
TEST_F(ProjectReadTest, TheDepartmentListComesInPagesWithEveryProjectOnce)
{
    ASSERT_TRUE(SignInAdmin());
    // The input and the output are fetched once and used for all the pages; after each run the
    // output shows the page just read.
    auto* in = In<IWSInAppCProjInfo>(kServAppCProjInfo);
    auto* out = Out<IWSOutAppCProjInfo>(kServAppCProjInfo);
    std::set<int> ids;
    const int counts[] = {100, 100, 100, 100, 50};
    for (int page = 1; page <= 5; ++page) {
        SCOPED_TRACE(page);
        in->SetPage(page);
        in->SetPageSize(100);
        in->SetUserId(L"");
        ASSERT_EQ(Run(kServAppCProjInfo), 1);
        EXPECT_EQ(out->GetPageCount(), 5);
        ASSERT_EQ(out->GetProjCount(), counts[page - 1]);
        for (int i = 0; i < out->GetProjCount(); ++i) {
            StProjInfo info;
            out->GetProjInfo(info, static_cast<unsigned>(i));
            ids.insert(info.projId);
        }
        StProjInfo untouched;
        // An index equal to the count is the first one past the end. It throws, and the project
        // passed in is left as it was, with its initial id of -1.
        EXPECT_THROW(out->GetProjInfo(untouched, static_cast<unsigned>(counts[page - 1])), std::out_of_range);
        EXPECT_EQ(untouched.projId, -1);
    }
    EXPECT_EQ(ids.size(), 450u);

    // A user who is no administrator sees the projects of the departments he belongs to.
    ASSERT_TRUE(SignIn(L"estimator", L"estimator123", L"1001"));
    // AllProjects asks for a single page of 500, so the 100 are this user's complete list and not
    // a page's limit.
    EXPECT_EQ(AllProjects().size(), 100u);  // 预算部's
}

TEST_F(ProjectReadTest, AListedProjectCarriesItsFieldsWithDatesInLocalTime)
{
    ASSERT_TRUE(SignInAdmin());
    const std::vector<StProjInfo> all = AllProjects();
    ASSERT_EQ(all.size(), 450u);
    // A reference into the local list, valid as long as that list is.
    const StProjInfo& first = all.front();
    // The two ids differ: projId names the version, here the third, and proxyId the series it
    // belongs to.
    EXPECT_EQ(first.projId, 3);
    EXPECT_EQ(first.proxyId, 1);
    EXPECT_EQ(first.projName, kFirstName);  // Chinese, through UTF-8
    EXPECT_EQ(first.projType, L"土建预算");
    EXPECT_EQ(first.deptId, 1);
    EXPECT_EQ(first.createDate, kFirstCreated);
    EXPECT_EQ(first.uploadDate, kFirstUploaded);
    // The flags are combined in one number, so the field holds 9.
    EXPECT_EQ(first.status, 1 | 8);  // processed: flag 8
    EXPECT_EQ(first.processStatus, L"处理成功");
    EXPECT_EQ(first.projAttr, L"SLMD");
    EXPECT_EQ(first.projMemo, L"修改后重新上传");
    // An MD5 digest written in hexadecimal has 32 digits; the length is checked, not the value.
    EXPECT_EQ(first.md5.GetLength(), 32);
    // The server counts a quantity project's cost files too: none (the desk's "造价文件数" shows 0).
    EXPECT_EQ(first.zjCount, 0);
    // The demo lists its series in the order of their ids, so series 4 stands at index 3.
    EXPECT_EQ(all[kCostSerial - 1].zjCount, 2);
    EXPECT_EQ(all[kCostSerial - 1].projType, L"造价工程");
}

TEST_F(ProjectReadTest, HistoryAndLatestVersionReadTheServersDateText)
{
    ASSERT_TRUE(SignInAdmin());
    In<IWSInGetHistoryProjList>(kServGetHistoryProject)->SetProxyId(1);
    ASSERT_EQ(Run(kServGetHistoryProject), 1);
    // Two objects are put in beforehand to show that GetResult adds to the list. The three
    // versions therefore start at index 2 and make five entries together.
    std::vector<StProjInfo*> history{new StProjInfo, new StProjInfo};
    EXPECT_TRUE(Out<IWSOutGetHistoryProjList>(kServGetHistoryProject)->GetResult(history));
    ASSERT_EQ(history.size(), 5u);  // appended to what the list held
    // Oldest version first, in local time. The last is the date that the project list shows for
    // the same series.
    const wchar_t* created[] = {L"2024-01-01 15:00:00", L"2024-01-01 22:00:00", kFirstCreated};
    for (int v = 0; v < 3; ++v) {
        const StProjInfo& p = *history[2 + v];
        EXPECT_EQ(p.projId, v + 1);
        EXPECT_EQ(p.proxyId, 1);
        EXPECT_EQ(p.createDate, created[v]);
        EXPECT_EQ(p.zjCount, 0);  // absent: 0 here
        EXPECT_EQ(p.projName, kFirstName);
    }
    // The list owns nothing, so the test deletes the two objects it put in as well as the three it
    // received.
    for (StProjInfo* p : history) delete p;

    // The second series does not exist. It is left out of the answer without an error, so one
    // entry comes back for two asked.
    In<IWSInGetLastestProjInfo>(kServGetLastestProjInfo)->SetSerialProjInfos({{1, L"SLMD"}, {99999, L""}});
    ASSERT_EQ(Run(kServGetLastestProjInfo), 1);
    std::vector<StProjInfo*> latest;
    EXPECT_TRUE(Out<IWSOutGetLastestProjInfo>(kServGetLastestProjInfo)->GetResult(latest));
    ASSERT_EQ(latest.size(), 1u);
    EXPECT_EQ(latest[0]->projId, 3);
    EXPECT_EQ(latest[0]->uploadDate, kFirstUploaded);
    EXPECT_EQ(latest[0]->zjCount, 0);
    EXPECT_EQ(latest[0]->processStatus, L"处理成功");
    // The attribute is empty in this answer, although "SLMD" was sent with the request and the
    // project list shows it for the same project.
    EXPECT_TRUE(latest[0]->projAttr.IsEmpty());
    for (StProjInfo* p : latest) delete p;
}

// Asks four services whether a project is already there. They don't share one meaning of the
// answer: for a GUID 0 means that it is held, while the last two answer 1 or true for a match.
TEST_F(ProjectReadTest, UploadChecksAnswerForTheFileAndTheDepartment)
{
    ASSERT_TRUE(SignInAdmin());
    const std::vector<StProjInfo> all = AllProjects();
    ASSERT_EQ(all.size(), 450u);
    const StProjInfo& first = all.front();

    auto* guidIn = In<IWSInJudgeGuidExist>(kServJudgeGuidExist);
    // The answer is 1 ("true") when the enterprise holds no version of that GUID and date, 0 when it
    // holds one: the upload reads 0 as "already uploaded".
    struct GuidCase {
        CString guid;
        const wchar_t* created;
        // The second row has the known GUID with a date one second later and counts as not held,
        // so both must match. The third has a GUID that nobody has.
        int expected;
    } guidCases[] = {{first.guid, kFirstCreated, 0}, {first.guid, L"2024-01-02 05:00:01", 1}, {L"{none}", L"", 1}};
    for (const auto& c : guidCases) {
        guidIn->SetGuid(std::wstring(c.guid));
        guidIn->SetCreatedate(c.created);
        // The run gives 1 in all three cases; whether the version is held is told by the result
        // alone.
        ASSERT_EQ(Run(kServJudgeGuidExist), 1);
        EXPECT_EQ(Out<IWSOutJudgeGuidExist>(kServJudgeGuidExist)->GetResult(), c.expected)
            << os::text::ToUtf8(c.created);
    }

    // The words come in the ANSI code page.
    auto* slIn = In<IWSInJudgeSLProjExist>(kServJudgeSLProjExist);
    // One row for each outcome: a file already uploaded, a department that does not exist, and an
    // upload that is allowed and comes with no words.
    struct UploadCase {
        int dept;
        CString md5;
        int expected;
        const wchar_t* words;
    } uploadCases[] = {
        {1, first.md5, 0, L"该工程已上传,无需重复上传!"}, {3, L"new", 0, L"部门不存在!"}, {2, L"new", 1, L""}};
    for (const auto& c : uploadCases) {
        slIn->SetDeptId(c.dept);
        slIn->SetMd5(std::wstring(c.md5));
        slIn->SetProjSerialId(0);
        ASSERT_EQ(Run(kServJudgeSLProjExist), 1);
        // Starts with a text of its own, so the third row also proves that empty words replace the
        // old ones instead of leaving them in place.
        CString words = L"old";
        EXPECT_EQ(Out<IWSOutJudgeSLProjExist>(kServJudgeSLProjExist)->GetResult(words), c.expected);
        EXPECT_EQ(words, c.words);
    }

    const StProjInfo& cost = all[kCostSerial - 1];
    auto* zjIn = In<IWSInJudgeZjProjExist>(kServJudgeZjProjExist);
    // This service takes the department as text, where the upload check above takes a number.
    zjIn->SetDeptid(std::to_wstring(cost.deptId));
    zjIn->SetProjtype(L"造价工程");
    zjIn->SetGuid(L"");
    zjIn->SetMd5(std::wstring(cost.md5));
    ASSERT_EQ(Run(kServJudgeZjProjExist), 1);
    EXPECT_EQ(Out<IWSOutJudgeZjProjExist>(kServJudgeZjProjExist)->GetResult(), 1);
    // Only the type changes. The same department and md5 no longer match, so the type is part of
    // the check.
    zjIn->SetProjtype(L"土建预算");
    ASSERT_EQ(Run(kServJudgeZjProjExist), 1);
    EXPECT_EQ(Out<IWSOutJudgeZjProjExist>(kServJudgeZjProjExist)->GetResult(), 0);

    auto* ulIn = In<IWSInIsULProjectExist>(kServIsULProjectExist);
    ulIn->SetProxyId(1);
    ulIn->SetMd5(first.md5);
    ASSERT_EQ(Run(kServIsULProjectExist), 1);
    EXPECT_TRUE(Out<IWSOutIsULProjectExist>(kServIsULProjectExist)->GetResult());
    // The md5 stays that of series 1. Under series 2 it is not found, so the file is looked for
    // within the given series and not among all the projects.
    ulIn->SetProxyId(2);
    ASSERT_EQ(Run(kServIsULProjectExist), 1);
    EXPECT_FALSE(Out<IWSOutIsULProjectExist>(kServIsULProjectExist)->GetResult());
}

TEST_F(ProjectReadTest, CostFilesComeInPagesAndReplaceWhatTheListHeld)
{
    ASSERT_TRUE(SignInAdmin());
    auto* in = In<IWSInGetZjInfo>(kServGetZjInfo);
    in->SetPage(1);
    in->SetPageSize(50);
    in->SetUserId(L"");
    ASSERT_EQ(Run(kServGetZjInfo), 1);
    // As in the history test, two objects are put in beforehand, but here the list must end with
    // 50 entries and not 52.
    std::vector<StZjInfo*> files{new StZjInfo, new StZjInfo};
    // A value no answer can have, so the check below shows that the count was really written.
    int pageCount = -1;
    EXPECT_TRUE(Out<IWSOutGetZjInfo>(kServGetZjInfo)->GetResult(files, pageCount));
    // 90 files at 50 to a page fill one page and leave 40 for a second.
    EXPECT_EQ(pageCount, 2);  // 90 cost projects
    ASSERT_EQ(files.size(), 50u);
    // The id of a cost file is that of the project's version, 6, not that of its series.
    EXPECT_EQ(files[0]->id, kCostVersion);
    EXPECT_EQ(files[0]->fileName, L"万科城市花园4号楼（造价）");
    EXPECT_EQ(files[0]->createTime, L"2024-01-03 02:00:00");
    EXPECT_EQ(files[0]->uploadTime, L"2024-01-03 03:00:00");
    EXPECT_EQ(files[0]->projMd5.GetLength(), 32);
    for (StZjInfo* f : files) delete f;
}

// Compares the complete list in its order. Each object is deleted as soon as it has been checked,
// since GetResult hands them over to the caller.
TEST_F(ProjectReadTest, NicknamesStartWithTheModelAttribute)
{
    ASSERT_TRUE(SignInAdmin());
    ASSERT_EQ(Run(kServGetProjAttrNickNames), 1);
    std::vector<StProjAttrNickName*> names;
    EXPECT_TRUE(Out<IWS_OutGetProjAttrNickNames>(kServGetProjAttrNickNames)->GetResult(names));
    struct Expected {
        const wchar_t* attr;
        int config;
        const wchar_t* name;
        const wchar_t* nick;
    } expected[] = {{L"SLMD", 1, L"模型", L"模型"},
                    {L"JSDW", 1, L"建设单位", L"业主"},
                    {L"SGDW", 1, L"施工单位", L"施工单位"},  // no nickname: shows its name
                    {L"JLDW", 0, L"监理单位", L""},
                    {L"XMDZ", 0, L"项目地址", L"地址"},
                    // The audit half's attributes.
                    {L"ZB", 1, L"中标", L"中标"},
                    {L"CB", 1, L"成本", L"成本"},
                    {L"JS", 1, L"结算", L"结算"}};
    // The sizes must agree before the loop, which uses one index for both lists.
    ASSERT_EQ(names.size(), std::size(expected));
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(names[i]->projAttr, expected[i].attr);
        EXPECT_EQ(names[i]->attrConfig, expected[i].config);
        EXPECT_EQ(names[i]->projAttrName, expected[i].name);
        EXPECT_EQ(names[i]->nickName, expected[i].nick);
        delete names[i];
    }
}

// Reads the services that answer for parts and states of a project, mostly around the cost
// project: its units' areas, the model file, the status texts, the running operations and the
// extract state.
TEST_F(ProjectReadTest, AreasFilesAndStatesOfProjects)
{
    ASSERT_TRUE(SignInAdmin());
    // Unit-project ids beyond 32 bits come through whole.
    In<IWSInZJProjAreaInfo>(kServGetZJProjAreaInfo)
        ->SetVDimFilter({{L"ProxyID", L"0", {std::to_wstring(kCostSerial).c_str()}}});
    ASSERT_EQ(Run(kServGetZJProjAreaInfo), 1);
    std::vector<StZJProjArea> areas;
    EXPECT_EQ(Out<IWSOutZJProjAreaInfo>(kServGetZJProjAreaInfo)->GetResult(areas), 1);
    ASSERT_EQ(areas.size(), 2u);
    // Compared as a 64-bit number; the second unit's id is the next one after it.
    EXPECT_EQ(areas[0].unitProjId, kCostUnit1);
    EXPECT_DOUBLE_EQ(areas[0].area, 579.25);
    EXPECT_EQ(areas[1].unitProjId, kCostUnit1 + 1);

    // Gives "UP-6-", to which the unit's number within the project is added: "UP-6-1" for the
    // first and "UP-6-2" for the second.
    const std::wstring unitKey = L"UP-" + std::to_wstring(kCostVersion) + L"-";
    In<IWSInGetHoopsInfo>(kServGet3DFileName)->SetUnitprojkey(unitKey + L"1");
    ASSERT_EQ(Run(kServGet3DFileName), 1);
    // The text set beforehand tells an answer that was written from one that was not.
    std::wstring file = L"unchanged";
    EXPECT_EQ(Out<IWSOutGetHoopsInfo>(kServGet3DFileName)->GetResult(file), 1);
    EXPECT_EQ(file, L"model_6_1.hsf");
    // The second unit project has no model: the answer has no return element.
    In<IWSInGetHoopsInfo>(kServGet3DFileName)->SetUnitprojkey(unitKey + L"2");
    ASSERT_EQ(Run(kServGet3DFileName), 1);
    // Set again because the first call has overwritten it. A result of 0 must leave the caller's
    // text alone.
    file = L"unchanged";
    EXPECT_EQ(Out<IWSOutGetHoopsInfo>(kServGet3DFileName)->GetResult(file), 0);
    EXPECT_EQ(file, L"unchanged");
    // The cost tree names the unit by its id: the same file.
    In<IWSInGetHoopsInfo>(kServGet3DFileName)->SetUnitprojkey(std::to_wstring(kCostUnit1));
    ASSERT_EQ(Run(kServGet3DFileName), 1);
    EXPECT_EQ(Out<IWSOutGetHoopsInfo>(kServGet3DFileName)->GetResult(file), 1);
    EXPECT_EQ(file, L"model_6_1.hsf");

    // A finished project has both status texts; one being processed has none (absent: "").
    In<IWSInGetProjStatus>(kServGetProjStatus)->SetProjIdList({3, kCostVersion, 999999});
    // Three ids are asked for and two states come back: the unknown 999999 is left out, and the
    // others keep the order of the request.
    ASSERT_EQ(Run(kServGetProjStatus), 1);
    std::vector<StProjStateInfo> states;
    EXPECT_EQ(Out<IWSOutGetProjStatus>(kServGetProjStatus)->GetResult(states), 1);
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0].projId, 3);
    EXPECT_EQ(states[0].firstText, L"已分区");
    EXPECT_EQ(states[0].secondText, L"已清洗");
    EXPECT_EQ(states[1].projId, kCostVersion);
    EXPECT_TRUE(states[1].firstText.IsEmpty());
    EXPECT_TRUE(states[1].secondText.IsEmpty());

    ASSERT_EQ(Run(kServGetCurOperateInfo), 1);
    std::vector<StCurOperateInfo> operations;
    EXPECT_EQ(Out<IWSOut_getCurOperateInfo>(kServGetCurOperateInfo)->GetResult(operations), 1);
    // Stops the test before the first entry is read from an empty list.
    ASSERT_FALSE(operations.empty());
    EXPECT_EQ(operations[0].projId, kCostVersion);
    EXPECT_EQ(operations[0].etlType, 1);
    EXPECT_EQ(operations[0].aggrType, 2);

    const std::vector<StProjInfo> all = AllProjects();
    ASSERT_FALSE(all.empty());
    const StProjInfo& first = all.front();
    // Both entries name the same series and differ in the md5. Unlike the project status above, an
    // unknown entry is not dropped: it comes back with an empty state.
    In<IWSInGetExtractStatus>(kServGetExtractStatus)->SetProjList({{1, first.md5}, {1, L"unknown"}});
    ASSERT_EQ(Run(kServGetExtractStatus), 1);
    std::vector<StProjStateInfo> extracted;
    Out<IWSOutGetExtractStatus>(kServGetExtractStatus)->GetResult(extracted);
    ASSERT_EQ(extracted.size(), 2u);
    // In this answer the first text is the md5 that was asked for and the second the state, while
    // in the project status both texts are states.
    EXPECT_EQ(extracted[0].firstText, first.md5);
    EXPECT_EQ(extracted[0].secondText, L"处理成功");
    EXPECT_EQ(extracted[1].firstText, L"unknown");
    EXPECT_TRUE(extracted[1].secondText.IsEmpty());
}

TEST_F(ProjectReadTest, AnUnknownFilterIsRefusedAsAClientFault)
{
    ASSERT_TRUE(SignInAdmin());
    // The filter is well formed and only its name is unknown to the server, so the refusal is due
    // to the name.
    In<IWSInZJProjAreaInfo>(kServGetZJProjAreaInfo)->SetVDimFilter({{L"Colour", L"0", {L"1"}}});
    EXPECT_EQ(Run(kServGetZJProjAreaInfo), 0);
    EXPECT_NE(LastFaultRecord().find("Function:getZJProjAreaInfo"), std::string::npos) << LastFaultRecord();
    // A client fault opens exactly one box, with a general text; the details are found in the
    // fault record only.
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], L"服务调用失败, 请重试!");
}

TEST_F(ProjectReadTest, AnsiRequestFieldsAndClientFaultTextsCarryChinese)
{
    // A filter's name travels in GBK and comes back in the GBK text of the client fault that
    // refuses it; 住宅, 学校 and 医院 are GBK bytes that also read as UTF-8, 馈洹稹 GBK bytes that the
    // UTF-8 reader would pair with their neighbours.
    ASSERT_TRUE(SignInAdmin());
    // The last two words mix Chinese with ASCII letters, digits, a hyphen and a space, so the
    // change between one-byte and two-byte characters within a name is covered too.
    for (const wchar_t* word : {L"住宅", L"学校", L"医院", L"馈洹稹", L"A住宅-01", L"x学校 y医院"}) {
        SCOPED_TRACE(os::text::ToUtf8(word));
        In<IWSInZJProjAreaInfo>(kServGetZJProjAreaInfo)->SetVDimFilter({{word, L"0", {L"1"}}});
        EXPECT_EQ(Run(kServGetZJProjAreaInfo), 0);
        // Kept in a variable because both the check and its failure message use it.
        const std::string record = LastFaultRecord();
        // The record is compared as UTF-8, although the name went out in GBK. The test thus covers
        // the way out, the way back and the conversion for the log, and a wrong code page at any
        // of these points would garble the word.
        EXPECT_NE(record.find("FaultCode:soap-env:client\r\nFaultStr:未知的过滤维度: " + os::text::ToUtf8(word)),
                  std::string::npos)
            << record;
    }
}

// The server refuses what the caller's rights do not allow; the fault reaches the fault rules as
// "Permission denied", which they take as a refusal (no box, no sign-out).
TEST_F(ProjectReadTest, OperationsBeyondTheCallersRightsAreRefused)
{
    struct Refusal {
        const wchar_t* user;
        const wchar_t* password;
        const wchar_t* enterprise;
        const wchar_t* key;
        // The function name as the fault log has it. It is mostly the operation's name on the
        // wire, but not for the project status, which is logged as GetProjStatus and sent as
        // getProjectStatus.
        const char* label;
    } refusals[] = {
        {L"guest", L"guest123", L"1002", kServAppCProjInfo, "getProInfoOfUserDept"},
        {L"estimator", L"estimator123", L"1001", kServDelProj, "batDelPro"},
        {L"estimator", L"estimator123", L"1001", kServUpdateProjQDPrice, "updateProjQDPrice"},
        {L"guest", L"guest123", L"1002", kServGetProjStatus, "GetProjStatus"},
    };
    // Each row signs in anew, since the refusals depend on the user and his enterprise.
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.label);
        ASSERT_TRUE(SignIn(r.user, r.password, r.enterprise));
        // No input is filled beforehand: the caller's rights decide, not the values sent.
        EXPECT_EQ(Run(r.key), 0);
        const std::string record = LastFaultRecord();
        EXPECT_NE(record.find(std::string("Function:") + r.label), std::string::npos) << record;
        EXPECT_NE(record.find("FaultCode:soap-env:server\r\nFaultStr:Permission denied"), std::string::npos) << record;
        // Hands the recorded code and text to the fault rules directly, to check which kind of
        // outcome they make of them.
        EXPECT_EQ(TKVX_TOOLBOX::DealSoapFault(L"", CString(r.label), L"soap-env:server", L"Permission denied", true),
                  Serv_Ret::ePermissionDenied);
    }
    // Checked once after the loop, so it covers the four refusals and the direct calls of the
    // fault rules together.
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_TRUE(m_posts.empty());
}

}  // namespace
