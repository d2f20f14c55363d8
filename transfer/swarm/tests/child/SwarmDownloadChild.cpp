// Runs one download in a process of its own and ends itself with SIGKILL once the given share of
// the file is stored, as a crash or a killed program would end a download.
//
//   SwarmDownloadChild SHARE_DIR TASK_LIST TASK_ID FINAL_PATH BLOCK_TABLE_FILE KILL_PERCENT MIRROR...
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "Swarm/P2SPDownload.h"
#include "os/TextCodec.h"

int main(int argc, char** argv)
{
    if (argc < 8) {
        std::fprintf(stderr, "usage: %s SHARE TASKLIST ID FINAL TABLE KILL_PERCENT MIRROR...\n", argv[0]);
        return 2;
    }
    auto w = [](const char* s) { return CString(os::text::FromUtf8(s)); };
    P2SP_DL::IP2SPDownload* engine = GetP2SPDownload();
    engine->SetShareDir(w(argv[1]));
    engine->SetTaskListFile(w(argv[2]));
    std::ifstream in(argv[5], std::ios::binary);
    const std::string table((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    P2SP_DL::P2SPTaskInfo info;
    info.strTaskID = w(argv[3]);
    info.strFinalFullPath = w(argv[4]);
    info.pBlockInfo = new char[table.size()];
    std::copy(table.begin(), table.end(), info.pBlockInfo);
    info.nBlockInfoLen = static_cast<int>(table.size());
    for (int i = 7; i < argc; ++i) info.lstMirrors.push_back(w(argv[i]));
    P2SP_DL::IP2SPTask* task = engine->CreateTask(info);
    if (!task) return 3;
    const long long killPercent = std::atoll(argv[6]);
    task->Start();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        const long long done = task->GetDownloadedSize();
        const long long total = task->GetTotalSize();
        if (total > 0 && done * 100 >= killPercent * total) std::raise(SIGKILL);
        if (task->GetState() != P2SP_DL::P2SP_STATE_DOWNLOADING && task->GetState() != P2SP_DL::P2SP_STATE_STOPPED)
            return task->GetState() == P2SP_DL::P2SP_STATE_FINISHED ? 0 : 4;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return 5;
}
