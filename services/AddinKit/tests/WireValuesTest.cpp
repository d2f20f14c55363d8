// The single values of the bindings that keep the old run time's rules (installation, rebar, rights,
// organisation, plan, audit), read and written through their generated serialisers: one table of wire texts, run
// over the bill-and-norm row the installation and rebar bindings both carry (a plain double, a plain
// boolean, an optional integer), then the rebar row's optional double, the rights binding's long and
// the plain integers and booleans of the rights and organisation records.
// And the doubles of the civil-works binding, written in their shortest texts.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <sstream>
#include <string>

#include "AZSoapAZWebServiceServiceSoapBindingProxy.h"
#include "AddinKit/ServT.h"
#include "AuditSoapAuditManagementWebServiceServiceSoapBindingProxy.h"
#include "DispSoapDispatchWebServiceServiceSoapBindingProxy.h"
#include "GjSoapGJWebServiceServiceSoapBindingProxy.h"
#include "OrgSoapOrgWebServiceServiceSoapBindingProxy.h"
#include "PlanSoapScheduledPlanWebServiceServiceSoapBindingProxy.h"
#include "RightsSoapAuthWebServiceServiceSoapBindingProxy.h"
#include "SoapEnv/WireValues.h"
#include "TJSoapTJWebServiceServiceSoapBindingProxy.h"

namespace {

const char* const kOpen =
    "<row xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
    " xmlns:q=\"urn:elsewhere\">";

// Reads `children` inside one <row> into `row`; the context's error code, SOAP_OK when it was read.
template <class Row>
int ReadRow(struct soap* soap, const std::string& children, Row& row)
{
    std::istringstream in(kOpen + children + "</row>");
    soap_destroy(soap);
    soap_end(soap);
    soap_begin(soap);
    soap->is = &in;
    row.soap_default(soap);
    if (soap_begin_recv(soap) || !row.soap_in(soap, "row", nullptr) || soap_end_recv(soap)) return soap->error;
    return SOAP_OK;
}

// The text of `row` as written.
template <class Row>
std::string WriteRow(struct soap* soap, const Row& row)
{
    std::ostringstream out;
    soap_begin(soap);
    soap->os = &out;
    row.soap_serialize(soap);
    if (soap_begin_send(soap) || row.soap_out(soap, "row", -1, "") || soap_end_send(soap)) return "error";
    soap->os = nullptr;
    return out.str();
}

constexpr int kType = SOAP_TYPE;

struct RowCase {
    const char* children;
    int error;
    double plan = 0;
    bool newAdd = false;
    bool hasPpid = false;
    int ppid = 0;
};

const RowCase kRowCases[] = {
    // Doubles: the number the text begins with; "INF" the largest finite double; empty or no number fails.
    {"<dbQuantitiesPlan>0.1</dbQuantitiesPlan>", SOAP_OK, 0.1},
    {"<dbQuantitiesPlan>12abc</dbQuantitiesPlan>", SOAP_OK, 12},
    {"<dbQuantitiesPlan>1,5</dbQuantitiesPlan>", SOAP_OK, 1},
    {"<dbQuantitiesPlan> 42 </dbQuantitiesPlan>", SOAP_OK, 42},
    {"<dbQuantitiesPlan>+7</dbQuantitiesPlan>", SOAP_OK, 7},
    {"<dbQuantitiesPlan>-.5e1x</dbQuantitiesPlan>", SOAP_OK, -5},
    {"<dbQuantitiesPlan>0x10</dbQuantitiesPlan>", SOAP_OK, 0},
    {"<dbQuantitiesPlan>INF</dbQuantitiesPlan>", SOAP_OK, DBL_MAX},
    {"<dbQuantitiesPlan>+inf</dbQuantitiesPlan>", SOAP_OK, DBL_MAX},
    {"<dbQuantitiesPlan>-Inf</dbQuantitiesPlan>", SOAP_OK, -DBL_MAX},
    {"<dbQuantitiesPlan></dbQuantitiesPlan>", kType},
    {"<dbQuantitiesPlan/>", kType},
    {"<dbQuantitiesPlan>abc</dbQuantitiesPlan>", kType},
    {"<dbQuantitiesPlan>Infinity</dbQuantitiesPlan>", kType},
    {"<dbQuantitiesPlan xsi:type=\"xsd:int\">3</dbQuantitiesPlan>", SOAP_OK, 3},
    {"<dbQuantitiesPlan xsi:type=\"q:unsignedByte\">4</dbQuantitiesPlan>", SOAP_OK, 4},
    {"<dbQuantitiesPlan xsi:type=\"xsd:string\">3</dbQuantitiesPlan>", kType},
    {"<dbQuantitiesPlan>1</dbQuantitiesPlan><dbQuantitiesPlan>2</dbQuantitiesPlan>", SOAP_OK, 1},
    // Integers: an optional sign and decimal digits within 32 bits; the empty text is 0, and present.
    {"<ppid> 42 </ppid>", SOAP_OK, 0, false, true, 42},
    {"<ppid>+7</ppid>", SOAP_OK, 0, false, true, 7},
    {"<ppid></ppid>", SOAP_OK, 0, false, true, 0},
    {"<ppid>-2147483648</ppid>", SOAP_OK, 0, false, true, -2147483647 - 1},
    {"<ppid>2147483647</ppid>", SOAP_OK, 0, false, true, 2147483647},
    {"<ppid>4.5</ppid>", kType},
    {"<ppid>0x10</ppid>", kType},
    {"<ppid>12abc</ppid>", kType},
    {"<ppid>2147483648</ppid>", kType},
    {"<ppid>-</ppid>", kType},
    {"<ppid xsi:type=\"xsd:short\">5</ppid>", SOAP_OK, 0, false, true, 5},
    {"<ppid xsi:type=\"q:byte\">5</ppid>", SOAP_OK, 0, false, true, 5},
    {"<ppid xsi:type=\"int\">5</ppid>", SOAP_OK, 0, false, true, 5},
    {"<ppid xsi:type=\"xsd:long\">5</ppid>", kType},
    {"<ppid xsi:nil=\"true\"/>", SOAP_OK},
    // Booleans: "true", "false", 1, 0 and the empty text; nothing else.
    {"<newAdd>true</newAdd>", SOAP_OK, 0, true},
    {"<newAdd>1</newAdd>", SOAP_OK, 0, true},
    {"<newAdd> false </newAdd>", SOAP_OK, 0, false},
    {"<newAdd>0</newAdd>", SOAP_OK, 0, false},
    {"<newAdd></newAdd>", SOAP_OK, 0, false},
    {"<newAdd>TRUE</newAdd>", kType},
    {"<newAdd>2</newAdd>", kType},
    {"<newAdd>-1</newAdd>", kType},
    {"<newAdd>yes</newAdd>", kType},
    // What never came keeps its default.
    {"<other>1</other>", SOAP_OK},
};

template <class Proxy, class Row>
void CheckRowCases()
{
    auto proxy = AddinKit::NewSoapProxy<Proxy>(AddinKit::SoapPacking::Plain);
    for (const RowCase& c : kRowCases) {
        SCOPED_TRACE(c.children);
        Row row;
        ASSERT_EQ(ReadRow(proxy->soap, c.children, row), c.error);
        if (c.error != SOAP_OK) continue;
        EXPECT_EQ(row.dbQuantitiesPlan, c.plan);
        EXPECT_EQ(row.newAdd, c.newAdd);
        ASSERT_EQ(row.ppid != nullptr, c.hasPpid);
        if (c.hasPpid) {
            EXPECT_EQ(*row.ppid, c.ppid);
        }
    }
    {
        Row row;
        ASSERT_EQ(ReadRow(proxy->soap, "<dbQuantitiesPlan>NaN</dbQuantitiesPlan>", row), SOAP_OK);
        EXPECT_TRUE(std::isnan(row.dbQuantitiesPlan));
    }
}

TEST(WireValues, InstallationRowsReadValuesAsTheOldRunTime)
{
    CheckRowCases<AZSoap::AZWebServiceServiceSoapBindingProxy, AZSoap::ns1__qddeInfo>();
}

TEST(WireValues, RebarRowsReadValuesAsTheOldRunTime)
{
    CheckRowCases<GjSoap::GJWebServiceServiceSoapBindingProxy, GjSoap::ns1__qddeInfo>();
}

// An optional double: nil stays absent, an empty element fails as a plain one does.
TEST(WireValues, AnOptionalDoubleIsAbsentOnNilAndRefusedEmpty)
{
    auto proxy = AddinKit::NewSoapProxy<GjSoap::GJWebServiceServiceSoapBindingProxy>(AddinKit::SoapPacking::Plain);
    GjSoap::ns1__gjswlInfo row;
    ASSERT_EQ(ReadRow(proxy->soap, "<diameter>12abc</diameter>", row), SOAP_OK);
    ASSERT_NE(row.diameter, nullptr);
    EXPECT_EQ(*row.diameter, 12);
    ASSERT_EQ(ReadRow(proxy->soap, "<diameter>inf</diameter>", row), SOAP_OK);
    ASSERT_NE(row.diameter, nullptr);
    EXPECT_EQ(*row.diameter, DBL_MAX);
    ASSERT_EQ(ReadRow(proxy->soap, "<diameter xsi:nil=\"true\"/>", row), SOAP_OK);
    EXPECT_EQ(row.diameter, nullptr);
    EXPECT_EQ(ReadRow(proxy->soap, "<diameter></diameter>", row), SOAP_TYPE);
}

// Doubles go out in "%.17lG"; the largest finite double and beyond as "INF", so "INF" read back is
// written "INF" again.
template <class Proxy, class Row>
void CheckWrittenDoubles()
{
    auto proxy = AddinKit::NewSoapProxy<Proxy>(AddinKit::SoapPacking::Plain);
    const struct {
        double value;
        const char* text;
    } cases[] = {{0.1, "0.10000000000000001"},
                 {2.5, "2.5"},
                 {100, "100"},
                 {NAN, "NaN"},
                 {INFINITY, "INF"},
                 {DBL_MAX, "INF"},
                 {-DBL_MAX, "-INF"},
                 {-INFINITY, "-INF"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Row row;
        row.soap_default(proxy->soap);
        row.dbQuantitiesPlan = c.value;
        const std::string xml = WriteRow(proxy->soap, row);
        EXPECT_NE(xml.find(std::string("<dbQuantitiesPlan>") + c.text + "</dbQuantitiesPlan>"), std::string::npos)
            << xml;
    }
    Row row;
    ASSERT_EQ(ReadRow(proxy->soap, "<dbQuantitiesPlan>INF</dbQuantitiesPlan>", row), SOAP_OK);
    EXPECT_NE(WriteRow(proxy->soap, row).find("<dbQuantitiesPlan>INF</dbQuantitiesPlan>"), std::string::npos);
}

TEST(WireValues, DoublesAreWrittenAsTheOldRunTimeWroteThem)
{
    CheckWrittenDoubles<AZSoap::AZWebServiceServiceSoapBindingProxy, AZSoap::ns1__qddeInfo>();
    CheckWrittenDoubles<GjSoap::GJWebServiceServiceSoapBindingProxy, GjSoap::ns1__qddeInfo>();
}

// The element a double writer puts out, the value under <v> with neither id nor type.
template <class Writer>
std::string WrittenElement(struct soap* soap, double value, Writer write)
{
    std::ostringstream out;
    soap_begin(soap);
    soap->os = &out;
    if (soap_begin_send(soap) || write(soap, "v", -1, &value, "", SOAP_TYPE_TJSoap_double) || soap_end_send(soap))
        return "error";
    soap->os = nullptr;
    return out.str();
}

// Equal as stored: the same bits, or both not a number.
bool SameDouble(double a, double b) { return std::isnan(a) ? std::isnan(b) : std::memcmp(&a, &b, sizeof a) == 0; }

// The significant digits of a decimal text (neither leading nor trailing zeros counted).
int SignificantDigits(const std::string& text)
{
    std::string digits;
    for (char c : text.substr(0, text.find('E')))
        if (c >= '0' && c <= '9' && (c != '0' || !digits.empty())) digits += c;
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    return digits.empty() ? 1 : static_cast<int>(digits.size());
}

// The civil-works binding writes each double in the fewest digits that read back to the same double, in the
// engine's form ("%.17G") otherwise: checked against the engine's own writer and C's reader for a table of values
// and a sweep of ten-thousandths (the civil figures' unit), and read back through the binding's reader.
TEST(WireValues, CivilDoublesGoOutInTheirShortestTextsThatReadBackTheSame)
{
    auto proxy = AddinKit::NewSoapProxy<TJSoap::TJWebServiceServiceSoapBindingProxy>(AddinKit::SoapPacking::Plain);
    struct soap* soap = proxy->soap;
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {-0.0, "-0"},
        {1, "1"},
        {-1, "-1"},
        {500, "500"},
        {123.4567, "123.4567"},
        {-2.25, "-2.25"},
        {0.1, "0.1"},
        {1.0 / 3, "0.3333333333333333"},
        {-2.0 / 3, "-0.6666666666666666"},
        {0.0001, "0.0001"},
        {0.00012345, "0.00012345"},
        {1e-5, "1E-05"},
        {-1.5e-5, "-1.5E-05"},
        {1.25e-100, "1.25E-100"},
        {DBL_MIN, "2.2250738585072014E-308"},
        {4.9406564584124654e-324, "5E-324"},
        {1234567.8901, "1234567.8901"},
        {-98765432109.8765, "-98765432109.8765"},
        {9007199254740991.0 / 10000, "900719925474.0991"},
        {1e16, "10000000000000000"},
        {12345678901234568.0, "12345678901234568"},
        {1e17, "1E+17"},
        {1.2345e17, "1.2345E+17"},
        {1e20, "1E+20"},
        {-3e300, "-3E+300"},
        {DBL_MAX, "1.7976931348623157E+308"},
        {-DBL_MAX, "-1.7976931348623157E+308"},
        {NAN, "NaN"},
        {INFINITY, "INF"},
        {-INFINITY, "-INF"},
    };
    std::vector<double> values;
    for (const auto& c : cases) values.push_back(c.value);
    // Ten-thousandths of every magnitude up to 10^18, both signs, and the neighbours of the table's values.
    std::mt19937_64 random(20270103);
    for (int digits = 1; digits <= 18; ++digits) {
        long long top = 1;
        for (int i = 0; i < digits; ++i) top *= 10;
        for (int i = 0; i < 400; ++i) {
            const long long n = static_cast<long long>(random() % static_cast<unsigned long long>(top));
            values.push_back(static_cast<double>(n) / 10000.0);
            values.push_back(-static_cast<double>(n) / 10000.0);
        }
    }
    for (const auto& c : cases)
        if (std::isfinite(c.value) && std::fabs(c.value) < DBL_MAX) {
            values.push_back(std::nextafter(c.value, INFINITY));
            values.push_back(std::nextafter(c.value, -INFINITY));
        }
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double value = values[i];
        char text[soapenv::kShortestDoubleRoom];
        *soapenv::WriteShortestDouble(text, value) = '\0';
        const std::string ours = text;
        const std::string engines = soap_double2s(soap, value);
        SCOPED_TRACE(ours + " (the engine's " + engines + ")");
        if (i < std::size(cases)) {
            EXPECT_EQ(ours, cases[i].text);
        }
        // Read back by C and by the binding: the same double.
        EXPECT_TRUE(SameDouble(std::strtod(text, nullptr), value));
        TJSoap::ns1__tjqddeInfo row;
        ASSERT_EQ(ReadRow(soap, "<dbQuantitiesPlan>" + ours + "</dbQuantitiesPlan>", row), SOAP_OK);
        EXPECT_TRUE(SameDouble(row.dbQuantitiesPlan, value));
        // The element is the engine's with this text in place of the engine's.
        std::string element = WrittenElement(soap, value, soap_outdouble);
        ASSERT_NE(element.find(">" + engines + "<"), std::string::npos) << element;
        element.replace(element.find(">" + engines + "<") + 1, engines.size(), ours);
        EXPECT_EQ(WrittenElement(soap, value, soapenv::WireOutShortestDouble), element);
        if (!std::isfinite(value)) {
            EXPECT_EQ(ours, engines);
            continue;
        }
        // The fewest digits: one fewer does not read back; never more than the engine's.
        const int digits = SignificantDigits(ours);
        EXPECT_LE(digits, SignificantDigits(engines));
        if (digits > 1) {
            char shorter[400];
            std::snprintf(shorter, sizeof shorter, "%.*G", digits - 1, value);
            EXPECT_FALSE(SameDouble(std::strtod(shorter, nullptr), value)) << shorter;
        }
        // The engine's form: a plain decimal where it writes one (the exponent's digits are the table's).
        EXPECT_EQ(ours.find('E') == std::string::npos, engines.find('E') == std::string::npos);
    }
    // Through the binding's writer: the row carries these texts.
    TJSoap::ns1__tjqddeInfo row;
    row.soap_default(soap);
    row.dbQuantitiesPlan = 123.4567;
    row.dbQuantitiesFact = 1e-5;
    row.dbUnitPrice = 500;
    const std::string xml = WriteRow(soap, row);
    for (const char* element : {"<dbQuantitiesPlan>123.4567</dbQuantitiesPlan>",
                                "<dbQuantitiesFact>1E-05</dbQuantitiesFact>", "<dbUnitPrice>500</dbUnitPrice>"})
        EXPECT_NE(xml.find(element), std::string::npos) << xml;
}

// A long is the number its text begins with; an empty or non-numeric text fails.
TEST(WireValues, ALongIsTheNumberItsTextBeginsWith)
{
    auto proxy =
        AddinKit::NewSoapProxy<RightsSoap::AuthWebServiceServiceSoapBindingProxy>(AddinKit::SoapPacking::Plain);
    const struct {
        const char* children;
        int error;
        long long size = 0;
    } cases[] = {
        {"<surplusSize>12kb</surplusSize>", SOAP_OK, 12},
        {"<surplusSize> -5 </surplusSize>", SOAP_OK, -5},
        {"<surplusSize>+9223372036854775807</surplusSize>", SOAP_OK, 9223372036854775807LL},
        {"<surplusSize xsi:type=\"xsd:int\">7</surplusSize>", SOAP_OK, 7},
        {"<uuid>u</uuid>", SOAP_OK, 0},
        {"<surplusSize></surplusSize>", SOAP_TYPE},
        {"<surplusSize>kb</surplusSize>", SOAP_TYPE},
        {"<surplusSize>-</surplusSize>", SOAP_TYPE},
        {"<surplusSize xsi:type=\"xsd:double\">7</surplusSize>", SOAP_TYPE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.children);
        RightsSoap::ns1__enterpriseSpaceInfo row;
        ASSERT_EQ(ReadRow(proxy->soap, c.children, row), c.error);
        if (c.error == SOAP_OK) {
            EXPECT_EQ(row.surplusSize, c.size);
        }
    }
}

// The rights messages: unset strings stay out of a request, which then holds its values alone; an
// empty string element is an empty string and an absent one none; a nil record is null, a nil item of
// a record list a null entry, and the items of a list come in document order across other elements.
TEST(WireValues, RightsStringsRecordsAndListItems)
{
    auto proxy =
        AddinKit::NewSoapProxy<RightsSoap::AuthWebServiceServiceSoapBindingProxy>(AddinKit::SoapPacking::Plain);
    RightsSoap::ns1__addProjProxyKey key;
    key.soap_default(proxy->soap);
    const std::string xml = WriteRow(proxy->soap, key);
    EXPECT_NE(xml.find("<nParId>0</nParId><nParType>0</nParType></row>"), std::string::npos) << xml;
    EXPECT_EQ(xml.find("sProj"), std::string::npos) << xml;

    RightsSoap::ns1__roleInfo role;
    ASSERT_EQ(ReadRow(proxy->soap, "<remarks></remarks>", role), SOAP_OK);
    ASSERT_NE(role.remarks, nullptr);
    EXPECT_EQ(*role.remarks, "");
    ASSERT_EQ(ReadRow(proxy->soap, "<rolename>r</rolename>", role), SOAP_OK);
    EXPECT_EQ(role.remarks, nullptr);

    RightsSoap::ns1__getZJUpdateInfoResponse update;
    ASSERT_EQ(ReadRow(proxy->soap, "<return xsi:nil=\"true\"/>", update), SOAP_OK);
    EXPECT_EQ(update.return_, nullptr);
    ASSERT_EQ(ReadRow(proxy->soap, "<return/>", update), SOAP_OK);
    EXPECT_NE(update.return_, nullptr);

    RightsSoap::ns1__getRoleInfoResponse roles;
    ASSERT_EQ(ReadRow(proxy->soap,
                      "<return><roleid>1</roleid></return><return xsi:nil=\"true\"/><other>x</other>"
                      "<return><roleid>3</roleid></return>",
                      roles),
              SOAP_OK);
    ASSERT_EQ(roles.return_.size(), 3u);
    ASSERT_NE(roles.return_[0], nullptr);
    EXPECT_EQ(*roles.return_[0]->roleid, 1);
    EXPECT_EQ(roles.return_[1], nullptr);
    ASSERT_NE(roles.return_[2], nullptr);
    EXPECT_EQ(*roles.return_[2]->roleid, 3);
}

// Plain integers and booleans of the rights and organisation records: empty or nil is 0 and false.
TEST(WireValues, EmptyIntegersAndBooleansAreZeroAndFalse)
{
    auto rights =
        AddinKit::NewSoapProxy<RightsSoap::AuthWebServiceServiceSoapBindingProxy>(AddinKit::SoapPacking::Plain);
    const struct {
        const char* children;
        int error;
        int deptId = 0;
        bool update = false;
    } cases[] = {
        {"<deptId></deptId><update></update>", SOAP_OK, 0, false},
        {"<deptId xsi:nil=\"true\"/><update xsi:nil=\"true\"/>", SOAP_OK, 0, false},
        {"<deptId> 12 </deptId><update> 1 </update>", SOAP_OK, 12, true},
        {"<deptId>12kb</deptId>", SOAP_TYPE},
        {"<update>TRUE</update>", SOAP_TYPE},
        {"<update>yes</update>", SOAP_TYPE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.children);
        RightsSoap::ns1__zjUpdateRes row;
        ASSERT_EQ(ReadRow(rights->soap, c.children, row), c.error);
        if (c.error != SOAP_OK) continue;
        EXPECT_EQ(row.deptId, c.deptId);
        EXPECT_EQ(row.update, c.update);
    }
    auto organ = AddinKit::NewSoapProxy<OrgSoap::OrgWebServiceServiceSoapBindingProxy>(AddinKit::SoapPacking::Plain);
    OrgSoap::ns1__unitNode node;
    ASSERT_EQ(ReadRow(organ->soap, "<NDeptID/><hasPlan></hasPlan><NUnitID>4</NUnitID>", node), SOAP_OK);
    EXPECT_EQ(node.NDeptID, 0);
    EXPECT_EQ(node.NUnitID, 4);
    ASSERT_NE(node.hasPlan, nullptr);
    EXPECT_FALSE(*node.hasPlan);
    EXPECT_EQ(ReadRow(organ->soap, "<hasVedivov>yes</hasVedivov>", node), SOAP_TYPE);
    OrgSoap::ns1__deptInfo dept;
    ASSERT_EQ(ReadRow(organ->soap, "<enddate>2015-06-01T08:00:00+08:00</enddate>", dept), SOAP_OK);
    ASSERT_NE(dept.enddate, nullptr);
    EXPECT_EQ(*dept.enddate, 1433116800);  // 2015-06-01T00:00:00Z
    EXPECT_EQ(ReadRow(organ->soap, "<enddate>2015-06-01</enddate>", dept), SOAP_TYPE);
}

// The organisation records at the edges of their form: end dates in each time layout, a node
// without its parent, a repeated id and an undeclared child, the lock answer's flag words, and a
// request's code present empty or absent.
TEST(WireValues, OrganisationRecordsAtTheirEdges)
{
    auto organ = AddinKit::NewSoapProxy<OrgSoap::OrgWebServiceServiceSoapBindingProxy>(AddinKit::SoapPacking::Plain);
    std::tm local{};
    local.tm_year = 115;
    local.tm_mon = 5;
    local.tm_mday = 1;
    local.tm_hour = 8;
    local.tm_isdst = -1;
    const struct {
        const char* text;
        int error;
        time_t at;
    } kDates[] = {
        {"2015-06-01T08:00:00+08:00", SOAP_OK, 1433116800},
        {"2015-06-01T08:00:00Z", SOAP_OK, 1433145600},
        {"2015-06-01T08:00:00", SOAP_OK, std::mktime(&local)},
        {"2015-06-01", SOAP_TYPE, 0},
    };
    for (const auto& c : kDates) {
        SCOPED_TRACE(c.text);
        OrgSoap::ns1__deptInfo dept;
        ASSERT_EQ(ReadRow(organ->soap, std::string("<enddate>") + c.text + "</enddate>", dept), c.error);
        if (c.error != SOAP_OK) continue;
        ASSERT_NE(dept.enddate, nullptr);
        EXPECT_EQ(*dept.enddate, c.at);
    }

    OrgSoap::ns1__bddxNode node;
    ASSERT_EQ(ReadRow(organ->soap, "<NNodeID>7</NNodeID><NNodeID>8</NNodeID><sProjType>土建</sProjType>", node),
              SOAP_OK);
    EXPECT_EQ(node.NParID, 0);
    EXPECT_EQ(node.NNodeID, 7);
    EXPECT_EQ(node.SProjType, nullptr);

    const struct {
        const char* text;
        int error;
        bool locked;
    } kFlags[] = {{"1", SOAP_OK, true}, {" true ", SOAP_OK, true}, {"0", SOAP_OK, false}, {"yes", SOAP_TYPE, false}};
    for (const auto& c : kFlags) {
        SCOPED_TRACE(c.text);
        OrgSoap::ns1__lockSLItemResponse answer;
        ASSERT_EQ(ReadRow(organ->soap, std::string("<return>") + c.text + "</return>", answer), c.error);
        if (c.error == SOAP_OK) {
            EXPECT_EQ(answer.return_, c.locked);
        }
    }

    OrgSoap::ns1__updateSLItemInfo rename;
    rename.soap_default(organ->soap);
    rename.nodeId = 7;
    EXPECT_EQ(WriteRow(organ->soap, rename).find("nodeCode"), std::string::npos);
    std::string empty;
    rename.nodeCode = &empty;
    EXPECT_NE(WriteRow(organ->soap, rename).find("<nodeId>7</nodeId><nodeCode></nodeCode>"), std::string::npos);
}

// A present empty string goes out as a start tag followed at once by its end tag.
TEST(WireValues, AnEmptyStringIsAStartAndAnEndTag)
{
    auto rebar = AddinKit::NewSoapProxy<GjSoap::GJWebServiceServiceSoapBindingProxy>(AddinKit::SoapPacking::Plain);
    GjSoap::ns1__qddeInfo row;
    row.soap_default(rebar->soap);
    std::string empty;
    row.dimKey = &empty;
    EXPECT_NE(WriteRow(rebar->soap, row).find("<dimKey></dimKey>"), std::string::npos);
    auto rights =
        AddinKit::NewSoapProxy<RightsSoap::AuthWebServiceServiceSoapBindingProxy>(AddinKit::SoapPacking::Plain);
    RightsSoap::ns1__roleInfo role;
    role.soap_default(rights->soap);
    role.remarks = &empty;
    EXPECT_NE(WriteRow(rights->soap, role).find("<remarks></remarks>"), std::string::npos);
}

// Texts go out with "&amp;", "&lt;", "&gt;", "&#xD;" and "&#xA;", everything else as it stands; read
// back they give the same bytes, and a child element inside a text stays in it, tags included.
TEST(WireValues, TextsAreEscapedAndReadBackAsTheyWere)
{
    auto proxy = AddinKit::NewSoapProxy<AZSoap::AZWebServiceServiceSoapBindingProxy>(AddinKit::SoapPacking::Plain);
    AZSoap::ns1__shighReportInfo row;
    row.soap_default(proxy->soap);
    std::string text = "a<&>\n\t\r\"'b";
    row.strUnit = &text;
    const std::string xml = WriteRow(proxy->soap, row);
    EXPECT_NE(xml.find("<strUnit>a&lt;&amp;&gt;&#xA;\t&#xD;\"'b</strUnit>"), std::string::npos) << xml;
    const std::string element = xml.substr(xml.find("<strUnit>"), xml.find("</strUnit>") + 10 - xml.find("<strUnit>"));
    ASSERT_EQ(ReadRow(proxy->soap, element, row), SOAP_OK);
    ASSERT_NE(row.strUnit, nullptr);
    EXPECT_EQ(*row.strUnit, text);
    ASSERT_EQ(ReadRow(proxy->soap, "<strUnit>a<b>c</b>d</strUnit>", row), SOAP_OK);
    EXPECT_EQ(*row.strUnit, "a<b>c</b>d");
}

// The plan records: empty numbers and booleans are 0 and false; times in every layout the old
// reader took, with their zones, the fraction of a second dropped.
TEST(WireValues, PlanTimesAndNumbers)
{
    using Proxy = PlanSoap::ScheduledPlanWebServiceServiceSoapBindingProxy;
    auto proxy = AddinKit::NewSoapProxy<Proxy>(AddinKit::SoapPacking::Plain);
    PlanSoap::ns1__planCheckOutResult row;
    ASSERT_EQ(ReadRow(proxy->soap, "<status></status>", row), SOAP_OK);
    EXPECT_FALSE(row.status);
    EXPECT_EQ(ReadRow(proxy->soap, "<status>TRUE</status>", row), SOAP_TYPE);
    PlanSoap::ns1__planShortInfo info;
    ASSERT_EQ(ReadRow(proxy->soap, "<status> </status>", info), SOAP_OK);
    EXPECT_EQ(info.status, 0);
    EXPECT_EQ(ReadRow(proxy->soap, "<status>4 2</status>", info), SOAP_TYPE);
    const time_t at = 1425882600;  // 2015-03-09T06:30:00Z
    const struct {
        const char* text;
        time_t time;
    } times[] = {
        {"2015-03-09T06:30:00Z", at},
        {"2015-03-09T14:30:00+08:00", at},
        {"2015-03-09T14:30:00+0800", at},
        {"20150309T063000Z", at},
        {"20150309T06:30:00Z", at},
        {"2015-03-09T06:30:00.123Z", at},
        {"0001-01-01T00:00:00Z", 0},
        // Offsets carried across the day and in half hours; any zone other than an offset is UTC.
        {"2015-03-08T23:30:00-07:00", at},
        {"2015-03-09T12:00:00+05:30", at},
        {"2015-03-09T06:30:00GMT", at},
        {"2015-03-09T06:30:00z", at},
    };
    for (const auto& t : times) {
        SCOPED_TRACE(t.text);
        ASSERT_EQ(ReadRow(proxy->soap, std::string("<checkOutTime>") + t.text + "</checkOutTime>", row), SOAP_OK);
        ASSERT_NE(row.checkOutTime, nullptr);
        EXPECT_EQ(*row.checkOutTime, t.time);
    }
    EXPECT_EQ(ReadRow(proxy->soap, "<checkOutTime>2015-03-09</checkOutTime>", row), SOAP_TYPE);
    {
        // Without a zone the fields are the machine's local time (here eight hours east, no summer time).
        const char* saved = std::getenv("TZ");
        const std::string before = saved ? saved : "";
        setenv("TZ", "CST-8", 1);
        tzset();
        const int read = ReadRow(proxy->soap, "<checkOutTime>2015-03-09T14:30:00</checkOutTime>", row);
        if (saved) setenv("TZ", before.c_str(), 1);
        else unsetenv("TZ");
        tzset();
        ASSERT_EQ(read, SOAP_OK);
        ASSERT_NE(row.checkOutTime, nullptr);
        EXPECT_EQ(*row.checkOutTime, at);
    }
    // Integers go out in plain decimal: the smallest with its sign and ten digits, 7 as one digit.
    PlanSoap::ns1__planShortInfo shortInfo;
    shortInfo.soap_default(proxy->soap);
    for (const auto& [number, text] :
         {std::pair{-2147483647 - 1, "<status>-2147483648</status>"}, std::pair{7, "<status>7</status>"}}) {
        shortInfo.status = number;
        EXPECT_NE(WriteRow(proxy->soap, shortInfo).find(text), std::string::npos) << text;
    }
    row.soap_default(proxy->soap);
    time_t written = at;
    row.checkOutTime = &written;
    EXPECT_NE(WriteRow(proxy->soap, row).find("<checkOutTime>2015-03-09T06:30:00Z</checkOutTime>"), std::string::npos);
}

// The audit records: a real is the number its text begins with, a float within the float limits; a
// whole number takes nothing after its digits, and an empty one is 0.
TEST(WireValues, AuditNumbers)
{
    using Proxy = AuditSoap::AuditManagementWebServiceServiceSoapBindingProxy;
    auto proxy = AddinKit::NewSoapProxy<Proxy>(AddinKit::SoapPacking::Plain);
    AuditSoap::ns1__lineChartResult line;
    ASSERT_EQ(ReadRow(proxy->soap, "<FVal>1.5kg</FVal>", line), SOAP_OK);
    ASSERT_NE(line.FVal, nullptr);
    EXPECT_EQ(*line.FVal, 1.5);
    ASSERT_EQ(ReadRow(proxy->soap, "<FVal>INF</FVal>", line), SOAP_OK);
    EXPECT_EQ(*line.FVal, DBL_MAX);
    EXPECT_EQ(ReadRow(proxy->soap, "<FVal>kg</FVal>", line), SOAP_TYPE);
    AuditSoap::ns1__unitProjTargetReportItem item;
    ASSERT_EQ(ReadRow(proxy->soap, "<unitProjId></unitProjId>", item), SOAP_OK);
    EXPECT_EQ(item.unitProjId, 0);
    EXPECT_EQ(ReadRow(proxy->soap, "<unitProjId>12ab</unitProjId>", item), SOAP_TYPE);
    AuditSoap::ns1__gjGradeAndDiameterReportItem grade;
    ASSERT_EQ(ReadRow(proxy->soap, "<FDiameter>2.5mm</FDiameter><IGrade></IGrade>", grade), SOAP_OK);
    EXPECT_EQ(grade.FDiameter, 2.5f);
    EXPECT_EQ(grade.IGrade, 0);
    ASSERT_EQ(ReadRow(proxy->soap, "<FDiameter>-inf</FDiameter>", grade), SOAP_OK);
    EXPECT_EQ(grade.FDiameter, -FLT_MAX);
    EXPECT_EQ(ReadRow(proxy->soap, "<FDiameter></FDiameter>", grade), SOAP_TYPE);
    grade.soap_default(proxy->soap);
    grade.FDiameter = FLT_MAX;
    EXPECT_NE(WriteRow(proxy->soap, grade).find("<FDiameter>INF</FDiameter>"), std::string::npos);
    grade.FDiameter = 0.1f;
    EXPECT_NE(WriteRow(proxy->soap, grade).find("<FDiameter>0.100000001</FDiameter>"), std::string::npos);
}

// The audit messages as written and read at their edges: a filter without name or values is its mode
// alone, an empty fact an empty element, a null filter nothing; a real at or beyond the largest finite
// double goes out as "INF"; times go out in UTC; a nil fact reads as an empty text and a nil entry of a
// response list as a null entry.
TEST(WireValues, AuditMessagesAtTheirEdges)
{
    using Proxy = AuditSoap::AuditManagementWebServiceServiceSoapBindingProxy;
    auto proxy = AddinKit::NewSoapProxy<Proxy>(AddinKit::SoapPacking::Plain);
    AuditSoap::ns1__dimFilter bare;
    bare.soap_default(proxy->soap);
    const std::string bareText = WriteRow(proxy->soap, bare);
    EXPECT_EQ(bareText.substr(bareText.find('>', bareText.find("<row")) + 1), "<NFilterMode>0</NFilterMode></row>");
    AuditSoap::ns1__dimFilter fact;
    fact.soap_default(proxy->soap);
    fact.vctFact = {"a", ""};
    EXPECT_NE(WriteRow(proxy->soap, fact).find("<vctFact>a</vctFact><vctFact></vctFact>"), std::string::npos);
    AuditSoap::ns1__getGjQtyReportData request;
    request.soap_default(proxy->soap);
    request.vDimFilters = {&fact, nullptr};
    const std::string written = WriteRow(proxy->soap, request);
    size_t filters = 0;
    for (size_t at = written.find("<vDimFilters>"); at != std::string::npos; at = written.find("<vDimFilters>", at + 1))
        ++filters;
    EXPECT_EQ(filters, 1u) << written;

    AuditSoap::ns1__lineChartResult line;
    line.soap_default(proxy->soap);
    for (double value : {DBL_MAX, HUGE_VAL}) {
        line.FVal = &value;
        EXPECT_NE(WriteRow(proxy->soap, line).find("<FVal>INF</FVal>"), std::string::npos) << value;
    }
    line.FVal = nullptr;
    time_t at = 1393632000;  // 2014-03-01T00:00:00Z
    line.beginDate = &at;
    EXPECT_NE(WriteRow(proxy->soap, line).find("<beginDate>2014-03-01T00:00:00Z</beginDate>"), std::string::npos);
    ASSERT_EQ(ReadRow(proxy->soap, "<beginDate>2014-03-01T08:00:00+08:00</beginDate>", line), SOAP_OK);
    ASSERT_NE(line.beginDate, nullptr);
    EXPECT_EQ(*line.beginDate, at);
    // Without a zone the time is local (the tests' zone is Asia/Shanghai).
    ASSERT_EQ(ReadRow(proxy->soap, "<beginDate>2014-03-01T08:00:00</beginDate>", line), SOAP_OK);
    EXPECT_EQ(*line.beginDate, at);
    ASSERT_EQ(ReadRow(proxy->soap, "<FVal>1.7976931348623157E308</FVal>", line), SOAP_OK);
    EXPECT_EQ(*line.FVal, DBL_MAX);

    AuditSoap::ns1__dimFilter read;
    ASSERT_EQ(ReadRow(proxy->soap, "<vctFact>a</vctFact><vctFact xsi:nil=\"true\"/><vctFact></vctFact>", read),
              SOAP_OK);
    EXPECT_EQ(read.vctFact, (std::vector<std::string>{"a", "", ""}));
    AuditSoap::ns1__getEVChartDataResponse response;
    ASSERT_EQ(ReadRow(proxy->soap, "<return><FVal>1</FVal></return><return xsi:nil=\"true\"/>", response), SOAP_OK);
    ASSERT_EQ(response.return_.size(), 2u);
    EXPECT_NE(response.return_[0], nullptr);
    EXPECT_EQ(response.return_[1], nullptr);
}

// The installation messages at their edges, as the add-in's binding writes and reads them: a null
// filter of a request list writes nothing, a map whose count has no entries behind it none; a record
// list gathers its items in message order across a stranger, as its own class whatever type they
// name, a nil item as a null one; a second element of a member is skipped; a map's entries are read
// whatever the order of their parts, nil, empty or repeated; an empty "return" is a wrapper, a nil one
// none.
TEST(WireValues, InstallationMessagesAtTheirEdges)
{
    auto proxy = AddinKit::NewSoapProxy<AZSoap::AZWebServiceServiceSoapBindingProxy>(AddinKit::SoapPacking::Plain);
    struct soap* soap = proxy->soap;
    std::string name = "azfloor";
    AZSoap::ns1__dimFilter first, second;
    first.soap_default(soap);
    second.soap_default(soap);
    first.SDimName = &name;
    second.contraintList = {"2"};
    AZSoap::ns1__startAZShighAnalysis request;
    request.soap_default(soap);
    request.vDimFilters = {&first, nullptr, &second};
    const std::string written = WriteRow(soap, request);
    EXPECT_NE(written.find("<vDimFilters><SDimName>azfloor</SDimName></vDimFilters>"
                           "<vDimFilters><contraintList>2</contraintList></vDimFilters></row>"),
              std::string::npos)
        << written;
    AZSoap::ns1__shighReportInfoWrap wrap;
    wrap.soap_default(soap);
    wrap.timeType.__sizeentry = 2;
    const std::string map = WriteRow(soap, wrap);
    EXPECT_EQ(map.find("<entry"), std::string::npos) << map;

    const auto ppids = [](const AZSoap::ns1__shighReportInfoWrap& w) {
        std::string text;
        for (const AZSoap::ns1__shighReportInfo* a : w.analysis)
            text += (a ? (a->ppid ? std::to_string(*a->ppid) : "-") : "nil") + ";";
        return text;
    };
    const struct {
        const char* what;
        const char* children;
        const char* analysis;
    } lists[] = {
        {"two runs around a stranger",
         "<analysis><ppid>1</ppid></analysis><x><analysis/></x><analysis><ppid>2</ppid></analysis>", "1;2;"},
        {"an item naming another type", "<analysis xsi:type=\"q:azComponent\"><ppid>3</ppid></analysis>", "3;"},
        {"a nil item and an empty one", "<analysis xsi:nil=\"true\"/><analysis/>", "nil;-;"},
        {"a member twice", "<analysis><ppid>4</ppid><ppid>5</ppid></analysis>", "4;"},
    };
    for (const auto& c : lists) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(ReadRow(soap, c.children, wrap), SOAP_OK);
        EXPECT_EQ(ppids(wrap), c.analysis);
    }
    ASSERT_EQ(ReadRow(soap, "<analysis><strUnit>m</strUnit><strUnit>t</strUnit></analysis>", wrap), SOAP_OK);
    ASSERT_EQ(wrap.analysis.size(), 1u);
    EXPECT_EQ(*wrap.analysis[0]->strUnit, "m");
    AZSoap::ns1__getAZQDLibList ids;
    ASSERT_EQ(ReadRow(soap, "<ppidList xsi:nil=\"true\"/><ppidList>3</ppidList>", ids), SOAP_OK);
    EXPECT_EQ(ids.ppidList, (std::vector<int>{0, 3}));

    // Each entry as key=value, "null" for a part that is not there.
    const auto entries = [](const AZSoap::ns1__shighReportInfoWrap& w) {
        std::string text;
        for (int i = 0; i < w.timeType.__sizeentry; ++i) {
            const auto& e = w.timeType.entry[i];
            text += (e.key ? "'" + *e.key + "'" : std::string("null")) + "=" +
                    (e.value ? std::to_string(*e.value) : std::string("null")) + ";";
        }
        return text;
    };
    const struct {
        const char* what;
        const char* children;
        int error;
        const char* entries;
    } maps[] = {
        {"an empty map", "<timeType></timeType>", SOAP_OK, ""},
        {"an empty-element map", "<timeType/>", SOAP_OK, ""},
        {"no map", "<analysis/>", SOAP_OK, ""},
        {"value before key", "<timeType><entry><value>2</value><key>a</key></entry></timeType>", SOAP_OK, "'a'=2;"},
        {"empty key and value", "<timeType><entry><key></key><value></value></entry></timeType>", SOAP_OK, "''=0;"},
        {"nil key and value", "<timeType><entry><key xsi:nil=\"true\"/><value xsi:nil=\"true\"/></entry></timeType>",
         SOAP_OK, "null=null;"},
        {"no value", "<timeType><entry><key>a</key></entry></timeType>", SOAP_OK, "'a'=null;"},
        {"one key twice",
         "<timeType><entry><key>a</key><value>1</value></entry><entry><key>a</key><value>2</value>"
         "</entry></timeType>",
         SOAP_OK, "'a'=1;'a'=2;"},
        {"two keys in one entry", "<timeType><entry><key>a</key><key>b</key><value>1</value></entry></timeType>",
         SOAP_OK, "'a'=1;"},
        {"empty and nil entries", "<timeType><entry/><entry xsi:nil=\"true\"/></timeType>", SOAP_OK,
         "null=null;null=null;"},
        {"strangers", "<timeType><x><entry><key>s</key></entry></x><entry><y>1</y><key>a</key></entry></timeType>",
         SOAP_OK, "'a'=null;"},
        {"a second map",
         "<timeType><entry><key>a</key></entry></timeType><timeType><entry><key>b</key></entry>"
         "</timeType>",
         SOAP_OK, "'a'=null;"},
        {"a value that is no integer", "<timeType><entry><key>a</key><value>1.5</value></entry></timeType>", SOAP_TYPE,
         ""},
    };
    for (const auto& c : maps) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(ReadRow(soap, c.children, wrap), c.error);
        if (c.error != SOAP_OK) continue;
        EXPECT_EQ(entries(wrap), c.entries);
        if (!*c.entries) {
            EXPECT_EQ(wrap.timeType.entry, nullptr);
        }
    }

    AZSoap::ns1__startAZShighAnalysisResponse response;
    ASSERT_EQ(ReadRow(soap, "<return/>", response), SOAP_OK);
    ASSERT_NE(response.return_, nullptr);
    EXPECT_TRUE(response.return_->analysis.empty());
    EXPECT_EQ(response.return_->timeType.__sizeentry, 0);
    ASSERT_EQ(ReadRow(soap, "<return xsi:nil=\"true\"/>", response), SOAP_OK);
    EXPECT_EQ(response.return_, nullptr);
}

// The dispatch binding keeps only the old reading of times: a bare date is no time, while its doubles
// are the engine's ("INF" is infinity).
TEST(WireValues, DispatchTimesNeedTheirSixNumbers)
{
    using Proxy = DispSoap::DispatchWebServiceServiceSoapBindingProxy;
    auto proxy = AddinKit::NewSoapProxy<Proxy>(AddinKit::SoapPacking::Plain);
    DispSoap::ns1__projLockInfo lock;
    ASSERT_EQ(ReadRow(proxy->soap, "<dateLockTime>2015-03-02T08:30:00+08:00</dateLockTime>", lock), SOAP_OK);
    ASSERT_NE(lock.dateLockTime, nullptr);
    EXPECT_EQ(*lock.dateLockTime, 1425256200);
    EXPECT_EQ(ReadRow(proxy->soap, "<dateLockTime>2015-03-02</dateLockTime>", lock), SOAP_TYPE);
    DispSoap::ns1__dispatchItemInfo item;
    ASSERT_EQ(ReadRow(proxy->soap, "<planq>INF</planq>", item), SOAP_OK);
    ASSERT_NE(item.planq, nullptr);
    EXPECT_TRUE(std::isinf(*item.planq));
}

}  // namespace
