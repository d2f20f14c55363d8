// The requests of every service as they go on the wire: element order, elements always sent and
// those sent only once set, and the code page each text travels in (GBK for the role texts).
#include "RightsFixture.h"

using namespace NORQ_WSNS;

namespace {

const std::string kEnvelopeStart = AddinTestKit::RequestEnvelopeStart("http://authService.webservice.platform/");

// The operation's element name for a key, to script an empty answer before each run.
struct GoldenCase {
    AddinTestKit::RequestCase request;
    const char* operation;
};

std::string G(const wchar_t* text) { return os::text::ToGbk(text); }

std::vector<GoldenCase> Cases()
{
    return {
        {{kServGetRole, [] {}, "<ns1:getRoleInfo></ns1:getRoleInfo>"}, "getRoleInfo"},
        // Text elements exist from the start: sent empty until set.
        {{kServRoleConfig, [] {}, "<ns1:editAuthOfRole><roleid>0</roleid><upconfig></upconfig></ns1:editAuthOfRole>"},
         "editAuthOfRole"},
        {{kServRoleConfig,
          [] {
              auto* in = dynamic_cast<IWSInRoleConfig*>(GetServiceCore()->GetWebServ(kServRoleConfig)->GetInput());
              in->SetRoleId(7);
              in->SetUpconfig(L"项目:1;2");
          },
          "<ns1:editAuthOfRole><roleid>7</roleid><upconfig>" + G(L"项目:1;2") + "</upconfig></ns1:editAuthOfRole>"},
         "editAuthOfRole"},
        {{kServDelRole,
          [] {
              dynamic_cast<IWSInBatchDelRole*>(GetServiceCore()->GetWebServ(kServDelRole)->GetInput())->SetIds(L"3#4#");
          },
          "<ns1:batDelRole><ids>3#4#</ids></ns1:batDelRole>"},
         "batDelRole"},
        // permissions stands between rolename and upconfig, whatever was set.
        {{kServAddRole,
          [] {
              auto* in = dynamic_cast<IWSInAddRole*>(GetServiceCore()->GetWebServ(kServAddRole)->GetInput());
              in->SetRemarks(L"负责现场");
              in->SetRoleName(L"项目经理");
          },
          "<ns1:addRole><rolename>" + G(L"项目经理") +
              "</rolename><permissions>0</permissions><upconfig></upconfig><remarks>" + G(L"负责现场") +
              "</remarks></ns1:addRole>"},
         "addRole"},
        // A character the code page does not hold goes as its default character.
        {{kServAddRole,
          [] {
              auto* in = dynamic_cast<IWSInAddRole*>(GetServiceCore()->GetWebServ(kServAddRole)->GetInput());
              in->SetRemarks(L"");
              in->SetRoleName(L"经理\u0E01");
          },
          "<ns1:addRole><rolename>" + G(L"经理") +
              "?</rolename><permissions>0</permissions><upconfig></upconfig><remarks></remarks></ns1:addRole>"},
         "addRole"},
        {{kServModfRole,
          [] {
              auto* in = dynamic_cast<IWSInModfRole*>(GetServiceCore()->GetWebServ(kServModfRole)->GetInput());
              in->SetRoleId(12);
              in->SetRoleName(L"造价员");
          },
          "<ns1:editRole><roleid>12</roleid><rolename>" + G(L"造价员") +
              "</rolename><remarks></remarks></ns1:editRole>"},
         "editRole"},
        // The record goes out also with no users.
        {{kServSetVProjAuthUsr, [] {},
          "<ns1:setVProjAuthUsr><vprojAuth><proxyId>0</proxyId></vprojAuth></ns1:setVProjAuthUsr>"},
         "setVProjAuthUsr"},
        {{kServSetVProjAuthUsr,
          [] {
              auto* in =
                  dynamic_cast<IWSIn_setVProjAuthUsr*>(GetServiceCore()->GetWebServ(kServSetVProjAuthUsr)->GetInput());
              in->SetProxyId(6);
              in->SetUserIdList({5, 3});
          },
          "<ns1:setVProjAuthUsr><vprojAuth><proxyId>6</proxyId><userIdList>5</userIdList><userIdList>3</userIdList>"
          "</vprojAuth></ns1:setVProjAuthUsr>"},
         "setVProjAuthUsr"},
        {{kServGetDeptUsrInfo,
          [] {
              dynamic_cast<IWSIn_getDeptUsrInfo*>(GetServiceCore()->GetWebServ(kServGetDeptUsrInfo)->GetInput())
                  ->SetDeptId(4);
          },
          "<ns1:getDeptUsrInfo><deptId>4</deptId></ns1:getDeptUsrInfo>"},
         "getDeptUsrInfo"},
        {{kServGetVProjAuthUsr,
          [] {
              dynamic_cast<IWSIn_getVProjAuthUsr*>(GetServiceCore()->GetWebServ(kServGetVProjAuthUsr)->GetInput())
                  ->SetNProxyId(9);
          },
          "<ns1:getVProjAuthUsr><nProxyId>9</nProxyId></ns1:getVProjAuthUsr>"},
         "getVProjAuthUsr"},
        {{kServGetVProjUploader,
          [] {
              dynamic_cast<IWSInGetVProjUploader*>(GetServiceCore()->GetWebServ(kServGetVProjUploader)->GetInput())
                  ->SetNProxyId(2);
          },
          "<ns1:getVProjUploader><nProxyId>2</nProxyId></ns1:getVProjUploader>"},
         "getVProjUploader"},
        {{kServGetVProjInfo, [] {}, "<ns1:getVProjInfo></ns1:getVProjInfo>"}, "getVProjInfo"},
        // Sizes beyond 32 bits go out whole.
        {{kServGetUsableSpace,
          [] {
              dynamic_cast<IWSInGetUsableSpace*>(GetServiceCore()->GetWebServ(kServGetUsableSpace)->GetInput())
                  ->SetFileSize(5368709120LL);
          },
          "<ns1:getEnterpriseLiveAvailableSpace><fileSize>5368709120</fileSize></ns1:getEnterpriseLiveAvailableSpace>"},
         "getEnterpriseLiveAvailableSpace"},
        // An update check sends only the texts that were set, in UTF-8.
        {{kServGetSLUpdateModel, [] {}, "<ns1:getSLUpdateModelList></ns1:getSLUpdateModelList>"},
         "getSLUpdateModelList"},
        {{kServGetSLUpdateModel,
          [] {
              dynamic_cast<IWSInGetSLUpdateModel*>(GetServiceCore()->GetWebServ(kServGetSLUpdateModel)->GetInput())
                  ->SetProjGuid(L"{A1}");
          },
          "<ns1:getSLUpdateModelList><sProjGuid>{A1}</sProjGuid></ns1:getSLUpdateModelList>"},
         "getSLUpdateModelList"},
        {{kServGetSLUpdateModel,
          [] {
              auto* in =
                  dynamic_cast<IWSInGetSLUpdateModel*>(GetServiceCore()->GetWebServ(kServGetSLUpdateModel)->GetInput());
              in->SetProjName(L"土建预算");
              in->SetProjType(L"土建");
          },
          "<ns1:getSLUpdateModelList><sProjGuid>{A1}</sProjGuid><sProjName>土建预算</sProjName><projType>土建</"
          "projType>"
          "</ns1:getSLUpdateModelList>"},
         "getSLUpdateModelList"},
        // Unset texts of a new key still go out, empty.
        {{kServAddProjProxyKey, [] {},
          "<ns1:addProjProxyKey><nParId>0</nParId><nParType>0</nParType><sProjGuid></sProjGuid><sProjName></sProjName>"
          "<sModelCode></sModelCode><projattr></projattr></ns1:addProjProxyKey>"},
         "addProjProxyKey"},
        {{kServAddProjProxyKey,
          [] {
              ProjProxyKeyParam param;
              param.nDeptID = 99;
              param.nParId = 31;
              param.nParType = 2;
              param.strProjGuid = L"{B2}";
              param.strProjName = L"一号楼";
              param.strModelCode = L"SLYS";
              param.strProjAttr = L"住宅";
              dynamic_cast<IWSInAddProjProxyKey*>(GetServiceCore()->GetWebServ(kServAddProjProxyKey)->GetInput())
                  ->SetParams(param);
          },
          "<ns1:addProjProxyKey><nParId>31</nParId><nParType>2</nParType><sProjGuid>{B2}</sProjGuid><sProjName>一号楼</"
          "sProjName>"
          "<sModelCode>SLYS</sModelCode><projattr>住宅</projattr></ns1:addProjProxyKey>"},
         "addProjProxyKey"},
        // A key of empty texts sends the four text elements empty.
        {{kServAddProjProxyKey,
          [] {
              ProjProxyKeyParam param;
              param.nParId = 5;
              dynamic_cast<IWSInAddProjProxyKey*>(GetServiceCore()->GetWebServ(kServAddProjProxyKey)->GetInput())
                  ->SetParams(param);
          },
          "<ns1:addProjProxyKey><nParId>5</nParId><nParType>0</nParType><sProjGuid></sProjGuid><sProjName></sProjName>"
          "<sModelCode></sModelCode><projattr></projattr></ns1:addProjProxyKey>"},
         "addProjProxyKey"},
        {{kServGetZJUpdateInfo,
          [] {
              auto* in =
                  dynamic_cast<IWSInGetZJUpdateInfo*>(GetServiceCore()->GetWebServ(kServGetZJUpdateInfo)->GetInput());
              in->SetProjGuid(L"{C3}");
              in->SetProjName(L"造价");
              in->SetProjAttr(L"ZB");
          },
          "<ns1:getZJUpdateInfo><projGuid>{C3}</projGuid><projName>造价</projName><projattr>ZB</projattr></"
          "ns1:getZJUpdateInfo>"},
         "getZJUpdateInfo"},
        {{kServGetAllProjUsrs, [] {}, "<ns1:getAllProjUsrs></ns1:getAllProjUsrs>"}, "getAllProjUsrs"},
    };
}

class GoldenRequestTest : public RightsFixture {};

TEST_F(GoldenRequestTest, EveryServiceSendsItsElementsInWireOrderAndCodePages)
{
    for (const GoldenCase& c : Cases()) {
        SCOPED_TRACE(std::string(c.operation) + " " + c.request.body);
        c.request.fill();
        Answer(std::string("<ns1:") + c.operation + "Response/>");
        const size_t before = m_stub.RequestCount();
        EXPECT_EQ(Run(c.request.key), 1);
        ASSERT_EQ(m_stub.RequestCount(), before + 1);
        const std::string request = LastRequest();
        EXPECT_EQ(BodyOf(request), kEnvelopeStart + c.request.body + AddinTestKit::kRequestEnvelopeEnd);
        AddinTestKit::ExpectSoapRequestHead(HeadOf(request), kServicePath);
    }
}

}  // namespace
