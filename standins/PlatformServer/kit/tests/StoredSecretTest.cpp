#include <gtest/gtest.h>

#include "PlatformServer/StoredSecret.h"
#include "StateStore.h"

using namespace platform_server;

namespace {

// Every opening of the store (a process each, in a server) gets the secret the first made; a later one made
// for the same name is not kept, and one that cannot be made is an error, not an empty key.
TEST(StoredSecret, EveryOpeningOfTheStoreGetsTheSecretTheFirstMade)
{
    test_store::StateStore stored({{kStoredSecretStepVersion, kStoredSecretStep}});
    Store& one = stored.store;
    Store two;
    ASSERT_TRUE(stored.Open(two));
    std::string error;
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
}

}  // namespace
