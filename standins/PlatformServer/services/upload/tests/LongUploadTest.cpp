// Uploads long enough for the store to sync what they wrote while they go (a MiB at a time, one sync at once, on its hashers, through
// descriptors of their own), against the PlatformServer program: one alone, and two whose blocks take turns, so that
// the syncs of both parts wait for the hashers together. Each is stored whole and checked against its digest, and a
// wrong digest still discards the upload.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "UploadClient.h"

namespace {

using namespace upload_test;

TEST(LongUpload, UploadsPastSeveralSyncsAreStoredWholeAndChecked)
{
    ServerTestKit::ServerProcess server;
    ASSERT_TRUE(server.Ok()) << server.Error();
    const struct {
        const char* what;
        int uploads;       // side by side, their blocks taking turns
        bool wrongDigest;  // of the last upload
    } cases[] = {
        {"one upload", 1, false},
        {"two uploads taking turns", 2, false},
        {"two uploads taking turns, the second with a wrong digest", 2, true},
    };
    // Past several syncs, in blocks of 1 MiB and one short one.
    const std::size_t size = 17 * kMiB + 333;
    unsigned seed = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        struct Upload {
            std::string bytes, uuid, md5;
            Reply reply;
        };
        std::vector<Upload> uploads;
        for (int u = 0; u < c.uploads; ++u) {
            Upload up;
            up.bytes = Sample(size, ++seed);
            up.uuid = "long" + std::to_string(seed);
            const bool wrong = c.wrongDigest && u + 1 == c.uploads;
            up.md5 = platform_server::PasswordHash::WireDigest(wrong ? up.bytes + "x" : up.bytes);
            uploads.push_back(up);
        }
        for (std::int64_t offset = 0; offset < static_cast<std::int64_t>(size); offset += kMiB) {
            for (Upload& up : uploads) {
                const std::string block = up.bytes.substr(static_cast<std::size_t>(offset), kMiB);
                const std::int64_t end = offset + static_cast<std::int64_t>(block.size());
                up.reply = SendBlock(server, "127.0.0.1", "1001", up.uuid, up.md5, block, offset,
                                     end >= static_cast<std::int64_t>(size));
                if (end < static_cast<std::int64_t>(size)) {
                    ASSERT_TRUE(up.reply.taken) << up.reply.fault;
                    ASSERT_EQ(up.reply.held, end);
                }
            }
        }
        for (int u = 0; u < c.uploads; ++u) {
            const Upload& up = uploads[static_cast<std::size_t>(u)];
            const std::string rows =
                Query(server, "SELECT size, md5 FROM stored_file WHERE client_uuid = '" + up.uuid + "'");
            if (c.wrongDigest && u + 1 == c.uploads) {
                EXPECT_EQ(up.reply.fault, platform_server::kFaultDigestMismatch);
                EXPECT_EQ(rows, "");
                continue;
            }
            ASSERT_EQ(up.reply.fault, "");
            ASSERT_FALSE(up.reply.uuid.empty());
            EXPECT_EQ(rows, std::to_string(size) + "|" + up.md5 + ";");
            const std::string path = Query(server, "SELECT path FROM stored_file WHERE uuid = '" + up.reply.uuid + "'");
            ASSERT_FALSE(path.empty());
            EXPECT_TRUE(ReadAll(std::filesystem::path(server.StorePath()) / path.substr(0, path.size() - 1)) ==
                        up.bytes);
        }
    }
}

}  // namespace
