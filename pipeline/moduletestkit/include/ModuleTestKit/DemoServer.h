#pragma once

#include <memory>
#include <string>

#include "ServerTestKit/ServerProcess.h"
#include "os/CString.h"

namespace TestKit {
class LoopbackHttpServer;
class TempFolder;
}  // namespace TestKit

namespace ModuleTestKit {

// PlatformServer on loopback with its demo data, for a test suite of processing modules: the server,
// a relay in front of it (the modules' platform address), and the pipeline's server folder in a
// temporary folder (UseServerFolder, left again at the end). `seedSql` runs on the store first.
class DemoServer {
public:
    DemoServer(const std::string& folderPrefix, const std::string& seedSql,
               ServerTestKit::ServerProcessOptions options = {});
    ~DemoServer();
    DemoServer(const DemoServer&) = delete;
    DemoServer& operator=(const DemoServer&) = delete;

    bool Ok() const { return server_ && server_->Ok(); }
    std::string Error() const { return server_ ? server_->Error() : "no server"; }
    std::string DbPath() const { return server_->DbPath(); }
    // Where the server keeps stored files (the paths of table stored_file are relative to it).
    std::string StorePath() const { return server_->StorePath(); }
    // The relay's address, which the modules reach the server by.
    std::string BaseUrl() const;
    // The project registered for the demo estimator of enterprise 1001 at the relay.
    bool Register(int agentId, const CString& projKey) const;
    // A recording relay of the test's own in front of the server, which holds the first call that
    // contains `held`, and the project registered at it; null when the registration failed.
    std::unique_ptr<TestKit::LoopbackHttpServer> RelayedProject(int agentId, const CString& projKey,
                                                                const std::string& held) const;

private:
    std::unique_ptr<ServerTestKit::ServerProcess> server_;
    std::unique_ptr<TestKit::LoopbackHttpServer> relay_;
    std::unique_ptr<TestKit::TempFolder> paths_;
};

}  // namespace ModuleTestKit
