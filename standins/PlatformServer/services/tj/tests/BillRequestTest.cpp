// The bill analysis' request in the generated client's layout reads to the texts the engine reads from it; any other
// envelope is left to the engine.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "BillRequest.h"
#include "PlatformServer/SoapCall.h"
#include "TJSoapTJWebServiceServiceSoapBindingService.h"

namespace {

using platform_server::BillRequestTexts;
using Service = TJSoap::TJWebServiceServiceSoapBindingService;

// The generated client's mode (UTF-8 texts, kept-alive connections).
constexpr soap_mode kClientMode = SOAP_C_UTFSTRING | SOAP_IO_KEEPALIVE;

// The request's objects of `texts`.
struct Request {
    std::vector<TJSoap::ns1__dimFilter> filters;
    TJSoap::ns1__StartTJQDDEAnalysis rq;
    BillRequestTexts texts;

    explicit Request(BillRequestTexts given) : filters(given.filters.size()), texts(std::move(given))
    {
        rq.soap_default(nullptr);
        for (std::size_t i = 0; i < filters.size(); ++i) {
            filters[i].soap_default(nullptr);
            filters[i].contraintList = texts.filters[i].values;
            filters[i].SDimName = texts.filters[i].name ? &*texts.filters[i].name : nullptr;
            filters[i].SFilterMode = texts.filters[i].mode ? &*texts.filters[i].mode : nullptr;
            rq.vDimFilter.push_back(&filters[i]);
        }
        rq.strType = texts.type ? &*texts.type : nullptr;
        rq.projAttr = texts.attrs;
    }
};

// The envelope the generated client writes for `request` (its send's steps, the HTTP head aside).
std::string ClientEnvelope(Request& request)
{
    Service client{kClientMode, kClientMode};
    struct soap* soap = client.soap;
    std::ostringstream out;
    soap->os = &out;
    TJSoap::__ns1__StartTJQDDEAnalysis call;
    call.ns1__StartTJQDDEAnalysis_ = &request.rq;
    soap_begin(soap);
    soap->encodingStyle = nullptr;
    soap_serializeheader(soap);
    TJSoap::soap_serialize___ns1__StartTJQDDEAnalysis(soap, &call);
    EXPECT_EQ(soap_begin_count(soap), SOAP_OK);
    EXPECT_EQ(soap_end_count(soap), SOAP_OK);
    const bool ok =
        soap_begin_send(soap) == SOAP_OK && soap_envelope_begin_out(soap) == SOAP_OK &&
        soap_putheader(soap) == SOAP_OK && soap_body_begin_out(soap) == SOAP_OK &&
        TJSoap::soap_put___ns1__StartTJQDDEAnalysis(soap, &call, "-ns1:StartTJQDDEAnalysis", "") == SOAP_OK &&
        soap_body_end_out(soap) == SOAP_OK && soap_envelope_end_out(soap) == SOAP_OK && soap_end_send(soap) == SOAP_OK;
    EXPECT_TRUE(ok) << soap->error;
    soap->os = nullptr;
    soap_destroy(soap);
    soap_end(soap);
    return out.str();
}

// What a serving context's engine reads from `envelope`, as texts; nothing when it does not read it.
std::optional<BillRequestTexts> EnginesReading(const std::string& envelope)
{
    Service server{platform_server::kSoapMode, platform_server::kSoapMode};
    struct soap* soap = server.soap;
    std::istringstream in(envelope);
    soap->is = &in;
    TJSoap::__ns1__StartTJQDDEAnalysis call;
    TJSoap::soap_default___ns1__StartTJQDDEAnalysis(soap, &call);
    std::optional<BillRequestTexts> texts;
    if (soap_begin_recv(soap) == SOAP_OK && soap_envelope_begin_in(soap) == SOAP_OK &&
        soap_recv_header(soap) == SOAP_OK && soap_body_begin_in(soap) == SOAP_OK &&
        TJSoap::soap_get___ns1__StartTJQDDEAnalysis(soap, &call, "-ns1:StartTJQDDEAnalysis", nullptr) &&
        soap_body_end_in(soap) == SOAP_OK && soap_envelope_end_in(soap) == SOAP_OK && soap_end_recv(soap) == SOAP_OK &&
        call.ns1__StartTJQDDEAnalysis_) {
        const TJSoap::ns1__StartTJQDDEAnalysis& rq = *call.ns1__StartTJQDDEAnalysis_;
        texts.emplace();
        for (const TJSoap::ns1__dimFilter* f : rq.vDimFilter) {
            BillRequestTexts::Filter& filter = texts->filters.emplace_back();
            if (!f) continue;
            filter.values = f->contraintList;
            if (f->SDimName) filter.name = *f->SDimName;
            if (f->SFilterMode) filter.mode = *f->SFilterMode;
        }
        if (rq.strType) texts->type = *rq.strType;
        texts->attrs = rq.projAttr;
    }
    soap->is = nullptr;
    soap_destroy(soap);
    soap_end(soap);
    return texts;
}

// The texts shown whole, each absent field as such, for comparing and for a failure's message.
std::string Shown(const BillRequestTexts& texts)
{
    const auto optional = [](const std::optional<std::string>& text) { return text ? "[" + *text + "]" : "absent"; };
    std::string shown;
    for (const auto& f : texts.filters) {
        shown += "filter " + optional(f.name) + " " + optional(f.mode) + ":";
        for (const std::string& v : f.values) shown += " [" + v + "]";
        shown += "\n";
    }
    shown += "type " + optional(texts.type) + "\nattrs:";
    for (const std::string& a : texts.attrs) shown += " [" + a + "]";
    return shown;
}

BillRequestTexts Texts(std::vector<BillRequestTexts::Filter> filters, std::optional<std::string> type,
                       std::vector<std::string> attrs)
{
    return BillRequestTexts{std::move(filters), std::move(type), std::move(attrs)};
}

TEST(BillRequest, TheClientsLayoutReadsAsTheEngineReadsItAndNothingElseIsTaken)
{
    struct Case {
        const char* what;
        BillRequestTexts texts;
        bool taken;  // whether the client's envelope is read here (else the engine reads it)
    };
    const Case cases[] = {
        {"the bill analysis of one model", Texts({{{"1"}, "TJ_Proj", "=="}}, "土建清单", {"CB", "ZB"}), true},
        {"several filters and values, Chinese texts, blanks and quotes",
         Texts({{{"1&基础", "1&2", " 3 &A区 "}, "TJ_Floor", "=="},
                {{"11"}, "TJ_Proj", "=="},
                {{"2024-01-01", "2024-06-30"}, "TimePt", "<>"}},
               "土建定额", {"目标", " CB", "Z\"B'"}),
         true},
        {"absent and empty fields", Texts({{{}, std::nullopt, std::nullopt}, {{""}, "", ""}}, "", {"", ""}), true},
        {"nothing at all", Texts({}, std::nullopt, {}), true},
        {"markup the client writes as references",
         Texts({{{"1&amp;2", "a&b&", "<1>"}, "TJ_Meta", "<>"}}, "x>y\"'", {"C&B"}), true},
        {"UTF-8 at its edges",
         Texts({{{"\xC2\x80", "\xEF\xBF\xBF",
                  "\xEF\xBB\xBF"
                  "1",
                  "\xF0\x9F\x98\x80"},
                 "TJ_Proj",
                 "\xEF\xBF\xBD"}},
               "\xE2\x80\xA8", {"\xF4\x8F\xBF\xBF"}),
         true},
        {"the add-in's attributes in GBK", Texts({{{"1"}, "TJ_Proj", "=="}}, "土建清单", {"\xC4\xBF\xB1\xEA", "CB"}),
         false},
        {"bytes that are not UTF-8", Texts({{{"\xC0\xAF", "\xED\xA0\x80"}, "TJ_Proj", "=="}}, "\xFF", {}), false},
        {"control characters and line ends", Texts({{{"1\t2"}, "TJ_Proj", "=="}}, "a\nb", {"C\rB"}), false},
    };
    for (const Case& c : cases) {
        Request request(c.texts);
        const std::string envelope = ClientEnvelope(request);
        const std::optional<BillRequestTexts> engines = EnginesReading(envelope);
        ASSERT_TRUE(engines) << c.what << "\n" << envelope;
        BillRequestTexts read;
        EXPECT_EQ(platform_server::ReadBillRequest(envelope, read), c.taken) << c.what << "\n" << envelope;
        if (c.taken) {
            EXPECT_EQ(Shown(read), Shown(*engines)) << c.what;
        }
    }
    // The first case's envelope changed where the client's layout never differs: the engine reads each, this reader
    // none.
    Request one(cases[0].texts);
    const std::string client = ClientEnvelope(one);
    const auto changed = [&](const std::string& from, const std::string& to) {
        std::string text = client;
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    const std::string others[] = {
        changed("<strType>", "\n<strType>"),
        changed("<projAttr>CB</projAttr>", "<projAttr>CB</projAttr><!-- a note -->"),
        changed("<SDimName>TJ_Proj</SDimName>", "<SDimName><![CDATA[TJ_Proj]]></SDimName>"),
        changed("<strType>", "<strType xsi:type=\"xsd:string\">"),
        changed("<SOAP-ENV:Body>", "<SOAP-ENV:Header></SOAP-ENV:Header><SOAP-ENV:Body>"),
        changed("xmlns:ns1=\"http://tjService.webservice.platform/\"",
                "xmlns:ns1=\"http://tjService.webservice.platform/\" xmlns:ns2=\"urn:other\""),
        changed("<contraintList>1</contraintList>", "<contraintList>1</contraintList><contraintList />"),
        changed("</SOAP-ENV:Envelope>", "</SOAP-ENV:Envelope>\n"),
        changed("<projAttr>CB</projAttr>", "<projAttr>C&#x42;</projAttr>"),
        changed("<projAttr>ZB</projAttr>", "<projAttr>Z&#66;</projAttr>"),
    };
    for (const std::string& other : others) {
        BillRequestTexts read;
        EXPECT_TRUE(EnginesReading(other)) << other;
        EXPECT_FALSE(platform_server::ReadBillRequest(other, read)) << other;
    }
    // Nor are envelopes that are not well formed (the kit's scan answers them before either reader).
    for (const std::string& bad : {client.substr(0, client.size() - 3), changed("CB<", "C&amp<"),
                                   changed("</vDimFilter>", ""), changed("</projAttr>", "</projattr>")}) {
        BillRequestTexts read;
        EXPECT_FALSE(platform_server::ReadBillRequest(bad, read)) << bad;
    }
}

}  // namespace
