// The function-use log's worker against a stub of the activity-log service: batches in arrival
// order, no call without records, a failed batch dropped rather than kept.
#include <gtest/gtest.h>

#include <thread>

#include "Reservoir/FunctionLog.h"
#include "SignInFixture.h"
#include "TestKit/LoopbackHttp.h"

namespace {

const char* const kOk = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n";
const char* const kAccepted =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
    "xmlns:ns1=\"urn:platform:kvxlog\"><SOAP-ENV:Body><ns1:addKVXOperLogsResponse/></SOAP-ENV:Body></SOAP-ENV:Envelope>";

// Waits (bounded) until the stub has seen `count` requests.
bool AwaitRequests(TestKit::LoopbackHttpServer& stub, size_t count)
{
    for (int i = 0; i < 1000 && stub.RequestCount() < count; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return stub.RequestCount() >= count;
}

TEST_F(SignInFixture, FunctionUsesGoOutAsOneBatchInArrivalOrderAndAreNeverResent)
{
    using std::chrono::milliseconds;
    TestKit::LoopbackHttpServer stub;
    PointAt(stub.Port());
    IQXFunctionLogMgr* log = GetFunctionLogMgrInterface();
    ASSERT_NE(log, nullptr);
    // A long period holds the records back; shortening it wakes the worker, which takes both.
    TavrelQX_RESERVOIR::SetFunctionLogPeriod(milliseconds(3600 * 1000));
    stub.Push({kOk, kAccepted});
    log->AddFunctionLog(FunctionUseRecord{L"上传工程", L"first-use", {}, {}, {}});
    log->AddFunctionLog(FunctionUseRecord{L"项目结构", L"second-use", {}, {7}, {}});
    TavrelQX_RESERVOIR::SetFunctionLogPeriod(milliseconds(20));
    ASSERT_TRUE(AwaitRequests(stub, 1));
    const std::string first = TestKit::LoopbackHttpServer::BodyOf(stub.Requests()[0]);
    const size_t a = first.find("first-use"), b = first.find("second-use");
    ASSERT_NE(a, std::string::npos) << first;
    ASSERT_NE(b, std::string::npos) << first;
    EXPECT_LT(a, b);

    // The next batch fails (no reply scripted: 404); its record is not sent again with the one after.
    log->AddFunctionLog(FunctionUseRecord{L"项目结构", L"lost-use", {}, {}, {}});
    ASSERT_TRUE(AwaitRequests(stub, 2));
    stub.Push({kOk, kAccepted});
    log->AddFunctionLog(FunctionUseRecord{L"项目结构", L"third-use", {}, {}, {}});
    ASSERT_TRUE(AwaitRequests(stub, 3));
    TavrelQX_RESERVOIR::SetFunctionLogPeriod(milliseconds(3600 * 1000));
    const std::vector<std::string> requests = stub.Requests();
    // Rounds that found no record called nothing.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_NE(requests[1].find("lost-use"), std::string::npos);
    EXPECT_NE(requests[2].find("third-use"), std::string::npos);
    EXPECT_EQ(requests[2].find("lost-use"), std::string::npos);
}

}  // namespace
