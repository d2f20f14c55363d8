/*
 * Hands argument lists to ServerOptions::Parse and checks the outcome from both sides: the fields
 * a good list fills, the defaults an empty list leaves, and the lists it must turn down. Parse
 * reports through its return value, an error text and a help flag, so a refusal counts here only
 * when it returns false and also leaves a message.
 */
#include <gtest/gtest.h>

#include "PlatformServer/ServerOptions.h"

using platform_server::ServerOptions;

TEST(ServerOptions, ReadsTheCommandLine)
{
    ServerOptions o;
    std::string error;
    bool help = false;
    // The list starts at the first option, without a program name. --test-switches stands alone,
    // while the "-1" after --test-corrupt-count is read as its value despite the dash. --mirror
    // and --trusted-proxy may repeat, and their values are kept in the order given.
    ASSERT_TRUE(o.Parse({"--listen",
                         "0.0.0.0",
                         "--port",
                         "8080",
                         "--db",
                         "a.db",
                         "--store",
                         "s",
                         "--seed",
                         "demo",
                         "--mirror",
                         "/m1",
                         "--mirror",
                         "/m2",
                         "--session-timeout",
                         "5",
                         "--test-switches",
                         "--test-corrupt-count",
                         "-1",
                         "--test-stall-ms",
                         "100",
                         "--p2p-port",
                         "0",
                         "--upload-partial-mb",
                         "32",
                         "--upload-address-partial-mb",
                         "16",
                         "--upload-idle-minutes",
                         "5",
                         "--trusted-proxy",
                         "10.0.0.5",
                         "--trusted-proxy",
                         "::FFFF:127.0.0.2"},
                        error, help))
        << error;
    EXPECT_FALSE(help);
    EXPECT_EQ(o.listen, "0.0.0.0");
    EXPECT_EQ(o.port, 8080);
    EXPECT_EQ(o.db, "a.db");
    EXPECT_EQ(o.store, "s");
    EXPECT_EQ(o.seed, "demo");
    EXPECT_EQ(o.mirrors, (std::vector<std::string>{"/m1", "/m2"}));
    EXPECT_EQ(o.sessionTimeout, std::chrono::minutes(5));
    EXPECT_TRUE(o.testSwitches);
    EXPECT_EQ(o.corruptCount, -1);
    EXPECT_EQ(o.stallTime, std::chrono::milliseconds(100));
    // Zero is a real setting here, distinct from the -1 the field holds when the option is absent.
    EXPECT_EQ(o.p2pPort, 0);
    EXPECT_EQ(o.uploadPartialMb, 32);
    EXPECT_EQ(o.uploadAddressPartialMb, 16);
    EXPECT_EQ(o.uploadIdleTime, std::chrono::minutes(5));
    // As the connections' addresses are written, so that they compare equal.
    EXPECT_EQ(o.trustedProxies, (std::vector<std::string>{"10.0.0.5", "::ffff:127.0.0.2"}));

    // A new object, so that nothing set by the long list above can pass for a default.
    ServerOptions defaults;
    ASSERT_TRUE(defaults.Parse({}, error, help));
    EXPECT_EQ(defaults.listen, "127.0.0.1");  // loopback unless told otherwise
    EXPECT_EQ(defaults.port, 0);
    EXPECT_FALSE(defaults.testSwitches);
    EXPECT_EQ(defaults.p2pPort, -1);               // no peer exchange unless asked for
    EXPECT_TRUE(defaults.trustedProxies.empty());  // no forwarded header believed unless told
}

TEST(ServerOptions, RefusesBadValues)
{
    // Several rows sit just past a limit: 65536 is one more than a 16-bit port can hold, and -2 is
    // one below the -1 accepted above. --p2p-port refuses -1 although that is the field's default,
    // so it cannot be given explicitly. The lone --port lacks its value.
    const std::vector<std::vector<std::string>> bad = {
        {"--port", "65536"},
        {"--port", "x"},
        {"--port"},
        {"--seed", "full"},
        {"--mirror", "m1"},
        {"--session-timeout", "0"},
        {"--test-corrupt-count", "-2"},
        {"--ready-fd", "1"},
        {"--what"},
        {"--p2p-port", "-1"},
        {"--p2p-port", "65536"},
        {"--upload-idle-minutes", "0"},
        {"--upload-idle-seconds", "0"},
        {"--upload-partial-mb", "-1"},
        {"--trusted-proxy", "balancer.office"},
        {"--trusted-proxy", "10.0.0.0/24"},
        {"--listen", "server.office"},
        {"--listen", "10.0.0.300"},
    };
    for (const auto& args : bad) {
        ServerOptions o;
        // Declared anew for each row, since a message left by an earlier row would satisfy the
        // check for a non-empty error.
        std::string error;
        bool help = false;
        EXPECT_FALSE(o.Parse(args, error, help)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}
