// The backup and the restore of docs/OPERATIONS.md, performed once: the store copied while its server runs
// (SQLite's online backup through the sqlite3 program, pg_dump on PostgreSQL) and the files folder archived
// with tar; both restored into a fresh folder and database, a server on them answers the lists and serves the
// files as the first did, an upload made before the backup among them.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "PlatformServer/FilesModule.h"
#include "ServerTestKit/SignIn.h"
#include "ServerTestKit/TestStore.h"
#include "SoapWire.h"
#include "TestHttpClient.h"
#include "TestKit/ProgramRun.h"
#include "TestKit/TempFolder.h"
#include "UploadClient.h"

namespace {

using namespace upload_test;

constexpr const char* kProjectServicePath = "/qx/webservice/sys/projectService";

std::string RunTool(const std::string& program, const std::vector<std::string>& args)
{
    const TestKit::ProgramRun run = TestKit::RunProgramWithMessages(program, args, {});
    return run.Succeeded() ? std::string() : program + " failed (" + std::to_string(run.exitCode) + "): " + run.output;
}

// What a signed-in administrator of 1001 sees of `server`: the versions of series 1, the booked version's
// download answer (its addresses left out: they are signed for the moment they are asked), the version's
// bytes fetched from the first of them, and the member centre's key kept in the files folder.
std::map<std::string, std::string> Answers(const ServerTestKit::ServerProcess& server, int version)
{
    std::map<std::string, std::string> seen;
    const std::string cookie = ServerTestKit::SignInCookie(
        server.Port(), "admin", platform_server::PasswordHash::WireDigest("admin123"), "1001");
    const std::map<std::string, std::string> headers{{"Content-Type", "text/xml; charset=utf-8"}, {"Cookie", cookie}};
    const auto post = [&](const char* path, const std::string& ns, const std::string& call) {
        return test_http::Connection(server.Port())
            .Request("POST", path, headers, test_http::SoapEnvelope(ns, call), false)
            .body;
    };
    seen["versions"] = post(kProjectServicePath, "http://projectService.webservice.platform/",
                            "<ns1:getHistoryProject><proxyId>1</proxyId></ns1:getHistoryProject>");
    std::string download =
        post(platform_server::kFilesServicePath, "http://fileservice.webservice.platform/",
             "<ns1:getProjDLInfo><projId>" + std::to_string(version) + "</projId></ns1:getProjDLInfo>");
    std::string url = test_http::TextOf(download, "urlList");
    for (auto at = download.find("<urlList>"); at != std::string::npos; at = download.find("<urlList>"))
        download.erase(at, download.find("</urlList>", at) + 10 - at);
    seen["download"] = download;
    for (auto at = url.find("&amp;"); at != std::string::npos; at = url.find("&amp;", at + 1)) url.replace(at, 5, "&");
    const auto path = url.find('/', url.find("://") + 3);
    seen["bytes"] = path == std::string::npos ? "no address" : test_http::Get(server.Port(), url.substr(path)).body;
    seen["key"] = test_http::Get(server.Port(), "/web/member-centre/key").body;
    return seen;
}

}  // namespace

TEST(BackupRestore, AServerOnTheRestoredStoreAndFilesAnswersAsTheFirst)
{
    TestKit::TempFolder folder("backup-restore");
    const std::string root = folder.Path();
    ServerTestKit::ServerProcessOptions first;
    first.storeDir = root + "files";
    ServerTestKit::ServerProcess server(first);
    ASSERT_TRUE(server.Ok()) << server.Error();

    // A version uploaded and booked: bytes only the files folder holds, rows only the store holds.
    const std::string bytes(kMiB + 777, 'b');
    const Reply stored = UploadFile(server, "127.0.0.1", "1001", "kept", bytes);
    ASSERT_FALSE(stored.uuid.empty()) << stored.fault;
    const Completion booked =
        Complete(server, platform_server::kFilesServicePath, stored.uuid, static_cast<std::int64_t>(bytes.size()), 1);
    ASSERT_TRUE(booked.ok) << booked.fault;
    const auto before = Answers(server, booked.projId);
    ASSERT_EQ(before.at("bytes"), bytes);
    ASSERT_NE(before.at("versions").find("<projId>" + std::to_string(booked.projId) + "</projId>"), std::string::npos)
        << before.at("versions");

    // The backup, the server running: the store, then the files folder.
    std::string restoredDb;
    if (ServerTestKit::TestOnPostgresql()) {
        const std::string bin = "/usr/lib/postgresql/15/bin/";
        ASSERT_EQ(RunTool(bin + "pg_dump", {"--format=custom", "--file=" + root + "store.dump", server.DbPath()}), "");
        auto& postgresql = ServerTestKit::PostgresqlTestServer::Get();
        std::string error;
        const std::string name = postgresql.NewDatabase(std::string(), &error);
        ASSERT_FALSE(name.empty()) << error;
        restoredDb = postgresql.Address(name);
        ASSERT_EQ(RunTool(bin + "pg_restore",
                          {"--no-owner", "--exit-on-error", "--dbname=" + restoredDb, root + "store.dump"}),
                  "");
    } else {
        ASSERT_EQ(RunTool("/usr/bin/sqlite3", {server.DbPath(), ".backup '" + root + "store.backup'"}), "");
        std::filesystem::create_directories(root + "restored");
        restoredDb = root + "restored/PlatformServer.db";
        std::filesystem::copy_file(root + "store.backup", restoredDb);
    }
    ASSERT_EQ(
        RunTool("/usr/bin/tar", {"--create", "--file=" + root + "files.tar", "--directory=" + first.storeDir, "."}),
        "");
    std::filesystem::create_directories(root + "restored/files");
    ASSERT_EQ(RunTool("/usr/bin/tar",
                      {"--extract", "--file=" + root + "files.tar", "--directory=" + root + "restored/files"}),
              "");

    ServerTestKit::ServerProcessOptions second;
    second.seedDemo = false;
    second.database = restoredDb;
    second.storeDir = root + "restored/files";
    ServerTestKit::ServerProcess restored(second);
    ASSERT_TRUE(restored.Ok()) << restored.Error();
    EXPECT_EQ(Answers(restored, booked.projId), before);
}
