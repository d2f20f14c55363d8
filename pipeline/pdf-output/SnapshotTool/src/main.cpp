#include <atomic>
#include <cstdio>
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "EtlKit/HoopsQvg.h"
#include "SceneKit/ScenePainter.h"
#include "SnapshotRun.h"
#include "ThreadAhead.h"
#include "os/NamedLock.h"
#include "os/Process.h"
#include "os/TextCodec.h"
#include "os/ToolOptions.h"

namespace {

const os::ProgramUsage kUsage{
    "SnapshotTool",
    "usage: SnapshotTool EPID PPID MODEL.qvg [no-mutex]\n"
    "  writes the summaries comp.region and comp.componentdetail of the model's components and its pictures\n"
    "  small.png and big.png beside the model file; runs take turns unless no-mutex is given\n"};
constexpr const wchar_t* kMutexName = L"HoopsQvgApp_Mutex";
constexpr const char* kNoMutex = "no-mutex";

void Say(const char* line) { std::cout << line << '\n' << std::flush; }

// The pictures' pixels (the large one's 5 MB) stay with the process once freed, instead of being unmapped
// page by page between the pictures and the answer: the process ends soon after and gives them back then.
void KeepFreedMemory()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_MAX, 0);         // no mapping of its own for a large block: it comes from the heap
    mallopt(M_TRIM_THRESHOLD, -1);  // and the heap's top is never trimmed
#endif
}

// The last line, then the console closed: the runner takes the answer at the console's end, so the
// tear-down after it (the views, the graphics library, the pictures' memory, the process's end) no
// longer comes before the answer.
void Answer(bool ok)
{
    Say(ok ? "run qvg app success" : "run qvg app failed");
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
}

// A decimal number at the start, as the ids are read; 0 when there is none.
int Id(const char* text) { return std::atoi(text); }

// The painter loaded and the two pictures' pixels made ready (backed), the big one's first, on a thread of its
// own, while a program started ahead waits for its line: none of it needs the line. Started afresh there is no
// wait, and the run's pictures back their own pages as before (backing beside the run held the memory map its
// model's load needs); so is a picture not begun when the line has come. Joined at main's end; a run that does not
// come ends the process with it (TakeAheadLine).
class PicturesReady {
public:
    PicturesReady()
    {
        if (!os::process::StartedAhead()) return;
        try {
            thread_ = std::thread([this] {
                for (auto p = std::rbegin(kSnapshotPictures); p != std::rend(kSnapshotPictures); ++p)
                    if (!lineTaken_) scene::PreparePicture(p->width, p->height);
            });
        } catch (const std::system_error&) {}
    }
    void LineTaken() { lineTaken_ = true; }
    PicturesReady(const PicturesReady&) = delete;
    PicturesReady& operator=(const PicturesReady&) = delete;
    ~PicturesReady()
    {
        if (thread_.joinable()) thread_.join();
    }

private:
    std::atomic<bool> lineTaken_{false};
    std::thread thread_;  // last: started once the rest is made
};

}  // namespace

// SnapshotTool <epid> <ppid> <model.qvg> [no-mutex]
int main(int argc, char** argv)
{
    // The memory it frees kept, its pictures made ready and the large picture's thread started while, started ahead
    // by the snapshot's runner, it waits here for its line.
    KeepFreedMemory();
    PicturesReady ready;
    std::optional<SnapshotTool::ThreadAhead> pictureThread;
    if (os::process::StartedAhead()) pictureThread.emplace();
    os::process::TakeAheadLine(argc, argv);
    ready.LineTaken();
    // The design's answer to a short command line is its two lines and 0 (below); "--help" alone gets the usage.
    if (os::AsksOnlyForHelp(argc, argv)) return kUsage.Help();
    if (argc < 4) {
        Say("please input param");
        Say("example:\"epid\" \"ppid\" \"F:\\new.qvg\"");
        return 0;
    }
    const int epid = Id(argv[1]), ppid = Id(argv[2]);
    const CString model = os::text::FromUtf8(argv[3]);
    if (model.IsEmpty()) {
        Say("engfile is empty");
        return 0;
    }
    const bool useLock = !(argc > 4 && std::string(argv[4]) == kNoMutex);
    // Runs on one machine take turns on the graphics library; "no-mutex" bypasses the turn.
    os::NamedLock lock(kMutexName);
    if (useLock && !lock.Acquire(os::kWaitInfinite)) {
        Say("mutex error");
        return 0;
    }
    SnapshotTool::RunSnapshot(model, epid, ppid, Answer, pictureThread ? &*pictureThread : nullptr);
    if (useLock) lock.Release();
    return 0;
}
