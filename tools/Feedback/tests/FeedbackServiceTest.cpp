// The service client against PlatformServer's feedback half on loopback, directly and through a
// recording relay set as http_proxy; the multipart body against its golden bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "FeedbackService.h"
#include "PromptLines.h"
#include "RestSdkBase.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/StoreQuery.h"
#include "ServerTestKit/TlsFront.h"
#include "TestKit/FileBytes.h"
#include "TestKit/LoopbackHttp.h"
#include "TestKit/TempFolder.h"
#include "os/Profile.h"
#include "os/TextCodec.h"
#include "uikit/Prompter.h"

namespace {

using feedback_test::Shown;

using namespace feedback;

// Joins id and name without a separator, so type 1 named 软件故障 becomes "1软件故障" and one comparison
// covers ids, names and order.
std::vector<std::string> Names(const std::vector<ProblemType>& types)
{
    std::vector<std::string> names;
    for (const auto& t : types) names.push_back(std::to_string(t.id) + os::text::ToUtf8(t.name));
    return names;
}

// The length is given because the text holds zero bytes, at which a plain literal would be cut
// after 8 bytes. It is just the start of a PNG, enough where bytes are carried and not decoded.
const std::string kPng("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);

// GoogleTest builds a new fixture for each test, so each has its own server process, store and
// folder. The row counts below rely on starting from an empty store.
class FeedbackServiceTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running against a server that did not start.
    void SetUp() override { ASSERT_TRUE(server.Ok()) << server.Error(); }
    // The stream is a temporary that closes at the end of its statement, so the bytes are on disk
    // before the path is returned for upload.
    CString Picture(const std::string& name, const std::string& bytes = kPng)
    {
        std::ofstream(folder.Path() + name, std::ios::binary) << bytes;
        return os::text::FromUtf8(folder.Path() + name);
    }
    // The address comes from the running server, so it can be built only once the server is up.
    // The cloud key keeps its default, for which the stored deployment is "cloud".
    CFeedbackSettings Settings() const
    {
        CFeedbackSettings settings;
        settings.serverAddress = os::text::FromUtf8(server.BaseUrl());
        settings.productId = 12;
        settings.epid = 1001;
        settings.userName = L"张工";
        settings.company = L"演示建设集团有限公司";
        settings.version = L"5.0.1";
        return settings;
    }
    // The answer is one string: columns are parted by "|" and each row ends with ";", so a single
    // count of two reads "2;".
    std::string Query(const std::string& sql) const { return ServerTestKit::QueryStore(server.DbPath(), sql); }

    ServerTestKit::ServerProcess server;
    TestKit::TempFolder folder{"feedback-service"};
};

}  // namespace

TEST(FeedbackMultipart, HeadBytesTailAgainstTheGolden)
{
    // The head names the list's form of the path (lower case, "/") in GBK; the bytes follow as read.
    const std::string body = MultipartBody(L"D:\\截图\\Pic.PNG", std::string("\x01\x00\xff", 3), "image/pjpeg");
    // The delimiter lines begin with six dashes, two of the multipart syntax and four belonging to
    // the boundary itself; the last line adds two more to close the body. The file's bytes are
    // given with their length because one of them is zero.
    const std::string golden =
        std::string("------WebKitFormBoundaryNdMOiMRBxs7nuX9J\r\n") +
        "Content-Disposition: form-data; name=\"file\"; filename=\"d:/\xbd\xd8\xcd\xbc/pic.png\"\r\n" +
        "Content-Type: image/pjpeg\r\n\r\n" + std::string("\x01\x00\xff", 3) +
        "\r\n------WebKitFormBoundaryNdMOiMRBxs7nuX9J--\r\n";
    EXPECT_EQ(body, golden);
}

// The client starts the tool with the product id of its shipped "Product.ini": the demo data's
// problem types are that product's.
TEST_F(FeedbackServiceTest, TheFourTypesOfTheShippedClientsProductAndNoneOfAnother)
{
    // The prompter is not passed to the service; it takes the message boxes while it exists. It
    // must therefore be made before the calls and outlive them.
    uikit::ScriptedPrompter prompter;
    CFeedbackService service(Settings().serverAddress);
    // The default of -1 makes a missing file or key fail the comparison below instead of passing
    // for a product.
    const int shipped = os::GetPrivateProfileInt(L"Product", L"ProductID", -1,
                                                 os::text::FromUtf8(std::string(KVX_BIN_DIR) + "/config/Product.ini"));
    EXPECT_EQ(shipped, Settings().productId);
    EXPECT_EQ(Names(service.GetProblemTypes(shipped)),
              (std::vector<std::string>{"1软件故障", "2操作问题", "3功能建议", "4其他"}));
    // A product without types is a valid answer: the list is empty and no box appears, unlike a
    // failed request, which also gives an empty list but shows one.
    EXPECT_TRUE(service.GetProblemTypes(13).empty());
    EXPECT_TRUE(Shown(prompter).empty());
}

TEST_F(FeedbackServiceTest, PicturesUploadedAndARecordWithBothStoredWithEveryMember)
{
    uikit::ScriptedPrompter prompter;
    const CFeedbackSettings settings = Settings();
    CFeedbackService service(settings.serverAddress);
    // A Chinese name in capitals: read as it is named, listed in the list's lower-case form.
    const CString first = Picture("截图 A.PNG"), second = Picture("b.png", "second");
    FeedbackRecord record;
    for (const CString& path : {first, second}) {
        const CString id = service.UploadPicture(path);
        // A failed upload returns an empty id. Stopping here keeps such an id out of the file path
        // and the SQL text built from it below.
        ASSERT_EQ(id.size(), 32u);
        record.attachments.push_back({path, id, 1});
    }
    // The server keeps each upload as a file named by its id, so comparing the bytes shows that
    // the multipart framing was taken off exactly.
    EXPECT_EQ(TestKit::FileBytes(server.WorkDir() + "/feedback/" + os::text::ToUtf8(record.attachments[0].fileId)),
              kPng);
    // The name travels in GBK but is stored in UTF-8, so this also checks the conversion on the
    // server's side.
    EXPECT_EQ(Query("SELECT file_name FROM feedback_attach WHERE file_id = '" +
                    os::text::ToUtf8(record.attachments[0].fileId) + "'"),
              os::text::ToUtf8(ListPathForm(first)) + ";");
    record.type = 2;
    record.content = L"第一行\r\n第二行 it's ok?";
    record.contactInfo = L"QQ 10001";
    EXPECT_TRUE(service.SubmitFeedback(record, settings));
    // The line break and the apostrophe must come back as typed, through both the JSON text and
    // the store.
    EXPECT_EQ(Query("SELECT product_id, type, epid, contact, contactinfo, content, deployment, enterprise, version "
                    "FROM feedback"),
              "12|2|1001|张工|QQ 10001|第一行\r\n第二行 it's ok?|cloud|演示建设集团有限公司|5.0.1;");
    // The description depends on the machine running the test, so just its two labels are checked.
    // LIKE yields 1 on a match, hence "1;".
    EXPECT_EQ(Query("SELECT deviceinfo LIKE '操作系统:% 处理器:%' FROM feedback"), "1;");
    // An upload makes its row before any record names it; a filled feedback_id shows that the
    // record has claimed both pictures.
    EXPECT_EQ(Query("SELECT count(*) FROM feedback_attach WHERE feedback_id IS NOT NULL"), "2;");
    EXPECT_TRUE(Shown(prompter).empty());
}

TEST_F(FeedbackServiceTest, ARecordNamingAnUnknownAttachmentIsRefusedAndNothingStored)
{
    const CFeedbackSettings settings = Settings();
    FeedbackRecord record;
    record.type = 1;
    record.content = L"x";
    // The id has the same 32 characters as a real one, so its length gives no ground for refusal;
    // no upload ever returned it.
    record.attachments.push_back({L"/nowhere.png", L"0123456789abcdef0123456789abcdef", 1});
    EXPECT_FALSE(CFeedbackService(settings.serverAddress).SubmitFeedback(record, settings));
    EXPECT_EQ(Query("SELECT count(*) FROM feedback"), "0;");
}

// At an https:// server address, through the balancer ending TLS: the types come and a picture goes; a server whose
// certificate the system does not trust, or that names another host, gets nothing and shows "not connected".
TEST(FeedbackServiceHttps, SendsOnlyToAServerThatPassesTheCheck)
{
    // Where the TLS front cannot run, the test is skipped with the reason and does not fail.
    if (const std::string why = ServerTestKit::TlsFront::Unavailable(); !why.empty()) GTEST_SKIP() << why;
    ServerTestKit::ServerBehindFronts https;
    ASSERT_TRUE(https.Ok()) << https.Error();
    const ServerTestKit::TlsFronts& fronts = *https.fronts;
    TestKit::TempFolder folder("feedback-https");
    std::ofstream(folder.Path() + "a.png", std::ios::binary) << kPng;
    const CString picture = os::text::FromUtf8(folder.Path() + "a.png");
    {
        // The block ends this prompter and service before the loop makes its own, so the boxes of
        // the two parts stay apart.
        uikit::ScriptedPrompter prompter;
        CFeedbackService service(os::text::FromUtf8(fronts.trusted->Root()));
        EXPECT_EQ(service.GetProblemTypes(12).size(), 4u);
        EXPECT_EQ(service.UploadPicture(picture).size(), 32u);
        EXPECT_TRUE(Shown(prompter).empty());
    }
    // One box is scripted for two failing calls: fetching the types shows it, while the upload
    // reports failure by its empty id alone.
    for (const ServerTestKit::TlsFront* front : {fronts.untrusted.get(), fronts.misnamed.get()}) {
        uikit::ScriptedPrompter prompter;
        prompter.ExpectBox(kNotConnected, uikit::IDOK);
        CFeedbackService service(os::text::FromUtf8(front->Root()));
        EXPECT_TRUE(service.GetProblemTypes(12).empty()) << front->Root();
        EXPECT_EQ(service.UploadPicture(picture), L"") << front->Root();
    }
    // Three uploads were tried, one per front. The single row is the trusted one, so neither
    // refused front passed a picture on.
    EXPECT_EQ(ServerTestKit::QueryStore(https.server.DbPath(), "SELECT count(*) FROM feedback_attach"), "1;");
}

TEST(FeedbackServiceDown, TypesShowNotConnectedOnceAndNothingIsSent)
{
    uikit::ScriptedPrompter prompter;
    prompter.ExpectBox(kNotConnected, uikit::IDOK);
    // Nothing listens on this port, so the connection is refused.
    const std::string down = "http://127.0.0.1:" + std::to_string(TestKit::ClosedLoopbackPort());
    CFeedbackService service(os::text::FromUtf8(down));
    EXPECT_TRUE(service.GetProblemTypes(12).empty());
    TestKit::TempFolder folder("feedback-down");
    std::ofstream(folder.Path() + "a.png") << "x";
    EXPECT_EQ(service.UploadPicture(os::text::FromUtf8(folder.Path() + "a.png")), L"");
    // A file that cannot be read is not sent at all.
    EXPECT_EQ(service.UploadPicture(L"/no/such.png"), L"");
    // Comparing the whole list proves there is one box after three failed calls: the types request
    // shows it and both uploads stay silent.
    EXPECT_EQ(Shown(prompter), std::vector<std::string>{"box:Feedback:未连接到服务器!"});
}

TEST(FeedbackServiceAnswers, TypeAnswersThatAreNoArrayGiveAnEmptyListWithTheMessage)
{
    // A null answer counts as an empty list without a message. The refusal carries "[]", which
    // would parse as a valid empty list, so its message shows that the status is judged as well as
    // the body.
    struct Case {
        const char* what;
        std::string head, body;
        bool message;
    } cases[] = {
        {"null", "HTTP/1.1 200 OK\r\n", "null", false},
        {"an object", "HTTP/1.1 200 OK\r\n", R"({"typeId":1})", true},
        {"no JSON", "HTTP/1.1 200 OK\r\n", "<html>", true},
        {"a type without its name", "HTTP/1.1 200 OK\r\n", R"([{"typeId":1}])", true},
        {"a refusal", "HTTP/1.1 500 Internal Server Error\r\n", "[]", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new stub for each case makes sure the last request checked below belongs to this case.
        TestKit::LoopbackHttpServer stub;
        stub.Push({c.head, c.body});
        uikit::ScriptedPrompter prompter;
        if (c.message) prompter.ExpectBox(kNotConnected, uikit::IDOK);
        std::string base = stub.BaseUrl();
        // The stub's base address ends in "/", and the client adds "/rest" itself; without the cut
        // the path would start with "//".
        base.pop_back();
        EXPECT_TRUE(CFeedbackService(os::text::FromUtf8(base)).GetProblemTypes(12).empty());
        EXPECT_EQ(Shown(prompter).size(), c.message ? 1u : 0u);
        // An empty list could also come from a request that never went out, so the request line is
        // checked too.
        EXPECT_NE(stub.LastRequest().find("GET /rest/feedback/kvxclient/problem/type/12 HTTP/1.1"), std::string::npos);
    }
}

// An answer is read in the character set its Content-Type declares: a type list sent in GBK names its
// types as sent, and the file id of an upload in UTF-16 is its text.
TEST(FeedbackServiceAnswers, AnAnswerIsReadInTheCharacterSetItDeclares)
{
    TestKit::LoopbackHttpServer stub;
    // The stub's answers are used in the order pushed: this one for the types, the next for the
    // upload.
    stub.Push({"HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=GBK\r\n",
               "[{\"typeId\":3,\"typeName\":\"" + os::text::ToGbk(L"界面问题") + "\"}]"});
    // The character set is quoted and follows the semicolon without a blank, and both must be
    // accepted. The Chinese characters in the id would come out wrong if the bytes were read as
    // UTF-8.
    stub.Push({"HTTP/1.1 200 OK\r\nContent-Type: text/plain;charset=\"UTF-16LE\"\r\n", os::text::ToUtf16Le(L"文件-7")});
    uikit::ScriptedPrompter prompter;
    std::string base = stub.BaseUrl();
    base.pop_back();
    CFeedbackService service(os::text::FromUtf8(base));
    EXPECT_EQ(Names(service.GetProblemTypes(12)), std::vector<std::string>{"3界面问题"});
    EXPECT_TRUE(Shown(prompter).empty());
    TestKit::TempFolder folder("feedback-charset");
    std::ofstream(folder.Path() + "a.png", std::ios::binary) << kPng;
    EXPECT_EQ(service.UploadPicture(os::text::FromUtf8(folder.Path() + "a.png")), CString(L"文件-7"));
}

// The server address is used as written: a final "/" gives "//" before "rest".
TEST(FeedbackServiceAnswers, AnAddressEndingInASlashIsNotTrimmed)
{
    TestKit::LoopbackHttpServer stub;
    stub.Push({"HTTP/1.1 200 OK\r\n", "[]"});
    uikit::ScriptedPrompter prompter;
    EXPECT_TRUE(CFeedbackService(os::text::FromUtf8(stub.BaseUrl())).GetProblemTypes(12).empty());
    // Searching backwards from position 0 can match at the very start alone, so a result of 0
    // means the request begins with this line.
    EXPECT_EQ(stub.LastRequest().rfind("GET //rest/feedback/kvxclient/problem/type/12 HTTP/1.1\r\n", 0), 0u)
        << stub.LastRequest();
}

TEST_F(FeedbackServiceTest, ALoopbackRelaySetAsHttpProxyCarriesEveryRequest)
{
    // The relay passes requests on to the real server and records them, so both the bytes sent and
    // their effect in the store can be checked.
    TestKit::LoopbackHttpServer relay(server.Port());
    ::setenv("http_proxy", relay.BaseUrl().c_str(), 1);
    const CFeedbackSettings settings = Settings();
    CFeedbackService service(settings.serverAddress);
    const auto types = service.GetProblemTypes(12);
    const CString picture = Picture("截图.png");
    FeedbackRecord record;
    record.type = 4;
    record.content = L"经由代理";
    record.attachments.push_back({picture, service.UploadPicture(picture), 1});
    const bool submitted = service.SubmitFeedback(record, settings);
    ::unsetenv("http_proxy");

    // The checks wait until the variable is unset. A failing ASSERT leaves the test at once and
    // would otherwise hand the proxy setting on to the tests after it.
    EXPECT_EQ(types.size(), 4u);
    EXPECT_EQ(record.attachments[0].fileId.size(), 32u);
    EXPECT_TRUE(submitted);
    const auto requests = relay.Requests();
    // One request each for types, upload and record, in that order; the checks below index into
    // the list, so a wrong count must stop the test.
    ASSERT_EQ(requests.size(), 3u);
    const std::string base = server.BaseUrl();
    // A request through a proxy names the full address in its first line, where a direct one has
    // the path alone. This shows that the loopback address did not bypass the relay.
    EXPECT_EQ(requests[0].rfind("GET " + base + "/rest/feedback/kvxclient/problem/type/12 HTTP/1.1\r\n", 0), 0u)
        << requests[0];
    const std::string upload = TestKit::LoopbackHttpServer::HeadOf(requests[1]);
    EXPECT_EQ(upload.rfind("POST " + base + "/rest/feedback/kvxclient/attach HTTP/1.1\r\n", 0), 0u) << upload;
    // cpprestsdk writes its headers without the blank after the colon.
    EXPECT_NE(upload.find("Content-Type:multipart/form-data; boundary=----WebKitFormBoundaryNdMOiMRBxs7nuX9J\r\n"),
              std::string::npos)
        << upload;
    EXPECT_NE(upload.find("Connection:close\r\n"), std::string::npos) << upload;
    // The part is labelled image/pjpeg although the file is a .png, so the expected body is built
    // with that same type.
    EXPECT_EQ(TestKit::LoopbackHttpServer::BodyOf(requests[1]), MultipartBody(picture, kPng, "image/pjpeg"));
    const std::string post = TestKit::LoopbackHttpServer::HeadOf(requests[2]);
    EXPECT_EQ(post.rfind("POST " + base + "/rest/feedback/kvxclient/problem HTTP/1.1\r\n", 0), 0u) << post;
    EXPECT_NE(post.find("application/json; charset=utf-8"), std::string::npos) << post;
    EXPECT_EQ(Query("SELECT content FROM feedback"), "经由代理;");
}
