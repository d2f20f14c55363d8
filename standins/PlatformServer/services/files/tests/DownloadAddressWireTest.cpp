// The addresses of an enterprise's packages and models, from the wire against the program (--seed demo): only a
// signed-in caller of the owning enterprise gets one, and the mirrors serve a stored file only under the signed
// address it was given, until it expires.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "PlatformServer/PasswordHash.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/SignIn.h"
#include "ServerTestKit/StoreQuery.h"
#include "SoapWire.h"
#include "TestHttpClient.h"
#include "TestKit/TempFolder.h"
#include "TestKit/ZipWriter.h"

namespace {

using platform_server::PasswordHash::WireDigest;
constexpr const char* kFilesPath = "/enterprise/webservice/qvsca/fileService";
constexpr const char* kDemoVersion = "3";  // its file is "demo/version_3.kvx", enterprise 1001's
constexpr const char* kDemoSeries = "1";   // 1001's, with a 3-D model

using test_http::TextOf;

std::vector<std::string> UrlsOf(const std::string& body)
{
    std::vector<std::string> urls;
    for (auto at = body.find("<urlList>"); at != std::string::npos; at = body.find("<urlList>", at + 1))
        urls.push_back(body.substr(at + 9, body.find('<', at + 9) - at - 9));
    return urls;
}

// The target of an address the server gave ("http://host/files/...?..." without the host), with `&amp;` undone.
std::string TargetOf(std::string url)
{
    for (auto at = url.find("&amp;"); at != std::string::npos; at = url.find("&amp;", at + 1)) url.replace(at, 5, "&");
    return url.substr(url.find('/', std::string("http://").size()));
}

test_http::Response Post(const ServerTestKit::ServerProcess& server, const char* path, const std::string& body,
                         const std::string& cookie = std::string())
{
    std::map<std::string, std::string> headers{{"Content-Type", "text/xml; charset=utf-8"}};
    if (!cookie.empty()) headers["Cookie"] = cookie;
    return test_http::Connection(server.Port()).Request("POST", path, headers, body, false);
}

std::string SignIn(const ServerTestKit::ServerProcess& server, const std::string& user, const std::string& password,
                   const std::string& enterprise)
{
    return ServerTestKit::SignInCookie(server.Port(), user, WireDigest(password), enterprise);
}

test_http::Response Ask(const ServerTestKit::ServerProcess& server, const std::string& call, const std::string& cookie)
{
    return Post(server, kFilesPath, test_http::SoapEnvelope("http://fileservice.webservice.platform/", call), cookie);
}

std::string VersionCall()
{
    return std::string("<ns1:getProjDLInfo><projId>") + kDemoVersion + "</projId></ns1:getProjDLInfo>";
}
std::string ModelCall()
{
    return std::string("<ns1:getProj3DDLInfo><ppid>") + kDemoSeries + "</ppid></ns1:getProj3DDLInfo>";
}

// One demo server for the cases that do not change its settings, ended at exit.
const ServerTestKit::ServerProcess& DemoServer()
{
    static const ServerTestKit::ServerProcess server;
    return server;
}

TEST(DownloadAddressWire, OnlyASignedInCallerOfTheOwningEnterpriseGetsTheAddress)
{
    const ServerTestKit::ServerProcess& server = DemoServer();
    ASSERT_TRUE(server.Ok()) << server.Error();
    const std::string admin = SignIn(server, "admin", "admin123", "1001");
    const std::string guest = SignIn(server, "guest", "guest123", "1002");
    ASSERT_FALSE(admin.empty());
    ASSERT_FALSE(guest.empty());
    const struct {
        const char* what;
        std::string call, cookie, fault;  // fault empty: answered with the address
    } cases[] = {
        {"version, no session", VersionCall(), "", "请重新登录."},
        {"version, a session that does not exist", VersionCall(), "KVXSESSIONID=0123456789abcdef", "请重新登录."},
        {"version, another enterprise", VersionCall(), guest, "文件不存在"},
        {"version, its enterprise", VersionCall(), admin, ""},
        {"3-D model, no session", ModelCall(), "", "请重新登录."},
        {"3-D model, another enterprise", ModelCall(), guest, "文件不存在"},
        {"3-D model, its enterprise", ModelCall(), admin, ""},
    };
    for (const auto& c : cases) {
        const auto answer = Ask(server, c.call, c.cookie);
        if (c.fault.empty()) {
            EXPECT_EQ(answer.status, 200u) << c.what << "\n" << answer.body;
            EXPECT_FALSE(TextOf(answer.body, "blockInfo").empty()) << c.what;
            EXPECT_EQ(UrlsOf(answer.body).size(), 3u) << c.what;
        } else {
            EXPECT_EQ(answer.status, 500u) << c.what;
            EXPECT_EQ(TextOf(answer.body, "faultstring"), c.fault) << c.what << "\n" << answer.body;
            EXPECT_TRUE(UrlsOf(answer.body).empty()) << c.what;
        }
    }
}

// The key that signs the addresses is the installation's, kept in the store: an address one server process gave,
// another on the same store and files folder serves, and so does the first after a restart.
TEST(DownloadAddressWire, AnAddressOneProcessGaveAnotherServes)
{
    const TestKit::TempFolder work("address-key");
    ServerTestKit::ServerProcessOptions options;
    options.workDir = work.Path();
    std::string target;
    {
        const ServerTestKit::ServerProcess first(options);
        ASSERT_TRUE(first.Ok()) << first.Error();
        const std::vector<std::string> urls =
            UrlsOf(Ask(first, VersionCall(), SignIn(first, "admin", "admin123", "1001")).body);
        ASSERT_EQ(urls.size(), 3u);
        target = TargetOf(urls[0]);
        EXPECT_EQ(test_http::Get(first.Port(), target).status, 200u);
        const ServerTestKit::ServerProcess other(first.Beside());
        ASSERT_TRUE(other.Ok()) << other.Error();
        EXPECT_EQ(test_http::Get(other.Port(), target).status, 200u) << target;
        const std::string path = target.substr(0, target.find('?'));
        EXPECT_EQ(test_http::Get(other.Port(), path).status, 403u);
    }
    options.seedDemo = false;
    const ServerTestKit::ServerProcess restarted(options);
    ASSERT_TRUE(restarted.Ok()) << restarted.Error();
    EXPECT_EQ(test_http::Get(restarted.Port(), target).status, 200u) << target;
}

TEST(DownloadAddressWire, TheMirrorsServeAStoredFileOnlyUnderTheSignedAddress)
{
    const ServerTestKit::ServerProcess& server = DemoServer();
    ASSERT_TRUE(server.Ok()) << server.Error();
    const std::string admin = SignIn(server, "admin", "admin123", "1001");
    const auto answer = Ask(server, VersionCall(), admin);
    const std::vector<std::string> urls = UrlsOf(answer.body);
    ASSERT_EQ(urls.size(), 3u) << answer.body;
    const std::string target = TargetOf(urls[0]);
    ASSERT_EQ(target.rfind("/files/demo/version_3.kvx?expires=", 0), 0u) << target;
    const std::string path = target.substr(0, target.find('?')), query = target.substr(target.find('?'));
    const std::string signature = query.substr(query.find("signature=") + 10);
    std::string otherSignature = signature;
    otherSignature[0] = otherSignature[0] == '0' ? '1' : '0';
    const std::string expires = query.substr(9, query.find('&') - 9);

    const struct {
        const char* what;
        std::string target;
        unsigned status;
    } cases[] = {
        {"as given", target, 200},
        {"under another mirror", TargetOf(urls[1]), 200},
        {"a range of it", target, 206},
        {"no signature", path, 403},
        {"a changed signature", path + "?expires=" + expires + "&signature=" + otherSignature, 403},
        {"a later expiry", path + "?expires=" + std::to_string(std::stoll(expires) + 1) + "&signature=" + signature,
         403},
        {"the signature of another file", "/files/demo/version_4.kvx" + query, 403},
        {"another file through a dot part", "/files/./demo/version_4.kvx" + query, 403},
        {"an upload without a signature", "/files/uploads/x.kvx", 403},
    };
    for (const auto& c : cases) {
        std::map<std::string, std::string> headers;
        if (c.status == 206) headers["Range"] = "bytes=0-9";
        const auto got = test_http::Get(server.Port(), c.target, headers);
        EXPECT_EQ(got.status, c.status) << c.what << ": " << c.target;
    }
}

TEST(DownloadAddressExpiry, AnAddressIsRefusedOnceItHasExpired)
{
    ServerTestKit::ServerProcessOptions options;
    options.extraArgs = {"--download-address-seconds", "1"};
    ServerTestKit::ServerProcess server(options);
    ASSERT_TRUE(server.Ok()) << server.Error();
    const auto answer = Ask(server, VersionCall(), SignIn(server, "admin", "admin123", "1001"));
    const std::vector<std::string> urls = UrlsOf(answer.body);
    ASSERT_FALSE(urls.empty()) << answer.body;
    const std::string target = TargetOf(urls[0]);
    EXPECT_EQ(test_http::Get(server.Port(), target).status, 200u);
    // Valid through the second it names, refused after it.
    const long long expires = std::stoll(target.substr(target.find("expires=") + 8));
    while (std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()) <= expires)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(test_http::Get(server.Port(), target).status, 403u);
}

// The desk's first rows (series 26-30 of 1001, one of each kind) and a project of 1002 download as their own
// packages: the project's GUID in its "hash.ini", its name on its members, the version's size the file's.
TEST(DemoPackages, EveryDemoVersionDownloadsAsItsOwnPackage)
{
    const ServerTestKit::ServerProcess& server = DemoServer();
    ASSERT_TRUE(server.Ok()) << server.Error();
    EXPECT_EQ(ServerTestKit::QueryStore(server.DbPath(),
                                        "SELECT COUNT(*) FROM project p JOIN project_serial s ON s.id = p.serial_id "
                                        "JOIN enterprise e ON e.id = s.enterprise_id WHERE e.code IN ('1001', '1002') "
                                        "AND p.id NOT IN (SELECT project_id FROM version_file)"),
              "0;");
    const std::map<std::string, std::string> cookies{{"1001", SignIn(server, "admin", "admin123", "1001")},
                                                     {"1002", SignIn(server, "guest", "guest123", "1002")}};
    std::istringstream rows(ServerTestKit::QueryStore(
        server.DbPath(),
        "SELECT e.code, p.id, p.guid, p.name, s.kind, p.size FROM project p JOIN project_serial s ON s.id = "
        "p.serial_id JOIN enterprise e ON e.id = s.enterprise_id WHERE (e.code = '1001' AND s.name LIKE "
        "'会展中心2_号楼%') "
        "OR (e.code = '1001' AND s.name LIKE '会展中心30号楼%') OR p.id = (SELECT MAX(x.id) FROM project x JOIN "
        "project_serial y ON y.id = x.serial_id JOIN enterprise z ON z.id = y.enterprise_id WHERE z.code = '1002') "
        "ORDER BY p.id"));
    TestKit::TempFolder scratch("kvx-demo-packages");
    int checked = 0;
    for (std::string row; std::getline(rows, row, ';');) {
        std::vector<std::string> f;
        std::istringstream fields(row);
        for (std::string v; std::getline(fields, v, '|');) f.push_back(v);
        ASSERT_EQ(f.size(), 6u) << row;
        const std::string& code = f[0];
        const std::string &id = f[1], &guid = f[2], &name = f[3], &kind = f[4];
        const auto answer =
            Ask(server, "<ns1:getProjDLInfo><projId>" + id + "</projId></ns1:getProjDLInfo>", cookies.at(code));
        const std::vector<std::string> urls = UrlsOf(answer.body);
        ASSERT_FALSE(urls.empty()) << name << "\n" << answer.body;
        const auto got = test_http::Get(server.Port(), TargetOf(urls[0]));
        ASSERT_EQ(got.status, 200u) << name;
        EXPECT_EQ(std::to_string(got.body.size()), f[5]) << name;
        const std::string file = scratch.Path() + id + ".zip";
        std::ofstream(file, std::ios::binary) << got.body;
        std::string hash, member;
        ASSERT_TRUE(TestKit::ReadZipEntry(file, "hash.ini", hash)) << name;
        EXPECT_NE(hash.find("GUID=" + guid), std::string::npos) << name << "\n" << hash;
        if (kind == "土建预算") {
            EXPECT_TRUE(TestKit::ReadZipEntry(file, name + "/" + name + ".wkp", member)) << name;
        }
        if (kind == "钢筋预算") {
            EXPECT_TRUE(TestKit::ReadZipEntry(file, name + ".xkb", member)) << name;
        }
        ++checked;
    }
    EXPECT_GE(checked, 6);
}

// The demo libraries are stored once the server listens, as a real server holds its libraries: each one's file
// written and its block table kept before any caller asks for it (the first caller of each waited for both).
TEST(DemoLibraries, AreStoredBeforeTheFirstCallerAsks)
{
    const ServerTestKit::ServerProcess server;
    ASSERT_TRUE(server.Ok()) << server.Error();
    const std::string libraries =
        "SELECT DISTINCT f.path, CASE WHEN COALESCE(f.block_table, '') = '' THEN 0 ELSE 1 END FROM std_library l "
        "JOIN stored_file f ON f.uuid = l.file_uuid ORDER BY f.path";
    std::vector<std::vector<std::string>> rows;
    std::string error;
    // A test server's database is a copy of one seeded by a server of its own, which may have kept the block
    // tables already: the files are what this server must write itself.
    const auto stored = [&] {
        rows = ServerTestKit::QueryStoreRows(server.DbPath(), libraries, &error);
        return !rows.empty() && std::all_of(rows.begin(), rows.end(), [&](const auto& row) {
            return row[1] == "1" && std::ifstream(server.StorePath() + "/" + row[0], std::ios::binary).good();
        });
    };
    for (int i = 0; i < 1000 && !stored(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(stored()) << error;
    for (const auto& row : rows) {
        std::ifstream file(server.StorePath() + "/" + row[0], std::ios::binary);
        EXPECT_TRUE(file.good()) << row[0];
    }
}

}  // namespace
