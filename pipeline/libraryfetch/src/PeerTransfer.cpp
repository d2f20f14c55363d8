#include "PeerTransfer.h"

#include <zlib.h>

#include <atomic>
#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid_io.hpp>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Archiver/FaceZip.h"
#include "LibraryLog.h"
#include "Swarm/P2SPDownload.h"
#include "Utilities/StallWatch.h"
#include "os/Files.h"
#include "os/Module.h"
#include "os/TextCodec.h"

namespace library_fetch {

namespace {

constexpr auto kPollPeriod = std::chrono::milliseconds(1000);
constexpr int kProgressEvery = 10;
constexpr std::size_t kInflateBlock = 16384;

std::atomic<std::chrono::milliseconds::rep> g_stallMs{std::chrono::milliseconds(std::chrono::minutes(10)).count()};

// Loaded by the first transfer and kept loaded for the process.
P2SP_DL::IP2SPDownload* Engine()
{
    static P2SP_DL::IP2SPDownload* s_engine = [] {
        using GetEngine = P2SP_DL::IP2SPDownload* (*)();
        const os::ModuleHandle module = os::LoadModule(L"Swarm.dll");
        auto get = reinterpret_cast<GetEngine>(os::FindSymbol(module, "GetP2SPDownload"));
        return get ? get() : nullptr;
    }();
    return s_engine;
}

CString NewTaskId()
{
    static std::mutex s_lock;
    static boost::uuids::random_generator s_generator;
    std::lock_guard<std::mutex> hold(s_lock);
    return os::text::FromUtf8(boost::uuids::to_string(s_generator()));
}

// The gzip file's data (or a file that is no gzip, as it is) into `to`.
bool Inflate(const CString& from, const CString& to)
{
    gzFile in = gzopen(os::NativePath(from.GetString()).c_str(), "rb");
    if (!in) return false;
    std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(os::NativePath(to.GetString()).c_str(), "wb"), std::fclose);
    if (!out) {
        gzclose(in);
        return false;
    }
    std::vector<char> block(kInflateBlock);
    bool ok = true;
    for (;;) {
        const int n = gzread(in, block.data(), static_cast<unsigned>(block.size()));
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0) break;
        if (std::fwrite(block.data(), 1, static_cast<std::size_t>(n), out.get()) != static_cast<std::size_t>(n)) {
            ok = false;
            break;
        }
    }
    gzclose(in);
    return std::fclose(out.release()) == 0 && ok;
}

// The downloaded file into a file beside the target, renamed over it at the end: a failed copy or
// decompression leaves nothing a later call would take for the library. A file that is not compressed
// is renamed to the target when both lie on one file system (whole or not at all), so its bytes are not
// written a second time and read back.
bool Place(const CString& downloaded, const CString& target, bool compressed, const CString& taskId)
{
    if (!compressed &&
        std::rename(os::NativePath(downloaded.GetString()).c_str(), os::NativePath(target.GetString()).c_str()) == 0)
        return true;
    const CString beside = target + L"." + taskId + L".part";
    bool ok = compressed ? Inflate(downloaded, beside) : os::CopyFile(downloaded, beside, false);
    ok = ok && std::rename(os::NativePath(beside.GetString()).c_str(), os::NativePath(target.GetString()).c_str()) == 0;
    if (!ok) os::DeleteFile(beside);
    os::DeleteFile(downloaded);
    return ok;
}

bool Fetch(const TransferSource& source, const CString& target, TransferWaits& waits)
{
    P2SP_DL::IP2SPDownload* engine = Engine();
    if (!engine) return false;
    const CString folder = PACKER_NS::CFaceZip::GetAppTempDir(L"LibraryFetch");
    if (folder.IsEmpty()) return false;
    const CString taskId = NewTaskId();
    const int slash = target.ReverseFind(L'/');
    P2SP_DL::P2SPTaskInfo info;
    info.strTaskID = taskId;
    info.strFinalFullPath = folder + L"/" + taskId + L"_" + target.Mid(slash + 1);
    // The engine owns the block table's bytes, in GBK (the ANSI code page).
    P2SP_DL::SetBlockInfo(info, os::text::ToGbk(source.blockInfo.GetString()));
    info.lstMirrors.assign(source.mirrors.begin(), source.mirrors.end());
    P2SP_DL::IP2SPTask* task = engine->CreateTask(info);
    if (!task) return false;
    task->SetP2PServer(source.p2pServer);
    // The poll periods end early at the task's end: the engine tells of it.
    bool ended = false;
    task->SetEndNotice([&waits, &ended] { waits.MarkEnded(ended); });
    task->Start();

    KVX_TOOLS::StallWatch watch{std::chrono::milliseconds(g_stallMs.load())};
    waits.Wait(ended, kPollPeriod);
    int state = P2SP_DL::P2SP_STATE_STOPPED;
    bool stalled = false;
    for (int polls = 1;; ++polls) {
        waits.Wait(ended, kPollPeriod);
        state = task->GetState();
        const long long total = task->GetTotalSize64(), done = task->GetDownloadedSize64();
        if (polls % kProgressEvery == 0)
            WriteLog(
                CString::Formatted(L"正在进行p2sp下载标准库,下载进度:%.2f", total > 0 ? 100.0 * done / total : 0.0) +
                L"%");
        if (state != P2SP_DL::P2SP_STATE_DOWNLOADING && state != P2SP_DL::P2SP_STATE_STOPPED) break;
        // A transfer that does not move (or never starts) would hold the download lock for good.
        if (waits.Cancelled() || watch.Stalled(done)) {
            stalled = true;
            break;
        }
    }
    state = task->GetState();
    task->SetEndNotice(nullptr);
    engine->DeleteTask(taskId);
    const bool ok = !stalled && state == P2SP_DL::P2SP_STATE_FINISHED && os::PathExists(info.strFinalFullPath) &&
                    !os::IsDirectory(info.strFinalFullPath) &&
                    Place(info.strFinalFullPath, target, source.compressed, taskId);
    if (!ok) os::DeleteFile(info.strFinalFullPath);
    return ok;
}

}  // namespace

void TransferWaits::Cancel()
{
    {
        std::lock_guard<std::mutex> hold(m_guard);
        m_cancelled = true;
    }
    m_wake.notify_all();
}

void TransferWaits::Wait(const bool& ended, std::chrono::milliseconds period)
{
    std::unique_lock<std::mutex> hold(m_guard);
    m_wake.wait_for(hold, period, [&] { return ended || m_cancelled; });
}

void TransferWaits::MarkEnded(bool& ended)
{
    {
        std::lock_guard<std::mutex> hold(m_guard);
        ended = true;
    }
    m_wake.notify_all();
}

bool TransferLibrary(const TransferSource& source, const CString& target, TransferWaits& waits)
{
    if (Fetch(source, target, waits)) return true;
    WriteLog(L"p2sp下载标准库失败！");
    return false;
}

void SetStallLimit(std::chrono::milliseconds limit) { g_stallMs = limit.count(); }

}  // namespace library_fetch
