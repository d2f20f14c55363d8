// Downloads one file with the engine and prints the throughput, for the engine-against-curl
// benchmark (scripts/bench.d/swarm-vs-curl.sh).
//
//   SwarmFetch --source FILE --work DIR [--block-size N] URL...
// FILE is the served file itself: its block table (block and file digests) is made from it before
// the clock starts, as the file service would deliver it.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Digest.h"
#include "P2SPDownload.h"
#include "os/FileMapping.h"
#include "os/TextCodec.h"

namespace {
CString W(const std::string& s) { return CString(os::text::FromUtf8(s)); }
std::string N(const CString& s) { return os::text::ToUtf8(s); }
}  // namespace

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
    if (source.empty() || work.empty() || urls.empty() || blockSize <= 0) {
        std::fprintf(stderr, "usage: %s --source FILE --work DIR [--block-size N] URL...\n", argv[0]);
        return 2;
    }
    os::FileMapping map;
    if (!map.Open(W(source), 0, os::FileMapping::Access::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", source.c_str());
        return 2;
    }
    const long long size = map.Size();
    std::string table = "<?xml version=\"1.0\" encoding=\"gb2312\"?><QVFileBlockInfo FileMD5=\"" +
                        N(MD5OfBuffer(map.Data(), static_cast<size_t>(size))) + "\" BlockSize=\"" +
                        std::to_string(blockSize) + "\" FileSize=\"" + std::to_string(size) + "\">";
    for (long long off = 0, id = 1; off < size; off += blockSize, ++id)
        table += "<BlockItem><BlockId>" + std::to_string(id) + "</BlockId><BlockMD5>" +
                 N(MD5OfBuffer(map.Data() + off, static_cast<size_t>(std::min(blockSize, size - off)))) +
                 "</BlockMD5></BlockItem>";
    table += "</QVFileBlockInfo>";
    map.Close();

    P2SP_DL::IP2SPDownload* engine = GetEngine();
    engine->SetShareDir(W(work + "/Shared"));
    P2SP_DL::P2SPTaskInfo info;
    info.strTaskID = L"bench";
    info.strFinalFullPath = W(work + "/swarm.out");
    info.pBlockInfo = new char[table.size()];
    std::memcpy(info.pBlockInfo, table.data(), table.size());
    info.nBlockInfoLen = static_cast<int>(table.size());
    for (const auto& u : urls)
        info.lstMirrors.push_back(W(u));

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
    std::printf("%lld %.6f\n", size, seconds);
    return 0;
}
