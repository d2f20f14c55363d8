#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "PlatformServer/RequestBody.h"
#include "PlatformServer/SoapAlloc.h"
#include "PlatformServer/SoapAnswer.h"
#include "SoapEnv/AccountHeader.h"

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

// A logic object of a service whose callers name themselves in the header: it knows one account, and records the
// account its call was run with.
struct HeaderHalf {
    std::string ranFor = "(not run)";
    std::optional<ServiceFault> CheckAccount(const std::string& user, const std::string&, const std::string&,
                                             HeaderAccount& account)
    {
        if (user != "甲") return ServiceFault{"no such user", true};
        account.userName = user;
        return std::nullopt;
    }
};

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

// A request is answered, or refused before the half is asked when it lacks what the operation cannot do without:
// the request ("Missing request"), or a field the operation names in its refusal.
TEST_F(SoapAnswerTest, ARequestIsAnsweredRefusedOrMissing)
{
    const Request rq;
    struct Case {
        const char* what;
        const Request* rq;    // the request, or the field the operation cannot do without
        const char* missing;  // the refusal naming that field, null for the request's own
        std::optional<ServiceFault> refusal;
        std::optional<std::string> name;
        int answer;
        const char* put;    // what reached the response field
        const char* fault;  // the fault's text
        const char* asked;  // the session the half was called with
    };
    const Case cases[] = {
        {"a name", &rq, nullptr, std::nullopt, "甲", SOAP_OK, "甲", "", "S1"},
        {"no name is an answer without the field", &rq, nullptr, std::nullopt, std::nullopt, SOAP_OK, "(none)", "",
         "S1"},
        {"a server fault", &rq, nullptr, ServiceFault{"store failed"}, "甲", SOAP_FAULT, "(none)", "store failed",
         "S1"},
        {"a client fault", &rq, nullptr, ServiceFault{"bad filter", true}, "甲", SOAP_FAULT, "(none)", "bad filter",
         "S1"},
        {"no request", nullptr, nullptr, std::nullopt, "甲", SOAP_FAULT, "(none)", "Missing request", ""},
        {"a named field", &rq, "Missing proxyId", std::nullopt, "甲", SOAP_OK, "甲", "", "S1"},
        {"a refusal with a named field", &rq, "Missing proxyId", ServiceFault{"no"}, "甲", SOAP_FAULT, "(none)", "no",
         "S1"},
        {"no named field", nullptr, "Missing proxyId", std::nullopt, "甲", SOAP_FAULT, "(none)", "Missing proxyId", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        half_.askedBy.clear();
        std::string* field = nullptr;
        const auto run = [&](Half& half, const std::string& sid) { return half.Name(sid, c.refusal, c.name); };
        const auto put = [&](auto& name) {
            if (name) field = NewString(soap_, *name);
        };
        const int answer =
            c.missing ? Answer<Half>(soap_, c.rq, c.missing, run, put) : Answer<Half>(soap_, c.rq, run, put);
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

// The header's account is checked before anything else: its refusal wins over a missing request, and the call is
// run only for the account the half accepted; a call's std::optional<ServiceFault> is its fault or its success.
TEST(SoapAnswerAccountTest, TheHeaderAccountComesFirst)
{
    const Request rq;
    struct Case {
        const char* what;
        const char* user;  // in the header, null for none
        const Request* rq;
        std::optional<ServiceFault> refusal;  // of the call itself
        int answer;
        const char* fault;
        const char* ranFor;
    };
    const Case cases[] = {
        {"a known account", "甲", &rq, std::nullopt, SOAP_OK, "", "甲"},
        {"the call's own refusal", "甲", &rq, ServiceFault{"locked"}, SOAP_FAULT, "locked", "甲"},
        {"no request", "甲", nullptr, std::nullopt, SOAP_FAULT, "Missing request", "(not run)"},
        {"an unknown account", "乙", &rq, std::nullopt, SOAP_FAULT, "no such user", "(not run)"},
        {"an unknown account without a request", "乙", nullptr, std::nullopt, SOAP_FAULT, "no such user", "(not run)"},
        {"no header", nullptr, &rq, std::nullopt, SOAP_FAULT, "no such user", "(not run)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        struct soap* soap = soap_new1(SOAP_C_UTFSTRING);
        HeaderHalf half;
        SoapCall call;
        call.service = &half;
        soap->user = &call;
        if (c.user) soap_env::AttachAccountHeader(soap, c.user, "", "");
        bool put = false;
        const int answer = AnswerAccount<HeaderHalf>(
            soap, c.rq,
            [&](HeaderHalf& h, const HeaderAccount& account) {
                h.ranFor = account.userName;
                return c.refusal;
            },
            [&] { put = true; });
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(put, answer == SOAP_OK);
        EXPECT_EQ(answer == SOAP_OK ? "" : std::string(*soap_faultstring(soap)), c.fault);
        EXPECT_EQ(half.ranFor, c.ranFor);
        EXPECT_EQ(soap->header, nullptr);  // never written back
        soap_destroy(soap);
        soap_end(soap);
        soap_free(soap);
    }
}

}  // namespace

namespace {

// A service skeleton as the generated ones hold their engine.
struct SkeletonService {
    struct soap* soap;
    SkeletonService(soap_mode in, soap_mode out) : soap(soap_new2(in, out)) {}
    ~SkeletonService()
    {
        soap_destroy(soap);
        soap_end(soap);
        soap_free(soap);
    }
};

}  // namespace

// Releasing what is idle frees the contexts waiting for a call, not those in use, and the next calls make
// contexts again.
TEST(ServingContextsTest, IdleContextsAreReleasedAndMadeAgain)
{
    using Contexts = ServingContexts<SkeletonService>;
    std::vector<std::unique_ptr<Contexts::Context>> inUse;
    for (int i = 0; i < 3; ++i) inUse.push_back(Contexts::Take());
    Contexts::Give(std::move(inUse[0]));
    Contexts::Give(std::move(inUse[1]));
    EXPECT_EQ(Contexts::Idle(), 2u);
    ReleaseIdleServing();
    EXPECT_EQ(Contexts::Idle(), 0u);
    Contexts::Give(std::move(inUse[2]));  // in use during the release: kept
    EXPECT_EQ(Contexts::Idle(), 1u);
    for (int i = 0; i < 3; ++i) {
        inUse[i] = Contexts::Take();
        ASSERT_NE(inUse[i]->service.soap, nullptr);
        EXPECT_TRUE(inUse[i]->service.soap->omode & SOAP_IO_BUFFER);
    }
    EXPECT_EQ(Contexts::Idle(), 0u);
    for (auto& context : inUse) Contexts::Give(std::move(context));
    EXPECT_EQ(Contexts::Idle(), 3u);
    ReleaseIdleServing();
    EXPECT_EQ(Contexts::Idle(), 0u);
}

namespace {

// The resident KiB of the pages from `begin` to `end`.
long ResidentKib(std::uintptr_t begin, std::uintptr_t end)
{
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    begin &= ~(page - 1);
    std::vector<unsigned char> resident((end - begin + page - 1) / page);
    if (::mincore(reinterpret_cast<void*>(begin), end - begin, resident.data()) != 0) return -1;
    return static_cast<long>(std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; }) *
                             (page / 1024));
}

}  // namespace

// A worker gone quiet, and then the server, give back the free room at the top of the worker's heap arena, which
// stays resident otherwise while it is below the trim threshold (a burst's pieces freed at its end; trimming the
// heap alone gives back about half of it).
TEST(ReleaseIdleOfThisThreadTest, TheFreeTopOfAWorkersArenaGoesBack)
{
    FixHeapThresholds();
    long kept = -1, after = -1;
    std::thread worker([&] {
        constexpr std::size_t kPiece = 64 * 1024;
        std::vector<char*> pieces;
        for (int i = 0; i < 32; ++i) {
            pieces.push_back(static_cast<char*>(std::malloc(kPiece)));
            std::memset(pieces.back(), 1, kPiece);
        }
        const auto low = reinterpret_cast<std::uintptr_t>(*std::min_element(pieces.begin(), pieces.end()));
        const auto high = reinterpret_cast<std::uintptr_t>(*std::max_element(pieces.begin(), pieces.end())) + kPiece;
        for (char* p : pieces) std::free(p);
        kept = ResidentKib(low, high);
        ReleaseIdleOfThisThread();
        ReleaseIdleServing();
        after = ResidentKib(low, high);
    });
    worker.join();
    EXPECT_GE(kept, 1536);
    EXPECT_LE(after, 512) << "of " << kept << " KiB";
}

// Threads taking and giving back at once never hold the same context, and what they gave back waits for the next
// calls; more contexts given back at once than threads usually run (past the slots) are all kept too.
TEST(ServingContextsTest, ContextsTakenAtOnceAreNeverSharedAndAllComeBack)
{
    using Contexts = ServingContexts<SkeletonService>;
    ReleaseIdleServing();
    std::mutex mutex;
    std::set<const Contexts::Context*> inUse;
    std::atomic<bool> shared{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                std::unique_ptr<Contexts::Context> context = Contexts::Take();
                {
                    std::lock_guard<std::mutex> guard(mutex);
                    if (!inUse.insert(context.get()).second) shared = true;
                }
                {
                    std::lock_guard<std::mutex> guard(mutex);
                    inUse.erase(context.get());
                }
                Contexts::Give(std::move(context));
            }
        });
    for (auto& thread : threads) thread.join();
    EXPECT_FALSE(shared);
    EXPECT_GE(Contexts::Idle(), 1u);
    EXPECT_LE(Contexts::Idle(), 8u);
    ReleaseIdleServing();

    const std::size_t many = 64 + 2 * std::thread::hardware_concurrency();
    std::vector<std::unique_ptr<Contexts::Context>> given;
    std::set<const Contexts::Context*> made;
    for (std::size_t i = 0; i < many; ++i) {
        given.push_back(Contexts::Take());
        made.insert(given.back().get());
    }
    for (auto& context : given) Contexts::Give(std::move(context));
    EXPECT_EQ(Contexts::Idle(), many);
    std::set<const Contexts::Context*> takenBack;
    for (auto& context : given) {
        context = Contexts::Take();
        takenBack.insert(context.get());
    }
    EXPECT_EQ(takenBack, made);
    EXPECT_EQ(Contexts::Idle(), 0u);
    for (auto& context : given) Contexts::Give(std::move(context));
    ReleaseIdleServing();
    EXPECT_EQ(Contexts::Idle(), 0u);
}

// An answer goes gzip only to a client that reads gzip, and only when it is longer than a segment's worth
// (kPlainAnswer, 1024 bytes): a shorter one goes plain to every client. The gzip form inflates to the answer.
TEST(SoapReplyTest, AnAnswerIsGzipOnlyWhenTheClientReadsItAndItIsLongerThan1024Bytes)
{
    const struct {
        std::size_t size;
        const char* acceptEncoding;  // nullptr: no such header
        bool gzip;
    } cases[] = {
        {300, "gzip,deflate", false},  {1024, "gzip", false},  {1025, "gzip", true},
        {5000, "deflate, gzip", true}, {5000, nullptr, false}, {5000, "deflate", false},
        {5000, "gzip;q=0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " " + (c.acceptEncoding ? c.acceptEncoding : "(none)"));
        HttpRequest request;
        if (c.acceptEncoding) request.headers.emplace_back("Accept-Encoding", c.acceptEncoding);
        SoapCall call;
        call.request = &request;
        std::string envelope = "<?xml version=\"1.0\"?><E>";
        while (envelope.size() < c.size - 4) envelope += static_cast<char>('a' + envelope.size() % 26);
        envelope += "</E>";
        ASSERT_EQ(envelope.size(), c.size);
        const HttpReply reply = SoapReply(SOAP_OK, envelope, call);
        std::string encoding;
        for (const auto& [name, value] : reply.headers)
            if (name == "Content-Encoding") encoding = value;
        EXPECT_EQ(encoding, c.gzip ? "gzip" : "");
        if (!c.gzip) {
            EXPECT_EQ(reply.body, envelope);
            continue;
        }
        HttpRequest packed;
        packed.headers.emplace_back("Content-Encoding", "gzip");
        packed.body = reply.body;
        RequestBody inflated;
        std::string_view text;
        ASSERT_EQ(inflated.Read(packed, text), RequestBody::Result::Ok);
        EXPECT_EQ(text, envelope);
    }
}
