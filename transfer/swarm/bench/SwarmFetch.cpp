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

using swarm_test::W;

int main(int argc, char** argv)
{
    std::string source, work;
    long long blockSize = 4 << 20;
    std::vector<std::string> urls;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--source") && i + 1 < argc) source = argv[++i];
        else if (!std::strcmp(argv[i], "--work") && i + 1 < argc) work = argv[++i];
        else if (!std::strcmp(argv[i], "--block-size") && i + 1 < argc) blockSize = std::atoll(argv[++i]);
        else urls.push_back(argv[i]);
    }
    if (source.empty() || work.empty() || urls.empty() || blockSize <= 0 || blockSize > (1 << 30) ||
        !std::filesystem::is_regular_file(source)) {
        std::fprintf(stderr, "usage: %s --source FILE --work DIR [--block-size N] URL...\n", argv[0]);
        return 2;
    }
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
