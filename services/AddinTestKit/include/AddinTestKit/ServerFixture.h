#pragma once

#include <memory>
#include <string>
#include <vector>

#include "AddinTestKit/AddinFixture.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/StoreQuery.h"
#include "TestKit/LoopbackHttp.h"
#include "os/Files.h"
#include "os/TextCodec.h"

namespace AddinTestKit {

// An add-in fixture whose add-ins talk to one PlatformServer (demo seed) started for the test suite,
// optionally signed in as the demo administrator, straight or through a recording relay whose
// requests the tests read (Relay()). Tests that link it link PlatformServerTestKit.
//
//   class MyTest : public AddinTestKit::ServerFixture<MyTest> {
//       MyTest() : ServerFixture(L"mytest", true) {}
//   };
template <class Suite>
class ServerFixture : public AddinFixture {
protected:
    enum class Route { Direct, RecordingRelay };

    ServerFixture(const wchar_t* serverPrefix, bool signInAdmin, Route route = Route::Direct)
        : AddinFixture(serverPrefix), m_signIn(signInAdmin), m_route(route)
    {}

    static void SetUpTestSuite() { Server() = std::make_unique<ServerTestKit::ServerProcess>(); }
    static void TearDownTestSuite()
    {
        Relay().reset();
        Server().reset();
    }
    void SetUp() override
    {
        AddinFixture::SetUp();
        ASSERT_TRUE(Server() && Server()->Ok()) << (Server() ? Server()->Error() : "no server");
        if (m_route == Route::RecordingRelay) {
            if (!Relay()) Relay() = std::make_unique<TestKit::LoopbackHttpServer>(Server()->Port());
            PointAt(Relay()->BaseUrl());
        } else {
            PointAt(Server()->BaseUrl() + "/");
        }
        if (m_signIn) {
            ASSERT_TRUE(SignInAdmin());
        }
    }

    // "http://127.0.0.1:PORT", no trailing slash.
    static CString Base() { return os::text::FromUtf8(Server()->BaseUrl()); }
    static std::string Query(const std::string& sql) { return ServerTestKit::QueryStore(Server()->DbPath(), sql); }
    // The same rows, each as its columns' texts; a failed query fails the test.
    static std::vector<std::vector<std::string>> QueryRows(const std::string& sql)
    {
        std::string error;
        std::vector<std::vector<std::string>> rows = ServerTestKit::QueryStoreRows(Server()->DbPath(), sql, &error);
        if (!error.empty()) ADD_FAILURE() << error << " in " << sql;
        return rows;
    }
    // The bytes of a stored file by its uuid, "<none>" when there is none.
    static std::string Stored(const CString& uuid)
    {
        const std::string row = Query("SELECT path FROM stored_file WHERE uuid = '" + os::text::ToUtf8(uuid) + "'");
        if (row.size() < 2) return "<none>";
        std::string bytes;
        os::ReadFile(os::text::FromUtf8(Server()->StorePath() + "/" + row.substr(0, row.size() - 1)), bytes);
        return bytes;
    }
    static std::unique_ptr<ServerTestKit::ServerProcess>& Server()
    {
        static std::unique_ptr<ServerTestKit::ServerProcess> s_server;
        return s_server;
    }
    // With Route::RecordingRelay, started by the suite's first test.
    static std::unique_ptr<TestKit::LoopbackHttpServer>& Relay()
    {
        static std::unique_ptr<TestKit::LoopbackHttpServer> s_relay;
        return s_relay;
    }

private:
    bool m_signIn;
    Route m_route;
};

}  // namespace AddinTestKit
