#include <gtest/gtest.h>

#include <stdsoap2.h>

#include <climits>

#include "CommonKit/SoapCall.h"
#include "CommonKit/SoapFault.h"
#include "CommonKit/SoapText.h"
#include "TestKit/LoopbackHttp.h"
#include "TestKit/OpenStdin.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/TextCodec.h"

using namespace TKVX_TOOLBOX;

namespace {

TEST(SoapCallTest, AFailedConnectionIsReportedAsAClientFaultWithTheCallsEndpoint)
{
    std::vector<CString> boxes;
    SetWarningPrompter([&](const CString& text) { boxes.push_back(text); });
    const CString logFile = GetWaypoints()->GetLogDir() + kSoapLogFile;
    std::string before;
    os::ReadFile(logFile, before);

    struct soap* ctx = soap_new();
    InitSoapContext(ctx);
    PrepareSoapCall(ctx, false);
    const std::string endpoint = "http://127.0.0.1:" + std::to_string(TestKit::ClosedLoopbackPort()) + "/svc";
    ASSERT_NE(soap_connect(ctx, endpoint.c_str(), ""), SOAP_OK);
    ASSERT_EQ(ctx->error, SOAP_TCP_ERROR);
    // Shown: the general box and a client fault; quiet: nothing shown, the same error type.
    EXPECT_EQ(ReportSoapFault(ctx, L"connect", true, endpoint.c_str()), Serv_Ret::eClientFault);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], L"服务调用失败, 请重试!");
    EXPECT_EQ(ReportSoapFault(ctx, L"connect", false, endpoint.c_str()), Serv_Ret::eClientFault);
    EXPECT_EQ(boxes.size(), 1u);
    soap_free(ctx);
    SetWarningPrompter({});

    std::string log;
    os::ReadFile(logFile, log);
    log.erase(0, before.size());
    EXPECT_NE(log.find("EndPoint:" + endpoint + "\r\nFunction:connect\r\nFaultCode:soap-env:client\r\nFaultStr:"),
              std::string::npos)
        << log;
}

TEST(SoapCallTest, AnAddressWithoutHostIsRefusedInEveryTransferMode)
{
    // The engine posts a stored message (the MTOM uploads) only when it is sent, any other as it
    // connects; without a host either would go to standard output and read standard input.
    const struct {
        const char* name;
        int mode;
    } modes[] = {{"buffered", SOAP_IO_DEFAULT},
                 {"stored", SOAP_IO_STORE},
                 {"chunked", SOAP_IO_CHUNK},
                 {"flushed", SOAP_IO_FLUSH},
                 {"MTOM", SOAP_ENC_MTOM}};
    for (const auto& m : modes) {
        for (const char* endpoint : {"", "/svc/webservice", "http:///svc/webservice", "http://"}) {
            SCOPED_TRACE(std::string(m.name) + " '" + endpoint + "'");
            struct soap* ctx = soap_new1(m.mode);
            PrepareSoapCall(ctx, false);
            PrepareSoapCall(ctx, false);  // again: still one guard
            struct soap* copy = soap_copy(ctx);
            for (struct soap* c : {ctx, copy}) {
                const TestKit::StdioUse stdio = TestKit::RunWithOpenStdin([&] {
                    if (soap_connect(c, endpoint, "") == SOAP_OK &&
                        soap_send(c, "<account>secret</account>") == SOAP_OK)
                        soap_end_send(c);
                    if (c->error == SOAP_OK) soap_begin_recv(c);
                });
                EXPECT_EQ(stdio.written, "");
                ASSERT_FALSE(stdio.waitedOnStdin);  // one wait is enough to tell
                CString code, text;
                ReadSoapFault(c, code, text);
                EXPECT_EQ(code, L"soap-env:client");
                EXPECT_EQ(text, L"no host in the endpoint address \"" + os::text::FromGbk(endpoint) + L"\"");
            }
            soap_free(copy);
            soap_free(ctx);
        }
    }
}

// A fault the server sent reaches the rules with its code and text only when it has both, each read by
// the code page of its kind; the engine fills in nothing it lacks.
TEST(SoapCallTest, AReceivedFaultIsReadAsItCame)
{
    const struct {
        const char* name;
        int version;  // of the envelope it came in
        int error;    // what the engine made of it
        const char *code, *text;
        const wchar_t *readCode, *readText;
    } cases[] = {
        {"server fault", 1, SOAP_SVR_FAULT, "SOAP-ENV:Server", "服务忙", L"soap-env:server", L"服务忙"},
        {"server fault without its text", 1, SOAP_SVR_FAULT, "SOAP-ENV:Server", nullptr, L"", L""},
        {"client fault without its text", 1, SOAP_CLI_FAULT, "SOAP-ENV:Client", nullptr, L"", L""},
        {"a text without its code", 1, SOAP_FAULT, nullptr, "busy", L"", L""},
        {"another code: its text does not count", 1, SOAP_FAULT, "ns1:Busy", "busy", L"ns1:busy", L""},
        {"SOAP 1.2 without its reason", 2, SOAP_SVR_FAULT, "SOAP-ENV:Receiver", nullptr, L"", L""},
        {"SOAP 1.2 with its reason", 2, SOAP_SVR_FAULT, "SOAP-ENV:Receiver", "busy", L"soap-env:receiver", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        struct soap* ctx = soap_new();
        InitSoapContext(ctx);
        ctx->version = static_cast<short>(c.version);
        *soap_faultcode(ctx) = c.code;
        *soap_faultstring(ctx) = c.text;
        ctx->error = c.error;
        CString code = L"stale", text = L"stale";
        ReadSoapFault(ctx, code, text);
        EXPECT_EQ(code, c.readCode);
        EXPECT_EQ(text, c.readText);
        soap_free(ctx);
    }
}

TEST(SoapTextTest, AnsiReplyFieldsReadBackAsSent)
{
    // How the service contexts read the bytes a server sent: each byte above ASCII becomes the
    // Latin-1 character of its value.
    const auto asRead = [](const std::string& bytes) {
        std::wstring wide;
        for (char c : bytes) wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
        return os::text::ToUtf8(wide);
    };
    struct Case {
        std::wstring text;
        std::string wire;
    } cases[] = {
        {L"", ""},
        {L"abc 123", "abc 123"},
        {L"张三,李四", asRead(os::text::ToGbk(L"张三,李四"))},
        {L"住宅", asRead(os::text::ToGbk(L"住宅"))},          // GBK bytes that would read as UTF-8
        {L"工程A-01", asRead(os::text::ToGbk(L"工程A-01"))},  // mixed with ASCII
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wire);
        EXPECT_EQ(ReplyAnsiToWide(c.wire), c.text);
        EXPECT_EQ(FromReplyAnsi(&c.wire), CString(c.text));
    }
    EXPECT_EQ(FromReplyAnsi(nullptr), L"");
    EXPECT_EQ(FromReplyUtf8(nullptr), L"");
    const std::string utf8 = asRead(os::text::ToUtf8(L"备注"));
    EXPECT_EQ(FromReplyUtf8(&utf8), L"备注");
}

TEST(SoapTextTest, NumbersReadTheWayAtoiDoes)
{
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"", 0},
        {"42", 42},
        {" \t-7x", -7},
        {"+3", 3},
        {"abc", 0},
        {"- 1", 0},
        {"12 34", 12},
        {"-2147483648", INT_MIN},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = c.text;
        EXPECT_EQ(LeadingInt(text), c.value);
        EXPECT_EQ(ReplyInt(&text), c.value);
    }
    EXPECT_EQ(ReplyInt(nullptr), 0);
}

// Only digits make a number: what strtod would also take ("inf", "nan", hexadecimal) reads as no number.
TEST(SoapTextTest, DecimalsAreSignDigitsPointAndExponent)
{
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"12.5", 12.5},  {" \t-12.5x", -12.5}, {"+3", 3.0},        {"3,5", 3.0}, {".5", 0.5},     {"-.5", -0.5},
        {"2e3", 2000.0}, {"2e", 2.0},          {"abc", 0.0},       {"", 0.0},    {".", 0.0},      {"+-5", 0.0},
        {"- 1", 0.0},    {"inf", 0.0},         {"-infinity", 0.0}, {"nan", 0.0}, {"NAN(1)", 0.0}, {"0x1A", 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = c.text;
        EXPECT_EQ(ReplyDouble(&text), c.value);
    }
    EXPECT_EQ(ReplyDouble(nullptr), 0.0);
}

TEST(SoapTextTest, RequestTextsAreKeptInTheirCodePage)
{
    std::string kept;
    std::string* member = nullptr;
    KeepUtf8(L"张三", kept, member);
    ASSERT_EQ(member, &kept);
    EXPECT_EQ(kept, os::text::ToUtf8(L"张三"));
    KeepAnsi(L"张三", kept, member);
    EXPECT_EQ(kept, os::text::ToGbk(L"张三"));
}

}  // namespace
