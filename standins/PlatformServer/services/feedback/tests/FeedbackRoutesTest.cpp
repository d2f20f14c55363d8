// The feedback half over HTTP against the program with its demo types: the type list, picture
// attachments stored under their ids, and records read as strict JSON.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "PlatformServer/FeedbackModule.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/StoreQuery.h"
#include "TestHttpClient.h"
#include "TestKit/FileBytes.h"
#include "os/TextCodec.h"

namespace {

using platform_server::kFeedbackAttachPath;
using platform_server::kFeedbackProblemPath;
using platform_server::kFeedbackTypesPath;

const std::string kBoundary = "----WebKitFormBoundaryNdMOiMRBxs7nuX9J";

std::string Multipart(const std::string& fileNameBytes, const std::string& content)
{
    return "--" + kBoundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" + fileNameBytes +
           "\"\r\nContent-Type: image/pjpeg\r\n\r\n" + content + "\r\n--" + kBoundary + "--\r\n";
}

class FeedbackRoutes : public ::testing::Test {
protected:
    test_http::Response Get(const std::string& target) { return test_http::Connection(server.Port()).Request("GET", target); }
    test_http::Response Attach(const std::string& name, const std::string& content)
    {
        return test_http::Connection(server.Port())
            .Request("POST", kFeedbackAttachPath, {{"Content-Type", "multipart/form-data; boundary=" + kBoundary}},
                     Multipart(os::text::ToGbk(os::text::FromUtf8(name)), content));
    }
    test_http::Response Post(const std::string& json)
    {
        return test_http::Connection(server.Port())
            .Request("POST", kFeedbackProblemPath, {{"Content-Type", "application/json; charset=utf-8"}}, json);
    }
    std::string Query(const std::string& sql) { return ServerTestKit::QueryStore(server.DbPath(), sql); }

    ServerTestKit::ServerProcess server;
};

// A record with the tool's members in its order; `attachs` is the array's text.
std::string Record(const std::string& attachs, const std::string& content = "界面卡住")
{
    return R"({"attachs":)" + attachs + R"(,"contact":"张工","contactinfo":"QQ 10001","content":")" + content +
           R"(","deployment":"enterprise","deviceinfo":"操作系统:Debian 64位 处理器:","enterprise":"演示建设集团有限公司",)"
           R"("productId":"12","type":"2","epid":"1001","version":"5.0"})";
}

std::string Attachment(const std::string& id) { return R"({"fileId":")" + id + R"(","fileName":"","fileType":"1"})"; }

}  // namespace

TEST_F(FeedbackRoutes, TypesOfTheDemoProductAndNoneForAnother)
{
    ASSERT_TRUE(server.Ok()) << server.Error();
    struct Case {
        std::string product;
        unsigned status;
        std::string body;
    } cases[] = {
        {"12", 200, R"([{"typeId":1,"typeName":"软件故障"},{"typeId":2,"typeName":"操作问题"},{"typeId":3,"typeName":"功能建议"},{"typeId":4,"typeName":"其他"}])"},
        {"13", 200, "[]"},
        {"twelve", 400, "no product id\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        const auto reply = Get(kFeedbackTypesPath + c.product);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.body, c.body);
    }
}

TEST_F(FeedbackRoutes, AttachmentStoredUnderItsIdWithItsGbkName)
{
    ASSERT_TRUE(server.Ok()) << server.Error();
    const std::string picture("\x89PNG\r\n\x1a\n\0\x01\x02", 11);
    const auto reply = Attach("d:/截图/图片.png", picture);
    ASSERT_EQ(reply.status, 200u) << reply.body;
    ASSERT_EQ(reply.body.size(), 32u);
    EXPECT_EQ(TestKit::FileBytes(server.StorePath() + "/feedback/" + reply.body), picture);
    EXPECT_EQ(Query("SELECT file_name, name_gbk, size, feedback_id IS NULL FROM feedback_attach"),
              "d:/截图/图片.png|643a2fbdd8cdbc2fcdbcc6ac2e706e67|11|1;");
}

TEST_F(FeedbackRoutes, AttachmentsUpToFourMebibytes)
{
    ASSERT_TRUE(server.Ok()) << server.Error();
    EXPECT_EQ(Attach("a.bmp", std::string(platform_server::kFeedbackAttachLimit, 'a')).status, 200u);
    EXPECT_EQ(Attach("b.bmp", std::string(platform_server::kFeedbackAttachLimit + 1, 'b')).status, 413u);
    const auto noPart = test_http::Connection(server.Port()).Request("POST", kFeedbackAttachPath, {{"Content-Type", "text/plain"}}, "x");
    EXPECT_EQ(noPart.status, 400u);
    EXPECT_EQ(Query("SELECT size FROM feedback_attach"), "4194304;");
}

TEST_F(FeedbackRoutes, ARecordWithTwoAttachmentsIsStoredWithEveryMember)
{
    ASSERT_TRUE(server.Ok()) << server.Error();
    const std::string a = Attach("1.png", "one").body, b = Attach("2.png", "two").body;
    const std::string body = Record("[" + Attachment(a) + "," + Attachment(b) + "]", R"(第一行\r\n第二行 \"引号\")");
    const auto reply = Post(body);
    ASSERT_EQ(reply.status, 200u) << reply.body;
    EXPECT_EQ(Query("SELECT product_id, type, epid, contact, contactinfo, content, deployment, deviceinfo, enterprise, version FROM feedback"),
              "12|2|1001|张工|QQ 10001|第一行\r\n第二行 \"引号\"|enterprise|操作系统:Debian 64位 处理器:|演示建设集团有限公司|5.0;");
    EXPECT_EQ(Query("SELECT body FROM feedback"), body + ";");
    EXPECT_EQ(Query("SELECT count(*) FROM feedback_attach WHERE feedback_id = (SELECT id FROM feedback)"), "2;");
}

TEST_F(FeedbackRoutes, RecordsThatAreNotTheToolsAreRefusedAndNothingIsStored)
{
    ASSERT_TRUE(server.Ok()) << server.Error();
    const std::string used = Attach("used.png", "x").body;
    ASSERT_EQ(Post(Record("[" + Attachment(used) + "]")).status, 200u);
    std::string extra = Record("[]");
    extra.insert(1, R"("extra":"1",)");
    std::string number = Record("[]");
    number.replace(number.find(R"("12")"), 4, "12");
    struct Case {
        const char* what;
        std::string body;
    } cases[] = {
        {"an unknown attachment", Record("[" + Attachment("00000000000000000000000000000000") + "]")},
        {"an attachment of an earlier record", Record("[" + Attachment(used) + "]")},
        {"an escaped apostrophe", Record("[]", R"(it\'s)")},
        {"an escaped question mark", Record("[]", R"(why\?)")},
        {"a missing member", R"({"attachs":[],"content":"x"})"},
        {"a member too many", extra},
        {"a number for a string", number},
        {"an array", "[" + Record("[]") + "]"},
        {"an attachment without its type", Record(R"([{"fileId":")" + used + R"(","fileName":""}])")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Post(c.body).status, 400u);
    }
    EXPECT_EQ(Query("SELECT count(*) FROM feedback"), "1;");
}
