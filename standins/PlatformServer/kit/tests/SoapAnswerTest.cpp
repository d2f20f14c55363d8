#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "PlatformServer/SoapAlloc.h"
#include "PlatformServer/SoapAnswer.h"

using namespace platform_server;

namespace {

// A logic object that answers as it is told, and records what it was asked.
struct Half {
    std::string askedBy;
    OrFault<std::optional<std::string>> Name(const std::string& sid, std::optional<ServiceFault> refusal,
                                             std::optional<std::string> name)
    {
        askedBy = sid;
        if (refusal) return *refusal;
        return name;
    }
};

struct Request {};

// One operation's context, as ServeSoap gives it: the session of the call and the logic object.
class SoapAnswerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        soap_ = soap_new1(SOAP_C_UTFSTRING);
        call_.sessionId = "S1";
        call_.service = &half_;
        soap_->user = &call_;
    }
    void TearDown() override
    {
        soap_destroy(soap_);
        soap_end(soap_);
        soap_free(soap_);
    }
    std::string FaultText() const
    {
        const char* text = *soap_faultstring(soap_);
        return text ? text : "";
    }

    struct soap* soap_ = nullptr;
    SoapCall call_;
    Half half_;
};

// A call's value reaches the response even when it is itself an empty optional (no record is not a refusal).
TEST_F(SoapAnswerTest, AValueThatIsAnEmptyOptionalIsStillAValue)
{
    const OrFault<std::optional<int>> none = std::nullopt;
    ASSERT_TRUE(none.ok());
    EXPECT_FALSE(*none);
    const OrFault<std::optional<int>> given{};
    ASSERT_TRUE(given.ok());
    EXPECT_FALSE(*given);
    const OrFault<int> refused = ServiceFault{"no"};
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.fault()->text, "no");
}

TEST_F(SoapAnswerTest, ARequestIsAnsweredRefusedOrMissing)
{
    const Request rq;
    struct Case {
        const char* what;
        const Request* rq;
        std::optional<ServiceFault> refusal;
        std::optional<std::string> name;
        int answer;
        const char* put;    // what reached the response field
        const char* fault;  // the fault's text
        const char* asked;  // the session the half was called with
    };
    const Case cases[] = {
        {"a name", &rq, std::nullopt, "甲", SOAP_OK, "甲", "", "S1"},
        {"no name is an answer without the field", &rq, std::nullopt, std::nullopt, SOAP_OK, "(none)", "", "S1"},
        {"a server fault", &rq, ServiceFault{"store failed"}, "甲", SOAP_FAULT, "(none)", "store failed", "S1"},
        {"a client fault", &rq, ServiceFault{"bad filter", true}, "甲", SOAP_FAULT, "(none)", "bad filter", "S1"},
        {"no request", nullptr, std::nullopt, "甲", SOAP_FAULT, "(none)", "Missing request", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        half_.askedBy.clear();
        std::string* field = nullptr;
        const int answer = Answer<Half>(
            soap_, c.rq, [&](Half& half, const std::string& sid) { return half.Name(sid, c.refusal, c.name); },
            [&](auto& name) {
                if (name) field = NewString(soap_, *name);
            });
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(field ? *field : "(none)", c.put);
        EXPECT_EQ(answer == SOAP_OK ? "" : FaultText(), c.fault);
        EXPECT_EQ(half_.askedBy, c.asked);
        soap_destroy(soap_);
        soap_end(soap_);
    }
}

// An operation that reads nothing of its request answers without one; a value may go straight to its field.
TEST_F(SoapAnswerTest, AnOperationThatReadsNoRequestAnswersWithoutOne)
{
    int field = 0;
    EXPECT_EQ(AnswerAnyRequest<Half>(
                  soap_, [](Half&, const std::string&) { return OrFault<int>(7); }, field),
              SOAP_OK);
    EXPECT_EQ(field, 7);
    EXPECT_EQ(AnswerAnyRequest<Half>(
                  soap_, [](Half&, const std::string&) { return OrFault<void>(); }, kNothingToPut),
              SOAP_OK);
}

}  // namespace
