// The requests of every service as they go on the wire: element order, absent versus empty
// elements, UTF-8 texts, and the label a fault is logged under.
#include "AuditFixture.h"
#include "CommonKit/SoapFault.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/TextCodec.h"

using namespace NORQ_WSNS;

namespace {

using GoldenCase = AddinTestKit::RequestCase;

template <class I>
I* Input(const wchar_t* key)
{
    return dynamic_cast<I*>(GetServiceCore()->GetWebServ(key)->GetInput());
}

const std::vector<AuditDimFilter> kFilters = {{L"deptid", 1, {L"6"}}, {L"ProjAttr", 1, {L"SLYS-SLMD", L"SLSG-中标"}}};
// What kFilters becomes on the wire: the children of each filter in alphabetical order, UTF-8.
const std::string kFiltersXml =
    "<vDimFilters><filterName>deptid</filterName><NFilterMode>1</NFilterMode><vctFact>6</vctFact></vDimFilters>"
    "<vDimFilters><filterName>ProjAttr</filterName><NFilterMode>1</NFilterMode><vctFact>SLYS-SLMD</vctFact>"
    "<vctFact>SLSG-中标</vctFact></vDimFilters>";

std::string Element(const std::string& op, const std::string& inner)
{
    return "<ns1:" + op + ">" + inner + "</ns1:" + op + ">";
}

// A service that takes the filters only.
template <class I>
GoldenCase FiltersOnly(const wchar_t* key, const std::string& op)
{
    return {key, [key] { Input<I>(key)->SetVDimFilters(kFilters); }, Element(op, kFiltersXml)};
}

// A service that takes the filters and a text, set to `text`.
template <class I, void (I::*Set)(const std::wstring&)>
GoldenCase FiltersAndText(const wchar_t* key, const std::string& op, const char* element, const wchar_t* text)
{
    return {key,
            [key, text] {
                I* in = Input<I>(key);
                in->SetVDimFilters(kFilters);
                (in->*Set)(text);
            },
            Element(op, kFiltersXml + "<" + element + ">" + os::text::ToUtf8(text) + "</" + element + ">")};
}

std::vector<GoldenCase> Cases()
{
    return {
        // Untouched inputs: no filters and no text element; the department id always goes.
        {kServGetEVChartData, [] {}, "<ns1:getEVChartData></ns1:getEVChartData>"},
        {kServGetGjQtyReportData, [] {}, "<ns1:getGjQtyReportData></ns1:getGjQtyReportData>"},
        {kServGetDepartArea, [] {}, "<ns1:getDepartArea><deptId>0</deptId></ns1:getDepartArea>"},
        {kServGetDepartArea, [] { Input<IWS_InGetDepartArea>(kServGetDepartArea)->SetDeptId(-7); },
         "<ns1:getDepartArea><deptId>-7</deptId></ns1:getDepartArea>"},
        // A text set empty is an empty element; a filter without name or values is its mode alone.
        {kServGetLevelTargetReportData,
         [] {
             auto* in = Input<IWS_InGetLevelTargetReportData>(kServGetLevelTargetReportData);
             in->SetVDimFilters({AuditDimFilter{}});
             in->SetReportType(L"");
         },
         "<ns1:getLevelTargetReportData><vDimFilters><filterName></filterName><NFilterMode>0</NFilterMode>"
         "</vDimFilters><reportType></reportType></ns1:getLevelTargetReportData>"},
        FiltersAndText<IWS_InGetEVChartData, &IWS_InGetEVChartData::SetReportType>(
            kServGetEVChartData, "getEVChartData", "reportType", L"total"),
        FiltersOnly<IWS_InGetGJMasterReportData>(kServGetGJMasterReportData, "getGJMasterReportData"),
        FiltersAndText<IWS_InGetUnitProjTargetReportData, &IWS_InGetUnitProjTargetReportData::SetReportType>(
            kServGetUnitProjTargetReportData, "getUnitProjTargetReportData", "reportType", L"gjProj"),
        FiltersAndText<IWS_InGetTJSWLReportData, &IWS_InGetTJSWLReportData::SetAnalysisType>(
            kServGetTJSWLReportData, "getTJSWLReportData", "analysisType", L"混凝土"),
        FiltersAndText<IWS_InGetAzMaterialTargetReportData, &IWS_InGetAzMaterialTargetReportData::SetReportType>(
            kServGetAzMaterialTargetReportData, "getAzMaterialTargetReportData", "reportType", L"xhlReport"),
        FiltersOnly<IWS_InGetAzAnnexReportData>(kServGetAzAnnexReportData, "getAzAnnexReportData"),
        FiltersOnly<IWS_InGetGjComponentReportData>(kServGetGjComponentReportData, "getGjComponentReportData"),
        FiltersOnly<IWS_InGetGjGradeAndDiameterReportData>(kServGetGjGradeAndDiameterReportData,
                                                           "getGjGradeAndDiameterReportData"),
        FiltersOnly<IWS_InGetLapTargetReportData>(kServGetLapTargetReportData, "getLapTargetReportData"),
        FiltersOnly<IWS_InGetGjQtyReportData>(kServGetGjQtyReportData, "getGjQtyReportData"),
        FiltersAndText<IWS_InGetLevelTargetReportData, &IWS_InGetLevelTargetReportData::SetReportType>(
            kServGetLevelTargetReportData, "getLevelTargetReportData", "reportType", L"tjProj"),
        FiltersAndText<IWS_InGetDeptQDDEQtyAndPrice, &IWS_InGetDeptQDDEQtyAndPrice::SetReportType>(
            kServGetDeptQDDEQtyAndPrice, "getDeptQDDEQtyAndPrice", "reportType", L"azProj"),
        FiltersAndText<IWS_InGetDeptQDDEQtyAndPriceByTime, &IWS_InGetDeptQDDEQtyAndPriceByTime::SetReportType>(
            kServGetDeptQDDEQtyAndPriceByTime, "getDeptQDDEQtyAndPriceByTime", "reportType", L"total"),
    };
}

class AuditGoldenRequestTest : public AuditFixture {};

TEST_F(AuditGoldenRequestTest, EveryServiceSendsItsElementsInWireOrder)
{
    ExpectRequests(m_stub, kNs, kServicePath, Cases());
    for (const std::string& request : m_stub.Requests())
        EXPECT_EQ(HeadOf(request).find("Cookie:"), std::string::npos);  // no sign-in, no cookie
}

// A second list replaces the first; an empty one sends no filter element at all.
TEST_F(AuditGoldenRequestTest, ASecondFilterListReplacesTheFirst)
{
    auto* in = In<IWS_InGetLapTargetReportData>(kServGetLapTargetReportData);
    in->SetVDimFilters(kFilters);
    in->SetVDimFilters({AuditDimFilter{L"deptid", 1, {L"9"}}});
    Run(kServGetLapTargetReportData);
    EXPECT_NE(BodyOf(m_stub.LastRequest())
                  .find("<ns1:getLapTargetReportData><vDimFilters><filterName>deptid</filterName><NFilterMode>1"
                        "</NFilterMode><vctFact>9</vctFact></vDimFilters></ns1:getLapTargetReportData>"),
              std::string::npos);
    in->SetVDimFilters({});
    Run(kServGetLapTargetReportData);
    EXPECT_NE(BodyOf(m_stub.LastRequest()).find("<ns1:getLapTargetReportData></ns1:getLapTargetReportData>"),
              std::string::npos);
}

// Faults are logged under the operation's name, not the key: the by-time key ends in "Serv", its
// operation does not.
TEST_F(AuditGoldenRequestTest, AFaultIsLoggedUnderTheOperationsName)
{
    const std::pair<const wchar_t*, const char*> cases[] = {
        {kServGetDeptQDDEQtyAndPriceByTime, "getDeptQDDEQtyAndPriceByTime"},
        {kServGetDeptQDDEQtyAndPrice, "getDeptQDDEQtyAndPrice"},
        {kServGetDepartArea, "getDepartArea"},
    };
    for (const auto& [key, label] : cases) {
        m_stub.PushFault("SOAP-ENV:Server", "报表失败");
        EXPECT_EQ(Run(key), 0);
        std::string log;
        os::ReadFile(GetWaypoints()->GetLogDir() + TKVX_TOOLBOX::kSoapLogFile, log);
        const std::string text = os::text::ToUtf8(os::text::FromGbk(log));
        // Other test programs log into the same file: this stub's address marks the record.
        EXPECT_NE(text.find("EndPoint:" + m_stub.BaseUrl() + std::string(kServicePath).substr(1) +
                            "\r\nFunction:" + label + "\r\nFaultCode:soap-env:server\r\nFaultStr:报表失败"),
                  std::string::npos)
            << label;
        EXPECT_EQ(text.find("GetDeptQDDEQtyAndPriceByTimeServ"), std::string::npos);
    }
}

}  // namespace
