#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "BlockUploadKit/UploadRecords.h"
#include "UpLTask.h"

namespace NORQ_BLOCKUPL {

// Upload kinds by project type; only "tozj" (4) changes a run.
enum UpLKind {
    UPL_KIND_NONE = 0,
    UPL_KIND_GJ = 1,
    UPL_KIND_TJ = 2,
    UPL_KIND_AZ = 3,
    UPL_KIND_TOZJ = 4,
    UPL_KIND_ZJ = 5
};

// Texts the user is told.
inline constexpr const wchar_t* kMsgFileMissing = L"工程文件不存在!";
inline constexpr const wchar_t* kMsgFileInUse = L"该工程文件正在使用,不能上传!";
inline constexpr const wchar_t* kMsgUserRejected = L"上传用户验证失败！";
inline constexpr const wchar_t* kMsgPlaceDeleted = L"上传失败！\r\n上传位置已被删除需重新上传。";
inline constexpr const wchar_t* kMsgUploadFailed = L"工程上传失败!";
inline constexpr const wchar_t* kMsgServiceFailed = L"工程上传服务调用失败!";
inline constexpr const wchar_t* kUploadLogFile = L"FileUpload.log";

// A run sends this many blocks at once, each on a connection (a lane) of its own, as long as they
// hold no more than kBytesInFlight together (large blocks go fewer at a time, at least one); a lane
// whose block was answered takes the next one while the blocks before it are still on their way, up
// to kFlightsPerLane blocks a lane sent and not yet taken in.
// A block of kLargeCallBlock or more makes a call whose body passes 1 MiB with its envelope: the server
// reads one such body of a caller without a session at a time (PlatformServer: the strangers' part of
// its large bodies, one a client address) and answers a second one busy, so those blocks go one at a time.
inline constexpr int kBlocksInFlight = 8;
inline constexpr int kBytesInFlight = 2 * 1048576;
inline constexpr int kLargeCallBlock = 1048576 - 65536;
inline constexpr int kFlightsPerLane = 2;
int BlocksInFlight(int blockSize);

// The block size a "blocksize" setting gives ("50k", "2M"; another unit, or a size of 0 or less:
// 51200).
int ParseBlockSize(const CString& setting);
int DetectKind(const CString& projType);

// One run of one task, on the task's upload thread.
class CUpLTool {
public:
    CUpLTool(CUpLTask& task, int run, int blockSize = 51200) : m_task(task), m_run(run), m_blockSize(blockSize) {}
    ~CUpLTool();
    CUpLTool(const CUpLTool&) = delete;
    CUpLTool& operator=(const CUpLTool&) = delete;
    void Run();

    int BlockSize() const { return m_blockSize; }
    int Kind() const { return m_kind; }

private:
    enum { SEND_OK = 0, SEND_FAILED = 1, SEND_LOST = 2 };
    enum FileState { FILE_OK = 0, FILE_MISSING = 1, FILE_IN_USE = 2 };
    // One block in flight and, once its call has ended, what it brought back.
    struct Flight {
        int start = 0, n = 0;
        bool last = false;
        bool behind = false;  // sent while blocks before it were in flight
        bool done = false;
        int file = FILE_OK;  // the file's state before the block (nothing is sent but for FILE_OK)
        int res = 0;         // the call's
        UploadFileResult answer;
        CString base;  // the data server's address it goes to
    };
    void ReadBlockSize();
    void DetectKind();
    bool CheckFile();
    bool FileExists();
    FileState LookAtFile() const;
    // The file's state and, when it is fit to read, a descriptor of it with writes denied (else -1).
    FileState OpenFile(int& fd) const;
    static bool TellFileState(FileState state);
    void UploadLoop();
    int SendBlock();
    // Puts blocks in flight after those already flying, from `start` when none is, up to the run's
    // window and the end of the file.
    void Launch(int start, int total, const CString& base);
    // One block: the file check, its bytes, its call through the service object of `key`. On a
    // lane, or on the run's thread.
    void Fly(Flight& flight, const CString& key);
    void ServeLane(int lane);
    // The first block in flight once its call has ended; with `all`, waits for every block and
    // drops them (the front one is then of no use).
    Flight Land(bool all = false);
    CString GetDatumUrl();
    int Complete();
    void LogShortOffset(int offset);
    bool Current() const { return m_task.IsCurrentRun(m_run); }
    bool StoppedByCaller() const;
    void Stop(int state, int event);

    CUpLTask& m_task;
    int m_run;
    int m_blockSize;
    int m_kind = UPL_KIND_NONE;
    CString m_fileMd5;
    int m_lanesWanted = 1;  // lanes of the run (1: the blocks go one at a time from its thread)
    int m_window = 1;       // blocks sent and not yet taken in
    // The run's first block goes alone: its answer tells where the server stands (a resumed upload
    // would otherwise send a window of blocks the server already holds).
    bool m_offsetKnown = false;
    // The blocks in flight in the order of their offsets; a lane writes only its block's results,
    // under the lock, and the run's thread adds and takes blocks under it too. A block waits in `m_jobs` for the first lane free; a lane takes the next one
    // there without sleeping. The lanes are threads of the run; their service objects are the
    // task's (key: task id, "#lane" and the lane's number), taken under the task's lanes lock. The
    // lanes wait on one signal, woken one at a time, and the run's thread is woken only for the
    // block it waits for (the front one, or every one while it lands them all), so a block wakes
    // at most one thread each way.
    std::deque<Flight> m_flights;
    std::mutex m_flightLock;
    std::condition_variable m_landed;
    bool m_landingAll = false;
    std::condition_variable m_posted;
    std::deque<Flight*> m_jobs;
    std::vector<std::thread> m_lanes;
    bool m_lanesStop = false;
    std::unique_lock<std::mutex> m_lanesHeld;
};

// The thread body: one run of the task.
void RunUploadThread(CUpLTask* task, int run);

}  // namespace NORQ_BLOCKUPL
