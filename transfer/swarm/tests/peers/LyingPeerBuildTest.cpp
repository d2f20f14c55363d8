// The lying peer is the test node's alone: the engine library has none of it.
#include <gtest/gtest.h>

#include <string>

#include "SwarmTestUtil.h"

using swarm_test::ReadAll;

TEST(LyingPeerBuildTest, OnlyTheTestNodeCanLie)
{
    const std::string library = ReadAll(std::string(KVX_BIN_DIR) + "/libSwarm.so");
    const std::string node = ReadAll(std::string(KVX_BIN_DIR) + "/SwarmPeerNode");
    ASSERT_FALSE(library.empty());
    ASSERT_FALSE(node.empty());
    // Names are there to look for: the build keeps its symbol tables.
    if (library.find("CP2PSessionOnUDP") == std::string::npos) GTEST_SKIP() << "the library carries no symbol names";
    EXPECT_NE(node.find("lying_peer"), std::string::npos);
    for (const char* name : {"lying_peer", "AnswerFault"}) EXPECT_EQ(library.find(name), std::string::npos) << name;
}
