#pragma once

// The demo server (DemoServer) shared by the tests of one suite: a module test fixture derives from
// it, calls Start in its SetUpTestSuite and Stop in its TearDownTestSuite. Needs ModuleServerKit.

#include <memory>
#include <string>

#include "ModuleTestKit/DemoServer.h"

namespace ModuleTestKit {

class ServerSuite {
public:
    // `seedSql` runs on the server's store once it is up (the codes of an earlier processing).
    static void Start(const std::string& name, const std::string& seedSql)
    {
        s_demo = std::make_unique<DemoServer>(name + "-paths", seedSql);
    }
    static void Stop() { s_demo.reset(); }
    static bool Ok() { return s_demo && s_demo->Ok(); }
    static std::string Error() { return s_demo ? s_demo->Error() : "no server"; }
    static std::string BaseUrl() { return s_demo->BaseUrl(); }
    static std::string DbPath() { return s_demo->DbPath(); }
    static std::string StorePath() { return s_demo->StorePath(); }
    // The demo project of the series under the key, at the relay.
    static bool Register(int series, const CString& key) { return s_demo->Register(series, key); }

private:
    inline static std::unique_ptr<DemoServer> s_demo;
};

}  // namespace ModuleTestKit
