#pragma once

// PlatformServer on loopback (demo seed) with a relay before it and a server folder of the modules'
// own, shared by the tests of one suite: a module test fixture derives from it, calls Start in its
// SetUpTestSuite and Stop in its TearDownTestSuite. Needs PlatformServerTestKit and KvxTestKit.

#include <memory>
#include <string>

#include "ModuleTestKit/ModuleTestKit.h"
#include "ModuleTestKit/ServerConfig.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/StoreQuery.h"
#include "TestKit/LoopbackHttp.h"
#include "TestKit/TempFolder.h"

namespace ModuleTestKit {

class ServerSuite {
public:
    // `seedSql` runs on the server's store once it is up (the codes of an earlier processing).
    static void Start(const std::string& name, const std::string& seedSql)
    {
        s_server = std::make_unique<ServerTestKit::ServerProcess>();
        if (!s_server->Ok()) return;
        s_relay = std::make_unique<TestKit::LoopbackHttpServer>(s_server->Port());
        s_paths = std::make_unique<TestKit::TempFolder>(name + "-paths");
        UseServerFolder(s_paths->Path());
        if (!seedSql.empty()) ServerTestKit::ExecStore(s_server->DbPath(), seedSql);
    }
    static void Stop()
    {
        s_relay.reset();
        s_server.reset();
        LeaveServerFolder();
        s_paths.reset();
    }
    static bool Ok() { return s_server && s_server->Ok(); }
    static std::string Error() { return s_server ? s_server->Error() : "no server"; }
    static std::string BaseUrl() { return s_relay->BaseUrl(); }
    // The demo project of the series under the key, at the relay.
    static bool Register(int series, const CString& key) { return RegisterDemoProject(series, key, BaseUrl()); }

private:
    inline static std::unique_ptr<ServerTestKit::ServerProcess> s_server;
    inline static std::unique_ptr<TestKit::LoopbackHttpServer> s_relay;
    inline static std::unique_ptr<TestKit::TempFolder> s_paths;
};

}  // namespace ModuleTestKit
