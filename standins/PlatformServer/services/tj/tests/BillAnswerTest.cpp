// The bill analysis' answer written straight into the output gives the bytes the engine writes for its objects.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "BillAnswer.h"
#include "PlatformServer/SoapCall.h"
#include "TJSoapTJWebServiceServiceSoapBindingService.h"

namespace {

using platform_server::TJService;
using Group = TJService::Group;

int Keep(struct soap* soap, const char* data, std::size_t length)
{
    static_cast<std::string*>(soap->user)->append(data, length);
    return SOAP_OK;
}

// The envelope a serving context writes for the reply to `analysis`, its "return" the objects FillBillAnswer
// fills, or the BillAnswer, in the steps of the generated skeleton.
std::string Written(const TJService::Analysis& analysis, bool straight)
{
    TJSoap::TJWebServiceServiceSoapBindingService service{platform_server::kSoapMode,
                                                          platform_server::kSoapMode | SOAP_IO_BUFFER};
    struct soap* soap = service.soap;
    std::string out;
    soap->user = &out;
    soap->fsend = Keep;
    EXPECT_TRUE(TJSoap::BillAnswer::Writes(soap));
    TJSoap::BillAnswer own(analysis);
    TJSoap::ns1__StartTJQDDEAnalysisResponse response;
    response.soap_default(soap);
    if (straight) {
        response.return_ = &own;
    } else {
        response.return_ = TJSoap::soap_new_ns1__tjqddeInfoWrap(soap);
        TJSoap::FillBillAnswer(soap, analysis, *response.return_);
    }
    soap->encodingStyle = nullptr;
    soap_serializeheader(soap);
    response.soap_serialize(soap);
    EXPECT_EQ(soap_begin_count(soap), SOAP_OK);
    EXPECT_EQ(soap_end_count(soap), SOAP_OK);
    const bool ok = soap_response(soap, SOAP_OK) == SOAP_OK && soap_envelope_begin_out(soap) == SOAP_OK &&
                    soap_putheader(soap) == SOAP_OK && soap_body_begin_out(soap) == SOAP_OK &&
                    response.soap_put(soap, "ns1:StartTJQDDEAnalysisResponse", "") == SOAP_OK &&
                    soap_body_end_out(soap) == SOAP_OK && soap_envelope_end_out(soap) == SOAP_OK &&
                    soap_end_send(soap) == SOAP_OK;
    EXPECT_TRUE(ok) << soap->error;
    response.return_ = nullptr;
    soap_destroy(soap);
    soap_end(soap);
    return out;
}

Group Of(std::int64_t ppid, const std::string& key, platform_server::E4 plan, platform_server::E4 fact,
         platform_server::E4 unitPrice, bool isNew, std::vector<TJService::AttrValue> diffs,
         std::vector<TJService::AttrValue> prices)
{
    return Group{ppid, {key}, plan, fact, unitPrice, isNew, std::move(diffs), std::move(prices)};
}

TEST(BillAnswer, WrittenStraightItIsTheEnginesWritingOfItsObjects)
{
    struct Case {
        const char* what;
        TJService::Analysis analysis;
    };
    const Case cases[] = {
        {"nothing", {}},
        {"groups, prices and differences",
         {{Of(1, "010101001", 5000000, 5050000, 125000, false, {{"CB", 30000}, {"ZB", 0}},
              {{"CB", 118750}, {"ZB", 131250}}),
           Of(1, "010502001", 1200000, 1210000, 4567891, true, {{"CB", 6500}, {"ZB", -3000}}, {{"CB", 1}}),
           Of(11, "010801001", 0, -1, -25, false, {}, {})},
          {{"2024-01", 2}, {"2024-06", 3}}}},
        {"Chinese attributes and key (in GBK)",
         {{Of(2, "土方010101", 900000, 900000, 10000, false, {{"目标", 36000}}, {{"目标", 9500}})}, {{"2024-03", 1}}}},
        {"texts the engine escapes or writes empty",
         {{Of(3, "a&b<c>\"d'\te\n", 1, 2, 3, true, {{"", 1}, {"x&y", -1}}, {{"", 0}, {"<", 5}}),
           Of(3, "", 0, 0, 0, false, {}, {{"\x7f", 1}})},
          {{"", 1}, {"2024&01", 2}}}},
        {"numbers at their edges",
         {{Of(2147483647, "k", 9007199254740993LL, -9007199254740993LL, 1, false, {{"CB", INT64_MIN + 1}},
              {{"CB", INT64_MAX}}),
           Of(-7, "k2", 1234567890123456789LL, 3, 123456789, false, {{"ZB", 10001}}, {{"ZB", 99999}})},
          {{"2024-12", 2147483647}}}},
    };
    // Quantities and prices each side of every power of ten up to 10^18 ten-thousandths, both signs: the plain
    // decimal below 10^15, the engine's double text above.
    TJService::Analysis powers;
    for (platform_server::E4 p = 1; p <= 1000000000000000000; p *= 10)
        for (platform_server::E4 v : {p - 1, p, p + 1, p * 7 + 3})
            powers.groups.push_back(Of(1, "k", v, -v, v / 3, false, {{"CB", -v}}, {{"CB", v}, {"ZB", -v / 7}}));
    // Texts longer than the answer's buffer, and groups enough to fill it many times.
    TJService::Analysis long_;
    for (int i = 0; i < 300; ++i)
        long_.groups.push_back(Of(i, std::string(i % 7 ? i : 5000, 'k'), i, i, i, i % 2, {{"CB", i}}, {{"ZB", -i}}));
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.push_back({"each side of every power of ten", powers});
    all.push_back({"long texts and many groups", long_});
    for (const Case& c : all) {
        const std::string engines = Written(c.analysis, false);
        EXPECT_NE(engines.find("StartTJQDDEAnalysisResponse"), std::string::npos) << c.what;
        EXPECT_EQ(Written(c.analysis, true), engines) << c.what;
    }
}

}  // namespace
