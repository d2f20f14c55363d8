// The requests of every service as they go on the wire: element order, required and optional
// elements, and the code page each text field travels in (UTF-8, or GBK where the field is ANSI).
#include <functional>

#include "ProjectFixture.h"
#include "os/Module.h"

using namespace NORQ_WSNS;

namespace {

// Each expected body is placed between these two strings before the comparison, so a changed
// namespace makes all the body comparisons fail at once.
const std::string kEnvelopeStart = AddinTestKit::RequestEnvelopeStart("http://projectService.webservice.platform/");
const std::string kEnvelopeEnd = AddinTestKit::kRequestEnvelopeEnd;

template <class I>
I* Input(const wchar_t* key)
{
    return dynamic_cast<I*>(GetServiceCore()->GetWebServ(key)->GetInput());
}

// Marks the text in an expected body that travels in the ANSI code page; a literal without it is
// expected as UTF-8. The two can't be confused in a comparison: 摘要 takes four bytes in GBK and six
// in UTF-8.
std::string G(const wchar_t* text) { return os::text::ToGbk(text); }

// One item that both price services send. Its values are repeated in kPriceItemXml, so the two
// must change together.
std::vector<StProjPriceItem> PriceList()
{
    StProjPriceItem item;
    item.projId = 999999;
    item.label = L"010101001";
    item.name = L"挖土方";
    item.characteristic = L"三类土";
    item.unit = L"m³";
    item.price = L"12.50";
    return {item};
}
// The order inside an item is id, characteristic, label, name, price, unit, which differs from the
// order in which PriceList fills the fields. All the texts of an item are expected in UTF-8.
const std::string kPriceItemXml =
    "<projPriceItems><IProjID>999999</IProjID><strCharacterist>三类土</strCharacterist><strLabel>010101001</strLabel>"
    "<strName>挖土方</strName><strPrice>12.50</strPrice><strUnit>m³</strUnit></projPriceItems>";

using GoldenCase = AddinTestKit::RequestCase;

// A case is a service key, a step that fills the input, and the exact body expected between the
// envelope strings. The fill step runs when a test calls it, not when the table is built, so the
// inputs are touched after the sign-in. A field that a case leaves unset is expected with the
// value an unfilled input has, such as -1 or 0.
std::vector<GoldenCase> GoldenCases()
{
    return {
        {kServUpdateProjStatus,
         [] {
             auto* in = Input<IWSInUpdateProjStatus>(kServUpdateProjStatus);
             in->SetProjAttr(L"住宅");
             in->SetMd5(L"摘要");
         },
         // The serial id starts at -1; the attribute goes as UTF-8, the digest as GBK.
         "<ns1:updateProjStatus><projSerialId>-1</projSerialId><projAttr>住宅</projAttr><md5>" + G(L"摘要") +
             "</md5></ns1:updateProjStatus>"},
        {kServJudgeGuidExist,
         [] {
             // The date goes out exactly as it was set, with no change of time zone. It is plain
             // ASCII, so only the GUID shows the code page here.
             auto* in = Input<IWSInJudgeGuidExist>(kServJudgeGuidExist);
             in->SetGuid(L"标识");
             in->SetCreatedate(L"2024-01-01 15:00:00");
         },
         "<ns1:isGuidExist><guid>" + G(L"标识") +
             "</guid><createdate>2024-01-01 15:00:00</createdate></ns1:isGuidExist>"},
        // Required numbers go out also when 0.
        {kServEditProj, [] {},
         "<ns1:editProject><projId>0</projId><deptId>0</deptId><status>0</status></ns1:editProject>"},
        {kServJudgeSLProjExist,
         [] {
             // The department and the serial id are left unset and still go out, both as 0. The
             // attribute is GBK in this request, while updateProjStatus sends the element of the
             // same name in UTF-8: the code page belongs to the service's field, not to the
             // element's name.
             auto* in = Input<IWSInJudgeSLProjExist>(kServJudgeSLProjExist);
             in->SetMd5(L"摘要");
             in->SetProjAttr(L"属性");
         },
         "<ns1:isProUpload><deptId>0</deptId><md5>" + G(L"摘要") + "</md5><projSerialId>0</projSerialId><projAttr>" +
             G(L"属性") + "</projAttr></ns1:isProUpload>"},
        {kServDelProj,
         [] {
             // In an id list each id is closed by a '#', the last one too, and the text goes to
             // the server as it was set.
             auto* in = Input<IWSInBatchDelProj>(kServDelProj);
             in->SetIds(L"999998#999999#");
             in->SetVerMark(L"1");
         },
         "<ns1:batDelPro><ids>999998#999999#</ids><verMark>1</verMark></ns1:batDelPro>"},
        {kServRemoveProj,
         [] {
             auto* in = Input<IWSInBatchRemoveProj>(kServRemoveProj);
             in->SetIds(L"999999#");
             in->SetVerMark(L"0");
             in->SetProType(L"土建");
         },
         "<ns1:batMovePro><ids>999999#</ids><verMark>0</verMark><proType>" + G(L"土建") +
             "</proType></ns1:batMovePro>"},
        {kServJudgeZjProjExist,
         [] {
             // Two code pages meet in one request: deptid and md5 are GBK, projtype is UTF-8. The
             // department is given as 部3 rather than a bare number because digits have the same
             // bytes in both and would prove nothing.
             auto* in = Input<IWSInJudgeZjProjExist>(kServJudgeZjProjExist);
             in->SetDeptid(L"部3");
             in->SetProjtype(L"造价");
             in->SetGuid(L"{G}");
             in->SetMd5(L"摘要");
         },
         // Wire order differs from the setters' order.
         "<ns1:isZjOfDept><deptid>" + G(L"部3") + "</deptid><projtype>造价</projtype><md5>" + G(L"摘要") +
             "</md5><guid>{G}</guid></ns1:isZjOfDept>"},
        {kServRestoreProj, [] { Input<IWSInBatchRestoreProj>(kServRestoreProj)->SetIds(L"999999#"); },
         "<ns1:batReturnPro><ids>999999#</ids></ns1:batReturnPro>"},
        {kServAppCProjInfo,
         [] {
             // The page and the page size differ, so a request that swapped the two would not
             // match.
             auto* in = Input<IWSInAppCProjInfo>(kServAppCProjInfo);
             in->SetPage(2);
             in->SetPageSize(20);
             in->SetUserId(L"用户");
         },
         "<ns1:getProInfoOfUserDept><page>2</page><pageSize>20</pageSize><userId>" + G(L"用户") +
             "</userId></ns1:getProInfoOfUserDept>"},
        {kServGet3DFileName, [] { Input<IWSInGetHoopsInfo>(kServGet3DFileName)->SetUnitprojkey(L"单元-1"); },
         "<ns1:getFilename><unitprojkey>" + G(L"单元-1") + "</unitprojkey></ns1:getFilename>"},
        {kServGetHistoryProject, [] { Input<IWSInGetHistoryProjList>(kServGetHistoryProject)->SetProxyId(5); },
         "<ns1:getHistoryProject><proxyId>5</proxyId></ns1:getHistoryProject>"},
        {kServUpdateProjSerial,
         [] {
             auto* in = Input<IWSInUpdateProjSerial>(kServUpdateProjSerial);
             in->SetProjSerialId(9);
             in->SetName(L"新名称");
         },
         "<ns1:updateProjectSerialName><projSerialId>9</projSerialId><name>新名称</name></"
         "ns1:updateProjectSerialName>"},
        {kServCopyProjInfo,
         [] {
             // All four fields are UTF-8 here, even the md5, which several other services send in
             // GBK. The memo holds the characters that XML reserves, to show that they are
             // escaped: "&" goes as &amp;, "<" as &lt; and ">" as &gt;.
             auto* in = Input<IWSInCopyProjInfo>(kServCopyProjInfo);
             in->SetMd5(L"摘要");
             in->SetFileName(L"复制.zj");
             in->SetProjAttr(L"属性");
             in->SetProjMemo(L"备注 & <注>");
         },
         "<ns1:copyProjInfo><md5>摘要</md5><fileName>复制.zj</fileName><projAttr>属性</projAttr>"
         "<projMemo>备注 &amp; &lt;注&gt;</projMemo></ns1:copyProjInfo>"},
        {kServGetLastestProjInfo,
         [] {
             // A list is sent as one serialProjInfos element for each entry, with no element
             // around them all. In an entry the attribute comes before the id, the reverse of the
             // pairs given here, and the empty attribute of serial 4 still goes out, as
             // <projAttr/>.
             Input<IWSInGetLastestProjInfo>(kServGetLastestProjInfo)->SetSerialProjInfos({{1, L"旧"}});
             Input<IWSInGetLastestProjInfo>(kServGetLastestProjInfo)->SetSerialProjInfos({{3, L"属性"}, {4, L""}});
         },
         // Only the second list goes; attributes in GBK.
         "<ns1:getLastestProjInfo><serialProjInfos><projAttr>" + G(L"属性") +
             "</projAttr><projSerialId>3</projSerialId></serialProjInfos><serialProjInfos><projAttr/>"
             "<projSerialId>4</projSerialId></serialProjInfos></ns1:getLastestProjInfo>"},
        {kServGetZjInfo,
         [] {
             auto* in = Input<IWSInGetZjInfo>(kServGetZjInfo);
             in->SetPage(1);
             in->SetPageSize(10);
             in->SetUserId(L"用户");
         },
         "<ns1:getZjInfo><page>1</page><pageSize>10</pageSize><userId>" + G(L"用户") + "</userId></ns1:getZjInfo>"},
        {kServGetProjAttrNickNames, [] {}, "<ns1:getProjAttrNickNames></ns1:getProjAttrNickNames>"},
        {kServGetZJProjAreaInfo,
         [] {
             // The mode is given as text: " 2" is sent as 2 despite the leading space, and "abc"
             // as 0. The second filter has no facts, so it sends no vctFact element at all. Names
             // and facts use different code pages within the same filter, which is why 七 stays a
             // plain literal and 部门 goes through G.
             Input<IWSInZJProjAreaInfo>(kServGetZJProjAreaInfo)
                 ->SetVDimFilter({{L"ProjID", L" 2", {L"5", L"七"}}, {L"部门", L"abc", {}}});
         },
         // Names in GBK, facts as UTF-8, the mode read as a number (0 when it is none).
         "<ns1:getZJProjAreaInfo><vDimFilter><filterName>ProjID</filterName><NFilterMode>2</NFilterMode><vctFact>5</"
         "vctFact>"
         "<vctFact>七</vctFact></vDimFilter><vDimFilter><filterName>" +
             G(L"部门") + "</filterName><NFilterMode>0</NFilterMode></vDimFilter></ns1:getZJProjAreaInfo>"},
        {kServUpdateProjQDPrice,
         [] {
             // Three copies are set first and a single item after them. The body must hold one
             // projPriceItems element, not four, which proves that the setter replaces the list
             // instead of adding to it.
             auto* in = Input<IWS_InUpdateProjItemPrice>(kServUpdateProjQDPrice);
             in->SetProjPriceItems(std::vector<StProjPriceItem>(3, PriceList().front()));
             in->SetProjPriceItems(PriceList());
         },
         "<ns1:updateProjQDPrice>" + kPriceItemXml + "</ns1:updateProjQDPrice>"},
        {kServUpdateProjDEPrice,
         [] { Input<IWS_InUpdateProjItemPrice>(kServUpdateProjDEPrice)->SetProjPriceItems(PriceList()); },
         "<ns1:updateProjDEPrice>" + kPriceItemXml + "</ns1:updateProjDEPrice>"},
        {kServGetCurOperateInfo, [] {}, "<ns1:getCurOperateInfo></ns1:getCurOperateInfo>"},
        {kServGetProjStatus,
         [] {
             std::vector<int> ids{5, 7};
             Input<IWSInGetProjStatus>(kServGetProjStatus)->SetProjIdList(ids);
             ids.push_back(9);  // the request keeps its own copy
         },
         "<ns1:getProjectStatus><projIdList>5</projIdList><projIdList>7</projIdList></ns1:getProjectStatus>"},
        {kServIsULProjectExist,
         [] {
             // This input takes its md5 as a CString, and the field travels in UTF-8, unlike the
             // md5 of isProUpload.
             auto* in = Input<IWSInIsULProjectExist>(kServIsULProjectExist);
             in->SetProxyId(3);
             in->SetMd5(CString(L"摘要"));
         },
         "<ns1:isULProjectExist><proxyId>3</proxyId><md5>摘要</md5></ns1:isULProjectExist>"},
        {kServRefreshULProject,
         [] {
             // Same fields and code page as isULProjectExist; only the operation's name tells the
             // two requests apart.
             auto* in = Input<IWSInRefreshULProject>(kServRefreshULProject);
             in->SetProxyId(3);
             in->SetMd5(CString(L"摘要"));
         },
         "<ns1:refreshULProject><proxyId>3</proxyId><md5>摘要</md5></ns1:refreshULProject>"},
        {kServGetExtractStatus,
         [] {
             // The pair is the project's id and its md5. On the wire the md5 comes first and the
             // id last, after the result.
             Input<IWSInGetExtractStatus>(kServGetExtractStatus)->SetProjList({{12, CString(L"0123abcdef")}});
         },
         // Every item carries an empty result (an empty element) for the server to fill.
         "<ns1:getProjectExtractStatus><projList><projMd5>0123abcdef</projMd5><projRes/>"
         "<proxyProjId>12</proxyProjId></projList></ns1:getProjectExtractStatus>"},
    };
}

// Adds nothing to the fixture, but as a class of its own it gets its own test suite, and with that
// its own server and relay.
class GoldenRequestTest : public ProjectFixture {};

// Runs each case once and compares the bytes the relay recorded with the case's body, and the head
// with the fixture's service path. The whole body is compared, so an extra, missing or misplaced
// element fails just as a wrong code page does.
TEST_F(GoldenRequestTest, EveryServiceSendsItsElementsInWireOrderAndCodePages)
{
    // The sign-in comes first because it yields the session cookie that is looked for in each head
    // below.
    ASSERT_TRUE(SignInAdmin());
    const std::vector<GoldenCase> cases = GoldenCases();
    // A case added to or dropped from the table must be matched by this number, so none can vanish
    // unnoticed.
    ASSERT_EQ(cases.size(), 24u);
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(os::text::ToUtf8(c.key));
        c.fill();
        // Taken after the fill and right before the run, so the requests of the sign-in and of
        // earlier cases are not counted.
        const size_t before = s_relay->RequestCount();
        // The result is left unchecked on purpose: the ids and digests are made up, and the server
        // may well refuse them. What counts is the request that went out.
        Run(c.key);
        // Exactly one request must have been added. Without this check a service that sent nothing
        // would be judged by the request of the case before it.
        ASSERT_EQ(s_relay->RequestCount(), before + 1);
        const std::string request = LastRequest();
        EXPECT_EQ(BodyOf(request), kEnvelopeStart + c.body + kEnvelopeEnd);
        const std::string head = HeadOf(request);
        AddinTestKit::ExpectSoapRequestHead(head, kServicePath);
        EXPECT_NE(head.find("\r\nCookie: KVXSESSIONID="), std::string::npos) << head;
    }
}

// An empty list goes out as no element at all, and the list set last is the one that goes.
TEST_F(GoldenRequestTest, EmptyListsSendNoElements)
{
    ASSERT_TRUE(SignInAdmin());
    const std::vector<GoldenCase> cases = {
        {kServGetProjStatus,
         [] {
             // A filled list is set before the empty one, so the test also shows that setting an
             // empty list clears the old one and is not ignored.
             Input<IWSInGetProjStatus>(kServGetProjStatus)->SetProjIdList({5});
             Input<IWSInGetProjStatus>(kServGetProjStatus)->SetProjIdList({});
         },
         "<ns1:getProjectStatus></ns1:getProjectStatus>"},
        {kServGetLastestProjInfo,
         [] {
             Input<IWSInGetLastestProjInfo>(kServGetLastestProjInfo)->SetSerialProjInfos({{1, L"SLMD"}});
             Input<IWSInGetLastestProjInfo>(kServGetLastestProjInfo)->SetSerialProjInfos({});
         },
         "<ns1:getLastestProjInfo></ns1:getLastestProjInfo>"},
        {kServUpdateProjQDPrice,
         [] {
             Input<IWS_InUpdateProjItemPrice>(kServUpdateProjQDPrice)->SetProjPriceItems(PriceList());
             Input<IWS_InUpdateProjItemPrice>(kServUpdateProjQDPrice)->SetProjPriceItems({});
         },
         "<ns1:updateProjQDPrice></ns1:updateProjQDPrice>"},
    };
    // The key is traced, since the comparison is the same for all cases and a failure would not
    // otherwise name its service.
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(os::text::ToUtf8(c.key));
        c.fill();
        Run(c.key);
        EXPECT_EQ(BodyOf(LastRequest()), kEnvelopeStart + c.body + kEnvelopeEnd);
    }
}

// Runs the same service twice and calls the setters only before the first run. Equal bodies show
// that a run does not reset its input, so a caller who reuses a service must overwrite the fields
// that are to change.
TEST_F(GoldenRequestTest, AnInputKeepsItsValuesForTheNextRun)
{
    ASSERT_TRUE(SignInAdmin());
    auto* in = In<IWSInJudgeSLProjExist>(kServJudgeSLProjExist);
    // The three values differ from the 0 and the empty text of an unfilled input, so a field that
    // fell back would be seen.
    in->SetDeptId(4);
    in->SetMd5(L"abc");
    in->SetProjSerialId(8);
    Run(kServJudgeSLProjExist);
    const std::string first = BodyOf(LastRequest());
    Run(kServJudgeSLProjExist);
    EXPECT_EQ(BodyOf(LastRequest()), first);
    // Equality alone would also hold for two requests that had both lost the values, so the first
    // body is checked for them too.
    EXPECT_NE(first.find("<deptId>4</deptId><md5>abc</md5><projSerialId>8</projSerialId>"), std::string::npos) << first;
}

}  // namespace

namespace {

// The suffix the web-service core gave can change between two calls of one service object.
TEST_F(GoldenRequestTest, ANewSuffixTakesEffectAtTheNextCall)
{
    // The service object is fetched before the suffix changes and serves both runs, so the path
    // can't be one it stored when it was created. There is no sign-in and the results of the runs
    // are ignored: the request line is all that is examined.
    NORQ_WSNS::IWebServ* serv = Serv(kServGetCurOperateInfo);
    // The handle must lead to the same loaded add-in that serves the object above. The suffix is
    // set through the one and must be seen by the other.
    os::ModuleHandle module = os::LoadModule(L"SvcProject.dll");
    ASSERT_NE(module, nullptr);
    NORQ_WSNS::IWSAddin* addin = reinterpret_cast<GetWSAddinFunc>(os::FindSymbol(module, kGetWSAddinEntry))();
    addin->SetURLSuffix(L"qx/webservice/sys/projectService2");
    serv->Run();
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. The expected text runs on through the HTTP version because "projectService" is itself
    // the beginning of "projectService2"; without the space after it the two paths could not be
    // told apart.
    EXPECT_EQ(HeadOf(LastRequest()).rfind("POST /qx/webservice/sys/projectService2 HTTP/1.1\r\n", 0), 0u);
    // The second change proves that the suffix is read again at each call, and it also puts back
    // the path the rest of the suite expects.
    addin->SetURLSuffix(L"qx/webservice/sys/projectService");
    serv->Run();
    EXPECT_EQ(HeadOf(LastRequest()).rfind("POST /qx/webservice/sys/projectService HTTP/1.1\r\n", 0), 0u);
}

}  // namespace
