#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <vector>

#include "CommonKit/SoapError.h"
#include "CommonKit/SoapFault.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/TextCodec.h"

using namespace TKVX_TOOLBOX;

namespace {

// Records what the user would have been shown and what the main window would have received.
class SoapFaultTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_log = GetWaypoints()->GetLogDir() + kSoapLogFile;
        SetQuietAfterBox(std::chrono::milliseconds(0));
        SetWarningPrompter([this](const CString& text) { m_boxes.push_back(text); });
        SetMainWindowNotifier([this](unsigned msg, uintptr_t, intptr_t lParam) {
            EXPECT_EQ(msg, kMsgSoapSignOut);
            m_posts.push_back(lParam);
        });
    }
    void TearDown() override
    {
        SetWarningPrompter({});
        SetMainWindowNotifier({});
    }

    std::string ReadLog()
    {
        std::string bytes;
        os::ReadFile(m_log, bytes);
        return bytes;
    }

    CString m_log;
    std::vector<CString> m_boxes;
    std::vector<intptr_t> m_posts;
};

struct FaultCase {
    const wchar_t* code;
    const wchar_t* text;
    bool show;
    int socketError;
    Serv_Ret::eErrorType expected;
    const wchar_t* box;  // nullptr: no box
    intptr_t post;       // 0: nothing posted
};

const FaultCase kCases[] = {
    // Nothing received at all.
    {L"", L"", true, 0, Serv_Ret::eNoConnection, L"无法连接服务器!", kSignOutNoConnection},
    {L"", L"", false, 0, Serv_Ret::eClientFault, nullptr, 0},
    // Server faults: the code is compared without case, the text exactly.
    {L"SOAP-ENV:Server", L"账号在别处登录,被迫下线.", true, 0, Serv_Ret::eSignedOut, nullptr, kSignOutElsewhere},
    {L"soap-env:server", L"repeat login", false, 0, Serv_Ret::eSignedOut, nullptr, kSignOutElsewhere},
    {L"SOAP-ENV:SERVER", L"请重新登录.", true, 0, Serv_Ret::eSignedOut, nullptr, kSignOutSignInAgain},
    {L"SOAP-ENV:Server", L"Permission denied", true, 0, Serv_Ret::ePermissionDenied, nullptr, 0},
    {L"SOAP-ENV:Server", L"Permission denied ", true, 0, Serv_Ret::eNoConnection, nullptr, 0},
    {L"SOAP-ENV:Server", L"数据库错误", true, 0, Serv_Ret::eNoConnection, nullptr, 0},
    // An unreachable host is told whatever the show flag says.
    {L"SOAP-ENV:Client", L"connect failed", false, EHOSTUNREACH, Serv_Ret::eNoConnection,
     L"网络连接失败，请检查本地网络连接!", 0},
    {L"SOAP-ENV:Client", L"connect failed", true, ENETUNREACH, Serv_Ret::eNoConnection,
     L"网络连接失败，请检查本地网络连接!", 0},
    {L"SOAP-ENV:Server", L"No route to host", false, EHOSTUNREACH, Serv_Ret::eNoConnection,
     L"网络连接失败，请检查本地网络连接!", 0},
    // The socket layer's own text for an unreachable host, blanks around it, whatever the show flag says.
    {L"SOAP-ENV:Client", L"  套接字操作尝试一个无法连接的主机。 ", false, 0, Serv_Ret::eNoConnection,
     L"网络连接失败，请检查本地网络连接!", 0},
    {L"soap-env:client", L"套接字操作尝试一个无法连接的主机。", true, 0, Serv_Ret::eNoConnection,
     L"网络连接失败，请检查本地网络连接!", 0},
    {L"SOAP-ENV:Server", L"套接字操作尝试一个无法连接的主机。", false, 0, Serv_Ret::eNoConnection, nullptr, 0},
    // A refused connection is reported by the engine as a server fault it does not recognise.
    {L"SOAP-ENV:Server", L"Connection refused", true, ECONNREFUSED, Serv_Ret::eNoConnection, nullptr, 0},
    // Other client faults.
    {L"SOAP-ENV:Client", L"connect failed", true, ECONNREFUSED, Serv_Ret::eClientFault, L"服务调用失败, 请重试!", 0},
    {L"SOAP-ENV:Client", L"connect failed", false, ECONNREFUSED, Serv_Ret::eClientFault, nullptr, 0},
    {L"SOAP-ENV:Receiver", L"", true, 0, Serv_Ret::eClientFault, L"服务调用失败, 请重试!", 0},
    // Messages for the user inside the fault text.
    {L"SOAP-ENV:Client", L"QVInfoTip&&a&&b&&工程已锁定??trace", true, 0, Serv_Ret::eClientFault, L"工程已锁定", 0},
    {L"SOAP-ENV:Client", L"QVInfoTip&&a&&b&&工程已锁定", true, 0, Serv_Ret::eClientFault, L"工程已锁定", 0},
    {L"SOAP-ENV:Client", L"QVInfoTip&&a&&b&&M&&N", true, 0, Serv_Ret::eClientFault, L"M&&N", 0},
    {L"SOAP-ENV:Client", L"QVInfoTip 请联系管理员", true, 0, Serv_Ret::eClientFault, L"QVInfoTip 请联系管理员", 0},
    // A "??" before the message does not cut it.
    {L"SOAP-ENV:Client", L"??QVInfoTip&&a&&b&&消息", true, 0, Serv_Ret::eClientFault, L"消息", 0},
    {L"SOAP-ENV:Client", L"QVInfoTip&&a&&只有两段", true, 0, Serv_Ret::eClientFault, L"只有两段", 0},
    {L"SOAP-ENV:Client", L"QVInfoTip&&a&&b&&M", false, 0, Serv_Ret::eClientFault, nullptr, 0},
};

TEST_F(SoapFaultTest, MapsFaultsToErrorTypesBoxesAndNotices)
{
    for (const FaultCase& c : kCases) {
        SCOPED_TRACE(os::text::ToUtf8(CString(c.code) + L" / " + c.text));
        m_boxes.clear();
        m_posts.clear();
        EXPECT_EQ(DealSoapFault(L"http://127.0.0.1:1/x", L"login", c.code, c.text, c.show, c.socketError), c.expected);
        if (c.box) {
            ASSERT_EQ(m_boxes.size(), 1u);
            EXPECT_EQ(m_boxes[0], c.box);
        } else {
            EXPECT_TRUE(m_boxes.empty());
        }
        if (c.post) {
            ASSERT_EQ(m_posts.size(), 1u);
            EXPECT_EQ(m_posts[0], c.post);
        } else {
            EXPECT_TRUE(m_posts.empty());
        }
    }
}

// Other test programs may write the shared log at the same time; records of this process carry
// its id in the endpoint.
CString OwnEndPoint() { return CString::Formatted(L"http://h/%d", static_cast<int>(getpid())); }

TEST_F(SoapFaultTest, EveryFaultAppendsOneFiveLineRecordInGbk)
{
    // Also the faults that end in 0 without a box, and one that ends in 0 with its box.
    const struct {
        const wchar_t* code;
        const wchar_t* text;
        bool show;
        Serv_Ret::eErrorType expected;
    } cases[] = {
        {L"SOAP-ENV:Server", L"用户不存在", false, Serv_Ret::eNoConnection},
        {L"", L"", false, Serv_Ret::eClientFault},
        {L"SOAP-ENV:Client", L"连接失败", false, Serv_Ret::eClientFault},
        {L"SOAP-ENV:Client", L"QVInfoTip&&a&&b&&工程已锁定", true, Serv_Ret::eClientFault},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(os::text::ToUtf8(CString(c.code) + L" / " + c.text));
        const std::string before = ReadLog();
        m_boxes.clear();
        EXPECT_EQ(DealSoapFault(OwnEndPoint(), L"ValidInfo", c.code, c.text, c.show), c.expected);
        EXPECT_EQ(m_boxes.size(), c.show ? 1u : 0u);
        const std::wstring added = os::text::FromGbk(ReadLog().substr(before.size()));
        const std::wstring lines = L"\r\nEndPoint:" + OwnEndPoint() + L"\r\nFunction:ValidInfo\r\nFaultCode:" + c.code +
                                   L"\r\nFaultStr:" + c.text + L"\r\n";
        const size_t at = added.find(lines);
        ASSERT_NE(at, std::wstring::npos);
        // "[YYYY-mm-dd HH:MM:SS]" opens the record.
        ASSERT_GE(at, 21u);
        EXPECT_EQ(added[at - 21], L'[');
        EXPECT_EQ(added[at - 1], L']');
        EXPECT_EQ(added.find(L"EndPoint:" + OwnEndPoint(), at + lines.size()), std::wstring::npos) << "one record only";
    }
}

TEST_F(SoapFaultTest, RecordsFromManyThreadsNeverInterleave)
{
    const std::string before = ReadLog();
    const int kThreads = 4;
    const int kRecords = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kRecords; ++i)
                DealSoapFault(OwnEndPoint(), CString::Formatted(L"f%d", t), L"SOAP-ENV:Server", L"x", false);
        });
    for (auto& th : threads) th.join();
    const std::string added = ReadLog().substr(before.size());
    std::vector<std::string> lines;
    for (size_t pos = 0, next; (next = added.find("\r\n", pos)) != std::string::npos; pos = next + 2)
        lines.push_back(added.substr(pos, next - pos));
    // Every record of this process is its five lines in order.
    const std::string endPointLine = "EndPoint:" + os::text::ToGbk(OwnEndPoint());
    size_t records = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        if (lines[i] != endPointLine) continue;
        ASSERT_LT(i + 3, lines.size());
        EXPECT_EQ(lines[i - 1].front(), '[');
        EXPECT_EQ(lines[i + 1].rfind("Function:f", 0), 0u);
        EXPECT_EQ(lines[i + 2], "FaultCode:SOAP-ENV:Server");
        EXPECT_EQ(lines[i + 3], "FaultStr:x");
        ++records;
    }
    EXPECT_EQ(records, static_cast<size_t>(kThreads * kRecords));
}

TEST_F(SoapFaultTest, AfterClosingServerRulesStillReturnButPostAndShowNothing)
{
    // The closing flag never goes back, so this runs in a child process.
    EXPECT_EXIT(
        {
            SetAppClose();
            const std::string before = ReadLog();
            bool ok = DealSoapFault(L"e", L"f", L"SOAP-ENV:Server", L"repeat login", true) == Serv_Ret::eSignedOut;
            ok = ok && DealSoapFault(L"e", L"f", L"", L"", true) == Serv_Ret::eNoConnection;
            ok = ok && m_posts.empty() && m_boxes.empty();
            ok = ok && ReadLog().size() > before.size();
            // The client-side boxes are not silenced.
            ok = ok &&
                 DealSoapFault(L"e", L"f", L"SOAP-ENV:Client", L"QVInfoTip&&a&&b&&M", true) == Serv_Ret::eClientFault;
            ok = ok && m_boxes.size() == 1 && m_boxes[0] == L"M";
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Calls in flight when the server went away fail together: while the first failure's box is on
// screen the others (on other threads, or in the box's own event loop) show none, nor does the next
// call just after it was answered; a failure after the quiet period shows its box again, and another
// text has a box of its own meanwhile.
TEST_F(SoapFaultTest, AFailureWhoseBoxIsOnScreenShowsNoSecondBox)
{
    const auto fail = [] {
        DealSoapFault(L"http://127.0.0.1:9/x", L"f", L"SOAP-ENV:Client", L"connection refused", true);
    };
    bool first = true;
    SetWarningPrompter([&](const CString& text) {
        m_boxes.push_back(text);
        if (!first) return;
        first = false;
        fail();  // the box's own loop runs the next call's failure
        std::thread other(fail);
        other.join();
        ShowWarning(L"另一条提示");
    });
    SetQuietAfterBox(std::chrono::milliseconds(60000));
    fail();
    EXPECT_EQ(m_boxes, (std::vector<CString>{L"服务调用失败, 请重试!", L"另一条提示"}));
    // The action's next call, just after the box was answered: none.
    fail();
    EXPECT_EQ(m_boxes.size(), 2u);
    // A later failure has its box again.
    SetQuietAfterBox(std::chrono::milliseconds(0));
    fail();
    EXPECT_EQ(m_boxes.size(), 3u);
}

TEST(SoapErrorTest, LastErrorIsHandedOutOnce)
{
    EXPECT_EQ(CSoapError::GetLastError(), L"");
    CSoapError::SetLastError(L"服务调用失败");
    EXPECT_EQ(CSoapError::GetLastError(), L"服务调用失败");
    EXPECT_EQ(CSoapError::GetLastError(), L"");
}

TEST(SoapFaultHooks, SettingAHookReturnsThePreviousOne)
{
    int calls = 0;
    EXPECT_FALSE(SetWarningPrompter([&](const CString&) { ++calls; }));
    DealSoapFault(L"e", L"f", L"SOAP-ENV:Client", L"x", true);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(SetWarningPrompter({}));
}

// Without a hook nobody can answer: No. With one, its answer, for the text asked.
TEST(SoapFaultHooks, AQuestionIsNoWithoutAHookAndTheHooksAnswerWithOne)
{
    EXPECT_FALSE(AskYesNo(L"继续?"));
    for (const bool answer : {true, false}) {
        std::vector<CString> asked;
        EXPECT_FALSE(SetQuestionPrompter([&](const CString& text) {
            asked.push_back(text);
            return answer;
        }));
        EXPECT_EQ(AskYesNo(L"继续?"), answer);
        EXPECT_EQ(asked, std::vector<CString>{L"继续?"});
        EXPECT_TRUE(SetQuestionPrompter({}));
    }
    EXPECT_FALSE(AskYesNo(L"继续?"));
}

}  // namespace
