// The add-in against PlatformServer with the demo data, through a recording relay: what the
// common service answers, who may change the inverse status, and what a refusal leaves behind.
#include <gtest/gtest.h>

#include <memory>

#include "AddinTestKit/ServerFixture.h"
#include "CommonKit/SoapFault.h"
#include "ServerTestKit/ServerProcess.h"
#include "SvcSLCommon/CommonServices.h"
#include "TestKit/LoopbackHttp.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/TextCodec.h"

using namespace NORQ_WSNS;

namespace {

class CommonServerTest : public AddinTestKit::ServerFixture<CommonServerTest> {
public:
    CommonServerTest() : ServerFixture(L"svcslcommon-server", false, Route::RecordingRelay) {}

protected:
    static std::vector<StSLProjAnalysisInfo> Analysis(std::vector<int> ids, int expectRun = 1)
    {
        dynamic_cast<QX_8_0::IWSInGetSLProjAnalysisInfo*>(Serv(kServGetSLProjAnalysisInfo)->GetInput())
            ->SetPpidList(ids);
        EXPECT_EQ(Run(kServGetSLProjAnalysisInfo), expectRun);
        std::vector<StSLProjAnalysisInfo> infos;
        dynamic_cast<QX_8_0::IWSOutGetSLProjAnalysisInfo*>(Serv(kServGetSLProjAnalysisInfo)->GetOutput())
            ->GetResult(infos);
        return infos;
    }
    static std::vector<CString> DataTypes(int ppid, const wchar_t* attr)
    {
        auto* in = In<IWSInSLProjDataType>(kServGetSLProjDataType);
        in->SetPpid(ppid);
        in->SetProjAttr(attr);
        std::vector<CString> types;
        if (Run(kServGetSLProjDataType) == 1) Out<IWSOutSLProjDataType>(kServGetSLProjDataType)->GetResult(types);
        return types;
    }
    // Run's result, then the server's answer (-1 when Run failed).
    static int SetStatus(int ppid, const wchar_t* attr, const wchar_t* type, int status)
    {
        StProjInverseStatus st;
        st.nProjxyId = ppid;
        st.strProjAttr = attr;
        st.strDataType = type;
        st.nStatus = status;
        In<IWSInSetSLProjInverseStatus>(kServSetSLProjInverseStatus)->SetInverseStatus(st);
        if (Run(kServSetSLProjInverseStatus) != 1) return -1;
        return Out<IWSOutSetSLProjInverseStatus>(kServSetSLProjInverseStatus)->GetResult() ? 1 : 0;
    }
    static std::vector<StProjInverseStatus> StatusOf(int ppid, const wchar_t* attr, const wchar_t* type)
    {
        auto* in = In<IWSInGetProjInverseStatus>(kServGetProjInverseStatus);
        in->SetPpid(ppid);
        in->SetAttr(attr);
        in->SetDataType(type);
        std::vector<StProjInverseStatus> statuses;
        if (Run(kServGetProjInverseStatus) == 1)
            Out<IWSOutGetProjInverseStatus>(kServGetProjInverseStatus)->GetResult(statuses);
        return statuses;
    }
    // Run's result, the success flag and the message.
    static std::tuple<int, bool, CString> Delete(int ppid, std::vector<CString> attrs)
    {
        auto* in = In<IWSInDelProjectAttr>(kServDelProjectAttr);
        in->SetPpid(ppid);
        in->SetProjType(L"土建");
        in->SetAttrArrays(attrs);
        const int run = Run(kServDelProjectAttr);
        auto* out = Out<IWSOutDelProjectAttr>(kServDelProjectAttr);
        return {run, run == 1 && out->GetSucceeded(), run == 1 ? out->GetMessage() : CString()};
    }
};

TEST_F(CommonServerTest, AnalysisInformationAndDataTypesOfTheDemoSeries)
{
    ASSERT_TRUE(SignInAdmin());
    const std::vector<StSLProjAnalysisInfo> infos = Analysis({1});
    const std::string head = HeadOf(Relay()->LastRequest());
    EXPECT_NE(head.find("\r\nCookie: KVXSESSIONID="), std::string::npos) << head;
    ASSERT_EQ(infos.size(), 5u);
    EXPECT_EQ(infos[0].strProjxyId, L"1");
    EXPECT_EQ(infos[0].strProjAttr, L"CB");
    EXPECT_EQ(infos[0].nDataType, 4);
    EXPECT_EQ(infos[3].strProjAttr, L"CB");
    EXPECT_EQ(infos[3].nDataType, 7);
    EXPECT_EQ(infos[4].strProjAttr, L"ZB");
    EXPECT_EQ(infos[4].nDataType, 4);
    EXPECT_EQ(DataTypes(4, L"ZB"), (std::vector<CString>{L"ZJQD", L"ZJDE", L"ZJXHL"}));
    EXPECT_TRUE(DataTypes(4, L"CB").empty());
}

TEST_F(CommonServerTest, AreasByPpidAndUnknownDimensionsRefused)
{
    ASSERT_TRUE(SignInAdmin());
    In<IWSInSLProjAreaInfo>(kServGetSLProjAreaInfo)
        ->SetVDimFilter({StDimFilter{L"PPid", L"==", {L"1", L"2"}}, StDimFilter{L"PPId_Floor", L"==", {L"1&3"}},
                         StDimFilter{L"PPid", L"==", {L"2", L"999999"}}});
    ASSERT_EQ(Run(kServGetSLProjAreaInfo), 1);
    std::vector<StSLProjArea> areas;
    Out<IWSOutSLProjAreaInfo>(kServGetSLProjAreaInfo)->GetResult(areas);
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_EQ(areas[0].nPpid, 1);
    EXPECT_EQ(areas[1].nPpid, 2);

    // The refusal names the dimension; the fault log keeps it under the operation's label.
    for (const StDimFilter& bad : {StDimFilter{L"楼层", L"==", {L"1"}}, StDimFilter{L"PPid", L"!=", {L"1"}}}) {
        In<IWSInSLProjAreaInfo>(kServGetSLProjAreaInfo)->SetVDimFilter({bad});
        EXPECT_EQ(Run(kServGetSLProjAreaInfo), 0);
        std::string log;
        os::ReadFile(GetWaypoints()->GetLogDir() + TKVX_TOOLBOX::kSoapLogFile, log);
        const std::string record = os::text::ToUtf8(os::text::FromGbk(log));
        EXPECT_NE(record.find("未知的过滤维度: " + os::text::ToUtf8(bad.name)), std::string::npos);
        EXPECT_NE(record.find("getSLProjAreaInfo"), std::string::npos);
    }
}

// A Chinese attribute sent as UTF-8 by the set is found through the GBK fields of the get; a
// second user may not take what the first holds; releasing gives it back.
TEST_F(CommonServerTest, InverseStatusIsOneTestAndSet)
{
    ASSERT_TRUE(SignInAdmin());
    EXPECT_EQ(SetStatus(1, L"住宅", L"TJQD", 1), 1);
    std::vector<StProjInverseStatus> held = StatusOf(1, L"住宅", L"TJQD");
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].strUserName, L"admin");
    EXPECT_EQ(held[0].strProjAttr, L"住宅");
    EXPECT_EQ(held[0].nStatus, 1);
    // estimator holds series 6 CB in the demo data.
    EXPECT_EQ(SetStatus(6, L"CB", L"TJDE", 1), 0);
    In<IWSInGetSLProjInverseStatus>(kServGetSLProjInverseStatus)->SetProjxyIdList({6});
    ASSERT_EQ(Run(kServGetSLProjInverseStatus), 1);
    std::vector<StProjInverseStatus> byId;
    Out<IWSOutGetSLProjInverseStatus>(kServGetSLProjInverseStatus)->GetResult(byId);
    // Besides, its ZB is being processed (status 2).
    ASSERT_EQ(byId.size(), 2u);
    for (const StProjInverseStatus& status : byId)
        EXPECT_EQ(status.nStatus, status.strProjAttr == L"CB" ? 1 : 2) << os::text::ToUtf8(status.strProjAttr);

    ASSERT_TRUE(SignIn(L"张工", L"zhang123", L"1001"));
    EXPECT_EQ(SetStatus(1, L"住宅", L"TJDE", 1), 0);
    EXPECT_EQ(SetStatus(1, L"住宅", L"TJQD", 0), 0);
    EXPECT_EQ(StatusOf(1, L"住宅", L"TJQD").at(0).strUserName, L"admin");

    ASSERT_TRUE(SignInAdmin());
    EXPECT_EQ(SetStatus(1, L"住宅", L"TJQD", 0), 1);
    ASSERT_TRUE(SignIn(L"张工", L"zhang123", L"1001"));
    EXPECT_EQ(SetStatus(1, L"住宅", L"TJDE", 1), 1);
    EXPECT_EQ(SetStatus(1, L"住宅", L"TJDE", 0), 1);

    // Without the import right the call is refused.
    ASSERT_TRUE(SignIn(L"guest", L"guest123", L"1002"));
    EXPECT_EQ(SetStatus(1, L"住宅", L"TJQD", 1), -1);
}

TEST_F(CommonServerTest, DeletingAttributesIsAllOrNothing)
{
    ASSERT_TRUE(SignInAdmin());
    auto [run, ok, message] = Delete(1, {L"CB", L"未知属性"});
    EXPECT_EQ(run, 1);
    EXPECT_FALSE(ok);
    EXPECT_EQ(message, L"属性不存在: 未知属性");
    EXPECT_EQ(DataTypes(1, L"CB").size(), 4u);

    std::tie(run, ok, message) = Delete(6, {L"CB"});
    EXPECT_FALSE(ok);
    EXPECT_EQ(message, L"属性正在被其他用户编辑: CB");
    EXPECT_EQ(DataTypes(6, L"CB").size(), 4u);

    std::tie(run, ok, message) = Delete(2, {L"CB"});
    EXPECT_TRUE(ok);
    EXPECT_EQ(message, L"删除成功");
    EXPECT_TRUE(DataTypes(2, L"CB").empty());

    // 张工 may import but not edit project nodes.
    ASSERT_TRUE(SignIn(L"张工", L"zhang123", L"1001"));
    std::tie(run, ok, message) = Delete(3, {L"CB"});
    EXPECT_EQ(run, 0);
    EXPECT_EQ(DataTypes(3, L"CB").size(), 4u);
}

}  // namespace
