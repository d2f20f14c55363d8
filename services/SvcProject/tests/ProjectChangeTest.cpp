// The services that change projects, each test suite on a server of its own with the demo data.
#include <functional>

#include "ProjectFixture.h"

using namespace NORQ_WSNS;

namespace {

// Signs in as administrator before each test. The server lives as long as the suite, so what one
// test changes the next one finds; that is why the tests compare counts with a number taken at
// their start instead of a fixed one.
class ProjectChangeTest : public ProjectFixture {
protected:
    void SetUp() override
    {
        // The base must run first: it points the services at this suite's relay, which the sign-in
        // then goes through.
        ProjectFixture::SetUp();
        ASSERT_TRUE(SignInAdmin());
    }

    // Runs one of the services that work on an id list and returns its result, with the ids the
    // server handled in ids. A call that fails gives -1, so it can't pass for the result 0, which
    // means that the call went through but not all ids were handled.
    template <class In, class Out>
    static int Batch(const wchar_t* key, const std::function<void(In*)>& fill, CString& ids)
    {
        // The template parameters In and Out hide the fixture's functions of the same names here,
        // so those have to be qualified.
        fill(ProjectFixture::In<In>(key));
        if (Run(key) != 1) return -1;
        return ProjectFixture::Out<Out>(key)->GetResult(ids);
    }
    // The result's objects belong to the caller, who releases them with Free. A failed call gives
    // an empty list, the same as a series without versions.
    static std::vector<StProjInfo*> History(int proxyId)
    {
        In<IWSInGetHistoryProjList>(kServGetHistoryProject)->SetProxyId(proxyId);
        std::vector<StProjInfo*> history;
        if (Run(kServGetHistoryProject) == 1) Out<IWSOutGetHistoryProjList>(kServGetHistoryProject)->GetResult(history);
        return history;
    }
    // The listed version of a series (the tests of this suite share one server and change it).
    static StProjInfo OfSerial(int serial)
    {
        for (const StProjInfo& p : AllProjects())
            if (p.proxyId == serial) return p;
        // ADD_FAILURE is used because the ASSERT macros return without a value and can't stand in
        // a function that returns one. The test fails but goes on, with an unfilled project.
        ADD_FAILURE() << "no series " << serial;
        return StProjInfo();
    }
    // Deletes the objects and empties the list, so no dangling pointers are left in it.
    static void Free(std::vector<StProjInfo*>& list)
    {
        for (StProjInfo* p : list) delete p;
        list.clear();
    }
};

// The steps build on each other: versions 3, 4 and 5 go to the bin, all three come back, and then
// one whole series is deleted. The list count is followed through each stage.
TEST_F(ProjectChangeTest, MovingToTheRecycleBinRestoringAndDeletingTakeAnIdList)
{
    const size_t count = AllProjects().size();
    CString ids;
    // Version 3 is the newest of series 1 (which keeps two older ones); version 4 the only one of series 2.
    EXPECT_EQ((Batch<IWSInBatchRemoveProj, IWSOutBatchRemoveProj>(
                  kServRemoveProj,
                  [](IWSInBatchRemoveProj* in) {
                      in->SetIds(L"3#4#");
                      // With the mark "0" only the named versions are moved. The deletion further
                      // down uses "1", which extends to the whole series.
                      in->SetVerMark(L"0");
                      in->SetProType(L"");
                  },
                  ids)),
              1);
    EXPECT_EQ(ids, L"3#4#");
    std::vector<StProjInfo> all = AllProjects();
    // Two versions went but only one row is missing: series 1 still has an older version to show,
    // while series 2 has none left.
    ASSERT_EQ(all.size(), count - 1);
    EXPECT_EQ(OfSerial(1).projId, 2);  // the series shows its newest version left

    // The kind must match when one is given (GBK on the wire); unknown ids are left out.
    EXPECT_EQ((Batch<IWSInBatchRemoveProj, IWSOutBatchRemoveProj>(
                  kServRemoveProj,
                  [](IWSInBatchRemoveProj* in) {
                      // The mark is not set again, since the input still holds the "0" of the run
                      // before.
                      in->SetIds(L"5#999999#");
                      in->SetProType(L"钢筋预算");
                  },
                  ids)),
              0);
    // A result of 0 does not mean that nothing happened. Project 5 was moved and is named in the
    // list, which is why it is among those restored next.
    EXPECT_EQ(ids, L"5#");

    EXPECT_EQ((Batch<IWSInBatchRestoreProj, IWSOutBatchRestoreProj>(
                  kServRestoreProj, [](IWSInBatchRestoreProj* in) { in->SetIds(L"3#4#5#"); }, ids)),
              1);
    EXPECT_EQ(ids, L"3#4#5#");
    all = AllProjects();
    ASSERT_EQ(all.size(), count);
    EXPECT_EQ(OfSerial(1).projId, 3);

    // The whole series of version 2 goes.
    EXPECT_EQ((Batch<IWSInBatchDelProj, IWSOutBatchDelProj>(
                  kServDelProj,
                  [](IWSInBatchDelProj* in) {
                      // Version 2 is not the listed one, yet with the mark "1" its series goes
                      // with versions 1, 2 and 3: one row fewer in the list and an empty history.
                      in->SetIds(L"2#");
                      in->SetVerMark(L"1");
                  },
                  ids)),
              1);
    EXPECT_EQ(ids, L"2#");
    EXPECT_EQ(AllProjects().size(), count - 1);
    std::vector<StProjInfo*> history = History(1);
    EXPECT_TRUE(history.empty());
    Free(history);

    // A list that is no list is refused.
    In<IWSInBatchDelProj>(kServDelProj)->SetIds(L"3#drop table#");
    // Here the call itself fails and leaves a fault record, unlike the unknown id above, which was
    // merely left out of the result.
    EXPECT_EQ(Run(kServDelProj), 0);
    EXPECT_NE(LastFaultRecord().find("FaultCode:soap-env:client"), std::string::npos) << LastFaultRecord();
    EXPECT_EQ(AllProjects().size(), count - 1);
}

// The server finds the file to copy by its md5, so the copy keeps the digest of its source but
// becomes a series of its own, with a history of one version.
TEST_F(ProjectChangeTest, ACopyKeepsItsChineseNameAndMemo)
{
    const size_t count = AllProjects().size();
    const StProjInfo source = OfSerial(6);
    auto* in = In<IWSInCopyProjInfo>(kServCopyProjInfo);
    in->SetMd5(std::wstring(source.md5));
    in->SetFileName(L"测试工程（复制）·二期");
    in->SetProjAttr(L"SLMD");
    in->SetProjMemo(L"复制的备注");
    ASSERT_EQ(Run(kServCopyProjInfo), 1);
    StProjInfo copy;
    ASSERT_TRUE(Out<IWSOutCopyProjInfo>(kServCopyProjInfo)->GetResult(copy));
    EXPECT_EQ(copy.projName, L"测试工程（复制）·二期");
    EXPECT_EQ(copy.projMemo, L"复制的备注");
    EXPECT_EQ(copy.md5, source.md5);
    EXPECT_EQ(copy.uploadUser, L"admin");
    EXPECT_EQ(copy.zjCount, 0);  // a quantity project: absent, so 0
    EXPECT_NE(copy.proxyId, source.proxyId);

    std::vector<StProjInfo*> history = History(copy.proxyId);
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0]->projName, L"测试工程（复制）·二期");
    Free(history);
    EXPECT_EQ(AllProjects().size(), count + 1);

    // A file the server does not know gives no project.
    in->SetMd5(L"unknown");
    // The call succeeds and only the result says that nothing was copied. The project passed in
    // keeps its initial id of -1.
    ASSERT_EQ(Run(kServCopyProjInfo), 1);
    StProjInfo none;
    EXPECT_FALSE(Out<IWSOutCopyProjInfo>(kServCopyProjInfo)->GetResult(none));
    EXPECT_EQ(none.projId, -1);
}

TEST_F(ProjectChangeTest, StatusDepartmentSerialNameAndReprocessing)
{
    // A copy taken before any change; the answers below are compared with it.
    const StProjInfo third = OfSerial(3);

    auto* statusIn = In<IWSInUpdateProjStatus>(kServUpdateProjStatus);
    statusIn->SetProjSerialId(third.proxyId);
    statusIn->SetProjAttr(L"");
    statusIn->SetMd5(std::wstring(third.md5));
    ASSERT_EQ(Run(kServUpdateProjStatus), 1);
    StProjInfo updated;
    EXPECT_EQ(Out<IWSOutUpdateProjStatus>(kServUpdateProjStatus)->GetResult(updated), 1);
    EXPECT_EQ(updated.projId, third.projId);
    EXPECT_EQ(updated.processStatus, L"待处理");
    EXPECT_EQ(updated.createDate, third.createDate);  // the server's text, the same local time
    // Only the md5 changes and the serial id stays valid, so the 0 below is due to the md5 alone.
    statusIn->SetMd5(L"unknown");
    ASSERT_EQ(Run(kServUpdateProjStatus), 1);
    StProjInfo none;
    EXPECT_EQ(Out<IWSOutUpdateProjStatus>(kServUpdateProjStatus)->GetResult(none), 0);

    auto* editIn = In<IWSInEditProj>(kServEditProj);
    editIn->SetProjId(third.projId);
    editIn->SetDeptId(2);
    editIn->SetStatus(1);
    ASSERT_EQ(Run(kServEditProj), 1);
    EXPECT_EQ(Out<IWSOutEditProj>(kServEditProj)->GetResult(), 1);
    EXPECT_EQ(OfSerial(3).deptId, 2);
    // The project and the status stay as they were in the accepted call, so the department alone
    // causes the refusal. The refusal comes as a result of 0, not as a failed run.
    editIn->SetDeptId(3);  // a department of the other enterprise
    ASSERT_EQ(Run(kServEditProj), 1);
    EXPECT_EQ(Out<IWSOutEditProj>(kServEditProj)->GetResult(), 0);

    auto* serialIn = In<IWSInUpdateProjSerial>(kServUpdateProjSerial);
    serialIn->SetProjSerialId(third.proxyId);
    serialIn->SetName(L"新名称");
    ASSERT_EQ(Run(kServUpdateProjSerial), 1);
    EXPECT_TRUE(Out<IWSOutUpdateProjSerial>(kServUpdateProjSerial)->GetResult());
    serialIn->SetProjSerialId(999999);
    ASSERT_EQ(Run(kServUpdateProjSerial), 1);
    EXPECT_FALSE(Out<IWSOutUpdateProjSerial>(kServUpdateProjSerial)->GetResult());

    // Reprocessing sets the project back to waiting; an unknown one is refused.
    const StProjInfo cost = OfSerial(4);
    auto* refreshIn = In<IWSInRefreshULProject>(kServRefreshULProject);
    refreshIn->SetProxyId(cost.proxyId);
    refreshIn->SetMd5(cost.md5);
    ASSERT_EQ(Run(kServRefreshULProject), 1);
    // The refresh answer is not read here; the new state is fetched through the extract status,
    // which takes the id and the md5 as a pair.
    In<IWSInGetExtractStatus>(kServGetExtractStatus)->SetProjList({{cost.proxyId, cost.md5}});
    ASSERT_EQ(Run(kServGetExtractStatus), 1);
    std::vector<StProjStateInfo> states;
    Out<IWSOutGetExtractStatus>(kServGetExtractStatus)->GetResult(states);
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].secondText, L"待处理");
    refreshIn->SetMd5(L"unknown");
    EXPECT_EQ(Run(kServRefreshULProject), 0);
    // The failed refresh is the only step of this test that opens a box. The refusals before it
    // came back as results of successful calls and opened none.
    ASSERT_EQ(m_boxes.size(), 1u);
}

// Each price service first gets three items of a known project, then the same three with one
// unknown project among them.
TEST_F(ProjectChangeTest, PricesAreStoredAllOrNone)
{
    const int cost = OfSerial(4).projId;
    std::vector<StProjPriceItem> items(3);
    const wchar_t* labels[] = {L"010101001", L"010101002", L"010101003"};
    for (int i = 0; i < 3; ++i) {
        items[i].projId = cost;
        items[i].label = labels[i];
        items[i].name = L"挖土方";
        items[i].characteristic = L"三类土，深2米内";
        items[i].unit = L"m³";
        items[i].price = L"12.50";
    }
    for (const wchar_t* key : {kServUpdateProjQDPrice, kServUpdateProjDEPrice}) {
        SCOPED_TRACE(os::text::ToUtf8(key));
        In<IWS_InUpdateProjItemPrice>(key)->SetProjPriceItems(items);
        ASSERT_EQ(Run(key), 1);
        EXPECT_TRUE(Out<IWS_OutGetUpdateProjItemPrice>(key)->GetResult());
        std::vector<StProjPriceItem> withUnknown = items;
        // The unknown project sits in the middle, with a valid item before and after it, and the
        // answer is still a single false for the whole list.
        withUnknown[1].projId = 999999;
        In<IWS_InUpdateProjItemPrice>(key)->SetProjPriceItems(withUnknown);
        ASSERT_EQ(Run(key), 1);
        EXPECT_FALSE(Out<IWS_OutGetUpdateProjItemPrice>(key)->GetResult());
    }
}

}  // namespace
