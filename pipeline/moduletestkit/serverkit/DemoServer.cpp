/*
 * Runs a server process for tests behind a loopback relay, with a temporary folder as its server
 * folder. The constructor starts the server first, since the relay needs its port; if that fails,
 * the relay and the folder stay null, BaseUrl is empty and Register answers false.
 */
#include "ModuleTestKit/DemoServer.h"

#include "ModuleTestKit/ServerConfig.h"
#include "ServerTestKit/StoreQuery.h"
#include "TestKit/LoopbackHttp.h"
#include "TestKit/TempFolder.h"

namespace ModuleTestKit {

DemoServer::DemoServer(const std::string& folderPrefix, const std::string& seedSql,
                       ServerTestKit::ServerProcessOptions options)
    : server_(std::make_unique<ServerTestKit::ServerProcess>(options))
{
    if (!server_->Ok()) return;
    relay_ = std::make_unique<TestKit::LoopbackHttpServer>(server_->Port());
    paths_ = std::make_unique<TestKit::TempFolder>(folderPrefix);
    UseServerFolder(paths_->Path());
    if (!seedSql.empty()) ServerTestKit::ExecStore(server_->DbPath(), seedSql);
}

DemoServer::~DemoServer()
{
    // The relay goes before the server whose port it was given, and the folder setting is cleared
    // before the folder itself is let go.
    relay_.reset();
    server_.reset();
    if (paths_) LeaveServerFolder();
    paths_.reset();
}

std::string DemoServer::BaseUrl() const { return relay_ ? relay_->BaseUrl() : std::string(); }

bool DemoServer::Register(int agentId, const CString& projKey) const
{
    return relay_ && RegisterDemoProject(agentId, projKey, relay_->BaseUrl());
}

// The caller owns the relay and must keep it for as long as the project's registered address is in
// use.
std::unique_ptr<TestKit::LoopbackHttpServer> DemoServer::RelayedProject(int agentId, const CString& projKey,
                                                                        const std::string& held) const
{
    if (!server_) return nullptr;
    auto relay = std::make_unique<TestKit::LoopbackHttpServer>(server_->Port());
    const std::string base = relay->BaseUrl();
    if (!RegisterDemoProject(agentId, projKey, base.substr(0, base.size() - 1))) return nullptr;
    relay->HoldFor(held);
    return relay;
}

}  // namespace ModuleTestKit
