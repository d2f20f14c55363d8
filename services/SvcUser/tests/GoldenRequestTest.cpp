#include <functional>

#include "SvcUser/SignInServices.h"
#include "SvcUser/UserAdminServices.h"
#include "SvcUserFixture.h"
#include "os/TextCodec.h"

using namespace NORQ_WSNS;

namespace {

const std::string kEnvelopeStart = AddinTestKit::RequestEnvelopeStart("http://userService.webservice.platform/");
const std::string kEnvelopeEnd = AddinTestKit::kRequestEnvelopeEnd;

std::string Gbk(const wchar_t* text) { return os::text::ToGbk(text); }

// Strings handed to the pointer setters must live until Run returns.
const std::string kAdminName = "王五";
const std::string kAdminPassword = "pw";
const std::string kAdminDept = "3";
const std::string kAdminRemarks = "备注 & <注>";
const std::string kIds = "7,8";

using GoldenCase = AddinTestKit::RequestCase;

std::vector<GoldenCase> Cases()
{
    return {
        {kServValidInfo,
         [] {
             auto* in = dynamic_cast<IWSInValidInfo*>(GetServiceCore()->GetWebServ(kServValidInfo)->GetInput());
             in->SetUserName(L"张三");
             in->SetPassword(L"密码e10adc");
         },
         "<ns1:ValidInfo><userName>张三</userName><password>" + Gbk(L"密码e10adc") + "</password></ns1:ValidInfo>"},
        {kServLogin,
         [] {
             auto* in = dynamic_cast<IWSInLogin*>(GetServiceCore()->GetWebServ(kServLogin)->GetInput());
             in->SetUserName(L"张三");
             in->SetPassword(L"e10adc3949ba59abbe56e057f20f883e");
             in->SetInnetIp(L"192.168.1.5");
             in->SetEnterpriseId(L"总部");
             in->SetHardwareCodes(L"机器-1", false);
             in->SetVersion(L"版本2.0");
         },
         "<ns1:login><loginParm><admin>false</admin><enterpriseId>" + Gbk(L"总部") +
             "</enterpriseId><hardwareCodes>机器-1</hardwareCodes><innetIp>192.168.1.5</innetIp>"
             "<password>e10adc3949ba59abbe56e057f20f883e</password><username>张三</username>"
             "<version>版本2.0</version></loginParm></ns1:login>"},
        {kServExitOrOnLine,
         [] {
             dynamic_cast<IWSInExitOrOnLine*>(GetServiceCore()->GetWebServ(kServExitOrOnLine)->GetInput())
                 ->SetStatus(kStatusKeepAlive);
         },
         "<ns1:exitOrOnline><status>2</status></ns1:exitOrOnline>"},
        {kServExitByUserName,
         [] {
             dynamic_cast<IWSInExitByUserName*>(GetServiceCore()->GetWebServ(kServExitByUserName)->GetInput())
                 ->SetUserName(L"李四");
         },
         "<ns1:exitByUserName><arg0>李四</arg0></ns1:exitByUserName>"},
        // Required numbers are always written, optional texts only when set.
        {kServAddUser,
         [] {
             dynamic_cast<IWSInAddUser*>(GetServiceCore()->GetWebServ(kServAddUser)->GetInput())->SetName(&kAdminName);
         },
         "<ns1:addUser><name>王五</name><roleId>0</roleId><userProperty>0</userProperty></ns1:addUser>"},
        {kServModfUser,
         [] {
             auto* in = dynamic_cast<IWSInModfUser*>(GetServiceCore()->GetWebServ(kServModfUser)->GetInput());
             in->SetUserId(12);
             in->SetName(&kAdminName);
             in->SetRoleId(2);
             in->SetPassword(&kAdminPassword);
             in->SetUserProperty(1);
             in->SetDeptId(&kAdminDept);
             in->SetRemarks(&kAdminRemarks);
         },
         "<ns1:editUser><userId>12</userId><name>王五</name><roleId>2</roleId><password>pw</password>"
         "<userProperty>1</userProperty><deptId>3</deptId><remarks>备注 &amp; &lt;注&gt;</remarks></ns1:editUser>"},
        {kServModfUserPwd,
         [] {
             auto* in = dynamic_cast<IWSInModfUserPwd*>(GetServiceCore()->GetWebServ(kServModfUserPwd)->GetInput());
             in->SetUserId(12);
             in->SetOldPassword(L"旧");
             in->SetNewPassword(L"");
         },
         "<ns1:editPassword><userId>12</userId><oldPassword>" + Gbk(L"旧") +
             "</oldPassword><newPassword/></ns1:editPassword>"},
        {kServGetUser,
         [] {
             auto* in = dynamic_cast<IWSInBatchGetUserMsg*>(GetServiceCore()->GetWebServ(kServGetUser)->GetInput());
             in->SetPage(2);
             in->SetPageSize(20);
         },
         "<ns1:getUserInfo><page>2</page><pageSize>20</pageSize></ns1:getUserInfo>"},
        {kServDelUser,
         [] {
             dynamic_cast<IWSInBatchDelUser*>(GetServiceCore()->GetWebServ(kServDelUser)->GetInput())->SetIds(&kIds);
         },
         "<ns1:batDelUser><ids>7,8</ids></ns1:batDelUser>"},
    };
}

TEST_F(SvcUserFixture, RequestsCarryTheWireOrderCodePagesAndAnEmptySoapAction)
{
    StubHttpServer server;
    PointAt(server.BaseUrl());
    for (const GoldenCase& c : Cases()) {
        SCOPED_TRACE(os::text::ToUtf8(c.key));
        server.PushSoap("");
        c.fill();
        Serv(c.key)->Run();
        const std::string request = server.LastRequest();
        EXPECT_EQ(BodyOf(request), kEnvelopeStart + c.body + kEnvelopeEnd);
        const std::string head = HeadOf(request);
        AddinTestKit::ExpectSoapRequestHead(head, "/qx/webservice/sys/userService");
        // Requests are never compressed; before any sign-in they carry no cookie.
        EXPECT_EQ(head.find("Content-Encoding"), std::string::npos) << head;
        EXPECT_EQ(head.find("Cookie:"), std::string::npos) << head;
    }
}

// The pointer setters keep the caller's string: what it holds when Run sends is what goes.
TEST_F(SvcUserFixture, APointerSetterSendsItsStringAsItIsAtTheRun)
{
    StubHttpServer server;
    PointAt(server.BaseUrl());
    server.PushSoap("");
    std::string name = "王五";
    dynamic_cast<IWSInAddUser*>(Serv(kServAddUser)->GetInput())->SetName(&name);
    name = "赵六";
    Serv(kServAddUser)->Run();
    EXPECT_NE(BodyOf(server.LastRequest()).find("<name>赵六</name>"), std::string::npos) << server.LastRequest();
}

TEST_F(SvcUserFixture, ARequestWithNothingSetIsTheBareOperationElement)
{
    StubHttpServer server;
    PointAt(server.BaseUrl());
    server.PushSoap("");
    // A fresh ExitOrOnLine of another add-in instance is not at hand, so use one whose only
    // member can be left unset: DelUser with no ids.
    dynamic_cast<IWSInBatchDelUser*>(Serv(kServDelUser)->GetInput())->SetIds(nullptr);
    Serv(kServDelUser)->Run();
    EXPECT_EQ(BodyOf(server.LastRequest()),
              std::string(kEnvelopeStart) + "<ns1:batDelUser></ns1:batDelUser>" + kEnvelopeEnd);
}

}  // namespace
