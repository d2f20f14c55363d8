#pragma once

#include <memory>
#include <string>

#include "AddinTestKit/AddinFixture.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/StoreQuery.h"
#include "os/Files.h"
#include "os/TextCodec.h"

namespace AddinTestKit {

// An add-in fixture whose add-ins talk to one PlatformServer (demo seed) started for the test suite,
// optionally signed in as the demo administrator. Tests that link it link PlatformServerTestKit.
//
//   class MyTest : public AddinTestKit::ServerFixture<MyTest> {
//       MyTest() : ServerFixture(L"mytest", true) {}
//   };
template <class Suite>
class ServerFixture : public AddinFixture {
protected:
    ServerFixture(const wchar_t* serverPrefix, bool signInAdmin) : AddinFixture(serverPrefix), m_signIn(signInAdmin) {}

    static void SetUpTestSuite() { Server() = std::make_unique<ServerTestKit::ServerProcess>(); }
    static void TearDownTestSuite() { Server().reset(); }
    void SetUp() override
    {
        AddinFixture::SetUp();
        ASSERT_TRUE(Server() && Server()->Ok()) << (Server() ? Server()->Error() : "");
        PointAt(Server()->BaseUrl() + "/");
        if (m_signIn) {
            ASSERT_TRUE(SignInAdmin());
        }
    }

    // "http://127.0.0.1:PORT", no trailing slash.
    static CString Base() { return os::text::FromUtf8(Server()->BaseUrl()); }
    static std::string Query(const std::string& sql) { return ServerTestKit::QueryStore(Server()->DbPath(), sql); }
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

private:
    bool m_signIn;
};

}  // namespace AddinTestKit
