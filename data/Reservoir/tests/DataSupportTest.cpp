// The server addresses and the processing-error texts through the core's built-in services, against
// PlatformServer and against a scripted stub that plays a server knowing only some kinds.
#include <gtest/gtest.h>

#include "SignInFixture.h"
#include "TestKit/LoopbackHttp.h"

namespace {

TestKit::LoopbackHttpServer::Reply Answer(const std::string& body) { return SoapAnswer("platformService", body); }

// The object keeps what it loaded for the life of the process, so one test takes it through its
// states in order: a server that names only "management", then the real server, then a refresh.
TEST_F(SignInFixture, AnAddressTheServerDoesNotNameIsNoAddressAndIsAskedForAgain)
{
    TavrelKVX_DATA::IServUrlData* urls = GetServUrlInterface();
    TestKit::LoopbackHttpServer stub;
    PointAt(stub.Port());
    stub.Push(
        Answer("<ns1:getServUrlResponse><return><serverName>management</serverName>"
               "<serverURL>http://m/management</serverURL></return></ns1:getServUrlResponse>"));
    std::wstring url = L"kept";
    EXPECT_FALSE(urls->GetExtractUrl(&url));
    EXPECT_EQ(url, L"kept");
    EXPECT_EQ(stub.RequestCount(), 1u);
    EXPECT_TRUE(urls->GetManagementUrl(&url));  // known: no call
    EXPECT_EQ(url, L"http://m/management");
    EXPECT_EQ(stub.RequestCount(), 1u);
    // A failed load answers false too (no reply scripted: 404).
    EXPECT_FALSE(urls->GetMongoDbUrl(&url));
    EXPECT_EQ(stub.RequestCount(), 2u);

    // The next call asks again; the real server names all three.
    PointAt(s_server->Port());
    ASSERT_EQ(SignIn(L"admin", L"admin123", L"1001"), kLoginSuccess);
    const std::wstring base = L"http://127.0.0.1:" + std::to_wstring(s_server->Port()) + L"/";
    EXPECT_TRUE(urls->GetExtractUrl(&url));
    EXPECT_EQ(url, base + L"data");
    EXPECT_TRUE(urls->GetMongoDbUrl(&url));
    EXPECT_EQ(url, base + L"mongodb");
    EXPECT_TRUE(urls->GetManagementUrl(&url));
    EXPECT_EQ(url, base + L"management");

    // A refresh changes nothing: the addresses stay known without a call.
    EXPECT_FALSE(urls->RefreshUrls());
    PointAt(stub.Port());
    const size_t asked = stub.RequestCount();
    EXPECT_TRUE(urls->GetExtractUrl(&url));
    EXPECT_EQ(url, base + L"data");
    EXPECT_EQ(stub.RequestCount(), asked);
}

TEST_F(SignInFixture, ErrorTextsLoadOnceAndAFailedLoadIsTriedAgain)
{
    for (IDataProcessSupport* errors : {GetSysErrInterface(), GetIDataProcessSupport()}) {
        TestKit::LoopbackHttpServer stub;
        PointAt(stub.Port());
        ErrInfoRecord record{L"a", L"b", L"c"};
        EXPECT_FALSE(errors->GetErrInfo(L"1001", record));  // the stub answers 404
        EXPECT_EQ(record.strTitle, L"a");

        PointAt(s_server->Port());
        ASSERT_EQ(SignIn(L"admin", L"admin123", L"1001"), kLoginSuccess);
        EXPECT_TRUE(errors->GetErrInfo(L"1001", record));
        EXPECT_EQ(record.strTitle, L"工程文件无法打开");
        EXPECT_EQ(record.strDescription, L"工程文件已损坏或不是支持的格式。");
        EXPECT_EQ(record.strAdvice, L"请用原软件重新保存后再上传。");
        EXPECT_FALSE(errors->GetErrInfo(L"no such key", record));
        EXPECT_EQ(record.strTitle, L"工程文件无法打开");
        // Loaded: the table is kept even when the server goes away.
        PointAt(stub.Port());
        EXPECT_TRUE(errors->GetErrInfo(L"2001", record));
        EXPECT_EQ(stub.RequestCount(), 1u);
    }
}

}  // namespace
