// The requests of every service as they go on the wire: element order, the optional elements sent
// and left out, and what only Run turns into the request.
#include "PlanScripted.h"

#include <climits>

using namespace PLAN_TASK_SERV;

namespace {

using GoldenCase = AddinTestKit::RequestCase;

template <class I>
I* Input(const wchar_t* key)
{
    return dynamic_cast<I*>(GetServiceCore()->GetWebServ(key)->GetInput());
}

COleDateTime Day(int y, int m, int d) { return COleDateTime(y, m, d, 0, 0, 0); }

std::vector<GoldenCase> Cases()
{
    return {
        // Untouched inputs: numbers 0, texts empty, lists absent.
        {kServAddPlan, [] {},
         "<ns1:addPlan><addParam><deptId>0</deptId><planName></planName></addParam></ns1:addPlan>"},
        {kServDelPlan, [] {}, "<ns1:delPlan></ns1:delPlan>"},
        {kServUpdatePlan, [] {},
         "<ns1:updatePlan><planId><planId>0</planId><planName></planName></planId></ns1:updatePlan>"},
        {kServAddPlan,
         [] {
             auto* in = Input<IWSInAddPlan>(kServAddPlan);
             in->SetPlanName(L"1号楼<主体>");
             in->SetProxyProjIds({1, 3});
             in->SetDeptId(7);
         },
         "<ns1:addPlan><addParam><deptId>7</deptId><planName>1号楼&lt;主体&gt;</planName>"
         "<proxyProjIds>1</proxyProjIds><proxyProjIds>3</proxyProjIds></addParam></ns1:addPlan>"},
        {kServCheckOutDeptPlan, [] { Input<IWSInCheckOutDeptPlan>(kServCheckOutDeptPlan)->SetPlanId(12); },
         "<ns1:checkOutDeptPlan><planId>12</planId></ns1:checkOutDeptPlan>"},
        {kServDelPlan,
         [] {
             Input<IWSInDelPlan>(kServDelPlan)->SetPlanIds({5, 3});
         },
         "<ns1:delPlan><planIds>5</planIds><planIds>3</planIds></ns1:delPlan>"},
        {kServGetDeptAllProxyProj, [] { Input<IWSInGetDeptAllProxyProj>(kServGetDeptAllProxyProj)->SetDeptId(7); },
         "<ns1:getDeptAllProxyProj><deptId>7</deptId></ns1:getDeptAllProxyProj>"},
        {kServGetDeptPlans, [] { Input<IWSInGetDeptPlans>(kServGetDeptPlans)->SetDeptId(-1); },
         "<ns1:getDeptPlans><deptId>-1</deptId></ns1:getDeptPlans>"},
        // The smallest 32-bit number with its sign and all ten digits.
        {kServGetDeptPlans, [] { Input<IWSInGetDeptPlans>(kServGetDeptPlans)->SetDeptId(INT_MIN); },
         "<ns1:getDeptPlans><deptId>-2147483648</deptId></ns1:getDeptPlans>"},
        {kServGetDeptPlanTaskDetail,
         [] { Input<IWSInGetDeptPlanTaskDetail>(kServGetDeptPlanTaskDetail)->SetPlanId(12); },
         "<ns1:getDeptPlanTasksDetail><planId>12</planId></ns1:getDeptPlanTasksDetail>"},
        {kServGetPlanModelsByDeptId,
         [] { Input<IWSInGetPlanModelsByDeptId>(kServGetPlanModelsByDeptId)->SetDeptId(7); },
         "<ns1:getPlanModelsByDeptId><deptId>7</deptId></ns1:getPlanModelsByDeptId>"},
        {kServGetTaskRelationInfo, [] { Input<IWSInGetTaskRelationInfo>(kServGetTaskRelationInfo)->SetPlanId(12); },
         "<ns1:getTaskRelationInfo><planId>12</planId></ns1:getTaskRelationInfo>"},
        {kServGetProxyProjTimeDim,
         [] {
             auto* in = Input<IWSInGetProxyProjTimeDim>(kServGetProxyProjTimeDim);
             in->SetProxyProjId(40);
             in->SetProjType(L"土建预算");
         },
         "<ns1:getProxyProjTimeDim><proxyProjInfos><projType>土建预算</projType><proxyProjId>40</proxyProjId>"
         "</proxyProjInfos></ns1:getProxyProjTimeDim>"},
        // The child named planId holds the whole record, whose own planId is a number.
        {kServUpdatePlan,
         [] {
             auto* in = Input<IWSInUpdatePlan>(kServUpdatePlan);
             in->SetPlanId(12);
             in->SetAddProxyProjIds({4});
             in->SetDelModelIds({3, 1});
             in->SetPlanName(L"新名");
         },
         "<ns1:updatePlan><planId><addProxyProjIds>4</addProxyProjIds><delModelIds>3</delModelIds>"
         "<delModelIds>1</delModelIds><planId>12</planId><planName>新名</planName></planId></ns1:updatePlan>"},
        // Only proxyIds: the session is the cookie's, never a userSessionInfo.
        {kServGetPlanIDByModel,
         [] {
             Input<IWSInGetPlanIDByModel>(kServGetPlanIDByModel)->SetProxyIds({40, 41});
         },
         "<ns1:getPlanInfoByProxyId><proxyIds>40</proxyIds><proxyIds>41</proxyIds></ns1:getPlanInfoByProxyId>"},
        {kServSavePlanTasks,
         [] {
             StPlanModifyInfo info;
             info.planId = 12;
             Input<IWSInSavePlanTasks>(kServSavePlanTasks)->SetPlanModifyInfo(info);
         },
         "<ns1:savePlanTasks><planModifyInfo><planId>12</planId></planModifyInfo></ns1:savePlanTasks>"},
        // Nine elements per task: local midnight as UTC, the zero date as 0, no date as 2200-01-01.
        {kServSavePlanTasks,
         [] {
             StPlanModifyInfo info;
             info.planId = 12;
             StTaskDetail task;
             task.detailId = L"T-1";
             task.parNodeId = L"根";
             task.taskName = L"基础 & 垫层";
             task.itemOrder = 2;
             task.nodeType = 1;
             task.planBegin = Day(2016, 1, 27);
             task.planEnd = Day(2200, 1, 1);
             task.factBegin = COleDateTime();
             task.factEnd = Day(2016, 2, 1);
             info.addDetails.push_back(task);
             task.detailId = L"T-2";
             task.itemOrder = 3;
             info.modifyDetails.push_back(task);
             info.addRelations.push_back(StTaskRelation{L"R-1", 40, 7, L"T-1", L"1&2&3"});
             info.delDetailIds = {L"T-9"};
             info.delRelationIds = {L"R-8", L"R-9"};
             Input<IWSInSavePlanTasks>(kServSavePlanTasks)->SetPlanModifyInfo(info);
         },
         "<ns1:savePlanTasks><planModifyInfo>"
         "<addDetails><detailId>T-1</detailId><factBeginDate>1970-01-01T00:00:00Z</factBeginDate>"
         "<factEndDate>2016-01-31T16:00:00Z</factEndDate><itemOrder>2</itemOrder><nodeType>1</nodeType>"
         "<parNodeId>根</parNodeId><planBeginDate>2016-01-26T16:00:00Z</planBeginDate>"
         "<planEndDate>2199-12-31T16:00:00Z</planEndDate><taskName>基础 &amp; 垫层</taskName></addDetails>"
         "<addRelats><detailId>T-1</detailId><id>R-1</id><proxyId>40</proxyId><timeDimKey>1&amp;2&amp;3</timeDimKey>"
         "</addRelats><delDetailIds>T-9</delDetailIds><delRelatIds>R-8</delRelatIds><delRelatIds>R-9</delRelatIds>"
         "<modifyDetails><detailId>T-2</detailId><factBeginDate>1970-01-01T00:00:00Z</factBeginDate>"
         "<factEndDate>2016-01-31T16:00:00Z</factEndDate><itemOrder>3</itemOrder><nodeType>1</nodeType>"
         "<parNodeId>根</parNodeId><planBeginDate>2016-01-26T16:00:00Z</planBeginDate>"
         "<planEndDate>2199-12-31T16:00:00Z</planEndDate><taskName>基础 &amp; 垫层</taskName></modifyDetails>"
         "<planId>12</planId></planModifyInfo></ns1:savePlanTasks>"},
    };
}

class GoldenRequestTest : public PlanScripted {};

TEST_F(GoldenRequestTest, EveryServiceSendsItsElementsInWireOrder)
{
    ExpectRequests(m_stub, kNs, kServicePath, Cases());
}

// Setters only store: nothing goes out before Run, and a later Run sends the stored values again.
TEST_F(GoldenRequestTest, SettersSendNothingAndRunSendsTheStoredValuesAgain)
{
    Input<IWSInCheckOutDeptPlan>(kServCheckOutDeptPlan)->SetPlanId(9);
    EXPECT_EQ(m_stub.RequestCount(), 0u);
    Run(kServCheckOutDeptPlan);
    Run(kServCheckOutDeptPlan);
    const auto requests = m_stub.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(BodyOf(requests[0]), BodyOf(requests[1]));
    EXPECT_NE(BodyOf(requests[1]).find("<planId>9</planId>"), std::string::npos);
}

}  // namespace
