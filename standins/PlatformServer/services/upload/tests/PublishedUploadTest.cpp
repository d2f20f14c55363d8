// What the senders of the published services rely on, over HTTP against the PlatformServer program
// with the demo data: every address getServUrl announces, joined with each relative path of
// "WSPubAddin.ini", reaches its service; a block of an upload already stored is answered with the
// stored length and uuid and writes nothing; a completion repeated with the same stored file answers
// the version booked the first time. Together a sender killed at any moment books one version.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "PlatformServer/FilesModule.h"
#include "PlatformServer/ServerUrls.h"
#include "TestHttpClient.h"
#include "UploadClient.h"
#include "os/Module.h"
#include "os/TextCodec.h"

namespace {

using namespace upload_test;

// [RelativeSerUrl] of the "WSPubAddin.ini" shipped in the program folder's config/.
std::map<std::string, std::string> PublishedPaths()
{
    // The folder and the name are joined as plain strings, so GetProgramFolder has to end in a
    // separator. A file that can't be opened gives an empty map, which the caller's check of the
    // size turns into a failure.
    std::ifstream in(os::text::ToUtf8(os::GetProgramFolder()) + "config/WSPubAddin.ini");
    std::map<std::string, std::string> paths;
    bool inSection = false;
    for (std::string line; std::getline(in, line);) {
        // getline drops only the '\n'. A '\r' left by a CRLF file would make the section name
        // compare unequal and would end up in the paths sent.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A line that opens with '[' switches collecting on or off, so keys of later sections are
        // left out. Entries split at the first '=', and a key given twice keeps its last value.
        if (!line.empty() && line.front() == '[') inSection = line == "[RelativeSerUrl]";
        else if (const auto eq = line.find('='); inSection && eq != std::string::npos)
            paths[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return paths;
}

// The path part of an address the server announced ("http://host:port/management" → "/management").
std::string PathOf(const std::string& url)
{
    const auto at = url.find('/', url.find("://") + 3);
    return at == std::string::npos ? std::string() : url.substr(at);
}

std::string Envelope(const std::string& ns, const std::string& operation)
{
    // The operation element is sent empty, without arguments, which is enough to learn which
    // service answers. ns and operation go in unescaped, so they must hold no XML special
    // characters.
    return R"(<?xml version="1.0" encoding="UTF-8"?><SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/" )"
           R"(xmlns:ns1=")" +
           ns + R"("><SOAP-ENV:Body><ns1:)" + operation + "/></SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

TEST(PublishedPaths, EveryAnnouncedAddressJoinedWithEachAddinPathAnswersItsService)
{
    ServerTestKit::ServerProcess server;
    ASSERT_TRUE(server.Ok()) << server.Error();
    // Each add-in's service, one operation of it, and a text only its answer holds (the address service
    // refuses a caller without a session in an envelope of its own namespace).
    struct Service {
        const char* ns;
        const char* operation;
        const char* answer;
    };
    // The size check and the lookup of each key below together prove that the ini names exactly
    // these four keys. SvcDocs and SvcMongoStore expect the same answer, so this test does not
    // tell those two apart.
    const std::map<std::string, Service> services = {
        {"SvcFiles", {"http://fileservice.webservice.platform/", "getFileServerUrl", "getFileServerUrlResponse"}},
        {"SvcDocs", {"http://kvxdoc.webservice.platform/", "uploadFile", "Missing request"}},
        {"SvcMongoStore", {"http://kvxdoc.webservice.platform/", "uploadFile", "Missing request"}},
        {"SvcFileAddress",
         {"http://fileaddress.webservice.platform/", "getBlockFileAddress",
          "xmlns:ns1=\"http://fileaddress.webservice.platform/\""}},
    };
    const auto paths = PublishedPaths();
    ASSERT_EQ(paths.size(), services.size());
    // ServerUrls runs in the test process on a request made by hand. Just the paths of its results
    // are used; the connections go to the server's port.
    platform_server::HttpRequest asked;
    asked.headers = {{"Host", "127.0.0.1:" + std::to_string(server.Port())}};
    const auto announced = platform_server::ServerUrls(asked, {"extract", "mongodb", "management"});
    ASSERT_EQ(announced.size(), 3u);
    // With the three announced addresses this makes four bases, so 16 joined addresses are asked.
    std::vector<std::string> bases = {""};  // the base of "urlsetting.ini" itself
    for (const auto& [name, url] : announced) bases.push_back(PathOf(url));
    for (const std::string& base : bases) {
        for (const auto& [key, relative] : paths) {
            SCOPED_TRACE(base + "/" + relative);
            ASSERT_TRUE(services.count(key)) << key;
            const Service& service = services.at(key);
            test_http::Connection connection(server.Port());
            const auto reply =
                connection.Request("POST", base + "/" + relative, {{"Content-Type", "text/xml; charset=utf-8"}},
                                   Envelope(service.ns, service.operation));
            // A refusal still counts as reaching the service, so no particular status is asked
            // for; the text in the body shows which service answered.
            EXPECT_NE(reply.status, 404u);
            EXPECT_NE(reply.body.find(service.answer), std::string::npos) << reply.body;
        }
    }
}

// A server with a stored upload of 1001 (three blocks of 1 MiB or less).
class StoredUpload : public ::testing::Test {
protected:
    // A fatal failure here keeps GoogleTest from running the test body, so the tests can take
    // stored.uuid as set.
    void SetUp() override
    {
        ASSERT_TRUE(server.Ok()) << server.Error();
        stored = UploadFile(server, "127.0.0.1", "1001", clientUuid, bytes);
        ASSERT_FALSE(stored.uuid.empty()) << stored.fault;
    }

    // GoogleTest builds a new fixture for each test, so each has its own server process and the
    // row and file counts start afresh.
    ServerTestKit::ServerProcess server;
    // Sent in blocks of 1 MiB this makes 1 MiB, 1 MiB and 4321 bytes. bytes must stay declared
    // before md5 and size, which are initialised from it.
    const std::string clientUuid = "resent", bytes = std::string(2 * kMiB + 4321, 's');
    const std::string md5 = platform_server::PasswordHash::WireDigest(bytes);
    const std::int64_t size = static_cast<std::int64_t>(bytes.size());
    Reply stored;
};

// A snapshot as text, to be compared before and after: one "code|client uuid|size;" for each
// stored upload, then the number of unfinished ones as "parts 0;". The order by rowid keeps two
// snapshots comparable.
std::string Uploads(const ServerTestKit::ServerProcess& server)
{
    return Query(server,
                 "SELECT e.code, f.client_uuid, f.size FROM stored_file f JOIN enterprise e ON e.id = f.enterprise_id "
                 "WHERE f.client_uuid <> '' ORDER BY f.rowid") +
           "parts " + Query(server, "SELECT COUNT(*) FROM upload_part");
}

// Counts the entries directly in the folder, subfolders included. The iterator throws if the
// folder does not exist, so a missing folder fails the test rather than counting as 0.
std::size_t FilesIn(const std::filesystem::path& folder)
{
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}

TEST_F(StoredUpload, ABlockOfAStoredUploadIsAnsweredItsLengthAndUuidAndWritesNothing)
{
    const std::string lastBlock = bytes.substr(2 * kMiB);
    const std::string before = Uploads(server);
    EXPECT_EQ(before, "1001|resent|" + std::to_string(size) + ";parts 0;");
    struct Case {
        const char* what;
        std::string epid, uuid, md5, bytes;
        std::int64_t offset;
        bool last;
        std::string path;
    };
    const Case cases[] = {
        {"the last block again", "1001", clientUuid, md5, lastBlock, 2 * kMiB, true, platform_server::kMdbUploadPath},
        {"the first block again", "1001", clientUuid, md5, bytes.substr(0, kMiB), 0, false,
         platform_server::kMdbUploadPath},
        {"an upper-case digest", "1001", clientUuid, "ABC", lastBlock, 2 * kMiB, true, platform_server::kMdbUploadPath},
        {"under the announced mongodb address", "1001", clientUuid, md5, lastBlock, 2 * kMiB, true,
         std::string("/mongodb") + platform_server::kMdbUploadPath},
        {"through the document service", "1001", clientUuid, md5, lastBlock, 2 * kMiB, true,
         platform_server::kDocUploadPath},
    };
    // Taken by value because the digest may be replaced below. "ABC" is a marker and is never
    // sent: it stands for the real digest in upper case, which is known only at run time.
    for (Case c : cases) {
        SCOPED_TRACE(c.what);
        if (c.md5 == "ABC") {
            c.md5 = md5;
            // toupper is undefined for negative values, hence the cast to unsigned char first.
            for (char& ch : c.md5) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        }
        const Reply reply = SendBlock(server, "127.0.0.1", c.epid, c.uuid, c.md5, c.bytes, c.offset, c.last, c.path);
        EXPECT_TRUE(reply.taken) << reply.fault;
        // Even the first block, which ends at 1 MiB, is answered with the full 2101473 bytes, so a
        // sender that resumes from the held length has nothing left to send.
        EXPECT_EQ(reply.held, size);
        EXPECT_EQ(reply.uuid, stored.uuid);
    }
    // These three checks must come before the loop below, whose blocks begin new uploads and would
    // change the counts.
    EXPECT_EQ(Uploads(server), before);
    EXPECT_EQ(FilesIn(std::filesystem::path(server.StorePath()) / ".partial"), 0u);
    EXPECT_EQ(FilesIn(std::filesystem::path(server.StorePath()) / "uploads"), 1u);

    // Another enterprise, another client uuid or another digest is another upload.
    const struct {
        const char* what;
        std::string epid, uuid, md5;
    } others[] = {
        {"another enterprise", "1002", clientUuid, md5},
        {"another client uuid", "1001", "other", md5},
        {"another digest", "1001", clientUuid, platform_server::PasswordHash::WireDigest("other")},
    };
    // Had one of these been matched to the stored upload, held would be the full size and uuid
    // would be set. 1000 and an empty uuid show an upload just begun.
    for (const auto& o : others) {
        SCOPED_TRACE(o.what);
        const Reply reply = SendBlock(server, "127.0.0.1", o.epid, o.uuid, o.md5, bytes.substr(0, 1000), 0, false);
        EXPECT_TRUE(reply.taken) << reply.fault;
        EXPECT_EQ(reply.held, 1000);
        EXPECT_EQ(reply.uuid, "");
    }
}

TEST_F(StoredUpload, ARepeatedCompletionAnswersTheVersionBookedBefore)
{
    // Query ends the row with ';', as in "7;". stoll stops reading there, so the check below
    // expects "8;" after one booking.
    const std::string versionsBefore = Query(server, "SELECT COUNT(*) FROM project");
    const std::string managed = std::string("/management") + platform_server::kFilesServicePath;
    const Completion first = Complete(server, platform_server::kFilesServicePath, stored.uuid, size, 1);
    ASSERT_TRUE(first.ok) << first.fault;
    EXPECT_EQ(first.proxyId, 1);
    const struct {
        const char* what;
        std::string path;
        int proxyId;
    } again[] = {
        {"the same call", platform_server::kFilesServicePath, 1},
        {"under the hand-off's management address", managed, 1},
        {"naming another series", managed, 2},
        {"naming no series", managed, 0},
    };
    // The repeats differ in address and in the series they name, yet the answer keeps the project
    // and the series 1 of the first booking, even where 2 or 0 is asked for.
    for (const auto& a : again) {
        SCOPED_TRACE(a.what);
        const Completion repeat = Complete(server, a.path, stored.uuid, size, a.proxyId);
        ASSERT_TRUE(repeat.ok) << repeat.fault;
        EXPECT_EQ(repeat.projId, first.projId);
        EXPECT_EQ(repeat.proxyId, 1);
    }
    EXPECT_EQ(Query(server, "SELECT COUNT(*) FROM project"), std::to_string(std::stoll(versionsBefore) + 1) + ";");
    // The whole result is compared, so a second row for this file would lengthen the text and fail
    // the test.
    EXPECT_EQ(Query(server, "SELECT project_id FROM version_file WHERE file_uuid = '" + stored.uuid + "'"),
              std::to_string(first.projId) + ";");
    // A file that is not stored is still refused.
    EXPECT_EQ(Complete(server, managed, "nosuchfile", size, 1).fault, platform_server::kFaultNoStoredFile);
}

}  // namespace
