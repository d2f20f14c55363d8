#pragma once

// A test over the demo store in process: the user and project halves, admin of 1001 signed in.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "GivenValue.h"
#include "PlatformServer/PasswordHash.h"
#include "PlatformServer/ProjectModule.h"
#include "PlatformServer/ProjectService.h"
#include "PlatformServer/SessionTable.h"
#include "PlatformServer/Store.h"
#include "PlatformServer/UserModule.h"
#include "PlatformServer/UserService.h"
#include "ServerTestKit/TestStore.h"

class DemoStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/DemoStoreTest-XXXXXX";
        dir_ = mkdtemp(pattern);
        std::string error;
        const platform_server::ServiceModules modules = {&platform_server::UserModule(),
                                                         &platform_server::ProjectModule()};
        address_ = ServerTestKit::NewTestStore((dir_ / "store.db").string(), &error);
        ASSERT_TRUE(platform_server::OpenStore(store_, address_, modules, error)) << error;
        ASSERT_TRUE(platform_server::SeedDemo(store_, modules, error)) << error;
        platform_server::UserService::LoginRequest request;
        request.userName = "admin";
        request.password = platform_server::PasswordHash::WireDigest("admin123");
        request.enterpriseId = "1001";
        auto login = users_.Login(request);
        ASSERT_EQ(login.status, platform_server::UserService::kStatusOk);
        sid_ = login.sessionId;
    }
    void TearDown() override
    {
        store_.Close();
        std::filesystem::remove_all(dir_);
    }

    std::filesystem::path dir_;
    std::string address_;  // of the store: its file, or its PostgreSQL database
    platform_server::Store store_;
    platform_server::SessionTable sessions_{std::chrono::minutes(30)};
    platform_server::UserService users_{store_, sessions_};
    platform_server::ProjectService projects_{store_, sessions_};
    std::string sid_;
};
