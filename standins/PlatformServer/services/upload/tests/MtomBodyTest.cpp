// A block's attachment reaches the store whole however its MTOM body is laid out: the server takes
// the parts where they lie when the body splits cleanly and lets the SOAP engine read the body
// otherwise; either way the answer is the same, and an attachment the envelope does not name is a
// fault that stores nothing.
#include <gtest/gtest.h>

#include <string>

#include "TestHttpClient.h"
#include "UploadClient.h"

namespace {

using namespace upload_test;

TEST(MtomBody, TheAttachmentArrivesWholeWhicheverWayTheBodyIsRead)
{
    ServerTestKit::ServerProcess server;
    ASSERT_TRUE(server.Ok()) << server.Error();
    // Bytes that hold the boundary's start, a line end and a NUL.
    std::string bytes = "head\r\n--==bNd=\r\n";
    bytes += std::string(1, '\0') + std::string(70000, 'z') + "\r\n--";
    const std::string md5 = platform_server::PasswordHash::WireDigest(bytes);
    struct Case {
        const char* what;
        std::string href;
        std::string attachmentHeaders;
        bool stored;
    } cases[] = {
        {"as the clients send it", "cid:id2", kBlockPartHeaders, true},
        {"a header line the split does not take (the engine reads the body)", "cid:id2",
         kBlockPartHeaders + "\r\nX-Note", true},
        {"an attachment the envelope does not name", "cid:other", kBlockPartHeaders, false},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string uuid = "mtom-" + std::to_string(++round);
        const std::string body = Part(kRootPartHeaders, Envelope(c.href, md5, uuid)) +
                                 Part(c.attachmentHeaders, bytes) + "--" + kBoundary + "--\r\n";
        test_http::Connection connection(server.Port());
        const auto answer =
            connection.Request("POST", platform_server::kMdbUploadPath, {{"Content-Type", kMtomContentType}}, body);
        const std::string stored =
            Query(server, "SELECT size || ' ' || md5 FROM stored_file WHERE client_uuid = '" + uuid + "'");
        if (c.stored) {
            EXPECT_EQ(answer.status, 200u) << answer.body;
            EXPECT_NE(answer.body.find("<offset>" + std::to_string(bytes.size()) + "</offset>"), std::string::npos)
                << answer.body;
            EXPECT_NE(answer.body.find("<uuid>"), std::string::npos) << answer.body;
            EXPECT_EQ(stored, std::to_string(bytes.size()) + " " + md5 + ";");
        } else {
            EXPECT_EQ(answer.status, 500u) << answer.body;
            EXPECT_EQ(stored, "");
        }
    }
}

}  // namespace
