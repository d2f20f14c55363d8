#include <gtest/gtest.h>

#include "PlatformServer/StoredSecret.h"
#include "ServerTestKit/TestStore.h"
#include "TestKit/TempFolder.h"

using namespace platform_server;

namespace {

// Every opening of the store (a process each, in a server) gets the secret the first made; a later one made
// for the same name is not kept, and one that cannot be made is an error, not an empty key.
TEST(StoredSecret, EveryOpeningOfTheStoreGetsTheSecretTheFirstMade)
{
    const TestKit::TempFolder dir("StoredSecretTest");
    std::string error;
    const std::string address = ServerTestKit::NewTestStore(dir.Path() + "/store.db", &error);
    const std::vector<Migration> steps = {{kStoredSecretStepVersion, kStoredSecretStep}};
    Store one, two;
    ASSERT_TRUE(one.Open(address, steps, error)) << error;
    ASSERT_TRUE(two.Open(address, steps, error)) << error;
    int made = 0;
    const auto make = [&made](const char* text) {
        return [&made, text] {
            ++made;
            return std::string(text);
        };
    };
    EXPECT_EQ(StoredSecret(one, "key", make("first"), error), "first");
    EXPECT_EQ(StoredSecret(two, "key", make("second"), error), "first");
    EXPECT_EQ(StoredSecret(one, "key", make("third"), error), "first");
    EXPECT_EQ(made, 1);
    EXPECT_EQ(StoredSecret(two, "other", make("other"), error), "other");
    EXPECT_EQ(StoredSecret(one, "none", make(""), error), "");
    EXPECT_NE(error.find("none"), std::string::npos) << error;
    two.Close();
    one.Close();
}

}  // namespace
