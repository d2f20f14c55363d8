// The quantity analyses and project areas through the discipline, project and common add-ins against
// PlatformServer's demo series, a recording relay for the requests and a stub for answers the seed
// does not give.
#include <gtest/gtest.h>

#include <functional>

#include "Reservoir/IDAData.h"
#include "SignInFixture.h"

using TavrelKVX_DA::DARequest;
using TavrelKVX_DA::IDAData;

namespace {

// Demo series: 1 civil works, 2 installation, 3 rebar; 4 a cost project whose first unit project is
// 4294967407.
DARequest SeriesRequest(const wchar_t* series, const wchar_t* type = L"")
{
    DARequest request;
    request.strType = type;
    request.conditions = {{L"PPid", L"==", {series}}};
    request.attrs = {L"CB"};
    return request;
}

const std::vector<DimCondition> kCostUnit = {{L"UnitProjKey", L"==", {L"4294967407"}}};

struct AnalysisCase {
    const char* slot;
    // Runs the slot; the number of items it answered, -1 on false.
    std::function<int(IDAData*)> call;
};

template <class Result, class Size>
int Answered(bool ok, const Result& result, Size size)
{
    return ok ? static_cast<int>(size(result)) : -1;
}

const std::vector<AnalysisCase>& AnalysisCases()
{
    auto items = [](const auto& r) { return r.items.size(); };
    auto records = [](const auto& r) { return r.records.size(); };
    auto whole = [](const auto& r) { return r.size(); };
    static const std::vector<AnalysisCase> cases = {
        {"XKBAnalysis",
         [=](IDAData* da) {
             XKBCollResult r;
             return Answered(da->XKBAnalysis(SeriesRequest(L"3"), r), r, records);
         }},
        {"XKBTieAnalysis",
         [=](IDAData* da) {
             XKBLapResult r;
             return Answered(da->XKBTieAnalysis(SeriesRequest(L"3"), r), r, records);
         }},
        {"GetXKBQDDEAnalysis",
         [=](IDAData* da) {
             QDDEAnalysisResult r;
             return Answered(da->GetXKBQDDEAnalysis(SeriesRequest(L"3", L"钢筋清单"), r), r, items);
         }},
        {"AZQDDEAnalysis",
         [=](IDAData* da) {
             QDDEAnalysisResult r;
             return Answered(da->AZQDDEAnalysis(SeriesRequest(L"2", L"安装清单"), r), r, items);
         }},
        {"ConsumAnalysis",
         [=](IDAData* da) {
             AZReportResult r;
             return Answered(da->ConsumAnalysis(SeriesRequest(L"2"), r), r, items);
         }},
        {"AttachAnalysis",
         [=](IDAData* da) {
             std::vector<AttachReportRecord> r;
             return Answered(da->AttachAnalysis(SeriesRequest(L"2"), r), r, whole);
         }},
        {"ShighAnalysis",
         [=](IDAData* da) {
             AZReportResult r;
             return Answered(da->ShighAnalysis(SeriesRequest(L"2"), r), r, items);
         }},
        {"GetSLProjAreaInfo",
         [=](IDAData* da) {
             std::vector<StSLProjArea> r;
             return Answered(da->GetSLProjAreaInfo(SeriesRequest(L"1"), r), r, whole);
         }},
        {"GetZJProjAreaInfo",
         [=](IDAData* da) {
             DARequest request;
             request.conditions = {{L"ProxyID", L"0", {L"4"}}};
             std::vector<StZJProjArea> r;
             return Answered(da->GetZJProjAreaInfo(request, r), r, whole);
         }},
        {"StartZJQDDEAnalysis",
         [=](IDAData* da) {
             std::map<CString, std::vector<ZJQDDEEntry>> r;
             return Answered(da->StartZJQDDEAnalysis(kCostUnit, L"ZJQD", r), r, whole);
         }},
        {"StartZJXHLAnalysis",
         [=](IDAData* da) {
             std::vector<XHLEntry*> r;
             const int n = Answered(da->StartZJXHLAnalysis(kCostUnit, r), r, whole);
             FreeRecords(r);
             return n;
         }},
        {"StartTJQDDEAnalysis",
         [=](IDAData* da) {
             StTJQDDEResult r;
             return Answered(da->StartTJQDDEAnalysis({{L"PPid", L"==", {L"1"}}}, L"土建清单", {L"CB"}, r), r, items);
         }},
        {"StartTJGCLAnalysis",
         [=](IDAData* da) {
             StTJConsumptionResult r;
             return Answered(da->StartTJGCLAnalysis({{L"PPid", L"==", {L"1"}}}, L"", {L"CB"}, r), r, items);
         }},
    };
    return cases;
}

// The request inside the operation's element, so that requests of two operations compare.
std::string RequestInside(const std::string& message)
{
    const std::string body = TestKit::LoopbackHttpServer::BodyOf(message);
    const size_t open = body.find("<ns1:");
    const size_t start = open == std::string::npos ? open : body.find('>', open);
    const size_t end = body.find("</ns1:");
    return start == std::string::npos || end == std::string::npos ? body : body.substr(start + 1, end - start - 1);
}

}  // namespace

TEST_F(SignInFixture, EveryAnalysisAnswersOnTheDemoSeries)
{
    IDAData* da = GetDADataObj();
    ASSERT_NE(da, nullptr);
    ASSERT_EQ(SignIn(L"admin", L"admin123", L"1001"), kLoginSuccess);
    for (const AnalysisCase& c : AnalysisCases()) EXPECT_GT(c.call(da), 0) << c.slot;
}

// What the setters wrote goes out: the request's filters (copied), its type and attributes; the
// high-rise analysis sets attributes before filters and sends the request the consumption analysis
// sends. An empty filter list goes out empty.
TEST_F(SignInFixture, AnalysisRequestsCarryTheFiltersTypeAndAttributes)
{
    ASSERT_EQ(SignIn(L"admin", L"admin123", L"1001"), kLoginSuccess);
    IDAData* da = GetDADataObj();
    TestKit::LoopbackHttpServer relay(s_server->Port());
    PointAt(relay.Port());

    AZReportResult shigh;
    AZReportResult consum;
    ASSERT_TRUE(da->ShighAnalysis(SeriesRequest(L"2"), shigh));
    const std::string shighRequest = RequestInside(relay.LastRequest());
    ASSERT_TRUE(da->ConsumAnalysis(SeriesRequest(L"2"), consum));
    EXPECT_EQ(RequestInside(relay.LastRequest()), shighRequest);
    EXPECT_EQ(shighRequest,
              "<vDimFilters><contraintList>2</contraintList><SDimName>PPid</SDimName><SFilterMode>==</SFilterMode>"
              "</vDimFilters><projAttrs>CB</projAttrs>");

    QDDEAnalysisResult bill;
    ASSERT_TRUE(da->AZQDDEAnalysis(SeriesRequest(L"2", L"安装清单"), bill));
    EXPECT_EQ(RequestInside(relay.LastRequest()),
              "<vDimFilter><contraintList>2</contraintList><SDimName>PPid</SDimName><SFilterMode>==</SFilterMode>"
              "</vDimFilter><strType>" +
                  os::text::ToUtf8(L"安装清单") + "</strType><projAttr>CB</projAttr>");
    ASSERT_TRUE(da->GetXKBQDDEAnalysis(SeriesRequest(L"3", L"钢筋清单"), bill));
    EXPECT_EQ(RequestInside(relay.LastRequest()),
              "<vDimFilter><contraintList>3</contraintList><SDimName>PPid</SDimName><SFilterMode>==</SFilterMode>"
              "</vDimFilter><strType>" +
                  os::text::ToUtf8(L"钢筋清单") + "</strType><attrList>CB</attrList>");
    XKBCollResult coll;
    ASSERT_TRUE(da->XKBAnalysis(SeriesRequest(L"3"), coll));
    EXPECT_EQ(RequestInside(relay.LastRequest()),
              "<vDimFilter><contraintList>3</contraintList><SDimName>PPid</SDimName><SFilterMode>==</SFilterMode>"
              "</vDimFilter><attrList>CB</attrList>");
    StTJConsumptionResult gcl;
    ASSERT_TRUE(da->StartTJGCLAnalysis({{L"PPid", L"==", {L"1"}}}, L"", {L"CB"}, gcl));
    EXPECT_EQ(RequestInside(relay.LastRequest()),
              "<projAttrs>CB</projAttrs><vDimFilter><contraintList>1</contraintList><SDimName>PPid</SDimName>"
              "<SFilterMode>==</SFilterMode></vDimFilter><strType/>");

    std::vector<StSLProjArea> areas;
    da->GetSLProjAreaInfo(DARequest{}, areas);
    EXPECT_EQ(RequestInside(relay.LastRequest()), "");  // no filter element at all
}

// The resource analysis is true once its answer was read, even an empty one; the others answer what
// their getter answers, and a failed call leaves the result alone.
TEST_F(SignInFixture, TheResourceAnalysisIsTrueOnAnEmptyAnswer)
{
    ASSERT_EQ(SignIn(L"admin", L"admin123", L"1001"), kLoginSuccess);
    IDAData* da = GetDADataObj();
    TestKit::LoopbackHttpServer stub;
    PointAt(stub.Port());
    stub.Push(SoapAnswer("zjService", "<ns1:startZJXHLAnalysisResponse></ns1:startZJXHLAnalysisResponse>"));
    std::vector<XHLEntry*> items;
    EXPECT_TRUE(da->StartZJXHLAnalysis(kCostUnit, items));
    EXPECT_TRUE(items.empty());

    std::map<CString, std::vector<ZJQDDEEntry>> rows{{L"kept", {}}};
    EXPECT_FALSE(da->StartZJQDDEAnalysis(kCostUnit, L"ZJQD", rows));  // 404
    EXPECT_EQ(rows.count(L"kept"), 1u);
    std::vector<StZJProjArea> areas(1);
    EXPECT_FALSE(da->GetZJProjAreaInfo(DARequest{}, areas));
    EXPECT_EQ(areas.size(), 1u);
}
