// The function-use log's worker against a stub of the activity-log service: batches in arrival
// order, no call without records, a failed batch kept and sent in front of the next one, within
// its bound.
#include <gtest/gtest.h>

#include <thread>

#include "Reservoir/FunctionLog.h"
#include "SignInFixture.h"
#include "TestKit/LoopbackHttp.h"

namespace {

const char* const kOk = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n";
const char* const kAccepted =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
    "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
    "xmlns:ns1=\"http://kvxlog.webservice.platform/\"><SOAP-ENV:Body><ns1:addKVXOperLogsResponse/></SOAP-ENV:Body></"
    "SOAP-ENV:Envelope>";

// Waits (bounded) until the stub has seen `count` requests.
bool AwaitRequests(TestKit::LoopbackHttpServer& stub, size_t count)
{
    for (int i = 0; i < 1000 && stub.RequestCount() < count; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return stub.RequestCount() >= count;
}

TEST_F(SignInFixture, FunctionUsesGoOutAsOneBatchInArrivalOrderAndAFailedBatchGoesWithTheNext)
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

    // The next batch fails (no reply scripted: 404); its record goes again, in front of the next one.
    log->AddFunctionLog(FunctionUseRecord{L"项目结构", L"kept-use", {}, {}, {}});
    ASSERT_TRUE(AwaitRequests(stub, 2));
    stub.Push({kOk, kAccepted});
    log->AddFunctionLog(FunctionUseRecord{L"项目结构", L"third-use", {}, {}, {}});
    ASSERT_TRUE(AwaitRequests(stub, 3));
    TavrelQX_RESERVOIR::SetFunctionLogPeriod(milliseconds(3600 * 1000));
    const std::vector<std::string> requests = stub.Requests();
    // Rounds that found no new record called nothing, the kept one included.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_NE(requests[1].find("kept-use"), std::string::npos);
    const size_t kept = requests[2].find("kept-use"), third = requests[2].find("third-use");
    ASSERT_NE(kept, std::string::npos) << requests[2];
    ASSERT_NE(third, std::string::npos) << requests[2];
    EXPECT_LT(kept, third);
    EXPECT_EQ(requests[2].find("first-use"), std::string::npos);  // what was sent is not sent again
}

TEST_F(SignInFixture, AFailedBatchBeyondTheBoundLosesItsOldestRecordsWithALogLine)
{
    using std::chrono::milliseconds;
    using TavrelQX_RESERVOIR::kMaxUnsentFunctionLogs;
    TestKit::LoopbackHttpServer stub;
    PointAt(stub.Port());
    IQXFunctionLogMgr* log = GetFunctionLogMgrInterface();
    ASSERT_NE(log, nullptr);
    const CString dropLine = L"FunctionLog: 3 function-use records dropped, the oldest";
    const int dropLines = LogCount(dropLine);
    const auto name = [](size_t i) { return CString::Formatted(L"bulk-%d", static_cast<int>(i)); };
    TavrelQX_RESERVOIR::SetFunctionLogPeriod(milliseconds(3600 * 1000));
    for (size_t i = 0; i < kMaxUnsentFunctionLogs + 3; ++i)
        log->AddFunctionLog(FunctionUseRecord{L"组", name(i), {}, {}, {}});
    TavrelQX_RESERVOIR::SetFunctionLogPeriod(milliseconds(20));
    ASSERT_TRUE(AwaitRequests(stub, 1));  // refused: 404
    stub.Push({kOk, kAccepted});
    log->AddFunctionLog(FunctionUseRecord{L"组", L"after-bulk", {}, {}, {}});
    ASSERT_TRUE(AwaitRequests(stub, 2));
    TavrelQX_RESERVOIR::SetFunctionLogPeriod(milliseconds(3600 * 1000));
    EXPECT_EQ(LogCount(dropLine), dropLines + 1);
    const std::string sent = TestKit::LoopbackHttpServer::BodyOf(stub.Requests()[1]);
    const auto inSent = [&](const CString& function) {
        return sent.find("<function>" + os::text::ToUtf8(function) + "</function>") != std::string::npos;
    };
    for (size_t i : {size_t{0}, size_t{1}, size_t{2}}) EXPECT_FALSE(inSent(name(i))) << i;
    for (size_t i : {size_t{3}, kMaxUnsentFunctionLogs + 2}) EXPECT_TRUE(inSent(name(i))) << i;
    EXPECT_TRUE(inSent(L"after-bulk"));
}

}  // namespace
