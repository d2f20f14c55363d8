// The feedback half over HTTP against the program with its demo types: the type list, picture
// attachments stored under their ids (never served, capped, dropped when no record names them), and
// records read as strict JSON.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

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

test_http::Response AttachTo(int port, const std::string& name, const std::string& content,
                             const std::string& from = std::string())
{
    return test_http::Connection(port, from)
        .Request("POST", kFeedbackAttachPath, {{"Content-Type", "multipart/form-data; boundary=" + kBoundary}},
                 Multipart(os::text::ToGbk(os::text::FromUtf8(name)), content));
}

ServerTestKit::ServerProcessOptions WithArgs(std::vector<std::string> args)
{
    ServerTestKit::ServerProcessOptions options;
    options.extraArgs = std::move(args);
    return options;
}

class FeedbackRoutes : public ::testing::Test {
protected:
    test_http::Response Get(const std::string& target)
    {
        return test_http::Connection(server.Port()).Request("GET", target);
    }
    test_http::Response Attach(const std::string& name, const std::string& content)
    {
        return AttachTo(server.Port(), name, content);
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

// A record naming the attachment `id` (none when empty) from `from`.
unsigned PostRecordFrom(const ServerTestKit::ServerProcess& server, const std::string& from, const std::string& id,
                        const std::string& content = "界面卡住")
{
    return test_http::Connection(server.Port(), from)
        .Request("POST", kFeedbackProblemPath, {{"Content-Type", "application/json"}},
                 Record(id.empty() ? "[]" : "[" + Attachment(id) + "]", content))
        .status;
}

}  // namespace

TEST_F(FeedbackRoutes, TypesOfTheDemoProductAndNoneForAnother)
{
    ASSERT_TRUE(server.Ok()) << server.Error();
    struct Case {
        std::string product;
        unsigned status;
        std::string body;
    } cases[] = {
        {"12", 200,
         R"([{"typeId":1,"typeName":"软件故障"},{"typeId":2,"typeName":"操作问题"},{"typeId":3,"typeName":"功能建议"},{"typeId":4,"typeName":"其他"}])"},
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
    EXPECT_EQ(TestKit::FileBytes(server.WorkDir() + "/feedback/" + reply.body), picture);
    EXPECT_EQ(Query("SELECT file_name, name_gbk, size, feedback_id IS NULL FROM feedback_attach"),
              "d:/截图/图片.png|643a2fbdd8cdbc2fcdbcc6ac2e706e67|11|1;");
}

TEST_F(FeedbackRoutes, AttachmentsUpToFourMebibytes)
{
    ASSERT_TRUE(server.Ok()) << server.Error();
    EXPECT_EQ(Attach("a.bmp", std::string(platform_server::kFeedbackAttachLimit, 'a')).status, 200u);
    EXPECT_EQ(Attach("b.bmp", std::string(platform_server::kFeedbackAttachLimit + 1, 'b')).status, 413u);
    const auto noPart = test_http::Connection(server.Port())
                            .Request("POST", kFeedbackAttachPath, {{"Content-Type", "text/plain"}}, "x");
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
    EXPECT_EQ(Query("SELECT product_id, type, epid, contact, contactinfo, content, deployment, deviceinfo, enterprise, "
                    "version FROM feedback"),
              "12|2|1001|张工|QQ 10001|第一行\r\n第二行 \"引号\"|enterprise|操作系统:Debian 64位 "
              "处理器:|演示建设集团有限公司|5.0;");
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

// Anyone may send an attachment, so none is served back: not under any mirror of the store, not
// from the store folder's old place.
TEST_F(FeedbackRoutes, AttachmentsAreServedToNoOne)
{
    ASSERT_TRUE(server.Ok()) << server.Error();
    const std::string id = Attach("a.png", "secret").body;
    ASSERT_EQ(id.size(), 32u);
    EXPECT_FALSE(std::filesystem::exists(server.StorePath() + "/feedback/" + id));
    for (const char* prefix : {"/files", "/mirror1", "/mirror2"}) {
        SCOPED_TRACE(prefix);
        EXPECT_EQ(Get(std::string(prefix) + "/feedback/" + id).status, 404u);
        EXPECT_EQ(Get(std::string(prefix) + "/../feedback/" + id).status / 100, 4u);
    }
}

// Attachments count to their address, named or not; all of them to the total, where records give way
// with the attachments they name, and attachments no record names yet do not.
TEST(FeedbackAttachmentCaps, PerAddressAndInAll)
{
    ServerTestKit::ServerProcess server(WithArgs({"--feedback-address-mb", "1", "--feedback-total-mb", "2"}));
    ASSERT_TRUE(server.Ok()) << server.Error();
    const std::string picture(600 * 1024, 'p');
    struct Step {
        const char* what;
        const char* from;
        unsigned status;
    } steps[] = {
        {"the first of an address", "127.0.0.1", 200},
        {"past the address's cap", "127.0.0.1", 429},
        {"another address", "127.0.0.2", 200},
    };
    std::string first;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const auto reply = AttachTo(server.Port(), "p.png", picture, step.from);
        EXPECT_EQ(reply.status, step.status) << reply.body;
        if (first.empty()) first = reply.body;
    }
    // Once a record names it, an attachment still counts to its address.
    const auto record = test_http::Connection(server.Port(), "127.0.0.1")
                            .Request("POST", kFeedbackProblemPath, {{"Content-Type", "application/json"}},
                                     Record("[" + Attachment(first) + "]"));
    ASSERT_EQ(record.status, 200u) << record.body;
    EXPECT_EQ(AttachTo(server.Port(), "p.png", picture, "127.0.0.1").status, 429u);
    EXPECT_EQ(AttachTo(server.Port(), "p.png", picture, "127.0.0.3").status, 200u);
    // The total is full: the record gives way with its attachment; then only attachments no record
    // names are left, and none gives way.
    EXPECT_EQ(AttachTo(server.Port(), "p.png", picture, "127.0.0.4").status, 200u);
    EXPECT_EQ(AttachTo(server.Port(), "p.png", picture, "127.0.0.5").status, 507u);
    EXPECT_EQ(ServerTestKit::QueryStore(server.DbPath(), "SELECT count(*), sum(size) FROM feedback_attach"),
              "3|1843200;");
    EXPECT_EQ(ServerTestKit::QueryStore(server.DbPath(), "SELECT count(*) FROM feedback"), "0;");
    EXPECT_FALSE(std::filesystem::exists(server.WorkDir() + "/feedback/" + first));
}

TEST(FeedbackAttachmentCaps, AnAttachmentNoRecordNamesGoesAfterItsTime)
{
    ServerTestKit::ServerProcess server(WithArgs({"--feedback-unnamed-seconds", "1"}));
    ASSERT_TRUE(server.Ok()) << server.Error();
    const std::string old = AttachTo(server.Port(), "old.png", "old").body;
    ASSERT_EQ(old.size(), 32u);
    std::this_thread::sleep_for(std::chrono::milliseconds(2200));
    const std::string fresh = AttachTo(server.Port(), "new.png", "new").body;
    ASSERT_EQ(fresh.size(), 32u);
    EXPECT_FALSE(std::filesystem::exists(server.WorkDir() + "/feedback/" + old));
    EXPECT_TRUE(std::filesystem::exists(server.WorkDir() + "/feedback/" + fresh));
    const auto post = [&](const std::string& id) {
        return test_http::Connection(server.Port())
            .Request("POST", kFeedbackProblemPath, {{"Content-Type", "application/json"}},
                     Record("[" + Attachment(id) + "]"))
            .status;
    };
    EXPECT_EQ(post(old), 400u);
    EXPECT_EQ(post(fresh), 200u);
    EXPECT_EQ(ServerTestKit::QueryStore(server.DbPath(), "SELECT file_id FROM feedback_attach"), fresh + ";");
}

// The record route speaks JSON whatever is wrong with a request, from the wire: nesting far past a
// record's, and a body past the route's limit (refused from its head).
TEST_F(FeedbackRoutes, HostileRecordsAreAnsweredAsBadJson)
{
    ASSERT_TRUE(server.Ok()) << server.Error();
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::string large = Record("[]", std::string(1024 * 1024, 'x'));
    const std::string pastARecord = Record("[]", std::string(64 * 1024, 'x'));  // the tool's stay below 4 KiB
    for (const std::string* body : {&deep, &large, &pastARecord}) {
        SCOPED_TRACE(body->size());
        const auto reply = test_http::Raw(server.Port(),
                                          std::string("POST ") + kFeedbackProblemPath +
                                              " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                              "Content-Type: application/json\r\nContent-Length: " +
                                              std::to_string(body->size()) + "\r\n\r\n",
                                          *body);
        EXPECT_EQ(reply.status, 400u);
        EXPECT_EQ(reply.Header("content-type"), "application/json; charset=utf-8");
        EXPECT_EQ(reply.body.rfind(R"({"error":)", 0), 0u) << reply.body;
    }
    EXPECT_EQ(Query("SELECT count(*) FROM feedback"), "0;");
}

// Records count to their address (those of the last hour) and to the same total as attachments,
// refused in the record route's JSON; another address is not held up by the first one's. Once strangers
// have filled the total, records still come in: the records of the address that holds the most give
// way, its oldest first, with the attachments they name, so the total never stays full and an address
// that sent little keeps what it sent. Before, the third address was refused every record (507), and
// so was everyone after it, for good.
TEST(FeedbackRecordCaps, PerAddressAndInAllWithTheAttachments)
{
    ServerTestKit::ServerProcess server(WithArgs({"--feedback-address-mb", "1", "--feedback-total-mb", "2"}));
    ASSERT_TRUE(server.Ok()) << server.Error();
    const std::string picture = AttachTo(server.Port(), "user.png", std::string(1000, 'u'), "127.0.0.50").body;
    ASSERT_EQ(PostRecordFrom(server, "127.0.0.50", picture, "用户的记录"), 200u);
    constexpr std::size_t kSize = 60 * 1024;
    const std::string body = Record("[]", std::string(kSize - Record("[]", "").size(), 'r'));
    ASSERT_EQ(body.size(), kSize);
    const auto post = [&](const std::string& from) {
        return test_http::Connection(server.Port(), from)
            .Request("POST", kFeedbackProblemPath, {{"Content-Type", "application/json"}}, body);
    };
    // 17 records of 60 KiB fit into 1 MiB; two addresses fill the 2 MiB, a third comes after, each of its
    // records pushing out one of the address holding the most, until it holds the most itself.
    struct Step {
        const char* from;
        int accepted;
    } steps[] = {{"127.0.0.1", 17}, {"127.0.0.2", 17}, {"127.0.0.3", 12}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.from);
        int accepted = 0;
        test_http::Response refused;
        for (int i = 0; i < 40 && refused.status == 0; ++i) {
            auto reply = post(step.from);
            if (reply.status == 200) ++accepted;
            else refused = reply;
        }
        EXPECT_EQ(accepted, step.accepted);
        EXPECT_EQ(refused.status, 429u);
        EXPECT_EQ(refused.Header("content-type"), "application/json; charset=utf-8");
        EXPECT_EQ(refused.body.rfind(R"({"error":)", 0), 0u) << refused.body;
    }
    EXPECT_EQ(AttachTo(server.Port(), "p.png", std::string(16 * 1024, 'p'), "127.0.0.4").status, 200u);
    EXPECT_EQ(PostRecordFrom(server, "127.0.0.51", "", "另一个用户"), 200u);
    const auto query = [&](const std::string& sql) { return ServerTestKit::QueryStore(server.DbPath(), sql); };
    EXPECT_EQ(query("SELECT content FROM feedback WHERE address LIKE '127.0.0.5_' ORDER BY id"),
              "用户的记录;另一个用户;");
    EXPECT_EQ(query("SELECT count(*) FROM feedback_attach"), "2;");
    EXPECT_TRUE(std::filesystem::exists(server.WorkDir() + "/feedback/" + picture));
    EXPECT_LE(std::stoll(query("SELECT (SELECT sum(size) FROM feedback) + (SELECT sum(size) FROM feedback_attach)")),
              2ll << 20);
}

// A named attachment goes after the keeping time, row and file; its record stays.
TEST(FeedbackAttachmentCaps, ANamedAttachmentGoesAfterTheKeepingTime)
{
    ServerTestKit::ServerProcess server(WithArgs({"--feedback-total-mb", "1", "--feedback-keep-seconds", "2"}));
    ASSERT_TRUE(server.Ok()) << server.Error();
    const std::string picture(600 * 1024, 'p');
    const std::string named = AttachTo(server.Port(), "a.png", picture).body;
    ASSERT_EQ(named.size(), 32u);
    const auto record = test_http::Connection(server.Port())
                            .Request("POST", kFeedbackProblemPath, {{"Content-Type", "application/json"}},
                                     Record("[" + Attachment(named) + "]"));
    ASSERT_EQ(record.status, 200u) << record.body;
    EXPECT_TRUE(std::filesystem::exists(server.WorkDir() + "/feedback/" + named));
    std::this_thread::sleep_for(std::chrono::milliseconds(3200));
    const auto later = AttachTo(server.Port(), "b.png", picture, "127.0.0.2");
    EXPECT_EQ(later.status, 200u) << later.body;
    EXPECT_FALSE(std::filesystem::exists(server.WorkDir() + "/feedback/" + named));
    EXPECT_EQ(ServerTestKit::QueryStore(server.DbPath(), "SELECT count(*) FROM feedback"), "1;");
    EXPECT_EQ(ServerTestKit::QueryStore(server.DbPath(), "SELECT file_id FROM feedback_attach"), later.body + ";");
}

// From the wire: an address that names each picture in a record right after sending it cannot fill
// the attachments' total; the attachments its records name still count to it, so it is refused at
// its cap (429) and another address finds room.
TEST(FeedbackAttachmentCaps, NamedAttachmentsCountToTheAddressThatSentThem)
{
    ServerTestKit::ServerProcess server(WithArgs({"--feedback-address-mb", "1", "--feedback-total-mb", "4"}));
    ASSERT_TRUE(server.Ok()) << server.Error();
    const std::string picture(300 * 1024, 'p');
    int named = 0;
    test_http::Response refused;
    for (int i = 0; i < 20 && refused.status == 0; ++i) {
        const auto reply = AttachTo(server.Port(), "p.png", picture, "127.0.0.5");
        if (reply.status != 200) {
            refused = reply;
            break;
        }
        ASSERT_EQ(PostRecordFrom(server, "127.0.0.5", reply.body), 200u);
        ++named;
    }
    std::printf("one address named %d attachments of 300 KiB before it was refused (%u)\n", named, refused.status);
    EXPECT_EQ(named, 3);  // 3 x 300 KiB and their records within 1 MiB
    EXPECT_EQ(refused.status, 429u) << refused.body;
    EXPECT_EQ(AttachTo(server.Port(), "p.png", picture, "127.0.0.6").status, 200u);
}
