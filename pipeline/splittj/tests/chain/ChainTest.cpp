#include "TJChain.h"

using namespace TJChain;

TEST_F(ChainTest, Dump)
{
    Register(ServerUrl());
    TJPackage package;
    ASSERT_TRUE(package.ok);
    std::vector<BlockRun> blocks;
    Preprocess(package, blocks);
    ModuleTestKit::ModuleRun run(L"SplitTJ.dll");
    ASSERT_TRUE(run.Ok()) << run.Error();
    for (BlockRun& b : blocks) {
        RunBlock(run, b);
        printf("block %d [%s|%s] nRet %d %s\n", b.number, os::text::ToUtf8(b.block.stBlockInfo.strFloorKey).c_str(),
               os::text::ToUtf8(b.block.stBlockInfo.strKindKey).c_str(), b.ret.nRet,
               os::text::ToUtf8(b.ret.strErrorText).c_str());
        for (const auto& t : b.out.tables) {
            printf("  %s %zu\n", os::text::ToUtf8(t.name).c_str(), t.rows.size());
            for (size_t i = 0; i < t.rows.size() && i < 3; ++i) {
                std::string line;
                for (const auto& c : t.rows[i]) line += os::text::ToUtf8(c) + " | ";
                printf("     %s\n", line.c_str());
            }
        }
        for (const auto& [n, f] : b.out.serialFiles) printf("  file %s %zu\n", os::text::ToUtf8(n).c_str(), f.size());
    }
}
