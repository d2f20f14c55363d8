// Downloads one file with the engine and prints its size and the time taken ("<n> bytes <t> s"), for
// the engine-against-curl benchmark (scripts/bench.d/swarm-vs-curl.sh).
//
//   SwarmFetch --source FILE --work DIR [--block-size N] URL...
// FILE is the served file itself: its block table (block and file digests) is made from it before
// the clock starts, as the file service would deliver it.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "../tests/SwarmTestUtil.h"
#include "os/ToolOptions.h"

using swarm_test::W;

namespace {
const os::ProgramUsage kUsage{
    "SwarmFetch",
    "usage: SwarmFetch --source FILE --work DIR [--block-size N] URL...\n"
    "  downloads FILE, served at the URLs, with the engine into DIR and prints its size and the time taken\n"};
}  // namespace

int main(int argc, char** argv)
{
    std::string source, work;
    long long blockSize = 4 << 20;
    std::vector<std::string> urls;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (os::IsHelpRequest(a)) return kUsage.Help();
        if (a == "--source" && hasValue) source = argv[++i];
        else if (a == "--work" && hasValue) work = argv[++i];
        else if (a == "--block-size" && hasValue) blockSize = std::atoll(argv[++i]);
        else if (a.rfind('-', 0) != 0) urls.push_back(a);
        else return kUsage.Refuse(os::WrongArgument(a, {"--source", "--work", "--block-size"}));
    }
    if (source.empty() || work.empty() || urls.empty()) return kUsage.Refuse("--source, --work and a URL are needed");
    if (blockSize <= 0 || blockSize > (1 << 30)) return kUsage.Refuse("--block-size is from 1 byte to 1 GiB");
    if (!std::filesystem::is_regular_file(source)) return kUsage.Refuse("no file " + source);
    // Read a block at a time: the file may be larger than the memory.
    const std::string table = swarm_test::BlockTable(source, static_cast<int>(blockSize));
    const long long size = static_cast<long long>(std::filesystem::file_size(source));

    P2SP_DL::IP2SPDownload* engine = GetEngine();
    engine->SetShareDir(W(work + "/Shared"));
    P2SP_DL::P2SPTaskInfo info;
    info.strTaskID = L"bench";
    info.strFinalFullPath = W(work + "/swarm.out");
    info.pBlockInfo = swarm_test::NewBuffer(table);
    info.nBlockInfoLen = static_cast<int>(table.size());
    for (const auto& u : urls) info.lstMirrors.push_back(W(u));

    const auto start = std::chrono::steady_clock::now();
    P2SP_DL::IP2SPTask* task = engine->CreateTask(info);
    if (!task) {
        std::fprintf(stderr, "task not created\n");
        return 1;
    }
    task->Start();
    while (task->GetState() == P2SP_DL::P2SP_STATE_DOWNLOADING || task->GetState() == P2SP_DL::P2SP_STATE_STOPPED)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const int state = task->GetState();
    task->Stop();
    ReleaseEngine();
    if (state != P2SP_DL::P2SP_STATE_FINISHED) {
        std::fprintf(stderr, "download failed, state %d\n", state);
        return 1;
    }
    std::printf("%lld bytes %.6f s\n", size, seconds);
    return 0;
}
