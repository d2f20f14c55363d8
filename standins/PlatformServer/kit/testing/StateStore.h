#pragma once

// A store for the tests of the state the kit keeps in it (sessions, the throttle, secrets, sign-ons).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformServer/Store.h"
#include "ServerTestKit/TestStore.h"
#include "TestKit/TempFolder.h"

namespace test_store {

// A store of a new folder (on PostgreSQL a new database) holding the tables of `steps`, closed when it goes;
// Open() opens it once more, as a second server process on the same store would.
struct StateStore {
    explicit StateStore(std::vector<platform_server::Migration> tableSteps) : steps(std::move(tableSteps))
    {
        std::string error;
        address = ServerTestKit::NewTestStore(dir.Path() + "/store.db", &error);
        EXPECT_TRUE(store.Open(address, steps, error)) << error;
    }
    ~StateStore() { store.Close(); }
    // Opens `other` on the same store; false, with a failure of the test, when it did not open.
    bool Open(platform_server::Store& other) const
    {
        std::string error;
        const bool opened = other.Open(address, steps, error);
        EXPECT_TRUE(opened) << error;
        return opened;
    }

    TestKit::TempFolder dir{"StateStore"};
    std::vector<platform_server::Migration> steps;
    std::string address;
    platform_server::Store store;
};

}  // namespace test_store
